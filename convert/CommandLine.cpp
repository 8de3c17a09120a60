/*
 * Parses korvan-convert's arguments into a CommandLine and supplies its usage and help texts.
 * ParseCommandLine walks the arguments once. Words not starting with '-', and everything after
 * "--", are gathered; options are looked up in kOptions and applied to a Parse, and the first
 * failure stops the walk. Only after every option is read does CheckCombination turn the words
 * into a direction and input files and refuse options the direction does not take. ApplySystems
 * later carries --from and --to onto each conversion.
 */
#include "CommandLine.hpp"

#include <array>
#include <charconv>
#include <utility>

#include "Parameters.hpp"
#include "grid/GridFile.hpp"
#include "platform/Files.hpp"
#include "settings/Presets.hpp"

namespace Convert {

namespace {

constexpr int kLowestZone = Core::LowestGaussKruegerZone;
constexpr int kHighestZone = Core::HighestGaussKruegerZone;
constexpr const char* kCommandList =
    "gk2wgs, wgs2gk, gk2utm, utm2gk, wgs2utm, utm2wgs, gk2gk oder --from/--to";
// The most threads --threads accepts.
constexpr unsigned kMostThreads = 256;
// Texts larger than this hide the points they name on any plan.
constexpr double kLargestTextSize = 1000;
constexpr std::string_view kSourcesExclusive =
    "--preset, --params und --grid schließen einander aus";

// The whole text must be a number: "12" gives 12, while "12x", "", "+3" and values beyond int
// fail, because from_chars accepts no '+' and reports overflow.
std::optional<int> ParseInteger(std::string_view text) {
    int value = 0;
    const char* last = text.data() + text.size();
    const auto result = std::from_chars(text.data(), last, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != last) return std::nullopt;
    return value;
}

// Wraps text in German low-high quotation marks for messages.
std::string Quoted(std::string_view text) {
    return "\u201E" + std::string(text) + "\u201C";
}

// Where a grid named without a folder is looked for, as this system does it.
std::string GridSearchHelp() {
    // An empty result means this system has no folder of its own for PROJ data, so only two places
    // are named.
    const std::string system = Platform::SystemProjDataFolder();
    if (system.empty()) {
        return "                       wird neben dem Programm und in den Ordnern von\n"
               "                       PROJ_DATA gesucht.\n";
    }
    return "                       wird neben dem Programm, in PROJ_DATA und in\n"
           "                       " +
           system + " gesucht.\n";
}

// What the options have said so far.
struct Parse {
    CommandLine cl;
    // Empty while nothing has failed; the first failure stops the walk, so this holds its reason.
    std::string reason;
    // Set by --zone, for the combination checks; cl.zoneGiven carries the same fact on to the
    // CommandLine.
    bool zoneGiven = false;
    // Set by --utm-zone and also by --utm-prefix, so that both are refused for commands without
    // UTM.
    bool utmZoneGiven = false;
    bool formatGiven = false;
    bool dxfOptionGiven = false;
    // The command can only be told from the file names once it is known whether --from and --to
    // were given, so all words are kept until then.
    std::vector<std::string> words;  // the command (unless --from and --to) and the files

    // Always returns false, so a handler can end with `return p.Fail(...)`.
    bool Fail(std::string why) {
        reason = std::move(why);
        return false;
    }

