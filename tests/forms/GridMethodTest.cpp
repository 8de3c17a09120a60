// The grid as the second method: the dialog's choice, its storage in GPS.ini, the windows'
// titles, their results through the grid and its failures in the error box. Expected results
// are cct's for the pipeline in tests/grid/GridShiftTest.cpp, in the windows' text rule.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <filesystem>
#include <string>

#include "TempFolder.hpp"
#include "WindowTesting.hpp"
#include "forms/FEinstell.hpp"
#include "forms/GPS2GK.hpp"
#include "forms/Korvan.hpp"
#include "forms/WindowTools.hpp"
#include "geodesy/ShiftParameters.hpp"
#include "settings/PrivateProfile.hpp"
#include "settings/Settings.hpp"

namespace FormsTesting {
namespace {

class GridMethodTest : public WindowTest {
  protected:
    void TearDown() override {
        settings_.gridName.clear();
        WindowTest::TearDown();
    }
};

// A GPS.ini that cannot be read would leave the seven parameters in force where the user chose
// the grid: one box per load says so, with the file and the reason.
TEST_F(GridMethodTest, AnUnreadableSettingsFileIsReportedOncePerLoad) {
    std::filesystem::create_directory(SettingsFilePath());
    MessageRecorder messages;
    const auto w = MakeWindow(WindowKind::Korvan, settings_);
    ASSERT_EQ(messages.Messages().size(), 1u);
    const std::string text = messages.Messages()[0].text.toStdString();
    const std::string head =
        "Die Einstellungsdatei \u201E" + SettingsFilePath() + "\u201C kann nicht gelesen werden (";
    const std::string tail =
        "); statt ihrer Werte gelten die Vorgabewerte: die sieben Datum-Shift-Parameter, kein "
        "Gitter.";
    // The reason is the system's: POSIX opens the folder and finds it no file; Windows refuses
    // to open a folder as a file at all.
    EXPECT_TRUE(text == head + "Keine gewöhnliche Datei" + tail ||
                text == head + "Zugriff verweigert" + tail)
        << text;
    EXPECT_EQ(FullTitle(*w), QStringLiteral("Korvan"));
}

#if KORVAN_WITH_GRID

void WriteSettings(const std::string& text) {
    Testing::WriteBytes(SettingsFilePath(), text);
}

bool SevenParameterControlsEnabled(const Forms::FEinstell& dialog) {
    bool any = false;
    bool all = true;
    for (int k = 0; k < 7; ++k) {
        any |= dialog.Text1[k]->isEnabled();
        all &= dialog.Text1[k]->isEnabled();
    }
    for (int preset : {1, 2, 3, 4}) {
        any |= dialog.cmd[preset]->isEnabled();
        all &= dialog.cmd[preset]->isEnabled();
    }
    EXPECT_EQ(any, all) << "the boxes and presets go together";
    return all;
}

TEST_F(GridMethodTest, TheDialogStoresTheMethodAndTheWindowsShowIt) {
    Forms::Korvan korvan(settings_);
    ShowAndActivate(korvan);
    EXPECT_EQ(FullTitle(korvan), QStringLiteral("Korvan"));
    const bool answered = AnswerModal<Forms::FEinstell>(
        [&](Forms::FEinstell& dialog) {
            EXPECT_TRUE(dialog.Option1[0]->isChecked()) << "no GPS.ini: the seven parameters";
            EXPECT_TRUE(SevenParameterControlsEnabled(dialog));
            EXPECT_EQ(dialog.Option1[1]->text(), QStringLiteral("Gitter"));
            EXPECT_EQ(dialog.GridBox->currentText(), QStringLiteral("BeTA2007 (AdV)"));

            dialog.Option1[1]->click();
            EXPECT_FALSE(SevenParameterControlsEnabled(dialog));
            EXPECT_TRUE(dialog.cmd[0]->isEnabled());
            EXPECT_TRUE(dialog.cmd[9]->isEnabled());
            EXPECT_EQ(settings_.gridName, "") << "nothing is stored before the acceptance";
            dialog.Cmd_Click(0);
        },
        [&] { korvan.Cmd_Click(0); });
    ASSERT_TRUE(answered);
    EXPECT_EQ(settings_.gridName, "BETA2007.gsb");
    EXPECT_EQ(Testing::ReadBytes(SettingsFilePath()),
              "[GPS]\ndx=591.28\ndy=81.35\ndz=396.39\ndm=9.822\nrotx=-1.477\nroty=0.0736\n"
              "rotz=1.458\ngrid=BETA2007.gsb\n");
    // Korvan opened the dialog; GPS2GK opens later and loads the method from GPS.ini.
    EXPECT_EQ(FullTitle(korvan), QStringLiteral("Korvan \u2013 DHDN \u2013 BeTA2007"));
    settings_.gridName.clear();
    Forms::GPS2GK gps2gk(settings_);
    EXPECT_EQ(FullTitle(gps2gk), QStringLiteral("GPS2GK \u2013 DHDN \u2013 BeTA2007"));
    EXPECT_EQ(settings_.gridName, "BETA2007.gsb");
    gps2gk.SetZone(4);
    EXPECT_EQ(FullTitle(gps2gk),
              QStringLiteral("GPS2GK \u2013 DHDN \u2013 BeTA2007 \u2013 Streifen 4"));
    gps2gk.SetZone(3);
    gps2gk.show();

    ASSERT_TRUE(AnswerModal<Forms::FEinstell>(
        [](Forms::FEinstell& dialog) {
            EXPECT_TRUE(dialog.Option1[1]->isChecked()) << "reopened with the grid in force";
            EXPECT_FALSE(SevenParameterControlsEnabled(dialog));
            dialog.Option1[0]->click();
            EXPECT_TRUE(SevenParameterControlsEnabled(dialog));
            dialog.Cmd_Click(0);
        },
        [&] { gps2gk.Cmd_Click(0); }));
    EXPECT_EQ(settings_.gridName, "");
    EXPECT_EQ(Settings::FindProfileValue(Testing::ReadBytes(settings_.iniPath), "GPS", "grid"), "");
    EXPECT_EQ(FullTitle(korvan), QStringLiteral("Korvan"));
    EXPECT_EQ(FullTitle(gps2gk), QStringLiteral("GPS2GK"));
}

TEST_F(GridMethodTest, LeavingTheDialogOtherwiseStoresNoMethod) {
    Forms::Korvan korvan(settings_);
    Forms::FEinstell dialog(settings_, &korvan);
    ShowAndActivate(dialog);
    dialog.Option1[1]->click();
    dialog.close();
    EXPECT_EQ(dialog.Accepted().gridName, "");
    EXPECT_FALSE(SettingsFileExists());
}

// The seven values are read and kept under the grid too; one that cannot be read must be
// correctable, so its box comes back on with the seven parameters.
TEST_F(GridMethodTest, AnUnreadableBoxUnderTheGridComesBackOnForItsCorrection) {
    Forms::Korvan korvan(settings_);
    korvan.show();
    Forms::FEinstell dialog(settings_, &korvan);
    ShowAndActivate(dialog);
    dialog.Text1[2]->setText(QStringLiteral("396,39 m"));
    dialog.Option1[1]->click();
    MessageRecorder messages;

    dialog.cmd[0]->click();

    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Option1[0]->isChecked());
    EXPECT_TRUE(SevenParameterControlsEnabled(dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.Text1[2]);
    EXPECT_EQ(dialog.Text1[2]->selectedText(), QStringLiteral("396,39 m"));
    EXPECT_EQ(dialog.Accepted().gridName, "");
    EXPECT_FALSE(SettingsFileExists());
}

struct GridCase {
    std::string name;
    WindowKind kind;
    std::array<QString, 3> results;
};

void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

class GridComputeTest : public GridMethodTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridComputeTest, TheStartValuesThroughTheGridKeepTheirHeight) {
    WriteSettings("[GPS]\ngrid=BETA2007.gsb\n");
    const auto w = MakeWindow(GetParam().kind, settings_);
    MessageRecorder messages;
    w->Cmd_Click(4);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Results(*w), GetParam().results);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, GridComputeTest,
    ::testing::Values(
        // cct: 54.072144448688, 9.977961698811
        GridCase{"Korvan",
                 WindowKind::Korvan,
                 {QStringLiteral("  54.0721444497"), QStringLiteral("   9.9779616998"),
                  QStringLiteral("   28.590")}},
        // cct -I: 3564082.643450, 5993950.659775
        GridCase{"GPS2GK",
                 WindowKind::GPS2GK,
                 {QStringLiteral("  3564082.643"), QStringLiteral("  5993950.660"),
                  QStringLiteral("       65.780")}}),
    [](const auto& info) { return info.param.name; });

