// The datum-shift parameter dialog: its layout, the presets, acceptance (strict: every box a
// number, or nothing is stored), cancel and close box, a failed save, and the way new
// parameters reach the conversion windows.

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <charconv>
#include <string>
#include <system_error>

#include "TempFolder.hpp"
#include "WindowTesting.hpp"
#include "forms/FEinstell.hpp"
#include "forms/GPS2GK.hpp"
#include "forms/Korvan.hpp"
#include "forms/NumberBox.hpp"
#include "forms/ResultLabel.hpp"
#include "geodesy/ShiftParameters.hpp"
#include "settings/PrivateProfile.hpp"
#include "settings/Settings.hpp"

namespace FormsTesting {
namespace {

using Texts = std::array<QString, 7>;

const Texts kDefaultTexts{"591.28", "81.35", "396.39", "9.822", "-1.477", "0.0736", "1.458"};
const Geodesy::ShiftParameterSet kSomeSet{600.5, -70, 400.25, 10, -1.5, 0.125, 2};
const Texts kSomeSetTexts{"600.5", "-70", "400.25", "10", "-1.5", "0.125", "2"};

Texts BoxTexts(const Forms::FEinstell& dialog) {
    Texts texts;
    for (int k = 0; k < 7; ++k) texts[k] = dialog.Text1[k]->text();
    return texts;
}

void TypeTexts(Forms::FEinstell& dialog, const Texts& texts) {
    for (int k = 0; k < 7; ++k) dialog.Text1[k]->setText(texts[k]);
}

std::string SavedText(const char* key) {
    return Settings::FindProfileValue(Testing::ReadBytes(SettingsFilePath()), "GPS", key)
        .value_or("(missing)");
}

// A conversion window has loaded the parameters (and set the settings path) before any
// dialog opens; the fixture does the same with Korvan, the dialog's owner.
class FEinstellTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        owner_ = std::make_unique<Forms::Korvan>(settings_);
        owner_->show();
    }
    void TearDown() override {
        owner_.reset();
        WindowTest::TearDown();
    }
    std::unique_ptr<Forms::Korvan> owner_;
};

