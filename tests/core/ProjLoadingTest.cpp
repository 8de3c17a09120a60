// PROJ stays out of the process until a conversion uses the grid: a batch run with the seven
// parameters must not pay for PROJ's libraries. The check asks the system's loader itself
// (RTLD_NOLOAD finds a library only when it is already loaded), not the program's own flag.
// One test in a program of its own, so that nothing before it has loaded PROJ.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "core/Conversion.hpp"

namespace Core {
namespace {

bool ProjInProcess() {
    void* library = ::dlopen(KORVAN_PROJ_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return false;
    ::dlclose(library);  // drops only the reference this look took
    return true;
}

TEST(ProjLoading, OnlyWhenTheGridIsUsed) {
    ASSERT_FALSE(ProjInProcess());

    Conversion conversion;
    conversion.from = System::GaussKrueger;
    conversion.to = System::Geographic;
    conversion.method.parameters = Testing::DefaultParameters;
    const Point sevenParameters = ConvertPoint(conversion, {3564087.91, 5993949.046, 28.59});
    EXPECT_NEAR(sevenParameters[0], 54.072159615591, 1e-9);
    EXPECT_FALSE(ProjInProcess());

    // cct -d 12 +proj=pipeline +step +inv +proj=tmerc +algo=poder_engsager +lat_0=0 +lon_0=9
    //     +k=1 +x_0=3500000 +y_0=0 +ellps=bessel
    //     +step +proj=hgridshift +grids=/usr/share/proj/BETA2007.gsb
    //     +step +proj=unitconvert +xy_in=rad +xy_out=deg
    //   3564087.91 5993949.046 → 9.977961698810 54.072144448688
    conversion.method.gridPath = "/usr/share/proj/BETA2007.gsb";
    const Point grid = ConvertPoint(conversion, {3564087.91, 5993949.046, 28.59});
    EXPECT_NEAR(grid[0], 54.072144448688, 1e-11);
    EXPECT_NEAR(grid[1], 9.977961698810, 1e-11);
    EXPECT_TRUE(ProjInProcess());
}

}  // namespace
}  // namespace Core
