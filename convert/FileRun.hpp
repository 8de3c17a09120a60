#pragma once

// One conversion of whole files, as korvan-convert and the windows' "Datei umrechnen …" run
// it: the method (the grid located and opened once), the checks of input and output (an output
// that is an input is refused), the thread count, the streaming, the commit or discard of the
// output file, and the German texts of the result. The front ends gather the options, call the
// steps in order and show what they return.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ChunkReader.hpp"
#include "Streaming.hpp"
#include "geodesy/ShiftParameters.hpp"
#include "settings/ReplacementFile.hpp"

namespace Convert {

/// Who shows the texts: korvan-convert prints them line by line after its name on standard
/// error (failed lines as they come); the dialog shows one summary.
enum class FrontEnd { CommandLine, Dialog };

/// Where the method comes from: the seven parameters, or a grid by its name or path.
struct MethodSource {
    Geodesy::ShiftParameterSet parameters;
    std::string grid;        ///< empty: the seven parameters
    std::string gridFolder;  ///< where a relative grid path is taken from; empty: working folder
    /// "amtlich": the official transformation per point, from the grids found (grid unused).
    bool official = false;
    /// Normal heights (DHHN2016) on the projected side, through the quasigeoid found.
    bool normalHeights = false;
};

struct FileRunOptions {
    FrontEnd frontEnd = FrontEnd::CommandLine;
    std::vector<std::string> inputs;  ///< "-" is standard input; none means standard input
    std::string output;               ///< empty: standard output
    MethodSource method;
    /// Systems, zones, input columns and columns chosen; its method comes from `method`.
    Conversion conversion;
    unsigned threads = 0;  ///< 0: one per processor, one through PROJ's grids
    /// Output format and dialect, the program's name and its progress bar; the messages of the
    /// dialog's front end are gathered by the run itself.
    StreamOptions stream;
    /// Called on the writing thread with the input bytes and points done so far.
    std::function<void(std::uint64_t bytes, std::uint64_t points)> progressed;
    /// Set by another thread to end the run; the output file then stays as it was.
    const std::atomic<bool>* cancel = nullptr;
};

/// The exit statuses of korvan-convert.
inline constexpr int kAllConverted = 0;
inline constexpr int kSomeLinesFailed = 1;
inline constexpr int kRefusedOrFailed = 2;

/// How a run ended.
struct FileRunResult {
    StreamSummary counts;
    int status = kAllConverted;
    /// For the command line: the lines to print after the program's name. For the dialog: one
    /// text, the summary.
    std::vector<std::string> messages;
    /// Nothing or not all was written (the dialog warns instead of informing).
    [[nodiscard]] bool Failed() const { return status == kRefusedOrFailed; }
};

/// How many failed lines the dialog's summary lists.
inline constexpr std::size_t kListedFailures = 10;

class FileRun {
  public:
    explicit FileRun(FileRunOptions options);
    FileRun(const FileRun&) = delete;
    FileRun& operator=(const FileRun&) = delete;

    /// The method: the seven parameters, or the grid located and opened once, so that a
    /// missing or broken grid stops the run before any output. Returns why it cannot be used.
    [[nodiscard]] std::optional<std::string> ChooseMethod();
    /// The method chosen (see ChooseMethod).
    [[nodiscard]] const Core::Method& Method() const { return options_.conversion.point.method; }

    /// Every input must be readable, and none may be the output, before anything is written.
    /// Returns why not.
    [[nodiscard]] std::optional<std::string> CheckFiles() const;

    /// Opens the output (a temporary file beside it, committed at the end); standard output
    /// without one. korvan-convert writes into a device or a pipe as the shell does; the
    /// dialog refuses them, as it must not wait for a pipe's reader. Returns why it cannot be
    /// written.
    [[nodiscard]] std::optional<std::string> OpenOutput();

    /// Converts the inputs into the output, keeps the output only when the run got through,
    /// and words the result.
    [[nodiscard]] FileRunResult Convert();

  private:
    [[nodiscard]] bool ReadsStandardInput() const;
    [[nodiscard]] std::vector<Platform::FileIdentity> InputIdentities() const;
    [[nodiscard]] FileRunResult Finish(const StreamSummary& summary);

    FileRunOptions options_;
    std::optional<Settings::ReplacementFile> file_;
    int outputFd_;
    // The dialog's summary lists the first failed lines and every warning.
    std::vector<std::string> failures_;
    std::vector<std::string> warnings_;
};

/// The start of a file as a conversion reads it, for a preview: its records split into fields
/// (recoded to UTF-8), after the run's reader has found its dialect, or why it is not read.
struct FilePreview {
    std::optional<std::string> refusal;
    bool gpx = false;  ///< read as GPX: its points as records
    Dialect dialect;
    std::vector<std::vector<std::string>> records;  ///< without blank and comment lines
    std::size_t widest = 0;                         ///< the most fields of a record
};

/// Reads the first `count` records of `path` with the run's reader (ChunkReader) for input in
/// `from`.
[[nodiscard]] FilePreview PreviewFile(const std::string& path, Core::System from,
                                      std::size_t count);

}  // namespace Convert
