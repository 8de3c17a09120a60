#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Geodesy {

/// The numbers of the program's errors, all of them. Each has one German description, which
/// the error message shows to the user next to the number.
enum class ErrorNumber : std::int32_t {
    InvalidArgument = 5,         ///< invalid argument or invalid floating-point operation
    Overflow = 6,                ///< a result beyond the double range (or a 16-bit width)
    OutOfMemory = 7,             ///< memory exhausted
    DivisionByZero = 11,         ///< floating-point division by zero, logarithm of zero
    TypeMismatch = 13,           ///< a text that is not a number
    Internal = 51,               ///< any other failure of an action
    FileAccess = 75,             ///< the settings file could not be written
    OutsideRange = 1001,         ///< a grid point that the inverse projection cannot reach
    OutsideGrid = 1002,          ///< a point outside the area of the shift grid
    GridFileMissing = 1003,      ///< the shift grid's file cannot be found or read
    NoGridSupport = 1004,        ///< a grid conversion in a build without PROJ
    LatitudeOutOfRange = 1005,   ///< a latitude beyond ±90°
    LongitudeOutOfRange = 1006,  ///< a longitude beyond ±180°
    NoSuchZone = 1007,           ///< an easting or a choice whose zone names no meridian
    TooFarFromZone = 1008,       ///< a point too far from the meridian of the zone chosen for it
    ResultTooLarge = 1009,       ///< a result too large for the results' fixed-width texts
    ResultOutsideDomain = 1010,  ///< a result latitude beyond ±90° or longitude beyond ±180°
};

/// The German description of an error number; an unknown number gives a generic text.
[[nodiscard]] std::string ErrorDescription(ErrorNumber number);

/// A runtime error of the program: a number and a description. Every failure of a
/// computation or of reading a typed number ends the action with one; the windows catch it in
/// their click handlers and show both parts in the error message.
class RuntimeError : public std::runtime_error {
  public:
    explicit RuntimeError(ErrorNumber number);
    RuntimeError(std::int32_t number, std::string description);

    [[nodiscard]] std::int32_t Number() const noexcept { return number_; }
    [[nodiscard]] const std::string& Description() const noexcept { return description_; }

  private:
    std::int32_t number_;
    std::string description_;
};

}  // namespace Geodesy
