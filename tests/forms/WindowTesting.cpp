#include "WindowTesting.hpp"

#include <QLocale>
#include <QTest>
#include <charconv>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "GermanLocale.hpp"
#include "forms/GPS2GK.hpp"
#include "forms/Korvan.hpp"
#include "settings/Settings.hpp"

namespace FormsTesting {

std::string SettingsFilePath() {
    return (std::filesystem::path(Dialog::ProgramFolder()) / "GPS.ini").string();
}

bool SettingsFileExists() {
    return std::filesystem::exists(SettingsFilePath());
}

void WindowTest::SetUp() {
    Dialog::ForgetUnsavedParameters();
    std::filesystem::remove(SettingsFilePath());
}

void WindowTest::TearDown() {
    std::filesystem::remove(SettingsFilePath());
}

ScopedLocale::ScopedLocale(const std::string& name) {
    const bool set = name == "de_DE.UTF-8" ? Testing::SetGermanCLocale()
                                           : std::setlocale(LC_ALL, name.c_str()) != nullptr;
    EXPECT_TRUE(set) << "the locale " << name << " is not installed";
    QLocale::setDefault(QLocale(QString::fromStdString(name)));
}

ScopedLocale::~ScopedLocale() {
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

MessageRecorder::MessageRecorder()
    : previous_(Forms::SetMessageBoxFunction(
          [this](QWidget* owner, const QString& title, const QString& text) {
              messages_.push_back({owner, title, text});
          })) {}

MessageRecorder::~MessageRecorder() {
    Forms::SetMessageBoxFunction(std::move(previous_));
}

std::vector<QWidget*> TabChain(QWidget* first) {
    std::vector<QWidget*> chain{first};
    QWidget* window = first->window();
    for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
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
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

std::string KindName(WindowKind kind) {
    return kind == WindowKind::Korvan ? "Korvan" : "GPS2GK";
}

std::unique_ptr<Forms::ConversionWindow> MakeWindow(WindowKind kind) {
    if (kind == WindowKind::Korvan) return std::make_unique<Forms::Korvan>();
    return std::make_unique<Forms::GPS2GK>();
}

std::array<QString, 3> Results(const Forms::ConversionWindow& window) {
    return {window.Lb[0]->text(), window.Lb[1]->text(), window.Lb[2]->text()};
}

testing::AssertionResult ResultsAreNear(const Forms::ConversionWindow& window,
                                        const NearResults& near) {
    const std::array<QString, 3> texts = Results(window);
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string text = texts[k].trimmed().toStdString();
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) {
            return testing::AssertionFailure()
                   << "result " << k << " \"" << text << "\" is no number";
        }
        const double tolerance = k < 2 ? near.tolerance : near.heightTolerance;
        if (!(std::abs(value - near.values[k]) <= tolerance)) {
            return testing::AssertionFailure()
                   << "result " << k << " \"" << text << "\" is not within " << tolerance << " of "
                   << near.values[k];
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace FormsTesting
