#pragma once

// Our own private-profile (INI) file layer: values found in or set into the text of a file, and
// written to an explicit path with one atomic replacement.
//
// The file format: a line "[name]" begins a section; a line "key=value" inside a section holds
// a value. Section and key names match without regard to ASCII case; blanks and tabs around
// names and values are ignored; lines whose first non-blank character is ";" and lines of any
// other form are skipped; the first matching section and key win (sections of the same name
// are searched in file order). Line ends may be CRLF or LF, or a CR alone in a text that has no
// LF at all (as the old Macintosh wrote), and a UTF-8 byte-order mark at the start is skipped.
// Other bytes pass through unchanged: the file is treated as 8-bit text. A file in UTF-16 is
// taken as its UTF-8 text (DecodeProfileText).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Settings {

/// The value text of `key` in `section` of `fileText`, or nothing when the section or the key
/// does not exist. A key present with an empty value gives the empty text. Not cut.
[[nodiscard]] std::optional<std::string> FindProfileValue(std::string_view fileText,
                                                          std::string_view section,
                                                          std::string_view key);

/// `fileText` with `value` stored under `key` in `section`: the value of the first matching
/// key is replaced in place; a missing key is added after the last non-blank line of the first
/// matching section; a missing section is added at the end. Every other byte stays, and new
/// lines take the line-end style of the text (CR LF, LF or CR; LF when the text has no line
/// end yet).
[[nodiscard]] std::string SetProfileValue(std::string_view fileText, std::string_view section,
                                          std::string_view key, std::string_view value);

/// The text of a settings file as the functions here take it, from its bytes on the disk:
/// 8-bit and UTF-8 text as it is; UTF-16 with its byte-order mark (FF FE, as Notepad saves
/// "Unicode", or FE FF) as UTF-8 with the UTF-8 byte-order mark. Nothing for bytes that are no
/// such text: UTF-16 cut off in a character or with a surrogate alone, UTF-16 without its
/// byte-order mark, UTF-32; `reason` then says why, in German.
[[nodiscard]] std::optional<std::string> DecodeProfileText(std::string_view bytes,
                                                           std::string& reason);

/// The German reason for a failed write of the settings file at `path`: the path, the step
/// that failed ("Ersetzen", ...) and the system's text for `error`.
[[nodiscard]] std::string WriteFailureReason(const std::string& path, std::string_view step,
                                             int error);

/// Stores each value under its key in `section` of the file at `path` (see SetProfileValue),
/// creating the file when it does not exist. The file is replaced atomically: the new text is
/// written to a new file in the same folder, flushed to disk and renamed over the old one, so
/// that the file is always either complete old or complete new. Through a symbolic link the
/// link's target is replaced; a file this process may not write is left alone (a failure); a
/// writable file in a folder that takes no new file is rewritten in place, which is not safe
/// against a crash half-way. Only a regular file is read, through DecodeProfileText: a file in
/// UTF-16 is written back as UTF-8 (with its byte-order mark), one that cannot be decoded is
/// left alone (a failure). One replacement holds all the values: afterwards the file holds
/// either all of them or, when the write failed, none.
/// @return the reason in German, with the path and the system's reason, when the write failed
/// (the file is then as it was); nothing on success.
[[nodiscard]] std::optional<std::string> WriteProfileStrings(
    std::string_view section,
    std::span<const std::pair<std::string_view, std::string_view>> entries,
    const std::string& path);

}  // namespace Settings
