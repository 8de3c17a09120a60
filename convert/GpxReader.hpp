#pragma once

// GPX 1.1 input: the waypoints, route points and track points of a GPS receiver's file, read
// with expat and handed on as lines "name;latitude;longitude;height" that the point lines'
// reader takes like any other file.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Convert {

/// Whether the first bytes of a file (after a byte-order mark) begin an XML document or a
/// <gpx> element.
[[nodiscard]] bool LooksLikeXml(std::string_view start);

/// The line that a GPX input begins with, naming its columns.
inline constexpr std::string_view kGpxHeader = "Punkt;Breite;L\u00E4nge;H\u00F6he\n";

class GpxReader {
  public:
    GpxReader();
    GpxReader(const GpxReader&) = delete;
    GpxReader& operator=(const GpxReader&) = delete;
    ~GpxReader();

    /// Reads the next bytes of the file (`last` for the final, possibly empty, piece) and
    /// appends a line to `lines` for each point that ends in them. A point without <ele> gets
    /// the height 0; one without <name> an empty name.
    /// @return the German reason when the file is no well-formed XML.
    [[nodiscard]] std::optional<std::string> Read(std::string_view bytes, bool last,
                                                  std::string& lines);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Convert
