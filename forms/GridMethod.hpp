#pragma once

// The method of the conversion windows: the seven datum-shift parameters in force, or the shift
// grid named in GPS.ini (key "grid"). While a grid is in force the windows' titles name it, the
// results are ETRS89 and the height passes unchanged.

#include <QString>

#include "core/Conversion.hpp"
#include "settings/Settings.hpp"

namespace Forms {

/// Whether a grid is the method of `settings`.
[[nodiscard]] bool GridInForce(const Settings::InForce& settings);

/// The method's part of a conversion window's title: empty for the seven parameters, the
/// grid's title ("BeTA2007") while a grid is in force.
[[nodiscard]] QString MethodTitlePart(const Settings::InForce& settings);

/// The conversion from `from` to `to` by the method of `settings`: its seven parameters, or its
/// grid looked up beside the program, in PROJ_DATA and PROJ's folder.
/// @throws Geodesy::RuntimeError for a grid that cannot be found.
[[nodiscard]] Core::Conversion ConversionInForce(const Settings::InForce& settings,
                                                 Core::System from, Core::System to);

}  // namespace Forms