TEST_F(GridMethodTest, AMissingGridOrAPointOutsideItGoesToTheErrorBox) {
    WriteSettings("[GPS]\ngrid=BETA2007.gsb\n");
    const auto w = MakeWindow(WindowKind::Korvan, settings_);
    w->Cmd_Click(4);
    const std::array<QString, 3> before = Results(*w);
    ASSERT_FALSE(before[0].isEmpty());

    MessageRecorder messages;
    w->Text1[1]->setText(QStringLiteral("4993949.046"));  // 45° N, south of the grid
    w->Cmd_Click(4);
    settings_.gridName = "fehlt.gsb";
    w->Text1[1]->setText(QStringLiteral("5993949.046"));
    w->Cmd_Click(4);

    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text,
              QStringLiteral("Folgender Fehler erfolgte:\r\nDer Punkt liegt außerhalb des "
                             "Gitters (BeTA2007)\r\n Errornummer:1002\r\nin: Tov"));
    const QString& missing = messages.Messages()[1].text;
    EXPECT_TRUE(missing.contains(QStringLiteral(" Errornummer:1003\r\n"))) << missing.toStdString();
    // The places looked at, each system its own (their order is the grid suite's matter).
    EXPECT_TRUE(missing.contains(QStringLiteral("fehlt.gsb\u201C wurde nicht gefunden; gesucht: ")))
        << missing.toStdString();
    EXPECT_EQ(Results(*w), before);
}

