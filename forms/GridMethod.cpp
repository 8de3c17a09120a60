#include "GridMethod.hpp"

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
    if (settings.choices.official || settings.choices.normalHeights) {
        const std::vector<Core::FoundGrid> found = Core::GridsOnThisMachine(settings.gridFolder);
        if (settings.choices.official) method.grids = found;
        if (settings.choices.normalHeights) {
            const Core::TransformationRow& quasigeoid = Core::Quasigeoid();
            const Core::FoundGrid* file = Core::GridOf(found, quasigeoid);
            if (file == nullptr) {
                throw Geodesy::RuntimeError(
                    static_cast<std::int32_t>(Geodesy::ErrorNumber::GridFileMissing),
                    "Das Höhengitter " + std::string(quasigeoid.name) + " (" +
                        std::string(quasigeoid.files[0]) + ") wurde nicht gefunden.");
            }
            conversion.heights = Core::Heights::Dhhn2016;
            conversion.quasigeoidPath = file->path;
        }
    }
    if (GridInForce(settings))
        method.gridPath = Core::LocateGridFile(settings.gridName, settings.gridFolder);
    return conversion;
}

}  // namespace Forms
