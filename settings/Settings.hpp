#pragma once

// The settings file GPS.ini: section "GPS", keys dx, dy, dz, dm, rotx, roty, rotz, one per
// field of the datum-shift parameters, and the key grid for the method. It lies beside the
// executable, or in the user's configuration folder when the program's folder is write-protected
// (SettingsPlace.hpp).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/ShiftParameters.hpp"
#include "settings/SettingsPlace.hpp"

namespace Settings {

/// The choices kept beside the method in the section "GPS" of the settings file, each under a
/// key of its own that is written only once it differs from its default (so that a file of an
/// older version stays as it was): the datum of the Gauss-Krüger side ("datum"), the official
/// transformation per point ("method=amtlich") and the kind of heights ("heights=DHHN2016").
struct MethodChoices {
    /// The datum of Gauss-Krüger coordinates, one of DatumValues; "DHDN" by default.
    std::string datum = "DHDN";
    /// For each point the most accurate official transformation present, instead of the seven
    /// parameters or the grid.
    bool official = false;
    /// Normal heights (DHHN2016) on the Gauss-Krüger and UTM side, ellipsoidal heights on the
    /// side of latitude and longitude; otherwise the heights pass as the method passes them.
    bool normalHeights = false;
    /// The state whose points these are, one of StateCodes ("HE"); empty: none chosen.
    std::string state;

    bool operator==(const MethodChoices&) const = default;
};

/// The values of the key "datum", as the windows offer them.
inline constexpr std::array<std::string_view, 4> DatumValues{"DHDN", "42/83", "RD/83", "PD/83"};

/// The values of the key "bundesland": the states' codes, as the table of states has them.
inline constexpr std::array<std::string_view, 16> StateCodes{
    "BW", "BY", "BE", "BB", "HB", "HH", "HE", "MV", "NI", "NW", "RP", "SL", "SN", "ST", "SH", "TH"};

/// The settings in force: the method and the file it is kept in. A program loads one value at
/// its start (LoadSettings) and hands it to whatever converts; the windows share one.
struct InForce {
    /// The seven datum-shift parameters; kept while a grid is the method, for a return to them.
    Geodesy::ShiftParameterSet parameters;
    /// The method: empty for the seven parameters, otherwise the name (or path) of the shift
    /// grid, as GPS.ini keeps it under the key "grid" ("BETA2007.gsb").
    std::string gridName;
    /// The datum, the official method and the heights.
    MethodChoices choices;
    /// The full path of the settings file in force, where saves go; empty before a load.
    std::string iniPath;
    /// The folder that a relative grid path is taken from: that of the settings file the grid
    /// came from (read by the last load, or written by the last save); empty before both.
    std::string gridFolder;
    /// The parameters were accepted but could not be saved: they stay in force, and a load
    /// reads no file, until a save succeeds.
    bool unsaved = false;

    /// Whether a grid is the method (the official method takes grids of its own).
    [[nodiscard]] bool UsesGrid() const { return !gridName.empty() && !choices.official; }
};

/// The folder of the running executable, without a trailing separator (except for the
/// file-system root itself).
[[nodiscard]] std::string ProgramFolder();

/// A write to the settings file that failed: why, naming the file (German, for the user).
struct SaveFailure {
    std::string reason;
};

/// A key of the settings file whose value is no number under the strict rule (a decimal comma,
/// an empty value, trailing text, …): its text as found and the default used instead.
struct UnreadableValue {
    std::string key;
    std::string text;
    double used = 0;
    /// The value used when it is no number (a choice such as "datum"); empty for a number.
    std::string usedText;
};

/// The warning for the unreadable values of the settings file at `path` (German, several
/// lines): the file, then each key with its text and the value used.
[[nodiscard]] std::string UnreadableValuesText(const std::string& path,
                                               const std::vector<UnreadableValue>& values);

/// The warning for a settings file at `path` that exists but could not be read (German): the
/// file, the system's `reason`, and that the defaults are in force instead of its values.
[[nodiscard]] std::string UnreadableFileText(const std::string& path, std::string_view reason);

/// What a load found: the settings in force, the place of the settings file, the keys of the
/// file read whose values were no numbers (empty when none were, or when nothing was read), and
/// the warning for a file that exists but could not be read (see UnreadableFileText).
struct LoadedSettings {
    InForce settings;
    SettingsPlace place;
    std::vector<UnreadableValue> unreadable;
    std::optional<std::string> unreadableFile;  ///< set: the defaults are in force instead
};

/// Chooses the settings file in force for the running executable and the user and reads the
/// parameters from the file its values come from, key by key, with the default of each missing
/// or unreadable key, and the method from the key "grid" (empty when missing). The file is read
/// once, so a save by another program at the same time gives either its old or its new values,
/// never a mixture. A file that exists but cannot be read gives the defaults and
/// unreadableFile. Never fails and never creates a file. While the parameters of `current` are
/// unsaved (see InForce::unsaved), they stay and no file is read.
[[nodiscard]] LoadedSettings LoadSettings(const InForce& current = {});

/// Writes the seven parameters and the method of `settings` to its settings file, all in one
/// atomic replacement of the file; the user's own settings file gets its folder made first. On
/// failure the file keeps all its former values and `settings` is marked unsaved: its
/// parameters stay in force until a later save succeeds.
[[nodiscard]] std::optional<SaveFailure> SaveSettings(InForce& settings);

/// A setting of one window, such as GPS2GK's zone: the value of `key` in `section` of the
/// settings file the values come from (see LoadSettings), cut of blanks; nothing when
/// the file, the section or the key is missing or the file cannot be read.
[[nodiscard]] std::optional<std::string> LoadWindowSetting(std::string_view section,
                                                           std::string_view key);

/// Writes one window setting into the settings file in force (making the user's configuration
/// folder first, as SaveSettings does), leaving every other value as it is. A user's own file
/// that does not exist yet starts with the parameters and method of `inForce`.
[[nodiscard]] std::optional<SaveFailure> SaveWindowSetting(std::string_view section,
                                                           std::string_view key,
                                                           std::string_view value,
                                                           const InForce& inForce);

}  // namespace Settings
