#include "PointConversion.hpp"

#include <array>
#include <charconv>

#include "LineFormat.hpp"
#include "core/Plausibility.hpp"
#include "geoid/FixedText.hpp"
#include "geoid/RuntimeError.hpp"
#include "settings/NumberText.hpp"

namespace Convert {

namespace {

char Separator(Format format) {
    return format == Format::Csv ? ',' : ' ';
}

std::string DescribeFieldCount(std::size_t count) {
    return "zu wenige Felder (" + std::to_string(count) +
           "): erwartet werden drei Zahlen, davor wahlweise ein Punktname";
}

void AppendResults(std::string& out, const std::array<double, 3>& values,
                   const Conversion& conversion) {
    const auto& widths = Core::Info(conversion.point.to).widths;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += Separator(conversion.format);
        if (conversion.format == Format::Csv) {
            AppendShortest(out, values[i]);
        } else {
            out += Geoid::FormatFixed(values[i], widths[i].places, widths[i].decimals);
        }
    }
}

void AppendEmptyResults(std::string& out, const Conversion& conversion) {
    const auto& widths = Core::Info(conversion.point.to).widths;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) out += Separator(conversion.format);
        if (conversion.format == Format::Fixed)
            out.append(static_cast<std::size_t>(widths[i].places + widths[i].decimals + 1), ' ');
    }
}

// Whether the Gauss-Krüger side of a converted point, input or result, lies outside the DHDN
// area; a conversion without one has nothing to check.
bool OutsideDhdn(const Core::Conversion& c, const Core::Point& in, const Core::Point& out) {
    if (c.from == Core::System::GaussKrueger) return !Core::InDhdnArea(in[0], in[1]);
    if (c.to == Core::System::GaussKrueger) return !Core::InDhdnArea(out[0], out[1]);
    return false;
}

void AppendLine(std::string& out, std::string_view text) {
    out.append(text);
    out += '\n';
}

}  // namespace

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
    conversion.format = format;
    return conversion;
}

std::string DescribeError(const Geoid::RuntimeError& error) {
    return "Fehler " + std::to_string(error.Number()) + ": " + error.Description();
}

void AppendShortest(std::string& out, double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

std::optional<std::string> ConvertLine(std::string_view line, bool headerPossible,
                                       const Conversion& conversion, Scratch& scratch,
                                       std::string& out, bool& converted) {
    converted = false;
    scratch.outsideDhdn = false;
    const std::string_view text = StripLineEnd(line);
    if (IsBlankOrComment(text)) {
        AppendLine(out, text);
        return std::nullopt;
    }
    auto& fields = scratch.fields;
    SplitFields(text, fields, scratch.unquoted);
    if (headerPossible && IsHeader(fields)) {
        AppendLine(out, text);
        return std::nullopt;
    }

    const bool named = fields.size() >= 4;
    const std::size_t first = named ? 1 : 0;
    std::optional<std::string> failure;
    scratch.line.clear();
    if (fields.size() < 3) {
        failure = DescribeFieldCount(fields.size());
    } else {
        std::array<double, 3> in{};
        std::size_t i = 0;
        try {
            for (; i < in.size(); ++i) in[i] = Dialog::StrictTextToNumber(fields[first + i]);
            const Core::Point results = Core::ConvertPoint(conversion.point, in);
            AppendResults(scratch.line, results, conversion);
            scratch.outsideDhdn = OutsideDhdn(conversion.point, in, results);
        } catch (const Geoid::RuntimeError& error) {
            failure = DescribeError(error);
            if (i < in.size()) {
                failure = "Feld " + std::to_string(first + i + 1) + " \u201E" +
                          std::string(fields[first + i]) + "\u201C: " + *failure;
            }
        }
    }

    const char separator = Separator(conversion.format);
    const bool csv = conversion.format == Format::Csv;
    if (named) {
        AppendField(out, fields[0], csv);
        out += separator;
    }
    if (failure) {
        AppendEmptyResults(out, conversion);
    } else {
        out += scratch.line;
        converted = true;
    }
    for (std::size_t i = first + 3; i < fields.size(); ++i) {
        out += separator;
        AppendField(out, fields[i], csv);
    }
    out += '\n';
    return failure;
}

void ConvertChunk(Chunk& chunk, const Conversion& conversion, Scratch& scratch) {
    chunk.output.clear();
    chunk.failures.clear();
    chunk.lines = 0;
    chunk.points = 0;
    chunk.outsideDhdn = 0;
    chunk.firstOutsideDhdn.clear();
    if (chunk.overlong) {
        AppendEmptyResults(chunk.output, conversion);
        chunk.output += '\n';
        chunk.failures.push_back({chunk.firstLine, "Zeile zu lang, nicht gelesen"});
        chunk.lines = 1;
        return;
    }
    chunk.output.reserve(chunk.text.size() + chunk.text.size() / 2);
    bool headerPossible = chunk.headerPossible;
    std::string_view rest = chunk.text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const std::uint64_t number = chunk.firstLine + chunk.lines;
        ++chunk.lines;
        bool converted = false;
        auto failure =
            ConvertLine(line, headerPossible, conversion, scratch, chunk.output, converted);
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
