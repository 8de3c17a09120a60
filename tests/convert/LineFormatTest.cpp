#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "convert/LineFormat.hpp"

#include "TableRows.hpp"

namespace Convert {
namespace {

using Fields = std::vector<std::string_view>;

struct SplitCase {
    const char* name;
    std::string_view line;
    Fields fields;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitFieldsTable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTable, GivesTheFields) {
    Fields fields{"left over"};
    std::string storage = "left over";
    SplitFields(GetParam().line, fields, storage);
    EXPECT_EQ(fields, GetParam().fields) << GetParam().line;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SplitFieldsTable, testing::Values(
    //        name                       line                                             fields
    SplitCase{"Blanks",                  "3564087.91 5993949.046 28.59",                  {"3564087.91", "5993949.046", "28.59"}},
    SplitCase{"TabsAndRunsOfBlanks",     "  P1\t3564087.91 \t 5993949.046   28.59  ",   {"P1", "3564087.91", "5993949.046", "28.59"}},
    SplitCase{"Commas",                  "3564087.91,5993949.046,28.59",                  {"3564087.91", "5993949.046", "28.59"}},
    SplitCase{"CommasWithBlanks",        "P1, 3564087.91 ,5993949.046,\t28.59",          {"P1", "3564087.91", "5993949.046", "28.59"}},
    SplitCase{"SemicolonsKeepBlanksAndCommas", "Kirche Nord;3564087,91;5993949.046; 28.59", {"Kirche Nord", "3564087,91", "5993949.046", "28.59"}},
    // A decimal comma in a blank-separated line is no separator: the field stays whole.
    SplitCase{"DecimalCommaStaysInItsField", "3564087.91 5993949.046 28,59",              {"3564087.91", "5993949.046", "28,59"}},
    SplitCase{"DecimalCommasEverywhere", "P1 3564087,91 5993949,046 28,59",               {"P1", "3564087,91", "5993949,046", "28,59"}},
    // Two separators in a row leave an empty field, so a line of three stays short.
    SplitCase{"EmptyFieldBetween",       "3564087.91,,28.59",                             {"3564087.91", "", "28.59"}},
    SplitCase{"EmptyFieldAtTheEnd",      "1;2;3;",                                        {"1", "2", "3", ""}},
    SplitCase{"OnlyBlanks",              "   ",                                           {}}),
    Testing::RowName());
// clang-format on

// Quoted fields as csv writers give them: separators and blanks inside do not count, "" is one
// quote; a quote that does not open a field, or text after a closing quote, is plain text.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Quotes, SplitFieldsTable,
    testing::Values(
        SplitCase{"QuotedComma", R"("Kirche, Nord",1,2,3)",         {"Kirche, Nord", "1", "2", "3"}},
        SplitCase{"DoubledQuotes", R"("Turm ""Alt""" , 1,2,3)",       {R"(Turm "Alt")", "1", "2", "3"}},
        SplitCase{"QuotedBlank", R"("Kirche Nord",1,2,3)",          {"Kirche Nord", "1", "2", "3"}},
        SplitCase{"QuotedThenBlanks", R"("Kirche Nord" 1 2 3)",          {"Kirche Nord", "1", "2", "3"}},
        SplitCase{"QuotedThenDecimalComma", R"("Kirche Nord" 1 2 28,59)",      {"Kirche Nord", "1", "2", "28,59"}},
        SplitCase{"QuotedSemicolon", R"("A;B",1,2,3)",                  {"A;B", "1", "2", "3"}},
        SplitCase{"QuotedInSemicolonLine", R"(P1;"x;y";2;3)",                 {"P1", "x;y", "2", "3"}},
        SplitCase{"QuotedBlanksAndEmptyField", R"(" Rand ",1,2,3,"")",            {" Rand ", "1", "2", "3", ""}},
        SplitCase{"QuoteAtTheEndIsText", R"(Pfeiler 5";1;2;3)",             {R"(Pfeiler 5")", "1", "2", "3"}},
        SplitCase{"TextAfterClosingQuote", R"("ab"c 1 2 3)",                  {R"("ab"c)", "1", "2", "3"}},
        SplitCase{"UnclosedQuote", R"("offen 1 2 3)",                 {R"("offen)", "1", "2", "3"}}),
    Testing::RowName());
// clang-format on

struct QuoteCase {
    std::string_view field;
    std::string_view csv;
    std::string_view fixed;
};

void PrintTo(const QuoteCase& c, std::ostream* os) {
    *os << c.field;
}

class AppendFieldTable : public testing::TestWithParam<QuoteCase> {};

TEST_P(AppendFieldTable, QuotesWhereReadingBackWouldSplitTheField) {
    // The field goes after what the line holds already.
    std::string csv = "x";
    AppendField(csv, GetParam().field, true);
    EXPECT_EQ(std::string_view(csv).substr(1), GetParam().csv);
    EXPECT_EQ(csv.front(), 'x');
    std::string fixed = "x";
    AppendField(fixed, GetParam().field, false);
    EXPECT_EQ(std::string_view(fixed).substr(1), GetParam().fixed);
    EXPECT_EQ(fixed.front(), 'x');
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Fields, AppendFieldTable,
    testing::Values(
        QuoteCase{"P1",               "P1",                   "P1"},
        QuoteCase{"Kirche, Nord",     R"("Kirche, Nord")",    R"("Kirche, Nord")"},
        QuoteCase{"Kirche,Nord",      R"("Kirche,Nord")",     "Kirche,Nord"},
        QuoteCase{"Kirche Nord",      R"("Kirche Nord")",     R"("Kirche Nord")"},
        QuoteCase{R"(Turm "Alt")",    R"("Turm ""Alt""")",    R"("Turm ""Alt""")"},
        QuoteCase{R"(5")",            R"("5""")",             R"(5")"},
        QuoteCase{R"("x")",           R"("""x""")",           R"("""x""")"},
        QuoteCase{"A;B",              R"("A;B")",             R"("A;B")"},
        QuoteCase{" Rand",            R"(" Rand")",           R"(" Rand")"},
        QuoteCase{"",                 "",                     R"("")"}),
    [](const auto& info) { return Testing::NameOfText(info.param.field); });
// clang-format on

TEST(LineKind, BlankAndCommentLinesAreRecognised) {
    for (std::string_view line : {"", "   ", "\t\r", "# Kommentar", "  \t# eingerückt"})
        EXPECT_TRUE(IsBlankOrComment(line)) << line;
    for (std::string_view line : {"1 2 3", "P#1 1 2 3", "x"}) EXPECT_FALSE(IsBlankOrComment(line));
}

TEST(LineKind, LineEndsAndByteOrderMarkAreDropped) {
    EXPECT_EQ(StripLineEnd("1 2 3\r"), "1 2 3");
    EXPECT_EQ(StripLineEnd("\xEF\xBB\xBF"
                           "1 2 3"),
              "1 2 3");
    EXPECT_TRUE(HoldsPointOrHeaderLine("# a\n\n  x\n"));
    EXPECT_FALSE(HoldsPointOrHeaderLine("# a\n\r\n  # b"));
}

TEST(LineKind, HeaderHasOnlyWordsAndNoNumbers) {
    EXPECT_TRUE(IsHeader({"Nr", "Rechtswert", "Hochwert", "Höhe"}));
    EXPECT_TRUE(IsHeader({"Y-GK", "(m)"}));
    EXPECT_FALSE(IsHeader({"Nr", "1E3", "Hochwert"}));      // 1E3 is a number
    EXPECT_FALSE(IsHeader({"3564087,91", "5993949,046"}));  // decimal commas, no words
    EXPECT_FALSE(IsHeader({"P1", "3564087.91", "5993949.046", "28.59"}));
    EXPECT_FALSE(IsHeader({}));
}

}  // namespace
}  // namespace Convert