TEST_F(FEinstellTest, HasTheLayoutOfTheParameterDialog) {
    Forms::FEinstell dialog(settings_, owner_.get());
    ShowAndActivate(dialog);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Datum-Shift-Parameter Bessel -> WGS84"));
    // 4950 × 3180 twips (330 × 212) for the parameters and presets, the method choice below;
    // wider where the title needs it.
    EXPECT_GE(dialog.width(), 330);
    EXPECT_EQ(dialog.height(), 291);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(dialog.windowIcon().isNull());

    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("Gebiet"));
    EXPECT_EQ(dialog.Label2->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(dialog.Label2->font().weight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(dialog.Label2->font().pointSizeF(), 9.75);

    const std::array<QString, 7> captions{"dx [m]",     "dy [m]",     "dz [m]",    "dm [ppm]",
                                          "rotx [sek]", "roty [sek]", "rotz [sek]"};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(dialog.Label1[k]->text(), captions[k]);
        EXPECT_EQ(dialog.Text1[k]->geometry(), QRect(93, 37 + 22 * k, 50, 19));
    }
    EXPECT_EQ(dialog.Label3->text(), QStringLiteral("Methode"));
    EXPECT_EQ(dialog.Option1[0]->text(), QStringLiteral("7 Parameter (WGS84)"));
    EXPECT_GE(dialog.Option1[0]->y(), 212) << "below the parameters and presets";
    EXPECT_GT(dialog.Option1[1]->y(), dialog.Option1[0]->y());
    EXPECT_GT(dialog.Option1[2]->y(), dialog.Option1[1]->y());
    EXPECT_LE(dialog.Option1[2]->geometry().bottom(), dialog.height());
    EXPECT_EQ(dialog.Option1[2]->text(), QStringLiteral("amtlich für"));
    // The seven parameter boxes are the dialog's only text boxes, none of them hidden.
    const QList<QLineEdit*> boxes = dialog.findChildren<QLineEdit*>();
    EXPECT_EQ(boxes.size(), 7);
    for (const QLineEdit* box : boxes) EXPECT_TRUE(box->isVisible());

    const std::array<std::pair<int, QString>, 4> presets{
        {{4, "BRD gesamt"}, {1, "BRD gesamt 2"}, {2, "BRD gesamt 3"}, {3, "NRW"}}};
    int previousTop = -1;
    for (const auto& [index, caption] : presets) {
        EXPECT_EQ(dialog.cmd[index]->text(), caption);
        EXPECT_GT(dialog.cmd[index]->y(), previousTop) << "the column runs from top to bottom";
        previousTop = dialog.cmd[index]->y();
    }
    EXPECT_EQ(dialog.cmd[9]->toolTip(), QStringLiteral("Abbruch (alte Werte)"));
    EXPECT_EQ(dialog.cmd[0]->toolTip(), QStringLiteral("neue Werte übernehmen"));
    // Enter accepts, as the door does, wherever the focus is.
    EXPECT_TRUE(dialog.cmd[0]->isDefault());
    for (int index : {1, 2, 3, 4, 5, 9}) {
        EXPECT_FALSE(dialog.cmd[index]->isDefault());
        EXPECT_FALSE(dialog.cmd[index]->autoDefault());
    }
    EXPECT_EQ(dialog.cmd[5]->text(), QStringLiteral("Vorgabe"));
    EXPECT_GT(dialog.cmd[5]->y(), dialog.cmd[3]->y()) << "below the presets";

    EXPECT_EQ(QApplication::focusWidget(), dialog.cmd[9]);
    std::vector<QWidget*> expected{
        dialog.cmd[9],   dialog.cmd[0],   dialog.Text1[0], dialog.Text1[1], dialog.Text1[2],
        dialog.Text1[3], dialog.Text1[4], dialog.Text1[5], dialog.Text1[6], dialog.cmd[4],
        dialog.cmd[3],   dialog.cmd[1],   dialog.cmd[2],   dialog.cmd[5],   dialog.Option1[0]};
#if KORVAN_WITH_GRID
    // Disabled in a build without PROJ.
    expected.push_back(dialog.Option1[1]);
    expected.push_back(dialog.GridBox);
    expected.push_back(dialog.Option1[2]);
#endif
    expected.push_back(dialog.StateBox);
    EXPECT_EQ(TabChain(dialog.cmd[9]), expected);
}

TEST_F(FEinstellTest, OpensFilledWithTheParametersInForce) {
    {
        Forms::FEinstell dialog(settings_, owner_.get());
        EXPECT_EQ(BoxTexts(dialog), kDefaultTexts) << "no settings file: the defaults";
    }
    settings_.parameters = kSomeSet;
    Forms::FEinstell dialog(settings_, owner_.get());
    EXPECT_EQ(BoxTexts(dialog), kSomeSetTexts);
}

TEST_F(FEinstellTest, OpensFilledWithThePointUnderACommaLocale) {
    ScopedLocale german("de_DE.UTF-8");
    Forms::FEinstell dialog(settings_, owner_.get());
    EXPECT_EQ(BoxTexts(dialog), kDefaultTexts);
}

// ---- Presets ------------------------------------------------------------------------------

struct PresetCase {
    std::string name;
    int index;
    Texts texts;
};

void PrintTo(const PresetCase& c, std::ostream* os) {
    *os << c.name;
}

class PresetTest : public FEinstellTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetTest, OnlyRefillsTheBoxes) {
    const PresetCase& c = GetParam();
    const Geodesy::ShiftParameterSet before = settings_.parameters;
    Forms::FEinstell dialog(settings_, owner_.get());
    dialog.show();

    dialog.cmd[c.index]->click();

