// Random texts for the angle reader, from a fixed seed so that every run reads the same texts:
// well-formed angles in every notation must be read into the interval their parts name,
// written angles must read back, and any other text must be refused with one of the two error
// numbers of the reader, never crash or give a number that is not finite.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "geodesy/RuntimeError.hpp"
#include "settings/AngleText.hpp"

namespace TextRules {
namespace {

// std::mt19937_64 gives the same sequence everywhere; only its raw output is used (the
// standard distributions may differ between libraries).
class Random {
  public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // A whole number from 0 to n - 1.
    unsigned Below(unsigned n) { return static_cast<unsigned>(engine_() % n); }
    bool Coin() { return Below(2) == 0; }
    template <typename T, std::size_t N>
    const T& Pick(const std::array<T, N>& items) {
        return items[Below(static_cast<unsigned>(N))];
    }
    std::uint64_t Bits() { return engine_(); }

  private:
    std::mt19937_64 engine_;
};

constexpr std::array<std::string_view, 4> kBlanks{"", " ", "  ", "\t"};
constexpr std::array<std::string_view, 3> kSeparators{" ", "  ", "\t"};
constexpr std::array<std::string_view, 2> kDegreeMarks{"\xC2\xB0", "\xC2\xBA"};
constexpr std::array<std::string_view, 3> kMinuteMarks{"'", "\xE2\x80\xB2", "\xE2\x80\x99"};
constexpr std::array<std::string_view, 6> kSecondMarks{"\"",
                                                       "''",
                                                       "\xE2\x80\xB3",
                                                       "\xE2\x80\x9D",
                                                       "\xE2\x80\xB2\xE2\x80\xB2",
                                                       "\xE2\x80\x99\xE2\x80\x99"};

std::string Digits(unsigned value, int width) {
    std::string text = std::to_string(value);
    while (static_cast<int>(text.size()) < width) text.insert(text.begin(), '0');
    return text;
}

// One well-formed angle text and the interval of magnitudes its parts name.
struct Generated {
    std::string text;
    double low = 0;   // the value of the parts with the fraction of the last one left out
    double high = 0;  // the same with the last part one unit larger
    int sign = 1;
};

Generated MakeAngle(Random& random, AngleAxis axis) {
    const unsigned degrees = random.Below(axis == AngleAxis::Latitude ? 91 : 181);
    const unsigned minutes = random.Below(60);
    const unsigned seconds = random.Below(60);
    std::string fraction;
    for (unsigned k = random.Below(6); k > 0; --k)
        fraction += static_cast<char>('0' + random.Below(10));
    const bool withSeconds = random.Coin();
    const bool marks = random.Coin();

    // One call of the generator per statement, so that the texts do not depend on the order
    // in which a compiler evaluates operands.
    Generated g;
    std::string parts = std::to_string(degrees);
    if (marks) parts += random.Pick(kDegreeMarks);
    parts += marks ? random.Pick(kBlanks) : random.Pick(kSeparators);
    parts += Digits(minutes, random.Coin() ? 2 : 1);
    const double wholeMinutes = degrees + minutes / 60.0;
    if (withSeconds) {
        if (marks) {
            parts += random.Pick(kMinuteMarks);
            parts += random.Pick(kBlanks);
        } else {
            parts += random.Pick(kSeparators);
        }
        parts += Digits(seconds, random.Coin() ? 2 : 1);
        if (!fraction.empty()) parts += "." + fraction;
        if (marks) parts += random.Pick(kSecondMarks);
        g.low = wholeMinutes + seconds / 3600.0;
        g.high = wholeMinutes + (seconds + 1) / 3600.0;
    } else {
        if (!fraction.empty()) parts += "." + fraction;
        if (marks) parts += random.Pick(kMinuteMarks);
        g.low = wholeMinutes;
        g.high = degrees + (minutes + 1) / 60.0;
    }

    const std::string_view letters = axis == AngleAxis::Latitude ? "NnSs" : "EeOoWw";
    const char letter = letters[random.Below(static_cast<unsigned>(letters.size()))];
    const int letterSign =
        (letter == 'S' || letter == 's' || letter == 'W' || letter == 'w') ? -1 : 1;
    const std::string_view before = random.Pick(kBlanks);
    const std::string_view between = random.Pick(kBlanks);
    const std::string_view after = random.Pick(kBlanks);
    switch (random.Below(5)) {
        case 0:
            g.text = parts;
            break;
        case 1:
            g.text = "-" + parts;
            g.sign = -1;
            break;
        case 2:
            g.text = "+" + parts;
            break;
        case 3:
            g.text = std::string(1, letter) + std::string(between) + parts;
            g.sign = letterSign;
            break;
        default:
            g.text = parts + std::string(between) + letter;
            g.sign = letterSign;
            break;
    }
    g.text = std::string(before) + g.text + std::string(after);
    return g;
}

// Either a finite number or one of the reader's two refusals; anything else fails the test.
struct Outcome {
    bool accepted = false;
    double degrees = 0;
};

Outcome Read(const std::string& text, AngleAxis axis) {
    try {
        const double degrees = AngleTextToDegrees(text, axis);
        EXPECT_TRUE(std::isfinite(degrees)) << '"' << text << '"';
        return {true, degrees};
    } catch (const Geodesy::RuntimeError& error) {
        const auto number = error.Number();
        EXPECT_TRUE(number == static_cast<std::int32_t>(Geodesy::ErrorNumber::TypeMismatch) ||
                    number == static_cast<std::int32_t>(Geodesy::ErrorNumber::Overflow))
            << '"' << text << "\" gave error " << number;
        return {};
    }
}

TEST(AngleTextRandom, EveryWellFormedAngleIsReadIntoTheIntervalOfItsParts) {
    Random random(20261213);
    for (int i = 0; i < 20000; ++i) {
        const AngleAxis axis = random.Coin() ? AngleAxis::Latitude : AngleAxis::Longitude;
        const Generated g = MakeAngle(random, axis);
        const Outcome read = Read(g.text, axis);
        ASSERT_TRUE(read.accepted) << '"' << g.text << '"';
        const double magnitude = std::abs(read.degrees);
        ASSERT_TRUE(magnitude >= g.low && magnitude < g.high)
            << '"' << g.text << "\" read as " << read.degrees << ", not in [" << g.low << ", "
            << g.high << ")";
        // Zero has no sign to check.
        if (read.degrees != 0) {
            ASSERT_EQ(read.degrees < 0, g.sign < 0) << '"' << g.text << '"';
        }
    }
}

TEST(AngleTextRandom, TheTextOfAnAngleReadsBackToTheSameValue) {
    Random random(44);
    for (int i = 0; i < 20000; ++i) {
        // Every double from -180 to 180 that 53 random bits give.
        const double degrees =
            (static_cast<double>(random.Bits() >> 11) / 9007199254740992.0) * 360 - 180;
        const std::string text = DegreesToDmsText(degrees);
        const Outcome read = Read(text, AngleAxis::Longitude);
        ASSERT_TRUE(read.accepted) << text;
        // The text rounds to 0.000005", 1.39e-9°.
        ASSERT_NEAR(read.degrees, degrees, 1.4e-9) << text;
        // And what was read writes the same text again.
        ASSERT_EQ(DegreesToDmsText(read.degrees), text) << degrees;
    }
}

TEST(AngleTextRandom, AnyOtherTextIsReadAsAFiniteNumberOrRefused) {
    // Pieces of angle texts and of what else a cell or a field may hold.
    constexpr std::array<std::string_view, 30> pieces{"0",
                                                      "5",
                                                      "9",
                                                      "59",
                                                      "60",
                                                      "123",
                                                      ".",
                                                      ".5",
                                                      " ",
                                                      "\t",
                                                      "-",
                                                      "+",
                                                      "e",
                                                      "E",
                                                      "e308",
                                                      "\xC2\xB0",
                                                      "\xC2\xBA",
                                                      "'",
                                                      "''",
                                                      "\"",
                                                      "\xE2\x80\xB2",
                                                      "\xE2\x80\xB3",
                                                      "\xE2\x80\x99",
                                                      "\xE2\x80\x9D",
                                                      "N",
                                                      "s",
                                                      "O",
                                                      "w",
                                                      "\xE2\x80",
                                                      ","};
    Random random(7);
    int accepted = 0;
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        for (unsigned k = random.Below(9); k > 0; --k) text += random.Pick(pieces);
        // Now and then one random byte anywhere, to reach what the pieces do not.
        if (random.Below(4) == 0) {
            text.insert(text.begin() + random.Below(static_cast<unsigned>(text.size()) + 1),
                        static_cast<char>(random.Below(256)));
        }
        const AngleAxis axis = random.Coin() ? AngleAxis::Latitude : AngleAxis::Longitude;
        const Outcome read = Read(text, axis);
        if (!read.accepted) continue;
        ++accepted;
        // What is accepted is what the reader would read again from the program's own text.
        if (std::abs(read.degrees) < 1e9) {
            ASSERT_NEAR(AngleTextToDegrees(DegreesToDmsText(read.degrees), axis), read.degrees,
                        1.4e-9)
                << '"' << text << '"';
        }
    }
    // The pieces make angles often enough that the property above is exercised.
    EXPECT_GT(accepted, 1000);
}

}  // namespace
}  // namespace TextRules
