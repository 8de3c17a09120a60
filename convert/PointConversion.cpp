#include "PointConversion.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>

#include "LineFormat.hpp"
#include "XmlFormats.hpp"
#include "core/Plausibility.hpp"
#include "geoid/DecimalText.hpp"
#include "geoid/RuntimeError.hpp"
#include "settings/NumberText.hpp"
#include "settings/PlainText.hpp"

namespace Convert {

namespace {

char Separator(const OutputStyle& style) {
    switch (style.format) {
        case Format::Csv:
            return ',';
        case Format::Delimited:
            return style.separator;
        default:
            return ' ';
    }
}

Quoting QuotingOf(const OutputStyle& style) {
    switch (style.format) {
        case Format::Csv:
            return Quoting::Csv;
        case Format::Delimited:
            return Quoting::Delimited;
        default:
            return Quoting::Fixed;
    }
}

std::string DescribeFieldCount(std::size_t count) {
    return "zu wenige Felder (" + std::to_string(count) +
           "): erwartet werden drei Zahlen, davor wahlweise ein Punktname";
}

// A result as the window shows it, without its padding and with the output's decimal mark.
void AppendTrimmed(std::string& out, std::string_view windowText, bool decimalComma) {
    const std::size_t from = out.size();
    out.append(Dialog::TrimBlanks(windowText));
    if (decimalComma)
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '.', ',');
}

void AppendResults(std::string& out, const Core::Point& values, const Conversion& conversion) {
    const OutputStyle& style = conversion.output;
    if (style.format == Format::Csv) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) out += Separator(style);
            Geoid::AppendShortest(out, values[i]);
        }
        return;
    }
    const std::array<std::string, 3> texts = Core::FixedTexts(conversion.point.to, values);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += Separator(style);
        if (style.format == Format::Delimited) {
            AppendTrimmed(out, texts[i], style.decimalComma);
        } else {
            out += texts[i];
        }
    }
}

void AppendEmptyResults(std::string& out, const Conversion& conversion) {
    const OutputStyle& style = conversion.output;
    const auto& widths = Core::Info(conversion.point.to).widths;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) out += Separator(style);
        if (style.format == Format::Fixed)
            out.append(static_cast<std::size_t>(widths[i].places + widths[i].decimals + 1), ' ');
    }
}

// Text of the input in the output's encoding (the same bytes when both are one).
std::string_view InOutputEncoding(std::string_view text, Encoding from, const OutputStyle& style,
                                  std::string& storage) {
    const Encoding to = style.IsXml() ? Encoding::Utf8 : style.encoding;
    if (from == to && !style.IsXml()) return text;
    storage.clear();
    AppendRecoded(storage, text, from, to);
    return storage;
}

// A field of the input, recoded and quoted as the output needs.
void AppendInputField(std::string& out, std::string_view field, const Dialect& dialect,
                      const Conversion& conversion, Scratch& scratch) {
    const OutputStyle& style = conversion.output;
    AppendField(out, InOutputEncoding(field, dialect.encoding, style, scratch.text),
                QuotingOf(style), Separator(style));
}

// The header line: the name and other columns kept, the result columns named.
void AppendHeader(std::string& out, const std::vector<std::string_view>& fields,
                  const Columns& columns, const Dialect& dialect, const Conversion& conversion,
                  Scratch& scratch) {
    const OutputStyle& style = conversion.output;
    const char separator = Separator(style);
    bool any = false;
    const auto next = [&] {
        if (any) out += separator;
        any = true;
    };
    if (columns.name && *columns.name < fields.size()) {
        next();
        AppendInputField(out, fields[*columns.name], dialect, conversion, scratch);
    }
    if (conversion.keepInput) {
        for (std::size_t i : columns.values) {
            next();
            AppendInputField(out, fields[i], dialect, conversion, scratch);
        }
    }
    for (const char* name : Core::Info(conversion.point.to).columnNames) {
        next();
        AppendField(out, InOutputEncoding(name, Encoding::Utf8, style, scratch.text),
                    QuotingOf(style), separator);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!columns.IsRest(i)) continue;
        next();
        AppendInputField(out, fields[i], dialect, conversion, scratch);
    }
    out += style.LineEnd();
}

