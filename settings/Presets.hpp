#pragma once

// The four regional datum-shift parameter sets that the parameter dialog offers as presets and
// the batch tool takes by name.

#include <array>
#include <string_view>

#include "geodesy/ShiftParameters.hpp"
#include "settings/PlainText.hpp"

namespace Settings {

struct Preset {
    std::string_view caption;  ///< the caption of the dialog's button, the batch tool's name
    Geodesy::ShiftParameterSet parameters;
};

/// The presets in the order of the dialog's buttons from top to bottom. "BRD gesamt 2" is the
/// default set of the settings file except for dm (9.82, not 9.822).
inline constexpr std::array<Preset, 4> Presets{{
    {"BRD gesamt", {582, 105, 414, 8.3, -1.04, -0.35, 3.08}},
    {"BRD gesamt 2", {591.28, 81.35, 396.39, 9.82, -1.477, 0.0736, 1.458}},
    {"BRD gesamt 3", {566, 116, 390, 12.6, -1.11, -0.24, 3.76}},
    {"NRW", {586, 87, 409, 9, -0.52, -0.15, 2.82}},
}};

/// The preset of that caption, ASCII letter case aside ("nrw" finds "NRW"); nullptr when none.
[[nodiscard]] constexpr const Preset* FindPreset(std::string_view caption) {
    for (const Preset& preset : Presets) {
        if (TextRules::EqualIgnoringAsciiCase(preset.caption, caption)) return &preset;
    }
    return nullptr;
}

}  // namespace Settings
