// PROJ as a shared library, loaded on first use. KORVAN_PROJ_LIBRARY is the library's name with
// the version of its interface ("libproj.so.25"), taken from the PROJ the program was built
// against, so the functions found have the signatures of the header compiled here.

#include <atomic>
#include <cstring>
#include <string>

#include "ProjFunctions.hpp"
#include "geodesy/RuntimeError.hpp"
#include "platform/Files.hpp"

namespace Grid::detail {

namespace {

std::atomic<bool> loaded{false};

template <typename Function>
void Bind(void* library, const char* name, Function& function, std::string& missing) {
    void* address = Platform::SharedLibraryFunction(library, name);
    if (address == nullptr) {
        if (!missing.empty()) missing += ", ";
        missing += name;
        return;
    }
    // The loader gives an object pointer; the function's address is the same bits.
    static_assert(sizeof(address) == sizeof(function));
    std::memcpy(&function, &address, sizeof(function));
}

ProjFunctions Load() {
    std::string reason;
    void* library = Platform::OpenSharedLibrary(KORVAN_PROJ_LIBRARY, reason);
    if (library == nullptr) {
        throw Geodesy::RuntimeError(static_cast<std::int32_t>(Geodesy::ErrorNumber::NoGridSupport),
                                    "PROJ (" KORVAN_PROJ_LIBRARY ") ist nicht zu laden: " + reason);
    }
    ProjFunctions functions;
    std::string missing;
#define KORVAN_PROJ_BIND(name) Bind(library, #name, functions.name, missing);
    KORVAN_PROJ_FUNCTIONS(KORVAN_PROJ_BIND)
#undef KORVAN_PROJ_BIND
    if (!missing.empty()) {
        throw Geodesy::RuntimeError(
            static_cast<std::int32_t>(Geodesy::ErrorNumber::NoGridSupport),
            "PROJ (" KORVAN_PROJ_LIBRARY ") hat nicht alle nötigen Funktionen: " + missing);
    }
    loaded.store(true);
    return functions;
}

}  // namespace

const ProjFunctions& Proj() {
    static const ProjFunctions functions = Load();
    return functions;
}

bool ProjLoaded() {
    return loaded.load();
}

}  // namespace Grid::detail
