/*
 * Tests the line-level reading and writing of point files. SplitFields breaks a line into fields
 * with csv-style quoting, and AppendField writes a field quoted where reading it back would split
 * or lose it. IsBlankOrComment, StripLineEnd and HoldsPointOrHeaderLine classify and trim lines,
 * RecordEnd and LastRecordEnd find record ends when quoted fields span line ends, and IsHeader
 * tells a header from a point line. Case tables drive most tests, and the last test chains writer
 * and reader on random names to show they agree.
 */
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "convert/Dialect.hpp"
#include "convert/LineFormat.hpp"

#include "TableRows.hpp"

namespace Convert {
namespace {

using Fields = std::vector<std::string_view>;

// One line to split with its separator and the exact fields expected, compared as a whole vector.
struct SplitCase {
    const char* name;
    char separator;
    std::string_view line;
    Fields fields;
};

// Names the case in gtest output instead of dumping the struct.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitFieldsTable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTable, GivesTheFields) {
    // Both outputs start with leftover content, so a result that kept old entries fails the
    // whole-vector comparison.
    Fields fields{"left over"};
    std::string storage = "left over";
    SplitFields(GetParam().line, GetParam().separator, fields, storage);
    // The tables fix the separator rules: a blank splits on runs of blanks and tabs and drops
    // leading and trailing ones; comma and semicolon trim blanks around a field but keep those
    // inside it; a tab keeps blanks and yields empty fields, as in "1\t\t3".
    EXPECT_EQ(fields, GetParam().fields) << GetParam().line;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SplitFieldsTable, testing::Values(
    //        name                       separator line                                   fields
    SplitCase{"Blanks",                  ' ',  "3564087.91 5993949.046 28.59",                  {"3564087.91", "5993949.046", "28.59"}},
    SplitCase{"TabsAndRunsOfBlanks",     ' ',  "  P1\t3564087.91 \t 5993949.046   28.59  ",   {"P1", "3564087.91", "5993949.046", "28.59"}},
    SplitCase{"Commas",                  ',',  "3564087.91,5993949.046,28.59",                  {"3564087.91", "5993949.046", "28.59"}},
    SplitCase{"CommasWithBlanks",        ',',  "P1, 3564087.91 ,5993949.046,\t28.59",          {"P1", "3564087.91", "5993949.046", "28.59"}},
    SplitCase{"NameWithBlanksAndCommas", ',',  "Hof Meyer,54.0717175,9.9780560,67.28",          {"Hof Meyer", "54.0717175", "9.9780560", "67.28"}},
    SplitCase{"SemicolonsKeepBlanksAndCommas", ';', "Kirche Nord;3564087,91;5993949.046; 28.59", {"Kirche Nord", "3564087,91", "5993949.046", "28.59"}},
    SplitCase{"TabsKeepBlanks",          '\t', "Hof Meyer\t1\t\t3",                              {"Hof Meyer", "1", "", "3"}},
    SplitCase{"TabAtTheStartIsAnEmptyField", '\t', "\t1\t2\t3",                                   {"", "1", "2", "3"}},
    // A decimal comma in a blank-separated line is no separator: the field stays whole.
    SplitCase{"DecimalCommaStaysInItsField", ' ', "3564087.91 5993949.046 28,59",              {"3564087.91", "5993949.046", "28,59"}},
    SplitCase{"SemicolonInABlankLineIsText", ' ', "P1 1 2 3 alt;neu",                            {"P1", "1", "2", "3", "alt;neu"}},
    // Two separators in a row leave an empty field, so a line of three stays short.
    SplitCase{"EmptyFieldBetween",       ',',  "3564087.91,,28.59",                             {"3564087.91", "", "28.59"}},
    SplitCase{"EmptyFieldAtTheEnd",      ';',  "1;2;3;",                                        {"1", "2", "3", ""}},
    SplitCase{"OnlyBlanks",              ' ',  "   ",                                           {}}),
    Testing::RowName());
// clang-format on

// Quoted fields as csv writers give them: separators, blanks and line ends inside do not count,
// "" is one quote; a quote that does not open a field, or text after a closing quote, is plain.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Quotes, SplitFieldsTable,
    testing::Values(
        SplitCase{"QuotedComma",         ',', R"("Kirche, Nord",1,2,3)",    {"Kirche, Nord", "1", "2", "3"}},
        SplitCase{"DoubledQuotes",       ',', R"("Turm ""Alt""" , 1,2,3)",  {R"(Turm "Alt")", "1", "2", "3"}},
        SplitCase{"QuotedThenBlanks",    ' ', R"("Kirche Nord" 1 2 3)",     {"Kirche Nord", "1", "2", "3"}},
        SplitCase{"QuotedThenDecimalComma", ' ', R"("Kirche Nord" 1 2 28,59)", {"Kirche Nord", "1", "2", "28,59"}},
        SplitCase{"SemicolonInsideQuotes", ';', R"("A;B";1;2;3)",           {"A;B", "1", "2", "3"}},
        SplitCase{"SemicolonInsideQuotesOfACommaFile", ',', R"("A;B",1,2,3)", {"A;B", "1", "2", "3"}},
        SplitCase{"QuotedInTheMiddle",   ';', R"(P1;"x;y";2;3)",            {"P1", "x;y", "2", "3"}},
        SplitCase{"QuotedTab",           '\t', "\"a\tb\"\t1\t2\t3",          {"a\tb", "1", "2", "3"}},
        SplitCase{"QuotedLineEnds",      ';', "\"Zeile 1\r\nZeile 2\nZ3\";1;2;3", {"Zeile 1\r\nZeile 2\nZ3", "1", "2", "3"}},
        SplitCase{"QuotedBlanksAndEmptyField", ',', R"(" Rand ",1,2,3,"")",  {" Rand ", "1", "2", "3", ""}},
        SplitCase{"QuoteAtTheEndIsText", ';', R"(Pfeiler 5";1;2;3)",        {R"(Pfeiler 5")", "1", "2", "3"}},
        SplitCase{"TextAfterClosingQuote", ' ', R"("ab"c 1 2 3)",           {R"("ab"c)", "1", "2", "3"}},
        SplitCase{"UnclosedQuote",       ' ', R"("offen 1 2 3)",            {R"("offen)", "1", "2", "3"}}),
    Testing::RowName());
// clang-format on

struct QuoteCase {
    // Expected output for Quoting::Fixed with a blank separator; "Kirche,Nord" stays bare here
    // because a comma does not split a blank-separated line.
    std::string_view field;
    std::string_view fixed;
    // Expected output for Quoting::Csv with ','; an empty field stays empty here, while Fixed must
    // write "" because an empty blank-separated field would vanish.
    std::string_view csv;
    std::string_view semicolon;  // Quoting::Delimited with ';'
};

void PrintTo(const QuoteCase& c, std::ostream* os) {
    *os << c.field;
}

class AppendFieldTable : public testing::TestWithParam<QuoteCase> {};

TEST_P(AppendFieldTable, QuotesWhereReadingBackWouldSplitOrLoseTheField) {
    const QuoteCase& c = GetParam();
    for (const auto& [quoting, separator, expected] :
         {std::tuple{Quoting::Fixed, ' ', c.fixed}, std::tuple{Quoting::Csv, ',', c.csv},
          std::tuple{Quoting::Delimited, ';', c.semicolon}}) {
        // The field goes after what the line holds already.
        std::string out = "x";
        AppendField(out, c.field, quoting, separator);
        std::string want = "x";
        want += expected;
        EXPECT_EQ(out, want) << separator;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Fields, AppendFieldTable,
    testing::Values(
        //        field              fixed                  csv                    ;
        QuoteCase{"P1",              "P1",                  "P1",                  "P1"},
        QuoteCase{"Kirche, Nord",    R"("Kirche, Nord")",   R"("Kirche, Nord")",   "Kirche, Nord"},
        QuoteCase{"Kirche,Nord",     "Kirche,Nord",         R"("Kirche,Nord")",    "Kirche,Nord"},
        QuoteCase{"Kirche Nord",     R"("Kirche Nord")",    R"("Kirche Nord")",    "Kirche Nord"},
        QuoteCase{R"(Turm "Alt")",   R"("Turm ""Alt""")",   R"("Turm ""Alt""")",   R"("Turm ""Alt""")"},
        QuoteCase{R"(5")",           R"(5")",               R"("5""")",            R"("5""")"},
        QuoteCase{"A;B",             R"("A;B")",            R"("A;B")",            R"("A;B")"},
        QuoteCase{" Rand",           R"(" Rand")",          R"(" Rand")",          R"(" Rand")"},
        QuoteCase{"",                R"("")",               "",                    ""},
        // A name that would be read as a comment line.
        QuoteCase{"#12",             R"("#12")",            R"("#12")",            R"("#12")"},
        QuoteCase{" #12",            R"(" #12")",           R"(" #12")",           R"(" #12")"},
        QuoteCase{"P#12",            "P#12",                "P#12",                "P#12"},
        QuoteCase{"Zeile 1\r\nZeile 2", "\"Zeile 1\r\nZeile 2\"", "\"Zeile 1\r\nZeile 2\"", "\"Zeile 1\r\nZeile 2\""}),
    [](const auto& info) { return Testing::NameOfText(info.param.field); });
// clang-format on

TEST(LineKind, BlankAndCommentLinesAreRecognised) {
    // Blank means only blanks, tabs and '\r'; a comment line has '#' as its first non-blank
    // character.
    for (std::string_view line : {"", "   ", "\t\r", "# Kommentar", "  \t# eingerückt"})
        EXPECT_TRUE(IsBlankOrComment(line)) << line;
    // A '#' after other text, or inside quotes, does not make a comment; this is why AppendField
    // quotes a name starting with '#'.
    for (std::string_view line : {"1 2 3", "P#1 1 2 3", "x", "\"#1\";1;2;3"})
        EXPECT_FALSE(IsBlankOrComment(line)) << line;
}

TEST(LineKind, OnlyTheCarriageReturnIsDroppedAByteOrderMarkInsideStays) {
    // Only a trailing '\r' is removed; the UTF-8 byte order mark at the start is left in the line.
    EXPECT_EQ(StripLineEnd("1 2 3\r"), "1 2 3");
    EXPECT_EQ(StripLineEnd("\xEF\xBB\xBF"
                           "1 2 3"),
              "\xEF\xBB\xBF"
              "1 2 3");
    // One line that is neither blank nor comment is enough; text of only comments and blank lines,
    // even with "\r\n", holds none.
    EXPECT_TRUE(HoldsPointOrHeaderLine("# a\n\n  x\n"));
    EXPECT_FALSE(HoldsPointOrHeaderLine("# a\n\r\n  # b"));
}

TEST(Records, QuotedLineEndsBelongToTheirRecord) {
    constexpr auto npos = std::string_view::npos;
    // RecordEnd gives the index of the '\n' that ends the first record: "1;2;3" fills 0 to 4, so
    // 5.
    EXPECT_EQ(RecordEnd("1;2;3\n4;5;6\n", ';'), 5u);
    const std::string_view twoLines = "\"A\r\nB\";1;2;3\r\nP2;1;2;3\n";
    // The quoted "A\r\nB" keeps its line end; the first record ends at the '\n' at 13, after "3\r"
    // at 11 and 12.
    EXPECT_EQ(RecordEnd(twoLines, ';'), 13u);
    EXPECT_EQ(twoLines.substr(11, 3), "3\r\n");
    // A quote that closes on a later line but not before a separator encloses nothing.
    EXPECT_EQ(RecordEnd("\"A\nB\"x;1;2;3\n", ';'), 2u);
    // A quote that does not open a field is text: the record runs to the '\n' at 16.
    EXPECT_EQ(RecordEnd("Pfeiler 5\";1;2;3\nx", ';'), 16u);
    // Without any line end there is no record end.
    EXPECT_EQ(RecordEnd("1 2 3", ' '), npos);

    // An open quote: plain text, unless more text may still close it.
    const std::string_view open = "\"offen;1;2;3\nP2;1;2;3\n";
    // Without the flag, an unclosed quote is plain text and the record ends at the first '\n', at
    // 12.
    EXPECT_EQ(RecordEnd(open, ';'), 12u);
    bool waiting = false;
    // With the flag, the unclosed quote may still close in text not yet read, so no end is
    // reported and the flag is set.
    EXPECT_EQ(RecordEnd(open, ';', &waiting), npos);
    EXPECT_TRUE(waiting);
    // With true, the open quote after index 5 holds back, so the last end is the '\n' at 5; with
    // false, the quote is text and the '\n' inside it at 8 ends a record.
    EXPECT_EQ(LastRecordEnd("1;2;3\n\"A\nB", ';', true), 5u);
    EXPECT_EQ(LastRecordEnd("1;2;3\n\"A\nB", ';', false), 8u);
    // The trailing "4;5" has no line end, so the last complete record ends at 5.
    EXPECT_EQ(LastRecordEnd("1;2;3\n4;5", ';', true), 5u);
}

struct HeaderCase {
    const char* name;
    Fields fields;
    std::vector<std::size_t> columns;  // the coordinate columns, in the order of the values
    // Whether IsHeader should call the line a header.
    bool header;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderTable : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTable, HeaderHoldsNoValueInItsCoordinateColumns) {
    // The column index is ignored: each column is tested for a plain number alike.
    const auto number = [](std::string_view field, std::size_t) {
        return HoldsValue(field, ValueKind::Number, false);
    };
    const HeaderCase& c = GetParam();
    // From the table: a header needs every chosen column present and none holding a number, such
    // as "1E3" or "3564087,91"; one number among them, or an empty column list, makes it no
    // header.
    EXPECT_EQ(IsHeader(c.fields, c.columns, number), c.header);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, HeaderTable, testing::Values(
    HeaderCase{"NameAndThreeWords",  {"Nr", "Rechtswert", "Hochwert", "Höhe"},           {1, 2, 3}, true},
    HeaderCase{"TwoFieldsOnly",      {"Y-GK", "(m)"},                                     {0, 1},    true},
    // Only the coordinate columns count: a number among the remarks does not make a point.
    HeaderCase{"NumberInARemark",    {"Nr", "Rechtswert", "Hochwert", "Höhe", "2024"},   {1, 2, 3}, true},
    HeaderCase{"ChosenColumns",      {"Höhe", "Punkt", "Hochwert", "Rechtswert"},        {3, 2, 0}, true},
    HeaderCase{"APoint",             {"Hof Meyer", "54.0717175", "9.9780560", "67.28"},  {1, 2, 3}, false},
    HeaderCase{"OneValue",           {"Hof Meyer", "Breite", "9.9780560", "Höhe"},       {1, 2, 3}, false},
    HeaderCase{"ExponentIsANumber",  {"Nr", "1E3", "Hochwert"},                          {0, 1, 2}, false},
    HeaderCase{"NoWords",            {"3564087,91", "5993949,046"},                      {0, 1},    false},
    HeaderCase{"ChosenColumnMissing",{"Höhe", "Punkt"},                                  {3, 2, 0}, false},
    HeaderCase{"NoColumns",          {},                                                  {},        false}),
    Testing::RowName());
// clang-format on

// Random names, written as the output writes them and read back as the next run reads them,
// come back as they were, in every separator: a property of the writer and the reader together.
TEST(Records, EveryNameComesBack) {
    // The pieces hold what could break a round trip: a two-byte UTF-8 letter, every separator,
    // quotes, '#', and each kind of line end.
    const std::vector<std::string> pieces{"a",  "\xC3\xA4", " ",  "\t", ";",    ",",
                                          "\"", "#",        "\r", "\n", "\r\n", "x"};
    // A fixed seed makes every run draw the same names, so a failure can be reproduced.
    std::mt19937 random(20240501);
    // Length 0 is included, so empty names are tested too.
    std::uniform_int_distribution<std::size_t> length(0, 8);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    Fields fields;
    std::string storage;
    for (int run = 0; run < 3000; ++run) {
        std::string name;
        for (std::size_t n = length(random); n > 0; --n) name += pieces[piece(random)];
        for (const char separator : {';', ',', '\t', ' '}) {
            // Blank-separated output uses Fixed quoting; the other separators use Delimited.
            const Quoting quoting = separator == ' ' ? Quoting::Fixed : Quoting::Delimited;
            std::string text;
            AppendField(text, name, quoting, separator);
            // Three value fields and a "\r\n" end complete the record, so the name is one field
            // among four.
            text += std::string(1, separator) + "1" + separator + "2" + separator + "3\r\n";
            const std::size_t end = RecordEnd(text, separator);
            // The record must end at the final '\n': a line end inside the name must not end it
            // early.
            ASSERT_EQ(end, text.size() - 1) << testing::PrintToString(text);
            // StripLineEnd removes the '\r' before splitting.
            const std::string_view line = StripLineEnd(std::string_view(text).substr(0, end));
            ASSERT_FALSE(IsBlankOrComment(line)) << testing::PrintToString(text);
            SplitFields(line, separator, fields, storage);
            // ASSERT stops at the first failing name instead of reporting thousands of follow-up
            // failures.
            ASSERT_EQ(fields, (Fields{name, "1", "2", "3"})) << testing::PrintToString(text);
        }
    }
}

}  // namespace
}  // namespace Convert
