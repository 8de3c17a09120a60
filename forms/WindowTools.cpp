#include "WindowTools.hpp"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <utility>

#include "GridMethod.hpp"
#include "KorvanVersion.hpp"
#include "geodesy/RuntimeError.hpp"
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

QString MethodLines(const Settings::InForce& settings) {
    QString lines;
    if (settings.choices.official) {
        lines = QStringLiteral(
            "Methode: amtlich, die Transformation des Bundeslands, ohne Bundesland die "
            "bundesweite");
    } else if (!GridInForce(settings)) {
        lines = QStringLiteral("Methode: 7 Parameter Bessel -> WGS84");
    } else {
        lines = QStringLiteral("Methode: Gitter ") + Utf8(Grid::GridTitle(settings.gridName)) +
                QStringLiteral(" DHDN -> ETRS89 (Höhe unverändert)\nGitterdatei: ");
        try {
            lines += Utf8(Core::LocateGridFile(settings.gridName, settings.gridFolder));
        } catch (const Geodesy::RuntimeError& error) {
            lines += Utf8(error.Description());
        }
    }
    lines += QStringLiteral("\nBezugssystem: ") + Utf8(settings.choices.datum);
    if (settings.choices.normalHeights)
        lines += QStringLiteral("\nHöhen: Normalhöhen DHHN2016 (GCG2016)");
    return lines;
}

}  // namespace

QString SpreadsheetNumber(const QString& number) {
    QString text = number;
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QString ResultRow(const QStringList& numbers) {
    if (numbers.join(QString()).isEmpty()) return {};
    QStringList texts;
    for (const QString& number : numbers) texts += SpreadsheetNumber(number);
    return texts.join(QLatin1Char('\t')) + QString::fromLatin1(Platform::TextLineEnd());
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

namespace {

UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

}  // namespace

UrlOpener SetUrlOpener(UrlOpener opener) {
    return std::exchange(Opener(), std::move(opener));
}

void ShowOnMap(double latitude, double longitude, QWidget* owner) {
    const QUrl url = MapUrl(latitude, longitude);
    const bool opened = Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
    if (opened) return;
    // Without a word the user would wait for a browser that never comes.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Korvan"),
                    QStringLiteral("Es konnte kein Webbrowser gestartet werden, um den Punkt auf "
                                   "der Karte zu zeigen. Die Adresse der Karte:\n\n") +
                        url.toString(),
                    QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* copy = box.addButton(QStringLiteral("Link kopieren"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Close);
    box.setDefaultButton(copy);
    box.exec();
    if (box.clickedButton() == copy) QGuiApplication::clipboard()->setText(url.toString());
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

QString WithStateHint(QString hint, const Core::Conversion& conversion, const Core::Route& route) {
    const Core::StateRow* state = Core::RowOf(conversion.state);
    if (!hint.isEmpty() || !route.farOutsideState || state == nullptr) return hint;
    return QStringLiteral("Der Punkt liegt weit außerhalb von ") +
           QString::fromUtf8(state->name.data(), static_cast<qsizetype>(state->name.size())) +
           QStringLiteral(
               ", dem gewählten Bundesland – bitte das Bundesland prüfen "
               "(Kontextmenü).");
}

QString AboutText(const Settings::InForce& settings) {
    QString text = QStringLiteral("Korvan ") + Utf8(KorvanVersion) +
                   QStringLiteral("\nUmrechnung zwischen Gauß-Krüger (DHDN) und WGS84/ETRS89\n\n") +
                   MethodLines(settings) + QStringLiteral("\nEinstellungen: ") +
                   Utf8(settings.iniPath);
    if (!Platform::Exists(settings.iniPath)) text += QStringLiteral(" (noch nicht angelegt)");
    text += QStringLiteral("\n\nQt ") + QString::fromLatin1(qVersion()) +
            QStringLiteral(": GNU LGPL, Version 3");
    const std::string proj = Grid::ProjVersion();
    text += proj.empty() ? QStringLiteral("\nohne PROJ (kein Gitter)")
                         : QStringLiteral("\nPROJ ") + Utf8(proj) + QStringLiteral(": MIT-Lizenz");
    if (!proj.empty()) {
        // The official grids shipped in grids/, each with its publisher's README and licence.
        text += QStringLiteral(
            "\n\nAmtliche Gitter (Ordner grids):"
            "\nBeTA2007 © AdV: freie Weitergabe erlaubt"
            "\nHeTA2010 © HVBG Hessen: Datenlizenz Deutschland – Namensnennung 2.0"
            "\nSeTa2016 © LVGL Saarland: CC BY 4.0"
            "\nNTv2gridTH © TLBG Thüringen: CC BY 4.0"
            "\nGCG2016 © BKG: CC BY 4.0");
    }
    return text;
}

void ShowAbout(const Settings::InForce& settings, QWidget* owner) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Über Korvan"), AboutText(settings),
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool AnotherWindowOpen(const QWidget& window) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Windows of their own; dialogs belong to their owner and end with it.
        if (widget != &window && widget->parentWidget() == nullptr && widget->isVisible() &&
            widget->windowType() == Qt::Window) {
            return true;
        }
    }
    return false;
}

bool CloseOtherWindows(const QWidget& window) {
    QList<QPointer<QWidget>> others;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != &window && widget->isVisible()) others.append(widget);
    }
    for (const QPointer<QWidget>& other : others) {
        // One closed before may have taken this one with it.
        if (!other.isNull() && other->isVisible() && !other->close()) return false;
    }
    return true;
}

