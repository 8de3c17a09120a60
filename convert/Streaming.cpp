#include "Streaming.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "LineFormat.hpp"
#include "platform/Files.hpp"
#include "settings/ErrorMessage.hpp"

namespace Convert {

namespace {

struct IoError {
    std::string message;
};

std::string DisplayName(const std::string& path) {
    return path == "-" ? std::string(kStandardInputName) : path;
}

void WriteAll(int fd, std::string_view data) {
    if (const int error = Platform::WriteAll(fd, data); error != 0) {
        throw IoError{"Schreiben fehlgeschlagen: " + Dialog::FileErrorReason(error)};
    }
}

// Writes what the user should see on the message channel: failures in the input's order and,
// on a terminal, a progress bar that each message first clears.
class Messages {
  public:
    Messages(const StreamOptions& options, std::uint64_t totalBytes)
        : options_(options), totalBytes_(totalBytes), start_(Clock::now()) {}

    void Failure(std::string_view file, const LineFailure& failure) {
        std::string text;
        if (barShown_) text += "\r\033[K";
        barShown_ = false;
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

    void Advance(std::uint64_t bytes, std::uint64_t points) {
        bytes_ += bytes;
        points_ += points;
        if (!options_.progress) return;
        const auto now = Clock::now();
        if (barShown_ && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
        lastDrawn_ = now;
        DrawBar(now);
    }

    void Finish() {
        if (barShown_) WriteMessage("\r\033[K");
        barShown_ = false;
    }

  private:
    using Clock = std::chrono::steady_clock;

    void DrawBar(Clock::time_point now) {
        constexpr int kWidth = 30;
        const double fraction =
            totalBytes_ > 0 ? std::min(1.0, static_cast<double>(bytes_) / totalBytes_) : 0.0;
        const int filled = static_cast<int>(fraction * kWidth);
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const auto rate =
            seconds > 0 ? static_cast<std::uint64_t>(static_cast<double>(points_) / seconds) : 0;
        std::string text = "\r[";
        text.append(static_cast<std::size_t>(filled), '#');
        text.append(static_cast<std::size_t>(kWidth - filled), '.');
        text += "] ";
        text += std::to_string(static_cast<int>(fraction * 100));
        text += " %  ";
        text += std::to_string(points_);
        text += " Punkte  ";
        text += std::to_string(rate);
        text += " Punkte/s\033[K";
        WriteMessage(text);
        barShown_ = true;
    }

    void WriteMessage(std::string_view text) {
        try {
            WriteAll(options_.messageFd, text);
        } catch (const IoError&) {
            // A message that cannot be shown must not stop the conversion.
        }
    }

    const StreamOptions& options_;
    std::uint64_t totalBytes_;
    std::uint64_t bytes_ = 0;
    std::uint64_t points_ = 0;
    Clock::time_point start_;
    Clock::time_point lastDrawn_{};
    bool barShown_ = false;
};

// One chunk on its way through the threads.
struct Job {
    Chunk chunk;
    std::size_t file = 0;     // index of its input
    std::uint64_t bytes = 0;  // input bytes it stands for
    std::uint64_t sequence = 0;
};

// Cuts the inputs, one after the other, into chunks of whole lines.
class Reader {
  public:
    explicit Reader(const std::vector<std::string>& inputs) : inputs_(inputs) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() { Close(); }

    /// Fills `job` with the next chunk; false when all inputs are read.
    bool Next(Job& job) {
        for (;;) {
            if (fd_ < 0) {
                if (next_ >= inputs_.size()) return false;
                Open(next_++);
            }
            if (FillChunk(job)) return true;
            Close();
        }
    }

  private:
    void Open(std::size_t index) {
        current_ = index;
        const std::string& path = inputs_[index];
        if (path == "-") {
            fd_ = Platform::StandardInput;
        } else if (const int error = Platform::OpenForReading(path, fd_); error != 0) {
            fd_ = -1;
            throw IoError{DisplayName(path) +
                          " kann nicht gelesen werden: " + Dialog::FileErrorReason(error)};
        }
        regular_ = Platform::IsRegularFile(fd_);
        end_ = false;
        carry_.clear();
        nextLine_ = 1;
        headerPossible_ = true;
    }

    void Close() {
        if (fd_ > Platform::StandardInput) Platform::CloseFile(fd_);
        fd_ = -1;
    }

    // Appends up to `count` bytes read from the input to `text`; sets end_ at its end.
    std::size_t ReadInto(std::string& text, std::size_t count) {
        const std::size_t old = text.size();
        text.resize(old + count);
        std::size_t got = 0;
        if (const int error = Platform::ReadSome(fd_, text.data() + old, count, got); error != 0) {
            text.resize(old);
            throw IoError{"Lesefehler in " + DisplayName(inputs_[current_]) + ": " +
                          Dialog::FileErrorReason(error)};
        }
        text.resize(old + got);
        if (got == 0) end_ = true;
        return got;
    }

    bool FillChunk(Job& job) {
        Chunk& chunk = job.chunk;
        chunk.text.clear();
        chunk.text += carry_;
        carry_.clear();
        chunk.overlong = false;
        std::uint64_t bytes = chunk.text.size();
        // From a pipe or a terminal, whatever has arrived is converted at once, so that a user
        // typing points sees each result; from a file, chunks are filled.
        while (!end_ && chunk.text.size() < kChunkBytes) {
            bytes += ReadInto(chunk.text, kChunkBytes - chunk.text.size());
            if (!regular_ && chunk.text.find('\n') != std::string::npos) break;
        }
        // Grow until the chunk holds a line end, for lines longer than a chunk, but never past
        // kLongestLine: however the input arrives, a line without its end within that many
        // bytes is too long.
        while (!end_ && chunk.text.find('\n') == std::string::npos &&
               chunk.text.size() < kLongestLine)
            bytes += ReadInto(chunk.text, std::min(kChunkBytes, kLongestLine - chunk.text.size()));
        if (!end_) {
            const std::size_t last = chunk.text.rfind('\n');
            if (last == std::string::npos) {
                bytes += SkipRestOfLine();
                chunk.text.clear();
                chunk.overlong = true;
            } else {
                carry_.assign(chunk.text, last + 1);
                chunk.text.resize(last + 1);
                bytes -= carry_.size();
            }
        }
        if (chunk.text.empty() && !chunk.overlong) return false;

        chunk.firstLine = nextLine_;
        if (chunk.overlong) {
            nextLine_ += 1;
        } else {
            nextLine_ +=
                static_cast<std::uint64_t>(std::count(chunk.text.begin(), chunk.text.end(), '\n'));
            if (chunk.text.back() != '\n') nextLine_ += 1;
        }
        chunk.headerPossible = headerPossible_;
        if (headerPossible_ && (chunk.overlong || HoldsPointOrHeaderLine(chunk.text)))
            headerPossible_ = false;
        job.file = current_;
        job.bytes = bytes;
        return true;
    }

    // Drops input up to and including the next line end; what follows it is kept.
    std::uint64_t SkipRestOfLine() {
        std::uint64_t bytes = 0;
        std::string buffer;
        while (!end_) {
            buffer.clear();
            bytes += ReadInto(buffer, kChunkBytes);
            const std::size_t at = buffer.find('\n');
            if (at != std::string::npos) {
                carry_.assign(buffer, at + 1);
                return bytes - carry_.size();
            }
        }
        return bytes;
    }

    const std::vector<std::string>& inputs_;
    std::size_t next_ = 0;
    std::size_t current_ = 0;
    int fd_ = -1;
    bool regular_ = true;
    bool end_ = false;
    std::string carry_;
    std::uint64_t nextLine_ = 1;
    bool headerPossible_ = true;
};

std::uint64_t TotalSize(const std::vector<std::string>& inputs) {
    std::uint64_t total = 0;
    for (const std::string& path : inputs) {
        if (path != "-") total += Platform::RegularFileSize(path);
    }
    return total;
}

// Writes a converted chunk and its messages, and keeps the count.
class Emitter {
  public:
    Emitter(const std::vector<std::string>& inputs, int outputFd, Messages& messages,
            StreamSummary& summary)
        : inputs_(inputs), outputFd_(outputFd), messages_(messages), summary_(summary) {}

    void Emit(const Job& job) {
        WriteAll(outputFd_, job.chunk.output);
        const std::string name = DisplayName(inputs_[job.file]);
        for (const LineFailure& failure : job.chunk.failures) messages_.Failure(name, failure);
        summary_.lines += job.chunk.lines;
        summary_.points += job.chunk.points;
        summary_.failedLines += job.chunk.failures.size();
        messages_.Advance(job.bytes, job.chunk.points);
    }

  private:
    const std::vector<std::string>& inputs_;
    int outputFd_;
    Messages& messages_;
    StreamSummary& summary_;
};

void RunSequential(Reader& reader, const Conversion& conversion, Emitter& emitter) {
    Job job;
    Scratch scratch;
    while (reader.Next(job)) {
        ConvertChunk(job.chunk, conversion, scratch);
        emitter.Emit(job);
    }
}

// The reader (the calling thread) hands chunks to the workers through `todo`; each finished
// chunk waits in its slot until the writer thread has written all chunks before it. A fixed
// pool of jobs bounds the chunks in flight.
class ParallelRun {
  public:
    ParallelRun(unsigned threads, const Conversion& conversion, Emitter& emitter)
        : threads_(threads), conversion_(conversion), emitter_(emitter) {
        const std::size_t jobs = 2 * static_cast<std::size_t>(threads) + 2;
        pool_.resize(jobs);
        slots_.assign(jobs, nullptr);
        for (auto& job : pool_) {
            job = std::make_unique<Job>();
            free_.push_back(job.get());
        }
    }

    std::optional<std::string> Run(Reader& reader) {
        std::vector<std::thread> workers;
        for (unsigned i = 0; i < threads_; ++i) workers.emplace_back([this] { Work(); });
        std::thread writer([this] { Write(); });

        std::uint64_t sequence = 0;
        try {
            for (;;) {
                Job* job = TakeFree();
                if (job == nullptr) break;  // the writer gave up
                if (!reader.Next(*job)) {
                    Release(job);
                    break;
                }
                job->sequence = sequence++;
                {
                    std::lock_guard lock(mutex_);
                    todo_.push_back(job);
                }
                todoReady_.notify_one();
            }
        } catch (const IoError& error) {
            Fail(error.message);
        }
        {
            std::lock_guard lock(mutex_);
            produced_ = sequence;
            readingDone_ = true;
        }
        todoReady_.notify_all();
        slotReady_.notify_all();

        for (auto& worker : workers) worker.join();
        writer.join();
        return fatal_;
    }

  private:
    Job* TakeFree() {
        std::unique_lock lock(mutex_);
        freeReady_.wait(lock, [this] { return !free_.empty() || fatal_; });
        if (fatal_) return nullptr;
        Job* job = free_.back();
        free_.pop_back();
        return job;
    }

    void Release(Job* job) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(job);
        }
        freeReady_.notify_one();
    }

