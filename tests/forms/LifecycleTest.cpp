// Start and end: the load events reload the parameters, the way from Korvan to GPS2GK, and the
// program ending when its last window closes.

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <QTimer>

#include "DefaultParameters.hpp"
#include "TempFolder.hpp"
#include "WindowTesting.hpp"
#include "WriteSetting.hpp"
#include "forms/FileConversion.hpp"
#include "forms/GPS2GK.hpp"
#include "forms/Korvan.hpp"
#include "forms/UtmWindow.hpp"
#include "forms/WindowTools.hpp"
#include "geodesy/ShiftParameters.hpp"
#include "settings/PrivateProfile.hpp"
#include "settings/Settings.hpp"

namespace FormsTesting {
namespace {

const Geodesy::ShiftParameterSet kZeros{};

class LoadTest : public WindowTest, public ::testing::WithParamInterface<WindowKind> {};

TEST_P(LoadTest, LoadingAWindowReloadsTheParametersFromTheSettingsFile) {
    settings_.parameters = kZeros;
    settings_.iniPath.clear();
    {
        const auto w = MakeWindow(GetParam(), settings_);
        EXPECT_EQ(settings_.parameters, Testing::DefaultParameters)
            << "no settings file: the defaults";
        EXPECT_EQ(settings_.iniPath, SettingsFilePath());
        ASSERT_FALSE(Testing::WriteSetting("GPS", "dx", "600", settings_.iniPath).has_value());
    }
    const auto w = MakeWindow(GetParam(), settings_);
    EXPECT_DOUBLE_EQ(settings_.parameters.dx, 600);
    EXPECT_DOUBLE_EQ(settings_.parameters.dy, 81.35);
}

INSTANTIATE_TEST_SUITE_P(Windows, LoadTest,
                         ::testing::Values(WindowKind::Korvan, WindowKind::GPS2GK),
                         [](const auto& info) { return KindName(info.param); });

// The GPS2GK windows that are open.
std::vector<Forms::GPS2GK*> OpenWindows() {
    std::vector<Forms::GPS2GK*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Forms::GPS2GK*>(w);
        if (window != nullptr && window->isVisible()) windows.push_back(window);
    }
    return windows;
}

// The one open GPS2GK window, or null.
Forms::GPS2GK* OpenGPS2GK() {
    const std::vector<Forms::GPS2GK*> windows = OpenWindows();
    EXPECT_LE(windows.size(), 1u);
    return windows.empty() ? nullptr : windows.front();
}

using WayIntoGPS2GKTest = WindowTest;

TEST_F(WayIntoGPS2GKTest, KorvanOffersGPS2GKInItsContextMenuAndByCtrlG) {
    Forms::Korvan korvan(settings_);
    EXPECT_EQ(korvan.contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(korvan.actions().contains(korvan.MenuOtherWindow));
    EXPECT_EQ(korvan.MenuOtherWindow->text(), QStringLiteral("WGS84 → GK …"));
    EXPECT_EQ(korvan.MenuOtherWindow->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    ShowAndActivate(korvan);
    settings_.parameters = kZeros;

    QTest::keyClick(&korvan, Qt::Key_G, Qt::ControlModifier);

    QPointer<Forms::GPS2GK> window(OpenGPS2GK());
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(window->parentWidget(), nullptr) << "a window of its own, not part of Korvan";
    EXPECT_EQ(settings_.parameters, Testing::DefaultParameters) << "its load event ran";
    EXPECT_EQ(window->Text1[0]->text(), QStringLiteral("54.0721596"));
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); })) << "closing unloads it";
}

