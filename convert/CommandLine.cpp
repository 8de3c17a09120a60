#include "CommandLine.hpp"

#include <charconv>

#include "Parameters.hpp"
#include "platform/Files.hpp"
#include "settings/Presets.hpp"

namespace Convert {

namespace {

constexpr int kLowestZone = Core::LowestGaussKruegerZone;
constexpr int kHighestZone = Core::HighestGaussKruegerZone;
constexpr const char* kCommandList = "gk2wgs, wgs2gk, gk2utm, utm2gk, wgs2utm oder utm2wgs";
constexpr unsigned kMostThreads = 256;
constexpr std::string_view kSourcesExclusive =
    "--preset, --params und --grid schließen einander aus";

std::optional<int> ParseInteger(std::string_view text) {
    int value = 0;
    const char* last = text.data() + text.size();
    const auto result = std::from_chars(text.data(), last, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != last) return std::nullopt;
    return value;
}

std::string Quoted(std::string_view text) {
    return "\u201E" + std::string(text) + "\u201C";
}

// Where a grid named without a folder is looked for, as this system does it.
std::string GridSearchHelp() {
    const std::string system = Platform::SystemProjDataFolder();
    if (system.empty()) {
        return "                       wird neben dem Programm und in den Ordnern von\n"
               "                       PROJ_DATA gesucht.\n";
    }
    return "                       wird neben dem Programm, in PROJ_DATA und in\n"
           "                       " +
           system + " gesucht.\n";
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& reason) {
    CommandLine cl;
    bool optionsEnded = false;
    bool zoneGiven = false;
    bool utmZoneGiven = false;
    bool formatGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (!cl.direction && cl.inputs.empty()) {
                cl.direction = DirectionNamed(arg);
                if (!cl.direction) {
                    reason = "unbekannter Befehl " + Quoted(arg) + " (" + kCommandList + ")";
                    return std::nullopt;
                }
            } else {
                cl.inputs.push_back(arg);
            }
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        // The option's name and, for those that take one, its value.
        std::string name = arg;
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 < args.size()) return args[++i];
            reason = "zu " + Quoted(name) + " fehlt der Wert";
            return std::nullopt;
        };
        // --preset, --params and --grid each choose where the method comes from: one of them.
        auto firstSource = [&]() {
            if (cl.source == ParameterSource::SettingsFile) return true;
            reason = kSourcesExclusive;
            return false;
        };
        auto noValue = [&]() {
            if (!inlineValue) return true;
            reason = Quoted(name) + " nimmt keinen Wert";
            return false;
        };

