#include "SettingsPlace.hpp"

#include "platform/Files.hpp"
#include "settings/SettingsFile.hpp"

namespace Settings {

std::string UserSettingsFile() {
    const std::string config = Platform::UserConfigFolder();
    return config.empty() ? std::string()
                          : Platform::JoinPath(Platform::JoinPath(config, "Korvan"), IniFileName);
}

SettingsPlace SettingsFileInForce(const std::string& programFolder, const std::string& userFile) {
    const std::string beside = Platform::JoinPath(programFolder, IniFileName);
    // A writable GPS.ini in a write-protected folder (an administrator's set-up) stays in force
    // too: it is rewritten in place. Asked first, so that the usual case (a GPS.ini beside the
    // program) needs no probe file in the program's folder.
    if (Platform::CanWriteFile(beside) || Platform::CanCreateFilesIn(programFolder) ||
        userFile.empty()) {
        return {beside, beside};
    }
    if (Platform::Exists(userFile) || !Platform::Exists(beside)) return {userFile, userFile};
    return {userFile, beside};
}

}  // namespace Settings
