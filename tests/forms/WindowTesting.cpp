/*
 * Helpers shared by the window tests, built on GoogleTest and QTest. WindowTest removes GPS.ini
 * before and after each test, and its TearDown deletes the self-deleting conversion windows that a
 * test left open. ScopedLocale sets the C and Qt locales and resets both to C when destroyed.
 * MessageRecorder swaps in its own message box function and restores the one it replaced. The free
 * functions build a window of a WindowKind, read its three result labels, and compare them with
 * fixed start texts or with numeric tolerances; they also drive a file conversion dialog through
 * the event loop and read tab chains, the clipboard, menu entries and titles.
 */
#include "WindowTesting.hpp"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <charconv>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "GermanLocale.hpp"
#include "forms/FileConversion.hpp"
#include "forms/GPS2GK.hpp"
#include "forms/Korvan.hpp"
#include "forms/UtmWindow.hpp"
#include "settings/Settings.hpp"

#include "forms/WindowTools.hpp"

namespace FormsTesting {

std::string SettingsFilePath() {
    return (std::filesystem::path(Settings::ProgramFolder()) / "GPS.ini").string();
}

bool SettingsFileExists() {
    return std::filesystem::exists(SettingsFilePath());
}

void WindowTest::SetUp() {
    // Removing a file that does not exist returns false without an error, so a run with no GPS.ini
    // yet starts normally.
    std::filesystem::remove(SettingsFilePath());
}

void WindowTest::TearDown() {
    // Windows that a test opened by a menu or a key (they delete themselves when closed)
    // outlive it unless closed, and they hold the test's settings. Deleting one may delete
    // others: hold them by guarded pointers.
    std::vector<QPointer<Forms::ConversionWindow>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Forms::ConversionWindow*>(widget);
        // Windows without WA_DeleteOnClose are never deleted here, whoever holds them.
        if (window != nullptr && window->testAttribute(Qt::WA_DeleteOnClose))
            windows.emplace_back(window);
    }
    // A window that an earlier delete in this loop already destroyed has a null guarded pointer,
    // and deleting null does nothing.
    for (const auto& window : windows) delete window.data();
    // The file is removed after the windows are deleted, so a GPS.ini written while they were
    // destroyed does not reach the next test.
    std::filesystem::remove(SettingsFilePath());
}

ScopedLocale::ScopedLocale(const std::string& name) {
    // The German name goes through Testing::SetGermanCLocale; any other name goes to setlocale,
    // where a null result means the system lacks that locale.
    const bool set = name == "de_DE.UTF-8" ? Testing::SetGermanCLocale()
                                           : std::setlocale(LC_ALL, name.c_str()) != nullptr;
    EXPECT_TRUE(set) << "the locale " << name << " is not installed";
    // Qt's default is set even when the C locale failed, so the test goes on after the recorded
    // failure.
    QLocale::setDefault(QLocale(QString::fromStdString(name)));
}

ScopedLocale::~ScopedLocale() {
    // Both locales go back to C, not to what was in force before construction, so nested
    // ScopedLocale objects leave C once the inner one ends.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

// SetMessageBoxFunction hands back the function it replaces, kept in previous_ for the destructor.
// The installed lambda captures this, so copying is deleted: a copy would leave the function
// writing into the original's vector.
MessageRecorder::MessageRecorder()
    : previous_(Forms::SetMessageBoxFunction(
          [this](QWidget* owner, const QString& title, const QString& text) {
              // Only records the call and returns at once, so no box appears and the reporting
              // code continues.
              messages_.push_back({owner, title, text});
          })) {}

MessageRecorder::~MessageRecorder() {
    Forms::SetMessageBoxFunction(std::move(previous_));
}

std::vector<QWidget*> TabChain(QWidget* first) {
    std::vector<QWidget*> chain{first};
    QWidget* window = first->window();
    // The focus chain is circular, so the walk ends on coming back to first; first is always entry
    // 0 and is not filtered.
    for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
        // A widget counts only if Tab can focus it, it would be visible with the window shown, it
        // is enabled and it belongs to the same top-level window.
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(window) &&
            w->isEnabled() && w->window() == window) {
            chain.push_back(w);
        }
    }
    return chain;
}