    void Fail(std::string message) {
        {
            std::lock_guard lock(mutex_);
            if (!fatal_) fatal_ = std::move(message);
        }
        freeReady_.notify_all();
        todoReady_.notify_all();
        slotReady_.notify_all();
    }

    void Work() {
        Scratch scratch;
        for (;;) {
            Job* job = nullptr;
            {
                std::unique_lock lock(mutex_);
                todoReady_.wait(lock, [this] { return !todo_.empty() || readingDone_ || fatal_; });
                if (fatal_ || todo_.empty()) return;
                job = todo_.front();
                todo_.pop_front();
            }
            try {
                ConvertChunk(job->chunk, conversion_, scratch);
            } catch (const std::exception& error) {
                Fail(std::string("Umrechnung abgebrochen: ") + error.what());
                return;
            }
            {
                std::lock_guard lock(mutex_);
                slots_[job->sequence % slots_.size()] = job;
            }
            slotReady_.notify_all();
        }
    }

    void Write() {
        for (std::uint64_t next = 0;; ++next) {
            Job* job = nullptr;
            {
                std::unique_lock lock(mutex_);
                const std::size_t slot = next % slots_.size();
                slotReady_.wait(lock, [&] {
                    return slots_[slot] != nullptr || fatal_ || (readingDone_ && next >= produced_);
                });
                if (fatal_ || slots_[slot] == nullptr) return;
                job = slots_[slot];
                slots_[slot] = nullptr;
            }
            try {
                emitter_.Emit(*job);
            } catch (const IoError& error) {
                Fail(error.message);
                return;
            }
            Release(job);
        }
    }

