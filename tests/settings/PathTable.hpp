#pragma once

// The table test of the folder and GPS.ini path for an executable's path; each system's rows
// are in its own file (PosixFilesTest.cpp, WindowsFilesTest.cpp).

#include <ostream>

#include <gtest/gtest.h>

namespace Settings {

struct PathCase {
    const char* executable;
    const char* folder;
    const char* iniPath;
};

inline void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.executable;
}

class PathTable : public testing::TestWithParam<PathCase> {};

}  // namespace Settings
