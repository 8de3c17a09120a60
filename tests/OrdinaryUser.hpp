#pragma once

// Runs the file operations of a scope as another user, so that the permissions of files and
// folders apply even when the tests run as root (root passes every permission check). An
// ordinary user needs no change.

#include <unistd.h>

namespace Testing {

/// The user id that root tests switch to: "nobody".
inline constexpr uid_t OrdinaryUserId = 65534;

class AsOrdinaryUser {
  public:
    AsOrdinaryUser() {
        if (::geteuid() == 0) switched_ = ::seteuid(OrdinaryUserId) == 0;
    }
    ~AsOrdinaryUser() {
        if (switched_) (void)::seteuid(0);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
    [[nodiscard]] bool Ready() const { return switched_ || ::geteuid() != 0; }

  private:
    bool switched_ = false;
};

}  // namespace Testing
