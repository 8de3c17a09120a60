#pragma once

// Excel workbooks (.xlsx) as input: one worksheet read row by row with minizip and expat and
// handed on as lines "field;field;..." that the point lines' reader takes like any other file.
// Numeric cells keep the text the workbook stores (read back to the same double as from a
// CSV file), text cells keep their text (a decimal comma too), a formula gives its cached
// value, and a date becomes its ISO text, which no coordinate column reads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Convert {

/// Whether the first bytes of a file begin a zip archive, as every workbook does.
[[nodiscard]] bool LooksLikeZip(std::string_view start);

/// What a workbook saved with a password is, for messages: no zip archive, but an Office file
/// (a compound file like Excel's .xls) that holds the workbook encrypted.
inline constexpr std::string_view kEncryptedWorkbook =
    "eine verschl\u00FCsselte Office-Datei (etwa eine mit Kennwort gespeicherte "
    "Excel-Arbeitsmappe)";

/// Whether a file that begins with `start` is an Office compound file that holds an encrypted
/// package. The directory is read from `start` or, where it lies beyond, from the regular file
/// `fd` (-1: none; its position is moved).
[[nodiscard]] bool IsEncryptedOfficeFile(std::string_view start, int fd);

/// A row that could not be read: its number in the sheet and why (German).
struct XlsxRowFailure {
    std::uint64_t row = 0;
    std::string message;
};

class XlsxReader {
  public:
    /// Opens the workbook in the regular file `fd` (which stays its owner's) and the sheet
    /// named `sheet`, or the first one shown (not hidden) without a name. Nothing is read on when
    /// it returns a reason (German): no workbook, no such sheet, a damaged archive.
    XlsxReader(int fd, const std::string& sheet);
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;
    ~XlsxReader();

    /// Why the workbook cannot be read, if it cannot.
    [[nodiscard]] const std::optional<std::string>& Refusal() const;

    /// Whether the archive holds a workbook (else it is refused as some other zip archive).
    [[nodiscard]] bool IsWorkbook() const;

    /// The names of the workbook's sheets in their order.
    [[nodiscard]] const std::vector<std::string>& SheetNames() const;

    /// What the user should hear about the sheet taken without a name, or empty: which one it
    /// is when the workbook has more than one, and the hidden ones passed over.
    [[nodiscard]] const std::string& SheetNote() const;

    /// Appends a line for each further row of the sheet with content, and the row's number in
    /// the sheet to `rows`, until `lines` holds at least `enough` bytes, `failures` a thousand
    /// entries or the sheet ends (then `end` is set). A cell is the field of its reference's
    /// column, and a row has the fields of the sheet's columns (up to column IV), empty where it
    /// has no cell, as a CSV export of the sheet has them. Empty rows give no line (see
    /// SkippedRows). A row that cannot be read (its number beyond the sheet's last row or out of
    /// order, a cell's text beyond Excel's limit, a row longer than kLongestLine) gives an empty
    /// line and an entry in `failures`.
    /// @return the German reason when the sheet cannot be read on.
    [[nodiscard]] std::optional<std::string> Read(std::string& lines,
                                                  std::vector<std::uint64_t>& rows,
                                                  std::size_t enough, bool& end,
                                                  std::vector<XlsxRowFailure>& failures);

    /// The empty rows of the sheet before the last row read: they gave no lines.
    [[nodiscard]] std::uint64_t SkippedRows() const;

    /// The bytes of the archive read for the sheet so far (for the progress bar).
    [[nodiscard]] std::uint64_t Consumed() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

/// The text of a date cell: "2024-03-01", with "T12:30:00" when it has a time of day; `serial`
/// counts days from the workbook's epoch (1900, as Excel counts it, or 1904).
[[nodiscard]] std::string DateText(double serial, bool from1904);

}  // namespace Convert
