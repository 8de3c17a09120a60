#include "XlsxReader.hpp"

#include <expat.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "LineFormat.hpp"
#include "Streaming.hpp"
#include "ZipAccess.hpp"
#include "platform/Files.hpp"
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

// Bounds that no survey workbook reaches, so that a workbook made to expand cannot take the
// machine's memory: each of them ends reading with a message that names the part.
constexpr std::uint64_t kLargestPart = std::uint64_t{1} << 30;  // unpacked bytes of a part
constexpr std::size_t kLongestTag = kLongestLine;  // an unfinished tag that expat holds whole
constexpr std::size_t kMostNamesHeld = 16 << 20;   // bytes of sheet names and relationships

// What a part of the workbook is read by: its elements and their text, as expat reports them.
class XmlHandler {
  public:
    virtual ~XmlHandler() = default;
    virtual void Start(std::string_view name, const XML_Char** attributes) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view text) = 0;
    // Where in the part reading stopped, for a message; empty: nowhere the user sees.
    [[nodiscard]] virtual std::string Place() const { return {}; }

    // Ends the parse of the part with `reason` (German, after the part's name).
    void Stop(std::string reason) {
        if (stopped) return;
        stopped = std::move(reason);
        if (parser != nullptr) XML_StopParser(parser, XML_FALSE);
    }

    XML_Parser parser = nullptr;
    std::optional<std::string> stopped;
};

