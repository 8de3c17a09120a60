// The conversion windows at the keyboard: the Tab order as typed, impossible latitudes and
// longitudes, the row paste, copying only fresh results, the keys that close and end, the
// About box, the map, and the hint on points outside Germany.
//
// Expected results are the documented results of the start values, or PROJ's cct for the
// point given beside them: literal texts where they round to the digits the window shows, else
// cct's figures within a tolerance. The chains are those of tests/geodesy/PipelinesTest.cpp, the
// zone named beside each point (lon_0 = 3·zone, x_0 = zone·1000000 + 500000).

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QColor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <array>
#include <string>
#include <vector>

#include "WindowTesting.hpp"
#include "forms/GPS2GK.hpp"
#include "forms/Korvan.hpp"
#include "forms/UtmWindow.hpp"
#include "forms/WindowTools.hpp"

namespace FormsTesting {

/// Takes the addresses that the windows would open in the browser.
class UrlCatcher : public QObject {
    Q_OBJECT

  public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    UrlCatcher(const UrlCatcher&) = delete;
    UrlCatcher& operator=(const UrlCatcher&) = delete;

    std::vector<QString> urls;

  public slots:
    void Open(const QUrl& url) { urls.push_back(url.toString()); }
};

namespace {

using Texts = std::array<QString, 3>;

// Types `text` into the widget that has the focus.
void TypeIntoFocus(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, text);
}

void PressInFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
}

// ---- Typing a point with Tab --------------------------------------------------------------

struct TypingCase {
    WindowKind kind;
    Texts typed;
    Texts results;  // empty: `near` holds them
    NearResults near{};
};

void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << KindName(c.kind);
}

class TypingTest : public WindowTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, YTabXTabZEnterComputesThePointTyped) {
    const TypingCase& c = GetParam();
    const auto w = MakeWindow(c.kind, settings_);
    ShowAndActivate(*w);
    MessageRecorder messages;
    QTest::mouseClick(w->Text1[0], Qt::LeftButton);
    w->Text1[0]->selectAll();

    TypeIntoFocus(c.typed[0]);
    PressInFocus(Qt::Key_Tab);
    TypeIntoFocus(c.typed[1]);
    PressInFocus(Qt::Key_Tab);
    TypeIntoFocus(c.typed[2]);
    PressInFocus(Qt::Key_Return);

    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(messages.Messages().empty());
    for (int k = 0; k < 3; ++k) EXPECT_EQ(w->Text1[k]->text(), c.typed[k]) << "box " << k;
    if (c.results[0].isEmpty()) {
        EXPECT_TRUE(ResultsAreNear(*w, c.near));
    } else {
        EXPECT_EQ(Results(*w), c.results);
    }
}

TEST_P(TypingTest, TheCaretStartsInTheFirstBoxAndTabFromTheHeightGoesToComputing) {
    const auto w = MakeWindow(GetParam().kind, settings_);
    ShowAndActivate(*w);
    EXPECT_EQ(QApplication::focusWidget(), w->Text1[0]);
    PressInFocus(Qt::Key_Tab);
    PressInFocus(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->Text1[2]);
    PressInFocus(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->Cmd[4]);
    // A blank typed there computes; the close button is last in the order.
    PressInFocus(Qt::Key_Space);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Results(*w), StartResults(GetParam().kind));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TypingTest,
    ::testing::Values(
        // cct, zone 3, GK2WGS84: 51.000000010207 6.500000099741 99.992732317187; the window
        // stays within 2e-9° of it (2.5° from the meridian).
        TypingCase{WindowKind::Korvan,
                   {"3324593.007", "5654621.561", "53.634"},
                   {},
                   {{51.000000010207, 6.500000099741, 99.992732317187}, 2e-9, 0.001}},
        // cct, zone 3, WGS2GK: 3324593.006880582 5654621.561127121 53.634190410; the longitude
        // in degrees, minutes and seconds with blanks, which once pressed the close button.
        TypingCase{WindowKind::GPS2GK,
                   {"51", "6 30 00 E", "100"},
                   {"  3324593.007", "  5654621.561", "       53.634"}}),
    [](const auto& info) { return KindName(info.param.kind); });

