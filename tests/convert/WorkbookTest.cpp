// Excel workbooks in and out: a workbook that LibreOffice Calc saved (tests/convert/fixtures,
// made from punkte.fods beside it) read row by row, and workbooks written and read back.

#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "FilesRun.hpp"
#include "TempFolder.hpp"

#include "convert/Streaming.hpp"
#include "convert/XlsxReader.hpp"
#include "platform/Files.hpp"

namespace Convert {
namespace {

namespace fs = std::filesystem;

const std::string kFixture = std::string(KORVAN_CONVERT_FIXTURES) + "/punkte.xlsx";

// The fixture's first sheet as a CSV file with ';' would hold it: the texts of its numeric
// cells as Calc stored them, the text cells with their decimal commas, the formula's value,
// the date's ISO text and the two empty rows.
const std::string kFirstSheet =
    "Punkt;Rechtswert;Hochwert;H\u00F6he\n"
    "M\u00FCller 1;3498574.915;5645254.752;325.47\n"
    "Gr\u00F6\u00DFe 2;3460865,443;5760764,601;182.84\n"
    "\n"
    "\n"
    "Stra\u00DFe 3;3499574.915;5645254.752;0.1\n"
    "\u00D6se 4;2024-03-01;5645254.752;12\n"
    "M\u00FCller 1;3500000;5600000.12345679;1E-007\n";

struct SheetRead {
    std::string lines;
    std::optional<std::string> refusal;
    std::vector<std::string> sheets;
};

// Reads a sheet in pieces of about `piece` bytes of lines.
SheetRead ReadSheet(const std::string& path, const std::string& sheet, std::size_t piece = 100) {
    SheetRead read;
    int fd = -1;
    EXPECT_EQ(Platform::OpenForReading(path, fd), 0);
    {
        XlsxReader reader(fd, sheet);
        read.refusal = reader.Refusal();
        read.sheets = reader.SheetNames();
        std::vector<XlsxRowFailure> failures;
        for (bool end = read.refusal.has_value(); !end;) {
            read.refusal = reader.Read(read.lines, read.lines.size() + piece, end, failures);
            if (read.refusal) break;
        }
        EXPECT_TRUE(failures.empty());
    }
    Platform::CloseFile(fd);
    return read;
}

TEST(Workbook, ASheetIsReadRowByRowAsLines) {
    struct Case {
        const char* name;
        std::string sheet;
        std::string lines;
    };
    const Case cases[] = {
        {"FirstSheet", "", kFirstSheet},
        {"FirstSheetByName", "Messung", kFirstSheet},
        {"SecondSheet", "Zweites Blatt",
         "Nr;Hochwert;Rechtswert;H\u00F6he\n\u00C4bt 9;5645254.752;3498574.915;325.47\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetRead read = ReadSheet(kFixture, c.sheet);
        EXPECT_FALSE(read.refusal) << *read.refusal;
        EXPECT_EQ(read.lines, c.lines);
        EXPECT_EQ(read.sheets, (std::vector<std::string>{"Messung", "Zweites Blatt"}));
    }
}

TEST(Workbook, WhatIsNoReadableSheetIsRefused) {
    Testing::TempFolder folder;
    const std::string whole = Testing::ReadBytes(kFixture);
    const std::string cut = folder.File("cut.xlsx");
    Testing::WriteBytes(cut, whole.substr(0, whole.size() / 2));
    struct Case {
        const char* name;
        std::string path;
        std::string sheet;
        std::string refusal;
    };
    const Case cases[] = {
        {"UnknownSheet", kFixture, "Drittes",
         "kein Tabellenblatt \u201EDrittes\u201C; die Mappe hat \u201EMessung\u201C, "
         "\u201EZweites Blatt\u201C"},
        {"CutArchive", cut, "", "ein ZIP-Archiv, besch\u00E4digt oder unvollst\u00E4ndig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetRead read = ReadSheet(c.path, c.sheet);
        EXPECT_EQ(read.refusal.value_or(""), c.refusal);
        EXPECT_EQ(read.lines, "");
    }
}

TEST(Workbook, DateCellsBecomeTheirIsoText) {
    struct Case {
        double serial;
        bool from1904;
        const char* text;
    };
    // Excel's day 1 is 1 January 1900, and it counts a 29 February 1900 (day 60).
    const Case cases[] = {
        {1, false, "1900-01-01"},
        {59, false, "1900-02-28"},
        {61, false, "1900-03-01"},
        {45352, false, "2024-03-01"},
        {45352.5, false, "2024-03-01T12:00:00"},
        {45352.75, false, "2024-03-01T18:00:00"},
        {0, true, "1904-01-01"},
        {43890, true, "2024-03-01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateText(c.serial, c.from1904), c.text) << c.serial << " " << c.from1904;
    }
}

class WorkbookRun : public testing::Test {
  protected:
    using Run = Testing::FilesRun;

    Run Convert(const std::vector<std::string>& inputs, const Conversion& conversion,
                std::optional<Format> format, const std::string& sheet = {}) {
        StreamOptions options;
        options.threads = 2;
        options.format = format;
        options.sheet = sheet;
        return Testing::RunConvertFiles(folder_, inputs, conversion, options);
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_.File(name);
        Testing::WriteBytes(path, bytes);
        return path;
    }

    Conversion GkToWgs(bool keepInput = false) const {
        Conversion conversion = Conversion::Of(Direction::GkToWgs, Testing::DefaultParameters);
        conversion.keepInput = keepInput;
        return conversion;
    }

    Testing::TempFolder folder_;
};

// The sheet converts as the same rows do from a CSV file, to the bit; the date in a coordinate
// column fails its row, named by the sheet's row number.
TEST_F(WorkbookRun, ASheetConvertsAsTheSameRowsFromACsvFile) {
    const std::string csv = Write("punkte.csv", kFirstSheet);
    for (const Format format : {Format::Csv, Format::Delimited}) {
        SCOPED_TRACE(static_cast<int>(format));
        const Run fromWorkbook = Convert({kFixture}, GkToWgs(), format);
        const Run fromText = Convert({csv}, GkToWgs(), format);
        EXPECT_EQ(fromWorkbook.output, fromText.output);
        EXPECT_EQ(fromWorkbook.summary.points, 4u);
        EXPECT_EQ(fromWorkbook.summary.failedLines, 1u);
        EXPECT_NE(fromWorkbook.messages.find(kFixture + ", Zeile 7: Feld 2 \u201E2024-03-01\u201C"),
                  std::string::npos)
            << fromWorkbook.messages;
    }
    // An anchor outside both readers: the first point by korvan-convert from text.
    const Run csvRun = Convert({kFixture}, GkToWgs(), Format::Csv);
    EXPECT_NE(csvRun.output.find("\"M\u00FCller 1\",50.94255100819885,8.978654085473812,"
                                 "372.01402025669813\n"),
              std::string::npos)
        << csvRun.output;
    const Run second = Convert({kFixture}, GkToWgs(), Format::Csv, "Zweites Blatt");
    EXPECT_EQ(second.output,
              "Nr,Breite,L\u00E4nge,H\u00F6he\n"
              "\"\u00C4bt 9\",50.94255100819885,8.978654085473812,372.01402025669813\n");
}

// A workbook written is read back with every number to the bit: the kept input values as
// they were read, the results as the window shows them; empty rows are left out, and the
// workbook is the output of a workbook without --format.
TEST_F(WorkbookRun, AWorkbookWrittenReadsBackToTheBit) {
    const std::string csv = Write("punkte.csv",
                                  "Punkt;Rechtswert;Hochwert;H\u00F6he;Bemerkung\n"
                                  "P1;3564087.9100000001;5993949.046;28.59;Grenzstein\n"
                                  "\n"
                                  "\"P;2\";3500000.0000000005;5600000,123456789;1e-7;\"a;b\"\n"
                                  "# nur ein Kommentar\n"
                                  "x;y;z\n");
    const Run written = Convert({csv}, GkToWgs(true), Format::Xlsx);
    EXPECT_EQ(written.summary.fatal.value_or(""), "");
    const std::string workbook = Write("punkte-wgs84.xlsx", written.output);
    const SheetRead read = ReadSheet(workbook, "");
    ASSERT_FALSE(read.refusal) << *read.refusal;
    const Run text = Convert({csv}, GkToWgs(true), Format::Delimited);
    // The rows as the text output has them; a cell beginning with '#' is no comment.
    EXPECT_EQ(read.lines,
              "Punkt;Rechtswert;Hochwert;H\u00F6he;Breite;L\u00E4nge;H\u00F6he;Bemerkung\n"
              "P1;3564087.91;5993949.046;28.59;54.0721596162;9.9778817089;65.773;Grenzstein\n"
              "\"P;2\";3500000.0000000005;5600000.123456789;1e-07;50.5357441176;8.9989386985;"
              "47.576;\"a;b\"\n"
              "\"# nur ein Kommentar\"\n"
              "x;y;z\n")
        << text.output;
    // Every number cell gives the double of its input or of the window's text.
    const auto number = [&](std::size_t row, std::size_t field) {
        std::string_view line = read.lines;
        for (std::size_t r = 0; r < row; ++r) line.remove_prefix(line.find('\n') + 1);
        line = line.substr(0, line.find('\n'));
        if (line.starts_with('"')) line.remove_prefix(line.find('"', 1) + 1);
        for (std::size_t f = 0; f < field; ++f) line.remove_prefix(line.find(';') + 1);
        line = line.substr(0, line.find(';'));
        double value = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        EXPECT_TRUE(error == std::errc() && end == line.data() + line.size()) << line;
        return value;
    };
    struct Cell {
        std::size_t row;
        std::size_t field;
        double value;
    };
    const Cell cells[] = {
        {1, 1, 3564087.9100000001}, {1, 2, 5993949.046},       {1, 3, 28.59},
        {1, 4, 54.0721596162},      {1, 5, 9.9778817089},      {1, 6, 65.773},
        {2, 1, 3500000.0000000005}, {2, 2, 5600000.123456789}, {2, 3, 1e-7},
        {2, 4, 50.5357441176},      {2, 5, 8.9989386985},      {2, 6, 47.576},
    };
    for (const Cell& cell : cells) {
        EXPECT_EQ(number(cell.row, cell.field), cell.value) << cell.row << ", " << cell.field;
    }
    for (const char* results :
         {";54,0721596162;9,9778817089;65,773;", ";50,5357441176;8,9989386985;47,576;"})
        EXPECT_NE(text.output.find(results), std::string::npos) << text.output;

    // From a workbook without a format: a workbook again, with the same rows.
    const Run again = Convert({workbook}, GkToWgs(), std::nullopt);
    EXPECT_EQ(again.summary.fatal.value_or(""), "");
    EXPECT_TRUE(again.output.starts_with(std::string("PK\x03\x04", 4)));
}

// Sheets larger than a chunk keep each row's number, in reading and in writing.
TEST_F(WorkbookRun, ALargeSheetKeepsItsRowNumbers) {
    std::string csv = "Punkt;Rechtswert;Hochwert;H\u00F6he\n";
    for (int i = 1; i < 20000; ++i) {
        csv += 'P';
        csv += std::to_string(i);
        csv += ';';
        if (i == 15000) {
            csv += 'x';
        } else {
            csv += std::to_string(3500000 + i);
            csv += '.';
            csv += std::to_string(i % 1000);
        }
        csv += ";5600000.5;";
        csv += std::to_string(i % 500);
        csv += '\n';
    }
    const std::string input = Write("gross.csv", csv);
    // Written from text with the input kept, then read back and converted.
    const Run written = Convert({input}, GkToWgs(true), Format::Xlsx);
    const std::string workbook = Write("gross.xlsx", written.output);
    const Run fromWorkbook = Convert({workbook}, GkToWgs(), Format::Csv);
    // The text output of the same run holds what the workbook holds.
    const std::string kept =
        Write("kept.csv", Convert({input}, GkToWgs(true), Format::Delimited).output);
    const Run fromText = Convert({kept}, GkToWgs(), Format::Csv);
    // The row that failed has no results, and a workbook keeps no empty cells.
    std::string expected = fromText.output;
    const std::string failed = "\nP15000,,,,,,\n";
    ASSERT_NE(expected.find(failed), std::string::npos);
    expected.replace(expected.find(failed), failed.size(), "\nP15000,,,\n");
    // Not EXPECT_EQ: gtest's difference of two long texts takes minutes.
    EXPECT_TRUE(fromWorkbook.output == expected);
    EXPECT_EQ(fromWorkbook.summary.points, 19998u);
    EXPECT_NE(fromWorkbook.messages.find(workbook + ", Zeile 15001: Feld 2 \u201Ex\u201C"),
              std::string::npos)
        << fromWorkbook.messages;
}

}  // namespace
}  // namespace Convert
