// The two conversion windows, Korvan (Gauss-Krüger → WGS84) and GPS2GK (WGS84 → Gauss-Krüger
// zone 3): their layout at opening, their computations and their error messages.

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <array>
#include <clocale>
#include <cstring>
#include <string>

#include "WindowTesting.hpp"

namespace FormsTesting {
namespace {

// ---- Opening ------------------------------------------------------------------------------

struct OpeningCase {
    WindowKind kind;
    QString caption;
    // The test checks size, minimumSize and maximumSize against this one value, so the window is
    // expected to be fixed at exactly these pixels.
    QSize clientSize;  // pixels: twips / 15
    // Texts of Text1[0], Text1[1] and Text1[2] at opening; the first of them must also be
    // selected, with the caret in its box.
    std::array<QString, 3> startTexts;
};

// gtest prints a failing parameter through this overload; only the window kind is printed, which
// tells the rows apart since each kind has one row.
void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << KindName(c.kind);
}

// WindowTest supplies the settings_ that every window below is built over; the parameter adds one
// OpeningCase per window kind.
class OpeningTest : public WindowTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningTest, ShowsStartTextsEmptyResultsAndTheCaretInTheFirstBoxWithItsTextSelected) {
    const OpeningCase& c = GetParam();
    const auto w = MakeWindow(c.kind, settings_);
    // Showing and activating comes first: Qt reports a focus widget only for the active window, so
    // the focus checks below depend on it.
    ShowAndActivate(*w);

    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(w->Text1[k]->text(), c.startTexts[k]) << "Text1(" << k << ")";
        // No computation has run yet, so every result label is expected empty.
        EXPECT_TRUE(w->Lb[k]->text().isEmpty()) << "Lb(" << k << ")";
    }
    EXPECT_EQ(QApplication::focusWidget(), w->Text1[0]);
    // The whole start text is selected, so typing in the first box replaces it rather than
    // appending to it.
    EXPECT_EQ(w->Text1[0]->selectedText(), c.startTexts[0]);
}

TEST_P(OpeningTest, HasItsCaptionAFixedFrameAndTheTabOrderOfTheLayout) {
    const OpeningCase& c = GetParam();
    const auto w = MakeWindow(c.kind, settings_);
    ShowAndActivate(*w);

    EXPECT_EQ(w->windowTitle(), c.caption);
    // Size, minimum and maximum all equal: the frame cannot be resized.
    EXPECT_EQ(w->size(), c.clientSize);
    EXPECT_EQ(w->minimumSize(), c.clientSize);
    EXPECT_EQ(w->maximumSize(), c.clientSize);
    const Qt::WindowFlags flags = w->windowFlags();
    // Only a close button is allowed in the title bar; minimise and maximise must be absent.
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(w->windowIcon().isNull());

    // The order a point is typed in, then computing, the parameters and closing last.
    const std::vector<QWidget*> expected{w->Text1[0], w->Text1[1], w->Text1[2],
                                         w->Cmd[4],   w->Cmd[0],   w->Cmd[2]};
    // TabChain follows the focus chain from Text1[0]; the button indices are not in tab order,
    // since 4 comes before 0 and 2, which the tooltips below identify as compute, parameters and
    // close.
    EXPECT_EQ(TabChain(w->Text1[0]), expected);
}

