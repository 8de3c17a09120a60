// Whether the program's folder takes files is found with a probe file, which goes again at
// once. Rights do not tell it: root may write anywhere, and the access rules of Windows are no
// bits to ask for; only trying tells. KORVAN_FOLDER_TAKING_NO_FILE is a folder that is there
// and refuses new files even to root: /proc, or under Wine Z:\proc (drive Z: is the Linux
// root).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.hpp"
#include "platform/Files.hpp"

namespace {

TEST(ProgramFolder, TakesFilesIsFoundByTryingAndLeavesNothing) {
    Testing::TempFolder folder;
    Testing::WriteBytes(folder.File("GPS.ini"), "[GPS]\n");
    EXPECT_TRUE(Platform::CanCreateFilesIn(folder.Path().string()));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"GPS.ini"});
    EXPECT_FALSE(Platform::CanCreateFilesIn(folder.File("nicht da")));
    EXPECT_FALSE(Platform::CanCreateFilesIn(folder.File("GPS.ini")));
    EXPECT_FALSE(Platform::CanCreateFilesIn(KORVAN_FOLDER_TAKING_NO_FILE));
}

}  // namespace