        if (name == "-h" || name == "--help") {
            if (!noValue()) return std::nullopt;
            cl.help = true;
        } else if (name == "--version") {
            if (!noValue()) return std::nullopt;
            cl.version = true;
        } else if (name == "--show-params") {
            if (!noValue()) return std::nullopt;
            cl.showParameters = true;
        } else if (name == "-o" || name == "--output") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (v->empty() || *v == "-") {
                reason = "-o braucht einen Dateinamen";
                return std::nullopt;
            }
            cl.output = *v;
        } else if (name == "--format") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (*v == "fixed") {
                cl.format = Format::Fixed;
            } else if (*v == "csv") {
                cl.format = Format::Csv;
            } else {
                reason = "unbekanntes Format " + Quoted(*v) + " (fixed oder csv)";
                return std::nullopt;
            }
            formatGiven = true;
        } else if (name == "--preset") {
            const auto v = value();
            if (!v || !firstSource()) return std::nullopt;
            const Dialog::Preset* preset = Dialog::FindPreset(*v);
            if (preset == nullptr) {
                reason = "unbekannte Vorgabe " + Quoted(*v) + " (";
                for (const Dialog::Preset& p : Dialog::Presets) {
                    if (&p != &Dialog::Presets.front()) reason += ", ";
                    reason += Quoted(p.caption);
                }
                reason += ")";
                return std::nullopt;
            }
            cl.presetName = preset->caption;
            cl.source = ParameterSource::Preset;
            cl.parameters = preset->parameters;
        } else if (name == "--params") {
            const auto v = value();
            if (!v || !firstSource()) return std::nullopt;
            std::string why;
            const auto list = ParseParameterList(*v, why);
            if (!list) {
                reason = "--params " + Quoted(*v) + ": " + why;
                return std::nullopt;
            }
            cl.source = ParameterSource::List;
            cl.parameters = *list;
        } else if (name == "--grid") {
            const auto v = value();
            if (!v || !firstSource()) return std::nullopt;
            if (v->empty()) {
                reason = "--grid braucht den Namen oder Pfad einer Gitterdatei";
                return std::nullopt;
            }
            cl.source = ParameterSource::Grid;
            cl.grid = *v;
        } else if (name == "--zone") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (*v == "auto") {
                cl.zone = std::nullopt;
            } else {
                const auto zone = ParseInteger(*v);
                if (!zone || *zone < kLowestZone || *zone > kHighestZone) {
                    reason = "--zone " + Quoted(*v) + ": erwartet wird auto oder eine Zahl von " +
                             std::to_string(kLowestZone) + " bis " + std::to_string(kHighestZone);
                    return std::nullopt;
                }
                cl.zone = *zone;
            }
            zoneGiven = true;
        } else if (name == "--utm-zone") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (*v == "auto") {
                cl.utmZone = std::nullopt;
            } else {
                const auto zone = ParseInteger(*v);
                if (!zone || *zone < Core::LowestUtmZone || *zone > Core::HighestUtmZone) {
                    reason = "--utm-zone " + Quoted(*v) +
                             ": erwartet wird auto oder eine Zahl von 1 bis 60 (32, 33)";
                    return std::nullopt;
                }
                cl.utmZone = *zone;
            }
            utmZoneGiven = true;
        } else if (name == "--utm-prefix") {
            if (!noValue()) return std::nullopt;
            cl.utmZonePrefix = true;
            utmZoneGiven = true;
        } else if (name == "--threads") {
            const auto v = value();
            if (!v) return std::nullopt;
            const auto n = ParseInteger(*v);
            if (!n || *n < 1 || static_cast<unsigned>(*n) > kMostThreads) {
                reason = "--threads " + Quoted(*v) + ": erwartet wird eine Zahl von 1 bis " +
                         std::to_string(kMostThreads);
                return std::nullopt;
            }
            cl.threads = static_cast<unsigned>(*n);
        } else {
            reason = "unbekannte Option " + Quoted(arg);
            return std::nullopt;
        }
    }

    if (cl.help || cl.version) return cl;
    if (!cl.direction) {
        if (cl.showParameters && cl.inputs.empty() && cl.output.empty() && !zoneGiven &&
            !utmZoneGiven && !formatGiven)
            return cl;
        reason = std::string("Befehl fehlt (") + kCommandList + ")";
        return std::nullopt;
    }
    const DirectionRow& row = Row(*cl.direction);
    if (zoneGiven && row.to != Core::System::GaussKrueger) {
        reason = "--zone gilt nur für wgs2gk und utm2gk";
        if (row.from == Core::System::GaussKrueger)
            reason += std::string("; ") + row.command + " nimmt die Zone aus dem Rechtswert";
        return std::nullopt;
    }
    if (utmZoneGiven && row.from != Core::System::Utm && row.to != Core::System::Utm) {
        reason = "--utm-zone und --utm-prefix gelten nur für Befehle mit UTM";
        return std::nullopt;
    }
    if (cl.utmZonePrefix && row.to != Core::System::Utm) {
        reason = "--utm-prefix gilt nur für UTM-Ergebnisse (gk2utm, wgs2utm)";
        return std::nullopt;
    }
    return cl;
}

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
           "  korvan-convert --show-params [--preset NAME | --params LISTE | --grid DATEI]\n"
           "\n"
           "Eingabe: die genannten Dateien nacheinander, sonst (oder bei \"-\") die\n"
           "Standardeingabe. Ein Punkt je Zeile: drei Zahlen, getrennt durch Leerzeichen,\n"
           "Tabulatoren oder je ein Komma oder Semikolon; der Punkt ist das Dezimalzeichen.\n"
           "Mit vier oder mehr Feldern ist das erste der Punktname; er wird unverändert\n"
           "ausgegeben, ebenso Felder nach der dritten Zahl. Leerzeilen, Kommentarzeilen (#)\n"
           "und eine Kopfzeile aus Wörtern ohne Zahlen (nur als erste Zeile mit Inhalt)\n"
           "werden unverändert übernommen. Ein Punktname mit Leerzeichen braucht \";\".\n"
           "\n"
           "Optionen:\n"
           "  -o, --output DATEI   in DATEI schreiben (erst nach vollständiger Umrechnung\n"
           "                       ersetzt); sonst Standardausgabe\n"
           "  --format fixed|csv   fixed (Vorgabe): feste Breiten wie in den Fenstern;\n"
           "                       csv: durch Komma getrennt, Zahlen in kürzester exakter Form\n"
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
           "  --zone N|auto        Zone für wgs2gk: 3 (Vorgabe, wie im Fenster), eine andere\n"
           "                       3°-Zone N, oder auto: die nächstgelegene je Punkt\n"
           "                       (gilt auch für utm2gk)\n"
           "  --utm-zone N|auto    UTM-Zone der Ergebnisse: auto (Vorgabe) die Zone der\n"
           "                       Länge des Punkts (6° breit), oder N (32, 33) auch für\n"
           "                       Punkte außerhalb (bis 12° vom Mittelmeridian); bei\n"
           "                       UTM-Eingabe die Zone von Ostwerten ohne Zonenkennung\n"
           "                       (Vorgabe 32). Ostwerte ab 1000000 tragen die Zone vorn:\n"
           "                       32400000.0 ist Zone 32, Ostwert 400000.0\n"
           "  --utm-prefix         UTM-Ostwerte mit der Zone vorn schreiben (32400000.000)\n"
           "  --threads N          Anzahl der Rechenthreads (Vorgabe: alle Kerne)\n"
           "  -h, --help           diese Hilfe\n"
           "  --version            Versionsnummer\n"
           "\n"
           "Ohne --preset, --params und --grid gilt die Methode aus GPS.ini neben dem\n"
           "Programm, wie in den Fenstern (die sieben Parameter oder das Gitter); fehlt sie,\n"
           "die Vorgabewerte.\n"
           "\n"
           "UTM ist ETRS89/UTM (EPSG 25832, 25833). Mit den sieben Parametern wird WGS84\n"
           "dabei ETRS89 gleichgesetzt: beide unterscheiden sich um weniger als einen Meter,\n"
           "weniger als die Parametersätze selbst vom amtlichen Gitter abweichen. Mit dem\n"
           "Gitter BeTA2007 ist der Weg DHDN -> ETRS89 der amtliche.\n"
           "\n"
           "Zeilen, die nicht umgerechnet werden können, behalten ihren Platz mit Punktname\n"
           "und leeren Ergebnisfeldern; die Fehlerausgabe nennt Zeile und Fehler.\n"
           "\n"
           "Rückgabewert: 0 alles umgerechnet, 1 mindestens eine Zeile nicht umgerechnet,\n"
           "2 Aufruffehler oder Datei nicht lesbar bzw. nicht schreibbar.\n";
}

}  // namespace Convert
