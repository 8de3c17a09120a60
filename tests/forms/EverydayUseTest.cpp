// Everyday use of the conversion windows: Enter computes, copying the results, the keypad's
// decimal key, pasting, the focus after a text that cannot be read, degrees-minutes-seconds,
// the zone of GPS2GK, greyed results, the way between the two windows, and Qt's German texts.
//
// Expected result texts are literal: the documented results of the start values, or PROJ's
// cct for the point given beside them, rounded to the millimetre that GPS2GK shows. The chain
// is that of tests/geodesy/PipelinesTest.cpp for zone Z (each command on one line):
//   TM="+proj=tmerc +lat_0=0 +lon_0=(3·Z) +k=1 +x_0=(Z·1000000+500000) +y_0=0
//       +a=6377397.15508 +rf=299.15281535"
//   H="+x=-591.28 +y=-81.35 +z=-396.39 +s=-9.822 +rx=1.477 +ry=-0.0736 +rz=-1.458
//      +convention=coordinate_frame"
//   echo "LON LAT H" | cct -d 9 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad
//       +step +proj=cart +ellps=WGS84 +step +proj=helmert $H +step +inv +proj=cart
//       +a=6377397.15508 +rf=299.15281535 +step $TM

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "WindowTesting.hpp"
#include "forms/FEinstell.hpp"
#include "forms/GPS2GK.hpp"
#include "forms/Korvan.hpp"
#include "forms/Translations.hpp"
#include "geodesy/ShiftParameters.hpp"

namespace FormsTesting {
namespace {

using Texts = std::array<QString, 3>;

// Binary mode writes the bytes as given, "\n" and "\r\n" alike; the temporary stream closes at the
// end of the statement, so the file is complete before the window that reads it is built.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The whole file as raw bytes, compared byte for byte against the expected INI text.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The texts of the widget's actions in their order, which is the order an ActionsContextMenu
// shows; a QMenu works too, being a widget.
QStringList MenuTexts(QWidget* widget) {
    QStringList texts;
    for (QAction* action : widget->actions()) texts += action->text();
    return texts;
}

// Each label's grey flag in label order, compared with the two constants below.
std::array<bool, 3> Stale(const Forms::ConversionWindow& w) {
    return {w.Lb[0]->IsStale(), w.Lb[1]->IsStale(), w.Lb[2]->IsStale()};
}
constexpr std::array<bool, 3> kAllStale{true, true, true};
constexpr std::array<bool, 3> kNoneStale{false, false, false};

// ---- Enter --------------------------------------------------------------------------------

enum class EnterKey { Return, KeypadEnter };

// Two windows, three boxes and two keys give twelve tests.
class EnterTest : public WindowTest,
                  public ::testing::WithParamInterface<std::tuple<WindowKind, int, EnterKey>> {};

TEST_P(EnterTest, ComputesLikeTheComputeButton) {
    const auto& [kind, box, key] = GetParam();
    const auto w = MakeWindow(kind, settings_);
    ShowAndActivate(*w);
    MessageRecorder messages;

    if (key == EnterKey::Return) {
        QTest::keyClick(w->Text1[box], Qt::Key_Return);
    } else {
        // The keypad's Enter arrives as Key_Enter with the keypad modifier, the main block's as
        // Key_Return; both must compute.
        QTest::keyClick(w->Text1[box], Qt::Key_Enter, Qt::KeypadModifier);
    }

    EXPECT_TRUE(messages.Messages().empty());
    // Nothing was edited, so the results are those of the start values whichever box had the key.
    EXPECT_EQ(Results(*w), StartResults(kind));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, EnterTest,
    ::testing::Combine(::testing::Values(WindowKind::Korvan, WindowKind::GPS2GK),
                       ::testing::Values(0, 1, 2),
                       ::testing::Values(EnterKey::Return, EnterKey::KeypadEnter)),
    [](const auto& info) {
        // Names such as "GPS2GK_Box2_KeypadEnter".
        return KindName(std::get<0>(info.param)) + "_Box" +
               std::to_string(std::get<1>(info.param)) +
               (std::get<2>(info.param) == EnterKey::Return ? "_Return" : "_KeypadEnter");
    });

// ---- Copying the results ------------------------------------------------------------------

struct CopyCase {
    WindowKind kind;
    QString all;     // "Alle kopieren" after computing the start values
    QString height;  // "Kopieren" on the third label
    // The first label's context menu texts in order; Korvan's has the extra
    // degrees-minutes-seconds entry, GPS2GK's has not.
    QStringList latitudeMenu;
};

void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << KindName(c.kind);
}

class CopyTest : public WindowTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTest, AllResultsAreCopiedWithoutBlanksTabSeparatedWithALineEnd) {
    const auto w = MakeWindow(GetParam().kind, settings_);
    QAction* first = MenuEntry(w->Lb[0], QStringLiteral("Alle kopieren"));
    ASSERT_NE(first, nullptr);
    // "before" is a marker: triggering the copy before any computation must leave it, so no empty
    // result is ever copied over the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    first->trigger();
    EXPECT_EQ(ClipboardText(), QStringLiteral("before")) << "nothing to copy before computing";

    w->Cmd_Click(4);
    for (int k = 0; k < 3; ++k) {
        // The clipboard is cleared before each label, so a copy left by the previous label cannot
        // pass for this one.
        QGuiApplication::clipboard()->clear();
        QAction* all = MenuEntry(w->Lb[k], QStringLiteral("Alle kopieren"));
        ASSERT_NE(all, nullptr);
        all->trigger();
        // Every label's "Alle kopieren" gives the same row of all three results, not that label's
        // value alone.
        EXPECT_EQ(ClipboardText(), GetParam().all) << "from label " << k;
    }
}