    EXPECT_EQ(BoxTexts(dialog), c.texts);
    EXPECT_EQ(dialog.Accepted().parameters, before);
    EXPECT_FALSE(SettingsFileExists());
    EXPECT_TRUE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PresetTest,
    ::testing::Values(
        PresetCase{"BRDGesamt", 4, {"582", "105", "414", "8.3", "-1.04", "-0.35", "3.08"}},
        // The defaults except dm: 9.82, not 9.822.
        PresetCase{
            "BRDGesamt2", 1, {"591.28", "81.35", "396.39", "9.82", "-1.477", "0.0736", "1.458"}},
        PresetCase{"BRDGesamt3", 2, {"566", "116", "390", "12.6", "-1.11", "-0.24", "3.76"}},
        PresetCase{"NRW", 3, {"586", "87", "409", "9", "-0.52", "-0.15", "2.82"}}),
    [](const auto& info) { return info.param.name; });

// ---- Accepting, cancelling, closing -------------------------------------------------------

TEST_F(FEinstellTest, AcceptStoresAllSevenValuesSavesThemAndCloses) {
    Forms::FEinstell dialog(settings_, owner_.get());
    dialog.show();
    TypeTexts(dialog, kSomeSetTexts);
    dialog.Text1[1]->setText(QStringLiteral("  -70  "));  // blanks around a number are allowed
    MessageRecorder messages;

    dialog.cmd[0]->click();

    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(dialog.Accepted().parameters, kSomeSet);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(SettingsFileExists());
    const std::array<const char*, 7> keys{"dx", "dy", "dz", "dm", "rotx", "roty", "rotz"};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(SavedText(keys[k]), kSomeSetTexts[k].toStdString()) << keys[k];
    }
}

TEST_F(FEinstellTest, AcceptUnderACommaLocaleSavesThePoint) {
    ScopedLocale german("de_DE.UTF-8");
    Forms::FEinstell dialog(settings_, owner_.get());
    dialog.show();
    dialog.Text1[0]->setText(QStringLiteral("591.5"));
    MessageRecorder messages;

    dialog.cmd[0]->click();

    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_DOUBLE_EQ(dialog.Accepted().parameters.dx, 591.5);
    EXPECT_EQ(SavedText("dx"), "591.5");
}

enum class Leave { CancelButton, CloseBox };
void PrintTo(Leave leave, std::ostream* os) {
    *os << (leave == Leave::CancelButton ? "CancelButton" : "CloseBox");
}

class LeaveTest : public FEinstellTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeaveTest, StoresNothingAndTheNextOpeningShowsTheOldValues) {
    const Geodesy::ShiftParameterSet before = settings_.parameters;
    {
        Forms::FEinstell dialog(settings_, owner_.get());
        dialog.show();
        dialog.cmd[3]->click();  // a preset
        dialog.Text1[0]->setText(QStringLiteral("1"));
        if (GetParam() == Leave::CancelButton) {
            dialog.cmd[9]->click();
        } else {
            dialog.close();
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.Accepted().parameters, before);
    }
    EXPECT_FALSE(SettingsFileExists());
    Forms::FEinstell next(settings_, owner_.get());
    EXPECT_EQ(BoxTexts(next), kDefaultTexts);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveTest, ::testing::Values(Leave::CancelButton, Leave::CloseBox),
                         ::testing::PrintToStringParamName());

struct NotANumberCase {
    std::string name;
    int box;
    QString text;
    QString reason;  // the plain line below the message
};

void PrintTo(const NotANumberCase& c, std::ostream* os) {
    *os << c.name;
}

class StrictAcceptTest : public FEinstellTest,
                         public ::testing::WithParamInterface<NotANumberCase> {};

