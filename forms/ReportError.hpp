#pragma once

// The one place where the program tells the user about a failure: the error message box.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QWidget;

namespace Settings {
struct SaveFailure;
struct LoadedSettings;
}  // namespace Settings

namespace Forms {

/// Shows `text` in a message box titled `title` with the single button OK and no icon, modal
/// to the whole program, over `owner` (or the screen); returns when the user has closed it.
using MessageBoxFunction =
    std::function<void(QWidget* owner, const QString& title, const QString& text)>;

/// Replaces the message box that ReportError shows, so that tests can answer it without a
/// person; an empty function brings back the standard box. Returns the function in force
/// before.
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function);

/// Shows the error being handled in the program's error message ("Folgender Fehler erfolgte:",
/// the description, " Errornummer:" and the number, "in: " and `location`), titled "Korvan",
/// then sets the mouse pointer back to the default one.
///
/// Call it only from a catch block: it reports the exception being handled. A
/// Geodesy::RuntimeError gives its own number and description; std::bad_alloc gives 7, any
/// other exception 51.
void ReportError(std::string_view location, QWidget* owner = nullptr);

/// The box whose text ended an action: its name as its caption shows it, without the unit
/// ("Z-GK" for "Z-GK (m)", "dx" for "dx [m]"), and its text.
struct FailedInput {
    QString name;
    QString text;
};

/// The box `box` with the caption `caption`.
[[nodiscard]] FailedInput InputOf(const QLabel& caption, const QLineEdit& box);

/// ReportError as above; when `input` is given, a plain line below the message names it and
/// what is wrong with it ("Z-GK: „28,59 m“ ist keine Zahl.").
void ReportError(std::string_view location, QWidget* owner,
                 const std::optional<FailedInput>& input);

/// ReportError for an error given by its number and description.
void ReportError(std::int32_t number, std::string_view description, std::string_view location,
                 QWidget* owner = nullptr, const std::optional<FailedInput>& input = {});

/// Reports a save of the settings file that failed: error Geodesy::ErrorNumber::FileAccess, with
/// the path of the settings file (`path`) and the reason in the description.
void ReportSaveFailure(const Settings::SaveFailure& failure, const std::string& path,
                       std::string_view location, QWidget* owner = nullptr);

/// Tells the user, in one message box titled "Korvan", that the settings file could not be read
/// or which of its values were no numbers, and what is used instead; nothing when the file was
/// read (or was not there) and all its values were numbers.
void ReportUnreadableValues(const Settings::LoadedSettings& loaded, QWidget* owner = nullptr);

}  // namespace Forms
