#pragma once

// What the settings suites share: keeping the process-wide settings state as a test found it.

#include <string>

#include <gtest/gtest.h>

#include "geoid/ShiftParameters.hpp"
#include "settings/Settings.hpp"

namespace Testing {

// Restores IniPath, the parameters and the method in force after the test, and forgets
// accepted values whose save failed.
class KeepsSettingsState : public testing::Test {
  protected:
    void TearDown() override {
        Dialog::ForgetUnsavedParameters();
        Dialog::IniPath = savedPath_;
        Geoid::ShiftParameters = savedParameters_;
        Dialog::GridName = savedGrid_;
    }

  private:
    std::string savedPath_ = Dialog::IniPath;
    Geoid::ShiftParameterSet savedParameters_ = Geoid::ShiftParameters;
    std::string savedGrid_ = Dialog::GridName;
};

}  // namespace Testing
