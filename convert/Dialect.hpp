#pragma once

// The dialect of a point file: how its fields are separated, which decimal mark its numbers
// use, its text encoding and its line ends. Found once per file from its first lines, and kept
// on output so that a file comes back in the form it came in (a German spreadsheet's list with
// ";", decimal commas, Windows-1252 and CR LF as such a list again).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "HeaderNames.hpp"
#include "core/Conversion.hpp"

namespace Convert {

enum class Encoding {
    Utf8,         ///< UTF-8, with or without a byte-order mark
    Windows1252,  ///< what spreadsheets on Windows still write: one byte per character
};

struct Dialect {
    /// ';', '\t' or ',' split at each of them; ' ' splits at runs of blanks and tabs.
    char separator = ' ';
    /// Whether the file writes its numbers with a decimal comma (only with ';' or tab): its
    /// coordinate columns hold them, or, when no line reads as a point, any of its numbers.
    bool decimalComma = false;
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;
    /// Whether its lines end in CR LF.
    bool crlf = false;
    /// The columns its header line names, when the names tell them (see ReadColumnNames).
    std::optional<Columns> namedColumns;
    /// The number of fields of its header line; 0 without one.
    std::size_t headerFields = 0;
    /// Whether it is an Excel workbook, whose rows come as lines with ';'.
    bool workbook = false;
};

/// Whether a decimal comma is read with this separator: with ';' and tab, never with ',' or
/// blanks.
[[nodiscard]] constexpr bool ReadsDecimalComma(char separator) {
    return separator == ';' || separator == '\t';
}

/// The separator named on the command line: ";", ",", "tab" or "blank".
[[nodiscard]] std::optional<char> SeparatorNamed(std::string_view name);

/// What a value column holds: its reading rule.
enum class ValueKind {
    Number,     ///< a decimal number (StrictTextToNumber)
    Latitude,   ///< decimal degrees or a degrees-minutes-seconds text, as the window reads
    Longitude,  ///< the same, with the hemisphere letters of a longitude
};

/// The reading rules of the three input columns of `system`.
[[nodiscard]] std::array<ValueKind, 3> ValueKinds(Core::System system);

/// Reads one field by the rule of its column; with `decimalComma` a comma counts as the
/// decimal point. Throws Geodesy::RuntimeError as the reading rules do (13 for no number).
[[nodiscard]] double ReadValue(std::string_view field, ValueKind kind, bool decimalComma,
                               Encoding encoding = Encoding::Utf8);

/// Whether ReadValue takes the field.
[[nodiscard]] bool HoldsValue(std::string_view field, ValueKind kind, bool decimalComma,
                              Encoding encoding = Encoding::Utf8);

/// The name of an encoding that this program does not read, when the file's first bytes show
/// one (UTF-16 and UTF-32 with or without their byte-order mark): "UTF-16LE", say.
[[nodiscard]] std::optional<std::string> UnreadableEncoding(std::string_view start);

/// What a file that is no text looks like, when its first bytes show it: "ein ZIP-Archiv
/// (etwa eine Excel-Arbeitsmappe)", say; nothing for text (and for UTF-16, see above).
[[nodiscard]] std::optional<std::string> NonTextKind(std::string_view start);

/// Whether the first bytes of a file suffice to find its dialect and header: they hold two
/// whole lines that are neither blank nor comments, or one that reads as a point of `from`.
/// A pipe's first read may hold no more than a comment or a blank line.
[[nodiscard]] bool SampleSuffices(std::string_view start, Core::System from);

/// Checks text for UTF-8 piece by piece, a character cut between two pieces put together.
class Utf8Check {
  public:
    /// Adds the next piece; false once the text is no UTF-8.
    [[nodiscard]] bool Add(std::string_view piece);
    /// Whether the text ended without a cut character.
    [[nodiscard]] bool Complete() const { return cut_.empty(); }

  private:
    std::string cut_;
};

/// Finds the dialect from the first bytes of a file (with its byte-order mark, if any).
/// `separator` is the one the user named, if any. Without it, the separator is the one of
/// ';', tab, ',' and blanks under which most of the first lines read as points of `from`
/// (ties in that order); when none does, the one that splits the first line that is neither
/// blank nor a comment into the most fields.
[[nodiscard]] Dialect DetectDialect(std::string_view start, std::optional<char> separator,
                                    Core::System from);

/// Whether any of the lines `text` (those between the first and the last of a record that a
/// quoted field holds together) reads as a point of `from` by itself: then the quote was never
/// meant to run so far, and taking them into one field would swallow points.
[[nodiscard]] bool SwallowsPoints(std::string_view text, const Dialect& dialect, Core::System from);

/// What the first line with content of a file says when it is a header.
struct HeaderReading {
    /// The columns its names tell (see ReadColumnNames).
    std::optional<Columns> columns;
    /// Its number of fields; 0 when the line is no header (a point, or no line at all).
    std::size_t fields = 0;
    /// A warning for the user: unclear names, or a header of a single field; empty if none.
    std::string warning;
};

/// Reads the header of a file in `dialect` from its first bytes `start` (without a byte-order
/// mark): the first line that is neither blank nor a comment, when it does not read as a point
/// of `from`.
[[nodiscard]] HeaderReading ReadHeader(std::string_view start, const Dialect& dialect,
                                       Core::System from);

/// Appends `text`, in encoding `from`, to `out` in encoding `to`. A character that Windows-1252
/// cannot hold becomes "?"; bytes that are no UTF-8 are taken as Windows-1252.
void AppendRecoded(std::string& out, std::string_view text, Encoding from, Encoding to);

/// The length of the UTF-8 sequence at the start of `text` and its character in `ch`; 0 when
/// the bytes there are no valid UTF-8 (an overlong form, a surrogate, a cut sequence).
[[nodiscard]] std::size_t DecodeUtf8(std::string_view text, char32_t& ch);

/// The byte of `ch` in Windows-1252; none for a character the code page does not hold.
[[nodiscard]] std::optional<char> InWindows1252(char32_t ch);

}  // namespace Convert
