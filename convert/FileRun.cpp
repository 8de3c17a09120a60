/*
 * Runs one conversion of whole files through steps the front end calls in order. ChooseMethod
 * applies the choices and opens every grid the run will read. CheckFiles refuses unreadable inputs
 * and an output that is an input. OpenOutput points outputFd_ at a replacement file or at standard
 * output. Convert streams the inputs and hands the summary to Finish, which commits or discards
 * the file and words the result: separate lines for the command line, or one summary for the
 * dialog built from failures and warnings its callbacks gathered under a mutex. PreviewFile reads
 * the start of one file through the same chunk reader.
 */
#include "FileRun.hpp"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

#include "GpxReader.hpp"
#include "LineFormat.hpp"
#include "geodesy/RuntimeError.hpp"
#include "grid/GridFile.hpp"
#include "grid/GridShift.hpp"
#include "platform/Files.hpp"
#include "settings/ErrorMessage.hpp"
#include "settings/Settings.hpp"

namespace Convert {

namespace {

// The texts of an output that is an input. korvan-convert names the option the user typed.
std::string OutputIsInputText(FrontEnd frontEnd, const std::string& output,
                              const std::string& input) {
    if (frontEnd == FrontEnd::Dialog) {
        return "Die Ausgabedatei ist die Eingabedatei; die Ergebnisse würden sie ersetzen. "
               "Bitte eine andere wählen.";
    }
    // Standard input has no path to name, so the text names only the option and says it is the
    // input's file.
    if (input == "-") {
        return "-o " + output +
               " ist die Datei der Standardeingabe; die Ergebnisse würden die Eingabe "
               "ersetzen. Bitte eine andere Ausgabedatei angeben.";
    }
    return "-o " + output + " ist die Eingabedatei " + input +
           "; die Ergebnisse würden die Eingabe ersetzen. Bitte eine andere Ausgabedatei "
           "angeben.";
}

}  // namespace

FileRun::FileRun(FileRunOptions options)
    : options_(std::move(options)), outputFd_(Platform::StandardOutput) {}

std::optional<std::string> FileRun::ChooseMethod() {
    Core::Conversion& point = options_.conversion.point;
    // Cleared first so that a second call, or one that throws, leaves no notices of an earlier
    // choice.
    notices_.clear();
    try {
        ApplyChoices(options_.choices, point, options_.systemsNamed);
        notices_ = ChoiceNotices(point);
        // Every grid the run will read is opened once now: a damaged one ends the run here.
        std::vector<std::string> grids;
        if (point.method.UsesGrid()) grids.push_back(point.method.gridPath);
        if (point.method.official) {
            // The official method takes one transformation per Gauss-Krüger datum for the point's
            // state, and only those that carry a grid add one to the list.
            for (const Core::Datum datum : GaussKruegerDatums(point)) {
                const Core::OfficialChoice official =
                    Core::OfficialTransformation(point.state, datum, point.method.grids);
                if (official.grid != nullptr) grids.push_back(official.grid->path);
            }
        }
        if (point.heights == Core::Heights::Dhhn2016) grids.push_back(point.quasigeoidPath);
        for (const std::string& grid : grids) {
            // Only the quasigeoid is opened with the quasigeoid flag set; every other grid is
            // opened as a plain shift grid.
            const bool quasigeoid = grid == point.quasigeoidPath;
            // Constructing the Transformer is the whole check: it is dropped at the end of the
            // iteration, and an error it raises reaches the catch below.
            const Grid::Transformer check(grid, Grid::Frame{"bessel", false, quasigeoid});
        }
    } catch (const Geodesy::RuntimeError& error) {
        return DescribeError(error);
    }
    return std::nullopt;
}

bool FileRun::ReadsStandardInput() const {
    const std::vector<std::string>& inputs = options_.inputs;
    // An empty list reads standard input, and so does any "-" among the names.
    return inputs.empty() || std::find(inputs.begin(), inputs.end(), "-") != inputs.end();
}

std::optional<std::string> FileRun::CheckFiles() const {
    const std::string& output = options_.output;
    // The shell opened the file before the program ran: "-o liste.txt < liste.txt". A device
    // or pipe on both sides (/dev/null, a terminal) loses nothing.
    if (!output.empty() && ReadsStandardInput() &&
        Platform::IsRegularFile(Platform::StandardInput)) {
        // When no identity can be had for standard input, the check is skipped rather than failed,
        // because `input &&` keeps two empty optionals from comparing equal.
        const auto input = Platform::IdentityOfDescriptor(Platform::StandardInput);
        if (input && input == Platform::IdentityOfFile(output))
            return OutputIsInputText(options_.frontEnd, output, "-");
    }
    // Each named input is first compared with the output, then opened and closed at once only to
    // prove it can be read. The first problem is returned, so later inputs are not checked.
    for (const std::string& path : options_.inputs) {
        if (path == "-") continue;
        if (!output.empty() && Platform::SameFile(path, output))
            return OutputIsInputText(options_.frontEnd, output, path);
        int fd = -1;
        if (const int error = Platform::OpenForReading(path, fd); error != 0)
            return path + " kann nicht gelesen werden: " + Settings::FileErrorReason(error);
        Platform::CloseFile(fd);
    }
    return std::nullopt;
}

// Inputs whose identity cannot be had are left out; the rest go to the replacement file as files
// it must not remove.
std::vector<Platform::FileIdentity> FileRun::InputIdentities() const {
    std::vector<Platform::FileIdentity> identities;
    const auto add = [&identities](const std::optional<Platform::FileIdentity>& identity) {
        if (identity) identities.push_back(*identity);
    };
    if (ReadsStandardInput()) add(Platform::IdentityOfDescriptor(Platform::StandardInput));
    for (const std::string& path : options_.inputs) {
        if (path != "-") add(Platform::IdentityOfFile(path));
    }
    return identities;
}

std::optional<std::string> FileRun::OpenOutput() {
    // Reset first, so that when the output is empty or the open fails, the run writes to standard
    // output rather than to a descriptor from an earlier call.
    outputFd_ = Platform::StandardOutput;
    const std::string& output = options_.output;
    if (output.empty()) return std::nullopt;
    // An input named like a leftover of an earlier save beside the output stays.
    file_.emplace(output, Settings::ReplacementOptions{
                              .writeIntoDevices = options_.frontEnd == FrontEnd::CommandLine,
                              .spare = InputIdentities()});
    if (const auto& failure = file_->Error()) return Settings::NotWrittenText(output, *failure);
    outputFd_ = file_->Descriptor();
    return std::nullopt;
}

FileRunResult FileRun::Convert() {
    StreamOptions stream = options_.stream;
    // Whether the output takes characters decides the stream's console output, whatever the
    // options said.
    stream.consoleOutput = Platform::TakesCharacters(outputFd_);
    // Through PROJ's grids one worker: their part runs under one lock whatever the count (see
    // SharedGrids), and a second worker, which only shares out reading and writing the text,
    // adds its chunks and its allocator's arena: with normal heights 24.4 MiB against 20.8,
    // for a third less time (1,000,000 points), where cct takes 21.8 MiB.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // An explicit count wins. Otherwise the run uses one worker when PROJ's grids are read, else
    // one per core; e.g. threads 0, no grids, 8 cores gives 8. The max with 1 covers
    // hardware_concurrency reporting 0.
    stream.threads = options_.threads > 0                    ? options_.threads
                     : ReadsGrids(options_.conversion.point) ? 1u
                                                             : cores;
    const auto& progressed = options_.progressed;
    const std::atomic<bool>* cancel = options_.cancel;
    if (progressed || cancel != nullptr) {
        // The callback holds a reference into options_, which lives as long as this FileRun. It
        // returns false once cancel is set, which stops the stream. With neither option set, the
        // stream keeps its own progressed.
        stream.progressed = [&progressed, cancel](std::uint64_t bytes, std::uint64_t points) {
            if (progressed) progressed(bytes, points);
            return cancel == nullptr || !cancel->load();
        };
    }
    // Lives on this frame, which outlasts ConvertFiles; the callbacks can come from several
    // workers at once.
    std::mutex mutex;
    if (options_.frontEnd == FrontEnd::Dialog) {
        // The dialog has no text stream for messages: failures and warnings arrive only through
        // the two callbacks below.
        stream.messageFd = -1;
        stream.failed = [this, &mutex](const std::string&, const LineFailure& failure) {
            const std::lock_guard lock(mutex);
            // Only the first kListedFailures lines that arrive are kept. With 25 failed lines, the
            // summary gives the count 25 but lists 10.
            if (failures_.size() < kListedFailures)
                failures_.push_back("Zeile " + std::to_string(failure.line) + ": " +
                                    failure.message);
        };
        stream.warned = [this, &mutex](const std::string&, const std::string& warning) {
            const std::lock_guard lock(mutex);
            warnings_.push_back(warning);
        };
    }
    const StreamSummary summary =
        ConvertFiles(options_.inputs, outputFd_, options_.conversion, stream);
    return Finish(summary);
}

FileRunResult FileRun::Finish(const StreamSummary& summary) {
    FileRunResult result;
    result.counts = summary;
    const std::string& output = options_.output;
    const bool dialog = options_.frontEnd == FrontEnd::Dialog;
    // A fatal stop discards the replacement file, so a file already at the output path stays as it
    // was, and the status is 2.
    if (summary.fatal) {
        result.status = kRefusedOrFailed;
        if (file_) file_->Discard();
        if (dialog) {
            result.messages.push_back(*summary.fatal + ". " + output + " wurde nicht geschrieben.");
        } else {
            result.messages.push_back(*summary.fatal);
            // What went into a device or a pipe cannot be taken back.
            if (file_ && !file_->WritesDirectly())
                result.messages.push_back(output + " bleibt unverändert");
        }
        return result;
    }
    // Only a successful commit puts the output in place; a failed commit turns an otherwise good
    // run into status 2.
    if (file_ && !file_->Commit()) {
        result.status = kRefusedOrFailed;
        result.messages.push_back(Settings::NotWrittenText(output, *file_->Error()));
        return result;
    }
    // Status 1 when any line failed, so 3 failed of 120 still exits 1, not 2.
    result.status = summary.failedLines > 0 ? kSomeLinesFailed : kAllConverted;
    // With the official method the user sees which transformation each point took.
    const std::string taken = options_.conversion.point.method.official
                                  ? TransformationsText(summary.transformations)
                                  : std::string();
    // A workbook's empty rows leave no blank lines behind, so the user hears of them.
    const std::string skipped =
        summary.skippedRows == 0
            ? std::string()
            : std::to_string(summary.skippedRows) +
                  (summary.skippedRows == 1 ? " leere Zeile" : " leere Zeilen") +
                  " der Arbeitsmappe \u00FCbersprungen";
    // The command line's failed lines were already printed as they came, so only the count
    // follows, e.g. "3 von 120 Zeilen nicht umgerechnet", after the skipped rows and the
    // transformations.
    if (!dialog) {
        if (!skipped.empty()) result.messages.push_back(skipped);
        if (!taken.empty()) result.messages.push_back(taken);
        if (summary.failedLines > 0) {
            result.messages.push_back(std::to_string(summary.failedLines) + " von " +
                                      std::to_string(summary.lines) + " Zeilen nicht umgerechnet");
        }
        return result;
    }
    // The dialog gets a single text: points and output, the listed failures, skipped rows,
    // transformations, then every notice and warning.
    std::string text = std::to_string(summary.points) + " Punkte umgerechnet in " + output + ".";
    if (summary.failedLines > 0) {
        text += "\n" + std::to_string(summary.failedLines) + " Zeilen nicht umgerechnet:";
        for (const std::string& failure : failures_) text += "\n" + failure;
    }
    if (!skipped.empty()) text += "\n" + skipped + ".";
    if (!taken.empty()) text += "\n" + taken;
    // Notices reach the dialog's text only here; the command line's messages leave them out.
    for (const std::string& notice : notices_) text += "\n" + notice;
    for (const std::string& warning : warnings_) text += "\nWarnung: " + warning;
    result.messages.push_back(std::move(text));
    return result;
}

// Reads chunk by chunk until `count` records are gathered or the input ends. Dialect and GPX flag
// come from the last chunk read.
FilePreview PreviewFile(const std::string& path, Core::System from, std::size_t count) {
    FilePreview preview;
    const std::vector<std::string> inputs{path};
    ChunkReader reader(inputs, std::nullopt, from);
    InputChunk job;
    std::vector<std::string_view> fields;
    std::string storage;
    try {
        while (preview.records.size() < count && reader.Next(job)) {
            const Chunk& chunk = job.chunk;
            preview.dialect = chunk.dialect;
            preview.gpx = reader.ReadingGpx();
            std::string_view text = chunk.text;
            // The names the reader gives a GPX file's fields are no record of the file.
            if (preview.gpx && text.starts_with(kGpxHeader)) text.remove_prefix(kGpxHeader.size());
            Records records(text, chunk.dialect, from);
            std::string_view record;
            bool unclosed = false;
            while (preview.records.size() < count && records.Next(record, unclosed)) {
                const std::string_view line = StripLineEnd(record);
                // Blank and comment lines are skipped before counting, so they never use up the
                // preview's `count`.
                if (IsBlankOrComment(line)) continue;
                SplitFields(line, chunk.dialect.separator, fields, storage);
                std::vector<std::string> cells;
                for (std::string_view field : fields) {
                    AppendRecoded(cells.emplace_back(), field, chunk.dialect.encoding,
                                  Encoding::Utf8);
                }
                // widest records the most fields of any record, e.g. rows of 3, 5 and 4 fields
                // give 5.
                preview.widest = std::max(preview.widest, cells.size());
                preview.records.push_back(std::move(cells));
            }
        }
    } catch (const IoError& error) {
        preview.refusal = error.what();
    }
    return preview;
}

}  // namespace Convert
