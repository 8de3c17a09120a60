// The datum, the official method and the heights in the windows: the context menus, the
// parameter dialog's third method, GPS.ini, the titles and captions, and the file dialog.
// Expected results are cct's, as the core's tables give them with their pipelines
// (tests/core/SystemsTest.cpp, tests/core/HeightsTest.cpp), in the windows' text rule.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.hpp"
#include "WindowTesting.hpp"
#include "forms/FEinstell.hpp"
#include "forms/FileConversion.hpp"
#include "forms/GPS2GK.hpp"
#include "forms/Korvan.hpp"
#include "forms/UtmWindow.hpp"
#include "settings/PrivateProfile.hpp"

namespace FormsTesting {
namespace {

#if KORVAN_WITH_GRID

void WriteSettings(const std::string& keys) {
    Testing::WriteBytes(SettingsFilePath(), "[GPS]\n" + keys);
}

std::string SettingsValue(const std::string& key) {
    return Settings::FindProfileValue(Testing::ReadBytes(SettingsFilePath()), "GPS", key)
        .value_or("(fehlt)");
}

std::array<QString, 3> Trimmed(const std::array<QString, 3>& texts) {
    return {texts[0].trimmed(), texts[1].trimmed(), texts[2].trimmed()};
}

void Type(Forms::ConversionWindow& window, const std::array<QString, 3>& point) {
    for (std::size_t k = 0; k < 3; ++k) window.Text1[k]->setText(point[k]);
}

// The official grids in the folder "Gitter" beside GPS.ini, where a user's grids are found: the
// test program has no package folder of grids beside it.
class SystemChoicesTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        namespace fs = std::filesystem;
        gitter_ = fs::path(SettingsFilePath()).parent_path() / "Gitter";
        fs::create_directories(gitter_);
        for (const char* grid :
             {"de_adv_BETA2007.tif", "de_hvbg_hessen_HeTA2010.tif", "de_bkg_gcg2016.tif"}) {
            fs::copy_file(fs::path(KORVAN_SOURCE_GRIDS) / grid, gitter_ / grid,
                          fs::copy_options::overwrite_existing);
        }
    }
    void TearDown() override {
        std::filesystem::remove_all(gitter_);
        WindowTest::TearDown();
    }
    std::filesystem::path gitter_;
};

// 42/83 zone 4 to UTM 33 by EPSG 1775 (cct: 385366.4561 5798046.2984), the height as given;
// chosen in the context menu, kept in GPS.ini, and in force in a window opened afterwards.
TEST_F(SystemChoicesTest, TheDatumMenuConvertsTheEastAndIsKept) {
    Forms::UtmWindow utm(settings_);
    Type(utm, {"4590000", "5800000", "100"});
    MessageRecorder messages;
    utm.MenuDatum[1]->trigger();  // computes at once: the input reads
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(utm.MenuDatum[1]->isChecked());
    EXPECT_EQ(Trimmed(Results(utm)),
              (std::array<QString, 3>{"385366.456", "5798046.298", "100.000"}));
    EXPECT_EQ(
        FullTitle(utm),
        QStringLiteral("UTM \u2013 42/83 \u2013 EPSG 1775 \u2013 GK \u2192 UTM \u2013 Zone 33"));
    EXPECT_EQ(SettingsValue("datum"), "42/83");
    EXPECT_EQ(utm.LbCaption[2]->text(), QStringLiteral("Höhe (unverändert)"));

    settings_ = {};
    Forms::Korvan korvan(settings_);
    EXPECT_EQ(settings_.choices.datum, "42/83");
    EXPECT_TRUE(korvan.MenuDatum[1]->isChecked());
    EXPECT_EQ(FullTitle(korvan), QStringLiteral("Korvan \u2013 42/83 \u2013 EPSG 1775"));

    // Back to DHDN: the seed's title, and the key says so.
    korvan.MenuDatum[0]->trigger();
    EXPECT_EQ(FullTitle(korvan), QStringLiteral("Korvan"));
    EXPECT_EQ(SettingsValue("datum"), "DHDN");
}

