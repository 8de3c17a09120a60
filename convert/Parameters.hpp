#pragma once

// The parameter sets the batch tool can take besides the settings file and the presets: a list
// given on the command line, and the table that shows the set in force.

#include <optional>
#include <string>
#include <string_view>

#include "geodesy/ShiftParameters.hpp"

namespace Convert {

/// Reads "dx,dy,dz,dm,rotx,roty,rotz": exactly seven numbers separated by commas (blanks
/// around them allowed), each read strictly.
/// @return the set, or the German reason why the text is not one.
[[nodiscard]] std::optional<Geodesy::ShiftParameterSet> ParseParameterList(std::string_view text,
                                                                           std::string& reason);

/// The seven values under the dialog's captions, one per line, with the settings file's
/// number text: "dx [m]       591.28\n" ...
[[nodiscard]] std::string ParameterTable(const Geodesy::ShiftParameterSet& parameters);

}  // namespace Convert
