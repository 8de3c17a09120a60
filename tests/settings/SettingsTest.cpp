/*
 * Tests how GPS.ini is found, read and saved: the path beside the executable, strict parsing of
 * the seven shift parameters and the method choices with a default and a warning for each value
 * that fails, and saves that write fixed, locale-independent number text while keeping the rest of
 * a hand-written file byte for byte. Most tests write a file with WriteBytes, call
 * ReadSettingsFile, ReadGridName or SaveSettings, and compare the exact bytes with ReadBytes.
 * SettingsState gives each test its own folder and the settings in force from WithSettingsInForce,
 * which the saves take their path and values from.
 */
#include <clocale>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "GermanLocale.hpp"
#include "PathTable.hpp"
#include "SettingsTesting.hpp"
#include "TempFolder.hpp"
#include "geodesy/ShiftParameters.hpp"
#include "platform/Files.hpp"
#include "settings/Settings.hpp"
#include "settings/SettingsFile.hpp"

namespace Settings {
namespace {

using Geodesy::ShiftParameterSet;
using Testing::DefaultParameters;
using Testing::ReadBytes;
using Testing::TempFolder;
using Testing::WriteBytes;

// The text of a settings file that the program creates for the default parameters.
constexpr const char* DefaultFileText =
    "[GPS]\ndx=591.28\ndy=81.35\ndz=396.39\ndm=9.822\nrotx=-1.477\nroty=0.0736\nrotz=1.458\n";

// A value of the settings in force and a folder of its own for each test.
class SettingsState : public Testing::WithSettingsInForce {
  protected:
    // Declared before path_ on purpose: members are initialised in declaration order, and path_ is
    // built from folder_.
    TempFolder folder_;
    std::string path_ = folder_.File("GPS.ini");
};

// For each PathTable row, the ini path must be the executable's parent folder joined with
// IniFileName, so the folder check and the join are tested together.
TEST_P(PathTable, FolderAndFileName) {
    const auto& c = GetParam();
    EXPECT_EQ(Platform::ParentFolder(c.executable), c.folder);
    EXPECT_EQ(Platform::JoinPath(Platform::ParentFolder(c.executable), IniFileName), c.iniPath);
}

// With no GPS.ini present, Load must point iniPath at GPS.ini beside the test program and keep the
// defaults, without creating the file.
TEST_F(SettingsState, LoadFindsTheFileBesideTheExecutableAndCreatesNone) {
    namespace fs = std::filesystem;
    // The test program's own path, as the build wrote it (a Unix path under Wine, which the
    // program sees as Z:\...): compared as files, not as text.
    const fs::path folder = fs::path(KORVAN_TEST_PROGRAM).parent_path();
    const fs::path expected = folder / "GPS.ini";
    // A GPS.ini left beside the test program (by a run of the window, say) is put aside, so
    // that the defaults are checked every time.
    const fs::path aside = folder / "GPS.ini.beiseite";
    // Only EXPECT checks follow until the rename back at the end, so a failing check still lets
    // the put-aside file be restored.
    const bool existed = fs::exists(expected);
    if (existed) fs::rename(expected, aside);
    Load();
    EXPECT_TRUE(fs::equivalent(ProgramFolder(), folder)) << ProgramFolder();
    EXPECT_EQ(fs::path(inForce_.iniPath).filename(), "GPS.ini");
    EXPECT_TRUE(fs::equivalent(fs::path(inForce_.iniPath).parent_path(), folder))
        << inForce_.iniPath;
    // Load only chooses the path; creating the file is left to a save.
    EXPECT_FALSE(fs::exists(expected));
    EXPECT_EQ(inForce_.parameters, DefaultParameters);
    if (existed) fs::rename(aside, expected);
}

// One row: a file text or none, the parameters expected after reading, and the keys expected to be
// reported, in file order.
struct LoadCase {
    const char* name;
    std::optional<std::string> file;  // nothing: no settings file
    ShiftParameterSet parameters;
    std::vector<std::string> unreadable;  // keys reported as no number
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadTable : public testing::TestWithParam<LoadCase> {};

// Checks each key on its own: a key that fails gives its default and its name in unreadable, while
// the other keys keep their read values.
TEST_P(LoadTable, ReadsEachKeyOrItsDefault) {
    const auto& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    if (c.file) WriteBytes(path, *c.file);
    const SettingsFileContent loaded = ReadSettingsFile(path);
    EXPECT_EQ(loaded.parameters, c.parameters);
    std::vector<std::string> keys;
    for (const auto& u : loaded.unreadable) keys.push_back(u.key);
    EXPECT_EQ(keys, c.unreadable);
    // Reading must never create the file: with no file text the path must still not exist
    // afterwards.
    EXPECT_EQ(std::filesystem::exists(path), c.file.has_value());
}

// A value that is no whole number counts as missing: a lenient reading would take 591 from
// "591,28" without a word. Each key stands on its own.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadTable,
    testing::Values(LoadCase{"NoFile", std::nullopt, DefaultParameters, {}},
                    LoadCase{"OtherSectionOnly", "[Other]\ndx=1\n", DefaultParameters, {}},
                    LoadCase{"OnlyDxEmpty", "[GPS]\ndx=\n", DefaultParameters, {"dx"}},
                    LoadCase{
                        "StrictNumbers",
                        "[GPS]\ndx=591,28\ndy=1.5E2\ndz=.5\ndm=abc\nrotx= 5 91.28 m\nroty=1e400\n"
                        "rotz=&H10\n",
                        {591.28, 150, 0.5, 9.822, -1.477, 0.0736, 1.458},
                        {"dx", "dm", "rotx", "roty", "rotz"}},
                    LoadCase{"DecimalCommas",
                             "[GPS]\ndx=591,28\ndy=81,35\ndz=396,39\ndm=9,822\nrotx=-1,477\n"
                             "roty=0,0736\nrotz=1,458\n",
                             DefaultParameters,
                             {"dx", "dy", "dz", "dm", "rotx", "roty", "rotz"}},
                    LoadCase{"GroupedMinusAndNoBreakSpace",
                             "[GPS]\ndx=1 000,5\ndy=\xE2\x88\x92"
                             "5\ndz=\xC2\xA0"
                             "5\ndm= 1 \n",
                             {591.28, 81.35, 396.39, 1, -1.477, 0.0736, 1.458},
                             {"dx", "dy", "dz"}},
                    // The value is the whole text of its line, a NUL and what follows with it.
                    LoadCase{"NulInAValue",
                             std::string("[GPS]\ndx=59") + '\0' + "1\ndy=7\n",
                             {591.28, 7, 396.39, 9.822, -1.477, 0.0736, 1.458},
                             {"dx"}},
                    LoadCase{"SavedFile", DefaultFileText, DefaultParameters, {}}),
    testing::PrintToStringParamName());

// Each entry is the key, the text found, the number used and an optional choice name; with numbers
// alone the heading names the point as the decimal sign, and each line quotes the text and gives
// the number used.
TEST(UnreadableValues, TheWarningNamesTheFileEachKeyItsTextAndTheValueUsed) {
    const std::string text = UnreadableValuesText(
        "/opt/korvan/GPS.ini", {{"dx", "591,28", 591.28, {}}, {"rotz", "", 1.458, {}}});
    EXPECT_EQ(text,
              "In der Einstellungsdatei \u201E/opt/korvan/GPS.ini\u201C sind Werte keine Zahlen "
              "(der Punkt ist das Dezimalzeichen); statt ihrer gelten die Vorgabewerte:\n"
              "dx = \u201E591,28\u201C, verwendet: 591.28\n"
              "rotz = \u201E\u201C, verwendet: 1.458");
}

// Once a choice such as datum is among the entries, the heading becomes "unbekannt oder keine
// Zahlen", and that entry shows its choice name (DHDN) instead of its number, here 0.
TEST(UnreadableValues, AChoiceOfNoKnownValueIsNamedWithTheValueUsed) {
    const std::string text =
        UnreadableValuesText("GPS.ini", {{"datum", "42/38", 0, "DHDN"}, {"dx", "x", 591.28, {}}});
    EXPECT_EQ(
        text,
        "In der Einstellungsdatei \u201EGPS.ini\u201C sind Werte unbekannt oder keine Zahlen; "
        "statt ihrer gelten die Vorgabewerte:\n"
        "datum = \u201E42/38\u201C, verwendet: DHDN\n"
        "dx = \u201Ex\u201C, verwendet: 591.28");
}

// The datum, the official method and the heights: each written once it differs from its
// default, kept afterwards, read back; an unknown value gives the default and a warning.
struct ChoicesCase {
    const char* name;
    const char* fileText;  // the keys after the seven parameters, as found
    const char* datum;     // the choices read
    bool official;
    bool normalHeights;
    // The federal state as read, in upper case: " sn " gives "SN".
    const char* state;
    // Keys reported as unknown, in the order of the file.
    std::vector<std::string> unreadableKeys;
};

void PrintTo(const ChoicesCase& c, std::ostream* os) {
    *os << c.name;
}

class ChoicesRead : public testing::TestWithParam<ChoicesCase> {};

// The choice keys follow DefaultFileText, so the parameters must stay at their defaults, which
// shows the extra keys do not disturb the seven.
TEST_P(ChoicesRead, EachKeyGivesItsChoiceOrItsDefaultWithAWarning) {
    const ChoicesCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    WriteBytes(path, std::string(DefaultFileText) + c.fileText);
    const SettingsFileContent content = ReadSettingsFile(path);
    EXPECT_EQ(content.choices, (MethodChoices{c.datum, c.official, c.normalHeights, c.state}));
    std::vector<std::string> keys;
    for (const UnreadableValue& v : content.unreadable) keys.push_back(v.key);
    EXPECT_EQ(keys, c.unreadableKeys);
    EXPECT_EQ(content.parameters, DefaultParameters);
}

// Case and surrounding blanks do not matter ("rd/83" gives "RD/83", "Amtlich" gives official). An
// empty method or state and "ellipsoidisch" are the defaults and give no warning; each unknown
// value gives its default and a warning.
INSTANTIATE_TEST_SUITE_P(
    Settings, ChoicesRead,
    testing::Values(
        ChoicesCase{"None", "", "DHDN", false, false, "", {}},
        ChoicesCase{"All",
                    "datum=42/83\nbundesland=BB\nmethod=amtlich\nheights=DHHN2016\n",
                    "42/83",
                    true,
                    true,
                    "BB",
                    {}},
        ChoicesCase{"LettersAnyCaseBlanksAround",
                    "datum= rd/83 \r\nbundesland= sn \nmethod=Amtlich\nheights=dhhn2016\n",
                    "RD/83",
                    true,
                    true,
                    "SN",
                    {}},
        ChoicesCase{"EmptyMethodStateAndEllipsoidal",
                    "bundesland=\nmethod=\nheights=ellipsoidisch\n",
                    "DHDN",
                    false,
                    false,
                    "",
                    {}},
        ChoicesCase{"UnknownValues",
                    "datum=42/38\nbundesland=Hessen\nmethod=official\nheights=NN\n",
                    "DHDN",
                    false,
                    false,
                    "",
                    {"datum", "bundesland", "method", "heights"}}),
    testing::PrintToStringParamName());

// A first save with default choices writes only the seven keys. Once a choice differs, all four
// keys are appended in the order datum, bundesland, method, heights.
TEST_F(SettingsState, TheChoicesAreWrittenOnceNeededAndKeptAtTheirDefaultsAfterwards) {
    inForce_.iniPath = path_;
    inForce_.parameters = DefaultParameters;
    ASSERT_EQ(SaveSettings(inForce_), std::nullopt);
    EXPECT_EQ(ReadBytes(path_), DefaultFileText);

    // The order is datum, official, normalHeights, state: true for official gives
    // "method=amtlich", and true for normalHeights gives "heights=DHHN2016".
    inForce_.choices = {"PD/83", true, true, "TH"};
    ASSERT_EQ(SaveSettings(inForce_), std::nullopt);
    EXPECT_EQ(ReadBytes(path_), std::string(DefaultFileText) +
                                    "datum=PD/83\nbundesland=TH\nmethod=amtlich\nheights=DHHN2016\n");
    EXPECT_EQ(ReadSettingsFile(path_).choices, inForce_.choices);

    // Back to the defaults: the keys stay, so that the file says what holds.
    inForce_.choices = {};
    ASSERT_EQ(SaveSettings(inForce_), std::nullopt);
    EXPECT_EQ(ReadBytes(path_),
              std::string(DefaultFileText) + "datum=DHDN\nbundesland=\nmethod=\nheights=ellipsoidisch\n");
    EXPECT_EQ(ReadSettingsFile(path_).choices, MethodChoices{});
}

// Saving to a path with no file creates it with the section and dx to rotz in order; with an empty
// grid name no grid key is written.
TEST_F(SettingsState, SaveCreatesTheFileWithTheSevenKeysInOrder) {
    inForce_.iniPath = path_;
    inForce_.parameters = DefaultParameters;
    EXPECT_EQ(SaveSettings(inForce_), std::nullopt);
    EXPECT_EQ(ReadBytes(path_), DefaultFileText);
    EXPECT_EQ(ReadSettingsFile(path_).parameters, DefaultParameters);
}

TEST_F(SettingsState, SaveAndLoadKeepFifteenSignificantDigits) {
    inForce_.iniPath = path_;
    inForce_.parameters = {
        0.1234567890123456, 1.0 / 3, -1.5e-7, 1234567.890123456789, -2.5e20, 1e-300, 0};
    ASSERT_EQ(SaveSettings(inForce_), std::nullopt);
    EXPECT_EQ(ReadBytes(path_),
              "[GPS]\ndx=0.123456789012346\ndy=0.333333333333333\ndz=-1.5E-07\n"
              "dm=1234567.89012346\nrotx=-2.5E+20\nroty=1E-300\nrotz=0\n");
    const ShiftParameterSet expected{
        0.123456789012346, 0.333333333333333, -1.5e-7, 1234567.89012346, -2.5e20, 1e-300, 0};
    EXPECT_EQ(ReadSettingsFile(path_).parameters, expected);
}

// A grid name adds "grid=" after the seven keys, and ReadGridName reads that key alone.
TEST_F(SettingsState, TheMethodIsOneMoreKeySavedWithTheParameters) {
    inForce_.iniPath = path_;
    inForce_.parameters = DefaultParameters;
    inForce_.gridName = "BETA2007.gsb";
    ASSERT_EQ(SaveSettings(inForce_), std::nullopt);
    EXPECT_EQ(ReadBytes(path_), std::string(DefaultFileText) + "grid=BETA2007.gsb\n");
    EXPECT_EQ(ReadGridName(path_), "BETA2007.gsb");
    EXPECT_EQ(ReadSettingsFile(path_).parameters, DefaultParameters);

    // Back to the seven parameters: the key stays, empty.
    inForce_.gridName.clear();
    // A whole number is written without a decimal point: 600 gives "dx=600".
    inForce_.parameters.dx = 600;
    ASSERT_EQ(SaveSettings(inForce_), std::nullopt);
    EXPECT_EQ(ReadBytes(path_),
              "[GPS]\ndx=600\ndy=81.35\ndz=396.39\ndm=9.822\nrotx=-1.477\nroty=0.0736\n"
              "rotz=1.458\ngrid=\n");
    EXPECT_EQ(ReadGridName(path_), "");
}

// The grid key counts only inside the GPS section. Section and key names ignore case, and blanks
// around the key and the value are dropped.
TEST_F(SettingsState, AFileWithoutTheMethodKeyReadsAsTheSevenParameters) {
    WriteBytes(path_, "[GPS]\ndx=1\n[Andere]\ngrid=BETA2007.gsb\n");
    EXPECT_EQ(ReadGridName(path_), "");
    WriteBytes(path_, "[gps]\n GRID = /data/BETA2007.gsb \n");
    EXPECT_EQ(ReadGridName(path_), "/data/BETA2007.gsb");
}

// Sets a locale whose decimal separator is the comma for the whole process, and restores the
// former one.
class CommaLocale {
  public:
    // The current locale's name is copied into a string before switching, because the pointer
    // setlocale returns may be overwritten by the next setlocale call.
    CommaLocale() : former_(std::setlocale(LC_ALL, nullptr)) {
        active_ = Testing::SetGermanCLocale();
    }
    ~CommaLocale() { std::setlocale(LC_ALL, former_.c_str()); }
    // Copying is deleted so that the former locale is restored only once.
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    [[nodiscard]] bool Active() const { return active_; }