void AppendXml(std::string& out, const std::vector<std::string_view>& fields,
               const Columns& columns, const Core::Point& results, const Dialect& dialect,
               const Conversion& conversion) {
    const std::array<std::string, 3> texts = Core::FixedTexts(conversion.point.to, results);
    std::string name;
    if (columns.name && *columns.name < fields.size())
        AppendRecoded(name, fields[*columns.name], dialect.encoding, Encoding::Utf8);
    std::string remark;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!columns.IsRest(i)) continue;
        if (!remark.empty()) remark += "; ";
        AppendRecoded(remark, fields[i], dialect.encoding, Encoding::Utf8);
    }
    AppendXmlPoint(out, conversion.output.format,
                   {name, remark, Dialog::TrimBlanks(texts[0]), Dialog::TrimBlanks(texts[1]),
                    Dialog::TrimBlanks(texts[2])});
}

// Whether the Gauss-Krüger side of a converted point, input or result, lies outside the DHDN
// area; a conversion without one has nothing to check.
bool OutsideDhdn(const Core::Conversion& c, const Core::Point& in, const Core::Point& out) {
    if (c.from == Core::System::GaussKrueger) return !Core::InDhdnArea(in[0], in[1]);
    if (c.to == Core::System::GaussKrueger) return !Core::InDhdnArea(out[0], out[1]);
    return false;
}

}  // namespace

Columns Columns::Found(std::size_t count) {
    const std::size_t first = FirstValueField(count);
    Columns columns;
    if (first == 1) columns.name = 0;
    columns.values = {first, first + 1, first + 2};
    return columns;
}

bool Columns::IsRest(std::size_t i) const {
    return i != name && std::find(values.begin(), values.end(), i) == values.end();
}

OutputStyle StyleFor(std::optional<Format> requested, const Dialect& first) {
    OutputStyle style;
    style.encoding = first.encoding;
    if (requested) {
        style.format = *requested;
        if (style.IsXml()) style.encoding = Encoding::Utf8;
        if (style.format != Format::Delimited) return style;
    }
    style.format = first.separator == ' ' && !requested ? Format::Fixed : Format::Delimited;
    style.separator = first.separator == ' ' ? ';' : first.separator;
    style.decimalComma = first.decimalComma;
    style.byteOrderMark = first.byteOrderMark;
    style.crlf = first.crlf;
    return style;
}

const DirectionRow& Row(Direction direction) {
    for (const DirectionRow& row : kDirections) {
        if (row.direction == direction) return row;
    }
    return kDirections[0];
}

Conversion Conversion::Of(Direction direction, const Geoid::ShiftParameterSet& parameters,
                          Format format) {
    Conversion conversion;
    conversion.point.from = Row(direction).from;
    conversion.point.to = Row(direction).to;
    conversion.point.method.parameters = parameters;
    conversion.output.format = format;
    return conversion;
}

std::string DescribeError(const Geoid::RuntimeError& error) {
    return "Fehler " + std::to_string(error.Number()) + ": " + error.Description();
}

