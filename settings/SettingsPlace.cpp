#include "SettingsPlace.hpp"

#include "platform/Files.hpp"
#include "settings/SettingsFile.hpp"

namespace Dialog {

std::string UserSettingsFile() {
    const std::string config = Platform::UserConfigFolder();
    return config.empty() ? std::string()
                          : Platform::JoinPath(Platform::JoinPath(config, "Korvan"), IniFileName);
}

SettingsPlace SettingsFileInForce(const std::string& programFolder, const std::string& userFile) {
    const std::string beside = Platform::JoinPath(programFolder, IniFileName);
    // Saves replace the file through a new one beside it, so the folder decides, not the file:
    // a writable GPS.ini in a write-protected folder could not be saved either.
    if (Platform::CanCreateFilesIn(programFolder) || userFile.empty()) return {beside, beside};
    if (Platform::Exists(userFile) || !Platform::Exists(beside)) return {userFile, userFile};
    return {userFile, beside};
}

}  // namespace Dialog
