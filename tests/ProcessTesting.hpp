#pragma once

// Processes for the tests that need one.

#include <sys/wait.h>
#include <unistd.h>

namespace Testing {

/// The id of a process that has ended: one that no running process has (until the system
/// gives the id out again, which takes a while).
inline long EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace Testing
