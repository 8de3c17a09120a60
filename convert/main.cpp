// korvan-convert: converts point files between Gauss-Krüger (Bessel), WGS84 and UTM (ETRS89)
// with the conversions and the parameter set or grid of the windows.

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "CommandLine.hpp"
#include "KorvanVersion.hpp"
#include "Parameters.hpp"
#include "PointConversion.hpp"
#include "Streaming.hpp"
#include "geodesy/RuntimeError.hpp"
#include "grid/GridFile.hpp"
#include "grid/GridShift.hpp"
#include "platform/Files.hpp"
#include "settings/ErrorMessage.hpp"
#include "settings/ReplacementFile.hpp"
#include "settings/Settings.hpp"

namespace {

constexpr int kAllConverted = 0;
constexpr int kSomeLinesFailed = 1;
constexpr int kUsageOrFileError = 2;
constexpr std::string_view kProgram = "korvan-convert";

void Print(int fd, std::string_view text) {
    // Nothing sensible is left to do when the message channel itself fails.
    static_cast<void>(Platform::WriteAll(fd, text));
}

void Complain(std::string_view message) {
    Print(Platform::StandardError, std::string(kProgram) + ": " + std::string(message) + "\n");
}

// Removes a half-written output file (the target stays as it was); async-signal-safe.
void RemovePendingFile() {
    const char* temporary = Settings::PendingReplacementFile();
    if (temporary[0] != '\0') Platform::RemoveFile(temporary);
}

// Removes a half-written output file when the user interrupts, then ends as the signal would.
extern "C" void OnInterrupt(int signal) {
    RemovePendingFile();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The parameter set in force and the text that says where it came from. Without --preset,
// --params and --grid the method is that of GPS.ini, as in the windows: `grid` then receives
// the grid stored there, if any, and `gridFolder` the folder a relative grid is taken from.
Geodesy::ShiftParameterSet ChooseParameters(const Convert::CommandLine& cl, std::string& origin,
                                            std::string& grid, std::string& gridFolder) {
    switch (cl.source) {
        case Convert::ParameterSource::Preset:
            origin = "Vorgabe \u201E" + cl.presetName + "\u201C";
            return cl.parameters;
        case Convert::ParameterSource::List:
            origin = "--params";
            return cl.parameters;
        case Convert::ParameterSource::Grid:
            origin = "--grid";
            grid = cl.grid;
            return {};
        case Convert::ParameterSource::SettingsFile:
            break;
    }
    const Settings::LoadedSettings loaded = Settings::LoadSettings();
    if (loaded.unreadableFile) Complain("Warnung: " + *loaded.unreadableFile);
    if (!loaded.unreadable.empty()) {
        Complain("Warnung: " +
                 Settings::UnreadableValuesText(loaded.place.readFrom, loaded.unreadable));
    }
    const Settings::SettingsPlace& place = loaded.place;
    grid = loaded.settings.gridName;
    gridFolder = loaded.settings.gridFolder;
    if (loaded.unreadableFile) {
        origin = "Vorgabewerte (" + place.readFrom + " nicht lesbar)";
    } else if (place.readFrom != place.file) {
        // An installed program whose user has saved nothing yet.
        origin = place.readFrom + " (bis " + place.file + " angelegt ist)";
    } else if (Platform::Exists(place.file)) {
        origin = place.file;
    } else {
        origin = "Vorgabewerte (keine " + place.file + ")";
    }
    return loaded.settings.parameters;
}

// The grid's file, opened once here so that a missing or broken grid stops the run before any
// output; the reason when it cannot be used. A relative path from GPS.ini is taken from its
// folder (`settingsFolder`), one from the command line from the working folder.
std::optional<std::string> OpenGrid(const std::string& grid, const std::string& settingsFolder,
                                    std::string& path) {
    try {
        path = Grid::LocateGrid(grid, Settings::ProgramFolder(), settingsFolder);
        const Grid::Transformer check(path);
    } catch (const Geodesy::RuntimeError& error) {
        return Convert::DescribeError(error);
    }
    return std::nullopt;
}

std::string MethodText(const Convert::Conversion& conversion, const std::string& grid,
                       const std::string& origin) {
    const Core::Method& method = conversion.point.method;
    if (!method.UsesGrid()) {
        return "Datum-Shift-Parameter Bessel -> WGS84\nHerkunft:   " + origin + "\n" +
               Convert::ParameterTable(method.parameters);
    }
    return "Gitter " + Grid::GridTitle(grid) +
           " DHDN -> ETRS89 (Höhe unverändert)\nHerkunft:   " + origin +
           "\nDatei:      " + method.gridPath + "\n";
}

// The steps of a run. Each returns the exit status when the run ends there.
using Step = std::optional<int>;

Step ReadCommandLine(const std::vector<std::string>& args, Convert::CommandLine& cl) {
    std::string reason;
    auto parsed = Convert::ParseCommandLine(args, reason);
    if (!parsed) {
        Complain(reason);
        Print(Platform::StandardError, Convert::UsageText());
        return kUsageOrFileError;
    }
    cl = std::move(*parsed);
    if (cl.help) {
        Print(Platform::StandardOutput, Convert::HelpText());
        return kAllConverted;
    }
    if (cl.version) {
        Print(Platform::StandardOutput,
              std::string(kProgram) + " " + std::string(KorvanVersion) + "\n");
        return kAllConverted;
    }
    return std::nullopt;
}

// The method (parameters or grid) in force, shown with --show-params.
Step ChooseMethod(const Convert::CommandLine& cl, Convert::Conversion& conversion) {
    std::string origin;
    std::string grid;
    std::string settingsFolder;
    Core::Method& method = conversion.point.method;
    method.parameters = ChooseParameters(cl, origin, grid, settingsFolder);
    if (!grid.empty()) {
        if (const auto failure = OpenGrid(grid, settingsFolder, method.gridPath)) {
            Complain(*failure);
            return kUsageOrFileError;
        }
    }
    if (cl.showParameters) {
        const std::string text = MethodText(conversion, grid, origin);
        if (!cl.direction) {
            Print(Platform::StandardOutput, text);
            return kAllConverted;
        }
        Print(Platform::StandardError, text);
    }
    return std::nullopt;
}

void ChooseSystems(const Convert::CommandLine& cl, Convert::Conversion& conversion) {
    const Convert::DirectionRow& row = Convert::Row(*cl.direction);
    conversion.point.from = row.from;
    conversion.point.to = row.to;
    conversion.point.gkZone = cl.zone;
    conversion.point.utmZone = cl.utmZone;
    conversion.point.utmZonePrefix = cl.utmZonePrefix;
    // With the zone found for each point, a point outside the zone that a reader assumes
    // carries its zone in front, so that utm2gk and utm2wgs read it back where it belongs.
    conversion.point.utmZoneUnlessDefault = !cl.utmZone;
    conversion.keepInput = cl.keepInput;
}

// Without input files, or with "-" among them.
bool ReadsStandardInput(const Convert::CommandLine& cl) {
    return cl.inputs.empty() ||
           std::find(cl.inputs.begin(), cl.inputs.end(), "-") != cl.inputs.end();
}

// Every input must be readable, and none may be the output, before anything is written.
Step CheckInputs(const Convert::CommandLine& cl) {
    // The shell opened the file before the program ran: "-o liste.txt < liste.txt". A device
    // or pipe on both sides (/dev/null, a terminal) loses nothing.
    if (!cl.output.empty() && ReadsStandardInput(cl) &&
        Platform::IsRegularFile(Platform::StandardInput)) {
        const auto input = Platform::IdentityOfDescriptor(Platform::StandardInput);
        if (input && input == Platform::IdentityOfFile(cl.output)) {
            Complain("-o " + cl.output +
                     " ist die Datei der Standardeingabe; die Ergebnisse würden die Eingabe "
                     "ersetzen. Bitte eine andere Ausgabedatei angeben.");
            return kUsageOrFileError;
        }
    }
    for (const std::string& path : cl.inputs) {
        if (path == "-") continue;
        if (!cl.output.empty() && Platform::SameFile(path, cl.output)) {
            Complain("-o " + cl.output + " ist die Eingabedatei " + path +
                     "; die Ergebnisse würden die Eingabe ersetzen. Bitte eine andere "
                     "Ausgabedatei angeben.");
            return kUsageOrFileError;
        }
        int fd = -1;
        if (const int error = Platform::OpenForReading(path, fd); error != 0) {
            Complain(path + " kann nicht gelesen werden: " + Settings::FileErrorReason(error));
            return kUsageOrFileError;
        }
        Platform::CloseFile(fd);
    }
    return std::nullopt;
}

// The files the run reads: an input may be named like a leftover of an earlier run beside
// the output, and must not be removed as one.
std::vector<Platform::FileIdentity> InputIdentities(const Convert::CommandLine& cl) {
    std::vector<Platform::FileIdentity> identities;
    const auto add = [&identities](const std::optional<Platform::FileIdentity>& identity) {
        if (identity) identities.push_back(*identity);
    };
    if (ReadsStandardInput(cl)) add(Platform::IdentityOfDescriptor(Platform::StandardInput));
    for (const std::string& path : cl.inputs) {
        if (path != "-") add(Platform::IdentityOfFile(path));
    }
    return identities;
}

Step OpenOutput(const Convert::CommandLine& cl, std::optional<Settings::ReplacementFile>& file,
                int& outputFd) {
    outputFd = Platform::StandardOutput;
    if (cl.output.empty()) return std::nullopt;
    // /dev/null or a named pipe is written into, as with the shell's ">".
    file.emplace(cl.output, Settings::ReplacementOptions{.writeIntoDevices = true,
                                                         .spare = InputIdentities(cl)});
    if (file->Error()) {
        Complain(Settings::NotWrittenText(cl.output, *file->Error()));
        return kUsageOrFileError;
    }
    outputFd = file->Descriptor();
    Platform::OnTerminationRequest(OnInterrupt);
    return std::nullopt;
}

Convert::StreamSummary ConvertInputs(const Convert::CommandLine& cl,
                                     const Convert::Conversion& conversion, int outputFd) {
    Convert::StreamOptions options;
    options.threads =
        cl.threads > 0 ? cl.threads : std::max(1u, std::thread::hardware_concurrency());
    options.progress = Platform::IsTerminal(Platform::StandardError) && !ReadsStandardInput(cl);
    options.programName = kProgram;
    options.format = cl.format;
    options.separator = cl.separator;
    return Convert::ConvertFiles(cl.inputs, outputFd, conversion, options);
}

// Keeps the output file only when the run got through, and gives the exit status.
int Finish(const Convert::CommandLine& cl, const Convert::StreamSummary& summary,
           std::optional<Settings::ReplacementFile>& file) {
    if (summary.fatal) {
        Complain(*summary.fatal);
        if (file) {
            file->Discard();
            // What went into a device or a pipe cannot be taken back.
            if (!file->WritesDirectly()) Complain(cl.output + " bleibt unverändert");
        }
        return kUsageOrFileError;
    }
    if (file && !file->Commit()) {
        Complain(Settings::NotWrittenText(cl.output, *file->Error()));
        return kUsageOrFileError;
    }
    if (summary.failedLines > 0) {
        Complain(std::to_string(summary.failedLines) + " von " + std::to_string(summary.lines) +
                 " Zeilen nicht umgerechnet");
        return kSomeLinesFailed;
    }
    return kAllConverted;
}

int Run(const std::vector<std::string>& args) {
    Convert::CommandLine cl;
    if (const Step end = ReadCommandLine(args, cl)) return *end;
    Convert::Conversion conversion;
    if (const Step end = ChooseMethod(cl, conversion)) return *end;
    ChooseSystems(cl, conversion);
    if (const Step end = CheckInputs(cl)) return *end;
    std::optional<Settings::ReplacementFile> file;
    int outputFd = Platform::StandardOutput;
    if (const Step end = OpenOutput(cl, file, outputFd)) return *end;
    const Convert::StreamSummary summary = ConvertInputs(cl, conversion, outputFd);
    return Finish(cl, summary, file);
}

}  // namespace

int main(int argc, char** argv) {
    // A crash on any thread leaves no half-written output file behind, and ends with a status
    // other than 0 (see Platform::OnCrash).
    Platform::OnCrash(RemovePendingFile,
                      "korvan-convert: Programmfehler, der Lauf ist abgebrochen; eine "
                      "Ausgabedatei (-o) bleibt, wie sie war");
    // A file-size limit then ends a write with an error that is reported and cleaned up.
    Platform::ReportOversizeWritesAsErrors();
    return Run(Platform::StartConsoleProgram(argc, argv));
}
