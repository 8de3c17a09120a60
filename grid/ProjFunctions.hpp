#pragma once

// The functions of PROJ's C API that the grid method calls, as one table. Where PROJ is a
// shared library, the table is filled when a grid is first opened, so a run that never opens a
// grid never loads PROJ and the libraries it needs (network, database, image formats): that
// is most of a batch run's memory. Where PROJ is linked in (the Windows build), the table
// simply holds PROJ's own functions.

#include <proj.h>

namespace Grid::detail {

// Each function once: X(name) for every function the table holds.
#define KORVAN_PROJ_FUNCTIONS(X)       \
    X(proj_context_create)             \
    X(proj_context_destroy)            \
    X(proj_context_set_enable_network) \
    X(proj_context_set_fileapi)        \
    X(proj_log_level)                  \
    X(proj_log_func)                   \
    X(proj_create)                     \
    X(proj_destroy)                    \
    X(proj_trans)                      \
    X(proj_errno)                      \
    X(proj_errno_reset)                \
    X(proj_coord)                      \
    X(proj_torad)                      \
    X(proj_todeg)                      \
    X(proj_info)                       \
    X(proj_grid_info)

struct ProjFunctions {
#define KORVAN_PROJ_MEMBER(name) decltype(&::name) name = nullptr;
    KORVAN_PROJ_FUNCTIONS(KORVAN_PROJ_MEMBER)
#undef KORVAN_PROJ_MEMBER
};

/// PROJ's functions, loaded on the first call (thread-safe).
/// @throws Geodesy::RuntimeError NoGridSupport, naming the reason, when PROJ cannot be loaded.
[[nodiscard]] const ProjFunctions& Proj();

/// Whether PROJ is in this process yet: always where it is linked in; where it is loaded, only
/// after the first call of Proj().
[[nodiscard]] bool ProjLoaded();

}  // namespace Grid::detail