    unsigned threads_;
    const Conversion& conversion_;
    Emitter& emitter_;
    std::vector<std::unique_ptr<Job>> pool_;

    std::mutex mutex_;
    std::condition_variable freeReady_;
    std::condition_variable todoReady_;
    std::condition_variable slotReady_;
    std::vector<Job*> free_;
    std::deque<Job*> todo_;
    std::vector<Job*> slots_;
    bool readingDone_ = false;
    std::uint64_t produced_ = 0;
    std::optional<std::string> fatal_;
};

}  // namespace

StreamSummary ConvertFiles(const std::vector<std::string>& inputs, int outputFd,
                           const Conversion& conversion, const StreamOptions& options) {
    const std::vector<std::string> standardInput{"-"};
    const std::vector<std::string>& files = inputs.empty() ? standardInput : inputs;
    StreamSummary summary;
    Messages messages(options, options.progress ? TotalSize(files) : 0);
    Emitter emitter(files, outputFd, messages, summary);
    Reader reader(files);
    if (options.threads <= 1) {
        try {
            RunSequential(reader, conversion, emitter);
        } catch (const IoError& error) {
            summary.fatal = error.message;
        }
    } else {
        ParallelRun run(options.threads, conversion, emitter);
        summary.fatal = run.Run(reader);
    }
    messages.Finish();
    return summary;
}

}  // namespace Convert