TEST_P(CopyTest, OneResultIsCopiedWithoutItsPaddingBlanks) {
    const auto w = MakeWindow(GetParam().kind, settings_);
    w->Cmd_Click(4);
    QAction* copy = MenuEntry(w->Lb[2], QStringLiteral("Kopieren"));
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    // The label shows the height padded with blanks; the copy carries only the number.
    EXPECT_EQ(ClipboardText(), GetParam().height);
}

TEST_P(CopyTest, ResultLabelsHaveTheirOwnMenuTheWindowKeepsItsOwn) {
    const auto w = MakeWindow(GetParam().kind, settings_);
    // The labels show their own actions as context menu, and the window keeps a separate one that
    // holds the entry to the other window.
    EXPECT_EQ(w->Lb[0]->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(MenuTexts(w->Lb[0]), GetParam().latitudeMenu);
    EXPECT_EQ(MenuTexts(w->Lb[2]), (QStringList{"Kopieren", "Alle kopieren", "Auf Karte zeigen"}));
    EXPECT_EQ(w->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(w->actions().contains(w->MenuOtherWindow));
}

TEST_P(CopyTest, SelectAllAndCtrlCCopiesNoBlanks) {
    const auto w = MakeWindow(GetParam().kind, settings_);
    ShowAndActivate(*w);
    w->Cmd_Click(4);
    QGuiApplication::clipboard()->clear();
    w->Lb[2]->setFocus();
    w->Lb[2]->setSelection(0, static_cast<int>(w->Lb[2]->text().size()));
    // The selection does include the padding, so the blanks must be dropped by the copy itself.
    ASSERT_TRUE(w->Lb[2]->selectedText().startsWith(QLatin1Char(' ')));

    QTest::keyClick(w->Lb[2], Qt::Key_C, Qt::ControlModifier);

    EXPECT_EQ(ClipboardText(), GetParam().height);
}

TEST_P(CopyTest, DoubleClickSelectsTheWholeNumber) {
    const auto w = MakeWindow(GetParam().kind, settings_);
    ShowAndActivate(*w);
    w->Cmd_Click(4);
    // On the last digits, right of the decimal point.
    const QPoint onTheDigits(w->Lb[0]->width() * 3 / 4, w->Lb[0]->height() / 2);

    // The expected text is the whole trimmed number, integer part and decimal point included, not
    // just the run of digits under the cursor.
    QTest::mouseDClick(w->Lb[0], Qt::LeftButton, {}, onTheDigits);

    EXPECT_EQ(w->Lb[0]->selectedText(), StartResults(GetParam().kind)[0].trimmed());
}

// kLineEnd ends each copied row; the height copied alone has none.
INSTANTIATE_TEST_SUITE_P(
    Windows, CopyTest,
    ::testing::Values(CopyCase{WindowKind::Korvan, "54.0721596162\t9.9778817089\t65.773" + kLineEnd,
                               "65.773",
                               QStringList{"Kopieren", "Kopieren (Grad Minuten Sekunden)",
                                           "Alle kopieren", "Auf Karte zeigen"}},
                      CopyCase{WindowKind::GPS2GK, "3564087.910\t5993949.046\t28.590" + kLineEnd,
                               "28.590",
                               QStringList{"Kopieren", "Alle kopieren", "Auf Karte zeigen"}}),
    [](const auto& info) { return KindName(info.param.kind); });

// ---- Copies as the user's spreadsheet reads them ------------------------------------------

struct SpreadsheetCase {
    WindowKind kind;
    // A locale name for ScopedLocale: "C" or "de_DE.UTF-8".
    std::string locale;
    QString all;     // "Alle kopieren" and Ctrl+Shift+C
    QString height;  // "Kopieren" and Ctrl+C on the third label
};

void PrintTo(const SpreadsheetCase& c, std::ostream* os) {
    *os << KindName(c.kind) << " " << c.locale;
}

class SpreadsheetCopyTest : public WindowTest,
                            public ::testing::WithParamInterface<SpreadsheetCase> {};

TEST_P(SpreadsheetCopyTest, EveryCopyHasTheLocalesDecimalSeparatorTheLabelsKeepThePoint) {
    const SpreadsheetCase& c = GetParam();
    ScopedLocale locale(c.locale);
    const auto w = MakeWindow(c.kind, settings_);
    ShowAndActivate(*w);
    w->Cmd_Click(4);
    // Under either locale the labels keep the point: exactly the start results.
    EXPECT_EQ(Results(*w), StartResults(c.kind));

    QGuiApplication::clipboard()->clear();
    // "Alle kopieren" on the middle label, then Ctrl+Shift+C typed in the first input box: both
    // must give the row with the locale's separator, "54,0721596162" in German.
    MenuEntry(w->Lb[1], QStringLiteral("Alle kopieren"))->trigger();
    EXPECT_EQ(ClipboardText(), c.all) << "Alle kopieren";

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(w->Text1[0], Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ClipboardText(), c.all) << "Ctrl+Shift+C";

    QGuiApplication::clipboard()->clear();
    MenuEntry(w->Lb[2], QStringLiteral("Kopieren"))->trigger();
    EXPECT_EQ(ClipboardText(), c.height) << "Kopieren";

    QGuiApplication::clipboard()->clear();
    w->Lb[2]->setFocus();
    w->Lb[2]->setSelection(0, static_cast<int>(w->Lb[2]->text().size()));
    // The keyboard copy of a full label selection turns the point into the locale's separator just
    // as the menu entry does.
    QTest::keyClick(w->Lb[2], Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), c.height) << "Ctrl+C";
}

// Korvan's row pasted into GPS2GK gives back Korvan's start point, to the millimetre.
using SpreadsheetRowPasteTest = SpreadsheetCopyTest;

TEST_P(SpreadsheetRowPasteTest, KorvansRowPastedIntoGPS2GKFillsAllThreeBoxes) {
    const SpreadsheetCase& c = GetParam();
    ScopedLocale locale(c.locale);
    Forms::Korvan korvan(settings_);
    // Korvan is never shown: computing and copying work on an unshown window, and its copy is what
    // gets pasted below.
    korvan.Cmd_Click(4);
    korvan.CopyAllResults();
    Forms::GPS2GK gps2gk(settings_);
    ShowAndActivate(gps2gk);
    gps2gk.Text1[0]->setFocus();
    // GPS2GK's first box is focused and selected, so the paste goes there and replaces its start
    // text.
    gps2gk.Text1[0]->selectAll();
    MessageRecorder messages;

    QTest::keyClick(gps2gk.Text1[0], Qt::Key_V, Qt::ControlModifier);

    // The row without its line end, split at the tabs: latitude, longitude and height, with commas
    // in German.
    const QStringList fields = c.all.trimmed().split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 3);
    // One paste into the first box spreads the three fields over all three boxes, each as copied.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(gps2gk.Text1[k]->text(), fields[k]) << "box " << k;

    // Return in the height box computes the pasted point.
    QTest::keyClick(gps2gk.Text1[2], Qt::Key_Return);

    EXPECT_TRUE(messages.Messages().empty());
    // As if the row had been typed with points, which the boxes show once computed.
    Forms::GPS2GK typed(settings_);
    for (int k = 0; k < 3; ++k) {
        const QString pointed = QString(fields[k]).replace(QLatin1Char(','), QLatin1Char('.'));
        typed.Text1[k]->setText(pointed);
        // The pasted boxes, once computed, show the same texts as the window typed with points.
        EXPECT_EQ(gps2gk.Text1[k]->text(), pointed) << "box " << k;
    }
    typed.Cmd_Click(4);
    EXPECT_TRUE(gps2gk.HasFreshResults());
    // The pasted point gives the same results as the typed one.
    EXPECT_EQ(Results(gps2gk), Results(typed));
    // Back in Gauss-Krüger, Korvan's start point within the centimetre the way back keeps.
    EXPECT_TRUE(ResultsAreNear(gps2gk, {{3564087.91, 5993949.046, 28.59}, 0.01, 0.01}));
}

