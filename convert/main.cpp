// korvan-convert: converts point files between Gauss-Krüger (Bessel), WGS84 and UTM (ETRS89)
// with the conversions and the parameter set or grid of the windows.

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CommandLine.hpp"
#include "FileRun.hpp"
#include "KorvanVersion.hpp"
#include "Parameters.hpp"
#include "grid/GridFile.hpp"
#include "platform/Files.hpp"
#include "settings/ReplacementFile.hpp"
#include "settings/Settings.hpp"

namespace {

constexpr std::string_view kProgram = "korvan-convert";

void Print(int fd, std::string_view text) {
    // Nothing sensible is left to do when the message channel itself fails. A console shows
    // the umlauts whatever its code page.
    static_cast<void>(Platform::WriteText(fd, text));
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

// The method in force and the text that says where it came from. Without --preset, --params
// and --grid it is that of the settings in force (GPS.ini), as in the windows, with the folder
// a relative grid stored there is taken from.
Convert::MethodSource ChooseMethodSource(const Convert::CommandLine& cl, std::string& origin) {
    switch (cl.source) {
        case Convert::ParameterSource::Preset:
            origin = "Vorgabe \u201E" + cl.presetName + "\u201C";
            return {cl.parameters, {}, {}};
        case Convert::ParameterSource::List:
            origin = "--params";
            return {cl.parameters, {}, {}};
        case Convert::ParameterSource::Grid:
            origin = "--grid";
            return {{}, cl.grid, {}};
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
    const Settings::InForce& settings = loaded.settings;
    // The official method chosen in the windows is the method in force here too.
    return {settings.parameters, settings.gridName, settings.gridFolder, settings.choices.official};
}

// The method's source with the choices of --method and --heights.
Convert::MethodSource WithMethodChoices(const Convert::CommandLine& cl,
                                        Convert::MethodSource source) {
    if (cl.helmertOnly) {
        source.grid.clear();
        source.official = false;
    }
    if (cl.official) source.official = true;
    source.normalHeights = cl.normalHeights;
    return source;
}

std::string MethodText(const Core::Method& method, const std::string& grid,
                       const std::string& origin) {
    if (method.official) {
        std::string text =
            "Amtliche Transformation je Punkt: das genaueste vorhandene Gitter,\n"
            "das den Punkt enthält, sonst die Helmert-Transformation des Datums\n";
        for (const Core::FoundGrid& found : method.grids) {
            if (found.row != nullptr)
                text += "Gitter:     " + std::string(found.row->name) + " " + found.path + "\n";
        }
        return text;
    }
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
        return Convert::kRefusedOrFailed;
    }
    cl = std::move(*parsed);
    if (cl.help) {
        Print(Platform::StandardOutput, Convert::HelpText());
        return Convert::kAllConverted;
    }
    if (cl.version) {
        Print(Platform::StandardOutput,
              std::string(kProgram) + " " + std::string(KorvanVersion) + "\n");
        return Convert::kAllConverted;
    }
    return std::nullopt;
}

// The run's options from the command line.
Convert::FileRunOptions RunOptions(const Convert::CommandLine& cl,
                                   const Convert::MethodSource& method) {
    Convert::FileRunOptions options;
    options.inputs = cl.inputs;
    options.output = cl.output;
    options.method = method;
    if (cl.direction) {
        const Convert::DirectionRow& row = Convert::Row(*cl.direction);
        options.conversion.point.from = row.from;
        options.conversion.point.to = row.to;
    }
    options.conversion.point.gkZone = cl.zone;
    options.conversion.point.utmZone = cl.utmZone;
    options.conversion.point.utmZonePrefix = cl.utmZonePrefix;
    // With the zone found for each point, a point outside the zone that a reader assumes
    // carries its zone in front, so that utm2gk and utm2wgs read it back where it belongs.
    options.conversion.point.utmZoneUnlessDefault = !cl.utmZone;
    Convert::ApplySystems(cl, options.conversion.point);
    options.conversion.keepInput = cl.keepInput;
    options.threads = cl.threads;
    const bool standardInput =
        cl.inputs.empty() || std::find(cl.inputs.begin(), cl.inputs.end(), "-") != cl.inputs.end();
    options.stream.progress = Platform::IsTerminal(Platform::StandardError) && !standardInput;
    options.stream.programName = kProgram;
    options.stream.format = cl.format;
    options.stream.dxf = cl.dxf;
    options.stream.separator = cl.separator;
    options.stream.sheet = cl.sheet;
    return options;
}

int Run(const std::vector<std::string>& args) {
    Convert::CommandLine cl;
    if (const Step end = ReadCommandLine(args, cl)) return *end;
    std::string origin;
    const Convert::MethodSource method = WithMethodChoices(cl, ChooseMethodSource(cl, origin));
    Convert::FileRun run(RunOptions(cl, method));
    if (const auto refusal = run.ChooseMethod()) {
        Complain(*refusal);
        return Convert::kRefusedOrFailed;
    }
    if (cl.showParameters) {
        const std::string text = MethodText(run.Method(), method.grid, origin);
        if (!cl.direction) {
            Print(Platform::StandardOutput, text);
            return Convert::kAllConverted;
        }
        Print(Platform::StandardError, text);
    }
    if (const auto refusal = run.CheckFiles()) {
        Complain(*refusal);
        return Convert::kRefusedOrFailed;
    }
    if (const auto refusal = run.OpenOutput()) {
        Complain(*refusal);
        return Convert::kRefusedOrFailed;
    }
    if (!cl.output.empty()) Platform::OnTerminationRequest(OnInterrupt);
    const Convert::FileRunResult result = run.Convert();
    for (const std::string& message : result.messages) Complain(message);
    return result.status;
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