void ShowAndActivate(QWidget& window) {
    window.show();
    window.activateWindow();
    // A window that never becomes active is recorded as a failure, not thrown, and the test goes
    // on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

std::string KindName(WindowKind kind) {
    switch (kind) {
        case WindowKind::Korvan:
            return "Korvan";
        case WindowKind::GPS2GK:
            return "GPS2GK";
        case WindowKind::Utm:
            // Utm leaves the switch for the shared return, so any value outside the listed cases
            // also gets "UTM".
            break;
    }
    return "UTM";
}

std::unique_ptr<Forms::ConversionWindow> MakeWindow(WindowKind kind, Settings::InForce& settings) {
    if (kind == WindowKind::Korvan) return std::make_unique<Forms::Korvan>(settings);
    if (kind == WindowKind::Utm) return std::make_unique<Forms::UtmWindow>(settings);
    // Anything but Korvan or Utm gets a GPS2GK window.
    return std::make_unique<Forms::GPS2GK>(settings);
}

std::array<QString, 3> Results(const Forms::ConversionWindow& window) {
    return {window.Lb[0]->text(), window.Lb[1]->text(), window.Lb[2]->text()};
}

const std::array<QString, 3>& StartResults(WindowKind kind) {
    // Function statics: test tables of other files read them while they are initialized.
    static const std::array<QString, 3> korvan{"  54.0721596162", "   9.9778817089", "   65.773"};
    static const std::array<QString, 3> gps2gk{"  3564087.910", "  5993949.046", "       28.590"};
    // UTM zone 32, the zone of the point's longitude.
    static const std::array<QString, 3> utm{"   563987.828", "  5991992.408", "       65.773"};
    if (kind == WindowKind::Utm) return utm;
    // As in MakeWindow, anything but Utm or Korvan reads the GPS2GK texts.
    return kind == WindowKind::Korvan ? korvan : gps2gk;
}

QString ClipboardText() {
    return QGuiApplication::clipboard()->text();
}

// Returns the first action whose text equals `text` exactly, taken from the widget's own action
// list.
QAction* MenuEntry(QWidget* widget, const QString& text) {
    for (QAction* action : widget->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

testing::AssertionResult ResultsAreNear(const Forms::ConversionWindow& window,
                                        const NearResults& near) {
    const std::array<QString, 3> texts = Results(window);
    for (std::size_t k = 0; k < 3; ++k) {
        // Padding is trimmed, then from_chars must consume the whole text, so "12.5 m" or an empty
        // label is reported as no number.
        const std::string text = texts[k].trimmed().toStdString();
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) {
            return testing::AssertionFailure()
                   << "result " << k << " \"" << text << "\" is no number";
        }
        // Results 0 and 1 use tolerance, result 2 heightTolerance. The negated test also fails a
        // NaN difference, which a plain > comparison would pass. Example: 563987.8284 against
        // 563987.828 with tolerance 0.001 differs by 0.0004 and passes.
        const double tolerance = k < 2 ? near.tolerance : near.heightTolerance;
        if (!(std::abs(value - near.values[k]) <= tolerance)) {
            return testing::AssertionFailure()
                   << "result " << k << " \"" << text << "\" is not within " << tolerance << " of "
                   << near.values[k];
        }
    }
    return testing::AssertionSuccess();
}

bool WaitForTheEnd(Forms::FileConversion& dialog) {
    bool finished = false;
    // The flag is set by the dialog's Finished signal, delivered while processEvents runs below.
    QObject::connect(&dialog, &Forms::FileConversion::Finished, [&] { finished = true; });
    QElapsedTimer clock;
    clock.start();
    // Each processEvents call works for at most 50 ms before the flag is checked again; after
    // 30000 ms the function gives up and returns false.
    while (!finished && clock.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return finished;
}

bool ConvertToTheEnd(Forms::FileConversion& dialog) {
    dialog.show();
    dialog.ConvertButton->click();
    return WaitForTheEnd(dialog);
}

QString FullTitle(const QWidget& window) {
    QString title = window.windowTitle();
    // The separators closed up, then the words shortened, undone in the other order.
    title.replace(QStringLiteral(" \u2013 "), QStringLiteral("\u2013"));
    title.replace(QStringLiteral("\u2013"), QStringLiteral(" \u2013 "));
    title.replace(QStringLiteral("\u2192"), QStringLiteral(" \u2192 "));
    title.replace(QStringLiteral("  \u2192  "), QStringLiteral(" \u2192 "));
    title.replace(QStringLiteral("amtl. "), QStringLiteral("amtlich: "));
    title.replace(QStringLiteral("Str. "), QStringLiteral("Streifen "));
    // \b keeps a word that merely ends in "auto" from matching, and $ limits the change to the
    // title's last word.
    title.replace(QRegularExpression(QStringLiteral("\\bauto$")), QStringLiteral("automatisch"));
    return title;
}

bool TitleFits(const QWidget& window) {
    const QString title = window.windowTitle();
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The title is measured in the bold application font against the window width less
    // Forms::TitleBarReserve.
    const bool fits =
        QFontMetrics(bold).horizontalAdvance(title) <= window.width() - Forms::TitleBarReserve;
    // A title with no spaced dash counts as fitting at any width.
    const bool shortest = !title.contains(QStringLiteral(" \u2013 "));
    return fits || shortest;
}

}  // namespace FormsTesting
