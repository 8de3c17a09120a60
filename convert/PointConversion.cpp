#include "PointConversion.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "LineFormat.hpp"
#include "XlsxWriter.hpp"
#include "XmlFormats.hpp"
#include "core/Plausibility.hpp"
#include "geodesy/DecimalText.hpp"
#include "geodesy/RuntimeError.hpp"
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
        case Format::Xlsx:
            return '\t';
        default:
            return ' ';
    }
}

Quoting QuotingOf(const OutputStyle& style) {
    switch (style.format) {
        case Format::Csv:
            return Quoting::Csv;
        case Format::Delimited:
        case Format::Xlsx:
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
    out.append(TextRules::TrimBlanks(windowText));
    if (decimalComma)
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '.', ',');
}

// A number cell of a workbook: its value as decimal text with a point, shown with `decimals`.
void AppendCellNumber(std::string& out, std::string_view number, int decimals) {
    out += kCellNumber;
    out += static_cast<char>('0' + std::clamp(decimals, 0, kMostCellDecimals));
    out += number;
}

void AppendResults(std::string& out, const Core::Point& values, const Conversion& conversion) {
    const OutputStyle& style = conversion.output;
    if (style.format == Format::Xlsx) {
        // The number the window shows, so that cell, text output and window agree.
        const auto& widths = Core::Info(conversion.point.to).widths;
        const std::array<std::string, 3> texts = Core::FixedTexts(conversion.point.to, values);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) out += Separator(style);
            const std::string_view text = TextRules::TrimBlanks(texts[i]);
            if (text.empty()) continue;  // beyond what the window shows
            AppendCellNumber(out, text, widths[i].decimals);
        }
        return;
    }
    if (style.format == Format::Csv) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) out += Separator(style);
            Geodesy::AppendShortest(out, values[i]);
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
    std::string_view text = InOutputEncoding(field, dialect.encoding, style, scratch.text);
    // Only the results' own fields are number cells of a workbook.
    if (style.format == Format::Xlsx && text.starts_with(kCellNumber)) {
        out += "\xEF\xBF\xBD";  // U+FFFD, as for any control character in XML
        text.remove_prefix(1);
    }
    AppendField(out, text, QuotingOf(style), Separator(style));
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
                   {name, remark, TextRules::TrimBlanks(texts[0]), TextRules::TrimBlanks(texts[1]),
                    TextRules::TrimBlanks(texts[2])});
}

// The POINT and TEXTs of a converted point; its other fields stay out of the drawing.
void AppendDxf(std::string& out, const std::vector<std::string_view>& fields,
               const Columns& columns, const Core::Point& results, const Dialect& dialect,
               const Conversion& conversion) {
    std::string name;
    if (columns.name && *columns.name < fields.size())
        AppendRecoded(name, fields[*columns.name], dialect.encoding, Encoding::Utf8);
    // The height as the text output writes it, with the windows' decimals.
    const std::array<std::string, 3> texts = Core::FixedTexts(conversion.point.to, results);
    AppendDxfPoint(out, conversion.output.dxf, name, results, TextRules::TrimBlanks(texts[2]));
}

// Whether the Gauss-Krüger side of a converted point, input or result, lies outside the DHDN
// area; a conversion without one has nothing to check.
bool OutsideDhdn(const Core::Conversion& c, const Core::Point& in, const Core::Point& out) {
    if (c.from == Core::System::GaussKrueger) return !Core::InDhdnArea(in[0], in[1]);
    if (c.to == Core::System::GaussKrueger) return !Core::InDhdnArea(out[0], out[1]);
    return false;
}

// Whether a UTM input's easting carries no zone and none was chosen: its zone is assumed.
bool AssumesUtmZone(const Core::Conversion& c, const Core::Point& in) {
    return c.from == Core::System::Utm && !c.utmZone && Core::UtmEastingWithoutZone(in[0]);
}

