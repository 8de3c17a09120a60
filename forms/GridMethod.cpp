#include "GridMethod.hpp"

#include <string>

#include "geoid/ShiftParameters.hpp"
#include "grid/GridFile.hpp"
#include "settings/Settings.hpp"

namespace Forms {

bool GridInForce() {
    return !Dialog::GridName.empty();
}

QString MethodTitlePart() {
    if (!GridInForce()) return {};
    return QString::fromStdString(Grid::GridTitle(Dialog::GridName));
}

Core::Conversion ConversionInForce(Core::System from, Core::System to) {
    Core::Conversion conversion;
    conversion.from = from;
    conversion.to = to;
    conversion.method.parameters = Geoid::ShiftParameters;
    if (GridInForce())
        conversion.method.gridPath =
            Grid::LocateGrid(Dialog::GridName, Dialog::ProgramFolder(), Dialog::GridFolder());
    return conversion;
}

}  // namespace Forms
