#include "GridMethod.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "convert/Choices.hpp"
#include "geodesy/RuntimeError.hpp"
#include "grid/GridFile.hpp"

namespace Forms {

namespace {

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool GridInForce(const Settings::InForce& settings) {
    return settings.UsesGrid();
}

Core::Datum DatumInForce(const Settings::InForce& settings) {
    // The settings file accepts only the datums offered.
    return Core::DatumNamed(settings.choices.datum).value_or(Core::Datum::Dhdn);
}

std::size_t DatumIndex(const Settings::InForce& settings) {
    const auto& datums = Settings::DatumValues;
    const auto at = std::find(datums.begin(), datums.end(), settings.choices.datum);
    return at == datums.end() ? 0 : static_cast<std::size_t>(at - datums.begin());
}

std::vector<Core::OfferedGrid> GridChoices(const Settings::InForce& settings) {
    std::vector<Core::OfferedGrid> grids = Core::OfferedGrids(settings.gridFolder);
    const std::string& inForce = settings.gridName;
    const bool offered = std::any_of(grids.begin(), grids.end(),
                                     [&](const Core::OfferedGrid& g) { return g.name == inForce; });
    if (!inForce.empty() && !offered) grids.push_back({inForce, inForce});
    return grids;
}

bool HeightPassesUnchanged(const Settings::InForce& settings) {
    return !settings.choices.normalHeights && (GridInForce(settings) || settings.choices.official ||
                                               DatumInForce(settings) != Core::Datum::Dhdn);
}

QString MethodTitlePart(const Settings::InForce& settings, const Core::TransformationRow* used) {
    if (settings.choices.official) {
        return used == nullptr ? QStringLiteral("amtlich")
                               : QStringLiteral("amtlich: ") + Utf8(used->name);
    }
    if (GridInForce(settings)) return QString::fromStdString(Grid::GridTitle(settings.gridName));
    if (const Core::Datum datum = DatumInForce(settings); datum != Core::Datum::Dhdn) {
        if (const Core::TransformationRow* helmert = Core::HelmertOf(datum))
            return Utf8(helmert->name);
    }
    return {};
}

QString DatumTitlePart(const Settings::InForce& settings) {
    // With every choice at its default the title stays the program's own ("Korvan"); once
    // anything is chosen it names the datum, DHDN too, so that no title leaves it to guess.
    const Settings::MethodChoices& choices = settings.choices;
    const bool defaults = choices == Settings::MethodChoices{} && !GridInForce(settings);
    return defaults ? QString() : Utf8(Core::RowOf(DatumInForce(settings)).name);
}

QString StateTitlePart(const Settings::InForce& settings) {
    return Utf8(settings.choices.state);
}

std::span<const ZoneItem> StateItems() {
    // "nicht angegeben" (0), then the states in the table's order (1 to 16).
    static const auto items = [] {
        std::array<ZoneItem, 1 + Settings::StateCodes.size()> list{};
        list[0] = {"nicht angegeben", 0};
        const auto states = Core::States();
        for (std::size_t i = 0; i < states.size() && i + 1 < list.size(); ++i)
            list[i + 1] = {states[i].name.data(), static_cast<int>(i + 1)};
        return list;
    }();
    return items;
}

int StateIndex(const Settings::InForce& settings) {
    const auto states = Core::States();
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].code == settings.choices.state) return static_cast<int>(i + 1);
    }
    return 0;
}

std::string StateCodeAt(int index) {
    const auto states = Core::States();
    if (index < 1 || static_cast<std::size_t>(index) > states.size()) return {};
    return std::string(states[static_cast<std::size_t>(index - 1)].code);
}

Core::Conversion ConversionInForce(const Settings::InForce& settings, Core::System from,
                                   Core::System to) {
    Core::Conversion conversion;
    conversion.from = from;
    conversion.to = to;
    Convert::ApplyChoices(Convert::ChoicesInForce(settings), conversion);
    return conversion;
}

}  // namespace Forms