// The grid passes the height unchanged: its caption says so while the grid is in force, and
// ends before its label; the seven parameters bring back the seed's caption.
TEST_F(GridMethodTest, TheHeightCaptionSaysUnchangedWhileTheGridIsInForce) {
    Forms::Korvan korvan(settings_);
    Forms::GPS2GK gps2gk(settings_);
    gps2gk.show();
    ShowAndActivate(korvan);
    const QRect seedPlace = korvan.LbCaption[2]->geometry();
    EXPECT_EQ(korvan.LbCaption[2]->text(), QStringLiteral("Höhe (m)"));
    EXPECT_EQ(gps2gk.LbCaption[2]->text(), QStringLiteral("Z       (m)"));

    ASSERT_TRUE(AnswerModal<Forms::FEinstell>(
        [](Forms::FEinstell& dialog) {
            EXPECT_EQ(FullTitle(dialog), QStringLiteral("Datum-Shift-Parameter Bessel -> WGS84"));
            dialog.Option1[1]->click();
            EXPECT_EQ(FullTitle(dialog),
                      QStringLiteral("Datum-Shift-Parameter DHDN -> ETRS89 (BeTA2007)"));
            dialog.Cmd_Click(0);
        },
        [&] { korvan.Cmd_Click(0); }));

    EXPECT_EQ(korvan.LbCaption[2]->text(), QStringLiteral("Höhe (unverändert)"));
    EXPECT_EQ(gps2gk.LbCaption[2]->text(), QStringLiteral("Z (unverändert)"));
    // The captions must end before their labels in the font the layout was made for; where
    // that font is missing (Wine's offscreen platform), even the seed's captions do not fit.
    const QLabel& seedCaption = *korvan.LbCaption[0];
    const bool layoutFont =
        seedCaption.x() + seedCaption.fontMetrics().horizontalAdvance(seedCaption.text()) <=
        korvan.Lb[0]->x();
    if (layoutFont) {
        for (Forms::ConversionWindow* w : {static_cast<Forms::ConversionWindow*>(&korvan),
                                           static_cast<Forms::ConversionWindow*>(&gps2gk)}) {
            const QLabel& caption = *w->LbCaption[2];
            EXPECT_LE(caption.x() + caption.fontMetrics().horizontalAdvance(caption.text()),
                      w->Lb[2]->x())
                << caption.text().toStdString();
            EXPECT_GE(caption.x(), 0);
        }
    }
    // A window opened now loads the method and shows the same.
    const auto later = MakeWindow(WindowKind::Korvan, settings_);
    EXPECT_EQ(later->LbCaption[2]->text(), QStringLiteral("Höhe (unverändert)"));

    ASSERT_TRUE(AnswerModal<Forms::FEinstell>(
        [](Forms::FEinstell& dialog) {
            EXPECT_EQ(FullTitle(dialog),
                      QStringLiteral("Datum-Shift-Parameter DHDN -> ETRS89 (BeTA2007)"));
            dialog.Option1[0]->click();
            EXPECT_EQ(FullTitle(dialog), QStringLiteral("Datum-Shift-Parameter Bessel -> WGS84"));
            dialog.Cmd_Click(0);
        },
        [&] { korvan.Cmd_Click(0); }));
    EXPECT_EQ(korvan.LbCaption[2]->text(), QStringLiteral("Höhe (m)"));
    EXPECT_EQ(korvan.LbCaption[2]->geometry(), seedPlace);
    EXPECT_EQ(gps2gk.LbCaption[2]->text(), QStringLiteral("Z       (m)"));
}

