/*
 * Exercises the conversion library below the program: ConvertLine on single lines of several
 * dialects and output formats, the outcome and notes it reports, columns chosen by the user, the
 * shortest text of a double, ConvertChunk's numbering of lines and its header rule, and the
 * presets and the parameter list. Make builds each conversion from DefaultParameters with the
 * output style that a run with or without --format would get, so the expected figures are those of
 * the default seven parameters. Table rows print only their names through PrintTo, and each
 * conversion call gets a Scratch of its own test.
 */
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "convert/Parameters.hpp"
#include "convert/PointConversion.hpp"
#include "geodesy/DecimalText.hpp"
#include "settings/Presets.hpp"

#include "DefaultParameters.hpp"
#include "TableRows.hpp"

namespace Convert {
namespace {

using Testing::DefaultParameters;

// The conversion as a run with --format `format` gives it; Format::Delimited stands for a run
// without --format, whose output keeps the input's dialect.
Conversion Make(Direction direction, Format format, const Dialect& input = {},
                bool keepInput = false) {
    // Starts from the direction and DefaultParameters. The output style and keepInput are then
    // overwritten, so whatever Of sets for them does not reach the tests.
    Conversion conversion = Conversion::Of(direction, DefaultParameters);
    // An empty optional tells StyleFor that no --format was given, so the style follows `input`.
    // Make(GK, KEEP, kExcel) therefore writes semicolons and decimal commas, while Make(GK, CSV,
    // kSemicolons) writes commas and dots whatever the input was.
    conversion.output =
        StyleFor(format == Format::Delimited ? std::nullopt : std::optional(format), input);
    conversion.keepInput = keepInput;
    return conversion;
}

// The blanks a failed line gets in the fixed format for a latitude or longitude: 15, the width of
// "  54.0721596162".
const std::string kNoGeographic(15, ' ');
// The blanks for a height beside geographic values: 9, the width of "    65.773".
const std::string kNoHeight(9, ' ');
// The blanks for each value of a Gauss-Krüger result, the height included: 13, the width of "
// 3564087.910".
const std::string kNoGrid(13, ' ');

// The default dialect, which the blank-separated lines here are read with.
constexpr Dialect kBlanks{};
// Built at compile time so that the named dialects below can be constexpr. Unless given, the flags
// are a decimal dot, UTF-8 and LF.
constexpr Dialect Separated(char separator, bool decimalComma = false,
                            Encoding encoding = Encoding::Utf8, bool crlf = false) {
    Dialect dialect;
    dialect.separator = separator;
    dialect.decimalComma = decimalComma;
    dialect.encoding = encoding;
    dialect.crlf = crlf;
    return dialect;
}

constexpr Dialect kSemicolons = Separated(';');
constexpr Dialect kCommas = Separated(',');
// A German spreadsheet's list: ";", decimal comma, Windows-1252, CR LF.
constexpr Dialect kExcel = Separated(';', true, Encoding::Windows1252, true);

// One row of ConvertLineTable: the line is read in `dialect` and converted with `direction` and
// `format`. `output` is everything appended for it, line end included.
struct LineCase {
    const char* name;
    Direction direction;
    Format format;
    Dialect dialect;
    std::string_view line;
    // True only where the line could be the file's first, the one place a header is recognised.
    // The same header with false fails as data (HeaderLaterIsAnError).
    bool headerPossible;
    std::string output;
    std::string failure;  // a part of the message; empty when the line must not fail
    // Passed to Make, so the input's fields stay and the results follow them, as with
    // --keep-input.
    bool keepInput = false;
};

// Gives gtest the row's name instead of a dump of its bytes, several of which hold raw
// Windows-1252 text.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertLineTable : public testing::TestWithParam<LineCase> {};

TEST_P(ConvertLineTable, WritesTheLineAndReportsFailures) {
    const LineCase& c = GetParam();
    Scratch scratch;
    // The output starts with a line of its own to show that ConvertLine appends to `out` and
    // leaves what is already there.
    std::string out = "before\n";
    // The dialect goes in twice: once for reading the line, and once to Make, where it decides the
    // output style when the row's format is KEEP.
    const LineResult result =
        ConvertLine(c.line, c.headerPossible, c.dialect,
                    Make(c.direction, c.format, c.dialect, c.keepInput), scratch, out);
    EXPECT_EQ(out, "before\n" + c.output);
    // A row with an empty failure must convert or pass through without a message. Otherwise the
    // message need only contain the row's text, so codes and field names are pinned without the
    // rest of the wording.
    if (c.failure.empty()) {
        EXPECT_FALSE(result.Failed()) << result.failure;
    } else {
        ASSERT_TRUE(result.Failed());
        EXPECT_NE(result.failure.find(c.failure), std::string::npos) << result.failure;
    }
}

// Short names keep each table row on few lines. KEEP is Format::Delimited, which stands for a run
// without --format.
constexpr auto GK = Direction::GkToWgs;
constexpr auto WGS = Direction::WgsToGk;
constexpr auto FIXED = Format::Fixed;
constexpr auto CSV = Format::Csv;
constexpr auto KEEP = Format::Delimited;

// The windows' texts of their default points: 3564087.91 5993949.046 28.59 gives
// 54.0721596162 9.9778817089 65.773, and 54.0721596 9.9778816 65.78 gives 3564087.910
// 5993949.046 28.590.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConvertLineTable,
    testing::Values(
        LineCase{"GkWindowDefault", GK, FIXED, kBlanks, "3564087.91 5993949.046 28.59", false,
                 "  54.0721596162    9.9778817089    65.773\n", ""},
        LineCase{"WgsWindowDefault", WGS, FIXED, kBlanks, "54.0721596 9.9778816 65.78", false,
                 "  3564087.910   5993949.046        28.590\n", ""},
        LineCase{"NameCrLfAndExtraField", GK, FIXED, kSemicolons,
                 "P1;3564087.91;5993949.046;28.59;Turm\r", false,
                 "P1   54.0721596162    9.9778817089    65.773 Turm\n", ""},
        LineCase{"Comment", GK, CSV, kBlanks, "  # Messung 1990", false, "  # Messung 1990\n", ""},
        LineCase{"Blank", GK, CSV, kBlanks, " \t\r", false, " \t\n", ""},
        LineCase{"HeaderGetsTheResultNames", WGS, CSV, kSemicolons, "Name;Breite;Länge;Höhe", true,
                 "Name,Rechtswert,Hochwert,Höhe\n", ""},
        LineCase{"HeaderLaterIsAnError", WGS, CSV, kSemicolons, "Name;Breite;Länge;Höhe", false,
                 "Name,,,\n", "Feld 2 \u201EBreite\u201C: Fehler 13: Typen unverträglich"},
        // Too short for the result names: written as it is.
        LineCase{"ShortHeaderAsItIs", GK, KEEP, kSemicolons, "Y-GK;(m)", true, "Y-GK;(m)\n", ""},
        LineCase{"DecimalCommaBetweenBlanks", GK, FIXED, kBlanks, "P2 3564087.91 5993949.046 28,59",
                 false, "P2 " + kNoGeographic + " " + kNoGeographic + " " + kNoHeight + "\n",
                 "Feld 4 \u201E28,59\u201C: Fehler 13"},
        LineCase{"DecimalCommaWithoutName", WGS, FIXED, kBlanks, "54,0721596 9.9778816 65.78",
                 false, kNoGrid + " " + kNoGrid + " " + kNoGrid + "\n",
                 "Feld 1 \u201E54,0721596\u201C"},
        LineCase{"DecimalCommasWithSemicolonsAreRead", GK, CSV, kSemicolons,
                 "3564087,91;5993949,046;28,59", true,
                 "54.07215961521193,9.977881707868852,65.77301825396717\n", ""},
        LineCase{"Text", GK, CSV, kBlanks, "P3 abc 5993949.046 28.59", false, "P3,,,\n",
                 "Feld 2 \u201Eabc\u201C"},
        // Too few fields to place: the line keeps its text.
        LineCase{"TooFewFields", GK, CSV, kBlanks, "3564087.91 5993949.046", false,
                 "3564087.91 5993949.046\n", "zu wenige Felder (2)"},
        LineCase{"OneField", GK, CSV, kSemicolons, "Mühle", false, "Mühle\n",
                 "zu wenige Felder (1)"},
        LineCase{"NorthingBeyondThePole", GK, CSV, kBlanks, "P4 3564087.91 9974557 28.59", false,
                 "P4,,,\n", "Fehler 1001"},
        LineCase{"NumberBeyondTheDoubleRange", WGS, CSV, kBlanks, "1e999 9 0", false, ",,\n",
                 "Fehler 6"},
        // csv: each number as the shortest text that reads back to the same double.
        LineCase{"GkCsv", GK, CSV, kBlanks, "P1 3564087.91 5993949.046 28.59", false,
                 "P1,54.07215961521193,9.977881707868852,65.77301825396717\n", ""},
        LineCase{"WgsCsv", WGS, CSV, kSemicolons, "P1;54.0721596;9.9778816;65.78", false,
                 "P1,3564087.910134777,5993949.045564662,28.590227828361094\n", ""},
        // Without --format the line comes back in its own dialect, byte for byte but the
        // results.
        LineCase{"ExcelLine", GK, KEEP, kExcel, "P1 M\xFChle;3564087,91;5993949,046;28,59;alt\r",
                 false, "P1 M\xFChle;54,0721596162;9,9778817089;65,773;alt\r\n", ""},
        LineCase{"ExcelHeader", GK, KEEP, kExcel, "Punkt;Rechtswert;Hochwert;H\xF6he\r", true,
                 "Punkt;Breite;L\xE4nge;H\xF6he\r\n", ""},
        LineCase{"ExcelHeaderKeepingTheInput", WGS, KEEP, kExcel, "Punkt;Breite;L\xE4nge;H\xF6he",
                 true, "Punkt;Breite;L\xE4nge;H\xF6he;Rechtswert;Hochwert;H\xF6he\r\n", "", true},
        LineCase{"FailedLineKeepsItsInput", GK, KEEP, kExcel, "P2;3564087,91;x;28,59", false,
                 "P2;3564087,91;x;28,59;;;\r\n", "Feld 3 \u201Ex\u201C", true},
        LineCase{"NameWithBlankAsFirstLine", WGS, KEEP, kCommas,
                 "Hof Meyer,54.0721596,9.9778816,65.78", true,
                 "Hof Meyer,3564087.910,5993949.046,28.590\n", ""},
        LineCase{"NameWithBlankLater", WGS, KEEP, kCommas, "Hof Meyer,54.0721596,9.9778816,65.78",
                 false, "Hof Meyer,3564087.910,5993949.046,28.590\n", ""},
        // 54°04'19.77456" = 54.0721596°, 9°58'40.37376" = 9.9778816°.
        LineCase{"DegreesMinutesSeconds", WGS, KEEP, kSemicolons,
                 "P1;54\u00B0"
                 "04'19.77456\";9\u00B0"
                 "58'40.37376\";65.78",
                 true, "P1;3564087.910;5993949.046;28.590\n", ""},
        LineCase{"SemicolonInsideQuotes", GK, FIXED, kSemicolons,
                 "\"A;B\";3564087.91;5993949.046;28.59", false,
                 "\"A;B\"   54.0721596162    9.9778817089    65.773\n", ""},
        LineCase{"NameBeginningWithHashIsQuoted", GK, KEEP, kSemicolons,
                 "\" #7\";3564087.91;5993949.046;28.59", false,
                 "\" #7\";54.0721596162;9.9778817089;65.773\n", ""},
        LineCase{"QuotedLineEndsComeBack", GK, KEEP, kSemicolons,
                 "\"Zeile 1\r\nZeile 2\";3564087.91;5993949.046;28.59\r", false,
                 "\"Zeile 1\r\nZeile 2\";54.0721596162;9.9778817089;65.773\n", ""},
        LineCase{"Gpx", GK, Format::Gpx, kExcel, "P1 <M\xFChle>;3564087,91;5993949,046;28,59;a&b",
                 false,
                 "  <wpt lat=\"54.0721596162\" lon=\"9.9778817089\">\n    <ele>65.773</ele>\n"
                 "    <name>P1 &lt;M\xC3\xBChle&gt;</name>\n    <desc>a&amp;b</desc>\n  </wpt>\n",
                 ""},
        LineCase{"GpxLeavesOutFailuresAndHeaders", GK, Format::Gpx, kBlanks, "P1 x 1 2", false, "",
                 "Feld 2"},
        LineCase{"KmlHeader", GK, Format::Kml, kBlanks, "Nr Y X H", true, "", ""}),
    Testing::RowName());

// What the conversion of a chunk learns of each line: passed through, converted with the notes
// its line deserves, or failed.
struct OutcomeCase {
    const char* name;
    const char* line;
    LineResult::Outcome outcome;
    // Expected notes in the order named here. kNone expects none of them.
    std::array<bool, kNotes> notes;  // OutsideDhdn, AssumedUtmZone, NumbersAfterValues
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class LineOutcomeTable : public testing::TestWithParam<OutcomeCase> {};

TEST_P(LineOutcomeTable, TellsWhatBecameOfTheLineAndItsNotes) {
    const OutcomeCase& c = GetParam();
    Scratch scratch;
    std::string out;
    const LineResult result =
        ConvertLine(c.line, false, Dialect{}, Make(GK, FIXED, Dialect{}, false), scratch, out);
    EXPECT_EQ(result.outcome, c.outcome) << result.failure;
    EXPECT_EQ(result.notes, c.notes);
    // A failure message must be present for the failed outcome only, and empty for passed-through
    // and converted lines.
    EXPECT_EQ(result.failure.empty(), c.outcome != LineResult::Outcome::Failed) << result.failure;
}

// All notes off. FarSouth, whose northing starts with 4 instead of 5, sets only the first note;
// NumbersAfter, with two numbers after the height, sets only the third.
constexpr std::array<bool, kNotes> kNone{};
// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, LineOutcomeTable, testing::Values(
    OutcomeCase{"Comment",          "# Aufnahme 2019",                         LineResult::Outcome::PassedThrough, kNone},
    OutcomeCase{"Point",            "P1 3564087.91 5993949.046 28.59",         LineResult::Outcome::Converted,     kNone},
    OutcomeCase{"FarSouth",         "P1 3564087.91 4993949.046 28.59",         LineResult::Outcome::Converted,     {true, false, false}},
    OutcomeCase{"NumbersAfter",     "P1 3564087.91 5993949.046 28.59 12.5 3",  LineResult::Outcome::Converted,     {false, false, true}},
    OutcomeCase{"NoNumber",         "P1 3564087.91 x 28.59",                   LineResult::Outcome::Failed,        kNone},
    OutcomeCase{"TooFewFields",     "P1 3564087.91",                           LineResult::Outcome::Failed,        kNone}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Columns the user chose: height, name, northing, easting, then a remark.
TEST(ChosenColumns, NameValuesAndRemarksWhereverTheyStand) {
    // keepInput with the input's own dialect: each output line keeps the input's fields and adds
    // the results.
    Conversion conversion = Make(GK, KEEP, kExcel, true);
    // Zero-based columns of the header below: the name in column 1 (Punkt), the values in 3, 2 and
    // 0 (Rechtswert, Hochwert, Höhe). The remark Notiz in column 4 is chosen by neither.
    conversion.columns = Columns{1, {3, 2, 0}};
    Scratch scratch;
    std::string out;
    // As first line the header passes through, but its output is rewritten: name, the three input
    // names in value order, the result names, then the remark (the first expected output line).
    EXPECT_EQ(ConvertLine("H\xF6he;Punkt;Hochwert;Rechtswert;Notiz", true, kExcel, conversion,
                          scratch, out)
                  .outcome,
              LineResult::Outcome::PassedThrough);
    EXPECT_TRUE(
        ConvertLine("28,59;P1;5993949,046;3564087,91;alt", false, kExcel, conversion, scratch, out)
            .Converted());
    // Field numbers in messages count from 1 in the line as written: "x" stands third, though it
    // is the northing.
    const LineResult failed =
        ConvertLine("28,59;P2;x;3564087,91", false, kExcel, conversion, scratch, out);
    ASSERT_TRUE(failed.Failed());
    EXPECT_NE(failed.failure.find("Feld 3 \u201Ex\u201C"), std::string::npos) << failed.failure;
    // Only column 0 (the height) and column 1 (the name) exist. The message gives the field count
    // and what a line must hold.
    EXPECT_EQ(ConvertLine("28,59;P3", false, kExcel, conversion, scratch, out).failure,
              "zu wenige Felder (2): erwartet werden drei Zahlen, davor wahlweise ein Punktname");
    // Each line is written as name, kept values in value order, results, remarks. A failed line
    // keeps its input values beside three empty results, and P3 keeps the one value it has.
    EXPECT_EQ(out,
              "Punkt;Rechtswert;Hochwert;H\xF6he;Breite;L\xE4nge;H\xF6he;Notiz\r\n"
              "P1;3564087,91;5993949,046;28,59;54,0721596162;9,9778817089;65,773;alt\r\n"
              "P2;3564087,91;x;28,59;;;\r\n"
              "P3;;;28,59;;;\r\n");  // the height it has, in its place
}

// A line one field short whose name is there lacks a value: the message says which, not that
// the name is no number; an empty field is named as empty.
TEST(ChosenColumns, AMissingOrEmptyHeightIsReportedAsSuch) {
    Conversion conversion = Make(GK, KEEP, kExcel, true);
    // Here the name comes first and the values follow in order. A line of three fields whose first
    // is a name then lacks the height, column 3 counted from zero, which the message gives as
    // Spalte 4.
    conversion.columns = Columns{0, {1, 2, 3}};
    Scratch scratch;
    std::string out;
    EXPECT_EQ(
        ConvertLine("P1;3564087,91;5993949,046", false, kExcel, conversion, scratch, out).failure,
        "H\u00F6he fehlt (Spalte 4)");
    // A trailing separator makes a fourth field that exists but is empty, which gets a message of
    // its own.
    EXPECT_EQ(
        ConvertLine("P2;3564087,91;5993949,046;", false, kExcel, conversion, scratch, out).failure,
        "Feld 4 (H\u00F6he) ist leer");
    // Without its name the line is still a point.
    EXPECT_TRUE(ConvertLine("3564087,91;5993949,046;28,59", false, kExcel, conversion, scratch, out)
                    .Converted());
}

// Input values beside results written with a decimal comma take the comma too.
TEST(ChosenColumns, KeptValuesTakeTheOutputsDecimalComma) {
    // Make's style follows kSemicolons with decimal dots. Setting decimalComma afterwards changes
    // only the writing, so input read with dots comes out with commas, in the kept values as well
    // as in the results.
    Conversion conversion = Make(WGS, KEEP, kSemicolons, true);
    // Set after Make, so it overrides the style StyleFor derived from the dialect.
    conversion.output.decimalComma = true;
    Scratch scratch;
    std::string out;
    EXPECT_TRUE(ConvertLine("P1 M.;54.0721596;9.9778816;65.78", false, kSemicolons, conversion,
                            scratch, out)
                    .Converted());
    EXPECT_EQ(out, "P1 M.;54,0721596;9,9778816;65,78;3564087,910;5993949,046;28,590\n");
}

// One row: a double and the exact text AppendShortest must give for it.
struct ShortestCase {
    const char* name;
    double value;
    const char* text;
};

void PrintTo(const ShortestCase& c, std::ostream* os) {
    *os << c.name;
}

class ShortestTextTable : public testing::TestWithParam<ShortestCase> {};

TEST_P(ShortestTextTable, HasNoMoreDigitsThanTheDoubleNeeds) {
    // The text starts with "x" to show that AppendShortest appends rather than replaces.
    std::string text = "x";
    Geodesy::AppendShortest(text, GetParam().value);
    EXPECT_EQ(text, std::string("x") + GetParam().text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ShortestTextTable, testing::Values(
    //           name             value                text
    ShortestCase{"Tenth",         0.1,                 "0.1"},
    ShortestCase{"Negative",      -2.5,                "-2.5"},
    ShortestCase{"Small",         1e-7,                "1e-07"},
    ShortestCase{"Large",         1e22,                "1e+22"},
    ShortestCase{"SeventeenDigits", 54.07215961521193, "54.07215961521193"}),

    Testing::RowName());
// clang-format on

TEST(Chunk, NumbersItsLinesAndAllowsTheHeaderOnlyFirst) {
    Chunk chunk;
    // Six lines: a comment, a header, a point, the same header again, a blank line, and a last
    // line with a decimal comma between blanks and no line end.
    chunk.text =
        "# Liste\n"
        "Nr Y X H\n"
        "P1 3564087.91 5993949.046 28.59\n"
        "Nr Y X H\n"
        "\n"
        "3564087.91 5993949.046 28,59";  // the last line of a file may lack its end
    chunk.firstLine = 41;
    // With this set, the header at 42 is accepted after the leading comment, and its names are
    // replaced by the result names.
    chunk.headerPossible = true;
    Scratch scratch;
    ConvertChunk(chunk, Make(GK, CSV), scratch);
    // lines counts all six lines, comment and blank included; points counts only the converted P1.
    EXPECT_EQ(chunk.lines, 6u);
    EXPECT_EQ(chunk.points, 1u);
    ASSERT_EQ(chunk.failures.size(), 2u);
    EXPECT_EQ(chunk.failures[0].line, 44u);
    EXPECT_EQ(chunk.failures[1].line, 46u);
    EXPECT_EQ(chunk.output.substr(0, 34), "# Liste\nNr,Breite,Länge,Höhe\nP1,");
    // The second header and the last line fail with empty fields. The blank line stays blank, and
    // the last line, which had no line end, gets one.
    EXPECT_TRUE(chunk.output.ends_with("\nNr,,,\n\n,,\n")) << chunk.output;

    // The same chunk converted again as a later piece of a file: now the header at 42 fails too.
    chunk.headerPossible = false;  // a later piece of the same file
    ConvertChunk(chunk, Make(GK, CSV), scratch);
    // Three failures, not five: ConvertChunk replaces the failures of the first call rather than
    // adding to them.
    EXPECT_EQ(chunk.failures.size(), 3u);
    EXPECT_EQ(chunk.failures[0].line, 42u);
}

TEST(Chunk, ARecordWithQuotedLineEndsCountsItsLines) {
    Chunk chunk;
    chunk.text = "\"Hof\r\nMeyer\";3564087,91;5993949,046;28,59\r\nP2;x;1;2\r\n";
    chunk.dialect = kExcel;
    Scratch scratch;
    ConvertChunk(chunk, Make(GK, KEEP, kExcel), scratch);
    // lines counts physical lines (3), not records (2).
    EXPECT_EQ(chunk.lines, 3u);
    EXPECT_EQ(chunk.points, 1u);
    ASSERT_EQ(chunk.failures.size(), 1u);
    EXPECT_EQ(chunk.failures[0].line, 3u);
    // The quoted name keeps its CR LF, and the failed line's empty results follow the dialect's
    // separators and CR LF.
    EXPECT_EQ(chunk.output, "\"Hof\r\nMeyer\";54,0721596162;9,9778817089;65,773\r\nP2;;;\r\n");
}

TEST(Presets, AreTheDialogsFourRowsFoundByCaption) {
    struct Row {
        std::string_view name;     // as typed
        std::string_view caption;  // expected
        Geodesy::ShiftParameterSet parameters;
    };
    // Each row gives the name as typed, the caption FindPreset must return, and the preset's seven
    // parameters.
    for (const Row& row : {
             Row{"BRD gesamt", "BRD gesamt", {582, 105, 414, 8.3, -1.04, -0.35, 3.08}},
             Row{"BRD gesamt 2",
                 "BRD gesamt 2",
                 {591.28, 81.35, 396.39, 9.82, -1.477, 0.0736, 1.458}},
             Row{"BRD gesamt 3", "BRD gesamt 3", {566, 116, 390, 12.6, -1.11, -0.24, 3.76}},
             Row{"nrw", "NRW", {586, 87, 409, 9, -0.52, -0.15, 2.82}},
         }) {
        // "nrw" finds the preset captioned "NRW", while "BRD", the start of three captions, finds
        // none.
        const Settings::Preset* preset = Settings::FindPreset(row.name);
        ASSERT_NE(preset, nullptr) << row.name;
        EXPECT_EQ(preset->caption, row.caption);
        EXPECT_EQ(preset->parameters, row.parameters) << row.name;
    }
    // The list holds exactly these four presets.
    EXPECT_EQ(Settings::Presets.size(), 4u);
    EXPECT_EQ(Settings::FindPreset("BRD"), nullptr);
}

TEST(ParameterList, ReadsSevenStrictNumbers) {
    std::string reason;
    // A blank after a comma is accepted, and the result compares equal to DefaultParameters, whose
    // dm is 9.822.
    EXPECT_EQ(ParseParameterList("591.28, 81.35,396.39,9.822,-1.477,0.0736,1.458", reason),
              DefaultParameters);
    struct Bad {
        std::string_view text;
        std::string_view reason;
    };
    // Each bad list must fail with a reason naming the trouble: a count below or above seven, or
    // the number (from 1) of the value that is no number. An empty value and an empty list are
    // among them.
    for (const Bad bad :
         {Bad{"1,2,3,4,5,6", "6 statt sieben"}, Bad{"1,2,3,4,5,6,7,8", "mehr als"},
          Bad{"1,2,3,4,5,6,7.5.1", "Wert 7"}, Bad{"1,2,3,4,5,,7", "Wert 6"}, Bad{"", "Wert 1"}}) {
        // Cleared before each call, so that one row's message cannot satisfy the next row's
        // search.
        reason.clear();
        EXPECT_FALSE(ParseParameterList(bad.text, reason).has_value()) << bad.text;
        EXPECT_NE(reason.find(bad.reason), std::string::npos) << bad.text << ": " << reason;
    }
}

TEST(ParameterList, TableUsesTheSettingsNumberText) {
    // Each name is padded to twelve characters before its value: "dx [m]" takes six blanks, "dm
    // [ppm]" four, "rotx [sek]" two.
    EXPECT_EQ(ParameterTable(DefaultParameters),
              "dx [m]      591.28\ndy [m]      81.35\ndz [m]      396.39\ndm [ppm]    9.822\n"
              "rotx [sek]  -1.477\nroty [sek]  0.0736\nrotz [sek]  1.458\n");
}

}  // namespace
}  // namespace Convert
