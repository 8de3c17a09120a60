#pragma once

// The command line of korvan-convert.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PointConversion.hpp"
#include "core/Systems.hpp"
#include "geodesy/ShiftParameters.hpp"

namespace Convert {

/// Where the parameter set comes from.
enum class ParameterSource {
    SettingsFile,  ///< GPS.ini beside the executable, defaults for what it lacks
    Preset,        ///< --preset NAME
    List,          ///< --params dx,dy,dz,dm,rotx,roty,rotz
    Grid,          ///< --grid NAME|PATH: the shift grid instead of the seven parameters
};

struct CommandLine {
    std::optional<Direction> direction;  ///< none with --help, --version or --show-params alone
    std::optional<Format> format;        ///< --format; none: the input's dialect
    std::optional<char> separator;       ///< --separator; none: found per file
    std::string sheet;                   ///< --sheet; empty: a workbook's first visible sheet
    bool keepInput = false;              ///< --keep-input
    DxfOptions dxf;                      ///< --dxf-height-text, --dxf-layers, --dxf-text-size
    ParameterSource source = ParameterSource::SettingsFile;
    std::string presetName;                 ///< the caption as found in the table, for Preset
    Geodesy::ShiftParameterSet parameters;  ///< for Preset and List
    std::string grid;                       ///< the grid's name or path, for Grid
    /// --from and --to: the systems of a run named by EPSG code or short name instead of a
    /// command (the direction is then theirs).
    const Core::SystemRow* fromSystem = nullptr;
    const Core::SystemRow* toSystem = nullptr;
    bool official = false;              ///< --method official
    bool helmertOnly = false;           ///< --method helmert: GPS.ini's grid key is passed over
    std::optional<bool> normalHeights;  ///< --heights dhhn2016 (true) or ellipsoidal
    std::optional<Core::State> state;   ///< --state CODE, or none
    std::optional<int> zone = 3;        ///< std::nullopt for --zone auto
    bool zoneGiven = false;             ///< --zone was given (else GPS.ini's GPS2GK zone holds)
    std::optional<int> utmZone;         ///< --utm-zone; std::nullopt for auto
    bool utmZonePrefix = false;         ///< --utm-prefix
    unsigned threads = 0;               ///< 0: one per core
    std::string output;                 ///< empty: standard output
    std::vector<std::string> inputs;    ///< "-" is standard input; none means standard input
    bool showParameters = false;
    bool help = false;
    bool version = false;
};

/// Reads the arguments (without the program name). Options may stand before or after the
/// command and the files; "--" ends the options. A value is given as the next argument or
/// after "=" ("--zone=auto").
/// @return the command line, or the German reason of the usage error in `reason`.
[[nodiscard]] std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                                          std::string& reason);

/// The direction of a command ("gk2wgs"), if it is one.
[[nodiscard]] std::optional<Direction> DirectionNamed(std::string_view command);

/// Sets the systems of --from and --to in `point` (datums, zones, the UTM zone and its prefix);
/// nothing without them.
void ApplySystems(const CommandLine& cl, Core::Conversion& point);

/// The short usage text shown after a usage error.
[[nodiscard]] std::string UsageText();

/// The text of --help.
[[nodiscard]] std::string HelpText();

}  // namespace Convert
