// The geodesy's own maths functions: the faults raise their status flags on every platform
// (the C library of mingw-w64 raises none), and the values are the correctly rounded ones.
#include <bit>
#include <cfenv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "geodesy/FloatingPointCheck.hpp"
#include "geodesy/Math.hpp"

namespace Geodesy {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct FaultCase {
    std::string call;
    double (*function)(double);
    double argument;
    int flag;
};

class MathFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(MathFaults, RaiseTheirFlag) {
    const FaultCase& c = GetParam();
    std::feclearexcept(FE_ALL_EXCEPT);
    double x = c.argument;
    detail::FloatingPointBarrier(x);  // no folding at compile time
    double y = c.function(x);
    detail::FloatingPointBarrier(y);
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(raised, c.flag) << c.call;
}

INSTANTIATE_TEST_SUITE_P(Table, MathFaults,
                         testing::Values(FaultCase{"log(0)", Math::log, 0.0, FE_DIVBYZERO},
                                         FaultCase{"log(-0)", Math::log, -0.0, FE_DIVBYZERO},
                                         FaultCase{"log(-1)", Math::log, -1.0, FE_INVALID},
                                         FaultCase{"sqrt(-1)", Math::sqrt, -1.0, FE_INVALID},
                                         FaultCase{"sin(inf)", Math::sin, kInf, FE_INVALID},
                                         FaultCase{"cos(-inf)", Math::cos, -kInf, FE_INVALID},
                                         FaultCase{"tan(inf)", Math::tan, kInf, FE_INVALID},
                                         FaultCase{"exp(1000)", Math::exp, 1000.0, FE_OVERFLOW},
                                         // and none where there is no fault
                                         FaultCase{"log(1e-300)", Math::log, 1e-300, 0},
                                         FaultCase{"sqrt(0)", Math::sqrt, 0.0, 0},
                                         FaultCase{"sin(1e22)", Math::sin, 1e22, 0},
                                         FaultCase{"atan(inf)", Math::atan, kInf, 0},
                                         FaultCase{"exp(-1000)", Math::exp, -1000.0, 0}),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

struct ValueCase {
    std::string call;
    double got;
    double expected;  // the correctly rounded double of the exact value
};

TEST(MathValues, AreTheCorrectlyRoundedOnes) {
    const ValueCase cases[] = {
        {"sin(0)", Math::sin(0.0), 0.0},
        {"cos(0)", Math::cos(0.0), 1.0},
        {"sqrt(2)", Math::sqrt(2.0), 1.4142135623730951},
        {"atan(1) = pi/4", Math::atan(1.0), 0.7853981633974483},
        {"atan2(1, -1) = 3pi/4", Math::atan2(1.0, -1.0), 2.356194490192345},
        {"log(10)", Math::log(10.0), 2.302585092994046},
        {"exp(1) = e", Math::exp(1.0), 2.718281828459045},
        {"pow(10, 10)", Math::pow(10.0, 10.0), 1e10},
        {"sin(pi/6)", Math::sin(0.5235987755982988), 0.49999999999999994},
        {"tan(pi/4)", Math::tan(0.7853981633974483), 0.9999999999999999},
        {"floor(-0.5)", Math::floor(-0.5), -1.0},
    };
    for (const ValueCase& c : cases) EXPECT_EQ(c.got, c.expected) << c.call;
}

// The square root comes from the processor, not from musl, on the ground that both are the
// correctly rounded one. Hold them to it bit for bit: random bit patterns over every positive
// exponent (subnormals included) and the neighbourhood of the squares a conversion takes the
// root of (radii of curvature, distances from the axis, in m² and in units of a²).
TEST(MathValues, SquareRootIsMuslsBitForBit) {
    std::mt19937_64 bits(20261213);
    int differing = 0;
    auto check = [&](double x) {
        const double ours = Math::sqrt(x);
        const double musl = korvan_musl_sqrt(x);
        if (std::bit_cast<std::uint64_t>(ours) != std::bit_cast<std::uint64_t>(musl)) {
            if (++differing <= 5) ADD_FAILURE() << "sqrt(" << x << ")";
        }
    };
    for (int i = 0; i < 1000000; ++i) {
        check(std::bit_cast<double>(bits() >> 1));  // sign bit clear: 0 up to NaN
    }
    std::uniform_real_distribution<double> squares(4.0e13, 4.1e13);
    std::uniform_real_distribution<double> unit(0.99, 1.0);
    for (int i = 0; i < 200000; ++i) {
        check(squares(bits));
        check(unit(bits));
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace Geodesy