// Korvan's result goes back to Gauss-Krüger: its start point, to the millimetre.
TEST_F(WayIntoGPS2GKTest, CtrlGCarriesKorvansComputedPointToGPS2GKBesideKorvan) {
    Forms::Korvan korvan(settings_);
    ShowAndActivate(korvan);
    korvan.Cmd_Click(4);
    MessageRecorder messages;

    QTest::keyClick(korvan.Text1[0], Qt::Key_G, Qt::ControlModifier);

    QPointer<Forms::GPS2GK> window(OpenGPS2GK());
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->Text1[0]->text(), QStringLiteral("54.0721596162"));
    EXPECT_EQ(window->Text1[1]->text(), QStringLiteral("9.9778817089"));
    EXPECT_EQ(window->Text1[2]->text(), QStringLiteral("65.773"));
    EXPECT_TRUE(window->HasFreshResults());
    // Back in Gauss-Krüger: Korvan's start point within the centimetre the way back keeps.
    EXPECT_TRUE(ResultsAreNear(*window, {{3564087.91, 5993949.046, 28.59}, 0.01, 0.01}));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_FALSE(window->frameGeometry().intersects(korvan.frameGeometry()))
        << "beside Korvan, not on top of it";
    EXPECT_EQ(window->Text1[0]->selectedText(), QStringLiteral("54.0721596162"))
        << "typed over at once, as at the start";
    window->close();
}

TEST_F(WayIntoGPS2GKTest, OpeningAnOpenWindowBringsThatOneToTheFront) {
    Forms::Korvan korvan(settings_);
    QPointer<Forms::GPS2GK> first(Forms::GPS2GK::Open(settings_));
    first->Text1[0]->setText(QStringLiteral("51"));
    ShowAndActivate(korvan);

    korvan.MenuOtherWindow->trigger();

    EXPECT_EQ(OpenGPS2GK(), first.data()) << "no second window";
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));
    EXPECT_EQ(first->Text1[0]->text(), QStringLiteral("51")) << "the same window, as it was";

    first->Cmd_Click(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));
    settings_.parameters = kZeros;
    korvan.MenuOtherWindow->trigger();
    QPointer<Forms::GPS2GK> second(OpenGPS2GK());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second->Text1[0]->text(), QStringLiteral("54.0721596")) << "a new window";
    EXPECT_EQ(settings_.parameters, Testing::DefaultParameters) << "its load event ran";
    second->close();
}

// ---- The end of the program ---------------------------------------------------------------

// Runs the application's event loop until it ends or `timeoutMs` pass; true when it ended by
// itself.
bool RunUntilTheProgramEnds(int timeoutMs) {
    bool timedOut = false;
    QTimer::singleShot(timeoutMs, [&] {
        timedOut = true;
        QApplication::quit();
    });
    QApplication::exec();
    return !timedOut;
}

enum class Closing { CloseButton, CloseBox };
void PrintTo(Closing closing, std::ostream* os) {
    *os << (closing == Closing::CloseButton ? "CloseButton" : "CloseBox");
}

class EndTest : public WindowTest, public ::testing::WithParamInterface<Closing> {
  protected:
    void Close(QWidget& window, const std::function<void(int)>& cmdClick) {
        if (GetParam() == Closing::CloseButton) {
            cmdClick(2);
        } else {
            window.close();
        }
    }
};

TEST_P(EndTest, ClosingKorvanAloneEndsTheProgram) {
    Forms::Korvan korvan(settings_);
    korvan.show();
    QTimer::singleShot(0, [&] { Close(korvan, [&](int i) { korvan.Cmd_Click(i); }); });

    EXPECT_TRUE(RunUntilTheProgramEnds(3000));
    EXPECT_FALSE(korvan.isVisible());
}

// Nothing of the program runs on unseen after its start window: an update would find it.
TEST_P(EndTest, ClosingKorvanClosesGPS2GKUtmAndTheirFileDialogAndEndsTheProgram) {
    Forms::Korvan korvan(settings_);
    korvan.show();
    QPointer<Forms::GPS2GK> gps2gk(Forms::GPS2GK::Open(settings_, &korvan));
    QPointer<Forms::UtmWindow> utm(Forms::UtmWindow::Open(settings_, &korvan));
    const Testing::TempFolder folder;
    const std::string input = folder.File("punkte.txt");
    Testing::WriteBytes(input, "3564087.91 5993949.046 28.59\n");
    QPointer<Forms::FileConversion> dialog(Forms::FileConversion::OpenFor(
        QString::fromStdString(input), Convert::Direction::GkToUtm, settings_, utm.data()));
    ASSERT_TRUE(dialog->isVisible());
    QTimer::singleShot(0, [&] { Close(korvan, [&](int i) { korvan.Cmd_Click(i); }); });

    EXPECT_TRUE(RunUntilTheProgramEnds(3000));
    EXPECT_FALSE(korvan.isVisible());
    // Unloaded before the program ends: a file dialog's run is cancelled, its file discarded.
    EXPECT_TRUE(gps2gk.isNull());
    EXPECT_TRUE(utm.isNull());
    EXPECT_TRUE(dialog.isNull());
}

