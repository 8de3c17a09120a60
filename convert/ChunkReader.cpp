/*
 * Cuts the inputs of a streaming run into chunks of whole records. Next opens each input in turn.
 * FillChunk reads text up to the last complete record and keeps the remainder in carry_ for the
 * next call. A file's first bytes decide, through InspectStart, whether it is refused, read as GPX
 * through FillGpxChunk, or, when it starts like a zip archive, read as a workbook through
 * FillWorkbookChunk. Open resets the per-file state (end_, carry_, nextLine_, headerPossible_,
 * fresh_, the readers), while warnings_ gathers file warnings until a text or workbook chunk takes
 * them.
 */
#include "ChunkReader.hpp"

#include <algorithm>
#include <cstdio>

#include "LineFormat.hpp"
#include "Streaming.hpp"
#include "platform/Files.hpp"
#include "settings/ErrorMessage.hpp"
#include "settings/PlainText.hpp"

namespace Convert {

namespace {

// The end of a message that refuses a file that is no point list.
constexpr std::string_view kReadFormats =
    "gelesen werden Textdateien (UTF-8 oder Windows-1252), GPX und Excel-Arbeitsmappen (.xlsx)";

}  // namespace

// "-" stands for standard input throughout this reader.
std::string DisplayName(const std::string& path) {
    return path == "-" ? std::string(kStandardInputName) : path;
}

// Standard input is skipped, so a run that reads only "-" gives a total of 0.
std::uint64_t TotalSize(const std::vector<std::string>& inputs) {
    std::uint64_t total = 0;
    for (const std::string& path : inputs) {
        if (path != "-") total += Platform::RegularFileSize(path);
    }
    return total;
}

// When no input is open, the next one is opened. A FillChunk that yields nothing means the open
// file is exhausted, so it is closed and the loop goes on. Empty files are passed over, and false
// comes only after the last input.
bool ChunkReader::Next(InputChunk& job) {
    for (;;) {
        if (fd_ < 0) {
            if (next_ >= inputs_.size()) return false;
            Open(next_++);
        }
        if (FillChunk(job)) return true;
        Close();
    }
}

void ChunkReader::Open(std::size_t index) {
    // Set before anything can throw, so that error messages and DisplayName(inputs_[current_])
    // name this input.
    current_ = index;
    const std::string& path = inputs_[index];
    if (path == "-") {
        fd_ = Platform::StandardInput;
    } else if (const int error = Platform::OpenForReading(path, fd_); error != 0) {
        // Left at -1 after a failed open, so Close does nothing with it and a later Next moves on
        // to the following input.
        fd_ = -1;
        throw IoError(DisplayName(path) +
                      " kann nicht gelesen werden: " + Settings::FileErrorReason(error));
    }
    regular_ = Platform::IsRegularFile(fd_);
    end_ = false;
    carry_.clear();
    nextLine_ = 1;
    headerPossible_ = true;
    fresh_ = true;
    gpx_.reset();
    xlsx_.reset();
    xlsxBytes_ = 0;
    xlsxSkipped_ = 0;
}

void ChunkReader::Close() {
    // Standard input and anything below it are never closed; only descriptors this reader opened
    // are.
    if (fd_ > Platform::StandardInput) Platform::CloseFile(fd_);
    fd_ = -1;
}

// Grows `text` by `count` first and reads straight into the new space, then shrinks it to what
// arrived. On an error the old size is restored before the throw. A read of zero bytes marks the
// end of the input.
std::size_t ChunkReader::ReadInto(std::string& text, std::size_t count) {
    const std::size_t old = text.size();
    text.resize(old + count);
    std::size_t got = 0;
    if (const int error = Platform::ReadSome(fd_, text.data() + old, count, got); error != 0) {
        text.resize(old);
        throw IoError("Lesefehler in " + DisplayName(inputs_[current_]) + ": " +
                      Settings::FileErrorReason(error));
    }
    text.resize(old + got);
    if (got == 0) end_ = true;
    return got;
}

// The checks run in this order because each later one assumes readable text: unreadable encoding,
// then non-text, then XML, then the dialect. GPX gets ';' because GpxReader emits its points as
// lines with that separator. The byte-order mark is removed only after DetectDialect has reported
// it, so ReadHeader sees the first field without it.
FileStart InspectStart(std::string& text, std::optional<char> separator, Core::System from) {
    FileStart start;
    start.unreadableEncoding = UnreadableEncoding(text);
    if (start.unreadableEncoding) return start;
    start.nonText = NonTextKind(text);
    if (start.nonText) return start;
    if (LooksLikeXml(text)) {
        start.gpx = true;
        start.dialect.separator = ';';
        return start;
    }
    start.dialect = DetectDialect(text, separator, from);
    if (start.dialect.byteOrderMark) text.erase(0, TextRules::Utf8ByteOrderMark.size());
    HeaderReading header = ReadHeader(text, start.dialect, from);
    start.dialect.namedColumns = header.columns;
    start.dialect.headerFields = header.fields;
    start.warning = std::move(header.warning);
    return start;
}

// Turns the refusals of InspectStart into IoError messages and keeps the dialect and header
// warning of a readable file.
void ChunkReader::Inspect(std::string& text) {
    const std::string name = DisplayName(inputs_[current_]);
    const FileStart start = InspectStart(text, separator_, from_);
    if (const auto& encoding = start.unreadableEncoding) {
        throw IoError(name + " ist in " + *encoding +
                      " gespeichert; gelesen werden UTF-8 und Windows-1252 (in Excel: "
                      "\u201ECSV UTF-8\u201C oder \u201ECSV (Trennzeichen-getrennt)\u201C)");
    }
    if (const auto& kind = start.nonText) {
        // A workbook saved with a password is no zip archive but an Office file that holds it
        // encrypted.
        const bool encrypted = IsEncryptedOfficeFile(text, regular_ ? fd_ : -1);
        throw IoError(name + " ist keine Punktliste, sondern " +
                      (encrypted ? std::string(kEncryptedWorkbook) : *kind) + "; " +
                      std::string(kReadFormats) + (encrypted ? ", ohne Kennwort gespeichert" : ""));
    }
    dialect_ = start.dialect;
    if (!start.warning.empty()) warnings_.push_back(start.warning);
    if (start.gpx) {
        // GPX holds latitude and longitude, so it is accepted only when the input system is
        // Geographic.
        if (from_ != Core::System::Geographic) {
            throw IoError(name +
                          " ist eine XML-Datei; GPX enth\u00E4lt Breite und L\u00E4nge und wird "
                          "nur von WGS84 nach Gau\u00DF-Kr\u00FCger oder UTM umgerechnet");
        }
        gpx_ = std::make_unique<GpxReader>();
    }
}

// The bytes read so far are swapped out as raw GPX, and chunk.text is refilled with the lines
// GpxReader writes. kGpxHeader is put first only while headerPossible_, that is, in the file's
// first chunk. Raw input is read until the file ends or the written lines reach kChunkBytes.
bool ChunkReader::FillGpxChunk(InputChunk& job) {
    Chunk& chunk = job.chunk;
    std::string raw;
    std::swap(raw, chunk.text);  // the bytes read so far, not yet parsed
    chunk.text.clear();
    if (headerPossible_) chunk.text = kGpxHeader;
    std::uint64_t bytes = raw.size();
    std::vector<GpxPointFailure> failures;
    for (;;) {
        if (const auto failure = gpx_->Read(raw, end_, chunk.text, failures))
            throw IoError(DisplayName(inputs_[current_]) + ": " + *failure);
        if (end_ || chunk.text.size() >= kChunkBytes) break;
        raw.clear();
        bytes += ReadInto(raw, kChunkBytes);
    }
    if (chunk.text.empty()) return false;
    chunk.firstLine = nextLine_;
    // A line's number counts the line ends before it, as the chunk's conversion counts them.
    std::uint64_t line = nextLine_;
    std::size_t counted = 0;
    for (GpxPointFailure& failure : failures) {
        line += static_cast<std::uint64_t>(
            std::count(chunk.text.begin() + static_cast<std::ptrdiff_t>(counted),
                       chunk.text.begin() + static_cast<std::ptrdiff_t>(failure.at), '\n'));
        counted = failure.at;
        job.readFailures.push_back({line, std::move(failure.message)});
    }
    // The warning is given only once the whole file has been read and GpxReader has counted no
    // point.
    if (end_ && gpx_->Points() == 0)
        job.chunk.warnings.emplace_back("keine Punkte gefunden (kein <wpt>, <rtept> oder <trkpt>)");
    nextLine_ += static_cast<std::uint64_t>(std::count(chunk.text.begin(), chunk.text.end(), '\n'));
    chunk.headerPossible = headerPossible_;
    chunk.dialect = dialect_;
    headerPossible_ = false;
    job.file = current_;
    job.bytes = bytes;
    return true;
}

// The job is reused from call to call, so every per-chunk field is reset here. carry_, the part of
// a record left over from the last chunk, goes first. Once a GPX or workbook input has ended, this
// returns false so that Next closes it.
bool ChunkReader::FillChunk(InputChunk& job) {
    Chunk& chunk = job.chunk;
    chunk.text.clear();
    chunk.text += carry_;
    carry_.clear();
    chunk.overlong = false;
    job.readFailures.clear();
    job.chunk.warnings.clear();
    job.chunk.lineNumbers.clear();
    job.skippedRows = 0;
    if (gpx_) {
        if (end_) return false;
        return FillGpxChunk(job);
    }
    if (xlsx_) {
        if (end_) return false;
        return FillWorkbookChunk(job);
    }
    // Starts at the carried bytes; bytes later given back to carry_ are subtracted again, so each
    // input byte is counted in exactly one chunk.
    std::uint64_t bytes = chunk.text.size();
    // From a pipe or a terminal, whatever has arrived is converted at once, so that a user
    // typing points sees each result; from a file, chunks are filled.
    while (!end_ && chunk.text.size() < kChunkBytes) {
        bytes += ReadInto(chunk.text, kChunkBytes - chunk.text.size());
        if (!regular_ && chunk.text.find('\n') != std::string::npos) break;
    }
    // Only the very first bytes of a file are tested for a zip archive, which is then handed to
    // the workbook reader.
    if (fresh_ && LooksLikeZip(chunk.text)) {
        fresh_ = false;
        OpenWorkbook();
        return FillWorkbookChunk(job);
    }
    if (fresh_ && !chunk.text.empty()) {
        fresh_ = false;
        // The dialect and the header are found from lines with content, however few lines
        // a pipe's first read brings or however long a comment block opens the file.
        if (!UnreadableEncoding(chunk.text) && !NonTextKind(chunk.text) &&
            !LooksLikeXml(chunk.text)) {
            while (!end_ && chunk.text.size() < kLongestSample &&
                   !SampleSuffices(chunk.text, from_))
                bytes += ReadInto(chunk.text, kChunkBytes);
        }
        Inspect(chunk.text);
        if (gpx_) return FillGpxChunk(job);
        // A file's encoding is that of all of it, so that its header is read as its body.
        if (regular_ && !end_ && dialect_.encoding == Encoding::Utf8 && !dialect_.byteOrderMark &&
            !RestIsUtf8(chunk.text))
            dialect_.encoding = Encoding::Windows1252;
    }
    // Grow until the chunk holds a whole record, for records longer than a chunk, but never
    // past kLongestLine: however the input arrives, a line without its end within that many
    // bytes is too long.
    const char separator = dialect_.separator;
    // The last flag is true while more input may still come. The text grows until it holds a
    // record end or reaches kLongestLine.
    std::size_t last = LastRecordEnd(chunk.text, separator, !end_);
    while (!end_ && last == std::string::npos && chunk.text.size() < kLongestLine) {
        bytes += ReadInto(chunk.text, std::min(kChunkBytes, kLongestLine - chunk.text.size()));
        last = LastRecordEnd(chunk.text, separator, !end_);
    }
    if (!end_) {
        // A quote still open after so much text is no quoted field but plain text.
        if (last == std::string::npos) last = LastRecordEnd(chunk.text, separator, false);
        // Still no record end: the rest of the line is skipped, the text is dropped, and the chunk
        // stands only for one overlong line.
        if (last == std::string::npos) {
            bytes += SkipRestOfLine();
            chunk.text.clear();
            chunk.overlong = true;
        } else {
            // The text after the last record end becomes carry_. For example, after reading 100
            // bytes with the last end at offset 79, carry_ holds 20 bytes and this chunk counts
            // 80.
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
        // A last line without its end, at the end of the file, still counts as a line.
        if (chunk.text.back() != '\n') nextLine_ += 1;
    }
    chunk.headerPossible = headerPossible_;
    chunk.dialect = dialect_;
    chunk.warnings = std::move(warnings_);
    warnings_.clear();
    // Chunks holding only blank or comment lines leave the header open, so a header after a
    // comment block is still recognised.
    if (headerPossible_ && (chunk.overlong || HoldsPointOrHeaderLine(chunk.text)))
        headerPossible_ = false;
    job.file = current_;
    job.bytes = bytes;
    return true;
}

// A workbook is refused from a pipe. A reader that refuses the file as no workbook at all gets the
// general message listing the formats read; a workbook it cannot read gets its own message.
void ChunkReader::OpenWorkbook() {
    const std::string name = DisplayName(inputs_[current_]);
    if (!regular_) {
        throw IoError(name +
                      " ist ein ZIP-Archiv (etwa eine Excel-Arbeitsmappe); eine Arbeitsmappe "
                      "wird nur aus einer Datei gelesen, nicht aus einer Pipe");
    }
    xlsx_ = std::make_unique<XlsxReader>(fd_, sheet_);
    if (const auto& refusal = xlsx_->Refusal()) {
        if (!xlsx_->IsWorkbook()) {
            throw IoError(name + " ist keine Punktliste, sondern " + *refusal + "; " +
                          std::string(kReadFormats));
        }
        throw IoError(name + ": " + *refusal);
    }
    if (!xlsx_->SheetNote().empty()) warnings_.push_back(xlsx_->SheetNote());
    // end_ may have been set by the text reads that found the zip archive; from now on the
    // workbook reader decides where the input ends.
    end_ = false;
}

bool ChunkReader::FillWorkbookChunk(InputChunk& job) {
    Chunk& chunk = job.chunk;
    chunk.text.clear();
    std::vector<XlsxRowFailure> failures;
    bool end = false;
    if (const auto failure = xlsx_->Read(chunk.text, chunk.lineNumbers, kChunkBytes, end, failures))
        throw IoError(DisplayName(inputs_[current_]) + ": " + *failure);
    end_ = end;
    // SkippedRows is a running total for the sheet, so each chunk reports only the increase since
    // the last chunk.
    job.skippedRows = xlsx_->SkippedRows() - xlsxSkipped_;
    xlsxSkipped_ = xlsx_->SkippedRows();
    chunk.warnings = std::move(warnings_);
    warnings_.clear();
    // The bytes of the sheet unpacked so far, and at its end the rest of the file.
    const std::uint64_t done =
        end ? std::max(xlsxBytes_, Platform::RegularFileSize(inputs_[current_]))
            : std::max(xlsxBytes_, xlsx_->Consumed());
    job.bytes = done - xlsxBytes_;
    xlsxBytes_ = done;
    // The dialect and header are found again for each chunk until one holds a point or header
    // line, because earlier chunks may hold only failed rows.
    if (headerPossible_) {
        // The dialect of its lines, from the first chunk with content (failed rows may fill
        // those before): ';', a decimal comma where its texts have one.
        dialect_ = DetectDialect(chunk.text, ';', from_);
        dialect_.encoding = Encoding::Utf8;
        dialect_.byteOrderMark = false;
        dialect_.crlf = false;
        dialect_.workbook = true;
        HeaderReading header = ReadHeader(chunk.text, dialect_, from_);
        dialect_.namedColumns = header.columns;
        dialect_.headerFields = header.fields;
        if (!header.warning.empty()) chunk.warnings.push_back(std::move(header.warning));
        if (end && !HoldsPointOrHeaderLine(chunk.text))
            chunk.warnings.emplace_back("das Tabellenblatt ist leer");
    }
    // A chunk with no text is still returned when it has warnings or skipped rows, so that they
    // get reported.
    if (chunk.text.empty() && chunk.warnings.empty() && job.skippedRows == 0) return false;
    // Line numbers follow the sheet's rows, not a running count, so messages name the row as Excel
    // shows it.
    chunk.firstLine = chunk.lineNumbers.empty() ? nextLine_ : chunk.lineNumbers.front();
    nextLine_ += chunk.lineNumbers.size();
    for (XlsxRowFailure& failure : failures)
        job.readFailures.push_back({failure.row, std::move(failure.message)});
    chunk.headerPossible = headerPossible_;
    chunk.dialect = dialect_;
    if (headerPossible_ && HoldsPointOrHeaderLine(chunk.text)) headerPossible_ = false;
    job.file = current_;
    return true;
}

// Checks the file from its current position to its end, then seeks back. When the position cannot
// be found, the verdict of the start is kept (true). A read error ends the check with the verdict
// so far. The buffer holds eight chunks, to keep the number of reads small.
bool ChunkReader::RestIsUtf8(std::string_view first) {
    std::uint64_t position = 0;
    if (Platform::SeekFile(fd_, 0, SEEK_CUR, position) != 0) return true;  // as the start says
    Utf8Check check;
    bool utf8 = check.Add(first);
    std::string buffer(kChunkBytes * 8, '\0');
    while (utf8) {
        std::size_t got = 0;
        if (Platform::ReadSome(fd_, buffer.data(), buffer.size(), got) != 0) break;
        if (got == 0) {
            utf8 = check.Complete();
            break;
        }
        utf8 = check.Add(std::string_view(buffer).substr(0, got));
    }
    std::uint64_t back = 0;
    if (const int error =
            Platform::SeekFile(fd_, static_cast<std::int64_t>(position), SEEK_SET, back);
        error != 0) {
        throw IoError("Lesefehler in " + DisplayName(inputs_[current_]) + ": " +
                      Settings::FileErrorReason(error));
    }
    return utf8;
}

// Reads chunk by chunk until a line end. The text after that end goes to carry_ and is excluded
// from the returned count, because it is counted again when it is read out of carry_.
std::uint64_t ChunkReader::SkipRestOfLine() {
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

}  // namespace Convert
