#include "FloatingPointCheck.hpp"

namespace Geodesy::detail {

void RaiseFloatingPointFault(int flags) {
    std::feclearexcept(kFaultFlags);
    // One error per action: a division by zero usually drags an invalid operation behind it
    // (0/0, ∞ − ∞ further on), and it is the first cause that the user should read.
    if (flags & FE_DIVBYZERO) throw RuntimeError(ErrorNumber::DivisionByZero);
    if (flags & FE_OVERFLOW) throw RuntimeError(ErrorNumber::Overflow);
    throw RuntimeError(ErrorNumber::InvalidArgument);
}

}  // namespace Geodesy::detail
