#pragma once

// The C library's German locale, whose decimal separator is the comma: the tests set it to
// prove that no number text depends on the locale.

#include <clocale>

namespace Testing {

/// Sets the whole process's C locale to German under the name of this system's C library
/// ("de_DE.UTF-8" for glibc, "German_Germany.1252" for Windows' C runtime).
/// @return whether one of them exists.
inline bool SetGermanCLocale() {
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr ||
           std::setlocale(LC_ALL, "German_Germany.1252") != nullptr;
}

}  // namespace Testing