TEST_P(OpeningTest, ResultLabelsAreBorderedAndTheirTextCanBeSelected) {
    const auto w = MakeWindow(GetParam().kind, settings_);
    for (QLabel* label : w->Lb) {
        EXPECT_EQ(label->frameShape(), QFrame::Box);
        EXPECT_TRUE(label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        EXPECT_TRUE(label->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
        // Blanks, signs, points and digits all equally wide: the results line up.
        const QFontMetrics metrics(label->font());
        // Each of the twelve characters must advance exactly as far as a blank, so "  54.07" and "
        // 9.97" put their digits and points in the same columns.
        for (QChar ch : QStringLiteral("-.0123456789")) {
            EXPECT_EQ(metrics.horizontalAdvance(ch), metrics.horizontalAdvance(QChar(' ')))
                << "character " << ch.toLatin1();
        }
    }
}

TEST_P(OpeningTest, PictureButtonsSayWhatTheyDo) {
    const auto w = MakeWindow(GetParam().kind, settings_);
    EXPECT_EQ(w->Cmd[0]->toolTip(), QStringLiteral("Datum-Shift-Parameter"));
    EXPECT_EQ(w->Cmd[4]->toolTip(), QStringLiteral("Berechnen"));
    EXPECT_EQ(w->Cmd[2]->toolTip(), QStringLiteral("Schließen"));
    // Cmd 0, 2 and 4 are picture buttons: no text, an icon, and neither default nor autoDefault,
    // so none of them is a default button.
    for (int index : {0, 2, 4}) {
        EXPECT_TRUE(w->Cmd[index]->text().isEmpty());
        EXPECT_FALSE(w->Cmd[index]->icon().isNull());
        EXPECT_FALSE(w->Cmd[index]->isDefault());
        EXPECT_FALSE(w->Cmd[index]->autoDefault());
    }
}

// With twips / 15, Korvan's 363 × 143 pixels are 5445 × 2145 twips and GPS2GK's 359 × 151 are 5385
// × 2265; the tests are named by KindName.
INSTANTIATE_TEST_SUITE_P(
    Windows, OpeningTest,
    ::testing::Values(OpeningCase{WindowKind::Korvan,
                                  QStringLiteral("Korvan"),
                                  {363, 143},
                                  {QStringLiteral("3564087.91"), QStringLiteral("5993949.046"),
                                   QStringLiteral("28.59")}},
                      OpeningCase{WindowKind::GPS2GK,
                                  QStringLiteral("GPS2GK"),
                                  {359, 151},
                                  {QStringLiteral("54.0721596"), QStringLiteral("9.9778816"),
                                   QStringLiteral("65.78")}}),
    [](const auto& info) { return KindName(info.param.kind); });

// ---- Computing ----------------------------------------------------------------------------

struct ComputeCase {
    std::string name;
    WindowKind kind;
    std::array<QString, 3> inputs;  // empty: keep the start text
    // Exact label texts with their padding: Korvan's degrees are 15 characters with ten decimals
    // ("  54.0721596162") and its height 9 with three; GPS2GK's three results are 13 characters
    // with three decimals ("       28.590").
    std::array<QString, 3> results;
};

void PrintTo(const ComputeCase& c, std::ostream* os) {
    *os << c.name;
}

// The tuple pairs each case with a locale name, so every case runs once under "C" and once under
// the German locale.
class ComputeTest : public WindowTest,
                    public ::testing::WithParamInterface<std::tuple<ComputeCase, std::string>> {};

TEST_P(ComputeTest, ShowsTheFixedWidthResultsWithThePointWhateverTheLocale) {
    const auto& [c, locale] = GetParam();
    // The locale is switched before the window is built, so the window starts under it and reads
    // its boxes under it.
    ScopedLocale scoped(locale);
    const auto w = MakeWindow(c.kind, settings_);
    for (int k = 0; k < 3; ++k) {
        // Empty inputs keep the window's start text, so the StartValues cases compute the texts
        // shown at opening.
        if (!c.inputs[k].isEmpty()) w->Text1[k]->setText(c.inputs[k]);
    }
    // Recording starts just before the click, so only messages from the computation itself count.
    MessageRecorder messages;

    w->Cmd_Click(4);

    // No message, and the same point-separated texts in both locales: the result labels never take
    // the locale's comma.
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Results(*w), c.results);
}

// Without this check the German runs of ComputeTest could pass under a locale that failed to load;
// both the C library and Qt must report the comma.
TEST(ComputeLocaleTest, TheGermanLocaleReallyHasTheCommaAsDecimalSeparator) {
    ScopedLocale scoped("de_DE.UTF-8");
    ASSERT_NE(std::localeconv(), nullptr);
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
}

// Six cases times two locales give twelve tests.
INSTANTIATE_TEST_SUITE_P(
    Points, ComputeTest,
    ::testing::Combine(
        ::testing::Values(
            ComputeCase{"KorvanStartValues",
                        WindowKind::Korvan,
                        {},
                        {QStringLiteral("  54.0721596162"), QStringLiteral("   9.9778817089"),
                         QStringLiteral("   65.773")}},
            ComputeCase{"GPS2GKStartValues",
                        WindowKind::GPS2GK,
                        {},
                        {QStringLiteral("  3564087.910"), QStringLiteral("  5993949.046"),
                         QStringLiteral("       28.590")}},
            // The longitude lies in zone 2; the window gives zone 3 all the same. PROJ's cct
            // with the WGS2GK chain of tests/geodesy/PipelinesTest.cpp: 3324593.006880582
            // 5654621.561127121 53.634190410.
            ComputeCase{"GPS2GKZone3OutsideItsStrip",
                        WindowKind::GPS2GK,
                        {QStringLiteral("51"), QStringLiteral("6.5"), QStringLiteral("100")},
                        {QStringLiteral("  3324593.007"), QStringLiteral("  5654621.561"),
                         QStringLiteral("       53.634")}},
            // The decimal comma: one comma and no point.
            ComputeCase{"KorvanDecimalCommas",
                        WindowKind::Korvan,
                        {QStringLiteral("3564087,91"), QStringLiteral("5993949,046"),
                         QStringLiteral("28,59")},
                        {QStringLiteral("  54.0721596162"), QStringLiteral("   9.9778817089"),
                         QStringLiteral("   65.773")}},
            ComputeCase{"GPS2GKDecimalCommas",
                        WindowKind::GPS2GK,
                        {QStringLiteral("54,0721596"), QStringLiteral("9,9778816"),
                         QStringLiteral("65,78")},
                        {QStringLiteral("  3564087.910"), QStringLiteral("  5993949.046"),
                         QStringLiteral("       28.590")}},
            // Blanks around a number are allowed.
            ComputeCase{"KorvanBlanksAroundNumbers",
                        WindowKind::Korvan,
                        {QStringLiteral(" 3564087.91 "), QStringLiteral("5993949.046  "),
                         QStringLiteral("  28.59")},
                        {QStringLiteral("  54.0721596162"), QStringLiteral("   9.9778817089"),
                         QStringLiteral("   65.773")}}),
        ::testing::Values(std::string("C"), std::string("de_DE.UTF-8"))),
    [](const auto& info) {
        const std::string& locale = std::get<1>(info.param);
        // gtest test names allow only letters, digits and underscores, so the locale string
        // "de_DE.UTF-8" becomes the suffix "_GermanLocale", as in
        // "KorvanDecimalCommas_GermanLocale".
        return std::get<0>(info.param).name + (locale == "C" ? "_CLocale" : "_GermanLocale");
    });

// ---- Errors -------------------------------------------------------------------------------

struct ErrorCase {
    std::string name;
    WindowKind kind;
    int box;  // the box that gets `text`; the other two keep their start texts
    QString text;
    // The whole text of the one message box, CR LF line ends included.
    QString message;
};

// The messages as the box gets them, lines joined by CR LF.
const QString kTypeMismatch = QStringLiteral(
    "Folgender Fehler erfolgte:\r\nTypen unverträglich\r\n Errornummer:13\r\nin: Tov");
// The three messages differ only in their second line and error number; each ends with the
// location "in: Tov".
const QString kOverflow =
    QStringLiteral("Folgender Fehler erfolgte:\r\nÜberlauf\r\n Errornummer:6\r\nin: Tov");
const QString kOutsideRange = QStringLiteral(
    "Folgender Fehler erfolgte:\r\nDer Punkt liegt außerhalb des berechenbaren Bereichs\r\n"
    " Errornummer:1001\r\nin: Tov");

// A message with the plain line below it that names the box and the reason.
QString WithReason(const QString& message, const QString& reason) {
    // The reason is set off by an empty line: "...in: Tov\r\n\r\nY-GK: Das Feld ist leer."
    return message + QStringLiteral("\r\n\r\n") + reason;
}

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class ErrorTest : public WindowTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorTest, ShowsTheMessageWithLocationTovAndLeavesEveryResultAsItWas) {
    const ErrorCase& c = GetParam();
    const auto w = MakeWindow(c.kind, settings_);
    ShowAndActivate(*w);
    w->Cmd_Click(4);  // results of the start values, which must survive the failure
    const std::array<QString, 3> before = Results(*w);
    // The first computation must have produced results, or the final comparison would only match
    // two empty sets.
    ASSERT_FALSE(before[0].isEmpty());
    // Only one box is changed; the other two keep their start texts from MakeWindow.
    w->Text1[c.box]->setText(c.text);
    MessageRecorder messages;

    w->Cmd_Click(4);

    ASSERT_EQ(messages.Messages().size(), 1u);
    const ShownMessage& shown = messages.Messages()[0];
    // The title is "Korvan" for GPS2GK's messages too, and the box belongs to the window whose
    // computation failed.
    EXPECT_EQ(shown.title, QStringLiteral("Korvan"));
    EXPECT_EQ(shown.owner, w.get());
    EXPECT_EQ(shown.text, c.message);
    // The failed computation leaves every label as it was and does not close the window.
    EXPECT_EQ(Results(*w), before);
    EXPECT_TRUE(w->isVisible());
}