// Two rows per window; rows 0 and 1 are Korvan's, the only ones the paste test takes.
const std::array<SpreadsheetCase, 4> kSpreadsheetCases{{
    {WindowKind::Korvan, "de_DE.UTF-8", "54,0721596162\t9,9778817089\t65,773" + kLineEnd, "65,773"},
    {WindowKind::Korvan, "C", "54.0721596162\t9.9778817089\t65.773" + kLineEnd, "65.773"},
    {WindowKind::GPS2GK, "de_DE.UTF-8", "3564087,910\t5993949,046\t28,590" + kLineEnd, "28,590"},
    {WindowKind::GPS2GK, "C", "3564087.910\t5993949.046\t28.590" + kLineEnd, "28.590"},
}};

std::string SpreadsheetCaseName(const ::testing::TestParamInfo<SpreadsheetCase>& info) {
    // Names such as "Korvan_German" or "GPS2GK_C".
    return KindName(info.param.kind) + (info.param.locale == "C" ? "_C" : "_German");
}

INSTANTIATE_TEST_SUITE_P(Locales, SpreadsheetCopyTest, ::testing::ValuesIn(kSpreadsheetCases),
                         SpreadsheetCaseName);
// Korvan's rows only: GPS2GK's are no WGS84 points.
INSTANTIATE_TEST_SUITE_P(Locales, SpreadsheetRowPasteTest,
                         ::testing::Values(kSpreadsheetCases[0], kSpreadsheetCases[1]),
                         SpreadsheetCaseName);

using DmsCopyTest = WindowTest;