  private:
    std::string former_;
    // Stays false when the German locale could not be set; the test stops on that instead of
    // testing under the wrong decimal sign.
    bool active_ = false;
};

// With the comma as the C library's decimal point, the save must still write points and the
// reading must still parse them.
TEST_F(SettingsState, CommaLocaleChangesNoNumberText) {
    CommaLocale locale;
    ASSERT_TRUE(locale.Active())
        << "the locale de_DE.UTF-8 is missing; scripts/setup-machine.sh generates it";
    // Confirms the comma is really in force, so that number text depending on the locale would
    // show up in the comparisons.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    inForce_.iniPath = path_;
    inForce_.parameters = DefaultParameters;
    ASSERT_EQ(SaveSettings(inForce_), std::nullopt);
    EXPECT_EQ(ReadBytes(path_), DefaultFileText);
    inForce_.parameters = {};
    inForce_.parameters = ReadSettingsFile(path_).parameters;
    EXPECT_EQ(inForce_.parameters, DefaultParameters);
}

TEST_F(SettingsState, SaveIntoAHandWrittenFileChangesOnlyTheValues) {
    // Byte-order mark, CRLF line ends, comments, other sections with keys of the same names,
    // odd case and blanks, a line the reader does not understand, 8-bit text, no final line end.
    const auto file = [](const char* dx, const char* dy, const char* dz, const char* dm,
                         const char* rotx, const char* roty, const char* rotz) {
        return std::string(
                   "\xEF\xBB\xBF; Korvan\r\n"
                   "[Allgemein]\r\n"
                   "Sprache = Deutsch\r\n"
                   "dx=999\r\n"
                   "\r\n"
                   "  [ gps ]\r\n"
                   "; Bessel \xFC"
                   "ber WGS84\r\n"
                   "DX = ") +
               dx + "\r\nDy=" + dy + "\r\nunverstandene Zeile\r\n\tdZ\t=\t" + dz +
               " \r\ndm =" + dm + "\r\n;rotx=0\r\nROTX= " + rotx + "\r\nroty=" + roty +
               "\r\nrotZ=" + rotz + "\r\n\r\n[Sonstiges]\r\ndx=3";
    };
    // dx "1,5", the empty dy, dz "x" and rotz "7 m" cannot be read, giving four reports in key
    // order. The dx values in the other sections and the commented ";rotx=0" are not taken, so
    // every parameter equals its default.
    const std::string before = file("1,5", "", "x", "9.822", "-1.477", "0.0736", "7 m");
    WriteBytes(path_, before);
    const SettingsFileContent loaded = ReadSettingsFile(path_);
    EXPECT_EQ(loaded.parameters, DefaultParameters);
    // ASSERT rather than EXPECT, because the lines below index entry 3.
    ASSERT_EQ(loaded.unreadable.size(), 4u);
    EXPECT_EQ(loaded.unreadable[3].key, "rotz");
    EXPECT_EQ(loaded.unreadable[3].text, "7 m");
    EXPECT_EQ(loaded.unreadable[3].used, 1.458);

    inForce_.iniPath = path_;
    inForce_.parameters = {591.28, 81.35, -396.39, 0.5, 1e-5, 0.0736, 1.458};
    ASSERT_EQ(SaveSettings(inForce_), std::nullopt);
    // Only the value texts may change. The byte-order mark, CRLF ends, the 8-bit character, the
    // tab and blank layout around dZ, the other sections and the missing final line end stay as
    // they were; 1e-5 is written "1E-05".
    EXPECT_EQ(ReadBytes(path_),
              file("591.28", "81.35", "-396.39", "0.5", "1E-05", "0.0736", "1.458"));
    EXPECT_EQ(ReadSettingsFile(path_).parameters, inForce_.parameters);
}

}  // namespace
}  // namespace Settings
