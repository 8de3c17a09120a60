#include "ReportError.hpp"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <new>
#include <string>
#include <utility>

#include "geodesy/RuntimeError.hpp"
#include "settings/ErrorMessage.hpp"
#include "settings/Settings.hpp"

namespace Forms {

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void ShowStandardMessageBox(QWidget* owner, const QString& title, const QString& text) {
    // The message's lines end with CR LF; a label breaks lines at LF alone.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, title, shown, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

MessageBoxFunction& CurrentMessageBox() {
    static MessageBoxFunction function = ShowStandardMessageBox;
    return function;
}

}  // namespace

MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function) {
    if (!function) function = ShowStandardMessageBox;
    return std::exchange(CurrentMessageBox(), std::move(function));
}

FailedInput InputOf(const QLabel& caption, const QLineEdit& box) {
    QString name = caption.text();
    // The unit after the name, as "Z-GK (m)" and "dx [m]" have it.
    for (const QString& unit : {QStringLiteral(" ("), QStringLiteral(" [")}) {
        if (const qsizetype at = name.indexOf(unit); at > 0) name.truncate(at);
    }
    return {name.trimmed(), box.text()};
}

void ReportError(std::string_view location, QWidget* owner) {
    ReportError(location, owner, std::nullopt);
}

void ReportError(std::string_view location, QWidget* owner,
                 const std::optional<FailedInput>& input) {
    std::int32_t number = 0;
    std::string description;
    try {
        throw;
    } catch (const Geodesy::RuntimeError& error) {
        number = error.Number();
        description = error.Description();
    } catch (const std::bad_alloc&) {
        number = static_cast<std::int32_t>(Geodesy::ErrorNumber::OutOfMemory);
        description = Geodesy::ErrorDescription(Geodesy::ErrorNumber::OutOfMemory);
    } catch (...) {
        number = static_cast<std::int32_t>(Geodesy::ErrorNumber::Internal);
        description = Geodesy::ErrorDescription(Geodesy::ErrorNumber::Internal);
    }
    ReportError(number, description, location, owner, input);
}

void ReportError(std::int32_t number, std::string_view description, std::string_view location,
                 QWidget* owner, const std::optional<FailedInput>& input) {
    std::string text = Settings::ErrorMessageText(number, description, location);
    if (input) {
        // The message above stays as it always was; this line says it plainly.
        text += "\r\n\r\n";
        text += Settings::InputReasonText(input->name.toStdString(), input->text.toStdString(),
                                          number, description);
    }
    // A copy: the box may be replaced while it is open.
    const MessageBoxFunction show = CurrentMessageBox();
    show(owner, FromUtf8(Settings::ApplicationTitle), FromUtf8(text));
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
}

void ReportSaveFailure(const Settings::SaveFailure& failure, const std::string& path,
                       std::string_view location, QWidget* owner) {
    std::string description = Geodesy::ErrorDescription(Geodesy::ErrorNumber::FileAccess);
    description += ": ";
    // The reason usually names the file already; the path is given in any case.
    if (failure.reason.find(path) == std::string::npos) {
        description += path;
        description += ": ";
    }
    description += failure.reason;
    ReportError(static_cast<std::int32_t>(Geodesy::ErrorNumber::FileAccess), description, location,
                owner);
}

void ReportUnreadableValues(const Settings::LoadedSettings& loaded, QWidget* owner) {
    // One box per load, whatever it found.
    std::string text;
    if (loaded.unreadableFile) text = *loaded.unreadableFile;
    if (!loaded.unreadable.empty()) {
        if (!text.empty()) text += "\n\n";
        text += Settings::UnreadableValuesText(loaded.place.readFrom, loaded.unreadable);
    }
    if (text.empty()) return;
    const MessageBoxFunction show = CurrentMessageBox();
    show(owner, FromUtf8(Settings::ApplicationTitle), FromUtf8(text));
}

}  // namespace Forms