TEST_F(DmsCopyTest, KorvanCopiesLatitudeAndLongitudeInDegreesMinutesSeconds) {
    Forms::Korvan korvan(settings_);
    // Korvan's degrees-minutes-seconds entry exists on both the latitude and the longitude label.
    QAction* latitude = MenuEntry(korvan.Lb[0], QStringLiteral("Kopieren (Grad Minuten Sekunden)"));
    QAction* longitude =
        MenuEntry(korvan.Lb[1], QStringLiteral("Kopieren (Grad Minuten Sekunden)"));
    ASSERT_NE(latitude, nullptr);
    ASSERT_NE(longitude, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    latitude->trigger();
    EXPECT_EQ(ClipboardText(), QStringLiteral("before")) << "nothing to copy before computing";

    korvan.Cmd_Click(4);
    // 54.0721596162° and 9.9778817089°, worked out by hand: 0.0721596162° = 4' 19.77461832".
    latitude->trigger();
    // Minutes are written with two digits, "04", and seconds with five decimals: 19.77461832
    // rounds to 19.77462.
    EXPECT_EQ(ClipboardText(), QStringLiteral("54°04'19.77462\""));
    longitude->trigger();
    // 0.9778817089° × 60 = 58.672902534', and 0.672902534' × 60 = 40.37415204", which rounds to
    // 40.37415.
    EXPECT_EQ(ClipboardText(), QStringLiteral("9°58'40.37415\""));
}

// ---- Number boxes: the keypad, pasting ----------------------------------------------------

enum class BoxOf { Korvan, GPS2GK, FEinstell };

class KeypadTest : public WindowTest, public ::testing::WithParamInterface<BoxOf> {
  protected:
    // Runs `use` on a number box of the window of the parameter.
    void WithBox(const std::function<void(QLineEdit&)>& use) {
        // Korvan is built in every case because the FEinstell dialog is given it at construction.
        Forms::Korvan korvan(settings_);
        if (GetParam() == BoxOf::Korvan) return use(*korvan.Text1[0]);
        if (GetParam() == BoxOf::GPS2GK) {
            Forms::GPS2GK gps2gk(settings_);
            // Each window lives only while `use` runs; GPS2GK's box is the longitude, FEinstell's
            // is its Text1[3].
            return use(*gps2gk.Text1[1]);
        }
        Forms::FEinstell dialog(settings_, &korvan);
        use(*dialog.Text1[3]);
    }
};

TEST_P(KeypadTest, TheKeypadsDecimalKeyTypesAPointWhateverTheLayout) {
    WithBox([](QLineEdit& box) {
        // A German layout's keypad key sends a comma, others a point.
        for (const Qt::Key key : {Qt::Key_Comma, Qt::Key_Period}) {
            // The box is cleared for each key, so both keys must produce the same "9.822".
            box.clear();
            QTest::keyClicks(&box, QStringLiteral("9"));
            // Only the keypad modifier tells the decimal key apart from the main block's comma and
            // period keys.
            QTest::keyClick(&box, key, Qt::KeypadModifier);
            QTest::keyClicks(&box, QStringLiteral("822"));
            EXPECT_EQ(box.text(), QStringLiteral("9.822"));
        }
    });
}

TEST_P(KeypadTest, TheCommaKeyOfTheMainBlockStillTypesAComma) {
    WithBox([](QLineEdit& box) {
        box.clear();
        // keyClicks sends plain characters without the keypad modifier, so the comma stays as
        // typed.
        QTest::keyClicks(&box, QStringLiteral("9,8"));
        EXPECT_EQ(box.text(), QStringLiteral("9,8"));
    });
}

TEST_P(KeypadTest, PastedTextLosesTheWhiteSpaceAroundIt) {
    WithBox([](QLineEdit& box) {
        // Tab, blank and CR LF around the number are all dropped from the paste.
        QGuiApplication::clipboard()->setText(QStringLiteral("\t 9.822\r\n"));
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.text(), QStringLiteral("9.822"));
    });
}

INSTANTIATE_TEST_SUITE_P(Windows, KeypadTest,
                         ::testing::Values(BoxOf::Korvan, BoxOf::GPS2GK, BoxOf::FEinstell),
                         [](const auto& info) {
                             return info.param == BoxOf::Korvan   ? std::string("Korvan")
                                    : info.param == BoxOf::GPS2GK ? std::string("GPS2GK")
                                                                  : std::string("FEinstell");
                         });

class PasteTest : public WindowTest, public ::testing::WithParamInterface<WindowKind> {};

TEST_P(PasteTest, ASpreadsheetCellPastedIntoTheFirstBoxComputes) {
    const auto w = MakeWindow(GetParam(), settings_);
    ShowAndActivate(*w);
    // One line end per window, "\n" for Korvan and "\r\n" for GPS2GK, as a spreadsheet cell brings
    // it along.
    const QString cell = GetParam() == WindowKind::Korvan ? QStringLiteral("3564087.91\n")
                                                          : QStringLiteral("54.0721596\r\n");
    QGuiApplication::clipboard()->setText(cell);
    w->Text1[0]->setFocus();
    w->Text1[0]->selectAll();
    MessageRecorder messages;

    QTest::keyClick(w->Text1[0], Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(w->Text1[0], Qt::Key_Return);

    // The pasted text is the start text itself, so the results equal the start results.
    EXPECT_EQ(w->Text1[0]->text(), cell.trimmed());
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Results(*w), StartResults(GetParam()));
}

