#include "Settings.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <span>
#include <utility>

#include "geodesy/RuntimeError.hpp"
#include "platform/Files.hpp"
#include "settings/ErrorMessage.hpp"
#include "settings/NumberText.hpp"
#include "settings/PlainText.hpp"
#include "settings/PrivateProfile.hpp"
#include "settings/SettingsFile.hpp"

namespace Settings {

namespace {

// A value typed into the file by hand may carry blanks or a CR that an editor left; no grid
// file name nor any other value ends with them.
std::string_view TrimGridName(std::string_view text) {
    while (!text.empty() && (TextRules::IsBlank(text.front()) || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (TextRules::IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return Lower(x) == Lower(y); });
}

// The value of `values` that `value` names, in any letter case.
template <std::size_t N>
std::optional<std::string_view> OneOf(const std::array<std::string_view, N>& values,
                                      std::string_view value) {
    const auto known = std::find_if(values.begin(), values.end(),
                                    [&](std::string_view v) { return SameLetters(v, value); });
    if (known == values.end()) return std::nullopt;
    return *known;
}

// A choice's value as found, with its default and a word of warning when it is none of the
// values the key takes: a misspelt datum must not quietly turn into DHDN.
void ReadChoices(const std::string& text, SettingsFileContent& content) {
    MethodChoices& choices = content.choices;
    const auto unknown = [&](std::string_view key, std::string_view value, std::string_view used) {
        content.unreadable.push_back({std::string(key), std::string(value), 0, std::string(used)});
    };
    if (const auto found = FindProfileValue(text, IniSection, DatumKey)) {
        content.choiceKeys.datum = true;
        const std::string_view value = TrimGridName(*found);
        if (const auto known = OneOf(DatumValues, value)) {
            choices.datum = *known;
        } else {
            unknown(DatumKey, value, choices.datum);
        }
    }
    if (const auto found = FindProfileValue(text, IniSection, StateKey)) {
        content.choiceKeys.state = true;
        const std::string_view value = TrimGridName(*found);
        if (const auto known = OneOf(StateCodes, value)) {
            choices.state = *known;
        } else if (!value.empty()) {
            unknown(StateKey, value, "nicht angegeben");
        }
    }
    if (const auto found = FindProfileValue(text, IniSection, MethodKey)) {
        content.choiceKeys.method = true;
        const std::string_view value = TrimGridName(*found);
        choices.official = SameLetters(value, OfficialMethodValue);
        if (!choices.official && !value.empty())
            unknown(MethodKey, value, "sieben Parameter oder Gitter (grid)");
    }
    if (const auto found = FindProfileValue(text, IniSection, HeightsKey)) {
        content.choiceKeys.heights = true;
        const std::string_view value = TrimGridName(*found);
        choices.normalHeights = SameLetters(value, NormalHeightsValue);
        if (!choices.normalHeights && !SameLetters(value, EllipsoidalHeightsValue))
            unknown(HeightsKey, value, EllipsoidalHeightsValue);
    }
}

}  // namespace

std::string ProgramFolder() {
    const std::string executable = Platform::ExecutablePath();
    // When the system does not tell the executable, the working folder is the best guess.
    return executable.empty() ? std::string(".") : Platform::ParentFolder(executable);
}

SettingsFileContent ReadSettingsFile(const std::string& path) {
    SettingsFileContent content;
    std::string text;
    if (const int error = Platform::ReadWholeFile(path, text); error != 0) {
        text.clear();
        // A file that is not there gives the defaults without a word; one that is there but
        // cannot be read is worth a warning, as its values were meant to be in force.
        if (error != ENOENT && error != ENOTDIR) {
            content.unreadableFile = UnreadableFileText(path, FileErrorReason(error));
        }
    } else if (std::string reason; auto decoded = DecodeProfileText(text, reason)) {
        text = std::move(*decoded);
    } else {
        // Taken as 8-bit text, none of its keys would match: the defaults without a word.
        text.clear();
        content.unreadableFile = UnreadableFileText(path, reason);
    }
    for (const ShiftParameterKey& k : ShiftParameterKeys) {
        const std::string value =
            FindProfileValue(text, IniSection, k.key).value_or(std::string(k.defaultText));
        double& field = content.parameters.*k.field;
        try {
            field = TextRules::StrictTextToNumber(value);
        } catch (const Geodesy::RuntimeError&) {
            // Read leniently, "591,28" would silently give 591: the default is the safer guess,
            // and the user is told.
            field = TextRules::StrictTextToNumber(k.defaultText);
            content.unreadable.push_back({std::string(k.key), value, field, {}});
        }
    }
    if (auto grid = FindProfileValue(text, IniSection, GridKey)) {
        content.gridName = TrimGridName(*grid);
    }
    ReadChoices(text, content);
    return content;
}

std::string UnreadableValuesText(const std::string& path,
                                 const std::vector<UnreadableValue>& values) {
    const bool numbers = std::all_of(values.begin(), values.end(),
                                     [](const UnreadableValue& v) { return v.usedText.empty(); });
    std::string text = "In der Einstellungsdatei \u201E" + path + "\u201C sind Werte " +
                       (numbers ? "keine Zahlen (der Punkt ist das Dezimalzeichen)"
                                : "unbekannt oder keine Zahlen") +
                       "; statt ihrer gelten die Vorgabewerte:";
    for (const UnreadableValue& v : values) {
        text += "\n" + v.key + " = \u201E" + v.text + "\u201C, verwendet: " +
                (v.usedText.empty() ? TextRules::NumberToText(v.used) : v.usedText);
    }
    return text;
}

std::string UnreadableFileText(const std::string& path, std::string_view reason) {
    return "Die Einstellungsdatei \u201E" + path + "\u201C kann nicht gelesen werden (" +
           std::string(reason) +
           "); statt ihrer Werte gelten die Vorgabewerte: die sieben Datum-Shift-Parameter, "
           "kein Gitter.";
}

std::string ReadGridName(const std::string& path) {
    return ReadSettingsFile(path).gridName;
}

std::optional<SaveFailure> WriteShiftParameters(const std::string& path,
                                                const Geodesy::ShiftParameterSet& parameters,
                                                std::string_view gridName,
                                                const MethodChoices& choices) {
    // All values in one replacement of the file: a failed or interrupted save leaves the whole
    // former set, never a mixture of old and new values that no one chose.
    std::array<std::string, ShiftParameterKeys.size()> texts;
    std::array<std::pair<std::string_view, std::string_view>, ShiftParameterKeys.size() + 5>
        entries;
    for (std::size_t k = 0; k < ShiftParameterKeys.size(); ++k) {
        texts[k] = TextRules::NumberToText(parameters.*ShiftParameterKeys[k].field);
        entries[k] = {ShiftParameterKeys[k].key, texts[k]};
    }
    std::size_t count = ShiftParameterKeys.size();
    const SettingsFileContent before = ReadSettingsFile(path);
    if (!gridName.empty() || !before.gridName.empty()) entries[count++] = {GridKey, gridName};
    // The choices' keys appear once they are needed, and stay then, at their defaults too.
    if (choices.datum != MethodChoices{}.datum || before.choiceKeys.datum)
        entries[count++] = {DatumKey, choices.datum};
    if (!choices.state.empty() || before.choiceKeys.state)
        entries[count++] = {StateKey, choices.state};
    if (choices.official || before.choiceKeys.method)
        entries[count++] = {MethodKey, choices.official ? OfficialMethodValue : std::string_view()};
    if (choices.normalHeights || before.choiceKeys.heights)
        entries[count++] = {HeightsKey,
                            choices.normalHeights ? NormalHeightsValue : EllipsoidalHeightsValue};
    if (auto failure = WriteProfileStrings(IniSection, std::span(entries.data(), count), path)) {
        return SaveFailure{std::move(*failure)};
    }
    return std::nullopt;
}

LoadedSettings LoadSettings(const InForce& current) {
    LoadedSettings loaded{
        current, SettingsFileInForce(ProgramFolder(), UserSettingsFile()), {}, {}};
    InForce& settings = loaded.settings;
    settings.iniPath = loaded.place.file;
    if (!current.unsaved) {
        SettingsFileContent content = ReadSettingsFile(loaded.place.readFrom);
        settings.parameters = content.parameters;
        settings.gridName = std::move(content.gridName);
        settings.choices = std::move(content.choices);
        settings.gridFolder = Platform::ParentFolder(loaded.place.readFrom);
        loaded.unreadable = std::move(content.unreadable);
        loaded.unreadableFile = std::move(content.unreadableFile);
    }
    return loaded;
}

std::optional<SaveFailure> SaveSettings(InForce& settings) {
    std::optional<SaveFailure> failure;
    const std::string& path = settings.iniPath;
    // The user's configuration folder may not exist before the first save. The program's own
    // folder is never made: a missing one is a fault to report.
    if (!path.empty() && path == UserSettingsFile()) {
        if (const int error = Platform::MakeFolders(Platform::ParentFolder(path)); error != 0) {
            failure = SaveFailure{WriteFailureReason(path, "Ordner anlegen", error)};
        }
    }
    if (!failure)
        failure =
            WriteShiftParameters(path, settings.parameters, settings.gridName, settings.choices);
    settings.unsaved = failure.has_value();
    if (!failure) settings.gridFolder = Platform::ParentFolder(path);
    return failure;
}

std::optional<std::string> LoadWindowSetting(std::string_view section, std::string_view key) {
    const SettingsPlace place = SettingsFileInForce(ProgramFolder(), UserSettingsFile());
    std::string text;
    if (Platform::ReadWholeFile(place.readFrom, text) != 0) return std::nullopt;
    std::string reason;
    const std::optional<std::string> decoded = DecodeProfileText(text, reason);
    if (!decoded) return std::nullopt;
    std::optional<std::string> value = FindProfileValue(*decoded, section, key);
    if (value) value = std::string(TrimGridName(*value));
    return value;
}

std::optional<SaveFailure> SaveWindowSetting(std::string_view section, std::string_view key,
                                             std::string_view value, const InForce& inForce) {
    const SettingsPlace place = SettingsFileInForce(ProgramFolder(), UserSettingsFile());
    const std::string& path = place.file;
    if (path == UserSettingsFile()) {
        if (const int error = Platform::MakeFolders(Platform::ParentFolder(path)); error != 0) {
            return SaveFailure{WriteFailureReason(path, "Ordner anlegen", error)};
        }
    }
    // The user's own file starts from the values in force: with the window setting alone, the
    // parameters of the file they came from would be lost.
    if (place.readFrom != path) {
        if (auto failure =
                WriteShiftParameters(path, inForce.parameters, inForce.gridName, inForce.choices)) {
            return failure;
        }
    }
    const std::pair<std::string_view, std::string_view> entry{key, value};
    if (auto failure = WriteProfileStrings(section, std::span(&entry, 1), path)) {
        return SaveFailure{std::move(*failure)};
    }
    return std::nullopt;
}

}  // namespace Settings
