#pragma once

// Reading the inputs of a streaming run: files (or standard input, "-") one after the other,
// cut into chunks of whole lines.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dialect.hpp"
#include "GpxReader.hpp"
#include "PointConversion.hpp"
#include "XlsxReader.hpp"

namespace Convert {

/// A read or write error that ends a streaming run; what() is the German message.
struct IoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The name of an input in messages: the path, or kStandardInputName for "-".
[[nodiscard]] std::string DisplayName(const std::string& path);

/// The total size of the regular files among `inputs` (for the progress bar).
[[nodiscard]] std::uint64_t TotalSize(const std::vector<std::string>& inputs);

/// What the first bytes of an input say about the whole file.
struct FileStart {
    /// The name of its encoding when it is one that is not read (UTF-16, UTF-32).
    std::optional<std::string> unreadableEncoding;
    /// What it looks like when it is no text at all (a zip archive, an image, ...).
    std::optional<std::string> nonText;
    /// Whether it is XML, to be read as GPX; its points then come as lines with ';'.
    bool gpx = false;
    Dialect dialect;
    /// What the user should hear about the file's header (see ReadHeader); empty if nothing.
    std::string warning;
};

/// Looks at the first bytes `text` of an input and drops a UTF-8 byte-order mark from them.
/// `separator` and `from` as for ChunkReader. The dialect is found only for a readable text
/// file.
[[nodiscard]] FileStart InspectStart(std::string& text, std::optional<char> separator,
                                     Core::System from);

/// One chunk of an input and where it came from.
struct InputChunk {
    Chunk chunk;
    std::size_t file = 0;     ///< index of its input
    std::uint64_t bytes = 0;  ///< input bytes it stands for
    /// Lines of a GPX chunk whose points could not be read (their lines are empty), to be
    /// reported with the chunk's failures.
    std::vector<LineFailure> readFailures;
    /// Empty rows of a workbook that gave no lines, first counted with this chunk.
    std::uint64_t skippedRows = 0;
};

/// The most bytes read to find a file's dialect when its first lines hold no content.
inline constexpr std::size_t kLongestSample = 16 * 1024 * 1024;

/// Cuts the inputs, one after the other, into chunks of about kChunkBytes of whole records
/// (lines, or more where a quoted field holds line ends). From a pipe or a terminal, whatever
/// has arrived is a chunk. A line whose end does not come within kLongestLine bytes becomes a
/// chunk of its own marked overlong, and its text is skipped.
///
/// Each file's dialect is found from its first chunk (read on until it holds lines with
/// content, see SampleSuffices) and goes with each of its chunks; its byte-order mark is
/// dropped there. The encoding of a regular file is decided from all of it. A file in UTF-16
/// or UTF-32, or one that is no text, is refused. A GPX file is read through GpxReader, whose
/// lines (after kGpxHeader) make its chunks; its points that cannot be read become
/// readFailures, and a GPX file without points gets a warning. An Excel workbook (a regular
/// file) is read through XlsxReader: its chunks' lines are the rows of its sheet; its rows that
/// cannot be read become readFailures; its empty rows give no lines, but the chunks' numbers of
/// their lines stay the sheet's rows (Chunk::lineNumbers). Errors are thrown as IoError.
class ChunkReader {
  public:
    /// `separator`: the one the user named for every file, if any; `from`: the system of the
    /// input, whose columns decide which separator reads the first lines; `sheet`: the sheet
    /// read of a workbook (empty: its first).
    ChunkReader(const std::vector<std::string>& inputs, std::optional<char> separator,
                Core::System from, std::string sheet = {})
        : inputs_(inputs), separator_(separator), from_(from), sheet_(std::move(sheet)) {}
    ChunkReader(const ChunkReader&) = delete;
    ChunkReader& operator=(const ChunkReader&) = delete;
    ~ChunkReader() { Close(); }

    /// Fills `job` with the next chunk; false when all inputs are read.
    bool Next(InputChunk& job);

    /// Whether the input being read is GPX (its chunks then start with kGpxHeader).
    [[nodiscard]] bool ReadingGpx() const { return gpx_ != nullptr; }
    /// Whether the input being read is an Excel workbook (its rows come as lines with ';').
    [[nodiscard]] bool ReadingWorkbook() const { return xlsx_ != nullptr; }

  private:
    void Open(std::size_t index);
    void Close();

    // Appends up to `count` bytes read from the input to `text`; sets end_ at its end.
    std::size_t ReadInto(std::string& text, std::size_t count);
    bool FillChunk(InputChunk& job);
    bool FillGpxChunk(InputChunk& job);
    void OpenWorkbook();
    bool FillWorkbookChunk(InputChunk& job);

    // Finds the dialect of the file whose first bytes `text` holds; drops its byte-order mark.
    void Inspect(std::string& text);

    // Whether the rest of a regular file after its first chunk `first` is UTF-8 too; the
    // file's position stays where it was.
    bool RestIsUtf8(std::string_view first);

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
    std::optional<char> separator_;
    Core::System from_;
    Dialect dialect_;
    bool fresh_ = true;  // nothing of the file read yet
    std::unique_ptr<GpxReader> gpx_;
    std::string sheet_;
    std::unique_ptr<XlsxReader> xlsx_;
    std::uint64_t xlsxBytes_ = 0;        // of the workbook, counted in chunks so far
    std::uint64_t xlsxSkipped_ = 0;      // its empty rows, counted in chunks so far
    std::vector<std::string> warnings_;  // about the file, for its first chunk
};

}  // namespace Convert
