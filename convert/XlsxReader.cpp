#include "XlsxReader.hpp"

#include <expat.h>
#include <minizip/unzip.h>

#include <array>
#include <charconv>
#include <cmath>
#include <map>

#include "LineFormat.hpp"
#include "Streaming.hpp"
#include "ZipAccess.hpp"
#include "settings/PlainText.hpp"

namespace Convert {

namespace {

// The local part of a name, without its namespace prefix ("r:id" → "id").
std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view Attribute(const XML_Char** attributes, std::string_view local) {
    for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
        if (LocalName(a[0]) == local) return a[1];
    }
    return {};
}

// What a part of the workbook is read by: its elements and their text, as expat reports them.
class XmlHandler {
  public:
    virtual ~XmlHandler() = default;
    virtual void Start(std::string_view name, const XML_Char** attributes) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view text) = 0;
};

// A part of the archive (an XML file) parsed in pieces as it is unpacked.
class PartParser {
  public:
    PartParser(unzFile zip, XmlHandler& handler) : zip_(zip), handler_(handler) {}
    PartParser(const PartParser&) = delete;
    PartParser& operator=(const PartParser&) = delete;
    ~PartParser() { Close(); }

    // Opens the part `name`; false when the archive has none (names compared without case).
    [[nodiscard]] std::optional<std::string> Open(const std::string& name, bool& found) {
        found = unzLocateFile(zip_, name.c_str(), 2) == UNZ_OK;
        if (!found) return std::nullopt;
        if (unzOpenCurrentFile(zip_) != UNZ_OK) return "Teil " + name + " nicht lesbar";
        open_ = true;
        name_ = name;
        start_ = unzGetCurrentFileZStreamPos64(zip_);
        parser_ = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(
            parser_,
            [](void* data, const XML_Char* element, const XML_Char** attributes) {
                static_cast<PartParser*>(data)->handler_.Start(LocalName(element), attributes);
            },
            [](void* data, const XML_Char* element) {
                static_cast<PartParser*>(data)->handler_.End(LocalName(element));
            });
        XML_SetCharacterDataHandler(parser_, [](void* data, const XML_Char* text, int length) {
            static_cast<PartParser*>(data)->handler_.Text(
                std::string_view(text, static_cast<std::size_t>(length)));
        });
        // A workbook has no document type; one could declare entities without end.
        XML_SetStartDoctypeDeclHandler(
            parser_, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
                auto* self = static_cast<PartParser*>(data);
                self->doctype_ = true;
                XML_StopParser(self->parser_, XML_FALSE);
            });
        return std::nullopt;
    }

    // Unpacks and parses the next piece; `end` is set after the last.
    [[nodiscard]] std::optional<std::string> Feed(bool& end) {
        const int got = unzReadCurrentFile(zip_, buffer_.data(), buffer_.size());
        if (got < 0)
            return "Teil " + name_ + " besch\u00E4digt (ZIP-Fehler " + std::to_string(got) + ")";
        end = got == 0;
        if (XML_Parse(parser_, buffer_.data(), got, end ? XML_TRUE : XML_FALSE) ==
            XML_STATUS_ERROR) {
            if (doctype_) return "Teil " + name_ + " mit Dokumenttypdefinition";
            return "Teil " + name_ + ", Zeile " +
                   std::to_string(XML_GetCurrentLineNumber(parser_)) +
                   ": kein g\u00FCltiges XML (" + XML_ErrorString(XML_GetErrorCode(parser_)) + ")";
        }
        consumed_ = unzGetCurrentFileZStreamPos64(zip_) - start_;
        if (end) Close();
        return std::nullopt;
    }

    // Parses the whole part.
    [[nodiscard]] std::optional<std::string> ReadAll() {
        bool end = false;
        while (!end) {
            if (auto failure = Feed(end)) return failure;
        }
        return std::nullopt;
    }

    [[nodiscard]] std::uint64_t Consumed() const { return consumed_; }

  private:
    void Close() {
        if (parser_ != nullptr) XML_ParserFree(parser_);
        parser_ = nullptr;
        if (open_) unzCloseCurrentFile(zip_);
        open_ = false;
    }

    unzFile zip_;
    XmlHandler& handler_;
    XML_Parser parser_ = nullptr;
    bool open_ = false;
    bool doctype_ = false;
    std::string name_;
    std::uint64_t start_ = 0;
    std::uint64_t consumed_ = 0;
    std::array<char, 64 * 1024> buffer_{};
};

