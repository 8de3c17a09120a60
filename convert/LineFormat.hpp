#pragma once

// How a line of a point file is read: which lines are passed through untouched, and how a
// point line splits into its fields.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Convert {

/// The line without its end: a trailing carriage return (a file with CR LF line ends) is
/// dropped. A byte-order mark is the file's business, not the line's: see Dialect.
[[nodiscard]] std::string_view StripLineEnd(std::string_view line);

/// True for a line that is never converted: blank (only blanks, tabs or a carriage return),
/// a row of empty fields (only those and ";" or ","), or a comment, whose first character
/// other than a blank or tab is "#".
[[nodiscard]] bool IsBlankOrComment(std::string_view line);

/// True when the text (whole lines, each ended by "\n" except perhaps the last) holds a line
/// that is neither blank nor a comment.
[[nodiscard]] bool HoldsPointOrHeaderLine(std::string_view text);

/// Where the record (one line, or more when a quoted field holds line ends) at the start of
/// `text` ends: the position of its closing "\n", or npos when the text ends first.
///
/// A field that begins (after blanks) with a double quote runs to its closing quote, across
/// line ends too, when that quote is followed by the separator or the line's end; "" inside
/// stands for one quote. Without such a closing quote in `text`, the quote is plain text; but
/// when `open` is given, *open is set instead and npos returned, as more text may close it.
[[nodiscard]] std::size_t RecordEnd(std::string_view text, char separator, bool* open = nullptr);

/// The end (position of the "\n") of the last whole record of `text`, or npos. With
/// `mayWait`, a record whose quote is still open at the end of `text` is not whole.
[[nodiscard]] std::size_t LastRecordEnd(std::string_view text, char separator, bool mayWait);

/// Splits a record (already without its end) into fields at `separator` (';', '\t' or ',';
/// ' ' for runs of blanks and tabs), replacing the contents of `fields`. Blanks and tabs
/// around each field are dropped; two separators in a row give an empty field.
///
/// A field that begins with a double quote runs to its closing quote, whatever it holds
/// (separators, blanks, line ends), and "" in it stands for one quote (RFC 4180). A quote
/// elsewhere, or text after a closing quote, is plain text. Unquoted texts may be kept in
/// `storage`, so the fields are valid while `line` and `storage` are unchanged.
void SplitFields(std::string_view line, char separator, std::vector<std::string_view>& fields,
                 std::string& storage);

/// How a field is written so that the next run reads it back as it was.
enum class Quoting {
    Fixed,      ///< the fixed format: quoted when empty, beginning with a quote, or holding a
                ///< blank, a tab, a ";" or a line end
    Csv,        ///< --format csv: quoted when holding a comma, ";", quote, blank, tab or line end
    Delimited,  ///< a file's own separator: quoted when holding it, a quote or a line end, or
                ///< with blanks at either end
};

/// Appends a point name or a passed-through field to an output line, in double quotes (with
/// each quote doubled) where `quoting` asks for it, and always when its first character other
/// than a blank is "#" (it would be read as a comment line).
void AppendField(std::string& out, std::string_view field, Quoting quoting, char separator);

/// The positions of the three coordinate columns in a line of `count` fields: 1 to 3 with four
/// or more fields (the first is the name), else 0 to 2.
[[nodiscard]] constexpr std::size_t FirstValueField(std::size_t count) {
    return count >= 4 ? 1 : 0;
}

/// True when `fields` (of the first line of a file that is neither blank nor a comment) form a
/// column header: there is a coordinate column, and each of `columns` (the fields' indices in
/// the order of the values) is a field of the line that holds a letter (an ASCII letter or any
/// non-ASCII byte, as in "Höhe") and no value that the column's rule `readable` takes.
template <class Readable>
[[nodiscard]] bool IsHeader(const std::vector<std::string_view>& fields,
                            std::span<const std::size_t> columns, Readable readable);

/// Whether the text holds a letter: an ASCII letter or any non-ASCII byte.
[[nodiscard]] bool HoldsLetter(std::string_view text);

template <class Readable>
bool IsHeader(const std::vector<std::string_view>& fields, std::span<const std::size_t> columns,
              Readable readable) {
    if (columns.empty()) return false;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const std::size_t i = columns[k];
        if (i >= fields.size() || !HoldsLetter(fields[i]) || readable(fields[i], k)) return false;
    }
    return true;
}

}  // namespace Convert