// ---- The start and the decimal sign -------------------------------------------------------

struct StartCase {
    WindowKind kind;
    QString typed;  // the first value of a point, typed straight after the start
    Texts boxes;    // the boxes' texts then
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << KindName(c.kind);
}

class StartTypingTest : public WindowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTypingTest, WhatIsTypedAtOnceReplacesTheFirstStartValue) {
    const StartCase& c = GetParam();
    const auto w = MakeWindow(c.kind, settings_);
    ShowAndActivate(*w);

    TypeIntoFocus(c.typed);

    for (int k = 0; k < 3; ++k) EXPECT_EQ(w->Text1[k]->text(), c.boxes[k]) << "box " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, StartTypingTest,
    ::testing::Values(StartCase{WindowKind::Korvan, "3565000", {"3565000", "5993949.046", "28.59"}},
                      StartCase{WindowKind::GPS2GK, "51,5", {"51,5", "9.9778816", "65.78"}},
                      StartCase{WindowKind::Utm, "3565000", {"3565000", "5993949.046", "28.59"}}),
    [](const auto& info) { return KindName(info.param.kind); });

struct DecimalSignCase {
    std::string name;
    WindowKind kind;
    Texts typed;
    Texts shown;  // the boxes' texts after Enter
    bool computes;
};

void PrintTo(const DecimalSignCase& c, std::ostream* os) {
    *os << c.name;
}

class DecimalSignTest : public WindowTest, public ::testing::WithParamInterface<DecimalSignCase> {};

