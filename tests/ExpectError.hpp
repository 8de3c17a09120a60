#pragma once

// The one check for the program's own errors: an action ends with a Geodesy::RuntimeError of a
// given number.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "geodesy/RuntimeError.hpp"

namespace Testing {

/// Whether `action` ends with a Geodesy::RuntimeError numbered `number`; its description goes
/// to `description` when one is given. Use as EXPECT_TRUE(RaisesError(...)), so that a
/// failure names the line of the call.
inline testing::AssertionResult RaisesError(std::int32_t number,
                                            const std::function<void()>& action,
                                            std::string* description = nullptr) {
    try {
        action();
    } catch (const Geodesy::RuntimeError& error) {
        if (description != nullptr) *description = error.Description();
        if (error.Number() == number) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "error " << error.Number() << " ("
                                           << error.Description() << ") instead of " << number;
    } catch (const std::exception& other) {
        return testing::AssertionFailure()
               << "\"" << other.what() << "\" instead of error " << number;
    }
    return testing::AssertionFailure() << "no error, expected error " << number;
}

inline testing::AssertionResult RaisesError(Geodesy::ErrorNumber number,
                                            const std::function<void()>& action,
                                            std::string* description = nullptr) {
    return RaisesError(static_cast<std::int32_t>(number), action, description);
}

}  // namespace Testing
