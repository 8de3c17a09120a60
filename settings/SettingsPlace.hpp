#pragma once

// Which GPS.ini is in force: the one beside the executable, or the user's own.

#include <string>

namespace Settings {

/// Where the parameters are read from and saved to.
struct SettingsPlace {
    /// The settings file in force: saves go here.
    std::string file;
    /// The file the values come from now: `file`, or the GPS.ini beside the executable while
    /// the user's own file, which starts from its values, does not exist yet.
    std::string readFrom;

    friend bool operator==(const SettingsPlace&, const SettingsPlace&) = default;
};

/// The user's own settings file, Korvan/GPS.ini in the user's configuration folder
/// ($XDG_CONFIG_HOME, by default ~/.config); empty when the user has no home folder.
[[nodiscard]] std::string UserSettingsFile();

/// The settings file in force for a program in `programFolder`, with `userFile` the user's own
/// settings file (empty when there is none).
///
/// GPS.ini beside the executable wins whenever the program may create files in its folder
/// or may write that GPS.ini: the portable case. A GPS.ini there that is write-protected stays
/// so; saving to it is refused. Otherwise (an installed program) the user's own file is in
/// force; until the first save creates it, its values come from the GPS.ini beside the
/// executable, if there is one.
[[nodiscard]] SettingsPlace SettingsFileInForce(const std::string& programFolder,
                                                const std::string& userFile);

}  // namespace Settings
