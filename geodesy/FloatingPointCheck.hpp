#pragma once

// The floating-point status test that ends every computation of the program.
//
// A computation clears the fault flags, runs, and tests them: an invalid operation, a division
// by zero or an overflow raises the RuntimeError of that fault; underflow and inexact results
// pass. The flags are sticky, so one test at the end of a computation sees every fault of
// every step inside it.
//
// GCC does not honour `#pragma STDC FENV_ACCESS`: it treats arithmetic on values in registers
// as free of side effects and may move it across the calls to feclearexcept and fetestexcept,
// or fold it at compile time when the arguments are constants. The barriers below pin the
// computation between the two calls: the inputs are made opaque after the flags are cleared
// (so nothing that depends on them can be hoisted above the clear or folded), and the outputs
// are forced into memory before the test (so nothing that produces them can sink below it).

#include <cfenv>

#include "RuntimeError.hpp"

namespace Geodesy::detail {

inline constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

/// Makes one value opaque to the optimiser at this point of the program.
template <class T>
inline void FloatingPointBarrier1(T& value) {
#if defined(__GNUC__)
    asm volatile("" : "+m"(value)::"memory");
#else
    static_cast<void>(static_cast<volatile T&>(value));
#endif
}

/// Makes each value opaque to the optimiser at this point of the program.
template <class... T>
inline void FloatingPointBarrier(T&... values) {
    (FloatingPointBarrier1(values), ...);
}

/// Clears the fault flags and fences the inputs of a computation.
template <class... T>
inline void BeginFloatingPointCheck(T&... inputs) {
    // Clearing costs a store and reload of the whole x87 environment; testing is cheap, and
    // the flags are almost always clear already (every fault is cleared when it is raised).
    if (std::fetestexcept(kFaultFlags) != 0) std::feclearexcept(kFaultFlags);
    FloatingPointBarrier(inputs...);
}

[[noreturn]] void RaiseFloatingPointFault(int flags);

/// Fences the outputs of a computation and raises the error of the first fault found.
template <class... T>
inline void EndFloatingPointCheck(T&... outputs) {
    FloatingPointBarrier(outputs...);
    if (const int flags = std::fetestexcept(kFaultFlags); flags != 0)
        RaiseFloatingPointFault(flags);
}

}  // namespace Geodesy::detail
