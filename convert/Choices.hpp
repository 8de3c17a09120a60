#pragma once

// The choices that decide how a point is converted beyond its systems and zones: the method
// (the seven parameters, a grid, or the official transformation), the datum of the
// Gauss-Krüger side, the state and the heights. GPS.ini keeps them (ChoicesInForce);
// korvan-convert's options and the file dialog set some of them over that; and every front end,
// the windows, the file dialog and korvan-convert, gives them to a conversion through
// ApplyChoices alone, so that the same settings give the same results everywhere.

#include <optional>
#include <string>
#include <vector>

#include "core/Conversion.hpp"
#include "geodesy/ShiftParameters.hpp"
#include "settings/Settings.hpp"

namespace Convert {

struct Choices {
    /// The seven parameters (DHDN → WGS84).
    Geodesy::ShiftParameterSet parameters;
    std::string grid;        ///< the grid's name or path; empty: the seven parameters
    std::string gridFolder;  ///< where a relative grid path is taken from; empty: working folder
    /// "amtlich": the official transformation of the state (the grid above is unused).
    bool official = false;
    /// Normal heights (DHHN2016) on the projected side, through the quasigeoid found.
    bool normalHeights = false;
    /// The datum of Gauss-Krüger points whose system names none (korvan-convert's gk2wgs).
    Core::Datum datum = Core::Datum::Dhdn;
    Core::State state = Core::State::None;
};

/// The choices GPS.ini holds (the settings in force).
[[nodiscard]] Choices ChoicesInForce(const Settings::InForce& settings);

/// The zone of Gauss-Krüger results as the window GPS2GK keeps it in GPS.ini (section "GPS2GK",
/// key "zone": "2" to "5", or "auto" for the zone nearest to each point): 3 when the file, the
/// key or a known value is missing. korvan-convert's wgs2gk and utm2gk take it too.
[[nodiscard]] std::optional<int> SavedGaussKruegerZone();

/// What GPS2GK keeps for `zone` ("4", "auto").
[[nodiscard]] std::string GaussKruegerZoneText(std::optional<int> zone);

/// The zones GPS2GK offers.
inline constexpr int LowestOfferedZone = 2;
inline constexpr int HighestOfferedZone = 5;

/// Gives `point` the method, the state and the heights of `choices`, with the grids of this
/// machine that they need, and the datum to each Gauss-Krüger side unless `systemsNamed` (the
/// systems, as --from and --to name them, carry their own datums).
/// @throws Geodesy::RuntimeError GridFileMissing for a grid that is not found, and as
///         Core::OfficialTransformation for the official method's.
void ApplyChoices(const Choices& choices, Core::Conversion& point, bool systemsNamed = false);

/// What the user should hear of choices before any point (German, one line each): a state whose
/// cadastre keeps another datum, and a state's own grid that is not on this machine, with what
/// stands in for it.
[[nodiscard]] std::vector<std::string> ChoiceNotices(const Core::Conversion& point);

/// The datums of the Gauss-Krüger sides of `point` (one or two; none between WGS84 and UTM).
[[nodiscard]] std::vector<Core::Datum> GaussKruegerDatums(const Core::Conversion& point);

}  // namespace Convert