// Whether a field after the values, beyond those a header names, holds a number: most likely
// a value split over two fields (decimal commas in a comma list, degrees, minutes and seconds
// in fields of their own), read as parts of other values.
bool NumbersAfterValues(const std::vector<std::string_view>& fields, const Columns& columns,
                        const Dialect& dialect) {
    for (std::size_t i = dialect.headerFields; i < fields.size(); ++i) {
        if (columns.IsRest(i) && i >= columns.Needed() &&
            HoldsValue(fields[i], ValueKind::Number, ReadsDecimalComma(dialect.separator)))
            return true;
    }
    return false;
}

// Reads the values of a point line and converts them into `results`, with the notes the line
// deserves; the failure message when it cannot.
LineResult ConvertFields(const std::vector<std::string_view>& fields, const Columns& columns,
                         const Dialect& dialect, const Core::Conversion& conversion,
                         Scratch& scratch, Core::Point& results) {
    const std::array<ValueKind, 3> kinds = ValueKinds(conversion.from);
    const bool decimalComma = ReadsDecimalComma(dialect.separator);
    Core::Point in{};
    Core::Route route;
    std::size_t i = 0;
    PointBatch& batch = scratch.batch;
    try {
        for (; i < in.size(); ++i)
            in[i] = ReadValue(fields[columns.values[i]], kinds[i], decimalComma, dialect.encoding);
        if (batch.stage == PointBatch::Stage::Gather) {
            batch.inputs.push_back(in);
            return {LineResult::Outcome::Gathered, {}, {}, {}};
        }
        // The lines are read as when they were gathered, so the points come in the same order;
        // one that would not (never seen) is converted here, as are all after it.
        if (batch.stage == PointBatch::Stage::Replay && batch.next < batch.done.size() &&
            std::memcmp(&batch.inputs[batch.next], &in, sizeof in) == 0) {
            const PointBatch::Done& done = batch.done[batch.next++];
            if (done.failure != 0) return LineResult::Failure(batch.failures[done.failure - 1]);
            results = done.out;
            route = done.route;
        } else {
            batch.next = batch.done.size();
            results = scratch.WithGrid([&](Grids& grids) {
                return Core::ConvertPoint(conversion, in, grids.cache, route);
            });
        }
    } catch (const Geodesy::RuntimeError& error) {
        if (i == in.size()) return LineResult::Failure(DescribeError(error));
        std::string field;
        AppendRecoded(field, fields[columns.values[i]], dialect.encoding, Encoding::Utf8);
        const std::string place = "Feld " + std::to_string(columns.values[i] + 1);
        // An empty field is a value left out, not a mistyped one.
        if (TextRules::TrimBlanks(field).empty()) {
            return LineResult::Failure(place + " (" + Core::Info(conversion.from).columnNames[i] +
                                       ") ist leer");
        }
        return LineResult::Failure(place + " \u201E" + field + "\u201C: " + DescribeError(error));
    }
    LineResult result{LineResult::Outcome::Converted, {}, {}, route};
    auto& notes = result.notes;
    notes[static_cast<std::size_t>(Note::OutsideDhdn)] = OutsideDhdn(conversion, in, results);
    notes[static_cast<std::size_t>(Note::AssumedUtmZone)] = AssumesUtmZone(conversion, in);
    notes[static_cast<std::size_t>(Note::NumbersAfterValues)] =
        NumbersAfterValues(fields, columns, dialect);
    notes[static_cast<std::size_t>(Note::FarOutsideState)] = route.farOutsideState;
    return result;
}

// The columns of one point line and whether it reads as a header.
struct LineColumns {
    Columns columns;
    bool header = false;
    // A value the line lacks, when its name is there: the message for it.
    std::optional<std::string> missing;
};

