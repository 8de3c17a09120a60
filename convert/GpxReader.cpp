#include "GpxReader.hpp"

#include <expat.h>

#include <cstring>

#include "LineFormat.hpp"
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

}  // namespace

struct GpxReader::State {
    XML_Parser parser = nullptr;
    std::string* lines = nullptr;
    int depth = 0;       // of the element now open
    int pointDepth = 0;  // of the open point, 0 outside one
    std::string latitude;
    std::string longitude;
    std::string name;
    std::string height;
    std::string* text = nullptr;  // the point's child whose text is being read
    bool hasHeight = false;

    void Start(const XML_Char* element, const XML_Char** attributes) {
        ++depth;
        const std::string_view local = LocalName(element);
        if (pointDepth == 0 && IsPoint(local)) {
            pointDepth = depth;
            latitude.clear();
            longitude.clear();
            name.clear();
            height.clear();
            hasHeight = false;
            for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
                const std::string_view key = LocalName(a[0]);
                if (key == "lat") latitude = Dialog::TrimBlanks(a[1]);
                if (key == "lon") longitude = Dialog::TrimBlanks(a[1]);
            }
        } else if (pointDepth != 0 && depth == pointDepth + 1) {
            if (local == "name") text = &name;
            if (local == "ele") {
                text = &height;
                hasHeight = true;
            }
        }
    }

    void End() {
        if (pointDepth != 0 && depth == pointDepth + 1) text = nullptr;
        if (depth == pointDepth) {
            pointDepth = 0;
            AppendField(*lines, name, Quoting::Delimited, ';');
            *lines += ';';
            AppendField(*lines, latitude, Quoting::Delimited, ';');
            *lines += ';';
            AppendField(*lines, longitude, Quoting::Delimited, ';');
            *lines += ';';
            AppendField(*lines, hasHeight ? std::string(Dialog::TrimBlanks(height)) : "0",
                        Quoting::Delimited, ';');
            *lines += '\n';
        }
        --depth;
    }
};

GpxReader::GpxReader() : state_(std::make_unique<State>()) {
    state_->parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(state_->parser, state_.get());
    XML_SetElementHandler(
        state_->parser,
        [](void* data, const XML_Char* element, const XML_Char** attributes) {
            static_cast<State*>(data)->Start(element, attributes);
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->End(); });
    XML_SetCharacterDataHandler(state_->parser, [](void* data, const XML_Char* text, int length) {
        auto* state = static_cast<State*>(data);
        if (state->text != nullptr) state->text->append(text, static_cast<std::size_t>(length));
    });
}

GpxReader::~GpxReader() {
    XML_ParserFree(state_->parser);
}

std::optional<std::string> GpxReader::Read(std::string_view bytes, bool last, std::string& lines) {
    state_->lines = &lines;
    // expat takes an int length: hand on large pieces in parts.
    constexpr std::size_t kPiece = 1 << 20;
    do {
        const std::size_t size = bytes.size() < kPiece ? bytes.size() : kPiece;
        const bool final = last && size == bytes.size();
        if (XML_Parse(state_->parser, bytes.data(), static_cast<int>(size), final) ==
            XML_STATUS_ERROR) {
            return "kein lesbares GPX: Zeile " +
                   std::to_string(XML_GetCurrentLineNumber(state_->parser)) + ": " +
                   XML_ErrorString(XML_GetErrorCode(state_->parser));
        }
        bytes.remove_prefix(size);
    } while (!bytes.empty());
    return std::nullopt;
}

bool LooksLikeXml(std::string_view start) {
    if (start.starts_with(Dialog::Utf8ByteOrderMark))
        start.remove_prefix(Dialog::Utf8ByteOrderMark.size());
    while (!start.empty() &&
           (Dialog::IsBlank(start.front()) || start.front() == '\r' || start.front() == '\n'))
        start.remove_prefix(1);
    return start.starts_with("<?xml") || start.starts_with("<gpx");
}

}  // namespace Convert
