#include "GridMethod.hpp"

#include <algorithm>
#include <string>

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
    const Core::Datum datum = DatumInForce(settings);
    return datum == Core::Datum::Dhdn ? QString() : Utf8(Core::RowOf(datum).name);
}

Core::Conversion ConversionInForce(const Settings::InForce& settings, Core::System from,
                                   Core::System to) {
    Core::Conversion conversion;
    conversion.from = from;
    conversion.to = to;
    conversion.fromGk.datum = DatumInForce(settings);
    conversion.toGk.datum = DatumInForce(settings);
    Core::Method& method = conversion.method;
    method.parameters = settings.parameters;
    method.official = settings.choices.official;
    Core::TakeGridsOfThisMachine(conversion, settings.choices.official,
                                 settings.choices.normalHeights, settings.gridFolder);
    if (GridInForce(settings))
        method.gridPath = Core::LocateGridFile(settings.gridName, settings.gridFolder);
    return conversion;
}

}  // namespace Forms
