#include "Settings.hpp"

#include <array>
#include <span>

#include "geoid/RuntimeError.hpp"
#include "platform/Files.hpp"
#include "settings/NumberText.hpp"
#include "settings/PrivateProfile.hpp"
#include "settings/SettingsFile.hpp"

namespace Dialog {

std::string IniPath;
std::string GridName;

namespace {

// Accepted parameters whose save failed: they stay in force until the process ends.
bool unsavedInForce = false;

}  // namespace

std::string ProgramFolder() {
    const std::string executable = Platform::ExecutablePath();
    // When the system does not tell the executable, the working folder is the best guess.
    return executable.empty() ? std::string(".") : Platform::ParentFolder(executable);
}

std::string CutAtNull(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

std::string ReadIniAt(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view defaultText) {
    // The value comes cut to the 511 characters of the read buffer; the buffer's text ends at
    // its first NUL.
    return CutAtNull(ReadProfileString(section, key, defaultText, path));
}

std::string ReadIni(std::string_view section, std::string_view key, std::string_view defaultText) {
    return ReadIniAt(IniPath, section, key, defaultText);
}

std::optional<std::string> WriteIni(std::string_view section, std::string_view key,
                                    std::string_view value) {
    return WriteProfileString(section, key, value, IniPath);
}

Geoid::ShiftParameterSet ReadShiftParameters(const std::string& path,
                                             std::vector<UnreadableValue>* unreadable) {
    Geoid::ShiftParameterSet parameters;
    for (const ShiftParameterKey& k : ShiftParameterKeys) {
        const std::string text = ReadIniAt(path, IniSection, k.key, k.defaultText);
        double& value = parameters.*k.field;
        try {
            value = StrictTextToNumber(text);
        } catch (const Geoid::RuntimeError&) {
            // Read leniently, "591,28" would silently give 591: the default is the safer guess,
            // and the user is told.
            value = StrictTextToNumber(k.defaultText);
            if (unreadable) unreadable->push_back({std::string(k.key), text, value});
        }
    }
    return parameters;
}

std::string UnreadableValuesText(const std::string& path,
                                 const std::vector<UnreadableValue>& values) {
    std::string text = "In der Einstellungsdatei \u201E" + path +
                       "\u201C sind Werte keine Zahlen (der Punkt ist das Dezimalzeichen); "
                       "statt ihrer gelten die Vorgabewerte:";
    for (const UnreadableValue& v : values) {
        text += "\n" + v.key + " = \u201E" + v.text + "\u201C, verwendet: " + NumberToText(v.used);
    }
    return text;
}

std::string ReadGridName(const std::string& path) {
    return ReadIniAt(path, IniSection, GridKey, "");
}

std::optional<SaveFailure> WriteShiftParameters(const std::string& path,
                                                const Geoid::ShiftParameterSet& parameters,
                                                std::string_view gridName) {
    // All values in one replacement of the file: a failed or interrupted save leaves the whole
    // former set, never a mixture of old and new values that no one chose.
    std::array<std::string, ShiftParameterKeys.size()> texts;
    std::array<std::pair<std::string_view, std::string_view>, ShiftParameterKeys.size() + 1>
        entries;
    for (std::size_t k = 0; k < ShiftParameterKeys.size(); ++k) {
        texts[k] = NumberToText(parameters.*ShiftParameterKeys[k].field);
        entries[k] = {ShiftParameterKeys[k].key, texts[k]};
    }
    std::size_t count = ShiftParameterKeys.size();
    if (!gridName.empty() || !ReadGridName(path).empty()) entries[count++] = {GridKey, gridName};
    if (auto failure = WriteProfileStrings(IniSection, std::span(entries.data(), count), path)) {
        return SaveFailure{std::move(*failure)};
    }
    return std::nullopt;
}

LoadedSettings LoadShiftParameters() {
    LoadedSettings loaded{SettingsFileInForce(ProgramFolder(), UserSettingsFile()), {}};
    IniPath = loaded.place.file;
    if (!unsavedInForce) {
        Geoid::ShiftParameters = ReadShiftParameters(loaded.place.readFrom, &loaded.unreadable);
        GridName = ReadGridName(loaded.place.readFrom);
    }
    return loaded;
}

std::optional<SaveFailure> SaveShiftParameters() {
    std::optional<SaveFailure> failure;
    // The user's configuration folder may not exist before the first save. The program's own
    // folder is never made: a missing one is a fault to report.
    if (!IniPath.empty() && IniPath == UserSettingsFile()) {
        if (const int error = Platform::MakeFolders(Platform::ParentFolder(IniPath)); error != 0) {
            failure = SaveFailure{WriteFailureReason(IniPath, "Ordner anlegen", error)};
        }
    }
    if (!failure) failure = WriteShiftParameters(IniPath, Geoid::ShiftParameters, GridName);
    unsavedInForce = failure.has_value();
    return failure;
}

bool UnsavedParametersInForce() {
    return unsavedInForce;
}

void ForgetUnsavedParameters() {
    unsavedInForce = false;
}

}  // namespace Dialog
