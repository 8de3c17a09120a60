#include "Progress.hpp"

#include <algorithm>

#include "platform/Files.hpp"

namespace Convert {

namespace {

// 1234567 → "1.234.567", as German writes counts.
std::string GroupedCount(std::uint64_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t end = digits.size(); end > 3; end -= 3) digits.insert(end - 3, 1, '.');
    return digits;
}

}  // namespace

void Messages::Failure(std::string_view file, const LineFailure& failure) {
    std::string text = ClearingText();
    text += options_.programName;
    text += ": ";
    text += file;
    text += ", Zeile ";
    text += std::to_string(failure.line);
    text += ": ";
    text += failure.message;
    text += '\n';
    WriteMessage(text);
}

void Messages::Warning(std::string_view file, std::string_view text) {
    std::string message = ClearingText();
    message += options_.programName;
    message += ": Warnung: ";
    message += file;
    message += ": ";
    message += text;
    message += '\n';
    WriteMessage(message);
}

void Messages::Advance(std::uint64_t bytes, std::uint64_t points) {
    if (!options_.progress) return;
    const auto now = Clock::now();
    if (barShown_ && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    DrawBar(now, bytes, points);
}

void Messages::Finish(const StreamSummary& summary) {
    std::string text = ClearingText();
    // Without it the console would just go blank where the bar was. A run that failed is
    // summed up by its error instead.
    if (options_.progress && !summary.fatal) {
        text += GroupedCount(summary.points);
        text += summary.points == 1 ? " Punkt umgerechnet\n" : " Punkte umgerechnet\n";
    }
    if (!text.empty()) WriteMessage(text);
}

std::string Messages::ClearingText() {
    // Blanks over the bar rather than an escape sequence: the Windows console shows those as
    // they are unless it is switched to its terminal mode.
    std::string text;
    if (barShown_) {
        text = '\r' + std::string(barWidth_, ' ') + '\r';
        barShown_ = false;
        barWidth_ = 0;
    }
    return text;
}

void Messages::DrawBar(Messages::Clock::time_point now, std::uint64_t bytes, std::uint64_t points) {
    constexpr int kWidth = 30;
    const double fraction =
        totalBytes_ > 0 ? std::min(1.0, static_cast<double>(bytes) / totalBytes_) : 0.0;
    const int filled = static_cast<int>(fraction * kWidth);
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const auto rate =
        seconds > 0 ? static_cast<std::uint64_t>(static_cast<double>(points) / seconds) : 0;
    std::string text = "[";
    text.append(static_cast<std::size_t>(filled), '#');
    text.append(static_cast<std::size_t>(kWidth - filled), '.');
    text += "] ";
    text += std::to_string(static_cast<int>(fraction * 100));
    text += " %  ";
    text += std::to_string(points);
    text += " Punkte  ";
    text += std::to_string(rate);
    text += " Punkte/s";
    // A shorter bar than the last one covers its end with blanks.
    const std::size_t width = text.size();
    if (width < barWidth_) text.append(barWidth_ - width, ' ');
    WriteMessage('\r' + text);
    barShown_ = true;
    barWidth_ = std::max(barWidth_, width);
}

void Messages::WriteMessage(std::string_view text) {
    // A message that cannot be shown must not stop the conversion.
    static_cast<void>(Platform::WriteText(options_.messageFd, text));
}

}  // namespace Convert
