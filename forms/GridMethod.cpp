#include "GridMethod.hpp"

#include <string>

#include "grid/GridFile.hpp"

namespace Forms {

bool GridInForce(const Settings::InForce& settings) {
    return settings.UsesGrid();
}

QString MethodTitlePart(const Settings::InForce& settings) {
    if (!GridInForce(settings)) return {};
    return QString::fromStdString(Grid::GridTitle(settings.gridName));
}

Core::Conversion ConversionInForce(const Settings::InForce& settings, Core::System from,
                                   Core::System to) {
    Core::Conversion conversion;
    conversion.from = from;
    conversion.to = to;
    conversion.method.parameters = settings.parameters;
    if (GridInForce(settings))
        conversion.method.gridPath =
            Grid::LocateGrid(settings.gridName, Settings::ProgramFolder(), settings.gridFolder);
    return conversion;
}

}  // namespace Forms
