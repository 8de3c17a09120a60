#pragma once

// Excel workbooks (.xlsx) as output: one sheet "Punkte" written row by row into a zip archive
// with minizip, so that memory stays bounded whatever the number of points. The conversion
// hands over its lines with tab-separated fields (quoted as Quoting::Delimited); a field that
// begins with kCellNumber is a number shown with the decimals that follow the mark.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Convert {

/// Marks a field of an xlsx output line as a number: then one character '0' + decimals shown,
/// then the number as decimal text with a point ("\x01" "3" "28.583": 28.583 with 3 decimals).
inline constexpr char kCellNumber = '\x01';

/// The most decimals a number format of the output shows.
inline constexpr int kMostCellDecimals = 12;

/// The most rows of a sheet (Excel's limit).
inline constexpr std::uint64_t kMostRows = 1048576;

class XlsxWriter {
  public:
    /// Writes into `fd`, which must be a regular file (the archive's headers are written back
    /// once their sizes are known). Throws IoError when it cannot begin.
    explicit XlsxWriter(int fd);
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;
    ~XlsxWriter();

    /// Adds a row for each line of `lines` (each ended by "\n"); lines without content give
    /// none. Throws IoError.
    void AddLines(std::string_view lines);

    /// Ends the sheet and writes the archive's directory. Throws IoError.
    void Finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Convert