// The boxes show one decimal sign after a computation, the point of the results.
TEST_P(DecimalSignTest, AfterEnterEveryBoxShowsThePoint) {
    const DecimalSignCase& c = GetParam();
    const auto w = MakeWindow(c.kind, settings_);
    ShowAndActivate(*w);
    for (int k = 0; k < 3; ++k) w->Text1[k]->setText(c.typed[k]);
    MessageRecorder messages;

    QTest::keyClick(w->Text1[2], Qt::Key_Return);

    EXPECT_EQ(messages.Messages().empty(), c.computes);
    EXPECT_EQ(w->HasFreshResults(), c.computes);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(w->Text1[k]->text(), c.shown[k]) << "box " << k;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, DecimalSignTest, ::testing::Values(
    DecimalSignCase{"AllCommas", WindowKind::Korvan,
                    {"3564087,91", "5993949,046", "28,59"},
                    {"3564087.91", "5993949.046", "28.59"}, true},
    DecimalSignCase{"CommaOnlyInTheHeightWithBlanks", WindowKind::Korvan,
                    {"3564087.91", "5993949.046", " 28,59 "},
                    {"3564087.91", "5993949.046", "28.59"}, true},
    DecimalSignCase{"WholeNumbersAndExponentStay", WindowKind::Korvan,
                    {"3564088", "5993949,046", "2.859E1"},
                    {"3564088", "5993949.046", "2.859E1"}, true},
    DecimalSignCase{"DegreesMinutesSeconds", WindowKind::GPS2GK,
                    {"54\u00B004'19,77\"", "9,9778816", "65,78"},
                    {"54\u00B004'19.77\"", "9.9778816", "65.78"}, true},
    DecimalSignCase{"Utm", WindowKind::Utm,
                    {"3564087,91", "5993949.046", "28,59"},
                    {"3564087.91", "5993949.046", "28.59"}, true},
    // Nothing computed: what was typed stays for its correction.
    DecimalSignCase{"AnErrorLeavesTheTexts", WindowKind::Korvan,
                    {"3564087,91", "5993949,04x", "28,59"},
                    {"3564087,91", "5993949,04x", "28,59"}, false}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// ---- The row paste ------------------------------------------------------------------------

struct RowCase {
    std::string name;
    WindowKind kind;
    QString pasted;
    Texts boxes;  // the boxes' texts after the paste
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class RowPasteTest : public WindowTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowPasteTest, ARowPastedIntoTheFirstBoxFillsTheBoxesAndEnterComputes) {
    const RowCase& c = GetParam();
    const auto w = MakeWindow(c.kind, settings_);
    ShowAndActivate(*w);
    for (int k = 0; k < 2; ++k) w->Text1[k]->setText(QStringLiteral("1"));
    QGuiApplication::clipboard()->setText(c.pasted);
    w->Text1[0]->setFocus();
    w->Text1[0]->selectAll();
    MessageRecorder messages;

    QTest::keyClick(w->Text1[0], Qt::Key_V, Qt::ControlModifier);

    for (int k = 0; k < 3; ++k) EXPECT_EQ(w->Text1[k]->text(), c.boxes[k]) << "box " << k;
    EXPECT_EQ(Results(*w), (Texts{})) << "computed only on Enter";
    EXPECT_EQ(QApplication::focusWidget(), w->Text1[2]);

    PressInFocus(Qt::Key_Return);

    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Results(*w), StartResults(c.kind));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, RowPasteTest, ::testing::Values(
    // What "Alle kopieren" of GPS2GK gives, pasted into Korvan.
    RowCase{"KorvanTabs",       WindowKind::Korvan, "3564087.91\t5993949.046\t28.59",
            {"3564087.91", "5993949.046", "28.59"}},
    RowCase{"KorvanCopiedRow",  WindowKind::Korvan, "3564087.910\t5993949.046\t28.590\n",
            {"3564087.910", "5993949.046", "28.590"}},
    RowCase{"KorvanSemicolons", WindowKind::Korvan, "3564087,91;5993949,046;28,59\r\n",
            {"3564087,91", "5993949,046", "28,59"}},
    RowCase{"KorvanBlanks",     WindowKind::Korvan, "  3564087.91   5993949.046 28.59 ",
            {"3564087.91", "5993949.046", "28.59"}},
    // Two numbers leave the height as it is.
    RowCase{"KorvanTwoNumbers", WindowKind::Korvan, "3564087.91\t5993949.046",
            {"3564087.91", "5993949.046", "28.59"}},
    RowCase{"GPS2GKBlanks",     WindowKind::GPS2GK, "54.0721596 9.9778816 65.78",
            {"54.0721596", "9.9778816", "65.78"}},
    RowCase{"GPS2GKDegreesMinutesSeconds", WindowKind::GPS2GK,
            "54°04'19.77456\"\t9°58'40.37376\"\t65.78",
            {"54°04'19.77456\"", "9°58'40.37376\"", "65.78"}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

struct SingleCase {
    std::string name;
    WindowKind kind;
    QString pasted;
    QString box;  // the first box's text after the paste
};

void PrintTo(const SingleCase& c, std::ostream* os) {
    *os << c.name;
}

class SinglePasteTest : public WindowTest, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(SinglePasteTest, OtherTextPastesIntoTheOneBoxAsBefore) {
    const SingleCase& c = GetParam();
    const auto w = MakeWindow(c.kind, settings_);
    const QString second = w->Text1[1]->text();
    const QString third = w->Text1[2]->text();
    QGuiApplication::clipboard()->setText(c.pasted);
    w->Text1[0]->selectAll();

    QTest::keyClick(w->Text1[0], Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(w->Text1[0]->text(), c.box);
    EXPECT_EQ(w->Text1[1]->text(), second);
    EXPECT_EQ(w->Text1[2]->text(), third);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, SinglePasteTest, ::testing::Values(
    SingleCase{"OneNumber",         WindowKind::Korvan, "3564087.91\n",          "3564087.91"},
    // Degrees, minutes and seconds separated by blanks are one latitude.
    SingleCase{"BlankSeparatedDms", WindowKind::GPS2GK, "54 4 19.77",            "54 4 19.77"},
    SingleCase{"NotANumberAmong",   WindowKind::Korvan, "3564087.91\tx\t28.59",  "3564087.91\tx\t28.59"},
    SingleCase{"FourNumbers",       WindowKind::Korvan, "1 2 3 4",               "1 2 3 4"}),
    [](const auto& info) { return info.param.name; });
// clang-format on

using SecondBoxPasteTest = WindowTest;

TEST_F(SecondBoxPasteTest, ARowPastedIntoTheSecondBoxStaysThere) {
    Forms::Korvan korvan(settings_);
    QGuiApplication::clipboard()->setText(QStringLiteral("3564087.91\t5993949.046\t28.59"));
    korvan.Text1[1]->selectAll();
    QTest::keyClick(korvan.Text1[1], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(korvan.Text1[0]->text(), QStringLiteral("3564087.91"));
    EXPECT_EQ(korvan.Text1[1]->text(), QStringLiteral("3564087.91\t5993949.046\t28.59"));
}

// ---- Copying fresh results only -----------------------------------------------------------

class FreshCopyTest : public WindowTest, public ::testing::WithParamInterface<WindowKind> {};

TEST_P(FreshCopyTest, GreyedResultsCannotBeCopied) {
    const auto w = MakeWindow(GetParam(), settings_);
    ShowAndActivate(*w);
    for (QAction* action : w->Lb[0]->actions()) {
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString() << " before computing";
    }
    w->Cmd_Click(4);
    for (QAction* action : w->Lb[0]->actions()) {
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString() << " after computing";
    }

    QTest::keyClick(w->Text1[2], Qt::Key_1);

    for (Forms::ResultLabel* label : w->Lb) {
        for (QAction* action : label->actions()) {
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString() << " greyed";
        }
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(w->Text1[2], Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    w->Lb[2]->setFocus();
    w->Lb[2]->setSelection(0, static_cast<int>(w->Lb[2]->text().size()));
    QTest::keyClick(w->Lb[2], Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), QStringLiteral("before"));
}

TEST_P(FreshCopyTest, CtrlShiftCCopiesAllResultsWithTheLineEnd) {
    const auto w = MakeWindow(GetParam(), settings_);
    ShowAndActivate(*w);
    w->Cmd_Click(4);
    QGuiApplication::clipboard()->clear();

    QTest::keyClick(w->Text1[0], Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);

    const QString row = GetParam() == WindowKind::Korvan
                            ? QStringLiteral("54.0721596162\t9.9778817089\t65.773")
                            : QStringLiteral("3564087.910\t5993949.046\t28.590");
    EXPECT_EQ(ClipboardText(), row + kLineEnd);
}

INSTANTIATE_TEST_SUITE_P(Windows, FreshCopyTest,
                         ::testing::Values(WindowKind::Korvan, WindowKind::GPS2GK),
                         [](const auto& info) { return KindName(info.param); });

// ---- Closing, ending, About ---------------------------------------------------------------

struct CloseCase {
    std::string name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseKeyTest : public WindowTest,
                     public ::testing::WithParamInterface<std::tuple<WindowKind, CloseCase>> {};

TEST_P(CloseKeyTest, InGPS2GKOrUtmClosesThatWindowOnly) {
    const auto& [kind, c] = GetParam();
    const auto korvan = MakeWindow(WindowKind::Korvan, settings_);
    korvan->show();
    const auto w = MakeWindow(kind, settings_);
    ShowAndActivate(*w);

    QTest::keyClick(w->Text1[1], c.key, c.modifiers);

    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(korvan->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CloseKeyTest,
    ::testing::Combine(::testing::Values(WindowKind::GPS2GK, WindowKind::Utm),
                       ::testing::Values(CloseCase{"Escape", Qt::Key_Escape, Qt::NoModifier},
                                         CloseCase{"CtrlW", Qt::Key_W, Qt::ControlModifier})),
    [](const auto& info) {
        return KindName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

using StartWindowKeyTest = WindowTest;

// Closing Korvan ends the program: Ctrl+W does it with every window, Escape never.
TEST_F(StartWindowKeyTest, CtrlWInKorvanClosesEveryWindowAndEscapeNone) {
    Forms::Korvan korvan(settings_);
    korvan.show();
    Forms::GPS2GK gps2gk(settings_);
    gps2gk.show();
    ShowAndActivate(korvan);

    QTest::keyClick(korvan.Text1[1], Qt::Key_Escape);

    EXPECT_TRUE(korvan.isVisible());
    EXPECT_TRUE(gps2gk.isVisible());

    QTest::keyClick(korvan.Text1[1], Qt::Key_W, Qt::ControlModifier);

    EXPECT_FALSE(korvan.isVisible());
    EXPECT_FALSE(gps2gk.isVisible());
}

using EndKeyTest = WindowTest;

TEST_F(EndKeyTest, CtrlQClosesEveryWindow) {
    Forms::Korvan korvan(settings_);
    korvan.show();
    Forms::GPS2GK gps2gk(settings_);
    ShowAndActivate(gps2gk);

    QTest::keyClick(gps2gk.Text1[0], Qt::Key_Q, Qt::ControlModifier);

    EXPECT_FALSE(gps2gk.isVisible());
    EXPECT_FALSE(korvan.isVisible());
}

using AboutTest = WindowTest;

TEST_F(AboutTest, F1AndTheContextMenuShowTheAboutBox) {
    Forms::Korvan korvan(settings_);
    ShowAndActivate(korvan);
    ASSERT_NE(korvan.MenuAbout, nullptr);
    EXPECT_EQ(korvan.MenuAbout->text(), QStringLiteral("Über Korvan"));
    EXPECT_EQ(korvan.MenuAbout->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(korvan.actions().contains(korvan.MenuAbout));

    QString shown;
    const auto read = [&shown](QMessageBox& box) {
        shown = box.text();
        box.accept();
    };
    ASSERT_TRUE(
        AnswerModal<QMessageBox>(read, [&] { QTest::keyClick(korvan.Text1[0], Qt::Key_F1); }));

    EXPECT_TRUE(shown.startsWith(QStringLiteral("Korvan "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\nMethode: 7 Parameter Bessel -> WGS84\n")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\nEinstellungen: ") +
                               QString::fromStdString(SettingsFilePath()) +
                               QStringLiteral(" (noch nicht angelegt)\n")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\nQt ") + QString::fromLatin1(qVersion()) +
                               QStringLiteral(": GNU LGPL, Version 3")))
        << shown.toStdString();
#if KORVAN_WITH_GRID
    EXPECT_TRUE(shown.contains(QStringLiteral("\nPROJ "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(": MIT-Lizenz\n\nAmtliche Gitter")))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\nGCG2016 © BKG: CC BY 4.0")))
        << shown.toStdString();
#else
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\nohne PROJ (kein Gitter)"))) << shown.toStdString();
#endif

    shown.clear();
    ASSERT_TRUE(AnswerModal<QMessageBox>(read, [&] { korvan.MenuAbout->trigger(); }));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Korvan ")));
}

// ---- The map ------------------------------------------------------------------------------

struct MapCase {
    WindowKind kind;
    QString url;
};

void PrintTo(const MapCase& c, std::ostream* os) {
    *os << KindName(c.kind);
}

class MapTest : public WindowTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MapTest, ShowsTheWgs84PointOnOpenStreetMapWhileTheResultsAreFresh) {
    ScopedLocale german("de_DE.UTF-8");
    const auto w = MakeWindow(GetParam().kind, settings_);
    UrlCatcher catcher;
    QAction* map = MenuEntry(w->Lb[1], QStringLiteral("Auf Karte zeigen"));
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isEnabled()) << "nothing computed";
    map->trigger();

    w->Cmd_Click(4);
    EXPECT_TRUE(map->isEnabled());
    map->trigger();

    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0], GetParam().url);

    w->MarkResultsStale();
    EXPECT_FALSE(map->isEnabled()) << "greyed results";
    w->ShowResultOnMap();
    EXPECT_EQ(catcher.urls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MapTest,
    ::testing::Values(
        // Korvan: its result 54.0721596162, 9.9778817089 rounded to 7 decimals.
        MapCase{WindowKind::Korvan,
                "https://www.openstreetmap.org/?mlat=54.0721596&mlon=9.9778817"
                "#map=17/54.0721596/9.9778817"},
        // GPS2GK: its input 54.0721596, 9.9778816.
        MapCase{WindowKind::GPS2GK,
                "https://www.openstreetmap.org/?mlat=54.0721596&mlon=9.9778816"
                "#map=17/54.0721596/9.9778816"}),
    [](const auto& info) { return KindName(info.param.kind); });

// The window UTM shows the latitude and longitude of its UTM point: for Korvan's start point by
// the seven parameters 54.072159615591, 9.977881707897 (cct, see tests/core/ConversionTest.cpp),
// in both directions.
TEST_F(WindowTest, TheUtmWindowShowsItsPointOnTheMapInBothDirections) {
    Forms::UtmWindow w(settings_);
    UrlCatcher catcher;
    w.Cmd_Click(4);
    w.ShowResultOnMap();
    w.MenuDirection[1]->trigger();  // the result becomes the input and is converted back
    w.ShowResultOnMap();
    const QString url = QStringLiteral(
        "https://www.openstreetmap.org/?mlat=54.0721596&mlon=9.9778817#map=17/54.0721596/"
        "9.9778817");
    EXPECT_EQ(catcher.urls, (std::vector<QString>{url, url}));
}

// No browser could be started: the user is told and may copy the link.
class NoBrowserTest : public WindowTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        previous_ = Forms::SetUrlOpener([](const QUrl& /*url*/) { return false; });
    }
    void TearDown() override {
        Forms::SetUrlOpener(std::move(previous_));
        WindowTest::TearDown();
    }

  private:
    Forms::UrlOpener previous_;
};

TEST_P(NoBrowserTest, AMessageOffersTheLinkForTheClipboard) {
    const bool copy = GetParam();
    Forms::Korvan korvan(settings_);
    korvan.Cmd_Click(4);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const QString url = QStringLiteral(
        "https://www.openstreetmap.org/?mlat=54.0721596&mlon=9.9778817#map=17/54.0721596/"
        "9.9778817");
    QString shown;
    const bool answered = AnswerModal<QMessageBox>(
        [&](QMessageBox& box) {
            shown = box.text();
            QAbstractButton* button = nullptr;
            for (QAbstractButton* b : box.buttons()) {
                const bool wanted = copy ? b->text() == QStringLiteral("Link kopieren")
                                         : box.buttonRole(b) == QMessageBox::RejectRole;
                if (wanted) button = b;
            }
            ASSERT_NE(button, nullptr);
            button->click();
        },
        [&] { MenuEntry(korvan.Lb[0], QStringLiteral("Auf Karte zeigen"))->trigger(); });

    ASSERT_TRUE(answered);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Es konnte kein Webbrowser gestartet werden")))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(url)) << shown.toStdString();
    EXPECT_EQ(ClipboardText(), copy ? url : QStringLiteral("before"));
}

INSTANTIATE_TEST_SUITE_P(Answers, NoBrowserTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Copy" : "Close"; });

// ---- The file chooser's folder ------------------------------------------------------------

TEST(FileChooserFolderTest, TheLastFolderUsedElseTheDocumentsFolder) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString byDefault = QDir(documents).exists() ? documents : QDir::homePath();
    const QString folder = QFileInfo(QDir::tempPath()).absoluteFilePath();

    Forms::KeepFileFolder(folder + QStringLiteral("/gibt-es-nicht/punkte.txt"));
    EXPECT_EQ(Forms::FileChooserFolder(), byDefault) << "a folder that is gone";
    Forms::KeepFileFolder(folder + QStringLiteral("/punkte.txt"));
    EXPECT_EQ(Forms::FileChooserFolder(), folder);
    Forms::KeepFileFolder(QString());  // the chooser left with Abbrechen
    EXPECT_EQ(Forms::FileChooserFolder(), folder);
}

TEST_F(WindowTest, CtrlOStartsTheChooserInTheLastFolderUsed) {
    Forms::Korvan korvan(settings_);
    ShowAndActivate(korvan);
    Forms::KeepFileFolder(QDir::tempPath() + QStringLiteral("/punkte.txt"));
    QString shown;
    const bool answered = AnswerModal<QFileDialog>(
        [&](QFileDialog& chooser) {
            shown = chooser.directory().absolutePath();
            chooser.reject();
        },
        [&] { QTest::keyClick(korvan.Text1[0], Qt::Key_O, Qt::ControlModifier); });
    ASSERT_TRUE(answered);
    EXPECT_EQ(shown, QDir(QDir::tempPath()).absolutePath());
}

TEST(MapUrlTest, SouthAndWestAreNegativeAndRoundedToSevenDecimals) {
    EXPECT_EQ(Forms::MapUrl(-33.85678949, -70.123456749).toString(),
              QStringLiteral("https://www.openstreetmap.org/?mlat=-33.8567895&mlon=-70.1234567"
                             "#map=17/-33.8567895/-70.1234567"));
}

// ---- The hint on points outside Germany ---------------------------------------------------

struct HintCase {
    std::string name;
    WindowKind kind;
    Texts inputs;
    Texts results;  // as without the hint; empty: `near` holds them
    QString hint;
    NearResults near{};
};

void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

class HintTest : public WindowTest, public ::testing::WithParamInterface<HintCase> {};

// Whether the label shows the hint's orange frame.
bool HasHintFrame(Forms::ResultLabel& label) {
    const QImage image = label.grab().toImage();
    return image.pixelColor(1, image.height() / 2) == QColor(230, 120, 0);
}

TEST_P(HintTest, PointsOutsideGermanyGetTheHintAndTheirUsualResults) {
    const HintCase& c = GetParam();
    const auto w = MakeWindow(c.kind, settings_);
    ShowAndActivate(*w);
    for (int k = 0; k < 3; ++k) w->Text1[k]->setText(c.inputs[k]);
    MessageRecorder messages;

    w->Cmd_Click(4);

    EXPECT_TRUE(messages.Messages().empty());
    if (c.results[0].isEmpty()) {
        EXPECT_TRUE(ResultsAreNear(*w, c.near));
    } else {
        EXPECT_EQ(Results(*w), c.results);
    }
    for (Forms::ResultLabel* label : w->Lb) {
        EXPECT_EQ(label->toolTip(), c.hint);
        EXPECT_EQ(HasHintFrame(*label), !c.hint.isEmpty());
    }

    // The start values again: no hint.
    const auto fresh = MakeWindow(c.kind, settings_);
    for (int k = 0; k < 3; ++k) w->Text1[k]->setText(fresh->Text1[k]->text());
    w->Cmd_Click(4);
    for (Forms::ResultLabel* label : w->Lb) {
        EXPECT_TRUE(label->toolTip().isEmpty());
        EXPECT_FALSE(HasHintFrame(*label));
    }
}

const QString kSwapped = QStringLiteral(
    "Der Gauß-Krüger-Punkt liegt außerhalb Deutschlands – Rechts- und Hochwert vertauscht?");
const QString kTypedOutside = QStringLiteral(
    "Der Gauß-Krüger-Punkt liegt außerhalb Deutschlands – bitte die Eingabe prüfen.");
const QString kComputedOutside = QStringLiteral(
    "Der Gauß-Krüger-Punkt liegt außerhalb Deutschlands – bitte Eingabe und Meridianstreifen "
    "prüfen.");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Points, HintTest, ::testing::Values(
    HintCase{"KorvanStartValues", WindowKind::Korvan, {"3564087.91", "5993949.046", "28.59"},
             StartResults(WindowKind::Korvan), QString()},
    // cct, zone 5 (the easting's millions), GK2WGS84; 5.2° from the meridian the window stays
    // within 2e-8° of it.
    HintCase{"KorvanSwapped", WindowKind::Korvan, {"5993949.046", "3564087.91", "28.59"},
             {}, kSwapped, {{32.096410256364, 20.228222733369, 74.566159275360}, 2e-8, 0.001}},
    // cct, zone 3, GK2WGS84
    HintCase{"KorvanNorthingOf45Degrees", WindowKind::Korvan, {"3564087.91", "5000000", "28.59"},
             {}, kTypedOutside, {{45.136525608424, 9.813792527371, 86.398522481322}, 2e-9, 0.001}},
    // cct, zone 3, WGS2GK: 3500075.567431354 4984505.264193021 41.840706575
    HintCase{"GPS2GKItaly", WindowKind::GPS2GK, {"45", "9", "100"},
             {"  3500075.567", "  4984505.264", "       41.841"}, kComputedOutside}),
    [](const auto& info) { return info.param.name; });
// clang-format on

}  // namespace
}  // namespace FormsTesting

#include "KeyboardTest.moc"