TEST_P(PasteTest, ABoxWithALineBreakAroundItsNumberStillComputes) {
    // Text that reached the box by another way than the paste keys.
    const auto w = MakeWindow(GetParam(), settings_);
    // setText bypasses the paste handling, so the line break stays in the box until the
    // computation reads it.
    w->Text1[2]->setText(w->Text1[2]->text() + QStringLiteral("\n"));
    MessageRecorder messages;

    w->Cmd_Click(4);

    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Results(*w), StartResults(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Windows, PasteTest,
                         ::testing::Values(WindowKind::Korvan, WindowKind::GPS2GK),
                         [](const auto& info) { return KindName(info.param); });

// ---- The focus after a text that cannot be read or a point that cannot be ------------------

struct UnreadableCase {
    std::string name;
    WindowKind kind;
    int box;
    QString text;
    QString message;  // the whole message; empty: not compared
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableTest : public WindowTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableTest, TheBoxGetsTheFocusWithItsTextSelected) {
    const UnreadableCase& c = GetParam();
    const auto w = MakeWindow(c.kind, settings_);
    ShowAndActivate(*w);
    w->Text1[c.box]->setText(c.text);
    // The focus is put on the compute button first, so a move to the box is what the test
    // observes.
    w->Cmd[4]->setFocus();
    MessageRecorder messages;

    w->Cmd_Click(4);

    ASSERT_EQ(messages.Messages().size(), 1u);
    // Cases with an empty message only check focus and selection; the range cases compare the
    // whole text, whose reason line repeats the range sentence after the box's label.
    if (!c.message.isEmpty()) {
        EXPECT_EQ(messages.Messages()[0].text, c.message);
    }
    // No computation ran before, so the labels are still empty after the failure.
    EXPECT_EQ(Results(*w), (std::array<QString, 3>{}));
    EXPECT_EQ(QApplication::focusWidget(), w->Text1[c.box]);
    // The whole text is selected for retyping, "-91,0" included, a value that is read but lies out
    // of range.
    EXPECT_EQ(w->Text1[c.box]->selectedText(), c.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Boxes, UnreadableTest, ::testing::Values(
    UnreadableCase{"KorvanCommasInEasting",     WindowKind::Korvan, 0, "3,564,087.91", {}},
    UnreadableCase{"KorvanUnitAfterHeight",     WindowKind::Korvan, 2, "28.59 m", {}},
    UnreadableCase{"KorvanNorthingOverflows",   WindowKind::Korvan, 1, "1E999", {}},
    UnreadableCase{"GPS2GKCommaInLongitude",    WindowKind::GPS2GK, 1, "9,977.8816", {}},
    UnreadableCase{"GPS2GKSixtyMinutes",        WindowKind::GPS2GK, 0, "54 60 0", {}},
    // Read, but no latitude or longitude on earth: the box they came from is the one to mend.
    UnreadableCase{"GPS2GKLatitude91",          WindowKind::GPS2GK, 0, "91",
        "Folgender Fehler erfolgte:\r\nDie Breite liegt nicht zwischen -90° und 90° (91°)"
        "\r\n Errornummer:1005\r\nin: Tov\r\n\r\n"
        "Breite: Die Breite liegt nicht zwischen -90° und 90° (91°)."},
    UnreadableCase{"GPS2GKLatitudeMinus91",     WindowKind::GPS2GK, 0, "-91,0",
        "Folgender Fehler erfolgte:\r\nDie Breite liegt nicht zwischen -90° und 90° (-91°)"
        "\r\n Errornummer:1005\r\nin: Tov\r\n\r\n"
        "Breite: Die Breite liegt nicht zwischen -90° und 90° (-91°)."},
    UnreadableCase{"GPS2GKLongitude200",        WindowKind::GPS2GK, 1, "200",
        "Folgender Fehler erfolgte:\r\nDie Länge liegt nicht zwischen -180° und 180° (200°)"
        "\r\n Errornummer:1006\r\nin: Tov\r\n\r\n"
        "Länge: Die Länge liegt nicht zwischen -180° und 180° (200°)."}),
    [](const auto& info) { return info.param.name; });
// clang-format on

using FocusAfterErrorTest = WindowTest;

TEST_F(FocusAfterErrorTest, AComputationThatFailsAfterReadingLeavesTheFocusAlone) {
    Forms::Korvan korvan(settings_);
    ShowAndActivate(korvan);
    korvan.Text1[1]->setText(QStringLiteral("1E300"));  // read, but beyond the projection
    korvan.Cmd[4]->setFocus();
    MessageRecorder messages;

    korvan.Cmd_Click(4);

    ASSERT_EQ(messages.Messages().size(), 1u);
    // Reading succeeded, so unlike UnreadableTest no box is to blame and the focus stays on the
    // button.
    EXPECT_EQ(QApplication::focusWidget(), korvan.Cmd[4]);
}

TEST_F(FocusAfterErrorTest, TheParameterDialogFocusesTheBoxItCouldNotRead) {
    Forms::Korvan korvan(settings_);
    korvan.show();
    Forms::FEinstell dialog(settings_, &korvan);
    ShowAndActivate(dialog);
    // Two commas make the text unreadable, as they do in the conversion windows' boxes.
    dialog.Text1[3]->setText(QStringLiteral("9,822,1"));
    MessageRecorder messages;

    // cmd[0] accepts the dialog, as in StaleParametersTest, where it greys the results and cmd[9]
    // does not.
    dialog.cmd[0]->click();

    ASSERT_EQ(messages.Messages().size(), 1u);
    // The dialog stays open so the text can be mended.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog.Text1[3]);
    EXPECT_EQ(dialog.Text1[3]->selectedText(), QStringLiteral("9,822,1"));
}

// ---- Degrees, minutes and seconds in GPS2GK -----------------------------------------------

struct DmsInputCase {
    std::string name;
    // Each case spells 54°04'19.77" differently; "54°4.3295'" is the same point, since 0.3295' ×
    // 60 = 19.77".
    QString latitude;
    // Letters may stand before or after the number, N, and E or O for east.
    QString longitude;
};

void PrintTo(const DmsInputCase& c, std::ostream* os) {
    *os << c.name;
}

class DmsInputTest : public WindowTest, public ::testing::WithParamInterface<DmsInputCase> {};

TEST_P(DmsInputTest, GPS2GKReadsDegreesMinutesSeconds) {
    Forms::GPS2GK gps2gk(settings_);
    // Only latitude and longitude change; the height keeps its start text 65.78, the height given
    // to cct.
    gps2gk.Text1[0]->setText(GetParam().latitude);
    gps2gk.Text1[1]->setText(GetParam().longitude);
    MessageRecorder messages;

    gps2gk.Cmd_Click(4);

    EXPECT_TRUE(messages.Messages().empty());
    // 54°04'19.77" = 54.072158333333334°, 9°58'40.37415" = 9.977881708333333°; cct, zone 3,
    // "9.977881708333333 54.072158333333334 65.78": 3564087.919175853 5993948.904756616
    // 28.590222712.
    EXPECT_EQ(Results(gps2gk), (Texts{"  3564087.919", "  5993948.905", "       28.590"}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, DmsInputTest, ::testing::Values(
    DmsInputCase{"Marks",          "54°04'19.77\"",   "9°58'40.37415\""},
    DmsInputCase{"Blanks",         "54 4 19.77",      "9 58 40.37415"},
    DmsInputCase{"Letters",        "N 54 4 19.77",    "9°58'40.37415\"E"},
    DmsInputCase{"DecimalMinutes", "54°4.3295'",      "9 58 40.37415 O"}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// ---- The zone of GPS2GK -------------------------------------------------------------------

struct ZoneCase {
    std::string name;
    int item;  // MenuZoneItem: zones 2, 3, 4, 5, automatic
    // The title as FullTitle returns it; zone 3 shows the bare "GPS2GK".
    QString title;
    Texts inputs;
    Texts results;
};

void PrintTo(const ZoneCase& c, std::ostream* os) {
    *os << c.name;
}

class ZoneTest : public WindowTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneTest, TheZoneMenuPicksTheZoneAndTheTitleNamesIt) {
    const ZoneCase& c = GetParam();
    Forms::GPS2GK gps2gk(settings_);
    ASSERT_EQ(FullTitle(gps2gk), QStringLiteral("GPS2GK")) << "zone 3 at every start";
    for (int k = 0; k < 3; ++k) gps2gk.Text1[k]->setText(c.inputs[k]);

    // The item is chosen before computing, so the results are those of the new zone.
    gps2gk.MenuZoneItem[c.item]->trigger();
    gps2gk.Cmd_Click(4);

    EXPECT_EQ(FullTitle(gps2gk), c.title);
    EXPECT_TRUE(gps2gk.MenuZoneItem[c.item]->isChecked());
    // The easting's leading digit is the zone, 2535142.938 in zone 2 and 4535204.633 in zone 4,
    // from x_0 = Z·1000000 + 500000; for automatic, 6.5° lies 0.5° from zone 2's meridian 6° and
    // 2.5° from zone 3's 9°.
    EXPECT_EQ(Results(gps2gk), c.results);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Zones, ZoneTest, ::testing::Values(
    // cct, zone 2, "6.5 51 100": 2535142.938248352 5651766.863811226 53.634190410
    ZoneCase{"Zone2",     0, "GPS2GK – Streifen 2",           {"51", "6.5", "100"},
             {"  2535142.938", "  5651766.864", "       53.634"}},
    // the nearest zone is 2: the same as above
    ZoneCase{"Automatic", 4, "GPS2GK – Streifen automatisch", {"51", "6.5", "100"},
             {"  2535142.938", "  5651766.864", "       53.634"}},
    // cct, zone 3, "6.5 51 100": 3324593.006880582 5654621.561127121 53.634190410
    ZoneCase{"Zone3",     1, "GPS2GK",                        {"51", "6.5", "100"},
             {"  3324593.007", "  5654621.561", "       53.634"}},
    // cct, zone 4, "12.5 51 100": 4535204.633403391 5651761.204031323 54.762705510
    ZoneCase{"Zone4",     2, "GPS2GK – Streifen 4",           {"51", "12.5", "100"},
             {"  4535204.633", "  5651761.204", "       54.763"}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

using ZoneMenuTest = WindowTest;

TEST_F(ZoneMenuTest, TheWindowsMenuOffersTheZonesOneTickedAtATime) {
    Forms::GPS2GK gps2gk(settings_);
    EXPECT_TRUE(gps2gk.actions().contains(gps2gk.MenuZone->menuAction()));
    EXPECT_EQ(gps2gk.MenuZone->title(), QStringLiteral("Meridianstreifen"));
    // Items 0 to 4 are zones 2, 3, 4, 5 and automatic.
    EXPECT_EQ(MenuTexts(gps2gk.MenuZone), (QStringList{"2 (6° Ost)", "3 (9° Ost)", "4 (12° Ost)",
                                                       "5 (15° Ost)", "automatisch"}));
    EXPECT_TRUE(gps2gk.MenuZoneItem[1]->isChecked());
    // Zone() gives the zone number, and std::nullopt for automatic, as SavedZoneTest shows.
    EXPECT_EQ(gps2gk.Zone(), 3);

    gps2gk.MenuZoneItem[3]->trigger();

    EXPECT_EQ(gps2gk.Zone(), 5);
    // Ticking item 3 unticks the others: exactly one item is checked.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(gps2gk.MenuZoneItem[k]->isChecked(), k == 3) << k;
    EXPECT_EQ(FullTitle(gps2gk), QStringLiteral("GPS2GK – Streifen 5"));
}

// ---- The zone kept in GPS.ini --------------------------------------------------------------

struct SavedZoneCase {
    std::string name;
    std::string file;  // GPS.ini before the window opens; empty: none
    // The zone the new window reports; std::nullopt stands for automatic.
    std::optional<int> zone;
};

void PrintTo(const SavedZoneCase& c, std::ostream* os) {
    *os << c.name;
}

class SavedZoneTest : public WindowTest, public ::testing::WithParamInterface<SavedZoneCase> {};

TEST_P(SavedZoneTest, ANewWindowStartsInTheZoneTheFileKeeps) {
    // Section and key match regardless of case, CR LF and blanks around the value are accepted,
    // and zone 7, a non-number or a file without a [GPS2GK] section all leave zone 3.
    if (!GetParam().file.empty()) WriteFile(SettingsFilePath(), GetParam().file);
    Forms::GPS2GK gps2gk(settings_);
    EXPECT_EQ(gps2gk.Zone(), GetParam().zone);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, SavedZoneTest, ::testing::Values(
    SavedZoneCase{"NoFile",        "",                                          3},
    SavedZoneCase{"OlderFile",     "[GPS]\ndx=591.28\n",                        3},
    SavedZoneCase{"Zone5",         "[GPS]\ndx=591.28\n\n[GPS2GK]\nzone=5\n",     5},
    SavedZoneCase{"Automatic",     "[gps2gk]\r\n Zone = auto \r\n",             std::nullopt},
    SavedZoneCase{"NoZoneOfMenu",  "[GPS2GK]\nzone=7\n",                        3},
    SavedZoneCase{"NoNumber",      "[GPS2GK]\nzone=zwei\n",                     3}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST_F(SavedZoneTest, TheMenuKeepsTheZoneForTheNextWindowAndLeavesTheParametersAlone) {
    const std::string before = "[GPS]\ndx=1\n";
    // The file starts with only the parameter section.
    WriteFile(SettingsFilePath(), before);
    {
        Forms::GPS2GK gps2gk(settings_);
        gps2gk.MenuZoneItem[2]->trigger();  // 4
    }
    // Once the window is gone, the file holds the old bytes unchanged with the [GPS2GK] section
    // appended after them.
    EXPECT_EQ(ReadFile(SettingsFilePath()), before + "[GPS2GK]\nzone=4\n");
    {
        Forms::GPS2GK gps2gk(settings_);
        // A new window reads zone 4 back and names it in its title.
        EXPECT_EQ(gps2gk.Zone(), 4);
        EXPECT_EQ(FullTitle(gps2gk), QStringLiteral("GPS2GK – Streifen 4"));
        gps2gk.MenuZoneItem[4]->trigger();  // automatic
    }
    Forms::GPS2GK gps2gk(settings_);
    // Automatic is kept too: the third window reports no zone.
    EXPECT_EQ(gps2gk.Zone(), std::nullopt);
    // The parameters held by settings_ still have dx = 1, the value of the file's [GPS] section.
    EXPECT_EQ(settings_.parameters.dx, 1.0);
}

// ---- Greyed results -----------------------------------------------------------------------

class StaleTest : public WindowTest, public ::testing::WithParamInterface<WindowKind> {};

TEST_P(StaleTest, EditingAnInputGreysTheResultsUntilTheNextComputation) {
    const auto w = MakeWindow(GetParam(), settings_);
    ShowAndActivate(*w);
    w->Cmd_Click(4);
    ASSERT_EQ(Stale(*w), kNoneStale);
    // The normal colour is taken after a fresh computation, to compare the grey against.
    const QColor normal = w->Lb[0]->palette().color(w->Lb[0]->foregroundRole());

    // One key in the height box greys all three results, not only the height.
    QTest::keyClick(w->Text1[2], Qt::Key_1);

    EXPECT_EQ(Stale(*w), kAllStale);
    EXPECT_NE(w->Lb[0]->palette().color(w->Lb[0]->foregroundRole()), normal) << "shown in grey";
    EXPECT_EQ(Results(*w), StartResults(GetParam())) << "the texts stay";

    // A successful computation restores fresh results and the normal colour.
    w->Cmd_Click(4);

    EXPECT_EQ(Stale(*w), kNoneStale);
    EXPECT_EQ(w->Lb[0]->palette().color(w->Lb[0]->foregroundRole()), normal);
}

TEST_P(StaleTest, AFailedComputationLeavesTheResultsGreyed) {
    const auto w = MakeWindow(GetParam(), settings_);
    ShowAndActivate(*w);
    w->Cmd_Click(4);
    w->Text1[2]->selectAll();
    // "x" replaces the height, so the next computation cannot read it.
    QTest::keyClicks(w->Text1[2], QStringLiteral("x"));
    MessageRecorder messages;

    w->Cmd_Click(4);

    // The failure does not clear the grey while the labels keep their old texts.
    EXPECT_EQ(Stale(*w), kAllStale);
}

INSTANTIATE_TEST_SUITE_P(Windows, StaleTest,
                         ::testing::Values(WindowKind::Korvan, WindowKind::GPS2GK),
                         [](const auto& info) { return KindName(info.param); });

using StaleParametersTest = WindowTest;

TEST_F(StaleParametersTest, AcceptedParametersGreyTheResultsOfBothWindowsCancelDoesNot) {
    Forms::Korvan korvan(settings_);
    // Both windows share settings_, and each has fresh results before the dialog opens.
    Forms::GPS2GK gps2gk(settings_);
    gps2gk.show();
    ShowAndActivate(korvan);
    korvan.Cmd_Click(4);
    gps2gk.Cmd_Click(4);

    // Cmd_Click(0) opens the parameter dialog; AnswerModal answers it with cmd[9], which leaves
    // both windows' results fresh.
    ASSERT_TRUE(AnswerModal<Forms::FEinstell>([](Forms::FEinstell& d) { d.cmd[9]->click(); },
                                              [&] { korvan.Cmd_Click(0); }));
    EXPECT_EQ(Stale(korvan), kNoneStale);
    EXPECT_EQ(Stale(gps2gk), kNoneStale);

    // Accepting with cmd[0] greys both windows, GPS2GK too, although the dialog was opened from
    // Korvan.
    ASSERT_TRUE(AnswerModal<Forms::FEinstell>([](Forms::FEinstell& d) { d.cmd[0]->click(); },
                                              [&] { korvan.Cmd_Click(0); }));
    EXPECT_EQ(Stale(korvan), kAllStale);
    EXPECT_EQ(Stale(gps2gk), kAllStale);
}

TEST_F(StaleParametersTest, AnotherZoneGreysTheResults) {
    Forms::GPS2GK gps2gk(settings_);
    gps2gk.Cmd_Click(4);
    // Setting the zone already in use changes nothing; only a different zone greys the results.
    gps2gk.SetZone(3);
    EXPECT_EQ(Stale(gps2gk), kNoneStale) << "the same zone again";
    gps2gk.SetZone(2);
    EXPECT_EQ(Stale(gps2gk), kAllStale);
}

// ---- The way between the windows ----------------------------------------------------------

// The visible windows of the kind W.
template <class W>
std::vector<W*> VisibleWindows() {
    std::vector<W*> windows;
    // Only visible top-level widgets of type W count, so a window built but never shown is left
    // out.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<W*>(widget);
        if (window != nullptr && window->isVisible()) windows.push_back(window);
    }
    return windows;
}

using WayBackTest = WindowTest;

TEST_F(WayBackTest, BothWindowsNameTheWayAndItsShortcutInTheirMenu) {
    Forms::Korvan korvan(settings_);
    Forms::GPS2GK gps2gk(settings_);
    EXPECT_EQ(korvan.MenuOtherWindow->text(), QStringLiteral("WGS84 → GK …"));
    EXPECT_EQ(gps2gk.MenuOtherWindow->text(), QStringLiteral("GK → WGS84 …"));
    for (Forms::ConversionWindow* w : {static_cast<Forms::ConversionWindow*>(&korvan),
                                       static_cast<Forms::ConversionWindow*>(&gps2gk)}) {
        EXPECT_EQ(w->MenuOtherWindow->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
        EXPECT_TRUE(w->MenuOtherWindow->isShortcutVisibleInContextMenu());
    }
}

TEST_F(WayBackTest, CtrlGInGPS2GKOpensKorvanWithItsStartValuesWhenNoneIsOpen) {
    Forms::GPS2GK gps2gk(settings_);
    ShowAndActivate(gps2gk);
    ASSERT_TRUE(VisibleWindows<Forms::Korvan>().empty());
    // The parameters are reset to a default set, so dx being 591.28 afterwards shows that the new
    // Korvan loaded them.
    settings_.parameters = Geodesy::ShiftParameterSet{};

    // Ctrl+G works from an input box, here the height box.
    QTest::keyClick(gps2gk.Text1[2], Qt::Key_G, Qt::ControlModifier);

    const std::vector<Forms::Korvan*> opened = VisibleWindows<Forms::Korvan>();
    ASSERT_EQ(opened.size(), 1u);
    // QPointer turns null once the window is deleted, which the last check waits for.
    QPointer<Forms::Korvan> korvan(opened.front());
    EXPECT_TRUE(QTest::qWaitForWindowActive(korvan));
    EXPECT_EQ(korvan->Text1[0]->text(), QStringLiteral("3564087.91"));
    EXPECT_EQ(settings_.parameters.dx, 591.28) << "its load event ran";
    korvan->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return korvan.isNull(); })) << "closing unloads it";
}

TEST_F(WayBackTest, CtrlGInGPS2GKBringsTheOpenKorvanToTheFrontAsItIs) {
    Forms::Korvan korvan(settings_);
    korvan.show();
    // The edited easting must survive: Ctrl+G brings this window forward instead of building
    // another.
    korvan.Text1[0]->setText(QStringLiteral("3500000"));
    Forms::GPS2GK gps2gk(settings_);
    ShowAndActivate(gps2gk);

    QTest::keyClick(gps2gk.Text1[2], Qt::Key_G, Qt::ControlModifier);

    // Still exactly one visible Korvan, the one already open.
    EXPECT_EQ(VisibleWindows<Forms::Korvan>(), std::vector<Forms::Korvan*>{&korvan});
    EXPECT_TRUE(QTest::qWaitForWindowActive(&korvan));
    EXPECT_EQ(korvan.Text1[0]->text(), QStringLiteral("3500000"));
}

// ---- Qt's own texts -----------------------------------------------------------------------

TEST(QtTranslationsTest, GermanLocaleTranslatesQtsTextsOthersLeaveThemEnglish) {
    // For an English locale no translator is loaded and nullptr comes back.
    EXPECT_EQ(Forms::LoadQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::English)),
              nullptr);
    // The returned translator is installed on the application; the test deletes it itself.
    QTranslator* translator =
        Forms::LoadQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::German));
    ASSERT_NE(translator, nullptr) << "Debian's qt6-translations-l10n is not installed";
    // The text box's menu and the message box's button.
    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
    const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
    // Both texts are fetched while the translator is installed, then it is removed and deleted, so
    // later tests see Qt's English texts again.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(paste, QStringLiteral("Einf&ügen"));
    EXPECT_EQ(undo, QStringLiteral("&Rückgängig"));
}

}  // namespace
}  // namespace FormsTesting
