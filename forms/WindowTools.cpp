#include "WindowTools.hpp"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QShortcut>
#include <QWidget>
#include <array>
#include <charconv>
#include <string>

#include "GridMethod.hpp"
#include "KorvanVersion.hpp"
#include "geoid/RuntimeError.hpp"
#include "grid/GridFile.hpp"
#include "grid/GridShift.hpp"
#include "platform/Files.hpp"
#include "settings/Settings.hpp"

namespace Forms {

namespace {

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Degrees with 7 decimals (about a centimetre), with the point whatever the locale.
QString SevenDecimals(double degrees) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), degrees,
                                      std::chars_format::fixed, 7);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString MethodLines() {
    if (!GridInForce()) return QStringLiteral("Methode: 7 Parameter Bessel -> WGS84");
    QString lines = QStringLiteral("Methode: Gitter ") + Utf8(Grid::GridTitle(Dialog::GridName)) +
                    QStringLiteral(" DHDN -> ETRS89 (Höhe unverändert)\nGitterdatei: ");
    try {
        lines += Utf8(Grid::LocateGrid(Dialog::GridName, Dialog::ProgramFolder()));
    } catch (const Geoid::RuntimeError& error) {
        lines += Utf8(error.Description());
    }
    return lines;
}

}  // namespace

QString ResultRow(const QStringList& numbers) {
    if (numbers.join(QString()).isEmpty()) return {};
    return numbers.join(QLatin1Char('\t')) + QString::fromLatin1(Platform::TextLineEnd());
}

QStringList SplitPastedRow(const QString& text) {
    const QString row = text.trimmed();
    if (row.contains(QLatin1Char('\n')) || row.contains(QLatin1Char('\r'))) return {};
    static const QRegularExpression kTabOrSemicolon(QStringLiteral("[\t;]"));
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    QStringList fields = row.split(row.contains(kTabOrSemicolon) ? kTabOrSemicolon : kBlanks);
    for (QString& field : fields) field = field.trimmed();
    return fields;
}

QUrl MapUrl(double latitude, double longitude) {
    const QString lat = SevenDecimals(latitude);
    const QString lon = SevenDecimals(longitude);
    return QUrl(QStringLiteral("https://www.openstreetmap.org/?mlat=%1&mlon=%2#map=17/%1/%2")
                    .arg(lat, lon));
}

void ShowOnMap(double latitude, double longitude) {
    QDesktopServices::openUrl(MapUrl(latitude, longitude));
}

QString PlausibilityHint(Core::Plausibility plausibility, bool typed) {
    switch (plausibility) {
        case Core::Plausibility::InArea:
            return {};
        case Core::Plausibility::Swapped:
            if (typed) {
                return QStringLiteral(
                    "Der Gauß-Krüger-Punkt liegt außerhalb Deutschlands – Rechts- und Hochwert "
                    "vertauscht?");
            }
            break;
        case Core::Plausibility::OutsideArea:
            break;
    }
    return typed ? QStringLiteral(
                       "Der Gauß-Krüger-Punkt liegt außerhalb Deutschlands – bitte die Eingabe "
                       "prüfen.")
                 : QStringLiteral(
                       "Der Gauß-Krüger-Punkt liegt außerhalb Deutschlands – bitte Eingabe und "
                       "Meridianstreifen prüfen.");
}

QString AboutText() {
    QString text = QStringLiteral("Korvan ") + Utf8(KorvanVersion) +
                   QStringLiteral("\nUmrechnung zwischen Gauß-Krüger (DHDN) und WGS84/ETRS89\n\n") +
                   MethodLines() + QStringLiteral("\nEinstellungen: ") + Utf8(Dialog::IniPath);
    if (!Platform::Exists(Dialog::IniPath)) text += QStringLiteral(" (noch nicht angelegt)");
    text += QStringLiteral("\n\nQt ") + QString::fromLatin1(qVersion()) +
            QStringLiteral(": GNU LGPL, Version 3");
    const std::string proj = Grid::ProjVersion();
    text += proj.empty() ? QStringLiteral("\nohne PROJ (kein Gitter)")
                         : QStringLiteral("\nPROJ ") + Utf8(proj) + QStringLiteral(": MIT-Lizenz");
    return text;
}

void ShowAbout(QWidget* owner) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Über Korvan"), AboutText(),
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QAction* AddWindowKeys(QWidget& window, std::function<void()> copyAll) {
    QWidget* w = &window;
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(key, w);
        QObject::connect(close, &QShortcut::activated, w, [w] { w->close(); });
    }
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), w);
    QObject::connect(quit, &QShortcut::activated, w, [] { QApplication::closeAllWindows(); });
    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), w);
    QObject::connect(copy, &QShortcut::activated, w, std::move(copyAll));

    auto* about = new QAction(QStringLiteral("Über Korvan"), w);
    about->setShortcut(QKeySequence(Qt::Key_F1));
    about->setShortcutVisibleInContextMenu(true);
    QObject::connect(about, &QAction::triggered, w, [w] { ShowAbout(w); });
    w->addAction(about);
    return about;
}

QMenu* MakeZoneMenu(const QString& title, std::span<const ZoneItem> items,
                    std::span<QAction*> entries, QWidget& owner,
                    const std::function<void(std::optional<int>)>& pick) {
    auto* menu = new QMenu(title, &owner);
    auto* group = new QActionGroup(&owner);
    for (std::size_t k = 0; k < items.size(); ++k) {
        entries[k] = menu->addAction(QString::fromUtf8(items[k].text));
        entries[k]->setCheckable(true);
        group->addAction(entries[k]);
        QObject::connect(entries[k], &QAction::triggered, &owner,
                         [pick, zone = items[k].zone] { pick(zone); });
    }
    return menu;
}

void TickZone(std::span<const ZoneItem> items, std::span<QAction* const> entries,
              std::optional<int> zone) {
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k].zone == zone) entries[k]->setChecked(true);
    }
}

QAction* MakeSeparator(QWidget& owner) {
    auto* separator = new QAction(&owner);
    separator->setSeparator(true);
    return separator;
}

}  // namespace Forms
