/*
 * Builds the German texts the program shows the user: why a file operation failed (from an errno
 * value), the body of the error message box, and a line explaining why an input's text was
 * rejected. FileErrorReason looks in a fixed table first and falls back to the platform's own
 * text; InputReasonText picks its wording by comparing the error number with the geodesy error
 * numbers for type mismatch and overflow.
 */
#include "ErrorMessage.hpp"

#include <array>
#include <cerrno>
#include <utility>

#include "geodesy/RuntimeError.hpp"
#include "platform/Files.hpp"

namespace Settings {

std::string FileErrorReason(int error) {
    static constexpr std::array<std::pair<int, std::string_view>, 10> reasons{{
        {EACCES, "Zugriff verweigert"},
        {EPERM, "Vorgang nicht erlaubt"},
        {EROFS, "Dateisystem nur lesbar"},
        {ENOSPC, "Kein Platz mehr auf dem Datenträger"},
        {ENOENT, "Datei oder Ordner nicht vorhanden"},
        {ENOTDIR, "Ein Teil des Pfads ist kein Ordner"},
        {EISDIR, "Ist ein Ordner"},
        {EFBIG, "Datei zu groß"},
        {EIO, "Ein-/Ausgabefehler"},
        {Platform::NotARegularFile, "Keine gewöhnliche Datei"},
    }};
    // Linear search over the ten entries; a value not in the table goes to the system's text
    // below.
    for (const auto& [number, text] : reasons) {
        if (number == error) return std::string(text);
    }
    return Platform::SystemReason(error);
}

std::string ErrorMessageText(std::int32_t number, std::string_view description,
                             std::string_view location) {
    std::string text = "Folgender Fehler erfolgte:\r\n";
    text += description;
    text += "\r\n Errornummer:";
    text += std::to_string(number);
    text += "\r\nin: ";
    text += location;
    return text;
}

std::string InputReasonText(std::string_view input, std::string_view text, std::int32_t number,
                            std::string_view description) {
    std::string line(input);
    line += ": ";
    const auto quoted = [&] { return "\u201E" + std::string(text) + "\u201C"; };
    if (number == static_cast<std::int32_t>(Geodesy::ErrorNumber::TypeMismatch)) {
        // An empty text, or one of only blanks and tabs, gives "Das Feld ist leer." instead of a
        // quoted text.
        line += text.find_first_not_of(" \t") == std::string_view::npos
                    ? std::string("Das Feld ist leer.")
                    : quoted() + " ist keine Zahl.";
    } else if (number == static_cast<std::int32_t>(Geodesy::ErrorNumber::Overflow)) {
        line += quoted() + " ist zu gro\u00DF.";
    } else {
        line += description;
        // Adds a final period only when it is missing, so "Wert ungültig" becomes "Wert ungültig."
        // and a description ending in "." stays as it is.
        if (line.empty() || line.back() != '.') line += '.';
    }
    return line;
}

}  // namespace Settings
