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

// Where each choice in force came from: GPS.ini (its place), an option, or the defaults.
struct Origins {
    std::string method, datum, state, heights, zone;
    // Which of them an option gave: those the user typed need no word of their own.
    bool methodGiven = false, datumGiven = false, stateGiven = false, heightsGiven = false,
         zoneGiven = false;
};

// The text that says which settings file the values came from.
std::string SettingsOrigin(const Settings::LoadedSettings& loaded) {
    const Settings::SettingsPlace& place = loaded.place;
    if (loaded.unreadableFile) return "Vorgabewerte (" + place.readFrom + " nicht lesbar)";
    // An installed program whose user has saved nothing yet.
    if (place.readFrom != place.file)
        return place.readFrom + " (bis " + place.file + " angelegt ist)";
    if (Platform::Exists(place.file)) return place.file;
    return "Vorgabewerte (keine " + place.file + ")";
}

// The choices in force: those of GPS.ini, as in the windows, with the command line's options
// over them, and where each came from.
Convert::Choices ChooseChoices(const Convert::CommandLine& cl, Origins& origins) {
    const Settings::LoadedSettings loaded = Settings::LoadSettings();
    if (loaded.unreadableFile) Complain("Warnung: " + *loaded.unreadableFile);
    if (!loaded.unreadable.empty()) {
        Complain("Warnung: " +
                 Settings::UnreadableValuesText(loaded.place.readFrom, loaded.unreadable));
    }
    const std::string file = SettingsOrigin(loaded);
    origins = {file, file, file, file, file};
    origins.zoneGiven = cl.zoneGiven || cl.toSystem != nullptr;
    if (cl.zoneGiven) origins.zone = "--zone";
    if (cl.toSystem != nullptr) origins.zone = "--to";
    Convert::Choices choices = Convert::ChoicesInForce(loaded.settings);
    const auto method = [&](std::string origin) {
        choices.grid.clear();
        choices.official = false;
        origins.method = std::move(origin);
        origins.methodGiven = true;
    };
    switch (cl.source) {
        case Convert::ParameterSource::Preset:
            method("Vorgabe \u201E" + cl.presetName + "\u201C");
            choices.parameters = cl.parameters;
            break;
        case Convert::ParameterSource::List:
            method("--params");
            choices.parameters = cl.parameters;
            break;
        case Convert::ParameterSource::Grid:
            method("--grid");
            choices.grid = cl.grid;
            choices.gridFolder.clear();
            break;
        case Convert::ParameterSource::SettingsFile:
            break;
    }
    if (cl.helmertOnly) method("--method helmert");
    if (cl.official) {
        choices.official = true;
        origins.method = "--method official";
        origins.methodGiven = true;
    }
    if (cl.state) {
        choices.state = *cl.state;
        origins.state = "--state";
        origins.stateGiven = true;
    }
    if (cl.normalHeights) {
        choices.normalHeights = *cl.normalHeights;
        origins.heights = "--heights";
        origins.heightsGiven = true;
    }
    if (cl.fromSystem != nullptr) {
        origins.datum = "--from/--to";
        origins.datumGiven = true;
    }
    return choices;
}

// The datum, state, method and heights in force, one line each, with their origins.
std::string ChoicesText(const Core::Conversion& point, const Origins& origins,
                        const std::string& indent) {
    std::string datums;
    for (const Core::Datum datum : Convert::GaussKruegerDatums(point)) {
        if (!datums.empty()) datums += " / ";
        datums += Core::RowOf(datum).name;
    }
    if (datums.empty()) datums = "ETRS89 (kein Gauß-Krüger)";
    const Core::StateRow* state = Core::RowOf(point.state);
    const Core::Method& method = point.method;
    std::string how = "sieben Parameter (DHDN), Helmert (sonst)";
    if (method.official) {
        how = "amtlich";
    } else if (method.UsesGrid()) {
        how = "Gitter " + Grid::GridTitle(method.gridPath);
    }
    const bool normal = point.heights == Core::Heights::Dhhn2016;
    return indent + "Bezugssystem (GK): " + datums + " (" + origins.datum + ")\n" + indent +
           "Bundesland:        " +
           (state != nullptr ? std::string(state->name) + " (" + std::string(state->code) + ")"
                             : std::string("nicht angegeben")) +
           " (" + origins.state + ")\n" + indent + "Verfahren:         " + how + " (" +
           origins.method + ")\n" + indent + "Höhen:             " +
           (normal ? std::string("Normalhöhen DHHN2016 über GCG2016")
                   : std::string("wie das Verfahren sie gibt")) +
           " (" + origins.heights + ")\n" +
           (point.to == Core::System::GaussKrueger
                ? indent + "Streifen (GK):     " +
                      (point.gkZone ? std::to_string(*point.gkZone) : std::string("automatisch")) +
                      " (" + origins.zone + ")\n"
                : std::string());
}