QAction* AddWindowKeys(QWidget& window, const Settings::InForce& settings,
                       std::function<void()> copyAll, std::function<bool()> escapeCloses) {
    QWidget* w = &window;
    // Escape is pressed once too often after a message box; it must not end the program and
    // lose what was typed.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    QObject::connect(escape, &QShortcut::activated, w, [w, closes = std::move(escapeCloses)] {
        if (closes()) w->close();
    });
    auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), w);
    QObject::connect(close, &QShortcut::activated, w, [w] { w->close(); });
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), w);
    QObject::connect(quit, &QShortcut::activated, w, [] { QApplication::closeAllWindows(); });
    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), w);
    QObject::connect(copy, &QShortcut::activated, w, std::move(copyAll));

    auto* about = new QAction(QStringLiteral("Über Korvan"), w);
    about->setShortcut(QKeySequence(Qt::Key_F1));
    about->setShortcutVisibleInContextMenu(true);
    QObject::connect(about, &QAction::triggered, w, [w, &settings] { ShowAbout(settings, w); });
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

QPoint PlaceBeside(const QRect& from, const QSize& size, const QRect& screen) {
    constexpr int kGap = 8;
    constexpr int kShift = 32;  // about a title bar
    const int top = std::clamp(from.top(), screen.top(),
                               std::max(screen.top(), screen.bottom() + 1 - size.height()));
    if (from.right() + kGap + size.width() <= screen.right() + 1) {
        return {from.right() + 1 + kGap, top};
    }
    if (from.left() - kGap - size.width() >= screen.left()) {
        return {from.left() - kGap - size.width(), top};
    }
    QPoint place = from.topLeft() + QPoint(kShift, kShift);
    place.setX(std::max(screen.left(), std::min(place.x(), screen.right() + 1 - size.width())));
    place.setY(std::max(screen.top(), std::min(place.y(), screen.bottom() + 1 - size.height())));
    // A screen too small for both: at least not exactly on top of the other window.
    if (place == from.topLeft()) place += QPoint(kShift, kShift);
    return place;
}

void MoveBeside(QWidget& window, const QWidget& from) {
    // The new window has no frame yet: it will get one like that of `from`.
    const QSize frame = from.frameGeometry().size() - from.geometry().size();
    const QScreen* screen = from.screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : from.frameGeometry();
    window.move(PlaceBeside(from.frameGeometry(), window.size() + frame, area));
}

namespace {

QString& LastFileFolder() {
    static QString folder;
    return folder;
}

}  // namespace

QString FileChooserFolder() {
    if (!LastFileFolder().isEmpty() && QDir(LastFileFolder()).exists()) return LastFileFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) return documents;
    return QDir::homePath();
}

void KeepFileFolder(const QString& file) {
    if (!file.isEmpty()) LastFileFolder() = QFileInfo(file).absolutePath();
}

QAction* MakeSeparator(QWidget& owner) {
    auto* separator = new QAction(&owner);
    separator->setSeparator(true);
    return separator;
}

QString FittedTitle(const QStringList& parts, const QFontMetrics& metrics, int room) {
    const QString dash = QStringLiteral(" \u2013 ");
    QString title = parts.join(dash);
    if (metrics.horizontalAdvance(title) <= room) return title;
    QStringList shortened;
    for (QString part : parts) {
        part.replace(QStringLiteral("amtlich: "), QStringLiteral("amtl. "));
        part.replace(QStringLiteral("automatisch"), QStringLiteral("auto"));
        part.replace(QStringLiteral("Streifen "), QStringLiteral("Str. "));
        part.replace(QStringLiteral(" \u2192 "), QStringLiteral("\u2192"));
        shortened += part;
    }
    title = shortened.join(dash);
    if (metrics.horizontalAdvance(title) <= room) return title;
    return shortened.join(QStringLiteral("\u2013"));
}

}  // namespace Forms
