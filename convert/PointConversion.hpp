#pragma once

// The conversion of point lines: reading the numbers of a line, converting the point with the
// method in force, and writing the result line in the output's format and dialect.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Dialect.hpp"
#include "Directions.hpp"
#include "DxfFormat.hpp"
#include "core/Conversion.hpp"
#include "geodesy/RuntimeError.hpp"
#include "geodesy/ShiftParameters.hpp"

namespace Convert {

/// How the output is written: its format and, for the text formats, its dialect.
struct OutputStyle {
    Format format = Format::Fixed;
    char separator = ' ';  ///< of Delimited
    bool decimalComma = false;
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;
    bool crlf = false;
    DxfOptions dxf;  ///< of Dxf

    [[nodiscard]] std::string_view LineEnd() const { return crlf ? "\r\n" : "\n"; }
    [[nodiscard]] bool IsXml() const { return format == Format::Gpx || format == Format::Kml; }
    /// GPX, KML and DXF hold the points that converted and nothing else of the input.
    [[nodiscard]] bool PointsOnly() const { return IsXml() || format == Format::Dxf; }
};

/// The style of the output: the format asked for, or without one the dialect of the first
/// input (its separator, decimal mark, encoding, byte-order mark and line ends; a file
/// separated by blanks gives the fixed format). Fixed and Csv keep the input's encoding and
/// write "\n" line ends, as they always have; GPX and KML are UTF-8.
[[nodiscard]] OutputStyle StyleFor(std::optional<Format> requested, const Dialect& first);

/// Everything a worker needs to convert lines; copied into each thread, never shared state.
struct Conversion {
    /// The systems, zones and method of every point (a grid is opened once per thread).
    Core::Conversion point;
    OutputStyle output;
    /// Whether the input's coordinate columns are written before the results.
    bool keepInput = false;
    /// The columns the user chose (the window's file conversion); without a choice the names
    /// of the file's header decide (Dialect::namedColumns), and without those each line's
    /// field count (Columns::Found).
    std::optional<Columns> columns;

    /// The conversion of `direction` with the seven parameters `parameters`, zones as the
    /// windows take them.
    [[nodiscard]] static Conversion Of(Direction direction,
                                       const Geodesy::ShiftParameterSet& parameters,
                                       Format format = Format::Fixed);
};

/// A line that could not be converted: its number in its file and what went wrong (German,
/// without the file name and line number).
struct LineFailure {
    std::uint64_t line = 0;
    std::string message;
};

/// Points that converted but whose lines deserve a word to the user, once per file.
enum class Note {
    OutsideDhdn,         ///< the Gauss-Krüger side, input or result, lies outside the DHDN area
    AssumedUtmZone,      ///< a UTM easting without its zone, read in the zone assumed for it
    NumbersAfterValues,  ///< numbers follow the three values where no header names them
    FarOutsideState,     ///< the point lies far outside the state chosen
};
inline constexpr std::size_t kNotes = 4;

/// How many line numbers a warning about noted lines names.
inline constexpr std::size_t kNotedLinesShown = 5;

/// The lines of one kind of note: how many, and the numbers of the first kNotedLinesShown.
struct NotedLines {
    std::uint64_t count = 0;
    std::vector<std::uint64_t> first;

    void Add(std::uint64_t line);
    /// Adds the lines of `later` (which follow these in the file).
    void Add(const NotedLines& later);
};

/// Points per transformation, by the row's place in Core::Transformations().
using TransformationCounts = std::array<std::uint64_t, Core::kMostTransformations>;

/// What the official method took, for the summary (German): "Transformationen: HeTA2010 120
/// Punkte, BeTA2007 880 Punkte"; empty when no point converted.
[[nodiscard]] std::string TransformationsText(const TransformationCounts& counts);

/// The warning about the noted lines `lines` of kind `note` (German, without the file's name).
[[nodiscard]] std::string NoteText(Note note, const NotedLines& lines,
                                   Core::State state = Core::State::None);

/// The lines of one piece of a file and, once converted, their output.
struct Chunk {
    // Input.
    std::string text;             ///< whole lines, each ended by "\n" (the file's last may not be)
    std::uint64_t firstLine = 1;  ///< the number of its first line in its file, from 1
    /// The number of each line when they are not consecutive (a workbook's rows without its
    /// empty ones); empty: firstLine on.
    std::vector<std::uint64_t> lineNumbers;
    bool headerPossible = false;  ///< no point or header line of the file comes before it
    bool overlong = false;        ///< stands for one line too long to be read (text is empty)
    Dialect dialect;              ///< of its file
    // Output.
    std::string output;  ///< one line, ended by "\n", for every input line
    std::vector<LineFailure> failures;
    std::uint64_t lines = 0;   ///< input lines
    std::uint64_t points = 0;  ///< point lines converted
    /// Lines of note among those converted (see Note), per kind.
    std::array<NotedLines, kNotes> notes;
    /// Points converted per transformation (of Core::Transformations()), either side counted.
    TransformationCounts transformations{};
    /// Warnings about the whole file, told before its lines' failures (its first chunk only).
    std::vector<std::string> warnings;
};

/// The grids that points are converted through, and the way the last batch went through them.
struct Grids {
    Core::GridCache cache;
    /// Whether the next batch goes from north-east to south-west: every other one, so that it
    /// starts among the tiles the last one ended with, still cached.
    bool backwards = false;
};

/// The points of one chunk, converted apart from their lines in an order of their positions.
///
/// PROJ reads a tiled GeoTIFF grid (HeTA2010, SeTa2016, GCG2016) a tile of one sample plane at a
/// time, inflating it whole, and keeps the last 12 it inflated; HeTA2010 has 40 (20 places, two
/// planes). Points in the order of a file that is not sorted by place made it inflate tiles for
/// nearly every point: 20,000 random points in Hessen took 14.5 s of CPU, 1,000,000 in bands
/// 5.2 s. Taken in bands of northing (or latitude), each band from west to east, the points of
/// a chunk visit each row of tiles once, whose tiles stay cached from band to band. A point's
/// result does not depend on the order, so the output is the same to the bit.
struct PointBatch {
    enum class Stage : std::uint8_t {
        Off,     ///< every point converted as its line is read
        Gather,  ///< the lines read only for their points (`inputs`)
        Replay,  ///< the lines written with the results of `done`, in the same order
    };
    /// What became of one point.
    struct Done {
        Core::Point out{};
        Core::Route route;
        std::uint32_t failure = 0;  ///< 1 + the place of its message in `failures`; 0: converted
    };
    Stage stage = Stage::Off;
    std::vector<Core::Point> inputs;
    std::vector<Done> done;
    std::vector<std::string> failures;
    std::size_t next = 0;  ///< of Replay: the next point of `done`
    /// Where each point lies, for the order (kept for its storage).
    struct Place {
        double band;
        double along;
        std::uint32_t index;
    };
    std::vector<Place> places;