// "amtlich" from the parameter dialog: stored, named in the title with the transformation the
// point took. Without a state the nationwide BeTA2007, also in Frankfurt (cct 476934.3135
// 5551218.6228); with Hessen chosen in the menu HeTA2010 (cct 476934.3111 5551218.6236).
TEST_F(SystemChoicesTest, TheOfficialMethodTakesTheStatesGridAndSaysWhich) {
    Forms::UtmWindow utm(settings_);
    ShowAndActivate(utm);
    ASSERT_TRUE(AnswerModal<Forms::FEinstell>(
        [](Forms::FEinstell& dialog) {
            dialog.Option1[2]->click();
            EXPECT_FALSE(dialog.Text1[0]->isEnabled());
            EXPECT_EQ(FullTitle(dialog), QStringLiteral("Datum-Shift amtlich -> ETRS89"));
            dialog.Cmd_Click(0);
        },
        [&] { utm.Cmd_Click(0); }));
    EXPECT_TRUE(settings_.choices.official);
    EXPECT_EQ(SettingsValue("method"), "amtlich");
    EXPECT_EQ(FullTitle(utm), QStringLiteral("UTM \u2013 DHDN \u2013 amtlich \u2013 GK \u2192 "
                                             "UTM \u2013 Zone automatisch"));

    Type(utm, {"3477000", "5553000", "100"});
    MessageRecorder messages;
    utm.Cmd_Click(4);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Trimmed(Results(utm)),
              (std::array<QString, 3>{"476934.313", "5551218.623", "100.000"}));
    EXPECT_EQ(FullTitle(utm), QStringLiteral("UTM \u2013 DHDN \u2013 amtlich: BeTA2007 \u2013 GK "
                                             "\u2192 UTM \u2013 Zone 32"));

    utm.MenuState[7]->trigger();  // Hessen; computes at once
    EXPECT_EQ(SettingsValue("bundesland"), "HE");
    EXPECT_EQ(Trimmed(Results(utm)),
              (std::array<QString, 3>{"476934.311", "5551218.624", "100.000"}));
    EXPECT_TRUE(utm.Lb[0]->Hint().isEmpty());
    // Göttingen with Hessen chosen: converted through HeTA2010 as asked, and the results say
    // that the point is no point of Hessen.
    Type(utm, {"3564528.751", "5710873.143", "100"});
    utm.Cmd_Click(4);
    EXPECT_TRUE(utm.Lb[0]->Hint().contains(QStringLiteral("weit außerhalb von Hessen")))
        << utm.Lb[0]->Hint().toStdString();
    Type(utm, {"3477000", "5553000", "100"});
    utm.Cmd_Click(4);
    EXPECT_TRUE(TitleFits(utm)) << utm.windowTitle().toStdString();
    EXPECT_EQ(FullTitle(utm), QStringLiteral("UTM \u2013 DHDN \u2013 HE \u2013 amtlich: HeTA2010 "
                                             "\u2013 GK \u2192 UTM \u2013 Zone 32"));
    utm.MenuState[0]->trigger();

    // The parameter dialog chooses the state beside the official method, and shows it again.
    ASSERT_TRUE(AnswerModal<Forms::FEinstell>(
        [](Forms::FEinstell& dialog) {
            EXPECT_EQ(dialog.StateBox->currentIndex(), 0);
            EXPECT_GT(dialog.StateBox->x(), dialog.Option1[2]->geometry().right());
            EXPECT_LE(dialog.StateBox->geometry().right(), dialog.width());
            dialog.StateBox->setCurrentIndex(7);  // Hessen
            dialog.Cmd_Click(0);
        },
        [&] { utm.Cmd_Click(0); }));
    EXPECT_EQ(SettingsValue("bundesland"), "HE");
    utm.Cmd_Click(4);
    EXPECT_EQ(FullTitle(utm), QStringLiteral("UTM \u2013 DHDN \u2013 HE \u2013 amtlich: HeTA2010 "
                                             "\u2013 GK \u2192 UTM \u2013 Zone 32"));
    ASSERT_TRUE(AnswerModal<Forms::FEinstell>(
        [](Forms::FEinstell& dialog) {
            EXPECT_EQ(dialog.StateBox->currentText(), QStringLiteral("Hessen"));
            dialog.StateBox->setCurrentIndex(0);
            dialog.Cmd_Click(0);
        },
        [&] { utm.Cmd_Click(0); }));
    EXPECT_EQ(SettingsValue("bundesland"), "");

    // Reopened, the dialog shows the official method chosen.
    ASSERT_TRUE(AnswerModal<Forms::FEinstell>(
        [](Forms::FEinstell& dialog) {
            EXPECT_TRUE(dialog.Option1[2]->isChecked());
            dialog.Option1[0]->click();
            dialog.Cmd_Click(0);
        },
        [&] { utm.Cmd_Click(0); }));
    EXPECT_FALSE(settings_.choices.official);
    EXPECT_EQ(SettingsValue("method"), "");
    EXPECT_EQ(SettingsValue("grid"), "");
}

