// Excel workbooks in and out: a workbook that LibreOffice Calc saved (tests/convert/fixtures,
// made from punkte.fods beside it) read row by row, and workbooks written and read back.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "FilesRun.hpp"
#include "TempFolder.hpp"

#include <minizip/zip.h>

#include "convert/Streaming.hpp"
#include "convert/XlsxReader.hpp"
#include "platform/Files.hpp"

namespace Convert {
namespace {

namespace fs = std::filesystem;

const std::string kFixture = std::string(KORVAN_CONVERT_FIXTURES) + "/punkte.xlsx";

// The fixture's first sheet as a CSV file with ';' would hold it: the texts of its numeric
// cells as Calc stored them, the text cells with their decimal commas, the formula's value and
// the date's ISO text. Its empty rows 4 and 5 give no lines.
const std::string kFirstSheet =
    "Punkt;Rechtswert;Hochwert;H\u00F6he\n"
    "M\u00FCller 1;3498574.915;5645254.752;325.47\n"
    "Gr\u00F6\u00DFe 2;3460865,443;5760764,601;182.84\n"
    "Stra\u00DFe 3;3499574.915;5645254.752;0.1\n"
    "\u00D6se 4;2024-03-01;5645254.752;12\n"
    "M\u00FCller 1;3500000;5600000.12345679;1E-007\n";
const std::vector<std::uint64_t> kFirstSheetRows{1, 2, 3, 6, 7, 8};

struct SheetRead {
    std::string lines;
    std::vector<std::uint64_t> rows;
    std::vector<XlsxRowFailure> failures;
    std::optional<std::string> refusal;
    std::vector<std::string> sheets;
    std::string note;
    std::uint64_t skipped = 0;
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
        read.note = reader.SheetNote();
        for (bool end = read.refusal.has_value(); !end;) {
            read.refusal =
                reader.Read(read.lines, read.rows, read.lines.size() + piece, end, read.failures);
            if (read.refusal) break;
        }
        read.skipped = reader.SkippedRows();
    }
    Platform::CloseFile(fd);
    return read;
}

// A sheet of a workbook made for a test: its name, whether it is hidden, and the rows of its
// sheetData (with a <dimension> before them when `dimension` is set).
struct SheetPart {
    SheetPart(std::string name, std::string rows, std::string dimension = {}, bool hidden = false)
        : name(std::move(name)),
          rows(std::move(rows)),
          dimension(std::move(dimension)),
          hidden(hidden) {}
    std::string name;
    std::string rows;
    std::string dimension;
    bool hidden;
};

constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Writes a workbook with `sheets`, and the shared strings and styles parts when given (their
// elements inside <sst> and <styleSheet>).
void WriteWorkbook(const std::string& path, const std::vector<SheetPart>& sheets,
                   const std::string& sharedStrings = {}, const std::string& styles = {}) {
    std::vector<std::pair<std::string, std::string>> parts;
    parts.emplace_back("_rels/.rels",
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                       "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                           std::string(kRelationships) +
                           "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    std::string workbook = "<workbook xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" +
                           std::string(kRelationships) + "\"><sheets>";
    std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "relationships\">";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        workbook += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + n + "\" state=\"" +
                    (sheets[i].hidden ? "hidden" : "visible") + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + std::string(kRelationships) +
                "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        std::string sheet = "<worksheet xmlns=\"" + std::string(kMain) + "\">";
        if (!sheets[i].dimension.empty())
            sheet += "<dimension ref=\"" + sheets[i].dimension + "\"/>";
        sheet += "<sheetData>" + sheets[i].rows + "</sheetData></worksheet>";
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml", std::move(sheet));
    }
    if (!sharedStrings.empty()) {
        rels += "<Relationship Id=\"rIdS\" Type=\"" + std::string(kRelationships) +
                "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.emplace_back("xl/sharedStrings.xml",
                           "<sst xmlns=\"" + std::string(kMain) + "\">" + sharedStrings + "</sst>");
    }
    if (!styles.empty()) {
        rels += "<Relationship Id=\"rIdT\" Type=\"" + std::string(kRelationships) +
                "/styles\" Target=\"styles.xml\"/>";
        parts.emplace_back("xl/styles.xml", "<styleSheet xmlns=\"" + std::string(kMain) + "\">" +
                                                styles + "</styleSheet>");
    }
    parts.emplace_back("xl/workbook.xml", workbook + "</sheets></workbook>");
    parts.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, text] : parts) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1),
                  ZIP_OK);
        for (std::size_t at = 0; at < text.size(); at += 1 << 20) {
            const std::string_view piece = std::string_view(text).substr(at, 1 << 20);
            ASSERT_EQ(zipWriteInFileInZip(zip, piece.data(), static_cast<unsigned>(piece.size())),
                      ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// A row of number cells: Row("3", {{"A", "1"}, {"D", "2"}}) has A3 and D3.
std::string Row(const std::string& r,
                const std::vector<std::pair<std::string, std::string>>& cells) {
    std::string row = "<row r=\"" + r + "\">";
    for (const auto& [column, value] : cells) {
        row += "<c r=\"" + column + r + "\"><v>" + value + "</v></c>";
    }
    return row + "</row>";
}

// A row of text cells (inline strings), cells named by their references.
std::string TextRow(const std::string& r,
                    const std::vector<std::pair<std::string, std::string>>& cells) {
    std::string row = "<row r=\"" + r + "\">";
    for (const auto& [reference, text] : cells) {
        row += "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    }
    return row + "</row>";
}

TEST(Workbook, ASheetIsReadRowByRowAsLines) {
    struct Case {
        const char* name;
        std::string sheet;
        std::string lines;
        std::vector<std::uint64_t> rows;
        std::string note;
    };
    const std::string both = "(\u201EMessung\u201C, \u201EZweites Blatt\u201C)";
    const Case cases[] = {
        {"FirstSheet", "", kFirstSheet, kFirstSheetRows,
         "Tabellenblatt \u201EMessung\u201C gelesen, das erste der Mappe " + both},
        {"FirstSheetByName", "Messung", kFirstSheet, kFirstSheetRows, ""},
        {"SecondSheet",
         "Zweites Blatt",
         "Nr;Hochwert;Rechtswert;H\u00F6he\n\u00C4bt 9;5645254.752;3498574.915;325.47\n",
         {1, 2},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetRead read = ReadSheet(kFixture, c.sheet);
        EXPECT_FALSE(read.refusal) << *read.refusal;
        EXPECT_EQ(read.lines, c.lines);
        EXPECT_EQ(read.rows, c.rows);
        EXPECT_TRUE(read.failures.empty());
        EXPECT_EQ(read.note, c.note);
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
    // The rows as the text output has them, each with the sheet's eight fields; a cell
    // beginning with '#' is no comment.
    EXPECT_EQ(read.lines,
              "Punkt;Rechtswert;Hochwert;H\u00F6he;Breite;L\u00E4nge;H\u00F6he;Bemerkung\n"
              "P1;3564087.91;5993949.046;28.59;54.0721596162;9.9778817089;65.773;Grenzstein\n"
              "\"P;2\";3500000.0000000005;5600000.123456789;1e-07;50.5357441176;8.9989386985;"
              "47.576;\"a;b\"\n"
              "\"# nur ein Kommentar\";;;;;;;\n"
              "x;y;z;;;;;\n")
        << text.output;
    EXPECT_TRUE(read.failures.empty());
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
    // The row that failed has no results: the workbook keeps no cells for them, and its row
    // still has the sheet's fields, as the text has them.
    ASSERT_NE(fromText.output.find("\nP15000,,,,,,\n"), std::string::npos);
    // Not EXPECT_EQ: gtest's difference of two long texts takes minutes.
    EXPECT_TRUE(fromWorkbook.output == fromText.output);
    EXPECT_EQ(fromWorkbook.summary.points, 19998u);
    EXPECT_NE(fromWorkbook.messages.find(workbook + ", Zeile 15001: Feld 2 \u201Ex\u201C"),
              std::string::npos)
        << fromWorkbook.messages;
}

// A cell stands in the column of its reference, and a row has the sheet's fields: a missing
// cell, at the end or in the middle, is an empty field that fails its row as in the CSV file a
// spreadsheet exports, whatever decides the sheet's width (its dimension, its header, its
// widest row so far).
TEST_F(WorkbookRun, AMissingCellFailsItsRowAsTheEmptyFieldOfACsvFile) {
    const std::string header =
        TextRow("1", {{"A1", "Nr"}, {"B1", "Rechtswert"}, {"C1", "Hochwert"}, {"D1", "H\u00F6he"}});
    const std::string full =
        Row("2", {{"A", "1001"}, {"B", "3570112.5"}, {"C", "5702350.25"}, {"D", "120.5"}});
    const std::string rows = Row("3", {{"A", "2002"}, {"B", "3570112.5"}, {"C", "5702350.25"}}) +
                             Row("4", {{"A", "3003"}, {"C", "5702350.25"}, {"D", "120.5"}}) +
                             Row("5", {{"B", "3570112.5"}, {"C", "5702350.25"}, {"D", "7"}});
    const std::string csvRows =
        "1001;3570112.5;5702350.25;120.5\n"
        "2002;3570112.5;5702350.25;\n"
        "3003;;5702350.25;120.5\n"
        ";3570112.5;5702350.25;7\n";
    struct Case {
        const char* name;
        std::string rows;
        std::string dimension;
        std::string csv;
    };
    const Case cases[] = {
        {"Header", header + full + rows, "A1:D5", "Nr;Rechtswert;Hochwert;H\u00F6he\n" + csvRows},
        {"Dimension", full + rows, "A2:D5", csvRows},
        {"WidestRowSoFar", full + rows, "", csvRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string workbook = folder_.File(std::string(c.name) + ".xlsx");
        WriteWorkbook(workbook, {{"Messung", c.rows, c.dimension}});
        const std::string csv = Write(std::string(c.name) + ".csv", c.csv);
        const Run fromWorkbook = Convert({workbook}, GkToWgs(), Format::Csv);
        const Run fromText = Convert({csv}, GkToWgs(), Format::Csv);
        EXPECT_EQ(fromWorkbook.output, fromText.output);
        EXPECT_EQ(fromWorkbook.summary.points, 2u);
        EXPECT_EQ(fromWorkbook.summary.failedLines, 2u);
        for (const char* failure : {", Zeile 3: Feld 4 (H\u00F6he) ist leer",
                                    ", Zeile 4: Feld 2 (Rechtswert) ist leer"}) {
            EXPECT_NE(fromWorkbook.messages.find(workbook + failure), std::string::npos)
                << fromWorkbook.messages;
        }
    }
    // Towards UTM a missing height is no latitude either.
    const std::string geographic = folder_.File("wgs.xlsx");
    WriteWorkbook(
        geographic,
        {{"Messung",
          TextRow("1",
                  {{"A1", "Punkt"}, {"B1", "Breite"}, {"C1", "L\u00E4nge"}, {"D1", "H\u00F6he"}}) +
              Row("2", {{"A", "2002"}, {"B", "51.4"}, {"C", "9.9"}}) +
              Row("3", {{"A", "2003"}, {"B", "51.4"}, {"C", "9.9"}, {"D", "100"}}),
          "A1:D3"}});
    const Run utm = Convert(
        {geographic}, Conversion::Of(Direction::WgsToUtm, Testing::DefaultParameters), Format::Csv);
    EXPECT_EQ(utm.summary.points, 1u);
    EXPECT_NE(utm.messages.find(geographic + ", Zeile 2: Feld 4 (H\u00F6he) ist leer"),
              std::string::npos)
        << utm.messages;
}

// Rows are named by their numbers in the sheet; empty rows give no lines but are counted; a
// row that cannot be placed fails alone, and the rows after it are read.
TEST(Workbook, RowsKeepTheirNumbersAndFailAlone) {
    struct Case {
        const char* name;
        std::string rows;
        std::string lines;
        std::vector<std::uint64_t> numbers;
        std::vector<std::pair<std::uint64_t, std::string>> failures;
        std::uint64_t skipped;
    };
    const auto one = [](const std::string& r, const std::string& value) {
        return Row(r, {{"A", value}});
    };
    const std::string beyond =
        "Zeilennummer jenseits der letzten Zeile eines Tabellenblatts (1.048.576)";
    const Case cases[] = {
        {"Gaps",
         one("2", "a") + one("5", "b") + "<row r=\"6\"/>" + one("9", "c") + "<row r=\"12\"/>",
         "a\nb\nc\n",
         {2, 5, 9},
         {},
         6},
        {"LastRowOfASheet", one("1048576", "a"), "a\n", {1048576}, {}, 1048575},
        {"AbsurdRowNumbers",
         one("2", "a") + one("987654321012345", "b") + one("99999999999999", "c") + one("3", "d") +
             one("1048577", "e"),
         "a\n\n\nd\n\n",
         {2, 987654321012345, 99999999999999, 3, 1048577},
         {{987654321012345, beyond}, {99999999999999, beyond}, {1048577, beyond}},
         1},
        {"OutOfOrder",
         one("4", "a") + one("2", "b") + one("5", "c"),
         "a\n\nc\n",
         {4, 2, 5},
         {{2, "Zeile steht nach Zeile 4 (Zeilen nicht in ihrer Reihenfolge)"}},
         3},
        {"NotANumber",
         one("1", "a") + "<row r=\"x1\"><c><v>b</v></c></row>" + one("3", "c"),
         "a\n\nc\n",
         {1, 2, 3},
         {{2, "Zeilennummer \u201Ex1\u201C ung\u00FCltig"}},
         0},
        {"WithoutNumbers",
         one("2", "a") + "<row><c><v>b</v></c><c r=\"C3\"><v>c</v></c><c><v>d</v></c></row>",
         "a\nb;;c;d\n",
         {2, 3},
         {},
         1},
        {"BadReferences",
         "<row r=\"1\"><c r=\"AAAA1\"><v>1</v></c></row><row r=\"2\"><c r=\"XFE2\"><v>1</v></c>"
         "</row><row r=\"3\"><c r=\"D2\"><v>1</v></c></row><row r=\"4\"><c r=\"B4\"><v>1</v></c>"
         "<c r=\"A4\"><v>2</v></c></row>" +
             one("5", "e"),
         "\n\n\n\ne\n",
         {1, 2, 3, 4, 5},
         {{1, "Zellbezug \u201EAAAA1\u201C ung\u00FCltig"},
          {2, "Zellbezug \u201EXFE2\u201C ung\u00FCltig"},
          {3, "Zelle D2 steht in Zeile 3"},
          {4, "Zellen der Zeile nicht in der Reihenfolge ihrer Spalten"}},
         0},
        {"LastColumn",
         "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row>",
         std::string(16383, ';') + "1\n",
         {1},
         {},
         0},
        // Excel's limit counts UTF-16 units: a character beyond the BMP is two.
        {"LongestCell",
         TextRow("1", {{"B1", std::string(32767, 'x')}}) +
             TextRow("2", {{"B2", std::string(32768, 'x')}}) +
             TextRow("3", {{"A3", "\U0001F600"},
                           {"C3",
                            [] {
                                std::string text;
                                for (int i = 0; i < 16384; ++i) text += "\U0001F600";
                                return text;
                            }()}}) +
             one("4", "d"),
         ";" + std::string(32767, 'x') + "\n\n\nd;\n",
         {1, 2, 3, 4},
         {{2, "Zelle B2 mit mehr als 32.767 Zeichen, der Grenze einer Zelle in Excel"},
          {3, "Zelle C3 mit mehr als 32.767 Zeichen, der Grenze einer Zelle in Excel"}},
         0},
    };
    Testing::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(std::string(c.name) + ".xlsx");
        WriteWorkbook(path, {{"Messung", c.rows}});
        const SheetRead read = ReadSheet(path, "");
        EXPECT_FALSE(read.refusal) << *read.refusal;
        EXPECT_EQ(read.lines, c.lines);
        EXPECT_EQ(read.rows, c.numbers);
        std::vector<std::pair<std::uint64_t, std::string>> failures;
        for (const XlsxRowFailure& failure : read.failures)
            failures.emplace_back(failure.row, failure.message);
        EXPECT_EQ(failures, c.failures);
        EXPECT_EQ(read.skipped, c.skipped);
    }
}

// A gap of rows writes no blank lines; the run counts the empty rows, and a message names each
// failed row by its number in the sheet.
TEST_F(WorkbookRun, EmptyRowsAreCountedNotWritten) {
    const Run run = Convert({kFixture}, GkToWgs(), Format::Delimited);
    EXPECT_EQ(run.output.find("\n\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.summary.skippedRows, 2u);
    EXPECT_EQ(run.summary.lines, 6u);
    const std::string far = folder_.File("weit.xlsx");
    WriteWorkbook(
        far,
        {{"Messung",
          Row("1", {{"A", "P1"}, {"B", "3570112.5"}, {"C", "5702350.25"}, {"D", "1"}}) +
              "<row r=\"30000002\"><c r=\"A30000002\"><v>2</v></c></row>" +
              Row("1048576", {{"A", "P3"}, {"B", "3570112.5"}, {"C", "5702350.25"}, {"D", "1"}})}});
    const Run gap = Convert({far}, GkToWgs(), Format::Delimited);
    EXPECT_EQ(gap.summary.fatal.value_or(""), "");
    EXPECT_EQ(gap.summary.points, 2u);
    EXPECT_EQ(gap.summary.skippedRows, 1048574u);
    EXPECT_EQ(std::count(gap.output.begin(), gap.output.end(), '\n'), 3);
    EXPECT_NE(gap.messages.find(far + ", Zeile 30000002: Zeilennummer jenseits"), std::string::npos)
        << gap.messages;
}

// The header is found in the first chunk with content, however many failed rows come first.
TEST_F(WorkbookRun, AHeaderAfterManyFailedRowsNamesTheColumns) {
    std::string rows;
    for (int i = 0; i < 3000; ++i) rows += "<row r=\"2000000\"/>";
    rows += TextRow("1",
                    {{"A1", "Nr"}, {"B1", "Hochwert"}, {"C1", "Rechtswert"}, {"D1", "H\u00F6he"}}) +
            Row("2", {{"A", "P1"}, {"B", "5702350.25"}, {"C", "3570112.5"}, {"D", "120.5"}});
    const std::string path = folder_.File("spaet.xlsx");
    WriteWorkbook(path, {{"Messung", rows}});
    const std::string csv = Write("spaet.csv",
                                  "Nr;Hochwert;Rechtswert;H\u00F6he\n"
                                  "P1;5702350.25;3570112.5;120.5\n");
    const Run fromWorkbook = Convert({path}, GkToWgs(), Format::Csv);
    const Run fromText = Convert({csv}, GkToWgs(), Format::Csv);
    EXPECT_EQ(fromWorkbook.summary.failedLines, 3000u);
    EXPECT_EQ(fromWorkbook.summary.points, 1u);
    EXPECT_TRUE(fromWorkbook.output.ends_with(fromText.output)) << fromWorkbook.output;
}

// Without a name the first sheet shown is read, and the user hears which one when there is a
// choice; hidden sheets are read only by their names.
TEST(Workbook, TheFirstVisibleSheetIsReadAndNamed) {
    struct Case {
        const char* name;
        std::vector<SheetPart> sheets;
        std::string wanted;
        std::string lines;
        std::string note;
    };
    const std::string a = Row("1", {{"A", "1"}});
    const std::string b = Row("1", {{"A", "2"}});
    const std::string c = Row("1", {{"A", "3"}});
    const Case cases[] = {
        {"OneSheet", {{"Messung", a}}, "", "1\n", ""},
        {"HiddenFirst",
         {{"Alt", a, "", true}, {"Messung", b}, {"Notizen", c}},
         "",
         "2\n",
         "Tabellenblatt \u201EMessung\u201C gelesen, das erste sichtbare der Mappe "
         "(\u201EAlt\u201C "
         "(ausgeblendet), \u201EMessung\u201C, \u201ENotizen\u201C)"},
        {"AllHidden",
         {{"Alt", a, "", true}, {"Messung", b, "", true}},
         "",
         "1\n",
         "Tabellenblatt \u201EAlt\u201C gelesen, obwohl ausgeblendet: die Mappe zeigt keines "
         "(\u201EAlt\u201C (ausgeblendet), \u201EMessung\u201C (ausgeblendet))"},
        {"HiddenByName", {{"Alt", a, "", true}, {"Messung", b}}, "Alt", "1\n", ""},
        {"ManySheets",
         [&] {
             std::vector<SheetPart> many{{"Alt", a, "", true}};
             for (int i = 1; i < 25; ++i) many.emplace_back("Blatt " + std::to_string(i), b);
             return many;
         }(),
         "", "2\n",
         [] {
             std::string note =
                 "Tabellenblatt \u201EBlatt 1\u201C gelesen, das erste sichtbare "
                 "der Mappe (\u201EAlt\u201C (ausgeblendet)";
             for (int i = 1; i < 20; ++i) note += ", \u201EBlatt " + std::to_string(i) + "\u201C";
             return note + " und 5 weitere)";
         }()},
        // Stored decomposed (as a Mac may write it), typed composed, and the other way round.
        {"DecomposedName", {{"Messung", a}, {"Ho\u0308hen", b}}, "H\u00F6hen", "2\n", ""},
        {"ComposedName", {{"Messung", a}, {"H\u00F6hen", b}}, "Ho\u0308hen", "2\n", ""},
    };
    Testing::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(std::string(c.name) + ".xlsx");
        WriteWorkbook(path, c.sheets);
        const SheetRead read = ReadSheet(path, c.wanted);
        EXPECT_FALSE(read.refusal) << *read.refusal;
        EXPECT_EQ(read.lines, c.lines);
        EXPECT_EQ(read.note, c.note);
    }
}

// Only a number format that shows a date makes a cell's number a date: the general format
// under its German name is none.
TEST(Workbook, OnlyDateFormatsMakeDates) {
    const std::string styles =
        "<numFmts><numFmt numFmtId=\"164\" formatCode=\"Standard\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"General\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"YYYYMMDD\"/>"
        "<numFmt numFmtId=\"167\" formatCode=\"DD.MM.YYYY\"/>"
        "<numFmt numFmtId=\"168\" formatCode=\"0.000\"/></numFmts>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
        "<xf numFmtId=\"166\"/><xf numFmtId=\"167\"/><xf numFmtId=\"168\"/><xf numFmtId=\"14\"/>"
        "</cellXfs>";
    std::string row = "<row r=\"1\">";
    for (int style = 0; style < 7; ++style) {
        row += "<c r=\"" + std::string(1, static_cast<char>('A' + style)) + "1\" s=\"" +
               std::to_string(style) + "\"><v>45352</v></c>";
    }
    row += "</row>";
    Testing::TempFolder folder;
    const std::string path = folder.File("formate.xlsx");
    WriteWorkbook(path, {{"Messung", row}}, {}, styles);
    const SheetRead read = ReadSheet(path, "");
    EXPECT_FALSE(read.refusal) << *read.refusal;
    EXPECT_EQ(read.lines, "45352;45352;45352;2024-03-01;2024-03-01;45352;2024-03-01\n");
}

// A workbook made to expand stops with a message that names its part and where it stopped.
TEST(Workbook, PartsBeyondAnySurveyAreRefusedByName) {
    std::string strings;
    for (std::size_t i = 0; i <= 8 * 1048576; ++i) strings += "<si/>";
    struct Case {
        const char* name;
        std::string rows;
        std::string sharedStrings;
        std::string refusal;
    };
    const Case cases[] = {
        {"ManyStrings", Row("1", {{"A", "1"}}), strings,
         "Teil xl/sharedStrings.xml: mehr als 8.388.608 Texte; so viele hat keine Punktliste"},
        {"LongTag",
         Row("1", {{"A", "1"}}) + "<row r=\"2\"><c r=\"A2\" x=\"" + std::string(1100000, 'x') +
             "\"><v>1</v></c></row>",
         "",
         "Teil xl/worksheets/sheet1.xml, Zeile 2 des Tabellenblatts: ein Tag oder Attribut ist "
         "l\u00E4nger als 1 MiB"},
        {"BrokenRow", Row("1", {{"A", "1"}}) + "<row r=\"7\"><c r=\"A7\"><v>1</c></row>", "",
         "Teil xl/worksheets/sheet1.xml, Zeile 7 des Tabellenblatts: kein g\u00FCltiges XML "
         "(mismatched tag)"},
        {"BrokenAfterRow", Row("3", {{"A", "1"}}) + "<rov>", "",
         "Teil xl/worksheets/sheet1.xml, nach Zeile 3 des Tabellenblatts: kein g\u00FCltiges XML "
         "(mismatched tag)"},
    };
    Testing::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(std::string(c.name) + ".xlsx");
        WriteWorkbook(path, {{"Messung", c.rows}}, c.sharedStrings);
        const SheetRead read = ReadSheet(path, "", 1 << 20);
        EXPECT_EQ(read.refusal.value_or(""), c.refusal);
    }
}

// An Office compound file of the size of sectors of 512 bytes whose directory, in two sectors
// after the data, names `names` after its root.
std::string CompoundFile(const std::vector<std::u16string>& names) {
    constexpr std::uint32_t kEnd = 0xFFFFFFFE;
    std::string file(512 * 7, '\0');
    const auto put16 = [&](std::size_t at, std::uint32_t value) {
        file[at] = static_cast<char>(value & 0xFF);
        file[at + 1] = static_cast<char>(value >> 8 & 0xFF);
    };
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        put16(at, value & 0xFFFF);
        put16(at + 2, value >> 16);
    };
    file.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(0x18, 0x3E);
    put16(0x1A, 3);
    put16(0x1C, 0xFFFE);
    put16(0x1E, 9);  // sectors of 512 bytes
    put16(0x20, 6);
    put32(0x2C, 1);     // one sector of the allocation table
    put32(0x30, 4);     // the directory from sector 4 on
    put32(0x38, 4096);  // streams under it live in the mini stream
    put32(0x3C, kEnd);
    put32(0x44, kEnd);
    for (std::size_t k = 0; k < 109; ++k) put32(0x4C + 4 * k, k == 0 ? 0 : 0xFFFFFFFF);
    // Sector 0: the allocation table; sectors 1 to 3 data, 4 and 5 the directory.
    const std::size_t table = 512;
    for (std::size_t n = 0; n < 128; ++n) put32(table + 4 * n, 0xFFFFFFFF);
    put32(table, 0xFFFFFFFD);
    put32(table + 4, 2);
    put32(table + 8, 3);
    put32(table + 12, kEnd);
    put32(table + 16, 5);
    put32(table + 20, kEnd);
    std::vector<std::u16string> entries{u"Root Entry"};
    entries.insert(entries.end(), names.begin(), names.end());
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::size_t at = 512 * 5 + 128 * e;
        for (std::size_t i = 0; i < entries[e].size(); ++i) put16(at + 2 * i, entries[e][i]);
        put16(at + 0x40, static_cast<std::uint32_t>(2 * entries[e].size() + 2));
        file[at + 0x42] = e == 0 ? 5 : 2;
    }
    return file;
}

// A workbook saved with a password is called encrypted; the message lists the workbooks
// among what is read.
TEST_F(WorkbookRun, AnEncryptedWorkbookIsCalledEncrypted) {
    const std::string kinds =
        "; gelesen werden Textdateien (UTF-8 oder Windows-1252), GPX und Excel-Arbeitsmappen "
        "(.xlsx)";
    struct Case {
        const char* name;
        std::vector<std::u16string> names;
        std::string refusal;
    };
    const Case cases[] = {
        {"Encrypted",
         {u"\u0006DataSpaces", u"Version", u"DataSpaceMap", u"EncryptionInfo", u"EncryptedPackage"},
         " ist keine Punktliste, sondern eine verschl\u00FCsselte Office-Datei (etwa eine mit "
         "Kennwort gespeicherte Excel-Arbeitsmappe)" +
             kinds + ", ohne Kennwort gespeichert"},
        {"OldWorkbook",
         {u"Workbook", u"\u0005SummaryInformation"},
         " ist keine Punktliste, sondern eine Office-Datei (etwa Excel .xls)" + kinds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(std::string(c.name) + ".xlsx", CompoundFile(c.names));
        const Run run = Convert({path}, GkToWgs(), std::nullopt);
        EXPECT_EQ(run.summary.fatal.value_or(""), path + c.refusal);
    }
}

}  // namespace
}  // namespace Convert