TEST_P(StrictAcceptTest, ABoxWithoutANumberIsReportedAndNothingIsStoredOrSaved) {
    const NotANumberCase& c = GetParam();
    const Geodesy::ShiftParameterSet before = settings_.parameters;
    Forms::FEinstell dialog(settings_, owner_.get());
    dialog.show();
    TypeTexts(dialog, kSomeSetTexts);  // valid new values in every other box
    dialog.Text1[c.box]->setText(c.text);
    MessageRecorder messages;

    dialog.cmd[0]->click();

    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].title, QStringLiteral("Korvan"));
    EXPECT_EQ(messages.Messages()[0].owner, &dialog);
    EXPECT_EQ(messages.Messages()[0].text,
              QStringLiteral("Folgender Fehler erfolgte:\r\nTypen unverträglich\r\n"
                             " Errornummer:13\r\nin: ini\r\n\r\n") +
                  c.reason);
    EXPECT_EQ(dialog.Accepted().parameters, before);
    EXPECT_FALSE(SettingsFileExists());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Text1[c.box]->text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StrictAcceptTest,
    ::testing::Values(NotANumberCase{"TwoCommasInDx", 0, QStringLiteral("591,28,5"),
                                     QStringLiteral("dx: „591,28,5“ ist keine Zahl.")},
                      NotANumberCase{"EmptyDx", 0, QString(),
                                     QStringLiteral("dx: Das Feld ist leer.")},
                      NotANumberCase{"LettersInDm", 3, QStringLiteral("abc"),
                                     QStringLiteral("dm: „abc“ ist keine Zahl.")},
                      NotANumberCase{"UnitAfterRotz", 6, QStringLiteral("1.458 sek"),
                                     QStringLiteral("rotz: „1.458 sek“ ist keine Zahl.")}),
    [](const auto& info) { return info.param.name; });

// The boxes take the decimal comma the conversion windows take.
TEST_F(FEinstellTest, AcceptReadsADecimalComma) {
    Forms::FEinstell dialog(settings_, owner_.get());
    dialog.show();
    TypeTexts(dialog, kSomeSetTexts);
    dialog.Text1[0]->setText(QStringLiteral("591,5"));
    dialog.Text1[6]->setText(QStringLiteral("-0,25"));
    MessageRecorder messages;

    dialog.cmd[0]->click();

    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(dialog.Accepted().parameters.dx, 591.5);
    EXPECT_EQ(dialog.Accepted().parameters.rotz, -0.25);
    EXPECT_EQ(SavedText("dx"), "591.5");
    EXPECT_EQ(SavedText("rotz"), "-0.25");
}

// The preset whose seven values the boxes hold is pressed; "Vorgabe" is the program's own.
TEST_F(FEinstellTest, TheActivePresetIsMarkedAndVorgabeRestoresTheDefaults) {
    const Geodesy::ShiftParameterSet before = settings_.parameters;
    Forms::FEinstell dialog(settings_, owner_.get());
    dialog.show();
    const auto pressed = [&] {
        std::vector<int> indices;
        for (int index : {1, 2, 3, 4, 5}) {
            if (dialog.cmd[index]->isChecked()) indices.push_back(index);
        }
        return indices;
    };
    EXPECT_EQ(pressed(), std::vector<int>{5}) << "no settings file: the defaults";
    dialog.cmd[4]->click();  // "BRD gesamt"
    EXPECT_EQ(pressed(), std::vector<int>{4});
    dialog.cmd[4]->click();  // again: still the one in the boxes
    EXPECT_EQ(pressed(), std::vector<int>{4});
    dialog.Text1[3]->setText(QStringLiteral("8,30"));  // the same number, typed otherwise
    EXPECT_EQ(pressed(), std::vector<int>{4});
    dialog.Text1[3]->setText(QStringLiteral("8.31"));
    EXPECT_EQ(pressed(), std::vector<int>{});
    dialog.cmd[1]->click();  // "BRD gesamt 2": dm 9.82, not the default 9.822
    EXPECT_EQ(pressed(), std::vector<int>{1});
    dialog.cmd[5]->click();
    EXPECT_EQ(BoxTexts(dialog), kDefaultTexts);
    EXPECT_EQ(pressed(), std::vector<int>{5});
    EXPECT_EQ(dialog.Accepted().parameters, before) << "nothing stored yet";
}

