#pragma once

// How a line of a point file is read: which lines are passed through untouched, and how a
// point line splits into its fields.

#include <string>
#include <string_view>
#include <vector>

namespace Convert {

/// The line without its end: a trailing carriage return (a file with CR LF line ends) is
/// dropped, and so is a UTF-8 byte-order mark at its start.
[[nodiscard]] std::string_view StripLineEnd(std::string_view line);

/// True for a line that is never converted: blank (only blanks, tabs or a carriage return) or
/// a comment, whose first character other than a blank or tab is "#".
[[nodiscard]] bool IsBlankOrComment(std::string_view line);

/// True when the text (whole lines, each ended by "\n" except perhaps the last) holds a line
/// that is neither blank nor a comment.
[[nodiscard]] bool HoldsPointOrHeaderLine(std::string_view text);

/// Splits a line (already without its end) into fields, replacing the contents of `fields`.
///
/// One separator is used for the whole line:
/// - a line with a ";" is split at every ";";
/// - otherwise a line with a "," is split at every "," when none of the fields holds a blank
///   or tab inside;
/// - otherwise the line is split at runs of blanks and tabs.
/// Blanks and tabs around each field are dropped. Two separators in a row give an empty field.
/// So "28,59" in a blank-separated line stays one field (and is then no number), and so does
/// "28,59" in a line separated by ";": a decimal comma is never taken for a separator.
///
/// A field that begins with a double quote runs to its closing quote, whatever it holds, and
/// "" in it stands for one quote (RFC 4180); separators inside it do not count, and neither do
/// its blanks for the choice of the separator. Such unquoted texts may be kept in `storage`,
/// so the fields are valid while `line` and `storage` are unchanged.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields,
                 std::string& storage);

/// Appends a point name or a passed-through field to an output line, in double quotes (with
/// each quote doubled) where reading the line back would otherwise split or lose it: in csv
/// when it holds a comma, a semicolon, a quote, a blank, a tab or a line break; in the fixed
/// format when it is empty, begins with a quote or holds a blank, a tab or a semicolon.
void AppendField(std::string& out, std::string_view field, bool csv);

/// True when `fields` (of the first line of a file that is neither blank nor a comment) form a
/// column header: every field holds a letter (an ASCII letter or any non-ASCII byte, as in
/// "Höhe") and none is a number.
[[nodiscard]] bool IsHeader(const std::vector<std::string_view>& fields);

}  // namespace Convert
