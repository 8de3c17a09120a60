#pragma once

// The conversion of point lines: reading the numbers of a line, converting the point with the
// parameter set in force, and writing the result line in one of the two output formats.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geoid/RuntimeError.hpp"
#include "geoid/ShiftParameters.hpp"
#include "grid/GridShift.hpp"

namespace Convert {

enum class Direction {
    GkToWgs,  ///< Gauss-Krüger easting, northing, height → WGS84 latitude, longitude, height
    WgsToGk,  ///< WGS84 latitude, longitude, height → Gauss-Krüger easting, northing, height
};

enum class Format {
    Fixed,  ///< the windows' fixed-width texts, joined by one blank
    Csv,    ///< comma-separated, each number as its shortest round-trip decimal text
};

/// Everything a worker needs to convert lines; copied into each thread, never shared state.
struct Conversion {
    Direction direction = Direction::GkToWgs;
    Format format = Format::Fixed;
    Geoid::ShiftParameterSet parameters{};
    /// The file of the shift grid that replaces the parameters; empty for the parameters. The
    /// results are then ETRS89 (or DHDN Gauss-Krüger) and the height passes unchanged.
    std::string gridPath;
    /// The zone of WGS84 → GK: the window's zone 3 by default, std::nullopt for the zone
    /// nearest to each point's Bessel longitude. GK → WGS84 takes the zone from the easting.
    std::optional<int> zone = 3;
};

/// A line that could not be converted: its number in its file and what went wrong (German,
/// without the file name and line number).
struct LineFailure {
    std::uint64_t line = 0;
    std::string message;
};

/// The lines of one piece of a file and, once converted, their output.
struct Chunk {
    // Input.
    std::string text;             ///< whole lines, each ended by "\n" (the file's last may not be)
    std::uint64_t firstLine = 1;  ///< the number of its first line in its file, from 1
    bool headerPossible = false;  ///< no point or header line of the file comes before it
    bool overlong = false;        ///< stands for one line too long to be read (text is empty)
    // Output.
    std::string output;  ///< one line, ended by "\n", for every input line
    std::vector<LineFailure> failures;
    std::uint64_t lines = 0;   ///< input lines
    std::uint64_t points = 0;  ///< point lines converted
};

/// Reusable working storage of one thread.
struct Scratch {
    std::vector<std::string_view> fields;
    std::string unquoted;  ///< quoted fields with their doubled quotes made single
    std::string line;
    /// This thread's own grid (PROJ's objects must not be shared between threads), opened at
    /// its first point.
    std::unique_ptr<Grid::Transformer> grid;
};

/// An error as the batch tool reports it: "Fehler <number>: <description>".
[[nodiscard]] std::string DescribeError(const Geoid::RuntimeError& error);

/// Converts one line (without its end) and appends its output line with "\n" to `out`.
///
/// Blank and comment lines, and a header line when `headerPossible`, are written unchanged. A
/// point line gives its results, after its point name when it has four or more fields; fields
/// after the third number follow the results unchanged. A line that fails keeps its name and
/// gets empty result fields.
///
/// @return the failure message, or nothing when the line converted or was passed through.
/// `converted` is set when the line was a point that converted.
std::optional<std::string> ConvertLine(std::string_view line, bool headerPossible,
                                       const Conversion& conversion, Scratch& scratch,
                                       std::string& out, bool& converted);

/// Converts all lines of `chunk.text` into `chunk.output`, `chunk.failures`, `chunk.lines` and
/// `chunk.points`, replacing what they held.
void ConvertChunk(Chunk& chunk, const Conversion& conversion, Scratch& scratch);

/// The text of a double in the csv format: the shortest decimal text that reads back to the
/// same double (std::to_chars), with "." as the point.
void AppendShortest(std::string& out, double value);

}  // namespace Convert
