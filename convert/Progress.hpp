#pragma once

// The message channel of a streaming run: failed lines in the input's order and, on a
// terminal, a progress bar with the points per second.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "PointConversion.hpp"
#include "Streaming.hpp"

namespace Convert {

/// Writes what the user should see on the message channel: failures in the input's order and,
/// when options.progress is set, a progress bar that each message first clears and a closing
/// line. A message that cannot be written is dropped: it must not stop the conversion.
class Messages {
  public:
    Messages(const StreamOptions& options, std::uint64_t totalBytes)
        : options_(options), totalBytes_(totalBytes), start_(Clock::now()) {}

    /// "<program>: <file>, Zeile <n>: <message>".
    void Failure(std::string_view file, const LineFailure& failure);

    /// "<program>: Warnung: <file>: <text>".
    void Warning(std::string_view file, std::string_view text);

    /// Redraws the bar for the bytes read and the points written so far, at most ten times a
    /// second.
    void Advance(std::uint64_t bytes, std::uint64_t points);

    /// Clears the bar and, when the bar is on and the run got through, puts a line in its
    /// place that stays: the points converted, grouped as German writes counts
    /// ("1.000.000 Punkte umgerechnet").
    void Finish(const StreamSummary& summary);

  private:
    using Clock = std::chrono::steady_clock;

    void DrawBar(Clock::time_point now, std::uint64_t bytes, std::uint64_t points);
    void WriteMessage(std::string_view text);
    /// What takes the bar off the line, if one is shown: empty otherwise.
    std::string ClearingText();

    const StreamOptions& options_;
    std::uint64_t totalBytes_;
    Clock::time_point start_;
    Clock::time_point lastDrawn_{};
    bool barShown_ = false;
    std::size_t barWidth_ = 0;  // the widest bar on the line since it was last cleared
};

}  // namespace Convert
