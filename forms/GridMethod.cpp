#include "GridMethod.hpp"

#include <string>

#include "geodesy/ShiftParameters.hpp"
#include "grid/GridFile.hpp"
#include "settings/Settings.hpp"

namespace Forms {

bool GridInForce() {
    return !Settings::GridName.empty();
}

QString MethodTitlePart() {
    if (!GridInForce()) return {};
    return QString::fromStdString(Grid::GridTitle(Settings::GridName));
}

Core::Conversion ConversionInForce(Core::System from, Core::System to) {
    Core::Conversion conversion;
    conversion.from = from;
    conversion.to = to;
    conversion.method.parameters = Geodesy::ShiftParameters;
    if (GridInForce())
        conversion.method.gridPath =
            Grid::LocateGrid(Settings::GridName, Settings::ProgramFolder(), Settings::GridFolder());
    return conversion;
}

}  // namespace Forms