TEST_P(EndTest, ClosingGPS2GKLeavesKorvanRunning) {
    Forms::Korvan korvan(settings_);
    korvan.show();
    QPointer<Forms::GPS2GK> gps2gk(Forms::GPS2GK::Open(settings_, &korvan));
    bool lastWindowClosed = false;
    const QMetaObject::Connection watch = QObject::connect(qApp, &QGuiApplication::lastWindowClosed,
                                                           [&] { lastWindowClosed = true; });

    Close(*gps2gk, [&](int i) { gps2gk->Cmd_Click(i); });

    EXPECT_TRUE(QTest::qWaitFor([&] { return gps2gk.isNull(); })) << "closing unloads it";
    QObject::disconnect(watch);
    EXPECT_TRUE(korvan.isVisible());
    EXPECT_FALSE(lastWindowClosed) << "the program would end";
}

// Escape is pressed once too often after a message box: the second one reaches Korvan.
TEST_F(WindowTest, EscapeTwiceAfterAnErrorBoxLeavesTheLastWindowOpen) {
    Forms::Korvan korvan(settings_);
    ShowAndActivate(korvan);
    QPointer<Forms::GPS2GK> gps2gk(Forms::GPS2GK::Open(settings_));
    ASSERT_TRUE(QTest::qWaitForWindowActive(gps2gk));
    QTest::keyClick(gps2gk->Text1[0], Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gps2gk.isNull(); })) << "Escape closes GPS2GK";

    korvan.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&korvan));
    korvan.Text1[1]->setText(QStringLiteral("5993949,04x"));
    bool lastWindowClosed = false;
    const QMetaObject::Connection watch = QObject::connect(qApp, &QGuiApplication::lastWindowClosed,
                                                           [&] { lastWindowClosed = true; });

    ASSERT_TRUE(
        AnswerModal<QMessageBox>([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
                                 [&] { QTest::keyClick(korvan.Text1[1], Qt::Key_Return); }));
    // The offscreen platform gives the focus back only when asked.
    korvan.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&korvan));
    QTest::keyClick(korvan.Text1[1], Qt::Key_Escape);
    QCoreApplication::processEvents();

    QObject::disconnect(watch);
    EXPECT_TRUE(korvan.isVisible());
    EXPECT_FALSE(lastWindowClosed) << "the program would end";
    EXPECT_EQ(korvan.Text1[1]->text(), QStringLiteral("5993949,04x")) << "what was typed";
}

INSTANTIATE_TEST_SUITE_P(Ways, EndTest, ::testing::Values(Closing::CloseButton, Closing::CloseBox),
                         ::testing::PrintToStringParamName());

// ---- Where a new window opens -------------------------------------------------------------

struct PlaceCase {
    std::string name;
    QRect from;
    QPoint place;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class PlaceBesideTest : public ::testing::TestWithParam<PlaceCase> {};

// A window of 400 × 300 on a screen of 1280 × 1000 whose free area starts below a panel.
TEST_P(PlaceBesideTest, BesideTheWindowItCameFromOnTheScreen) {
    const QRect screen(0, 24, 1280, 1000);
    const QPoint place = Forms::PlaceBeside(GetParam().from, QSize(400, 300), screen);
    EXPECT_EQ(place, GetParam().place);
    EXPECT_TRUE(screen.contains(QRect(place, QSize(400, 300))));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Places, PlaceBesideTest, ::testing::Values(
    PlaceCase{"Right",                 {100, 100, 380, 250},  {488, 100}},
    PlaceCase{"LeftAtTheRightEdge",    {800, 100, 380, 250},  {392, 100}},
    PlaceCase{"RightAndUpFromBottom",  {100, 900, 380, 120},  {488, 724}},
    PlaceCase{"ShiftedWhenNeitherFits",{300, 100, 700, 250},  {332, 132}},
    PlaceCase{"ShiftedKeptOnScreen",   {0, 24, 1280, 1000},   {32, 56}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

}  // namespace
}  // namespace FormsTesting
