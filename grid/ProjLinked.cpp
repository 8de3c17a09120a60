// PROJ linked into the program: the table holds its functions.

#include "ProjFunctions.hpp"

namespace Grid::detail {

const ProjFunctions& Proj() {
    static const ProjFunctions functions{
#define KORVAN_PROJ_LINKED(name) &::name,
        KORVAN_PROJ_FUNCTIONS(KORVAN_PROJ_LINKED)
#undef KORVAN_PROJ_LINKED
    };
    return functions;
}

bool ProjLoaded() {
    return true;
}

}  // namespace Grid::detail