std::optional<std::string> ConvertLine(std::string_view line, bool headerPossible,
                                       const Dialect& dialect, const Conversion& conversion,
                                       Scratch& scratch, std::string& out, bool& converted) {
    converted = false;
    scratch.outsideDhdn = false;
    const OutputStyle& style = conversion.output;
    const std::string_view text = StripLineEnd(line);
    if (IsBlankOrComment(text)) {
        if (!style.IsXml()) {
            out += InOutputEncoding(text, dialect.encoding, style, scratch.text);
            out += style.LineEnd();
        }
        return std::nullopt;
    }
    auto& fields = scratch.fields;
    SplitFields(text, dialect.separator, fields, scratch.unquoted);
    const std::array<ValueKind, 3> kinds = ValueKinds(conversion.point.from);
    const bool decimalComma = ReadsDecimalComma(dialect.separator);
    const auto readable = [&](std::string_view field, std::size_t column) {
        return HoldsValue(field, kinds[column], decimalComma, dialect.encoding);
    };
    const Columns columns = conversion.columns.value_or(Columns::Found(fields.size()));
    // Without a choice, a line of fewer than three fields is a header by the fields it has.
    const std::size_t headerColumns =
        conversion.columns ? columns.values.size() : std::min(fields.size(), columns.values.size());
    const bool header = IsHeader(fields, std::span(columns.values).first(headerColumns), readable);
    if (headerPossible && header) {
        if (style.IsXml()) return std::nullopt;
        if (fields.size() < 3) {
            out += InOutputEncoding(text, dialect.encoding, style, scratch.text);
            out += style.LineEnd();
        } else {
            AppendHeader(out, fields, columns, dialect, conversion, scratch);
        }
        return std::nullopt;
    }

    std::optional<std::string> failure;
    Core::Point results{};
    const std::size_t needed = *std::max_element(columns.values.begin(), columns.values.end()) + 1;
    if (fields.size() < needed) {
        failure = DescribeFieldCount(fields.size());
    } else {
        Core::Point in{};
        std::size_t i = 0;
        try {
            for (; i < in.size(); ++i) {
                in[i] =
                    ReadValue(fields[columns.values[i]], kinds[i], decimalComma, dialect.encoding);
            }
            results = Core::ConvertPoint(conversion.point, in, scratch.grid);
            scratch.outsideDhdn = OutsideDhdn(conversion.point, in, results);
        } catch (const Geoid::RuntimeError& error) {
            failure = DescribeError(error);
            if (i < in.size()) {
                std::string field;
                AppendRecoded(field, fields[columns.values[i]], dialect.encoding, Encoding::Utf8);
                failure = "Feld " + std::to_string(columns.values[i] + 1) + " \u201E" + field +
                          "\u201C: " + *failure;
            }
        }
    }
    if (style.IsXml()) {
        if (failure) return failure;
        AppendXml(out, fields, columns, results, dialect, conversion);
        converted = true;
        return std::nullopt;
    }

    const char separator = Separator(style);
    if (columns.name && *columns.name < fields.size()) {
        AppendInputField(out, fields[*columns.name], dialect, conversion, scratch);
        out += separator;
    }
    if (conversion.keepInput) {
        for (std::size_t i : columns.values) {
            if (i < fields.size()) AppendInputField(out, fields[i], dialect, conversion, scratch);
            out += separator;
        }
    }
    if (failure) {
        AppendEmptyResults(out, conversion);
    } else {
        AppendResults(out, results, conversion);
        converted = true;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!columns.IsRest(i)) continue;
        out += separator;
        AppendInputField(out, fields[i], dialect, conversion, scratch);
    }
    out += style.LineEnd();
    return failure;
}

void ConvertChunk(Chunk& chunk, const Conversion& conversion, Scratch& scratch) {
    chunk.output.clear();
    chunk.failures.clear();
    chunk.lines = 0;
    chunk.points = 0;
    chunk.outsideDhdn = 0;
    chunk.firstOutsideDhdn.clear();
    const OutputStyle& style = conversion.output;
    if (chunk.overlong) {
        if (!style.IsXml()) {
            AppendEmptyResults(chunk.output, conversion);
            chunk.output += style.LineEnd();
        }
        chunk.failures.push_back({chunk.firstLine, "Zeile zu lang, nicht gelesen"});
        chunk.lines = 1;
        return;
    }
    chunk.output.reserve(chunk.text.size() + chunk.text.size() / 2);
    bool headerPossible = chunk.headerPossible;
    const bool quotes = chunk.text.find('"') != std::string::npos;
    std::string_view rest = chunk.text;
    while (!rest.empty()) {
        const std::size_t end = quotes ? RecordEnd(rest, chunk.dialect.separator) : rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const std::uint64_t number = chunk.firstLine + chunk.lines;
        // A quoted field with line ends makes a record of several lines.
        chunk.lines += 1 + static_cast<std::uint64_t>(std::count(line.begin(), line.end(), '\n'));
        bool converted = false;
        auto failure = ConvertLine(line, headerPossible, chunk.dialect, conversion, scratch,
                                   chunk.output, converted);
        if (headerPossible && !IsBlankOrComment(StripLineEnd(line))) headerPossible = false;
        if (converted) ++chunk.points;
        if (converted && scratch.outsideDhdn) {
            if (chunk.firstOutsideDhdn.size() < kOutsideLinesShown)
                chunk.firstOutsideDhdn.push_back(number);
            ++chunk.outsideDhdn;
        }
        if (failure) chunk.failures.push_back({number, std::move(*failure)});
    }
}

}  // namespace Convert
