/*
 * Maps each error number to its German description and builds the program's exception from a
 * number and a text, so that what() and Description() give the same description.
 */
#include "RuntimeError.hpp"

#include <utility>

namespace Geodesy {

// The switch has no default, so every listed number returns its own text and only a value outside
// the enumeration, such as a cast integer, reaches the generic text below.
std::string ErrorDescription(ErrorNumber number) {
    switch (number) {
        case ErrorNumber::InvalidArgument:
            return "Unzulässiger Prozeduraufruf oder ungültiges Argument";
        case ErrorNumber::Overflow:
            return "Überlauf";
        case ErrorNumber::OutOfMemory:
            return "Nicht genügend Speicher";
        case ErrorNumber::DivisionByZero:
            return "Division durch Null";
        case ErrorNumber::TypeMismatch:
            return "Typen unverträglich";
        case ErrorNumber::Internal:
            return "Interner Fehler";
        case ErrorNumber::FileAccess:
            return "Fehler beim Zugriff auf Pfad/Datei";
        case ErrorNumber::OutsideRange:
            return "Der Punkt liegt außerhalb des berechenbaren Bereichs";
        case ErrorNumber::OutsideGrid:
            return "Der Punkt liegt außerhalb des Gitters";
        case ErrorNumber::GridFileMissing:
            return "Die Gitterdatei fehlt oder ist nicht lesbar";
        case ErrorNumber::NoGridSupport:
            return "Dieses Programm ist ohne Gitter-Unterstützung (PROJ) gebaut";
        case ErrorNumber::LatitudeOutOfRange:
            return "Die Breite liegt nicht zwischen -90° und 90°";
        case ErrorNumber::LongitudeOutOfRange:
            return "Die Länge liegt nicht zwischen -180° und 180°";
        case ErrorNumber::NoSuchZone:
            return "Diese Zone gibt es nicht";
        case ErrorNumber::TooFarFromZone:
            return "Der Punkt liegt zu weit vom Mittelmeridian der gewählten Zone entfernt";
        case ErrorNumber::ResultTooLarge:
            return "Das Ergebnis ist zu groß für die Ausgabe";
        case ErrorNumber::ResultOutsideDomain:
            return "Das Ergebnis liegt außerhalb seines Wertebereichs";
    }
    return "Anwendungs- oder objektdefinierter Fehler";
}

// Delegates to the numeric constructor with the number's value and its looked-up description.
RuntimeError::RuntimeError(ErrorNumber number)
    : RuntimeError(static_cast<std::int32_t>(number), ErrorDescription(number)) {}

// The base is always initialised before the members, so it copies the description before
// description_ takes the string by move.
RuntimeError::RuntimeError(std::int32_t number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

}  // namespace Geodesy
