#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Settings {

/// The title of the program's message boxes.
inline constexpr std::string_view ApplicationTitle = "Korvan";

/// Why a file could not be read or written, for the user: German for the usual errno values
/// (no permission, read-only file system, disk full, no such file or folder, …) and for
/// Platform::NotARegularFile; the system's own text for the rest.
[[nodiscard]] std::string FileErrorReason(int error);

/// The text of the program's error message: four lines joined by CR LF, no line break after
/// the last: "Folgender Fehler erfolgte:", the description, " Errornummer:" and the number,
/// "in: " and the location word.
[[nodiscard]] std::string ErrorMessageText(std::int32_t number, std::string_view description,
                                           std::string_view location);

/// The plain line below the error message that names the input and what is wrong with it:
/// "Z-GK: „28,59 m“ ist keine Zahl." for error 13, "… ist leer." for an empty text, "… ist zu
/// groß." for error 6, and the description for any other error ("Breite: Die Breite liegt …").
[[nodiscard]] std::string InputReasonText(std::string_view input, std::string_view text,
                                          std::int32_t number, std::string_view description);

}  // namespace Settings
