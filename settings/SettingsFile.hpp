#pragma once

// The pieces of the settings file below LoadSettings and SaveSettings: the path
// rules and the reading and writing of a whole parameter set at an explicit path (for tools
// that keep their own file, and for tests).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/ShiftParameters.hpp"
#include "settings/Settings.hpp"

namespace Settings {

/// The name of the settings file and its one section.
inline constexpr std::string_view IniFileName = "GPS.ini";
inline constexpr std::string_view IniSection = "GPS";

/// One key of the settings file: its name, its default text and the field it fills.
struct ShiftParameterKey {
    std::string_view key;
    std::string_view defaultText;
    double Geodesy::ShiftParameterSet::*field;
};

/// The seven keys in the order in which they are read and written.
inline constexpr std::array<ShiftParameterKey, 7> ShiftParameterKeys{{
    {"dx", "591.28", &Geodesy::ShiftParameterSet::dx},
    {"dy", "81.35", &Geodesy::ShiftParameterSet::dy},
    {"dz", "396.39", &Geodesy::ShiftParameterSet::dz},
    {"dm", "9.822", &Geodesy::ShiftParameterSet::dm},
    {"rotx", "-1.477", &Geodesy::ShiftParameterSet::rotx},
    {"roty", "0.0736", &Geodesy::ShiftParameterSet::roty},
    {"rotz", "1.458", &Geodesy::ShiftParameterSet::rotz},
}};

/// The key of the method: the grid's name, or empty (or missing) for the seven parameters.
inline constexpr std::string_view GridKey = "grid";

/// The keys of the choices beside the method (see MethodChoices), and their values.
inline constexpr std::string_view DatumKey = "datum";
inline constexpr std::string_view StateKey = "bundesland";
inline constexpr std::string_view MethodKey = "method";
inline constexpr std::string_view OfficialMethodValue = "amtlich";
inline constexpr std::string_view HeightsKey = "heights";
inline constexpr std::string_view NormalHeightsValue = "DHHN2016";
inline constexpr std::string_view EllipsoidalHeightsValue = "ellipsoidisch";

/// Everything one read of a settings file gives.
struct SettingsFileContent {
    /// The seven values, each missing or unreadable key at its default.
    Geodesy::ShiftParameterSet parameters;
    /// The method: the value of the key "grid" without surrounding blanks and CRs; empty for
    /// the seven parameters.
    std::string gridName;
    /// The choices beside the method; an unknown value of theirs is reported as unreadable and
    /// its default taken.
    MethodChoices choices;
    /// Which of the choices' keys the file has (a save then keeps them, at defaults too).
    struct {
        bool datum = false, state = false, method = false, heights = false;
    } choiceKeys;
    /// The keys whose values are no number under the strict rule of StrictTextToNumber.
    std::vector<UnreadableValue> unreadable;
    /// The warning when the file exists but could not be read (all values are then defaults).
    std::optional<std::string> unreadableFile;
};

/// Reads the settings file at `path` once and takes every key from that one text. A missing
/// file gives the defaults silently. Values are taken whole, however long. Never fails and
/// never creates the file.
[[nodiscard]] SettingsFileContent ReadSettingsFile(const std::string& path);

/// The grid stored in the settings file at `path` under the key "grid", as ReadSettingsFile
/// gives it; empty when the file or the key is missing (the seven parameters are the method
/// then).
[[nodiscard]] std::string ReadGridName(const std::string& path);

/// Writes the seven values of `parameters` in key order and the method `gridName` (empty for
/// the seven parameters) to the settings file at `path`, with one atomic replacement of the
/// file: afterwards it holds all the new values or, on failure, all its former ones. A file
/// without the key "grid" gets none for the seven parameters, so it stays as older versions
/// wrote it; so does one without the keys of the choices while `choices` are their defaults.
[[nodiscard]] std::optional<SaveFailure> WriteShiftParameters(
    const std::string& path, const Geodesy::ShiftParameterSet& parameters,
    std::string_view gridName = {}, const MethodChoices& choices = {});

}  // namespace Settings
