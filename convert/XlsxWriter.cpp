/*
 * Writes a one-sheet .xlsx workbook as a zip archive through minizip, using the descriptor
 * callbacks of ZipAccess so that every part goes into an already open regular file. The
 * constructor writes the fixed package parts whole, then opens the worksheet entry and leaves it
 * open. AddLines turns each tab-separated line into a row, buffers the XML in State and hands it
 * to the archive in blocks. Finish closes the sheet and the archive. Number fields pick a cell
 * style from the digit after kCellNumber, and other fields become inline strings; any write
 * failure throws IoError with the errno the callbacks recorded.
 */
#include "XlsxWriter.hpp"

#include <minizip/zip.h>

#include "ChunkReader.hpp"
#include "LineFormat.hpp"
#include "XmlFormats.hpp"
#include "ZipAccess.hpp"
#include "platform/Files.hpp"
#include "settings/ErrorMessage.hpp"
#include "settings/PlainText.hpp"

namespace Convert {

namespace {

// Declares the content type of each part; the part names here must match those the constructor
// passes to AddPart and OpenPart.
constexpr std::string_view kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>\n";

// The package's entry relationship, which leads readers to xl/workbook.xml.
constexpr std::string_view kRootRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "</Relationships>\n";

// The single sheet "Punkte", bound through r:id rId1 to the worksheet target in
// kWorkbookRelationships.
constexpr std::string_view kWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Punkte\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>\n";

// rId1 resolves the sheet of kWorkbook; rId2 attaches styles.xml, whose cellXfs the s attributes
// of number cells index.
constexpr std::string_view kWorkbookRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>\n";

// The sheet up to its first row: wide columns, so that numbers with many decimals show
// instead of "###".
constexpr std::string_view kSheetStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<cols><col min=\"1\" max=\"64\" width=\"18\" customWidth=\"1\"/></cols>"
    "<sheetData>";

// Appended by Finish after the last row, closing what kSheetStart opened.
constexpr std::string_view kSheetEnd = "</sheetData></worksheet>\n";

// Cell style 1 + d shows d decimals (style 0 is the default).
std::string Styles() {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Custom number formats take ids 164 to 163 + kMostCellDecimals (164 to 175 with 12), as ids
    // below 164 are built-in; id 163 + d is "0." followed by d zeros, so d = 3 gives id 166 with
    // "0.000".
    xml += "<numFmts count=\"" + std::to_string(kMostCellDecimals) + "\">";
    for (int d = 1; d <= kMostCellDecimals; ++d) {
        xml += "<numFmt numFmtId=\"" + std::to_string(163 + d) + "\" formatCode=\"0." +
               std::string(static_cast<std::size_t>(d), '0') + "\"/>";
    }
    xml +=
        "</numFmts>"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
        "</borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "</cellStyleXfs>";
    // One xf for the default plus one for each d from 0 to kMostCellDecimals, so the count is
    // kMostCellDecimals + 2 (14); xf index 1 + d is the style AddRow writes for d decimals.
    xml += "<cellXfs count=\"" + std::to_string(kMostCellDecimals + 2) + "\">";
    xml += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    for (int d = 0; d <= kMostCellDecimals; ++d) {
        // Format 1 is Excel's own "0".
        xml += "<xf numFmtId=\"" + std::to_string(d == 0 ? 1 : 163 + d) +
               "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
    }
    xml +=
        "</cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
        "</cellStyles>"
        "</styleSheet>\n";
    return xml;
}

// The letters of a column from 0 ("A", ..., "Z", "AA", ...).
void AppendColumn(std::string& out, std::size_t column) {
    // Four letters reach "ZZZZ", beyond Excel's last column "XFD"; the count check ends the loop
    // there instead of writing past the array.
    char letters[4];
    std::size_t count = 0;
    // Bijective base 26: taking the column 1-based and subtracting one before each digit makes "Z"
    // followed by "AA", with no zero digit. Column 27 becomes 28, then 27 % 26 = 1 gives 'B' and
    // 27 / 26 = 1, then 0 gives 'A'; read backwards, "AB".
    ++column;
    while (column > 0 && count < sizeof letters) {
        --column;
        letters[count++] = static_cast<char>('A' + column % 26);
        column /= 26;
    }
    while (count > 0) out += letters[--count];
}

// Whether a number field is "<mark><digit><number>" with a number XML takes as a double.
bool IsNumberField(std::string_view field) {
    // At least three characters: the mark, the decimals character and a non-empty number text.
    if (field.size() < 3 || field[0] != kCellNumber) return false;
    // The decimals character minus '0' must lie in 0..kMostCellDecimals so that a style written by
    // Styles exists for it; the number text after it is not checked here.
    const int decimals = field[1] - '0';
    return decimals >= 0 && decimals <= kMostCellDecimals;
}

}  // namespace

// Everything the writer keeps between calls, held behind a pointer so that the address of
// descriptor, which minizip's callbacks keep as their opaque pointer, stays fixed while the
// archive is open.
struct XlsxWriter::State {
    ZipDescriptor descriptor;
    // Null before the archive opens and after Finish has closed it; the destructor closes it only
    // while it is non-null.
    zipFile zip = nullptr;
    bool sheetOpen = false;
    // Counts written rows only: empty lines are not counted, so rows are numbered 1, 2, 3 with no
    // gaps.
    std::uint64_t rows = 0;
    std::string xml;  // of the sheet, not yet handed to the archive
    // Filled by SplitFields for each line and kept across rows.
    std::vector<std::string_view> fields;
    std::string storage;