// The relationships of a part: target by id, and the targets of the types asked for.
struct Relationships : XmlHandler {
    std::map<std::string, std::string, std::less<>> targets;
    std::map<std::string, std::string, std::less<>> byType;  // last part of the type's URI

    void Start(std::string_view name, const XML_Char** attributes) override {
        if (name != "Relationship") return;
        const std::string target(Attribute(attributes, "Target"));
        targets[std::string(Attribute(attributes, "Id"))] = target;
        const std::string_view type = Attribute(attributes, "Type");
        byType[std::string(type.substr(type.rfind('/') + 1))] = target;
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// The sheets of workbook.xml, and the epoch of its dates.
struct WorkbookPart : XmlHandler {
    std::vector<std::string> names;
    std::vector<std::string> ids;
    bool from1904 = false;

    void Start(std::string_view name, const XML_Char** attributes) override {
        if (name == "sheet") {
            names.emplace_back(Attribute(attributes, "name"));
            ids.emplace_back(Attribute(attributes, "id"));
        } else if (name == "workbookPr") {
            const std::string_view value = Attribute(attributes, "date1904");
            from1904 = value == "1" || value == "true";
        }
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// Whether a number format's code shows a date or time: a y, m, d, h or s outside quotes,
// escapes and brackets ("[Red]", "[$-407]"); elapsed time "[h]" counts.
bool IsDateCode(std::string_view code) {
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char ch = code[i];
        if (quoted) {
            quoted = ch != '"';
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == '\\' || ch == '_' || ch == '*') {
            ++i;  // the next character is shown as it is
        } else if (ch == '[') {
            const std::size_t close = code.find(']', i);
            if (close == std::string_view::npos) return false;
            const std::string_view inside = code.substr(i + 1, close - i - 1);
            if (!inside.empty() && (inside[0] == 'h' || inside[0] == 'H' || inside[0] == 'm' ||
                                    inside[0] == 'M' || inside[0] == 's' || inside[0] == 'S'))
                return true;
            i = close;
        } else if (std::string_view("yYmMdDhHsS").find(ch) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// Excel's own formats with dates and times (the others are numbers and texts).
bool IsDateFormatId(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

int ToInt(std::string_view text, int otherwise) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : otherwise;
}

// Which cell styles of styles.xml show dates.
struct StylesPart : XmlHandler {
    std::map<int, bool> dateCodes;  // custom formats
    std::vector<bool> dateStyles;   // by the cell's "s"
    bool inCellXfs = false;

    void Start(std::string_view name, const XML_Char** attributes) override {
        if (name == "numFmt") {
            dateCodes[ToInt(Attribute(attributes, "numFmtId"), -1)] =
                IsDateCode(Attribute(attributes, "formatCode"));
        } else if (name == "cellXfs") {
            inCellXfs = true;
        } else if (name == "xf" && inCellXfs) {
            const int id = ToInt(Attribute(attributes, "numFmtId"), 0);
            const auto custom = dateCodes.find(id);
            dateStyles.push_back(custom != dateCodes.end() ? custom->second : IsDateFormatId(id));
        }
    }
    void End(std::string_view name) override {
        if (name == "cellXfs") inCellXfs = false;
    }
    void Text(std::string_view) override {}
};

// A rich or plain text of a shared string or an inline string: its runs' texts, without the
// phonetic guides.
struct TextCollector {
    bool inText = false;
    int phonetic = 0;
    std::string text;

    void Start(std::string_view name) {
        if (name == "rPh") ++phonetic;
        if (name == "t" && phonetic == 0) inText = true;
    }
    void End(std::string_view name) {
        if (name == "rPh") --phonetic;
        if (name == "t") inText = false;
    }
    void Add(std::string_view data) {
        if (inText) text += data;
    }
};

struct SharedStringsPart : XmlHandler {
    std::vector<std::string> strings;
    TextCollector collector;

    void Start(std::string_view name, const XML_Char**) override {
        if (name == "si") collector.text.clear();
        collector.Start(name);
    }
    void End(std::string_view name) override {
        collector.End(name);
        if (name == "si") strings.push_back(std::move(collector.text));
    }
    void Text(std::string_view text) override { collector.Add(text); }
};

// The column of a cell reference ("C12" → 2), or -1.
long ColumnOf(std::string_view reference) {
    long column = 0;
    std::size_t i = 0;
    for (; i < reference.size() && i < 3; ++i) {
        const char ch = reference[i];
        if (ch < 'A' || ch > 'Z') break;
        column = column * 26 + (ch - 'A' + 1);
    }
    return i == 0 ? -1 : column - 1;
}

// The folder part of a path in the archive, with its slash ("xl/workbook.xml" → "xl/").
std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// A relationship's target as a path in the archive: from the root when it begins with '/',
// else from the folder of the part it belongs to.
std::string Resolve(std::string_view folder, std::string_view target) {
    if (target.starts_with('/')) return std::string(target.substr(1));
    std::string path(folder);
    while (target.starts_with("../")) {
        target.remove_prefix(3);
        if (!path.empty()) path = FolderOf(path.substr(0, path.size() - 1));
    }
    return path + std::string(target);
}

}  // namespace

bool LooksLikeZip(std::string_view start) {
    return start.starts_with(std::string_view("PK\x03\x04", 4));
}

std::string DateText(double serial, bool from1904) {
    double days = std::floor(serial);
    const double fraction = serial - days;
    // Excel counts 1900 as a leap year: its day 60 is a 29 February that never was.
    if (!from1904 && days < 61) days += 1;
    // Days from 1970-01-01 (the civil calendar's algorithm by Howard Hinnant).
    long z = static_cast<long>(days) + (from1904 ? -24107 : -25569);
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const auto two = [](long value) {
        std::string text = std::to_string(value);
        if (text.size() < 2) text.insert(text.begin(), '0');
        return text;
    };
    std::string text = std::to_string(year) + "-" + two(month) + "-" + two(day);
    const long seconds = std::lround(fraction * 86400.0);
    if (seconds > 0 && seconds < 86400) {
        text += "T" + two(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
    }
    return text;
}

struct XlsxReader::State : XmlHandler {
    ZipDescriptor descriptor;
    unzFile zip = nullptr;
    std::optional<std::string> refusal;
    bool hasWorkbook = false;  // its workbook part was found
    std::vector<std::string> sheetNames;
    std::vector<std::string> shared;
    std::vector<bool> dateStyles;
    bool from1904 = false;
    std::unique_ptr<PartParser> sheet;
    bool sheetEnded = false;

    // The rows being read.
    std::string* lines = nullptr;
    std::vector<XlsxRowFailure>* failures = nullptr;
    std::uint64_t lastRow = 0;  // the number of the last row handed on
    std::uint64_t row = 0;
    std::string rowText;
    long column = -1;  // of the last cell in rowText
    std::optional<std::string> rowFailure;
    // The cell being read.
    bool inCell = false;
    long cellColumn = 0;
    std::string cellType;
    bool dateCell = false;
    bool inValue = false;
    std::string value;
    TextCollector inlineText;

    void Start(std::string_view name, const XML_Char** attributes) override {
        if (name == "row") {
            std::uint64_t number = lastRow + 1;
            const std::string_view r = Attribute(attributes, "r");
            std::uint64_t given = 0;
            if (std::from_chars(r.data(), r.data() + r.size(), given).ec == std::errc() &&
                given > lastRow)
                number = given;
            // Missing rows keep their lines, so that line n is the sheet's row n.
            lines->append(number - lastRow - 1, '\n');
            row = number;
            rowText.clear();
            column = -1;
            rowFailure.reset();
        } else if (name == "c") {
            inCell = true;
            const long given = ColumnOf(Attribute(attributes, "r"));
            cellColumn = given >= 0 ? given : column + 1;
            cellType = Attribute(attributes, "t");
            const int style = ToInt(Attribute(attributes, "s"), 0);
            dateCell = style >= 0 && static_cast<std::size_t>(style) < dateStyles.size() &&
                       dateStyles[static_cast<std::size_t>(style)];
            value.clear();
            inlineText.text.clear();
        } else if (inCell) {
            if (name == "v") inValue = true;
            inlineText.Start(name);
        }
    }

    void End(std::string_view name) override {
        if (name == "row") {
            EndRow();
        } else if (name == "c") {
            inCell = false;
            EndCell();
        } else if (inCell) {
            if (name == "v") inValue = false;
            inlineText.End(name);
        }
    }

    void Text(std::string_view text) override {
        if (!inCell) return;
        if (inValue) value += text;
        inlineText.Add(text);
    }

    void EndCell() {
        std::string field;
        const std::string_view trimmed = TextRules::TrimBlanks(value);
        if (cellType == "s") {
            const int index = ToInt(trimmed, -1);
            if (index < 0 || static_cast<std::size_t>(index) >= shared.size()) {
                if (!rowFailure)
                    rowFailure = "Zelle mit einem Text, den die Mappe nicht enth\u00E4lt";
            } else {
                field = shared[static_cast<std::size_t>(index)];
            }
        } else if (cellType == "inlineStr") {
            field = inlineText.text;
        } else if (cellType == "b") {
            field = trimmed == "1" ? "WAHR" : "FALSCH";
        } else if (cellType == "str" || cellType == "e" || cellType == "d") {
            field = value;
        } else if (dateCell && !trimmed.empty()) {
            double serial = 0;
            const auto [end, error] =
                std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), serial);
            field = error == std::errc() ? DateText(serial, from1904) : std::string(trimmed);
        } else {
            // The number as the workbook stores it, read as the same text from a CSV file is.
            field = trimmed;
        }
        if (field.empty()) return;
        if (cellColumn <= column) {
            if (!rowFailure) rowFailure = "Zellen der Zeile nicht in der Reihenfolge ihrer Spalten";
            return;
        }
        // A line break within a cell would end the row's line early.
        for (char& ch : field) {
            if (ch == '\n' || ch == '\r') ch = ' ';
        }
        // Fields for the empty cells before it.
        rowText.append(static_cast<std::size_t>(cellColumn - std::max(column, 0L)), ';');
        column = cellColumn;
        AppendField(rowText, field, Quoting::Delimited, ';');
    }

    void EndRow() {
        if (rowText.size() > kLongestLine) {
            rowFailure = "Zeile zu lang, nicht gelesen";
        }
        if (rowFailure) {
            failures->push_back({row, std::move(*rowFailure)});
            rowFailure.reset();
        } else {
            *lines += rowText;
        }
        *lines += '\n';
        lastRow = row;
    }

    void Refuse(std::string reason) {
        if (!refusal) refusal = std::move(reason);
    }

    // Reads a whole part; false (with the refusal set) when it is there and unreadable.
    bool ReadPart(const std::string& name, XmlHandler& handler, bool& found) {
        PartParser parser(zip, handler);
        auto failure = parser.Open(name, found);
        if (!failure && found) failure = parser.ReadAll();
        if (failure) Refuse(*failure);
        return !failure;
    }

    void OpenSheet(const std::string& wanted) {
        bool found = false;
        Relationships root;
        if (!ReadPart("_rels/.rels", root, found)) return;
        const auto office = root.byType.find("officeDocument");
        const std::string workbookPath =
            office == root.byType.end() ? "xl/workbook.xml" : Resolve("", office->second);
        WorkbookPart workbook;
        if (!ReadPart(workbookPath, workbook, found)) return;
        if (!found) return Refuse("ein ZIP-Archiv, aber keine Excel-Arbeitsmappe");
        hasWorkbook = true;
        from1904 = workbook.from1904;
        sheetNames = workbook.names;
        if (sheetNames.empty()) return Refuse("die Arbeitsmappe hat kein Tabellenblatt");
        std::size_t index = 0;
        if (!wanted.empty()) {
            while (index < sheetNames.size() && sheetNames[index] != wanted) ++index;
            if (index == sheetNames.size()) {
                std::string names;
                for (const std::string& name : sheetNames)
                    names += (names.empty() ? "\u201E" : ", \u201E") + name + "\u201C";
                return Refuse("kein Tabellenblatt \u201E" + wanted + "\u201C; die Mappe hat " +
                              names);
            }
        }
        const std::string folder = FolderOf(workbookPath);
        const std::string relsPath =
            folder + "_rels/" + workbookPath.substr(folder.size()) + ".rels";
        Relationships rels;
        if (!ReadPart(relsPath, rels, found)) return;
        const auto target = rels.targets.find(workbook.ids[index]);
        if (target == rels.targets.end())
            return Refuse("Tabellenblatt \u201E" + sheetNames[index] + "\u201C nicht in der Mappe");
        const auto part = [&](const char* type, const char* otherwise) {
            const auto it = rels.byType.find(type);
            return it == rels.byType.end() ? folder + otherwise : Resolve(folder, it->second);
        };
        StylesPart styles;
        if (!ReadPart(part("styles", "styles.xml"), styles, found)) return;
        dateStyles = std::move(styles.dateStyles);
        SharedStringsPart strings;
        if (!ReadPart(part("sharedStrings", "sharedStrings.xml"), strings, found)) return;
        shared = std::move(strings.strings);
        sheet = std::make_unique<PartParser>(zip, *this);
        const std::string sheetPath = Resolve(folder, target->second);
        if (auto failure = sheet->Open(sheetPath, found)) return Refuse(*failure);
        if (!found)
            Refuse("Tabellenblatt \u201E" + sheetNames[index] + "\u201C fehlt (" + sheetPath + ")");
    }
};

XlsxReader::XlsxReader(int fd, const std::string& sheet) : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.descriptor.fd = fd;
    zlib_filefunc64_def functions = DescriptorFunctions(state.descriptor);
    state.zip = unzOpen2_64("", &functions);
    if (state.zip == nullptr) {
        state.Refuse("ein ZIP-Archiv, besch\u00E4digt oder unvollst\u00E4ndig");
        return;
    }
    state.OpenSheet(sheet);
}

XlsxReader::~XlsxReader() {
    state_->sheet.reset();
    if (state_->zip != nullptr) unzClose(state_->zip);
}

const std::optional<std::string>& XlsxReader::Refusal() const {
    return state_->refusal;
}

bool XlsxReader::IsWorkbook() const {
    return state_->hasWorkbook;
}

const std::vector<std::string>& XlsxReader::SheetNames() const {
    return state_->sheetNames;
}

std::optional<std::string> XlsxReader::Read(std::string& lines, std::size_t enough, bool& end,
                                            std::vector<XlsxRowFailure>& failures) {
    State& state = *state_;
    end = state.sheetEnded;
    if (state.refusal) return state.refusal;
    state.lines = &lines;
    state.failures = &failures;
    while (!end && lines.size() < enough) {
        if (auto failure = state.sheet->Feed(end)) {
            state.Refuse(*failure);
            return failure;
        }
    }
    state.sheetEnded = end;
    return std::nullopt;
}

std::uint64_t XlsxReader::Consumed() const {
    return state_->sheet ? state_->sheet->Consumed() : 0;
}

}  // namespace Convert