// Reading errors carry a reason line naming the box by its label, Y-GK, X-GK and Z-GK in Korvan
// and Breite, Länge and Höhe in GPS2GK; blanks only count as empty; "1E999" overflows a double
// while "1E300" is read and then fails in the projection, and the two conversion failures carry no
// reason line.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ErrorTest,
    ::testing::Values(
        ErrorCase{"KorvanEmptyEasting", WindowKind::Korvan, 0, QString(),
                  WithReason(kTypeMismatch, QStringLiteral("Y-GK: Das Feld ist leer."))},
        // A comma is the decimal separator only alone, without a point.
        ErrorCase{
            "KorvanCommasAndPointInEasting", WindowKind::Korvan, 0, QStringLiteral("3,564,087.91"),
            WithReason(kTypeMismatch, QStringLiteral("Y-GK: „3,564,087.91“ ist keine Zahl."))},
        ErrorCase{
            "KorvanTwoCommasInNorthing", WindowKind::Korvan, 1, QStringLiteral("5993949,04,6"),
            WithReason(kTypeMismatch, QStringLiteral("X-GK: „5993949,04,6“ ist keine Zahl."))},
        ErrorCase{"KorvanUnitAfterHeight", WindowKind::Korvan, 2, QStringLiteral("28.59 m"),
                  WithReason(kTypeMismatch, QStringLiteral("Z-GK: „28.59 m“ ist keine Zahl."))},
        ErrorCase{"KorvanEastingBeyondDoubles", WindowKind::Korvan, 0, QStringLiteral("1E999"),
                  WithReason(kOverflow, QStringLiteral("Y-GK: „1E999“ ist zu groß."))},
        ErrorCase{"GPS2GKEmptyLatitude", WindowKind::GPS2GK, 0, QString(),
                  WithReason(kTypeMismatch, QStringLiteral("Breite: Das Feld ist leer."))},
        ErrorCase{"GPS2GKCommaAndPointInLongitude", WindowKind::GPS2GK, 1,
                  QStringLiteral("9,977.8816"),
                  WithReason(kTypeMismatch, QStringLiteral("Länge: „9,977.8816“ ist keine Zahl."))},
        ErrorCase{"GPS2GKBlanksOnlyHeight", WindowKind::GPS2GK, 2, QStringLiteral("   "),
                  WithReason(kTypeMismatch, QStringLiteral("Höhe: Das Feld ist leer."))},
        // Numbers that the conversion itself cannot take.
        ErrorCase{"KorvanNorthingBeyondTheProjection", WindowKind::Korvan, 1,
                  QStringLiteral("1E300"), kOutsideRange},
        ErrorCase{"GPS2GKHeightThatOverflows", WindowKind::GPS2GK, 2, QStringLiteral("1E308"),
                  kOverflow}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace FormsTesting