    // Reports the errno the descriptor callbacks recorded, or a general message when minizip
    // failed without one.
    [[noreturn]] void Fail() const {
        throw IoError("Schreiben fehlgeschlagen: " +
                      (descriptor.error != 0 ? Settings::FileErrorReason(descriptor.error)
                                             : std::string("ZIP-Archiv nicht geschrieben")));
    }

    // Starts a deflated entry; it takes WritePart calls until ClosePart.
    void OpenPart(const char* name) {
        // A fixed time, so that the same points give the same file on every system.
        zip_fileinfo info{};
        // Year 1980 and day 1, with everything else zero-initialized; a timestamp from the clock
        // would make each run's archive differ.
        info.tmz_date.tm_year = 1980;
        info.tmz_date.tm_mday = 1;
        if (zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0) != ZIP_OK)
            Fail();
    }

    void WritePart(std::string_view text) {
        // An empty text is not handed to minizip at all.
        if (!text.empty() &&
            zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size())) != ZIP_OK)
            Fail();
    }

    void ClosePart() {
        if (zipCloseFileInZip(zip) != ZIP_OK) Fail();
    }

    // For the parts written in one piece; only the worksheet entry stays open across calls.
    void AddPart(const char* name, std::string_view text) {
        OpenPart(name);
        WritePart(text);
        ClosePart();
    }

    // Moves the buffered sheet XML into the open worksheet entry and empties the buffer for the
    // next rows.
    void FlushSheet() {
        WritePart(xml);
        xml.clear();
    }

    void AddRow(std::string_view line) {
        SplitFields(line, '\t', fields, storage);
        bool any = false;
        for (std::string_view field : fields) any = any || !field.empty();
        // A line whose fields are all empty gives neither a row nor a row number.
        if (!any) return;  // empty rows are left out
        // Counting before writing makes the first row past kMostRows throw, so no sheet grows
        // beyond Excel's limit.
        if (++rows > kMostRows) {
            throw IoError("mehr als " + std::to_string(kMostRows) +
                          " Zeilen passen nicht in ein Tabellenblatt; bitte als Text (--format "
                          "csv) schreiben oder die Eingabe teilen");
        }
        // The row number serves both as the r of the row and as the digits of every cell reference
        // in it.
        const std::string row = std::to_string(rows);
        xml += "<row r=\"";
        xml += row;
        xml += "\">";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string_view field = fields[i];
            // An empty field leaves no cell but still advances i, so each field keeps the column
            // of its position.
            if (field.empty()) continue;
            xml += "<c r=\"";
            // Field index 2 in row 5 gives the reference "C5".
            AppendColumn(xml, i);
            xml += row;
            // "\x01" "3" "28.583" gives s="4", the xf that uses format 166 "0.000", and the value
            // 28.583.
            if (IsNumberField(field)) {
                xml += "\" s=\"";
                xml += std::to_string(1 + (field[1] - '0'));
                xml += "\"><v>";
                xml += field.substr(2);
                xml += "</v></c>";
                continue;
            }
            // When the first or last character is blank by TextRules::IsBlank,
            // xml:space="preserve" tells the reader to keep those blanks in the cell text.
            const bool blanksAtEnds =
                TextRules::IsBlank(field.front()) || TextRules::IsBlank(field.back());
            xml += blanksAtEnds ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                : "\" t=\"inlineStr\"><is><t>";
            AppendXmlText(xml, field);
            xml += "</t></is></c>";
        }
        xml += "</row>";
    }
};

