// Korvan: converts points between Gauss-Krüger (Bessel) and WGS84. The program starts with
// its window Korvan alone and ends when Korvan closes, which closes every other window with it.

#include <cstdio>
#include <string>
#include <string_view>

#include <QApplication>
#include <QLocale>
#include <QString>

#include "Korvan.hpp"
#include "KorvanVersion.hpp"
#include "Pictures.hpp"
#include "Translations.hpp"
#include "settings/Settings.hpp"

int main(int argc, char** argv) {
    // Answered before Qt starts, so that it needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            const std::string text = "korvan " + std::string(KorvanVersion) + "\n";
            return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
        }
    }

    // The settings in force, shared by every window; they outlive the windows and Qt.
    Settings::InForce settings;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvan"));
    QApplication::setApplicationVersion(
        QString::fromUtf8(KorvanVersion.data(), static_cast<qsizetype>(KorvanVersion.size())));
    // The desktop entry korvan.desktop: lets the desktop match the window to its menu entry
    // and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("korvan"));
    QApplication::setWindowIcon(Forms::PictureIcon(Forms::Picture::Globe));
    Forms::LoadQtTranslations(application, QLocale());

    // The load event of the first window fills them from the settings file as it is built,
    // before it is shown.
    Forms::Korvan korvan(settings);
    korvan.show();
    return QApplication::exec();
}
