#include "Parameters.hpp"

#include <array>

#include "geodesy/RuntimeError.hpp"
#include "settings/NumberText.hpp"

namespace Convert {

std::optional<Geodesy::ShiftParameterSet> ParseParameterList(std::string_view text,
                                                             std::string& reason) {
    std::array<double, 7> values{};
    std::size_t count = 0;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        if (count == values.size()) {
            reason = "mehr als sieben Werte";
            return std::nullopt;
        }
        try {
            values[count] = TextRules::StrictTextToNumber(item);
        } catch (const Geodesy::RuntimeError& error) {
            reason = "Wert " + std::to_string(count + 1) + " \u201E" + std::string(item) +
                     "\u201C: " + error.Description();
            return std::nullopt;
        }
        ++count;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (count != values.size()) {
        reason = std::to_string(count) + " statt sieben Werte";
        return std::nullopt;
    }
    return Geodesy::ShiftParameterSet{values[0], values[1], values[2], values[3],
                                      values[4], values[5], values[6]};
}

std::string ParameterTable(const Geodesy::ShiftParameterSet& p) {
    const std::array<std::pair<std::string_view, double>, 7> rows{{
        {"dx [m]", p.dx},
        {"dy [m]", p.dy},
        {"dz [m]", p.dz},
        {"dm [ppm]", p.dm},
        {"rotx [sek]", p.rotx},
        {"roty [sek]", p.roty},
        {"rotz [sek]", p.rotz},
    }};
    std::string text;
    for (const auto& [caption, value] : rows) {
        text += caption;
        text.append(12 - caption.size(), ' ');
        text += TextRules::NumberToText(value);
        text += '\n';
    }
    return text;
}

}  // namespace Convert