XlsxWriter::XlsxWriter(int fd) : state_(std::make_unique<State>()) {
    // This check comes first because minizip goes back to fill in entry headers once their sizes
    // are known, which a pipe or terminal cannot do.
    if (!Platform::IsRegularFile(fd)) {
        throw IoError(
            "eine Arbeitsmappe (xlsx) wird nur in eine Datei geschrieben, nicht in eine "
            "Pipe oder ein Terminal: bitte -o DATEI.xlsx angeben");
    }
    State& state = *state_;
    state.descriptor.fd = fd;
    // The callbacks work on state.descriptor, so the empty path given to zipOpen2_64 is never
    // opened.
    zlib_filefunc64_def functions = DescriptorFunctions(state.descriptor);
    state.zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (state.zip == nullptr) state.Fail();
    state.AddPart("[Content_Types].xml", kContentTypes);
    state.AddPart("_rels/.rels", kRootRelationships);
    state.AddPart("xl/workbook.xml", kWorkbook);
    state.AddPart("xl/_rels/workbook.xml.rels", kWorkbookRelationships);
    state.AddPart("xl/styles.xml", Styles());
    // Opened last and left open: AddLines and Finish write the rows into it.
    state.OpenPart("xl/worksheets/sheet1.xml");
    state.sheetOpen = true;
    state.WritePart(kSheetStart);
}

XlsxWriter::~XlsxWriter() {
    // When Finish has not run, the archive is still closed to release minizip's state; the result
    // is not checked here.
    if (state_->zip != nullptr) zipClose(state_->zip, nullptr);
}

void XlsxWriter::AddLines(std::string_view lines) {
    State& state = *state_;
    while (!lines.empty()) {
        // Each line runs to the position RecordEnd gives; npos makes the rest of lines the last
        // line, taken even without a final line end.
        const std::size_t end = RecordEnd(lines, '\t');
        const std::string_view line = lines.substr(0, end);
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
        // StripLineEnd takes off what remains of the line end before the fields are split.
        state.AddRow(StripLineEnd(line));
    }
    // Checked once per call, after all its lines: the buffer reaches the archive in blocks of at
    // least 256 KiB and stays below that between calls.
    if (state.xml.size() >= 256 * 1024) state.FlushSheet();
}

void XlsxWriter::Finish() {
    State& state = *state_;
    // kSheetEnd goes into the buffer, so the last flush writes the remaining rows and the closing
    // tags together.
    state.xml += kSheetEnd;
    state.FlushSheet();
    state.ClosePart();
    state.sheetOpen = false;
    // zipClose writes the archive's central directory; zip is cleared before the status is
    // checked, so the destructor does not close it again after a throw.
    const int status = zipClose(state.zip, nullptr);
    state.zip = nullptr;
    if (status != ZIP_OK) state.Fail();
}

}  // namespace Convert
