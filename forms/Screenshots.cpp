// Renders the three windows into PNG files for the README: Korvan and GPS2GK after a
// computation of their start values, and the parameter dialog over Korvan. Run it on the
// offscreen platform (scripts/screenshots.sh):
//
//     korvan_screenshots <output folder>
//
// The pictures show the default parameters, whatever GPS.ini lies beside this tool.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QTextStream>
#include <QWidget>

#include "FEinstell.hpp"
#include "GPS2GK.hpp"
#include "Korvan.hpp"
#include "Pictures.hpp"
#include "settings/NumberText.hpp"
#include "settings/SettingsFile.hpp"

namespace {

void UseDefaultParameters(Settings::InForce& settings) {
    for (const Settings::ShiftParameterKey& key : Settings::ShiftParameterKeys) {
        settings.parameters.*key.field = TextRules::StrictTextToNumber(key.defaultText);
    }
}

bool Save(QWidget& window, const QDir& folder, const QString& name) {
    QApplication::processEvents();
    const QString path = folder.filePath(name);
    if (!window.grab().save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvan"));
    QApplication::setWindowIcon(Forms::PictureIcon(Forms::Picture::Globe));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: korvan_screenshots <output folder>\n";
        return 2;
    }
    const QDir folder(arguments[1]);
    if (!folder.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << arguments[1] << '\n';
        return 1;
    }

    bool ok = true;
    Settings::InForce settings;
    Forms::Korvan korvan(settings);
    UseDefaultParameters(settings);
    korvan.show();
    korvan.Cmd_Click(4);
    ok = Save(korvan, folder, QStringLiteral("korvan.png")) && ok;

    Forms::GPS2GK gps2gk(settings);
    UseDefaultParameters(settings);
    gps2gk.show();
    gps2gk.Cmd_Click(4);
    ok = Save(gps2gk, folder, QStringLiteral("gps2gk.png")) && ok;

    Forms::FEinstell dialog(settings, &korvan);
    dialog.show();
    ok = Save(dialog, folder, QStringLiteral("feinstell.png")) && ok;
    return ok ? 0 : 1;
}