LineColumns ColumnsOfLine(const std::vector<std::string_view>& fields, const Dialect& dialect,
                          const Conversion& conversion) {
    const std::array<ValueKind, 3> kinds = ValueKinds(conversion.point.from);
    const bool decimalComma = ReadsDecimalComma(dialect.separator);
    const auto readable = [&](std::string_view field, std::size_t column) {
        return HoldsValue(field, kinds[column], decimalComma, dialect.encoding);
    };
    // The user's choice, else the header's names, else each line's field count.
    const std::optional<Columns>& chosen =
        conversion.columns ? conversion.columns : dialect.namedColumns;
    LineColumns line{chosen.value_or(Columns::Found(fields.size())), false, std::nullopt};
    Columns& columns = line.columns;
    // A line one field short of the columns chosen is a point without its name, unless its
    // name is there: then a value is missing, most often the height.
    if (chosen && columns.name && fields.size() + 1 == columns.Needed()) {
        if (*columns.name < fields.size() && !fields[*columns.name].empty() &&
            !readable(fields[*columns.name], 0)) {
            const auto& names = Core::Info(conversion.point.from).columnNames;
            for (std::size_t i = 0; i < columns.values.size(); ++i) {
                if (columns.values[i] < fields.size()) continue;
                line.missing = std::string(names[i]) + " fehlt (Spalte " +
                               std::to_string(columns.values[i] + 1) + ")";
                break;
            }
        }
        if (!line.missing) columns = columns.WithoutName();
    }
    // Without a choice, a line of fewer than three fields is a header by the fields it has.
    const std::size_t headerColumns =
        chosen ? columns.values.size() : std::min(fields.size(), columns.values.size());
    line.header = IsHeader(fields, std::span(columns.values).first(headerColumns), readable);
    return line;
}

// A point line of a text format: its name, its input values with keepInput, its results
// (empty for a line that failed) and its other fields.
void AppendPointLine(std::string& out, const std::vector<std::string_view>& fields,
                     const Columns& columns, const Core::Point* results, const Dialect& dialect,
                     const Conversion& conversion, Scratch& scratch) {
    const OutputStyle& style = conversion.output;
    const std::array<ValueKind, 3> kinds = ValueKinds(conversion.point.from);
    const char separator = Separator(style);
    if (columns.name && *columns.name < fields.size()) {
        AppendInputField(out, fields[*columns.name], dialect, conversion, scratch);
        out += separator;
    }
    if (conversion.keepInput) {
        for (std::size_t i = 0; i < columns.values.size(); ++i) {
            const std::size_t k = columns.values[i];
            if (k < fields.size() && style.format == Format::Xlsx &&
                HoldsValue(fields[k], ValueKind::Number, ReadsDecimalComma(dialect.separator))) {
                // The input's numbers are number cells of a workbook too.
                std::string number;
                Geodesy::AppendShortest(number, ReadValue(fields[k], ValueKind::Number,
                                                          ReadsDecimalComma(dialect.separator)));
                AppendCellNumber(out, number, Core::Info(conversion.point.from).widths[i].decimals);
            } else if (k < fields.size()) {
                // Input values beside results written with a decimal comma take it too, or a
                // spreadsheet reads half of the line as text.
                if (style.format == Format::Delimited && style.decimalComma &&
                    fields[k].find('.') != std::string_view::npos &&
                    HoldsValue(fields[k], kinds[i], false, dialect.encoding)) {
                    std::string value(fields[k]);
                    std::replace(value.begin(), value.end(), '.', ',');
                    AppendInputField(out, value, dialect, conversion, scratch);
                } else {
                    AppendInputField(out, fields[k], dialect, conversion, scratch);
                }
            }
            out += separator;
        }
    }
    if (results == nullptr) {
        AppendEmptyResults(out, conversion);
    } else {
        AppendResults(out, *results, conversion);
    }
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (!columns.IsRest(k)) continue;
        out += separator;
        AppendInputField(out, fields[k], dialect, conversion, scratch);
    }
    out += style.LineEnd();
}

// The points of a chunk's lines into the batch, nothing written: the lines are read as
// ConvertChunk reads them, so that its second reading finds the same points in the same order.
void GatherPoints(const Chunk& chunk, const Conversion& conversion, Scratch& scratch) {
    PointBatch& batch = scratch.batch;
    batch.Clear();
    batch.stage = PointBatch::Stage::Gather;
    bool headerPossible = chunk.headerPossible;
    Records records(chunk.text, chunk.dialect, conversion.point.from);
    std::string_view line;
    bool unclosed = false;
    std::string unused;
    while (records.Next(line, unclosed)) {
        if (!unclosed) {
            unused.clear();
            static_cast<void>(
                ConvertLine(line, headerPossible, chunk.dialect, conversion, scratch, unused));
        }
        if (headerPossible && !IsBlankOrComment(StripLineEnd(line))) headerPossible = false;
    }
}

}  // namespace

