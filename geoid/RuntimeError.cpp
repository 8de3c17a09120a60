#include "RuntimeError.hpp"

#include <utility>

namespace Geoid {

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
    }
    return "Anwendungs- oder objektdefinierter Fehler";
}

RuntimeError::RuntimeError(ErrorNumber number)
    : RuntimeError(static_cast<std::int32_t>(number), ErrorDescription(number)) {}

RuntimeError::RuntimeError(std::int32_t number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

}  // namespace Geoid
