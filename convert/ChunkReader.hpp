#pragma once

// Reading the inputs of a streaming run: files (or standard input, "-") one after the other,
// cut into chunks of whole lines.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "PointConversion.hpp"

namespace Convert {

/// A read or write error that ends a streaming run; what() is the German message.
struct IoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The name of an input in messages: the path, or kStandardInputName for "-".
[[nodiscard]] std::string DisplayName(const std::string& path);

/// The total size of the regular files among `inputs` (for the progress bar).
[[nodiscard]] std::uint64_t TotalSize(const std::vector<std::string>& inputs);

/// One chunk of an input and where it came from.
struct InputChunk {
    Chunk chunk;
    std::size_t file = 0;     ///< index of its input
    std::uint64_t bytes = 0;  ///< input bytes it stands for
};

/// Cuts the inputs, one after the other, into chunks of about kChunkBytes of whole lines. From a
/// pipe or a terminal, whatever has arrived is a chunk. A line whose end does not come within
/// kLongestLine bytes becomes a chunk of its own marked overlong, and its text is skipped.
/// Errors are thrown as IoError.
class ChunkReader {
  public:
    explicit ChunkReader(const std::vector<std::string>& inputs) : inputs_(inputs) {}
    ChunkReader(const ChunkReader&) = delete;
    ChunkReader& operator=(const ChunkReader&) = delete;
    ~ChunkReader() { Close(); }

    /// Fills `job` with the next chunk; false when all inputs are read.
    bool Next(InputChunk& job);

  private:
    void Open(std::size_t index);
    void Close();

    // Appends up to `count` bytes read from the input to `text`; sets end_ at its end.
    std::size_t ReadInto(std::string& text, std::size_t count);
    bool FillChunk(InputChunk& job);

    // Drops input up to and including the next line end; what follows it is kept.
    std::uint64_t SkipRestOfLine();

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

}  // namespace Convert