// Which choices differ from the defaults of a program without GPS.ini.
struct Departures {
    bool datum, state, method, heights, zone;
    [[nodiscard]] bool Any() const { return datum || state || method || heights || zone; }
};

Departures FromDefaults(const Core::Conversion& point) {
    const std::vector<Core::Datum> datums = Convert::GaussKruegerDatums(point);
    return {std::any_of(datums.begin(), datums.end(),
                        [](Core::Datum d) { return d != Core::Datum::Dhdn; }),
            point.state != Core::State::None, point.method.official || point.method.UsesGrid(),
            point.heights != Core::Heights::AsGiven,
            point.to == Core::System::GaussKrueger && point.gkZone != std::optional<int>(3)};
}

// Whether a choice other than its default acts without an option that asked for it: one made
// in the windows and kept in GPS.ini.
bool SettingsActUnseen(const Core::Conversion& point, const Origins& origins) {
    const Departures d = FromDefaults(point);
    return (d.datum && !origins.datumGiven) || (d.state && !origins.stateGiven) ||
           (d.method && !origins.methodGiven) || (d.heights && !origins.heightsGiven) ||
           (d.zone && !origins.zoneGiven);
}

std::string MethodText(const Core::Method& method, const std::string& grid,
                       const std::string& origin) {
    if (method.official) {
        std::string text =
            "Amtliche Transformation: die des Bundeslands, ohne Bundesland die "
            "bundesweite\n";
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
                                   const Convert::Choices& choices) {
    Convert::FileRunOptions options;
    options.inputs = cl.inputs;
    options.output = cl.output;
    options.choices = choices;
    options.systemsNamed = cl.fromSystem != nullptr;
    if (cl.direction) {
        const Convert::DirectionRow& row = Convert::Row(*cl.direction);
        options.conversion.point.from = row.from;
        options.conversion.point.to = row.to;
    }
    // Without --zone, the zone of GPS2GK, as GPS.ini keeps it.
    options.conversion.point.gkZone = cl.zoneGiven ? cl.zone : Convert::SavedGaussKruegerZone();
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
    Origins origins;
    const Convert::Choices choices = ChooseChoices(cl, origins);
    Convert::FileRunOptions options = RunOptions(cl, choices);
    // Without a command, the choices are shown for gk2wgs.
    const bool shownOnly = !cl.direction;
    Convert::FileRun run(std::move(options));
    if (const auto refusal = run.ChooseMethod()) {
        Complain(*refusal);
        return Convert::kRefusedOrFailed;
    }
    for (const std::string& notice : run.Notices()) Complain(notice);
    const Core::Conversion& point = run.Point();
    if (!cl.showParameters && !shownOnly && SettingsActUnseen(point, origins)) {
        // Settings made in the windows never act unseen.
        std::string text = ChoicesText(point, origins, "  ");
        text.pop_back();
        Complain("Einstellungen:\n" + text);
    }
    if (cl.showParameters) {
        // The defaults say nothing beyond the method, as before there were choices.
        const std::string text =
            (FromDefaults(point).Any() ? ChoicesText(point, origins, "") : std::string()) +
            MethodText(run.Method(), choices.grid, origins.method);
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
