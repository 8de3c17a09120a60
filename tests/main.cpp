// The one test main of Korvan's GoogleTest suites.
#include <gtest/gtest.h>

#include "platform/Files.hpp"

int main(int argc, char** argv) {
    // A suite that crashes ends with a status other than 0 on every system. Under Wine the
    // debugger would write its report to standard output and could end the process with
    // status 0, and the Windows test stage would pass a suite that crashed.
    Platform::OnCrash(nullptr, "Testprogramm abgestürzt");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