    // --preset, --params and --grid each choose where the method comes from: one of them.
    bool FirstSource() {
        // True only while no source has been chosen (still SettingsFile). A second --preset,
        // --params, --grid, or --method naming a grid fails.
        return cl.source == ParameterSource::SettingsFile || Fail(std::string(kSourcesExclusive));
    }
};

// --from or --to: an EPSG code or a short name of Core::Systems.
bool ReadSystem(Parse& p, std::string_view option, std::string_view value,
                const Core::SystemRow*& system) {
    // FindSystem takes an EPSG code or a short name; null means neither matched.
    system = Core::FindSystem(value);
    return system != nullptr ||
           p.Fail(std::string(option) + " " + Quoted(value) +
                  ": unbekanntes System (ein EPSG-Code wie EPSG:31468 oder ein Name aus --help)");
}

// A zone option's value: "auto" (nothing) or a whole number in [lowest, highest].
bool ReadZone(Parse& p, std::string_view name, std::string_view value, int lowest, int highest,
              std::string_view range, std::optional<int>& zone) {
    // "auto" clears the zone, which means a zone chosen per point. Otherwise the value must be a
    // whole number in [lowest, highest]; for example, --utm-zone 61 fails and 33 gives 33.
    if (value == "auto") {
        zone = std::nullopt;
        return true;
    }
    const auto number = ParseInteger(value);
    if (!number || *number < lowest || *number > highest) {
        return p.Fail(std::string(name) + " " + Quoted(value) +
                      ": erwartet wird auto oder eine Zahl von " + std::string(range));
    }
    zone = *number;
    return true;
}

// One row of the option table. apply returns false after it has set the reason through Fail.
struct Option {
    std::string_view shortName;  // "" when there is none
    std::string_view name;
    bool takesValue;
    bool (*apply)(Parse&, std::string_view value);
};

// clang-format off
const std::array<Option, 23> kOptions{{
    {"-h", "--help", false, [](Parse& p, std::string_view) { p.cl.help = true; return true; }},
    {"", "--version", false, [](Parse& p, std::string_view) { p.cl.version = true; return true; }},
    {"", "--show-params", false,
     [](Parse& p, std::string_view) { p.cl.showParameters = true; return true; }},
    {"-o", "--output", true, [](Parse& p, std::string_view v) {
         // "-" is refused as an output name, since without -o the output already goes to standard
         // output.
         if (v.empty() || v == "-") return p.Fail("-o braucht einen Dateinamen");
         p.cl.output = v;
         return true;
     }},
    {"", "--format", true, [](Parse& p, std::string_view v) {
         constexpr std::array<std::pair<std::string_view, Format>, 6> kFormats{{
             {"fixed", Format::Fixed}, {"csv", Format::Csv}, {"gpx", Format::Gpx},
             {"kml", Format::Kml}, {"dxf", Format::Dxf}, {"xlsx", Format::Xlsx}}};
         for (const auto& [name, format] : kFormats) {
             if (v == name) {
                 p.cl.format = format;
                 p.formatGiven = true;
                 return true;
             }
         }
         return p.Fail("unbekanntes Format " + Quoted(v) + " (fixed, csv, gpx, kml, xlsx oder dxf)");
     }},
    {"", "--dxf-height-text", false, [](Parse& p, std::string_view) {
         p.cl.dxf.heightText = true;
         p.dxfOptionGiven = true;
         return true;
     }},
    {"", "--dxf-layers", false, [](Parse& p, std::string_view) {
         p.cl.dxf.layersByCode = true;
         p.dxfOptionGiven = true;
         return true;
     }},
    {"", "--dxf-text-size", true, [](Parse& p, std::string_view v) {
         // Marked before validation, so that even a rejected value counts as a DXF option.
         p.dxfOptionGiven = true;
         double size = 0;
         const char* last = v.data() + v.size();
         // chars_format::fixed refuses exponents such as "1e3". The negated test !(size > 0) also
         // refuses NaN, and the upper bound refuses infinity.
         const auto result = std::from_chars(v.data(), last, size, std::chars_format::fixed);
         if (v.empty() || result.ec != std::errc() || result.ptr != last || !(size > 0) ||
             size > kLargestTextSize) {
             return p.Fail("--dxf-text-size " + Quoted(v) +
                           ": erwartet wird die Texthöhe in Metern, größer als 0 und höchstens " +
                           std::to_string(static_cast<int>(kLargestTextSize)) + " (0.5, 2)");
         }
         p.cl.dxf.textSize = size;
         return true;
     }},
    {"", "--separator", true, [](Parse& p, std::string_view v) {
         p.cl.separator = SeparatorNamed(v);
         return p.cl.separator.has_value() ||
                p.Fail("unbekanntes Trennzeichen " + Quoted(v) + " (\";\", \",\", tab oder blank)");
     }},
    {"", "--sheet", true, [](Parse& p, std::string_view v) {
         if (v.empty()) return p.Fail("--sheet braucht den Namen eines Tabellenblatts");
         p.cl.sheet = v;
         return true;
     }},
    {"", "--keep-input", false,
     [](Parse& p, std::string_view) { p.cl.keepInput = true; return true; }},
    {"", "--preset", true, [](Parse& p, std::string_view v) {
         if (!p.FirstSource()) return false;
         const Settings::Preset* preset = Settings::FindPreset(v);
         if (preset == nullptr) {
             // The failure lists every known caption, separated by ", ".
             std::string why = "unbekannte Vorgabe " + Quoted(v) + " (";
             for (const Settings::Preset& known : Settings::Presets) {
                 // Compares addresses to leave the separator out before the first caption.
                 if (&known != &Settings::Presets.front()) why += ", ";
                 why += Quoted(known.caption);
             }
             return p.Fail(why + ")");
         }
         p.cl.presetName = preset->caption;
         p.cl.source = ParameterSource::Preset;
         p.cl.parameters = preset->parameters;
         return true;
     }},
    {"", "--params", true, [](Parse& p, std::string_view v) {
         if (!p.FirstSource()) return false;
         std::string why;
         const auto list = ParseParameterList(v, why);
         if (!list) return p.Fail("--params " + Quoted(v) + ": " + why);
         p.cl.source = ParameterSource::List;
         p.cl.parameters = *list;
         return true;
     }},
    {"", "--grid", true, [](Parse& p, std::string_view v) {
         if (!p.FirstSource()) return false;
         if (v.empty()) return p.Fail("--grid braucht den Namen oder Pfad einer Gitterdatei");
         p.cl.source = ParameterSource::Grid;
         p.cl.grid = v;
         return true;
     }},
    {"", "--from", true, [](Parse& p, std::string_view v) {
         return ReadSystem(p, "--from", v, p.cl.fromSystem);
     }},
    {"", "--to", true, [](Parse& p, std::string_view v) {
         return ReadSystem(p, "--to", v, p.cl.toSystem);
     }},
    {"", "--method", true, [](Parse& p, std::string_view v) {
         // official and helmert only set flags and never call FirstSource, so they combine with
         // --preset, --params or --grid. Any other value names a grid and counts as the source;
         // "beta2007" stands for Grid::BetaFileName.
         if (v == "official" || v == "amtlich") {
             p.cl.official = true;
             return true;
         }
         if (v == "helmert") {
             p.cl.helmertOnly = true;
             return true;
         }
         if (!p.FirstSource()) return false;
         if (v.empty()) return p.Fail("--method braucht official, helmert, beta2007 oder eine Gitterdatei");
         p.cl.source = ParameterSource::Grid;
         p.cl.grid = v == "beta2007" ? std::string(Grid::BetaFileName) : std::string(v);
         return true;
     }},
    {"", "--heights", true, [](Parse& p, std::string_view v) {
         // Only these two words are accepted; dhhn2016 turns normal heights on and ellipsoidal
         // turns them off.
         if (v == "dhhn2016" || v == "ellipsoidal") {
             p.cl.normalHeights = v == "dhhn2016";
             return true;
         }
         return p.Fail("--heights " + Quoted(v) + ": dhhn2016 oder ellipsoidal");
     }},
    {"", "--state", true, [](Parse& p, std::string_view v) {
         // An explicit None is stored, unlike an absent --state.
         if (v == "none" || v == "keins") {
             p.cl.state = Core::State::None;
             return true;
         }
         // An empty value is never looked up; it fails with the list of state codes.
         const std::optional<Core::State> state = v.empty() ? std::nullopt : Core::StateNamed(v);
         if (!state) {
             std::string codes;
             for (const Core::StateRow& row : Core::States()) {
                 if (!codes.empty()) codes += ' ';
                 codes += row.code;
             }
             return p.Fail("--state " + Quoted(v) + ": eines von " + codes + " oder none");
         }
         p.cl.state = state;
         return true;
     }},
    {"", "--zone", true, [](Parse& p, std::string_view v) {
         p.zoneGiven = true;
         p.cl.zoneGiven = true;
         return ReadZone(p, "--zone", v, kLowestZone, kHighestZone,
                         std::to_string(kLowestZone) + " bis " + std::to_string(kHighestZone),
                         p.cl.zone);
     }},
    {"", "--utm-zone", true, [](Parse& p, std::string_view v) {
         // The accepted range is that of UTM zones; the example zones in the message are only
         // hints.
         p.utmZoneGiven = true;
         return ReadZone(p, "--utm-zone", v, Core::LowestUtmZone, Core::HighestUtmZone,
                         "1 bis 60 (32, 33)", p.cl.utmZone);
     }},
    {"", "--utm-prefix", false, [](Parse& p, std::string_view) {
         p.cl.utmZonePrefix = true;
         p.utmZoneGiven = true;
         return true;
     }},
    {"", "--threads", true, [](Parse& p, std::string_view v) {
         const auto n = ParseInteger(v);
         // The value is checked to be at least 1 before the cast, so a negative number cannot wrap
         // to a large unsigned one.
         if (!n || *n < 1 || static_cast<unsigned>(*n) > kMostThreads) {
             return p.Fail("--threads " + Quoted(v) + ": erwartet wird eine Zahl von 1 bis " +
                           std::to_string(kMostThreads));
         }
         p.cl.threads = static_cast<unsigned>(*n);
         return true;
     }},
}};
// clang-format on

const Option* FindOption(std::string_view name) {
    // Short names are compared only where there is one, so an empty shortName never matches.
    for (const Option& option : kOptions) {
        if (name == option.name || (!option.shortName.empty() && name == option.shortName))
            return &option;
    }
    return nullptr;
}

// The command or an input file; which, says TakeWords once every option is read.
bool TakeWord(Parse& p, const std::string& word) {
    // Always succeeds; it shares the bool form of the option handlers.
    p.words.push_back(word);
    return true;
}

// The direction of --from and --to: that of the kinds of their systems.
bool DirectionOfSystems(Parse& p) {
    CommandLine& cl = p.cl;
    if (cl.fromSystem == nullptr || cl.toSystem == nullptr)
        return p.Fail("--from und --to gehören zusammen");
    // Every projection other than Geographic and Utm counts as Gauss-Krüger.
    const auto kind = [](const Core::SystemRow& row) {
        switch (row.projection) {
            case Core::Projection::Geographic:
                return Core::System::Geographic;
            case Core::Projection::Utm:
                return Core::System::Utm;
            default:
                return Core::System::GaussKrueger;
        }
    };
    // The first row of kDirections whose kinds match gives the direction.
    for (const DirectionRow& row : kDirections) {
        if (row.from == kind(*cl.fromSystem) && row.to == kind(*cl.toSystem)) {
            cl.direction = row.direction;
            return true;
        }
    }
    return p.Fail("von " + std::string(cl.fromSystem->name) + " nach " +
                  std::string(cl.toSystem->name) + " rechnet korvan-convert nicht");
}

// The command, unless --from and --to name the systems, and the files.
bool TakeWords(Parse& p) {
    std::size_t files = 0;
    // With either system named, no word is a command: all are files, and naming only one system
    // fails.
    if (p.cl.fromSystem != nullptr || p.cl.toSystem != nullptr) {
        if (!DirectionOfSystems(p)) return false;
    } else if (!p.words.empty()) {
        // The first word is the command and the rest are files. With no words and no systems, the
        // direction stays unset and the inputs stay empty.
        p.cl.direction = DirectionNamed(p.words.front());
        if (!p.cl.direction) {
            return p.Fail("unbekannter Befehl " + Quoted(p.words.front()) + " (" + kCommandList +
                          ")");
        }
        files = 1;
    }
    // With --from and --to, files is 0, so every word becomes an input.
    p.cl.inputs.assign(p.words.begin() + static_cast<std::ptrdiff_t>(files), p.words.end());
    return true;
}

// The options that only some commands take.
bool CheckCombination(Parse& p) {
    // The direction must be known before the checks below can ask what it allows.
    if (!TakeWords(p)) return false;
    const CommandLine& cl = p.cl;
    if (cl.fromSystem != nullptr && (p.zoneGiven || p.utmZoneGiven))
        return p.Fail("mit --from und --to geben die Systeme die Zonen an, nicht --zone");
    if (!cl.direction) {
        // --show-params without a command passes only when no file, output, zone, format or DXF
        // option is given, since all of those need a direction.
        if (cl.showParameters && cl.inputs.empty() && cl.output.empty() && !p.zoneGiven &&
            !p.utmZoneGiven && !p.formatGiven && !p.dxfOptionGiven)
            return true;
        return p.Fail(std::string("Befehl fehlt (") + kCommandList + ")");
    }
    const DirectionRow& row = Row(*cl.direction);
    // --zone applies only when Gauss-Krüger is the target. When it is the source, the message adds
    // that the zone comes from the easting.
    if (p.zoneGiven && row.to != Core::System::GaussKrueger) {
        std::string why = "--zone gilt nur für wgs2gk und utm2gk";
        if (row.from == Core::System::GaussKrueger)
            why += std::string("; ") + row.command + " nimmt die Zone aus dem Rechtswert";
        return p.Fail(why);
    }
    // The UTM options need UTM on at least one side; --utm-prefix needs it as the target.
    if (p.utmZoneGiven && row.from != Core::System::Utm && row.to != Core::System::Utm)
        return p.Fail("--utm-zone und --utm-prefix gelten nur für Befehle mit UTM");
    if (cl.utmZonePrefix && row.to != Core::System::Utm)
        return p.Fail("--utm-prefix gilt nur für UTM-Ergebnisse (gk2utm, wgs2utm)");
    // GPX and KML hold latitude and longitude, so they need a geographic target; DXF needs
    // projected coordinates, so it refuses one.
    if ((cl.format == Format::Gpx || cl.format == Format::Kml) &&
        row.to != Core::System::Geographic) {
        return p.Fail(
            "--format gpx und kml gelten nur für Ergebnisse in Breite und Länge (gk2wgs, "
            "utm2wgs)");
    }
    if (cl.format == Format::Dxf && row.to == Core::System::Geographic) {
        return p.Fail(
            "--format dxf gilt nur für Ergebnisse in Rechts- und Hochwert bzw. Ost- und Nordwert "
            "(wgs2gk, utm2gk, gk2gk, gk2utm, wgs2utm)");
    }
    if (p.dxfOptionGiven && cl.format != Format::Dxf)
        return p.Fail(
            "--dxf-height-text, --dxf-layers und --dxf-text-size gelten nur mit --format dxf");
    return true;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& reason) {
    Parse p;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is shorter than two characters and is therefore a word, standard input; after
        // "--" every argument is a word.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!TakeWord(p, arg)) break;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The option's name and, for those that take one, its value (next or after "=").
        std::string_view name = arg;
        std::optional<std::string_view> value;
        // "=" splits only long options: "--zone=4" gives name "--zone" and value "4", while "-o=x"
        // is looked up whole and fails as an unknown option.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = std::string_view(arg).substr(0, eq);
            value = std::string_view(arg).substr(eq + 1);
        }
        const Option* option = FindOption(name);
        if (option == nullptr) {
            p.Fail("unbekannte Option " + Quoted(arg));
            break;
        }
        if (!option->takesValue && value) {
            p.Fail(Quoted(name) + " nimmt keinen Wert");
            break;
        }
        if (option->takesValue && !value) {
            if (i + 1 == args.size()) {
                p.Fail("zu " + Quoted(name) + " fehlt der Wert");
                break;
            }
            // The next argument is taken as the value even if it starts with '-', so "--zone -1"
            // reaches ReadZone and fails there.
            value = args[++i];
        }
        // Options without a value receive an empty view.
        if (!option->apply(p, value.value_or(""))) break;
    }
    // --help and --version skip the combination checks, so they succeed whatever else is given.
    if (p.reason.empty() && !p.cl.help && !p.cl.version) CheckCombination(p);
    if (!p.reason.empty()) {
        reason = p.reason;
        return std::nullopt;
    }
    return p.cl;
}

