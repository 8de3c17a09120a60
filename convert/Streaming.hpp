#pragma once

// Streaming conversion of whole files: the input is read in chunks of whole lines, converted
// on worker threads, and written in the input's order. At most a fixed number of chunks is in
// flight, so memory stays bounded whatever the size of the input.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PointConversion.hpp"

namespace Convert {

/// Bytes of input per chunk (a chunk ends at the last line end within it).
inline constexpr std::size_t kChunkBytes = 128 * 1024;
/// A line longer than this is not read; it is reported and its place kept.
inline constexpr std::size_t kLongestLine = 1024 * 1024;

struct StreamOptions {
    unsigned threads = 1;  ///< conversion threads; 1 converts on the calling thread
    int messageFd = 2;     ///< where failures and the progress bar go
    /// The output is a console that shows characters (see Platform::TakesCharacters): its
    /// text goes there as UTF-8 without a byte-order mark, through Platform::WriteText, also
    /// where a file would get Windows-1252 (a spreadsheet's list, a drawing).
    bool consoleOutput = false;
    bool progress = false;  ///< draw a progress bar with points per second on messageFd
    std::string programName = "korvan-convert";
    /// The output format; without one, the first input's dialect (see StyleFor).
    std::optional<Format> format;
    /// The decimal mark of delimited output (true: the comma), when the caller chooses it;
    /// else the first input's.
    std::optional<bool> decimalComma;
    /// The choices for a drawing (format Dxf).
    DxfOptions dxf;
    /// The separator of every input, when the user named it; else each file's is found.
    std::optional<char> separator;
    /// The sheet read of each workbook among the inputs; empty: its first.
    std::string sheet;
    /// Called on the writing thread after each written chunk with the input bytes and points
    /// done so far; returning false ends the run with `fatal` kCancelled.
    std::function<bool(std::uint64_t bytes, std::uint64_t points)> progressed;
    /// When set, receives each failed line (with its input's name) instead of messageFd.
    std::function<void(const std::string& file, const LineFailure& failure)> failed;
    /// When set, receives each warning about an input (with its name) instead of messageFd.
    std::function<void(const std::string& file, const std::string& warning)> warned;
};

/// The `fatal` text of a run that `progressed` ended.
inline constexpr std::string_view kCancelled = "Umrechnung abgebrochen";

struct StreamSummary {
    std::uint64_t lines = 0;                 ///< input lines
    std::uint64_t points = 0;                ///< point lines converted
    std::uint64_t failedLines = 0;           ///< lines reported as failures
    std::uint64_t skippedRows = 0;           ///< empty rows of workbooks, which gave no lines
    TransformationCounts transformations{};  ///< points per transformation
    /// A read or write error that ended the run early (German); the output is then incomplete.
    std::optional<std::string> fatal;
};

/// The name under which standard input appears in messages.
inline constexpr std::string_view kStandardInputName = "Standardeingabe";

/// Converts `inputs` one after the other ("-" is standard input) and writes the output to
/// `outputFd`, in the style that options.format or the first input's dialect gives
/// (conversion.output is set from it). Failed lines are reported on `options.messageFd` as
/// "<program>: <file>, Zeile <n>: <message>", in the input's order.
StreamSummary ConvertFiles(const std::vector<std::string>& inputs, int outputFd,
                           const Conversion& conversion, const StreamOptions& options);

}  // namespace Convert
