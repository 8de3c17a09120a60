#pragma once

// Sets (or removes) one environment variable of the test process for a scope, and puts the
// former value back afterwards.

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Files.hpp"

namespace Testing {

class ScopedEnvironment {
  public:
    /// `value` nullptr: the variable is removed for the scope.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) former_ = old;
        Platform::SetProcessVariable(name, value);
    }
    ~ScopedEnvironment() {
        Platform::SetProcessVariable(name_, former_ ? former_->c_str() : nullptr);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    const char* name_;
    std::optional<std::string> former_;
};

}  // namespace Testing
