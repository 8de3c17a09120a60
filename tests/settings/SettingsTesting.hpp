#pragma once

// What the settings suites share: one value of the settings in force per test, loaded and
// saved as a program does it.

#include <gtest/gtest.h>

#include "settings/Settings.hpp"

namespace Testing {

class WithSettingsInForce : public testing::Test {
  protected:
    /// Loads as a window's load event does: the value in force becomes what the load gave.
    Settings::LoadedSettings Load() {
        Settings::LoadedSettings loaded = Settings::LoadSettings(inForce_);
        inForce_ = loaded.settings;
        return loaded;
    }

    Settings::InForce inForce_;
};

}  // namespace Testing
