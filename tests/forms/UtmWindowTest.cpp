// The window UTM: its directions, zones and the way in from the other windows. Expected
// results are PROJ's cct for the default seven parameters (see tests/core/ConversionTest.cpp
// for the pipeline), e.g. the start point of Korvan, 3564087.91 5993949.046 28.59, is UTM zone
// 32 563987.827757 5991992.408302 65.772819 and zone 33 171503.227241 6003220.770499; the UTM
// point 563987.828 5991992.408 65.773 of zone 32 is Gauss-Krüger zone 3 3564087.917415
// 5993949.047053 28.583426 (cct with the negated set, as the program goes back).

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <memory>
#include <vector>

#include "WindowTesting.hpp"
#include "forms/Korvan.hpp"
#include "forms/UtmWindow.hpp"

namespace {

using namespace FormsTesting;
using Forms::UtmWindow;

// These are the zone 32 results for Korvan's start point, rounded to three decimals and padded on
// the left to 13 characters. For example, 65.772819 becomes "65.773" with seven spaces in front.
const std::array<QString, 3> kZone32{QStringLiteral("   563987.828"),
                                     QStringLiteral("  5991992.408"),
                                     QStringLiteral("       65.773")};

// Label texts are copied in box order so they can be compared as one array.
std::array<QString, 3> Captions(const std::array<QLabel*, 3>& labels) {
    return {labels[0]->text(), labels[1]->text(), labels[2]->text()};
}

class UtmWindowTest : public WindowTest {
  protected:
    void TearDown() override {
        // The windows opened by shortcut; their menus are top-level widgets too, owned by them.
        // Deleting one may delete others: hold them by guarded pointers.
        std::vector<QPointer<Forms::ConversionWindow>> windows;
        // Only ConversionWindow top-level widgets are collected, which includes windows opened by
        // a shortcut rather than by the test itself, such as the one Ctrl+U creates.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<Forms::ConversionWindow*>(widget))
                windows.emplace_back(window);
        }
        // data() is null for a window already deleted along with an earlier one, and deleting null
        // does nothing.
        for (const auto& window : windows) delete window.data();
        WindowTest::TearDown();
    }
};

// Nothing is typed, so the window converts the start point it opens with. Return in the second box
// converts, and with no zone forced the title reports zone 32.
TEST_F(UtmWindowTest, EnterConvertsGaussKruegerToUtmInTheZoneOfTheLongitude) {
    UtmWindow w(settings_);
    EXPECT_EQ(Captions(w.TextCaption),
              (std::array<QString, 3>{QStringLiteral("Y-GK (m)"), QStringLiteral("X-GK (m)"),
                                      QStringLiteral("Z-GK (m)")}));
    EXPECT_EQ(Captions(w.LbCaption),
              (std::array<QString, 3>{QStringLiteral("Ostwert (m)"), QStringLiteral("Nordwert (m)"),
                                      QStringLiteral("Höhe (m)")}));
    MessageRecorder messages;
    QTest::keyClick(w.Text1[1], Qt::Key_Return);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Results(w), kZone32);
    EXPECT_EQ(FullTitle(w), QStringLiteral("UTM – GK → UTM – Zone 32"));
}

// A zone item converts at once without Cmd_Click. The prefix puts the zone in front of the
// easting: 32 and 563987.828 give 32563987.828, which pads to 13 characters with one space.
// AllResults is trimmed and tab-separated, and either line end is accepted.
TEST_F(UtmWindowTest, TheZoneMenuForcesAZoneAndThePrefixShowsItConvertingAtOnce) {
    UtmWindow w(settings_);
    MessageRecorder messages;
    w.MenuZoneItem[1]->trigger();  // 33
    EXPECT_EQ(Results(w)[0], QStringLiteral("   171503.227"));
    EXPECT_EQ(Results(w)[1], QStringLiteral("  6003220.770"));
    EXPECT_EQ(FullTitle(w), QStringLiteral("UTM – GK → UTM – Zone 33"));

    w.MenuZoneItem[0]->trigger();  // 32
    EXPECT_EQ(Results(w), kZone32);
    w.MenuZonePrefix->trigger();
    EXPECT_FALSE(w.Lb[0]->IsStale());
    EXPECT_EQ(Results(w)[0], QStringLiteral(" 32563987.828"));
    const QString all = w.AllResults();
    EXPECT_TRUE(all == QStringLiteral("32563987.828\t5991992.408\t65.773\n") ||
                all == QStringLiteral("32563987.828\t5991992.408\t65.773\r\n"))
        << all.toStdString();
    EXPECT_TRUE(messages.Messages().empty());
}