// Normal heights: Hamburg through BeTA2007 and GCG2016 (cct 53.5037573587 9.9648126856
// 68.6027578491; the window's ten decimals carry the 1e-9 its fixed-width texts have always
// added, see Geodesy::FormatFixed), the captions saying which height each box holds; between
// Gauss-Krüger and UTM the normal height stays.
TEST_F(SystemChoicesTest, NormalHeightsGoThroughTheQuasigeoidAndTheCaptionsSaySo) {
    WriteSettings("grid=BETA2007.gsb\n");
    const auto korvan = MakeWindow(WindowKind::Korvan, settings_);
    EXPECT_EQ(korvan->TextCaption[2]->text(), QStringLiteral("Z-GK (m)"));
    Type(*korvan, {"3564087.91", "5930677.98", "28.59"});
    MessageRecorder messages;
    korvan->MenuHeights[1]->trigger();
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(SettingsValue("heights"), "DHHN2016");
    EXPECT_EQ(Trimmed(Results(*korvan)),
              (std::array<QString, 3>{"53.5037573597", "9.9648126866", "68.603"}));
    EXPECT_EQ(korvan->TextCaption[2]->text(), QStringLiteral("NHN (m)"));
    EXPECT_EQ(korvan->LbCaption[2]->text(), QStringLiteral("ell. Höhe (m)"));
    // The caption ends before its result in the font the layout was made for (Wine's offscreen
    // platform lacks it, and there even the seed's captions do not fit).
    const QLabel& seed = *korvan->LbCaption[0];
    if (seed.x() + seed.fontMetrics().horizontalAdvance(seed.text()) <= korvan->Lb[0]->x()) {
        EXPECT_LE(korvan->LbCaption[2]->geometry().right(), korvan->Lb[2]->x())
            << "the caption ends before its result";
    }

    Forms::UtmWindow utm(settings_);
    EXPECT_TRUE(utm.MenuHeights[1]->isChecked());
    EXPECT_EQ(utm.TextCaption[2]->text(), QStringLiteral("NHN (m)"));
    EXPECT_EQ(utm.LbCaption[2]->text(), QStringLiteral("NHN (m)"));
    Type(utm, {"3564087.91", "5930677.98", "28.59"});
    utm.Cmd_Click(4);
    EXPECT_EQ(Trimmed(Results(utm))[2], QStringLiteral("28.590"));

    // Back to the heights as before: the seed's captions.
    utm.MenuHeights[0]->trigger();
    EXPECT_EQ(korvan->TextCaption[2]->text(), QStringLiteral("Z-GK (m)"));
    EXPECT_EQ(korvan->LbCaption[2]->text(), QStringLiteral("Höhe (unverändert)"));
    EXPECT_EQ(SettingsValue("heights"), "ellipsoidisch");
}

// A grid of the user's own in "Gitter" is offered by its file name and area (PROJ: 47.0–55.3° N,
// 5.5–15.6667° E for this copy of BeTA2007), kept in GPS.ini by that name and found there again;
// through it the start point gives BeTA2007's result (cct 54.072144448688, 9.977961698811).
TEST_F(SystemChoicesTest, AUsersGridIsOfferedWithItsAreaAndConvertsAsItself) {
    std::filesystem::copy_file(gitter_ / "de_adv_BETA2007.tif", gitter_ / "eigenes_gitter.tif");
    const QString caption = QStringLiteral(
        "eigenes_gitter.tif (47,0\u201355,3\u00B0 N, "
        "5,5\u201315,7\u00B0 O)");
    const auto korvan = MakeWindow(WindowKind::Korvan, settings_);
    ShowAndActivate(*korvan);
    ASSERT_TRUE(AnswerModal<Forms::FEinstell>(
        [&](Forms::FEinstell& dialog) {
            const int entry = dialog.GridBox->findText(caption);
            ASSERT_GE(entry, 0);
            EXPECT_EQ(dialog.GridBox->itemText(0), QStringLiteral("BeTA2007 (AdV)"));
            EXPECT_GE(dialog.GridBox->findText(QStringLiteral("HeTA2010 (HVBG Hessen)")), 0);
            EXPECT_LE(dialog.GridBox->geometry().right(), dialog.width());
            dialog.GridBox->setCurrentIndex(entry);
            dialog.Option1[1]->click();
            dialog.Cmd_Click(0);
        },
        [&] { korvan->Cmd_Click(0); }));
    EXPECT_EQ(SettingsValue("grid"), "eigenes_gitter.tif");
    EXPECT_EQ(FullTitle(*korvan), QStringLiteral("Korvan \u2013 DHDN \u2013 eigenes_gitter"));
    MessageRecorder messages;
    korvan->Cmd_Click(4);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Trimmed(Results(*korvan))[0], QStringLiteral("54.0721444497"));

    Testing::TempFolder folder;
    const std::string input = folder.File("liste.txt");
    Testing::WriteBytes(input, "P1 3564087.91 5993949.046 28.59\n");
    Forms::FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs,
                                 settings_, korvan.get());
    EXPECT_EQ(dialog.MethodBox->currentText(), QStringLiteral("Gitter ") + caption);
}

