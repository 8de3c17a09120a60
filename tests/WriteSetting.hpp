#pragma once

// One value written into a settings file the way the program writes its values (the
// parameter dialog's save writes seven at once).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "settings/PrivateProfile.hpp"

namespace Testing {

inline std::optional<std::string> WriteSetting(std::string_view section, std::string_view key,
                                               std::string_view value, const std::string& path) {
    const std::pair<std::string_view, std::string_view> entry{key, value};
    return Settings::WriteProfileStrings(section, std::span(&entry, 1), path);
}

}  // namespace Testing
