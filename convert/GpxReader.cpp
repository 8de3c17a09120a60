#include "GpxReader.hpp"

#include <expat.h>

#include <algorithm>
#include <array>
#include <deque>

#include "Dialect.hpp"
#include "LineFormat.hpp"
#include "Streaming.hpp"
#include "settings/PlainText.hpp"

namespace Convert {

namespace {

// The local part of an element's name, without a namespace prefix ("gpx:wpt" → "wpt").
std::string_view LocalName(const XML_Char* name) {
    std::string_view text(name);
    const std::size_t colon = text.rfind(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

bool IsPoint(std::string_view name) {
    return name == "wpt" || name == "rtept" || name == "trkpt";
}

bool IsAsciiLetter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// Bytes that may begin or continue an XML name in an encoding that keeps ASCII as it is (any
// byte above ASCII may belong to a letter).
bool IsNameStart(char ch) {
    return IsAsciiLetter(ch) || ch == '_' || ch == ':' || static_cast<unsigned char>(ch) >= 0x80;
}

bool IsNameByte(char ch) {
    return IsNameStart(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.';
}

bool IsPredefinedEntity(std::string_view name) {
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

// An entity name longer than this is left to expat, which then stops at it.
constexpr std::size_t kLongestEntityName = 256;

// Finds references to entities that XML does not predefine ("&uuml;") before expat sees them.
// Without a DTD, which is never read, expat would stop the whole file at the first; here only
// the point that holds one fails. Their '&' becomes '?' so that expat reads on, and their
// offsets in the stream tell the handlers whose text they spoil. Comments, CDATA sections and
// processing instructions hold no references, so the markup is followed as far as needed to
// tell where an '&' begins one. The bytes are ASCII-compatible (UTF-16 is refused before).
class ReferenceScreen {
  public:
    struct Reference {
        std::uint64_t offset = 0;  // of its '&' in the stream
        std::string name;
    };

    // Appends `bytes` to `out`, holding back a reference that they cut off unless `last`.
    void Screen(std::string_view bytes, bool last, std::string& out) {
        const std::size_t begin = out.size();
        out += held_;
        held_.clear();
        out += bytes;
        std::size_t i = begin;
        while (i < out.size()) {
            if (out[i] != '&' ||
                !(where_ == Where::Text || (where_ == Where::Tag && quote_ != 0))) {
                Step(out[i]);
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < out.size() && end - i <= kLongestEntityName && IsNameByte(out[end])) ++end;
            if (end == out.size() && !last && end - i <= kLongestEntityName) {
                held_.assign(out, i);
                out.resize(i);
                break;
            }
            const std::string_view name(out.data() + i + 1, end - i - 1);
            // Anything but "&name;" (a character reference "&#...;", a stray '&') is expat's.
            if (end < out.size() && out[end] == ';' && !name.empty() && IsNameStart(name[0]) &&
                !IsPredefinedEntity(name)) {
                found.push_back({offset_ + (i - begin), std::string(name)});
                out[i] = '?';
            }
            i = end;
        }
        offset_ += out.size() - begin;
    }

    // The bytes handed on so far.
    [[nodiscard]] std::uint64_t Offset() const { return offset_; }

    std::deque<Reference> found;

  private:
    enum class Where { Text, Open, Bang, BangDash, CdataOpen, Comment, Cdata, Instruction, Tag };

    void Step(char ch) {
        switch (where_) {
            case Where::Text:
                if (ch == '<') where_ = Where::Open;
                break;
            case Where::Open:
                run_ = 0;
                if (ch == '?') {
                    where_ = Where::Instruction;
                } else if (ch == '!') {
                    where_ = Where::Bang;
                } else {
                    where_ = Where::Tag;
                    quote_ = 0;
                }
                break;
            case Where::Bang:
                where_ = ch == '-' ? Where::BangDash : ch == '[' ? Where::CdataOpen : Where::Tag;
                quote_ = 0;
                break;
            case Where::BangDash:
                where_ = ch == '-' ? Where::Comment : Where::Tag;
                break;
            case Where::CdataOpen:
                if (ch != "CDATA["[run_]) {
                    where_ = Where::Tag;  // no CDATA section: expat says what it is
                } else if (++run_ == 6) {
                    where_ = Where::Cdata;
                    run_ = 0;
                }
                break;
            case Where::Comment:
                CloseAfterRun(ch, '-');
                break;
            case Where::Cdata:
                CloseAfterRun(ch, ']');
                break;
            case Where::Instruction:
                if (ch == '>' && run_ > 0) where_ = Where::Text;
                run_ = ch == '?' ? 1 : 0;
                break;
            case Where::Tag:
                // Element tags, and declarations (<!DOCTYPE ...>, which expat is stopped at).
                if (quote_ != 0) {
                    if (ch == quote_) quote_ = 0;
                } else if (ch == '"' || ch == '\'') {
                    quote_ = ch;
                } else if (ch == '>') {
                    where_ = Where::Text;
                }
                break;
        }
    }

    // "-->" and "]]>": two or more of `mark`, then '>'.
    void CloseAfterRun(char ch, char mark) {
        if (ch == '>' && run_ >= 2) where_ = Where::Text;
        run_ = ch == mark ? run_ + 1 : 0;
    }

    Where where_ = Where::Text;
    char quote_ = 0;  // the quote of the attribute value open in a tag
    int run_ = 0;     // of dashes, brackets, '?', or characters of "CDATA[" matched
    std::string held_;
    std::uint64_t offset_ = 0;
};

// The character of each byte of Windows-1252 (with the C1 control for the five bytes it does
// not define, as the point lines are read).
std::array<int, 256> Windows1252Map() {
    std::array<int, 256> map{};
    for (int byte = 0; byte < 256; ++byte) {
        const char ch = static_cast<char>(byte);
        std::string utf8;
        AppendRecoded(utf8, std::string_view(&ch, 1), Encoding::Windows1252, Encoding::Utf8);
        // Its first byte keeps 7, 5 or 4 bits of the character, each further one 6.
        const auto first = static_cast<unsigned char>(utf8[0]);
        int code = utf8.size() == 1 ? first : first & (utf8.size() == 2 ? 0x1F : 0x0F);
        for (std::size_t k = 1; k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
        map[static_cast<std::size_t>(byte)] = code;
    }
    return map;
}

// The limit of a text or a tag, as of a line of the other point files.
constexpr std::string_view kLimitText = "1 MiB";

// Why expat stopped, in German: its own texts are English.
std::string XmlErrorText(XML_Error error) {
    switch (error) {
        case XML_ERROR_SYNTAX:
            return "Syntaxfehler";
        case XML_ERROR_NO_ELEMENTS:
            return "kein Element";
        case XML_ERROR_INVALID_TOKEN:
            return "kein g\u00FCltiges XML (falsches Zeichen)";
        case XML_ERROR_UNCLOSED_TOKEN:
            return "unvollst\u00E4ndiges Tag";
        case XML_ERROR_PARTIAL_CHAR:
            return "unvollst\u00E4ndiges Zeichen";
        case XML_ERROR_TAG_MISMATCH:
            return "schlie\u00DFendes Tag passt nicht zum offenen Element";
        case XML_ERROR_DUPLICATE_ATTRIBUTE:
            return "Attribut doppelt";
        case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
            return "Text nach dem Ende des Dokuments";
        case XML_ERROR_UNDEFINED_ENTITY:
            return "unbekannte Entit\u00E4t";
        case XML_ERROR_BAD_CHAR_REF:
            return "ung\u00FCltige Zeichennummer";
        case XML_ERROR_MISPLACED_XML_PI:
            return "XML-Deklaration nicht am Anfang";
        case XML_ERROR_UNCLOSED_CDATA_SECTION:
            return "CDATA-Abschnitt nicht geschlossen";
        case XML_ERROR_UNBOUND_PREFIX:
            return "Namensraum-Pr\u00E4fix ohne Deklaration";
        case XML_ERROR_INCORRECT_ENCODING:
            return "Zeichenkodierung passt nicht zur Deklaration";
        default:
            return "XML-Fehler " + std::to_string(static_cast<int>(error));
    }
}

}  // namespace

struct GpxReader::State {
    XML_Parser parser = nullptr;
    std::string* lines = nullptr;
    std::vector<GpxPointFailure>* failures = nullptr;
    ReferenceScreen screen;
    std::string screened;                // the bytes of one Read as expat gets them
    std::optional<std::string> refusal;  // why the file cannot be read on
    std::string unknownEncoding;         // the declared encoding that is not read
    std::uint64_t parsed = 0;            // the stream's bytes that expat is through with
    std::uint64_t points = 0;
    int depth = 0;       // of the element now open
    int pointDepth = 0;  // of the open point, 0 outside one
    std::string latitude;
    std::string longitude;
    std::string name;
    std::string height;
    std::string time;
    std::string* text = nullptr;  // the point's child whose text is being read
    bool hasName = false;
    bool hasHeight = false;
    bool hasTime = false;
    std::optional<std::string> pointFailure;  // the first reason the open point cannot be read

    void Refuse(std::string reason) {
        if (!refusal) refusal = std::move(reason);
        XML_StopParser(parser, XML_FALSE);
    }

    void FailPoint(std::string reason) {
        if (!pointFailure) pointFailure = std::move(reason);
    }

    std::string LineText() const {
        return "Zeile " + std::to_string(XML_GetCurrentLineNumber(parser));
    }

    // Fails the open point when the event expat reports now holds an undefined reference.
    void CheckReferences() {
        const XML_Index start = XML_GetCurrentByteIndex(parser);
        if (start < 0) return;
        const auto from = static_cast<std::uint64_t>(start);
        const auto to = from + static_cast<std::uint64_t>(XML_GetCurrentByteCount(parser));
        auto& found = screen.found;
        while (!found.empty() && found.front().offset < from) found.pop_front();
        if (found.empty() || found.front().offset >= to) return;
        const std::string& entity = found.front().name;
        bool ascii = true;
        for (const char ch : entity) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
        FailPoint("unbekannte Entit\u00E4t \u201E&" + (ascii ? entity : std::string("\u2026")) +
                  ";\u201C (ohne DTD gelten nur &amp; &lt; &gt; &quot; &apos; und "
                  "Zeichennummern wie &#252;)");
    }

    // Whether the point's texts, as a line, would pass the limit of a line.
    bool TooLong(std::size_t more) const {
        return latitude.size() + longitude.size() + name.size() + height.size() + time.size() +
                   more >
               kLongestLine;
    }

    void Start(const XML_Char* element, const XML_Char** attributes) {
        if (refusal) return;
        ++depth;
        const std::string_view local = LocalName(element);
        if (depth == 1 && local != "gpx") {
            std::string reason =
                "keine GPX-Datei: ihr Wurzelelement ist <" + std::string(element) + ">";
            if (local == "kml") reason += " (KML wird geschrieben, aber nicht gelesen)";
            Refuse(reason);
            return;
        }
        if (pointDepth == 0 && IsPoint(local)) {
            pointDepth = depth;
            ++points;
            latitude.clear();
            longitude.clear();
            name.clear();
            height.clear();
            time.clear();
            hasName = false;
            hasHeight = false;
            hasTime = false;
            pointFailure.reset();
            CheckReferences();
            for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
                const std::string_view key = LocalName(a[0]);
                if (key == "lat") latitude = TextRules::TrimBlanks(a[1]);
                if (key == "lon") longitude = TextRules::TrimBlanks(a[1]);
            }
            if (TooLong(0)) TooMuchText();
        } else if (pointDepth != 0 && depth == pointDepth + 1) {
            bool* seen = nullptr;
            if (local == "name") {
                text = &name;
                seen = &hasName;
            } else if (local == "ele") {
                text = &height;
                seen = &hasHeight;
            } else if (local == "time") {
                text = &time;
                seen = &hasTime;
            }
            if (seen != nullptr) {
                if (*seen) FailPoint("mehr als ein <" + std::string(local) + "> im Punkt");
                *seen = true;
            }
        }
    }

    void TooMuchText() {
        FailPoint("Punkt mit mehr als " + std::string(kLimitText) + " Text, nicht gelesen");
        latitude.clear();
        longitude.clear();
        name.clear();
        height.clear();
        time.clear();
    }

    void Characters(const XML_Char* data, int length) {
        if (refusal || text == nullptr) return;
        CheckReferences();
        const auto size = static_cast<std::size_t>(length);
        if (pointFailure) return;  // nothing of the point is kept
        if (TooLong(size)) {
            TooMuchText();
            return;
        }
        text->append(data, size);
    }

    void End() {
        if (refusal) return;
        if (pointDepth != 0 && depth == pointDepth + 1) text = nullptr;
        if (depth == pointDepth) {
            pointDepth = 0;
            if (pointFailure) {
                failures->push_back({lines->size(), std::move(*pointFailure)});
                pointFailure.reset();
                *lines += '\n';
            } else {
                AppendLine();
            }
        }
        --depth;
    }

    void AppendLine() {
        AppendField(*lines, name, Quoting::Delimited, ';');
        *lines += ';';
        AppendField(*lines, latitude, Quoting::Delimited, ';');
        *lines += ';';
        AppendField(*lines, longitude, Quoting::Delimited, ';');
        *lines += ';';
        AppendField(*lines, hasHeight ? std::string(TextRules::TrimBlanks(height)) : "0",
                    Quoting::Delimited, ';');
        if (hasTime) {
            *lines += ';';
            AppendField(*lines, TextRules::TrimBlanks(time), Quoting::Delimited, ';');
        }
        *lines += '\n';
    }

    // A DTD could declare entities that expand without limit, and GPX has none.
    void DocumentType() {
        Refuse(LineText() +
               ": Dokumenttypdefinition (<!DOCTYPE \u2026>); sie und eigene Entit\u00E4ten "
               "werden nicht gelesen");
    }

    // Encodings that expat does not know itself.
    int TakeEncoding(const XML_Char* declared, XML_Encoding* info) {
        const std::string_view encoding(declared);
        if (TextRules::EqualIgnoringAsciiCase(encoding, "windows-1252") ||
            TextRules::EqualIgnoringAsciiCase(encoding, "cp1252")) {
            static const std::array<int, 256> map = Windows1252Map();
            for (std::size_t i = 0; i < map.size(); ++i) info->map[i] = map[i];
            info->data = nullptr;
            info->convert = nullptr;
            info->release = nullptr;
            return XML_STATUS_OK;
        }
        unknownEncoding = encoding;
        return XML_STATUS_ERROR;
    }
};

GpxReader::GpxReader() : state_(std::make_unique<State>()) {
    // Without an encoding of its own, the parser takes the one the file declares.
    XML_Parser parser = XML_ParserCreate(nullptr);
    state_->parser = parser;
    XML_SetUserData(parser, state_.get());
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 6)
    // Newer expat may wait for more bytes before it parses an unfinished tag again; Read hands
    // it no more of one than a line may hold, so it must parse with each piece.
    XML_SetReparseDeferralEnabled(parser, XML_FALSE);
#endif
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* element, const XML_Char** attributes) {
            static_cast<State*>(data)->Start(element, attributes);
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->End(); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        static_cast<State*>(data)->Characters(text, length);
    });
    XML_SetStartDoctypeDeclHandler(
        parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            static_cast<State*>(data)->DocumentType();
        });
    XML_SetUnknownEncodingHandler(
        parser,
        [](void* data, const XML_Char* name, XML_Encoding* info) {
            return static_cast<State*>(data)->TakeEncoding(name, info);
        },
        state_.get());
}

GpxReader::~GpxReader() {
    XML_ParserFree(state_->parser);
}

std::uint64_t GpxReader::Points() const {
    return state_->points;
}

std::optional<std::string> GpxReader::Read(std::string_view bytes, bool last, std::string& lines,
                                           std::vector<GpxPointFailure>& failures) {
    State& state = *state_;
    state.lines = &lines;
    state.failures = &failures;
    state.screened.clear();
    state.screen.Screen(bytes, last, state.screened);
    std::string_view rest = state.screened;
    std::uint64_t fed = state.screen.Offset() - rest.size();
    do {
        // What expat holds beyond its last event is one unfinished tag, comment or the like,
        // kept whole in its memory: it is handed at most one byte more of it than a line may
        // hold, enough to tell it is too long. Pieces of at most 1 MiB: expat takes an int.
        const std::uint64_t room = state.parsed + kLongestLine + 1 - fed;
        const std::size_t size =
            std::min({rest.size(), std::size_t{1} << 20, static_cast<std::size_t>(room)});
        const bool final = last && size == rest.size();
        const XML_Status status =
            XML_Parse(state.parser, rest.data(), static_cast<int>(size), final);
        if (state.refusal) return state.refusal;
        if (status == XML_STATUS_ERROR) {
            const XML_Error error = XML_GetErrorCode(state.parser);
            if (error == XML_ERROR_UNKNOWN_ENCODING && !state.unknownEncoding.empty()) {
                return "Zeichenkodierung \u201E" + state.unknownEncoding +
                       "\u201C wird nicht gelesen; gelesen werden UTF-8, ISO-8859-1 und "
                       "Windows-1252";
            }
            return "kein lesbares GPX: " + state.LineText() + ": " + XmlErrorText(error);
        }
        rest.remove_prefix(size);
        fed += size;
        // Outside its handlers expat's position is just past its last event.
        if (const XML_Index at = XML_GetCurrentByteIndex(state.parser); at >= 0)
            state.parsed = static_cast<std::uint64_t>(at);
        if (fed - state.parsed > kLongestLine) {
            return state.LineText() + ": ein Tag, Kommentar oder Attribut ist l\u00E4nger als " +
                   std::string(kLimitText);
        }
        // References before it are behind every handler that could ask for them.
        auto& found = state.screen.found;
        while (!found.empty() && found.front().offset < state.parsed) found.pop_front();
    } while (!rest.empty());
    return std::nullopt;
}

bool LooksLikeXml(std::string_view start) {
    if (start.starts_with(TextRules::Utf8ByteOrderMark))
        start.remove_prefix(TextRules::Utf8ByteOrderMark.size());
    while (!start.empty() &&
           (TextRules::IsBlank(start.front()) || start.front() == '\r' || start.front() == '\n'))
        start.remove_prefix(1);
    if (start.starts_with("<?xml") || start.starts_with("<!")) return true;
    // An element: its name, then a blank, a line end, '>' or "/>".
    if (start.size() < 2 || start[0] != '<' || !IsNameStart(start[1])) return false;
    std::size_t end = 2;
    while (end < start.size() && IsNameByte(start[end])) ++end;
    if (end == start.size()) return false;
    const char next = start[end];
    return TextRules::IsBlank(next) || next == '\r' || next == '\n' || next == '>' || next == '/';
}

}  // namespace Convert