// Cmd_Click(4) first fills valid results, then the northing is made unreadable. After that,
// neither the zone choice nor the prefix can recompute: the zone 32 results stay, greyed as stale,
// and no message box appears.
TEST_F(UtmWindowTest, AnotherZoneOrPrefixOnlyGreysWhileABoxCannotBeRead) {
    UtmWindow w(settings_);
    w.Cmd_Click(4);
    w.Text1[1]->setText(QStringLiteral("5993949.04x"));
    MessageRecorder messages;

    w.MenuZoneItem[1]->trigger();  // 33
    EXPECT_TRUE(w.Lb[0]->IsStale());
    EXPECT_EQ(Results(w), kZone32) << "the former results, greyed";
    w.MenuZonePrefix->trigger();
    EXPECT_TRUE(w.Lb[0]->IsStale());
    EXPECT_TRUE(messages.Messages().empty()) << "no message for a choice in the menu";
}

// Switching direction moves the trimmed results into the inputs and converts back. The
// three-decimal UTM input returns 3564087.917 and 28.583, not the original 3564087.91 and 28.59.
TEST_F(UtmWindowTest, SwitchingTheDirectionKeepsThePointAndConvertsItBack) {
    UtmWindow w(settings_);
    MessageRecorder messages;
    w.Cmd_Click(4);
    w.MenuDirection[1]->trigger();
    EXPECT_TRUE(w.FromUtm());
    EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("563987.828"));
    EXPECT_EQ(Captions(w.TextCaption)[0], QStringLiteral("Ostwert (m)"));
    EXPECT_EQ(Captions(w.LbCaption)[0], QStringLiteral("Y-GK (m)"));
    EXPECT_EQ(Results(w), (std::array<QString, 3>{QStringLiteral("  3564087.917"),
                                                  QStringLiteral("  5993949.047"),
                                                  QStringLiteral("       28.583")}));
    EXPECT_EQ(FullTitle(w), QStringLiteral("UTM – UTM → GK – Zone 32"));
    EXPECT_TRUE(messages.Messages().empty());
}

// Read with a zone prefix, as 32563987.828 is, this easting names zone 99. The error box carries
// number 1007, and no result is written.
TEST_F(UtmWindowTest, AnEastingWithAZoneThatDoesNotExistIsAnError) {
    UtmWindow w(settings_);
    w.MenuDirection[1]->trigger();
    w.Text1[0]->setText(QStringLiteral("99400000"));
    MessageRecorder messages;
    w.Cmd_Click(4);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("1007")));
    EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("Diese Zone gibt es nicht")));
    EXPECT_TRUE(w.Lb[0]->Number().isEmpty());
}

// Korvan is allocated with new and is deleted by TearDown together with the UTM window that Ctrl+U
// opens. That window is found by scanning the top-level widgets. Only the height is typed; the
// other boxes keep the start point.
TEST_F(UtmWindowTest, CtrlUInKorvanOpensItWithThePointTypedAndConverted) {
    auto* korvan = new Forms::Korvan(settings_);
    ShowAndActivate(*korvan);
    korvan->Text1[2]->setText(QStringLiteral("28.59"));
    MessageRecorder messages;
    QTest::keyClick(korvan->Text1[2], Qt::Key_U, Qt::ControlModifier);
    UtmWindow* utm = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<UtmWindow*>(widget)) utm = candidate;
    }
    ASSERT_NE(utm, nullptr);
    EXPECT_TRUE(utm->isVisible());
    EXPECT_FALSE(utm->FromUtm());
    EXPECT_EQ(utm->Text1[0]->text(), QStringLiteral("3564087.91"));
    EXPECT_EQ(Results(*utm), kZone32);
    EXPECT_TRUE(messages.Messages().empty());
    // Ctrl+G there leads to Korvan.
    EXPECT_EQ(utm->MenuOtherWindow->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    // The next point is typed over the first value, as at the start.
    ASSERT_TRUE(QTest::qWaitForWindowActive(utm));
    // The typed digits replace the first value while the northing stays, so after the window
    // opens, focus is in the first box with its text selected.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3565000"));
    EXPECT_EQ(utm->Text1[0]->text(), QStringLiteral("3565000"));
    EXPECT_EQ(utm->Text1[1]->text(), QStringLiteral("5993949.046"));
}

}  // namespace