// A misspelt datum in GPS.ini is reported, and DHDN is in force.
TEST_F(SystemChoicesTest, AnUnknownDatumInTheSettingsFileIsReported) {
    WriteSettings("datum=42/38\n");
    MessageRecorder messages;
    const auto korvan = MakeWindow(WindowKind::Korvan, settings_);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.contains(
        QStringLiteral("datum = \u201E42/38\u201C, verwendet: DHDN")))
        << messages.Messages()[0].text.toStdString();
    EXPECT_EQ(FullTitle(*korvan), QStringLiteral("Korvan"));
}

// The file dialog starts from the choices in force and converts with its own.
TEST_F(SystemChoicesTest, TheFileDialogTakesTheDatumMethodAndHeights) {
    WriteSettings("datum=42/83\n");
    Forms::UtmWindow utm(settings_);
    Testing::TempFolder folder;
    const std::string input = folder.File("osten.txt");
    Testing::WriteBytes(input, "P1 4590000 5800000 100\n");
    Forms::FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToUtm,
                                 settings_, &utm);
    EXPECT_EQ(dialog.DatumBox->currentText(), QStringLiteral("42/83"));
    EXPECT_EQ(dialog.MethodBox->currentIndex(), 0);
    EXPECT_EQ(dialog.HeightsBox->currentIndex(), 0);
    dialog.KeepInputBox->setChecked(false);
    ASSERT_TRUE(ConvertToTheEnd(dialog));
    std::istringstream fields(Testing::ReadBytes(folder.File("osten-utm.txt")));
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    EXPECT_EQ(words, (std::vector<std::string>{"P1", "385366.456", "5798046.298", "100.000"}));
    EXPECT_EQ(settings_.choices.datum, "42/83") << "the dialog's choices are its own";
}

// Points the choices cannot take are errors in the error box, never a result: a DHDN grid does
// not serve 42/83, and 57° N lies outside the quasigeoid (no result with the height unchanged).
struct RefusedCase {
    std::string name;
    const char* settings;
    bool utmWindow;  // else GPS2GK
    std::array<QString, 3> point;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedPoint : public SystemChoicesTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPoint, IsAnErrorNotAResult) {
    const RefusedCase& c = GetParam();
    WriteSettings(c.settings);
    std::unique_ptr<Forms::ConversionWindow> window;
    if (c.utmWindow) {
        window = std::make_unique<Forms::UtmWindow>(settings_);
    } else {
        window = std::make_unique<Forms::GPS2GK>(settings_);
    }
    Type(*window, c.point);
    MessageRecorder messages;
    window->Cmd_Click(4);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.contains(QString::fromUtf8(c.reason)))
        << messages.Messages()[0].text.toStdString();
    EXPECT_EQ(Results(*window), (std::array<QString, 3>{}));
}

INSTANTIATE_TEST_SUITE_P(Windows, RefusedPoint,
                         ::testing::Values(RefusedCase{"GridOfAnotherDatum",
                                                       "grid=BETA2007.gsb\ndatum=42/83\n",
                                                       true,
                                                       {"4590000", "5800000", "100"},
                                                       "gilt für DHDN, nicht für 42/83"},
                                           RefusedCase{"OutsideTheQuasigeoid",
                                                       "heights=DHHN2016\n",
                                                       false,
                                                       {"57", "10", "100"},
                                                       "außerhalb des Gitters"}),
                         [](const auto& info) { return info.param.name; });

#endif

}  // namespace
}  // namespace FormsTesting
