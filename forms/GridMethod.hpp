#pragma once

// The method of the conversion windows as GPS.ini keeps it: the seven datum-shift parameters,
// the shift grid (key "grid"), or the official transformation per point ("method=amtlich"); the
// datum of the Gauss-Krüger side ("datum") and the kind of heights ("heights"). The windows'
// titles and captions say what is in force.

#include <QString>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "WindowTools.hpp"
#include "core/Conversion.hpp"
#include "settings/Settings.hpp"

namespace Forms {

/// Whether a grid chosen by the user is the method of `settings` (not the official method).
[[nodiscard]] bool GridInForce(const Settings::InForce& settings);

/// The datum of the Gauss-Krüger side.
[[nodiscard]] Core::Datum DatumInForce(const Settings::InForce& settings);

/// The place of the datum of `settings` among Settings::DatumValues, as the windows' datum
/// choices list them.
[[nodiscard]] std::size_t DatumIndex(const Settings::InForce& settings);

/// The grids the windows offer as the method (see Core::OfferedGrids), and after them the grid
/// of `settings` by its name when it is none of those (set in GPS.ini by hand).
[[nodiscard]] std::vector<Core::OfferedGrid> GridChoices(const Settings::InForce& settings);

/// Whether the method passes heights unchanged: a grid, the official method, or the Helmert
/// transformation of a datum other than DHDN (while the heights are not normal heights).
[[nodiscard]] bool HeightPassesUnchanged(const Settings::InForce& settings);

/// The method's part of a conversion window's title: empty for the seven parameters of DHDN,
/// the grid's title ("BeTA2007"), "amtlich" (with the transformation `used` by the last point:
/// "amtlich: HeTA2010"), or the Helmert of another datum ("EPSG 1775").
[[nodiscard]] QString MethodTitlePart(const Settings::InForce& settings,
                                      const Core::TransformationRow* used = nullptr);

/// The datum's part of a title: its name ("DHDN", "42/83"); empty while every choice is at its
/// default (DHDN with the seven parameters).
[[nodiscard]] QString DatumTitlePart(const Settings::InForce& settings);

/// The state's part of a title: its code ("HE"), empty when none is chosen.
[[nodiscard]] QString StateTitlePart(const Settings::InForce& settings);

/// The entries of the state choices: "nicht angegeben", then the states by name; an entry's
/// number is its place.
[[nodiscard]] std::span<const ZoneItem> StateItems();

/// The place of the state of `settings` among StateItems().
[[nodiscard]] int StateIndex(const Settings::InForce& settings);

/// The code of the state at `index` of StateItems() ("HE"), empty for "nicht angegeben".
[[nodiscard]] std::string StateCodeAt(int index);

/// The conversion from `from` to `to` by the method of `settings`: its seven parameters, its
/// grid looked up beside the program, in PROJ_DATA and PROJ's folder, or the official grids
/// found there and in "Gitter"; its datum on the Gauss-Krüger side, and its heights.
/// @throws Geodesy::RuntimeError for a grid that cannot be found.
[[nodiscard]] Core::Conversion ConversionInForce(const Settings::InForce& settings,
                                                 Core::System from, Core::System to);

}  // namespace Forms