// For a Gauss-Krüger source the zone comes with fromGk. For a Gauss-Krüger target the zone goes to
// gkZone and toGk gets 0. For a UTM target, utmZoneUnlessDefault is cleared so the zone named by
// the system is used.
void ApplySystems(const CommandLine& cl, Core::Conversion& point) {
    if (const Core::SystemRow* from = cl.fromSystem) {
        if (point.from == Core::System::GaussKrueger)
            point.fromGk = {from->datum, from->projection, from->zone};
        if (point.from == Core::System::Utm) point.utmZone = from->zone;
    }
    if (const Core::SystemRow* to = cl.toSystem) {
        if (point.to == Core::System::GaussKrueger) {
            point.toGk = {to->datum, to->projection, 0};
            point.gkZone = to->zone;
        }
        if (point.to == Core::System::Utm) {
            point.utmZone = to->zone;
            point.utmZonePrefix = to->zonePrefix;
            point.utmZoneUnlessDefault = false;
        }
    }
}

// Linear search of kDirections by command word; an unknown word gives nullopt.
std::optional<Direction> DirectionNamed(std::string_view command) {
    for (const DirectionRow& row : kDirections) {
        if (command == row.command) return row.direction;
    }
    return std::nullopt;
}

std::string UsageText() {
    return "Aufruf: korvan-convert gk2wgs|wgs2gk|gk2utm|utm2gk|wgs2utm|utm2wgs [Optionen] "
           "[DATEI...]\n"
           "        korvan-convert --show-params [--preset NAME | --params LISTE | --grid DATEI]\n"
           "Mehr mit: korvan-convert --help\n";
}

