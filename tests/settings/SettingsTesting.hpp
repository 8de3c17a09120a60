#pragma once

// What the settings suites share: keeping the process-wide settings state as a test found it.

#include <string>

#include <gtest/gtest.h>

#include "geodesy/ShiftParameters.hpp"
#include "settings/Settings.hpp"

namespace Testing {

// Restores IniPath, the parameters and the method in force after the test, and forgets
// accepted values whose save failed.
class KeepsSettingsState : public testing::Test {
  protected:
    void TearDown() override {
        Settings::ForgetUnsavedParameters();
        Settings::IniPath = savedPath_;
        Geodesy::ShiftParameters = savedParameters_;
        Settings::GridName = savedGrid_;
    }

  private:
    std::string savedPath_ = Settings::IniPath;
    Geodesy::ShiftParameterSet savedParameters_ = Geodesy::ShiftParameters;
    std::string savedGrid_ = Settings::GridName;
};

}  // namespace Testing