OutputStyle StyleFor(std::optional<Format> requested, const Dialect& first) {
    OutputStyle style;
    style.encoding = first.encoding;
    if (requested) {
        style.format = *requested;
        if (style.IsXml() || style.format == Format::Xlsx) style.encoding = Encoding::Utf8;
        if (style.format != Format::Delimited) return style;
    } else if (first.workbook) {
        style.format = Format::Xlsx;
        style.encoding = Encoding::Utf8;
        return style;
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

Conversion Conversion::Of(Direction direction, const Geodesy::ShiftParameterSet& parameters,
                          Format format) {
    Conversion conversion;
    conversion.point.from = Row(direction).from;
    conversion.point.to = Row(direction).to;
    conversion.point.method.parameters = parameters;
    conversion.output.format = format;
    return conversion;
}

std::string DescribeError(const Geodesy::RuntimeError& error) {
    return "Fehler " + std::to_string(error.Number()) + ": " + error.Description();
}

LineResult ConvertLine(std::string_view line, bool headerPossible, const Dialect& dialect,
                       const Conversion& conversion, Scratch& scratch, std::string& out) {
    const OutputStyle& style = conversion.output;
    const std::string_view text = StripLineEnd(line);
    const auto passThrough = [&] {
        if (style.format == Format::Xlsx) {
            // A row of its cells, as the line's fields are.
            std::vector<std::string_view> cells;
            std::string storage;
            SplitFields(text, dialect.separator, cells, storage);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (i > 0) out += Separator(style);
                AppendInputField(out, cells[i], dialect, conversion, scratch);
            }
        } else {
            out += InOutputEncoding(text, dialect.encoding, style, scratch.text);
        }
        out += style.LineEnd();
    };
    if (IsBlankOrComment(text)) {
        if (!style.PointsOnly()) passThrough();
        return {};
    }
    auto& fields = scratch.fields;
    SplitFields(text, dialect.separator, fields, scratch.unquoted);
    const LineColumns read = ColumnsOfLine(fields, dialect, conversion);
    const Columns& columns = read.columns;
    if (headerPossible && read.header) {
        if (style.PointsOnly()) return {};
        if (fields.size() < 3) {
            passThrough();
        } else {
            AppendHeader(out, fields, columns, dialect, conversion, scratch);
        }
        return {};
    }

    Core::Point results{};
    LineResult result;
    if (fields.size() >= columns.Needed()) {
        result = ConvertFields(fields, columns, dialect, conversion.point, scratch, results);
        if (result.outcome == LineResult::Outcome::Gathered) return result;
    } else {
        result =
            LineResult::Failure(read.missing ? *read.missing : DescribeFieldCount(fields.size()));
        // Without the input columns in the output its values would be lost: the line as it
        // came.
        if (!conversion.keepInput) {
            if (!style.PointsOnly()) passThrough();
            return result;
        }
    }
    if (style.PointsOnly()) {
        if (!result.Converted()) return result;
        if (style.format == Format::Dxf) {
            AppendDxf(out, fields, columns, results, dialect, conversion);
        } else {
            AppendXml(out, fields, columns, results, dialect, conversion);
        }
        return result;
    }
    AppendPointLine(out, fields, columns, result.Converted() ? &results : nullptr, dialect,
                    conversion, scratch);
    return result;
}

void NotedLines::Add(std::uint64_t line) {
    if (first.size() < kNotedLinesShown) first.push_back(line);
    ++count;
}

void NotedLines::Add(const NotedLines& later) {
    for (const std::uint64_t line : later.first) {
        if (first.size() < kNotedLinesShown) first.push_back(line);
    }
    count += later.count;
}

std::string NoteText(Note note, const NotedLines& lines, Core::State state) {
    const bool one = lines.count == 1;
    std::string text = std::to_string(lines.count);
    switch (note) {
        case Note::OutsideDhdn:
            text += one ? " Gauß-Krüger-Punkt" : " Gauß-Krüger-Punkte";
            text += " außerhalb Deutschlands";
            break;
        case Note::AssumedUtmZone:
            text += one ? " UTM-Ostwert ohne Zone davor als Zone "
                        : " UTM-Ostwerte ohne Zone davor als Zone ";
            text += std::to_string(Core::DefaultUtmInputZone) + " gelesen";
            break;
        case Note::NumbersAfterValues:
            text += one ? " Zeile hat" : " Zeilen haben";
            text +=
                " nach den drei Werten weitere Zahlen (Dezimalkommas in einer Liste mit "
                "Kommas? Grad, Minuten und Sekunden in eigenen Spalten?)";
            break;
        case Note::FarOutsideState: {
            const Core::StateRow* row = Core::RowOf(state);
            text += one ? " Punkt liegt" : " Punkte liegen";
            text += " weit außerhalb von " +
                    std::string(row != nullptr ? row->name : std::string_view("?")) +
                    ", dem gewählten Bundesland";
            break;
        }
    }
    text += one ? ", Zeile " : ", Zeilen ";
    for (std::size_t i = 0; i < lines.first.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(lines.first[i]);
    }
    if (lines.count > lines.first.size()) text += " …";
    if (note == Note::AssumedUtmZone) {
        text += "; eine andere Zone steht vor dem Ostwert (33400000) oder wird gewählt";
    }
    return text;
}

Records::Records(std::string_view text, const Dialect& dialect, Core::System from)
    : rest_(text),
      dialect_(dialect),
      from_(from),
      quotes_(text.find('"') != std::string_view::npos) {}

bool Records::Next(std::string_view& record, bool& unclosed) {
    if (rest_.empty()) return false;
    std::size_t end = rest_.find('\n');
    unclosed = false;
    if (quotes_) {
        // A quoted field may hold line ends; but a quote that nothing closes, or one that
        // would swallow lines that are points themselves, is a fault of its line.
        const std::size_t recordEnd = RecordEnd(rest_, dialect_.separator, &unclosed);
        if (!unclosed && recordEnd != end) {
            // The lines between the record's first and its last, which holds the closing
            // quote.
            const std::string_view within = rest_.substr(end + 1, recordEnd - end - 1);
            const std::size_t last = within.rfind('\n');
            unclosed = last != std::string_view::npos &&
                       SwallowsPoints(within.substr(0, last), dialect_, from_);
        }
        if (!unclosed) end = recordEnd;
    }
    record = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return true;
}

void ConvertChunk(Chunk& chunk, const Conversion& conversion, Scratch& scratch) {
    scratch.batch.Clear();
    chunk.output.clear();
    chunk.failures.clear();
    chunk.lines = 0;
    chunk.points = 0;
    chunk.notes = {};
    chunk.transformations = {};
    const OutputStyle& style = conversion.output;
    if (chunk.overlong) {
        if (!style.PointsOnly()) {
            AppendEmptyResults(chunk.output, conversion);
            chunk.output += style.LineEnd();
        }
        chunk.failures.push_back({chunk.firstLine, "Zeile zu lang, nicht gelesen"});
        chunk.lines = 1;
        return;
    }
    if (ReadsGrids(conversion.point)) {
        GatherPoints(chunk, conversion, scratch);
        scratch.WithGrid([&](Grids& grids) { scratch.batch.ConvertAll(conversion.point, grids); });
    }
    // Room for the output at once: a string that outgrows its room doubles it, and a chunk's
    // output is kept for its next use.
    const auto input = static_cast<double>(chunk.text.size());
    chunk.output.reserve(static_cast<std::size_t>(input * scratch.outputPerInput * 1.0625));
    bool headerPossible = chunk.headerPossible;
    Records records(chunk.text, chunk.dialect, conversion.point.from);
    std::string_view line;
    bool unclosed = false;
    while (records.Next(line, unclosed)) {
        const std::uint64_t number = chunk.lines < chunk.lineNumbers.size()
                                         ? chunk.lineNumbers[chunk.lines]
                                         : chunk.firstLine + chunk.lines;
        chunk.lines += 1 + static_cast<std::uint64_t>(std::count(line.begin(), line.end(), '\n'));
        LineResult result;
        if (unclosed) {
            if (!style.PointsOnly()) {
                chunk.output += InOutputEncoding(StripLineEnd(line), chunk.dialect.encoding, style,
                                                 scratch.text);
                chunk.output += style.LineEnd();
            }
            result = LineResult::Failure(
                "Anführungszeichen nicht geschlossen; die Zeile wird nicht gelesen");
        } else {
            result =
                ConvertLine(line, headerPossible, chunk.dialect, conversion, scratch, chunk.output);
        }
        if (headerPossible && !IsBlankOrComment(StripLineEnd(line))) headerPossible = false;
        if (result.Converted()) {
            ++chunk.points;
            for (std::size_t k = 0; k < kNotes; ++k) {
                if (result.notes[k]) chunk.notes[k].Add(number);
            }
            for (const Core::TransformationRow* row : {result.route.from, result.route.to}) {
                if (row != nullptr) ++chunk.transformations[Core::IndexOf(*row)];
            }
        }
        if (result.Failed()) chunk.failures.push_back({number, std::move(result.failure)});
    }
    scratch.batch.Clear();
    if (!chunk.text.empty()) {
        scratch.outputPerInput =
            std::max(scratch.outputPerInput, static_cast<double>(chunk.output.size()) / input);
    }
    // An output that outgrew its room has up to twice what it needs, and keeps it with its
    // chunk for the chunk's next use.
    if (chunk.output.capacity() > chunk.output.size() + chunk.output.size() / 4)
        chunk.output.shrink_to_fit();
}

bool ReadsGrids(const Core::Conversion& conversion) {
    return conversion.method.official || conversion.method.UsesGrid() ||
           conversion.heights == Core::Heights::Dhhn2016;
}

void PointBatch::ConvertAll(const Core::Conversion& conversion, Grids& grids) {
    // Bands of 2 km of northing (1/64° of latitude), then eastward: the second value of a
    // projected point is its northing, the first of a geographic one its latitude. A band
    // crosses a grid's row of tiles (HeTA2010: 4 of 256 cells, 0.57° by 0.85°) from west to
    // east, and the next band finds the same tiles cached. Values that are no numbers go last.
    const bool geographic = conversion.from == Core::System::Geographic;
    const double band = geographic ? 1.0 / 64 : 2000.0;
    places.resize(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Core::Point& in = inputs[i];
        const double north = geographic ? in[0] : in[1];
        const double east = geographic ? in[1] : in[0];
        Place& place = places[i];
        place = {std::floor(north / band), east, static_cast<std::uint32_t>(i)};
        if (!std::isfinite(place.band) || !std::isfinite(place.along))
            place = {std::numeric_limits<double>::infinity(), 0, place.index};
    }
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        if (a.band != b.band) return a.band < b.band;
        if (a.along != b.along) return a.along < b.along;
        return a.index < b.index;
    });
    done.assign(inputs.size(), Done{});
    failures.clear();
    const auto convert = [&](const Place& place) {
        Done& result = done[place.index];
        try {
            result.out =
                Core::ConvertPoint(conversion, inputs[place.index], grids.cache, result.route);
        } catch (const Geodesy::RuntimeError& error) {
            failures.push_back(DescribeError(error));
            result.failure = static_cast<std::uint32_t>(failures.size());
        }
    };
    if (grids.backwards) {
        std::for_each(places.rbegin(), places.rend(), convert);
    } else {
        std::for_each(places.begin(), places.end(), convert);
    }
    grids.backwards = !grids.backwards;
    places.clear();
    next = 0;
    stage = Stage::Replay;
}

void PointBatch::Clear() {
    stage = Stage::Off;
    inputs.clear();
    done.clear();
    failures.clear();
    next = 0;
}

std::string TransformationsText(const TransformationCounts& counts) {
    std::string text;
    const auto rows = Core::Transformations();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (counts[i] == 0) continue;
        text += (text.empty() ? "Transformationen: " : ", ") + std::string(rows[i].name) + " " +
                std::to_string(counts[i]) + (counts[i] == 1 ? " Punkt" : " Punkte");
    }
    return text;
}

}  // namespace Convert
