#pragma once

// What the window tests share: a clean settings file, locales, the message box answered
// without a person, modal dialogs driven by a timer, the two kinds of conversion window and
// their start results, the clipboard and context-menu entries.

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "forms/ConversionWindow.hpp"
#include "forms/NumberBox.hpp"
#include "forms/ReportError.hpp"
#include "forms/ResultLabel.hpp"
#include "settings/Settings.hpp"

class QAction;

namespace Forms {
class FileConversion;
}

/// QString in GoogleTest's messages: as text, not as bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace FormsTesting {

/// GPS.ini beside the test binary, where the windows load and save it.
[[nodiscard]] std::string SettingsFilePath();
[[nodiscard]] bool SettingsFileExists();

/// Every window test starts and ends without GPS.ini beside the test binary, so that the
/// windows load the default parameters, and with settings of its own that its windows share,
/// as the program's main() gives them.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    Settings::InForce settings_;
};

/// Sets the C locale and Qt's default locale to `name` ("C" or "de_DE.UTF-8") for its
/// lifetime; a locale that the system does not have is a test failure.
class ScopedLocale {
  public:
    explicit ScopedLocale(const std::string& name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
};

/// One message that ReportError showed.
struct ShownMessage {
    QWidget* owner;
    QString title;
    QString text;
};

/// Answers ReportError's message box at once and keeps what it showed, for its lifetime.
class MessageRecorder {
  public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    [[nodiscard]] const std::vector<ShownMessage>& Messages() const { return messages_; }

  private:
    std::vector<ShownMessage> messages_;
    Forms::MessageBoxFunction previous_;
};

/// Runs `action`, which opens a modal widget of type W and waits until it closes. As soon as
/// a W is the active modal widget, `answer` gets it; the answer must close it. A modal widget
/// still open after five seconds is closed, so that a faulty window cannot hang the tests.
/// Returns whether a W was answered.
template <class W>
bool AnswerModal(const std::function<void(W&)>& answer, const std::function<void()>& action) {
    bool answered = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<W*>(QApplication::activeModalWidget());
        if (modal == nullptr || !modal->isVisible()) return;
        poll.stop();
        answered = true;
        answer(*modal);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        poll.stop();
        ADD_FAILURE() << "a modal window was still open after five seconds";
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    poll.start();
    guard.start(5000);
    action();
    poll.stop();
    guard.stop();
    return answered;
}

/// The widgets that the Tab key visits in `window`, starting at `first`, in order.
[[nodiscard]] std::vector<QWidget*> TabChain(QWidget* first);

/// Shows `window` and waits until it is the active window.
void ShowAndActivate(QWidget& window);

/// The two conversion windows, for tests that run on both.
enum class WindowKind { Korvan, GPS2GK, Utm };
[[nodiscard]] std::string KindName(WindowKind kind);
inline void PrintTo(WindowKind kind, std::ostream* os) {
    *os << KindName(kind);
}

/// A freshly loaded window of the kind over `settings` (its Form_Load has run), not yet shown.
[[nodiscard]] std::unique_ptr<Forms::ConversionWindow> MakeWindow(WindowKind kind,
                                                                  Settings::InForce& settings);

/// The texts of the window's three result labels.
[[nodiscard]] std::array<QString, 3> Results(const Forms::ConversionWindow& window);

/// The result labels' texts after computing the start values with the default parameters, as
/// documented for the windows.
[[nodiscard]] const std::array<QString, 3>& StartResults(WindowKind kind);

/// Runs the event loop until the file dialog's run has ended (at most 30 s); whether it did.
bool WaitForTheEnd(Forms::FileConversion& dialog);

/// Shows the file dialog, starts its run as "Umrechnen" does and waits for its end.
bool ConvertToTheEnd(Forms::FileConversion& dialog);

/// The end of a copied row: CR LF on Windows, LF elsewhere.
#ifdef _WIN32
inline const QString kLineEnd = QStringLiteral("\r\n");
#else
inline const QString kLineEnd = QStringLiteral("\n");
#endif

/// The text on the clipboard.
[[nodiscard]] QString ClipboardText();

/// The entry `text` of the context menu of `widget`, or null.
[[nodiscard]] QAction* MenuEntry(QWidget* widget, const QString& text);

/// Results that an independent computation gives only to within a tolerance of the last digit
/// the window shows: three values with the tolerances of the first two and of the third.
struct NearResults {
    std::array<double, 3> values;
    double tolerance;
    double heightTolerance;
};

/// Whether the window's three results, read as numbers, lie within the tolerances of `near`.
[[nodiscard]] testing::AssertionResult ResultsAreNear(const Forms::ConversionWindow& window,
                                                      const NearResults& near);

/// A window's title as it reads in full, undoing the shortening that fits it into its title
/// bar (Forms::FittedTitle), so that a test names what it says whatever the font's widths.
[[nodiscard]] QString FullTitle(const QWidget& window);

/// Whether a window's title fits its title bar (see Forms::TitleBarReserve), or is already as
/// short as the fitting makes it.
[[nodiscard]] bool TitleFits(const QWidget& window);

}  // namespace FormsTesting
