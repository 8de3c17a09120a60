#pragma once

// GPX 1.1 input: the waypoints, route points and track points of a GPS receiver's file, read
// with expat and handed on as lines "name;latitude;longitude;height" (and ";time" for a point
// that has one, as a track's points do) that the point lines' reader takes like any other file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Convert {

/// Whether the first bytes of a file (after a byte-order mark and blank lines) begin an XML
/// document: an XML declaration, a comment or document type declaration, or an element.
[[nodiscard]] bool LooksLikeXml(std::string_view start);

/// The line that a GPX input begins with, naming its columns; a point's time, when it has one,
/// follows its height.
inline constexpr std::string_view kGpxHeader = "Punkt;Breite;L\u00E4nge;H\u00F6he;Zeit\n";

/// A point that could not be read: where its line, left empty, begins in the lines appended,
/// and why (German).
struct GpxPointFailure {
    std::size_t at = 0;
    std::string message;
};

class GpxReader {
  public:
    GpxReader();
    GpxReader(const GpxReader&) = delete;
    GpxReader& operator=(const GpxReader&) = delete;
    ~GpxReader();

    /// Reads the next bytes of the file (`last` for the final, possibly empty, piece) and
    /// appends a line to `lines` for each point that ends in them. A point without <ele> gets
    /// the height 0; one without <name> an empty name. The encoding is the one the file
    /// declares: UTF-8 (also without a declaration), ISO-8859-1, US-ASCII or Windows-1252.
    ///
    /// A point that cannot be read gets an empty line and an entry in `failures`: a reference
    /// to an entity that XML does not predefine ("&uuml;") in its attributes, name or height,
    /// a second <name> or <ele>, or more text than a line may hold (kLongestLine).
    ///
    /// @return the German reason when the file cannot be read on: no well-formed XML, a root
    /// element other than <gpx>, a document type declaration, an encoding not read, or a tag,
    /// comment or attribute longer than kLongestLine.
    [[nodiscard]] std::optional<std::string> Read(std::string_view bytes, bool last,
                                                  std::string& lines,
                                                  std::vector<GpxPointFailure>& failures);

    /// The points (wpt, rtept, trkpt) found so far, read or not.
    [[nodiscard]] std::uint64_t Points() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Convert