// Counts bytes kept by a handler against kMostNamesHeld, with what an entry costs besides its
// texts (its strings and a map's node).
struct HeldBytes {
    std::size_t held = 0;
    bool Add(XmlHandler& handler, std::size_t bytes) {
        held += bytes + 256;
        if (held <= kMostNamesHeld) return true;
        handler.Stop("mehr als 16 MiB an Namen und Verweisen");
        return false;
    }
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
        handler_.parser = parser_;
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
                static_cast<PartParser*>(data)->handler_.Stop(
                    "enth\u00E4lt eine Dokumenttypdefinition");
            });
        return std::nullopt;
    }

    // Unpacks and parses the next piece; `end` is set after the last.
    [[nodiscard]] std::optional<std::string> Feed(bool& end) {
        const int got = unzReadCurrentFile(zip_, buffer_.data(), buffer_.size());
        if (got < 0)
            return "Teil " + name_ + " besch\u00E4digt (ZIP-Fehler " + std::to_string(got) + ")";
        end = got == 0;
        unpacked_ += static_cast<std::uint64_t>(got);
        if (unpacked_ > kLargestPart) {
            return "Teil " + name_ +
                   " ist entpackt gr\u00F6\u00DFer als 1 GiB; so gro\u00DF ist keine Punktliste";
        }
        const auto size = static_cast<std::size_t>(got);
        std::size_t done = 0;
        do {
            // What expat holds beyond its last event is one unfinished tag, kept whole: it is
            // handed at most one byte more of it than kLongestTag, enough to tell it is too long.
            const std::size_t piece = static_cast<std::size_t>(
                std::min<std::uint64_t>(size - done, parsed_ + kLongestTag + 1 - fed_));
            const bool last = end && done + piece == size;
            if (XML_Parse(parser_, buffer_.data() + done, static_cast<int>(piece),
                          last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR) {
                if (handler_.stopped) return "Teil " + name_ + ": " + *handler_.stopped;
                return "Teil " + name_ + PlaceText() + ": kein g\u00FCltiges XML (" +
                       XML_ErrorString(XML_GetErrorCode(parser_)) + ")";
            }
            done += piece;
            fed_ += piece;
            // Outside its handlers expat's position is just past its last event.
            if (const XML_Index at = XML_GetCurrentByteIndex(parser_); at >= 0)
                parsed_ = static_cast<std::uint64_t>(at);
            if (fed_ - parsed_ > kLongestTag) {
                return "Teil " + name_ + PlaceText() +
                       ": ein Tag oder Attribut ist l\u00E4nger als 1 MiB";
            }
        } while (done < size);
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
    // ", Zeile 7 des Tabellenblatts": where the handler was, for a message.
    [[nodiscard]] std::string PlaceText() const {
        const std::string place = handler_.Place();
        return place.empty() ? place : ", " + place;
    }

    void Close() {
        if (parser_ != nullptr) XML_ParserFree(parser_);
        parser_ = nullptr;
        handler_.parser = nullptr;
        if (open_) unzCloseCurrentFile(zip_);
        open_ = false;
    }

    unzFile zip_;
    XmlHandler& handler_;
    XML_Parser parser_ = nullptr;
    bool open_ = false;
    std::string name_;
    std::uint64_t start_ = 0;
    std::uint64_t consumed_ = 0;
    std::uint64_t unpacked_ = 0;
    std::uint64_t fed_ = 0;     // unpacked bytes handed to expat
    std::uint64_t parsed_ = 0;  // of those, the ones it is through with
    std::array<char, 64 * 1024> buffer_{};
};

// The relationships of a part: target by id, and the targets of the types asked for.
struct Relationships : XmlHandler {
    std::map<std::string, std::string, std::less<>> targets;
    std::map<std::string, std::string, std::less<>> byType;  // last part of the type's URI
    HeldBytes held;

    void Start(std::string_view name, const XML_Char** attributes) override {
        if (name != "Relationship") return;
        const std::string_view target = Attribute(attributes, "Target");
        const std::string_view id = Attribute(attributes, "Id");
        const std::string_view type = Attribute(attributes, "Type");
        if (!held.Add(*this, 2 * target.size() + id.size() + type.size())) return;
        targets[std::string(id)] = target;
        byType[std::string(type.substr(type.rfind('/') + 1))] = target;
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// A sheet of workbook.xml.
struct SheetEntry {
    std::string name;
    std::string id;
    bool hidden = false;  // "hidden" or "veryHidden": not shown among the workbook's tabs
};

// The sheets of workbook.xml, and the epoch of its dates.
struct WorkbookPart : XmlHandler {
    std::vector<SheetEntry> sheets;
    bool from1904 = false;
    HeldBytes held;

    void Start(std::string_view name, const XML_Char** attributes) override {
        if (name == "sheet") {
            SheetEntry sheet{std::string(Attribute(attributes, "name")),
                             std::string(Attribute(attributes, "id")),
                             Attribute(attributes, "state") == "hidden" ||
                                 Attribute(attributes, "state") == "veryHidden"};
            if (!held.Add(*this, 2 * sheet.name.size() + sheet.id.size())) return;
            sheets.push_back(std::move(sheet));
        } else if (name == "workbookPr") {
            const std::string_view value = Attribute(attributes, "date1904");
            from1904 = value == "1" || value == "true";
        }
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// Whether a number format's code shows a date or time: a y, m, d, h or s outside quotes,
// escapes and brackets ("[Red]", "[$-407]"); elapsed time "[h]" counts. A code of letters
// alone with others among them is the general format under the name of the office program's
// language ("Standard", "General"), no date.
bool IsDateCode(std::string_view code) {
    const auto letter = [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
               static_cast<unsigned char>(ch) >= 0x80;
    };
    const std::string_view word = TextRules::TrimBlanks(code);
    if (!word.empty() && std::all_of(word.begin(), word.end(), letter) &&
        word.find_first_not_of("yYmMdDhHsSeE") != std::string_view::npos)
        return false;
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

// Excel keeps at most 64,000 cell formats in a workbook and a few hundred number formats.
constexpr std::size_t kMostNumberFormats = 65536;
constexpr std::size_t kMostCellFormats = 1048576;

// Which cell styles of styles.xml show dates.
struct StylesPart : XmlHandler {
    std::map<int, bool> dateCodes;  // custom formats
    std::vector<bool> dateStyles;   // by the cell's "s"
    bool inCellXfs = false;

    void Start(std::string_view name, const XML_Char** attributes) override {
        if (name == "numFmt") {
            if (dateCodes.size() >= kMostNumberFormats)
                return Stop("mehr als 65.536 Zahlenformate");
            dateCodes[ToInt(Attribute(attributes, "numFmtId"), -1)] =
                IsDateCode(Attribute(attributes, "formatCode"));
        } else if (name == "cellXfs") {
            inCellXfs = true;
        } else if (name == "xf" && inCellXfs) {
            if (dateStyles.size() >= kMostCellFormats)
                return Stop("mehr als 1.048.576 Zellformate");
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

// Excel's limit of a cell's text, in the UTF-16 units it counts.
constexpr std::size_t kLongestCell = 32767;
constexpr std::string_view kLongestCellText = "32.767 Zeichen";

// The text of a cell or a shared string, counted as Excel counts its limit; past the limit
// only that is kept.
struct CellText {
    std::string text;
    std::size_t units = 0;
    bool tooLong = false;

    void Clear() {
        text.clear();
        units = 0;
        tooLong = false;
    }
    void Add(std::string_view data) {
        if (tooLong) return;
        for (const char ch : data) {
            const auto byte = static_cast<unsigned char>(ch);
            // A character beyond the BMP is two units, as in Excel.
            if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
        }
        if (units > kLongestCell) {
            tooLong = true;
            text.clear();
            return;
        }
        text += data;
    }
};

// A rich or plain text of a shared string or an inline string: its runs' texts, without the
// phonetic guides.
struct TextCollector {
    bool inText = false;
    int phonetic = 0;
    CellText text;

    void Start(std::string_view name) {
        if (name == "rPh") ++phonetic;
        if (name == "t" && phonetic == 0) inText = true;
    }
    void End(std::string_view name) {
        if (name == "rPh") --phonetic;
        if (name == "t") inText = false;
    }
    void Add(std::string_view data) {
        if (inText) text.Add(data);
    }
};

// The shared strings, packed: a string's place is its start in blocks of kBlock bytes, each
// string within one block, so that millions of short strings cost little more than their bytes.
class SharedTexts {
  public:
    static constexpr std::size_t kBlock = 1 << 20;  // more than a cell's longest text

    void Add(std::string_view text) {
        if (blocks_.empty() || blocks_.back().size() + text.size() > kBlock) {
            blocks_.emplace_back().reserve(kBlock);
        }
        starts_.push_back(
            static_cast<std::uint32_t>((blocks_.size() - 1) * kBlock + blocks_.back().size()));
        blocks_.back() += text;
        bytes_ += text.size();
    }
    void AddTooLong() {
        tooLong_.push_back(static_cast<std::uint32_t>(starts_.size()));
        Add({});
    }
    [[nodiscard]] std::size_t Count() const { return starts_.size(); }
    [[nodiscard]] std::size_t Bytes() const { return bytes_; }
    [[nodiscard]] std::string_view operator[](std::size_t i) const {
        const std::size_t start = starts_[i];
        const std::string& block = blocks_[start / kBlock];
        const std::size_t next = i + 1 < starts_.size() ? starts_[i + 1] : 0;
        const std::size_t end =
            next / kBlock == start / kBlock && next > start ? next % kBlock : block.size();
        return std::string_view(block).substr(start % kBlock, end - start % kBlock);
    }
    // Whether string `i` was longer than a cell may be (and is held empty).
    [[nodiscard]] bool TooLong(std::size_t i) const {
        return std::binary_search(tooLong_.begin(), tooLong_.end(), i);
    }

  private:
    std::vector<std::string> blocks_;
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> tooLong_;
    std::size_t bytes_ = 0;
};

// A million rows with a few texts each are some million strings of some dozen bytes.
constexpr std::size_t kMostSharedStrings = 8 * 1048576;
constexpr std::size_t kMostSharedBytes = 128 << 20;

struct SharedStringsPart : XmlHandler {
    SharedTexts strings;
    TextCollector collector;

    void Start(std::string_view name, const XML_Char**) override {
        if (name == "si") collector.text.Clear();
        collector.Start(name);
    }
    void End(std::string_view name) override {
        collector.End(name);
        if (name != "si") return;
        if (strings.Count() >= kMostSharedStrings) {
            return Stop("mehr als 8.388.608 Texte; so viele hat keine Punktliste");
        }
        if (strings.Bytes() + collector.text.text.size() > kMostSharedBytes) {
            return Stop("mehr als 128 MiB Text; so viel hat keine Punktliste");
        }
        if (collector.text.tooLong) {
            strings.AddTooLong();
        } else {
            strings.Add(collector.text.text);
        }
    }
    void Text(std::string_view text) override { collector.Add(text); }
};

// The last column of a sheet (XFD) and its last row, in Excel and in LibreOffice.
constexpr long kLastColumn = 16384;
constexpr std::uint64_t kLastRow = 1048576;
// Rows are filled up to the sheet's width with empty fields as far as this column (IV).
constexpr long kWidestFill = 256;

// A cell reference split: "C12" → column 2 (from 0) and row 12; false when it is none (row 0
// when it has no digits).
bool SplitReference(std::string_view reference, long& column, std::uint64_t& row) {
    std::size_t i = 0;
    column = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        column = column * 26 + (reference[i] - 'A' + 1);
        if (column > kLastColumn) return false;
    }
    if (i == 0) return false;
    column -= 1;
    row = 0;
    if (i == reference.size()) return true;
    const auto [end, error] =
        std::from_chars(reference.data() + i, reference.data() + reference.size(), row);
    return error == std::errc() && end == reference.data() + reference.size() && row > 0;
}

// The letters of a column (2 → "C").
std::string ColumnName(long column) {
    std::string name;
    for (long n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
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

// Whether two sheet names are the same name: a name typed on one system and stored by another
// may hold its umlauts composed ("ä") or decomposed ("a" and a combining diaeresis).
bool SameSheetName(std::string_view a, std::string_view b) {
    return a == b || Platform::ComposedText(a) == Platform::ComposedText(b);
}

// Failed rows handed on with one chunk at most.
constexpr std::size_t kMostFailuresAtOnce = 1024;

// "„Messung“"
std::string Quoted(std::string_view name) {
    return "\u201E" + std::string(name) + "\u201C";
}

}  // namespace

bool LooksLikeZip(std::string_view start) {
    return start.starts_with(std::string_view("PK\x03\x04", 4));
}

bool IsEncryptedOfficeFile(std::string_view start, int fd) {
    static constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (!start.starts_with(kSignature) || start.size() < 512) return false;
    const auto u16 = [](std::string_view bytes, std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    const auto u32 = [&u16](std::string_view bytes, std::size_t at) {
        return u16(bytes, at) | u16(bytes, at + 2) << 16;
    };
    // The header: sectors of 512 or 4096 bytes, the directory's first sector, and the sectors
    // of the allocation table (the first 109 of them; more only in files of many MiB).
    const std::uint32_t shift = u16(start, 0x1E);
    if (shift != 9 && shift != 12) return false;
    const std::size_t sectorSize = std::size_t{1} << shift;
    std::string sector(sectorSize, '\0');
    const auto read = [&](std::uint32_t n) {
        const std::uint64_t at = (std::uint64_t{n} + 1) << shift;
        if (at + sectorSize <= start.size()) {
            sector.assign(start.substr(static_cast<std::size_t>(at), sectorSize));
            return true;
        }
        std::uint64_t position = 0;
        std::size_t got = 0;
        return fd >= 0 &&
               Platform::SeekFile(fd, static_cast<std::int64_t>(at), SEEK_SET, position) == 0 &&
               Platform::ReadFully(fd, sector.data(), sectorSize, got) == 0 && got == sectorSize;
    };
    std::string table;
    std::uint32_t tableSector = 0xFFFFFFFF;
    const auto follow = [&](std::uint32_t n, std::uint32_t& next) {
        const std::size_t perSector = sectorSize / 4;
        const std::size_t k = n / perSector;
        if (k >= 109) return false;
        const std::uint32_t where = u32(start, 0x4C + 4 * k);
        if (where != tableSector) {
            if (!read(where)) return false;
            table = sector;
            tableSector = where;
        }
        next = u32(table, 4 * (n % perSector));
        return true;
    };
    std::string name;  // "EncryptedPackage" in UTF-16LE, as the directory writes names
    for (const char ch : std::string_view("EncryptedPackage")) {
        name += ch;
        name += '\0';
    }
    // Directory entries of 128 bytes: the name, then its length in bytes with its final zero.
    std::uint32_t n = u32(start, 0x30);
    for (int count = 0; n < 0xFFFFFFFA && count < 4096; ++count) {
        if (!read(n)) return false;
        for (std::size_t entry = 0; entry + 128 <= sectorSize; entry += 128) {
            if (u16(sector, entry + 0x40) == name.size() + 2 &&
                std::string_view(sector).substr(entry, name.size()) == name)
                return true;
        }
        if (!follow(n, n)) return false;
    }
    return false;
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
    std::string sheetNote;
    SharedTexts shared;
    std::vector<bool> dateStyles;
    bool from1904 = false;
    std::unique_ptr<PartParser> sheet;
    bool sheetEnded = false;
    long width = 0;  // of the sheet: its dimension's or its widest row's columns so far

    // The rows being read.
    std::string* lines = nullptr;
    std::vector<std::uint64_t>* rows = nullptr;
    std::vector<XlsxRowFailure>* failures = nullptr;
    std::uint64_t lastRow = 0;   // the number of the last row of the sheet read
    std::uint64_t lastLine = 0;  // the number of the last row handed on as a line
    std::uint64_t skipped = 0;   // empty rows before it
    bool inRow = false;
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
    CellText value;
    TextCollector inlineText;

    std::string Place() const override {
        if (inRow) return "Zeile " + std::to_string(row) + " des Tabellenblatts";
        if (lastRow > 0) return "nach Zeile " + std::to_string(lastRow) + " des Tabellenblatts";
        return "vor der ersten Zeile des Tabellenblatts";
    }

    void FailRow(std::string reason) {
        if (!rowFailure) rowFailure = std::move(reason);
    }

    void Start(std::string_view name, const XML_Char** attributes) override {
        if (name == "row") {
            StartRow(Attribute(attributes, "r"));
        } else if (name == "c") {
            StartCell(attributes);
        } else if (inCell) {
            if (name == "v") inValue = true;
            inlineText.Start(name);
        } else if (name == "dimension") {
            // "A1:D8": the columns up to D.
            std::string_view last = Attribute(attributes, "ref");
            last.remove_prefix(last.find(':') == std::string_view::npos ? 0 : last.find(':') + 1);
            long lastColumn = 0;
            std::uint64_t lastRowOfSheet = 0;
            if (SplitReference(last, lastColumn, lastRowOfSheet))
                width = std::min(lastColumn + 1, kWidestFill);
        }
    }

    void StartRow(std::string_view r) {
        inRow = true;
        rowText.clear();
        column = -1;
        rowFailure.reset();
        row = lastRow + 1;
        if (r.empty()) return;  // the row after the last
        std::uint64_t given = 0;
        const auto [end, error] = std::from_chars(r.data(), r.data() + r.size(), given);
        if (error != std::errc() || end != r.data() + r.size() || given == 0) {
            FailRow("Zeilennummer " + Quoted(r.substr(0, 40)) + " ung\u00FCltig");
        } else if (given > kLastRow) {
            row = given;
            FailRow("Zeilennummer jenseits der letzten Zeile eines Tabellenblatts (1.048.576)");
        } else if (given <= lastRow) {
            row = given;
            FailRow("Zeile steht nach Zeile " + std::to_string(lastRow) +
                    " (Zeilen nicht in ihrer Reihenfolge)");
        } else {
            row = given;
        }
    }

    void StartCell(const XML_Char** attributes) {
        inCell = true;
        cellColumn = column + 1;
        const std::string_view reference = Attribute(attributes, "r");
        // A cell stands in the column of its reference: a spreadsheet writes no cell for an
        // empty one, so its place in the row says nothing.
        if (!reference.empty()) {
            std::uint64_t cellRow = 0;
            if (!SplitReference(reference, cellColumn, cellRow)) {
                FailRow("Zellbezug " + Quoted(reference.substr(0, 40)) + " ung\u00FCltig");
            } else if (cellRow != 0 && cellRow != row && row <= kLastRow) {
                FailRow("Zelle " + std::string(reference) + " steht in Zeile " +
                        std::to_string(row));
            }
        }
        cellType = Attribute(attributes, "t");
        const int style = ToInt(Attribute(attributes, "s"), 0);
        dateCell = style >= 0 && static_cast<std::size_t>(style) < dateStyles.size() &&
                   dateStyles[static_cast<std::size_t>(style)];
        value.Clear();
        inlineText.text.Clear();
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
        if (inValue) value.Add(text);
        inlineText.Add(text);
    }

    void EndCell() {
        if (rowFailure) return;  // the row gives no line
        const auto tooLong = [this] {
            return "Zelle " + ColumnName(cellColumn) + std::to_string(row) + " mit mehr als " +
                   std::string(kLongestCellText) + ", der Grenze einer Zelle in Excel";
        };
        if (value.tooLong) return FailRow(tooLong());
        std::string_view field;
        std::string text;
        const std::string_view trimmed = TextRules::TrimBlanks(value.text);
        if (cellType == "s") {
            const int index = ToInt(trimmed, -1);
            if (index < 0 || static_cast<std::size_t>(index) >= shared.Count()) {
                return FailRow("Zelle mit einem Text, den die Mappe nicht enth\u00E4lt");
            }
            if (shared.TooLong(static_cast<std::size_t>(index))) return FailRow(tooLong());
            field = shared[static_cast<std::size_t>(index)];
        } else if (cellType == "inlineStr") {
            if (inlineText.text.tooLong) return FailRow(tooLong());
            field = inlineText.text.text;
        } else if (cellType == "b") {
            field = trimmed == "1" ? "WAHR" : "FALSCH";
        } else if (cellType == "str" || cellType == "e" || cellType == "d") {
            field = value.text;
        } else if (dateCell && !trimmed.empty()) {
            double serial = 0;
            const auto [end, error] =
                std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), serial);
            if (error == std::errc()) {
                text = DateText(serial, from1904);
                field = text;
            } else {
                field = trimmed;
            }
        } else {
            // The number as the workbook stores it, read as the same text from a CSV file is.
            field = trimmed;
        }
        if (field.empty()) return;
        if (cellColumn <= column) {
            return FailRow("Zellen der Zeile nicht in der Reihenfolge ihrer Spalten");
        }
        // A line break within a cell would end the row's line early.
        if (field.find_first_of("\r\n") != std::string_view::npos) {
            text.assign(field);
            std::replace_if(
                text.begin(), text.end(), [](char ch) { return ch == '\r' || ch == '\n'; }, ' ');
            field = text;
        }
        // Fields for the empty cells before it.
        rowText.append(static_cast<std::size_t>(cellColumn - std::max(column, 0L)), ';');
        column = cellColumn;
        AppendField(rowText, field, Quoting::Delimited, ';');
        if (rowText.size() > kLongestLine) {
            FailRow("Zeile zu lang, nicht gelesen");
            rowText.clear();
        }
    }

    void EndRow() {
        inRow = false;
        const bool inOrder = row > lastRow && row <= kLastRow;
        if (inOrder) lastRow = row;
        if (rowFailure) {
            failures->push_back({row, std::move(*rowFailure)});
            rowFailure.reset();
            // The row keeps a line, as a line of a text file that failed does.
            *lines += '\n';
            rows->push_back(row);
        } else if (!rowText.empty()) {
            // Up to the sheet's last column, as a CSV export of it writes the row: a missing
            // cell at the end is an empty field, not a shorter row.
            width = std::max(width, std::min(column + 1, kWidestFill));
            if (column + 1 < width)
                rowText.append(static_cast<std::size_t>(width - column - 1), ';');
            *lines += rowText;
            *lines += '\n';
            rows->push_back(row);
        } else {
            return;  // an empty row gives no line
        }
        if (inOrder) {
            skipped += row - lastLine - 1;
            lastLine = row;
        }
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

    // The sheet named `wanted`, else the first one shown; the note tells the user which one
    // was read when the workbook has more than one or hid some.
    std::optional<std::size_t> ChooseSheet(const std::vector<SheetEntry>& sheets,
                                           const std::string& wanted) {
        // A message lists the first sheets only: a workbook may hold thousands.
        constexpr std::size_t kListed = 20;
        std::string names;
        for (std::size_t i = 0; i < sheets.size() && i < kListed; ++i) {
            names += (names.empty() ? "" : ", ") + Quoted(sheets[i].name.substr(0, 100));
            if (sheets[i].hidden) names += " (ausgeblendet)";
        }
        if (sheets.size() > kListed)
            names += " und " + std::to_string(sheets.size() - kListed) + " weitere";
        if (!wanted.empty()) {
            for (std::size_t i = 0; i < sheets.size(); ++i) {
                if (SameSheetName(sheets[i].name, wanted)) return i;
            }
            Refuse("kein Tabellenblatt " + Quoted(wanted) + "; die Mappe hat " + names);
            return std::nullopt;
        }
        const auto shown = std::find_if(sheets.begin(), sheets.end(),
                                        [](const SheetEntry& sheet) { return !sheet.hidden; });
        if (shown == sheets.end()) {
            sheetNote = "Tabellenblatt " + Quoted(sheets.front().name) +
                        " gelesen, obwohl ausgeblendet: die Mappe zeigt keines (" + names + ")";
            return 0;
        }
        const auto index = static_cast<std::size_t>(shown - sheets.begin());
        if (index > 0) {
            sheetNote = "Tabellenblatt " + Quoted(shown->name) +
                        " gelesen, das erste sichtbare der Mappe (" + names + ")";
        } else if (sheets.size() > 1) {
            sheetNote = "Tabellenblatt " + Quoted(shown->name) + " gelesen, das erste der Mappe (" +
                        names + ")";
        }
        return index;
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
        for (const SheetEntry& entry : workbook.sheets) sheetNames.push_back(entry.name);
        if (sheetNames.empty()) return Refuse("die Arbeitsmappe hat kein Tabellenblatt");
        const std::optional<std::size_t> chosen = ChooseSheet(workbook.sheets, wanted);
        if (!chosen) return;
        const std::size_t index = *chosen;
        const std::string folder = FolderOf(workbookPath);
        const std::string relsPath =
            folder + "_rels/" + workbookPath.substr(folder.size()) + ".rels";
        Relationships rels;
        if (!ReadPart(relsPath, rels, found)) return;
        const auto target = rels.targets.find(workbook.sheets[index].id);
        if (target == rels.targets.end())
            return Refuse("Tabellenblatt " + Quoted(sheetNames[index]) + " nicht in der Mappe");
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
            Refuse("Tabellenblatt " + Quoted(sheetNames[index]) + " fehlt (" + sheetPath + ")");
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

const std::string& XlsxReader::SheetNote() const {
    return state_->sheetNote;
}

std::optional<std::string> XlsxReader::Read(std::string& lines, std::vector<std::uint64_t>& rows,
                                            std::size_t enough, bool& end,
                                            std::vector<XlsxRowFailure>& failures) {
    State& state = *state_;
    end = state.sheetEnded;
    if (state.refusal) return state.refusal;
    state.lines = &lines;
    state.rows = &rows;
    state.failures = &failures;
    // Failed rows are one byte of lines each, but their messages are more: a chunk takes a
    // bounded number of them.
    while (!end && lines.size() < enough && failures.size() < kMostFailuresAtOnce) {
        if (auto failure = state.sheet->Feed(end)) {
            state.Refuse(*failure);
            return failure;
        }
    }
    state.sheetEnded = end;
    return std::nullopt;
}

std::uint64_t XlsxReader::SkippedRows() const {
    return state_->skipped;
}

std::uint64_t XlsxReader::Consumed() const {
    return state_->sheet ? state_->sheet->Consumed() : 0;
}

}  // namespace Convert