namespace {

// The systems of --from and --to, one per line, from the table.
std::string SystemList() {
    // Builds fixed columns: the name padded to 15 characters and the codes to 34. resize also cuts
    // anything longer. A second EPSG code is shown only when it is not 0.
    std::string text;
    for (const Core::SystemRow& row : Core::Systems()) {
        std::string line = "  " + std::string(row.name);
        line.resize(15, ' ');
        line += "EPSG:" + std::to_string(row.epsg[0]);
        if (row.epsg[1] != 0) line += ", " + std::to_string(row.epsg[1]);
        line.resize(34, ' ');
        text += line + std::string(row.caption) + "\n";
    }
    return text;
}

}  // namespace

// Built at run time, so the grid search places and the list of systems are those of this machine
// and this table.
std::string HelpText() {
    return "korvan-convert - Punktdateien zwischen Gauß-Krüger (Bessel), WGS84 und UTM\n"
           "(ETRS89) umrechnen\n"
           "\n"
           "Aufruf:\n"
           "  korvan-convert gk2wgs [Optionen] [DATEI...]\n"
           "      Rechtswert Hochwert Höhe (Gauß-Krüger, Bessel) -> Breite Länge Höhe (WGS84)\n"
           "  korvan-convert wgs2gk [Optionen] [DATEI...]\n"
           "      Breite Länge Höhe (WGS84, Dezimalgrad) -> Rechtswert Hochwert Höhe\n"
           "  korvan-convert gk2utm|utm2gk [Optionen] [DATEI...]\n"
           "      Gauß-Krüger <-> Ostwert Nordwert Höhe (ETRS89/UTM, GRS80)\n"
           "  korvan-convert wgs2utm|utm2wgs [Optionen] [DATEI...]\n"
           "      Breite Länge Höhe <-> Ostwert Nordwert Höhe (UTM)\n"
           "  korvan-convert gk2gk [Optionen] [DATEI...]\n"
           "      Gauß-Krüger -> Gauß-Krüger einer anderen Zone (--zone), ohne Datumswechsel\n"
           "  korvan-convert --from SYSTEM --to SYSTEM [Optionen] [DATEI...]\n"
           "      zwischen den Systemen unten, je mit ihrem EPSG-Code oder Namen\n"
           "  korvan-convert --show-params [--preset NAME | --params LISTE | --grid DATEI]\n"
           "\n"
           "Eingabe: die genannten Dateien nacheinander, sonst (oder bei \"-\") die\n"
           "Standardeingabe. Ein Punkt je Zeile: drei Werte, davor wahlweise ein\n"
           "Punktname, danach wahlweise weitere Felder (unverändert übernommen).\n"
           "Jede Datei wird an ihren ersten Zeilen erkannt: Trennzeichen \";\", Tabulator,\n"
           "\",\" oder Leerzeichen; mit \";\" und Tabulator gilt auch das Dezimalkomma\n"
           "(3564087,91); Zeichensatz UTF-8 (auch mit BOM) oder Windows-1252;\n"
           "Zeilenenden LF oder CR LF. Breite und Länge auch als Grad, Minuten, Sekunden\n"
           "(54°04'19.77\" N). Eine erste Zeile ohne Zahlen in den Koordinatenspalten ist\n"
           "die Kopfzeile; sie erhält die Namen der Ergebnisspalten. Leerzeilen und\n"
           "Kommentarzeilen (#) bleiben. Felder in \"...\" dürfen Trennzeichen und\n"
           "Zeilenumbrüche enthalten. GPX-Dateien (Wegpunkte, Routen, Tracks) werden von\n"
           "wgs2gk und wgs2utm gelesen. Excel-Arbeitsmappen (.xlsx): das erste sichtbare\n"
           "oder das mit --sheet genannte Tabellenblatt, Zeile für Zeile wie eine\n"
           "Textdatei; ein Datum in einer Koordinatenspalte ist ein Fehler der Zeile.\n"
           "\n"
           "Optionen:\n"
           "  -o, --output DATEI   in DATEI schreiben (erst nach vollständiger Umrechnung\n"
           "                       ersetzt; nie eine der Eingaben); sonst Standardausgabe\n"
           "  --format FORMAT      ohne Angabe wie die (erste) Eingabe: Trennzeichen,\n"
           "                       Dezimalzeichen, Zeichensatz, Zeilenenden; Zahlen mit den\n"
           "                       Nachkommastellen der Fenster (mit Leerzeichen getrennte\n"
           "                       Eingabe: feste Breiten wie in den Fenstern).\n"
           "                       fixed: feste Breiten; csv: durch Komma getrennt, Zahlen\n"
           "                       in kürzester exakter Form; gpx, kml: Wegpunkte bzw.\n"
           "                       Ortsmarken (nur gk2wgs, utm2wgs); xlsx: Excel-Arbeitsmappe,\n"
           "                       Ergebnisse als Zahlen mit den Nachkommastellen der\n"
           "                       Fenster (ohne Angabe bei einer Arbeitsmappe als Eingabe);\n"
           "                       dxf: Zeichnung (DXF R12) mit einem POINT je Punkt (X\n"
           "                       Rechts-/Ostwert, Y Hoch-/Nordwert, Z Höhe) und dem\n"
           "                       Punktnamen als Text daneben (nur Ergebnisse in\n"
           "                       Gauß-Krüger und UTM)\n"
           "  --dxf-height-text    dxf: die Höhe als zweiten Text unter den Namen schreiben\n"
           "  --dxf-layers         dxf: jeder Punkt auf dem Layer seines Codes: der\n"
           "                       Buchstaben am Anfang des Namens (GP12 -> GP, Baum 7 ->\n"
           "                       BAUM); Namen, die nicht mit einem Buchstaben beginnen, auf\n"
           "                       Layer 0\n"
           "  --dxf-text-size M    dxf: Texthöhe in Metern (Vorgabe 1: 2 mm bei 1:500)\n"
           "  --separator ZEICHEN  \";\", \",\", tab oder blank statt der Erkennung\n"
           "  --sheet NAME         aus Arbeitsmappen das Tabellenblatt NAME lesen\n"
           "  --keep-input         die Eingabekoordinaten vor die Ergebnisse schreiben\n"
           "  --preset NAME        Parameter der Vorgabe \"BRD gesamt\", \"BRD gesamt 2\",\n"
           "                       \"BRD gesamt 3\" oder \"NRW\" statt GPS.ini\n"
           "  --params LISTE       Parameter dx,dy,dz,dm,rotx,roty,rotz statt GPS.ini\n"
           "                       (Meter, ppm, Bogensekunden; Bessel -> WGS84)\n"
           "  --grid NAME|PFAD     statt der sieben Parameter das NTv2-Gitter, z. B.\n"
           "                       --grid BETA2007.gsb (amtlich, DHDN -> ETRS89); ein Name\n" +
           GridSearchHelp() +
           "                       Ergebnis ist ETRS89; das Gitter ist zweidimensional, die\n"
           "                       Höhe bleibt unverändert.\n"
           "  --show-params        die geltenden Parameter und ihre Herkunft zeigen\n"
           "                       (mit Befehl auf der Fehlerausgabe)\n"
           "  --method METHODE     official: die amtliche Transformation des Bundeslands\n"
           "                       (--state) für sein Bezugssystem; ohne Bundesland die\n"
           "                       bundesweite: BeTA2007 (DHDN), EPSG 1775 (42/83),\n"
           "                       EPSG 15868 (RD/83), NTv2gridTH (PD/83);\n"
           "                       helmert: die sieben Parameter (DHDN) bzw. die EPSG-\n"
           "                       Helmert-Transformation; beta2007; oder eine Gitterdatei\n"
           "  --heights dhhn2016   Höhen auf der Seite von Gauß-Krüger und UTM sind\n"
           "                       Normalhöhen (DHHN2016), in Breite und Länge\n"
           "                       ellipsoidische (ETRS89): umgerechnet über das\n"
           "                       Quasigeoid GCG2016 (BKG); ohne die Option wie bisher\n"
           "  --state LAND         das Bundesland der Punkte: BW BY BE BB HB HH HE MV NI\n"
           "                       NW RP SL SN ST SH TH, oder none; es wählt die amtliche\n"
           "                       Transformation (HE: HeTA2010, SL: SeTa2016, BW: BWTA2017\n"
           "                       wenn vorhanden, SN: NTv2_SN wenn vorhanden), und Punkte\n"
           "                       weit außerhalb werden gemeldet\n"
           "  --zone N|auto        Zone für wgs2gk: ohne die Option die des Fensters GPS2GK\n"
           "                       (GPS.ini, sonst 3); eine andere 3°-Zone N, oder auto:\n"
           "                       die nächstgelegene je Punkt (gilt auch für utm2gk)\n"
           "  --utm-zone N|auto    UTM-Zone der Ergebnisse: auto (Vorgabe) die Zone der\n"
           "                       Länge des Punkts (6° breit; außer Zone 32 mit der Zone\n"
           "                       vorn: 33389917.833), oder N (32, 33) auch für Punkte\n"
           "                       außerhalb (bis 12° vom Mittelmeridian); bei UTM-Eingabe\n"
           "                       die Zone von Ostwerten ohne Zonenkennung (Vorgabe 32,\n"
           "                       mit Warnung). Ostwerte ab 1000000 tragen die Zone vorn\n"
           "                       (31 bis 33): 32400000.0 ist Zone 32, Ostwert 400000.0\n"
           "  --utm-prefix         UTM-Ostwerte mit der Zone vorn schreiben (32400000.000)\n"
           "  --threads N          Anzahl der Rechenthreads (Vorgabe: alle Kerne, mit\n"
           "                       Gittern einer)\n"
           "  -h, --help           diese Hilfe\n"
           "  --version            Versionsnummer\n"
           "\n"
           "Ohne --preset, --params und --grid gilt die Methode aus GPS.ini neben dem\n"
           "Programm, wie in den Fenstern (die sieben Parameter oder das Gitter); fehlt sie,\n"
           "die Vorgabewerte. Ebenso gelten Bezugssystem (gk2wgs, gk2utm, wgs2gk, utm2gk\n"
           "rechnen im Gauß-Krüger des dort gewählten Datums), Bundesland und Höhen aus\n"
           "GPS.ini, soweit --from/--to, --state und --heights sie nicht angeben.\n"
           "\n"
           "UTM ist ETRS89/UTM (EPSG 25832, 25833). Mit den sieben Parametern wird WGS84\n"
           "dabei ETRS89 gleichgesetzt: beide unterscheiden sich um weniger als einen Meter,\n"
           "weniger als die Parametersätze selbst vom amtlichen Gitter abweichen. Mit dem\n"
           "Gitter BeTA2007 ist der Weg DHDN -> ETRS89 der amtliche.\n"
           "\n"
           "Systeme für --from und --to (Name, EPSG-Codes; Punkte immer Rechtswert\n"
           "Hochwert Höhe bzw. Breite Länge Höhe, gleich welche Achsfolge EPSG nennt):\n" +
           SystemList() +
           "\n"
           "Zeilen, die nicht umgerechnet werden können, behalten ihren Platz mit Punktname\n"
           "und leeren Ergebnisfeldern; die Fehlerausgabe nennt Zeile und Fehler.\n"
           "\n"
           "Zeichensatz: in eine Datei oder Pipe geht die Ausgabe im Zeichensatz der\n"
           "Eingabe (UTF-8 oder, wie Excel-Listen, Windows-1252; DXF in Windows-1252, GPX\n"
           "und KML in UTF-8), Hilfe und Meldungen in UTF-8. In der Windows-\n"
           "Eingabeaufforderung erscheinen Ergebnisse, Meldungen und diese Hilfe mit allen\n"
           "Umlauten, gleich welche Codepage gilt. Durch \"| more\" kommt der Text als\n"
           "UTF-8 an; lesbar wird er mit der Codepage 65001 (eine Liste in Windows-1252\n"
           "mit \"chcp 1252\"):\n"
           "  chcp 65001\n"
           "  korvan-convert --help | more\n"
           "\n"
           "Rückgabewert: 0 alles umgerechnet, 1 mindestens eine Zeile nicht umgerechnet,\n"
           "2 Aufruffehler oder Datei nicht lesbar bzw. nicht schreibbar.\n";
}

}  // namespace Convert