TEST_F(FEinstellTest, AFailedSaveIsReportedWithPathAndReasonAndTheValuesStayInForce) {
    settings_.iniPath = "/nonexistent-korvan-folder/GPS.ini";
    Forms::FEinstell dialog(settings_, owner_.get());
    dialog.show();
    TypeTexts(dialog, kSomeSetTexts);
    MessageRecorder messages;

    dialog.cmd[0]->click();

    ASSERT_EQ(messages.Messages().size(), 1u);
    const QString& text = messages.Messages()[0].text;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("Folgender Fehler erfolgte:"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Fehler beim Zugriff auf Pfad/Datei")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("/nonexistent-korvan-folder/GPS.ini")));
    EXPECT_EQ(lines[2], QStringLiteral(" Errornummer:75"));
    EXPECT_EQ(lines[3], QStringLiteral("in: ini"));
    EXPECT_EQ(dialog.Accepted().parameters, kSomeSet);
    EXPECT_TRUE(dialog.Accepted().unsaved);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The window puts accepted values in force although their save failed, and a window loaded
// afterwards keeps them instead of reading the settings file.
TEST_F(FEinstellTest, AcceptedValuesWhoseSaveFailedStayInForceForEveryWindow) {
    settings_.iniPath = "/nonexistent-korvan-folder/GPS.ini";
    MessageRecorder messages;
    const bool answered = AnswerModal<Forms::FEinstell>(
        [&](Forms::FEinstell& dialog) {
            TypeTexts(dialog, kSomeSetTexts);
            dialog.cmd[0]->click();
        },
        [&] { owner_->Cmd_Click(0); });
    ASSERT_TRUE(answered);
    EXPECT_EQ(messages.Messages().size(), 1u) << "the failed save";
    EXPECT_EQ(settings_.parameters, kSomeSet);
    EXPECT_TRUE(settings_.unsaved);

    const Forms::GPS2GK gps2gk(settings_);
    EXPECT_EQ(settings_.parameters, kSomeSet);
    EXPECT_FALSE(SettingsFileExists());
}

// ---- From the conversion windows ----------------------------------------------------------

class FromWindowTest : public WindowTest, public ::testing::WithParamInterface<WindowKind> {};

TEST_P(FromWindowTest, SettingsButtonOpensTheDialogModallyCentredOverTheWindow) {
    const auto w = MakeWindow(GetParam(), settings_);
    w->move(200, 200);  // room on every side, so that the screen does not move the dialog
    ShowAndActivate(*w);
    const bool answered = AnswerModal<Forms::FEinstell>(
        [&](Forms::FEinstell& dialog) {
            EXPECT_EQ(dialog.parentWidget(), w.get());
            EXPECT_TRUE(dialog.isModal());
            EXPECT_LE(
                (dialog.frameGeometry().center() - w->frameGeometry().center()).manhattanLength(),
                2);
            EXPECT_EQ(dialog.focusWidget(), dialog.cmd[9]);
            dialog.cmd[9]->click();
        },
        [&] { w->Cmd_Click(0); });
    EXPECT_TRUE(answered);
}

// Enter accepts the dialog, and Enter right after it computes: the focus is back in the
// window's box, not on the settings button that opened the dialog.
TEST_P(FromWindowTest, EnterAcceptsAndTheNextEnterComputes) {
    const auto w = MakeWindow(GetParam(), settings_);
    ShowAndActivate(*w);
    w->Cmd[0]->setFocus();  // as a click on it leaves it
    for (Forms::ResultLabel* label : w->Lb) label->clear();
    const bool answered = AnswerModal<Forms::FEinstell>(
        [&](Forms::FEinstell& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); },
        [&] { w->Cmd[0]->click(); });
    ASSERT_TRUE(answered);
    QApplication::processEvents();
    // The box that gets the keys once the window is active again.
    QWidget* focus = w->focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_NE(qobject_cast<Forms::NumberBox*>(focus), nullptr) << focus->metaObject()->className();
    EXPECT_EQ(focus->window(), w.get());
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(Results(*w), StartResults(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Windows, FromWindowTest,
                         ::testing::Values(WindowKind::Korvan, WindowKind::GPS2GK),
                         [](const auto& info) { return KindName(info.param); });

// A preset accepted in the dialog, then the start values computed again. The expected numbers
// come from PROJ's cct (9.1.1) running the same chain with the preset's parameters:
//   GK → WGS84: +proj=pipeline +step +inv +proj=tmerc +algo=poder_engsager +lat_0=0 +lon_0=9
//               +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +step +proj=cart +ellps=bessel
//               +step +proj=helmert +x=.. +y=.. +z=.. +s=.. +rx=.. +ry=.. +rz=..
//               +convention=coordinate_frame +step +inv +proj=cart +ellps=WGS84
//   WGS84 → GK: cart on WGS84, helmert with every parameter negated, inverse cart on Bessel,
//               the same tmerc.
// The program and cct agree to 1e-9° and 0.7 mm on these points; the tolerances (2e-9°, 1 mm)
// add the rounding of the window's texts. A wrong preset value or parameter moves the results
// by far more (1 m of dx is about 1e-5°).
struct NewParametersCase {
    std::string name;
    WindowKind kind;
    int preset;  // index of the preset button
    std::array<double, 3> expected;
    std::array<double, 3> tolerance;
};

void PrintTo(const NewParametersCase& c, std::ostream* os) {
    *os << c.name;
}

double LabelNumber(const QString& text) {
    const std::string number = text.trimmed().toStdString();
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    EXPECT_TRUE(error == std::errc() && end == number.data() + number.size()) << number;
    return value;
}

class NewParametersTest : public WindowTest,
                          public ::testing::WithParamInterface<NewParametersCase> {};

TEST_P(NewParametersTest, AcceptedParametersApplyFromTheNextComputationOnly) {
    const NewParametersCase& c = GetParam();
    const auto w = MakeWindow(c.kind, settings_);
    ShowAndActivate(*w);
    w->Cmd_Click(4);
    const std::array<QString, 3> first = Results(*w);

    const bool answered = AnswerModal<Forms::FEinstell>(
        [&](Forms::FEinstell& dialog) {
            dialog.cmd[c.preset]->click();
            dialog.cmd[0]->click();
        },
        [&] { w->Cmd_Click(0); });
    ASSERT_TRUE(answered);
    EXPECT_EQ(Results(*w), first) << "no computation when the dialog closes";

    w->Cmd_Click(4);

    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(LabelNumber(w->Lb[k]->text()), c.expected[k], c.tolerance[k])
            << "Lb(" << k << ")";
    }
}

constexpr std::array<double, 3> kDegreesTolerance{2e-9, 2e-9, 1e-3};
constexpr std::array<double, 3> kMetresTolerance{1e-3, 1e-3, 1e-3};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Presets, NewParametersTest, ::testing::Values(
    //                name               window              preset  expected (cct)                                   tolerance
    NewParametersCase{"KorvanNRW",       WindowKind::Korvan, 3, {54.072149943525, 9.977946523737, 68.238675514236}, kDegreesTolerance},
    NewParametersCase{"KorvanBRDGesamt", WindowKind::Korvan, 4, {54.072152775780, 9.977947518057, 67.341330040246}, kDegreesTolerance},
    NewParametersCase{"GPS2GKNRW",       WindowKind::GPS2GK, 3, {3564083.654586, 5993950.063768, 26.125626},        kMetresTolerance},
    NewParametersCase{"GPS2GKBRDGesamt", WindowKind::GPS2GK, 4, {3564083.595557, 5993949.747835, 27.023845},        kMetresTolerance}),
    [](const auto& info) { return info.param.name; });
// clang-format on

}  // namespace
}  // namespace FormsTesting