    /// Converts `inputs` through `grids` into `done`, in the order of their positions.
    void ConvertAll(const Core::Conversion& conversion, Grids& grids);
    /// Back to Off, keeping the storage.
    void Clear();
};

/// Whether a conversion goes through a grid of PROJ, where the order of its points counts for
/// its speed (see PointBatch).
[[nodiscard]] bool ReadsGrids(const Core::Conversion& conversion);

/// Grids that the workers of a run share, one at a time: PROJ keeps 12 inflated tiles of each
/// open grid (256 KiB each for GCG2016), once per grid instead of once per thread. A worker
/// holds the lock for a chunk's points (PointBatch), not for a point.
struct SharedGrids {
    std::mutex lock;
    Grids grids;
};

/// Reusable working storage of one thread, ended on that thread.
struct Scratch {
    /// The grids this thread converts through, opened with its first point; unused with
    /// `shared`.
    Grids grids;
    /// The grids of the run when its workers share them (see SharedGrids).
    SharedGrids* shared = nullptr;
    PointBatch batch;

    /// Calls `convert(grids)` with this thread's grids or, locked, the shared ones.
    template <class Convert>
    decltype(auto) WithGrid(Convert&& convert) {
        if (shared == nullptr) return convert(grids);
        const std::lock_guard hold(shared->lock);
        return convert(shared->grids);
    }
    std::vector<std::string_view> fields;
    std::string unquoted;  ///< quoted fields with their doubled quotes made single
    std::string text;      ///< a field in the output's encoding
    /// The most output bytes per input byte of a chunk so far, to reserve the next one's.
    double outputPerInput = 1.5;
};

/// What became of one record (see ConvertLine).
struct LineResult {
    enum class Outcome {
        PassedThrough,  ///< blank, comment or header: written as it is or with result names
        Converted,      ///< a point whose results were written
        Failed,         ///< a line that could not be converted
        Gathered,       ///< a point kept for the chunk's PointBatch, not written yet
    };
    Outcome outcome = Outcome::PassedThrough;
    std::string failure;               ///< why it failed (German), for Failed
    std::array<bool, kNotes> notes{};  ///< what a converted line deserves a word about
    Core::Route route;                 ///< how a converted point went

    [[nodiscard]] static LineResult Failure(std::string why) {
        return {Outcome::Failed, std::move(why), {}, {}};
    }
    [[nodiscard]] bool Converted() const { return outcome == Outcome::Converted; }
    [[nodiscard]] bool Failed() const { return outcome == Outcome::Failed; }
};

/// An error as the batch tool reports it: "Fehler <number>: <description>".
[[nodiscard]] std::string DescribeError(const Geodesy::RuntimeError& error);

/// Converts one record (a line, or more when a quoted field holds line ends; without its
/// end) of a file in `dialect` and appends its output with the output's line end to `out`.
///
/// Blank and comment lines are written unchanged. A header line (when `headerPossible`) keeps
/// its name and other columns and gets the names of the result columns. A point line gives its
/// results, after its point name when it has four or more fields (and after its input
/// coordinates with keepInput); fields after the third value follow unchanged. A line that
/// fails keeps its name (and input) and gets empty result fields. In GPX, KML and DXF only the
/// points that converted are written.
///
/// @return whether the line was passed through, converted (with its notes) or failed (with
/// the message).
[[nodiscard]] LineResult ConvertLine(std::string_view line, bool headerPossible,
                                     const Dialect& dialect, const Conversion& conversion,
                                     Scratch& scratch, std::string& out);

/// The records of a chunk's text one after the other, as its conversion takes them: a line, or
/// more where a quoted field holds line ends. A quote that nothing closes, or one that would
/// swallow lines that are points themselves, leaves its line a record of its own, marked
/// unclosed.
class Records {
  public:
    /// `text`, which must outlive the cursor, in `dialect`, for input in `from`.
    Records(std::string_view text, const Dialect& dialect, Core::System from);
    /// The next record, with its line ends inside but without its last; false at the end.
    bool Next(std::string_view& record, bool& unclosed);

  private:
    std::string_view rest_;
    const Dialect& dialect_;
    Core::System from_;
    bool quotes_;
};

/// Converts all lines of `chunk.text` into `chunk.output`, `chunk.failures`, `chunk.lines` and
/// `chunk.points`, replacing what they held.
void ConvertChunk(Chunk& chunk, const Conversion& conversion, Scratch& scratch);

}  // namespace Convert