TEST_F(GridMethodTest, TheAboutBoxNamesTheGridAndItsFile) {
    WriteSettings("[GPS]\ngrid=BETA2007.gsb\n");
    const auto w = MakeWindow(WindowKind::GPS2GK, settings_);
    const QString text = Forms::AboutText(settings_);
    // The grid is where this system finds it: in Debian's folder of PROJ's data, or (Windows,
    // which has none) beside the program, where the Windows suite puts it.
    const QString settings = QString::fromStdString(SettingsFilePath());
    const QString besideProgram =
        settings.left(settings.size() - QStringLiteral("GPS.ini").size()) +
        QStringLiteral("BETA2007.gsb");
    const QString method = QStringLiteral(
        "\nMethode: Gitter BeTA2007 DHDN -> ETRS89 (Höhe unverändert)\nGitterdatei: ");
    const QString rest =
        QStringLiteral("\nBezugssystem: DHDN\nEinstellungen: ") + settings + QStringLiteral("\n");
    EXPECT_TRUE(text.contains(method + QStringLiteral("/usr/share/proj/BETA2007.gsb") + rest) ||
                text.contains(method + besideProgram + rest))
        << text.toStdString();
}

TEST_F(GridMethodTest, TheAboutBoxCreditsEachGridPublisherAndLicence) {
    const QString text = Forms::AboutText(settings_);
    for (const char* line :
         {"\nBeTA2007 © AdV: freie Weitergabe erlaubt",
          "\nHeTA2010 © HVBG Hessen: Datenlizenz Deutschland – Namensnennung 2.0",
          "\nSeTa2016 © LVGL Saarland: CC BY 4.0", "\nNTv2gridTH © TLBG Thüringen: CC BY 4.0",
          "\nGCG2016 © BKG: CC BY 4.0"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    }
}

#else

TEST_F(GridMethodTest, ABuildWithoutProjOffersNoGrid) {
    Forms::Korvan korvan(settings_);
    Forms::FEinstell dialog(settings_, &korvan);
    EXPECT_FALSE(dialog.Option1[1]->isEnabled());
    EXPECT_TRUE(dialog.Option1[1]->toolTip().contains(QStringLiteral("ohne Gitter")));
}

#endif

}  // namespace
}  // namespace FormsTesting
