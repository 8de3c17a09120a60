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

#include "Choices.hpp"
#include "ChunkReader.hpp"
#include "Streaming.hpp"
#include "geodesy/ShiftParameters.hpp"
#include "settings/ReplacementFile.hpp"

namespace Convert {

/// Who shows the texts: korvan-convert prints them line by line after its name on standard
/// error (failed lines as they come); the dialog shows one summary.
enum class FrontEnd { CommandLine, Dialog };

struct FileRunOptions {
    FrontEnd frontEnd = FrontEnd::CommandLine;
    std::vector<std::string> inputs;  ///< "-" is standard input; none means standard input
    std::string output;               ///< empty: standard output
    /// The method, the datum, the state and the heights (see ApplyChoices).
    Choices choices;
    /// The systems were named (--from, --to): they carry their datums, which `choices` leave.
    bool systemsNamed = false;
    /// Systems, zones, input columns and columns chosen; the rest comes from `choices`.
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

    /// The choices applied (see ApplyChoices): the seven parameters, or the grid located and
    /// opened once, the official transformation's grids too, so that a missing or damaged grid
    /// stops the run before any output. Returns why it cannot be used.
    [[nodiscard]] std::optional<std::string> ChooseMethod();
    /// What ChooseMethod found worth a word before the points (see ChoiceNotices).
    [[nodiscard]] const std::vector<std::string>& Notices() const { return notices_; }
    /// The method chosen (see ChooseMethod).
    [[nodiscard]] const Core::Method& Method() const { return options_.conversion.point.method; }
    /// The conversion of a point, with its choices applied (see ChooseMethod).
    [[nodiscard]] const Core::Conversion& Point() const { return options_.conversion.point; }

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
    std::vector<std::string> notices_;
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
