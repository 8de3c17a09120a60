// Korvan: converts points between Gauss-Krüger (Bessel) and WGS84. The program starts with
// its window Korvan alone and ends when its last window closes.

#include <QApplication>
#include <QLocale>
#include <QString>

#include "Korvan.hpp"
#include "Pictures.hpp"
#include "Translations.hpp"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvan"));
    QApplication::setWindowIcon(Forms::PictureIcon(Forms::Picture::Globe));
    Forms::LoadQtTranslations(application, QLocale());

    Forms::Korvan korvan;  // its load event runs as it is built, before it is shown
    korvan.show();
    return QApplication::exec();
}
