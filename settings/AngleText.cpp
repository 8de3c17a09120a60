#include "AngleText.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>

#include "NumberText.hpp"
#include "PlainText.hpp"
#include "geodesy/RuntimeError.hpp"

namespace TextRules {

namespace {

constexpr int kPartCount = 3;  // degrees, minutes, seconds

// The marks that may follow a part, longest first where one begins another ('' before ').
struct UnitMark {
    std::string_view text;
    int part;
};
constexpr std::array<UnitMark, 11> kUnitMarks{{
    {"\xC2\xB0", 0},                  // ° degree sign
    {"\xC2\xBA", 0},                  // º masculine ordinal, typed for ° on many keyboards
    {"''", 2},                        // two apostrophes for seconds
    {"'", 1},                         //
    {"\xE2\x80\xB2\xE2\x80\xB2", 2},  // ′′ two primes
    {"\xE2\x80\xB2", 1},              // ′ prime
    // A word processor turns the apostrophes typed for minutes and seconds into these.
    {"\xE2\x80\x99\xE2\x80\x99", 2},  // ’’
    {"\xE2\x80\x99", 1},              // ’ right single quotation mark
    {"\"", 2},                        //
    {"\xE2\x80\xB3", 2},              // ″ double prime
    {"\xE2\x80\x9D", 2},              // ” right double quotation mark
}};

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// The sign of a hemisphere letter of `axis`, or 0 for any other character.
int HemisphereSign(char ch, AngleAxis axis) {
    const char upper = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    if (axis == AngleAxis::Latitude) return upper == 'N' ? 1 : upper == 'S' ? -1 : 0;
    return (upper == 'E' || upper == 'O') ? 1 : upper == 'W' ? -1 : 0;
}

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return i_ == text_.size(); }
    char Peek() const { return text_[i_]; }
    void Take() { ++i_; }

    // Skips blanks and tabs; true when there were any.
    bool SkipBlanks() {
        const std::size_t start = i_;
        while (!AtEnd() && IsBlank(Peek())) ++i_;
        return i_ != start;
    }

    // An unsigned decimal number: digits with at most one point, at least one digit.
    std::optional<std::string_view> Number(bool& fraction) {
        const std::size_t start = i_;
        bool digits = false;
        fraction = false;
        for (; !AtEnd(); ++i_) {
            if (IsDigit(Peek())) {
                digits = true;
            } else if (Peek() == '.' && !fraction) {
                fraction = true;
            } else {
                break;
            }
        }
        if (!digits) {
            i_ = start;
            return std::nullopt;
        }
        return text_.substr(start, i_ - start);
    }

    // The part that a unit mark at this place names, or -1 when there is none.
    int UnitMark() {
        for (const auto& mark : kUnitMarks) {
            if (text_.substr(i_).starts_with(mark.text)) {
                i_ += mark.text.size();
                return mark.part;
            }
        }
        return -1;
    }

  private:
    std::string_view text_;
    std::size_t i_ = 0;
};

double ReadDecimal(std::string_view number) {
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::fixed);
    if (error != std::errc() || end != number.data() + number.size()) {
        throw Geodesy::RuntimeError(Geodesy::ErrorNumber::TypeMismatch);
    }
    return value;
}

// The degrees-minutes-seconds forms; std::nullopt when `text` has none of them.
std::optional<double> ReadParts(std::string_view text, AngleAxis axis) {
    Reader reader(text);
    reader.SkipBlanks();
    int sign = 0;  // 0: none given yet
    if (!reader.AtEnd() && (reader.Peek() == '-' || reader.Peek() == '+')) {
        sign = reader.Peek() == '-' ? -1 : 1;
        reader.Take();
    } else if (!reader.AtEnd() && HemisphereSign(reader.Peek(), axis) != 0) {
        sign = HemisphereSign(reader.Peek(), axis);
        reader.Take();
    }
    reader.SkipBlanks();

    std::array<double, kPartCount> parts{};
    int count = 0;
    bool separated = true;  // a new part may start here
    bool lastHadFraction = false;
    while (count < kPartCount && !reader.AtEnd()) {
        if (!separated || lastHadFraction) break;
        bool fraction = false;
        const auto number = reader.Number(fraction);
        if (!number) break;
        parts[count] = ReadDecimal(*number);
        const bool blanks = reader.SkipBlanks();
        const int mark = reader.UnitMark();
        if (mark >= 0 && mark != count) return std::nullopt;
        separated = mark >= 0 ? (reader.SkipBlanks(), true) : blanks;
        lastHadFraction = fraction;
        ++count;
    }
    if (count == 0) return std::nullopt;
    if (!reader.AtEnd() && sign == 0 && HemisphereSign(reader.Peek(), axis) != 0) {
        sign = HemisphereSign(reader.Peek(), axis);
        reader.Take();
        reader.SkipBlanks();
    }
    if (!reader.AtEnd()) return std::nullopt;
    for (int k = 1; k < count; ++k) {
        if (!(parts[k] < 60)) return std::nullopt;
    }
    const double magnitude = parts[0] + parts[1] / 60 + parts[2] / 3600;
    return sign < 0 ? -magnitude : magnitude;
}

void AppendInteger(std::string& text, std::int64_t value, int width) {
    std::array<char, 24> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    static_cast<void>(error);  // 24 characters hold any 64-bit integer
    const auto length = static_cast<int>(end - buffer.data());
    for (int k = length; k < width; ++k) text += '0';
    text.append(buffer.data(), end);
}

}  // namespace

double AngleTextToDegrees(std::string_view text, AngleAxis axis) {
    try {
        return StrictTextToNumber(text);
    } catch (const Geodesy::RuntimeError& error) {
        if (error.Number() != static_cast<std::int32_t>(Geodesy::ErrorNumber::TypeMismatch)) throw;
    }
    if (const auto degrees = ReadParts(text, axis)) return *degrees;
    throw Geodesy::RuntimeError(Geodesy::ErrorNumber::TypeMismatch);
}

std::string DegreesToDmsText(double degrees) {
    constexpr std::int64_t kUnitsPerSecond = 100000;  // 5 decimals of the seconds
    constexpr std::int64_t kUnitsPerMinute = 60 * kUnitsPerSecond;
    constexpr std::int64_t kUnitsPerDegree = 60 * kUnitsPerMinute;
    const std::int64_t units =
        std::llround(std::abs(degrees) * static_cast<double>(kUnitsPerDegree));
    std::string text(degrees < 0 && units != 0 ? "-" : "");
    AppendInteger(text, units / kUnitsPerDegree, 1);
    text += "\xC2\xB0";
    AppendInteger(text, units % kUnitsPerDegree / kUnitsPerMinute, 2);
    text += '\'';
    AppendInteger(text, units % kUnitsPerMinute / kUnitsPerSecond, 2);
    text += '.';
    AppendInteger(text, units % kUnitsPerSecond, 5);
    text += '"';
    return text;
}

}  // namespace TextRules
