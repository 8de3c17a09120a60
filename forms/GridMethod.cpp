#include "GridMethod.hpp"

#include <memory>
#include <string>

#include "grid/GridFile.hpp"
#include "grid/GridShift.hpp"
#include "settings/Settings.hpp"

namespace Forms {

namespace {

// The grid of the windows, opened once on the user-interface thread.
Grid::Transformer& GridInUse() {
    static std::unique_ptr<Grid::Transformer> transformer;
    const std::string path = Grid::LocateGrid(Dialog::GridName, Dialog::ProgramFolder());
    if (!transformer || transformer->Path() != path) {
        transformer.reset();
        transformer = std::make_unique<Grid::Transformer>(path);
    }
    return *transformer;
}

}  // namespace

bool GridInForce() {
    return !Dialog::GridName.empty();
}

QString MethodTitlePart() {
    if (!GridInForce()) return {};
    return QString::fromStdString(Grid::GridTitle(Dialog::GridName));
}

void GridGK2ETRS(double easting, double northing, double& latitude, double& longitude) {
    GridInUse().GK2ETRS(easting, northing, latitude, longitude);
}

void GridETRS2GK(double latitude, double longitude, std::optional<int> zone, double& easting,
                 double& northing) {
    GridInUse().ETRS2GK(latitude, longitude, zone, easting, northing);
}

}  // namespace Forms
