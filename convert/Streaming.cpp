#include "Streaming.hpp"

#include <array>
#include <new>
#include <string>
#include <string_view>

#include "ChunkReader.hpp"
#include "Dialect.hpp"
#include "OrderedPipeline.hpp"
#include "Progress.hpp"
#include "XlsxWriter.hpp"
#include "XmlFormats.hpp"
#include "platform/Files.hpp"
#include "settings/ErrorMessage.hpp"
#include "settings/PlainText.hpp"

namespace Convert {

namespace {

void ThrowIfFailed(int error) {
    if (error != 0) throw IoError("Schreiben fehlgeschlagen: " + Settings::FileErrorReason(error));
}

// Where the output goes: its bytes into a file or a pipe, which keep the encoding of the
// style; its characters onto a console, which would show Windows-1252 bytes in its own code
// page ("M▫hle" for "Mühle" under code page 850).
class Output {
  public:
    Output(int fd, bool console) : fd_(fd), console_(console) {}

    // The encoding of what is written from now on (a list's, or a drawing's Windows-1252).
    void SetEncoding(Encoding encoding) { encoding_ = encoding; }

    [[nodiscard]] bool OnConsole() const { return console_; }

    void Write(std::string_view data) {
        if (!console_) {
            ThrowIfFailed(Platform::WriteAll(fd_, data));
            return;
        }
        std::string_view text = data;
        if (encoding_ == Encoding::Windows1252) {
            recoded_.clear();
            AppendRecoded(recoded_, data, Encoding::Windows1252, Encoding::Utf8);
            text = recoded_;
        }
        ThrowIfFailed(Platform::WriteText(fd_, text));
    }

  private:
    int fd_;
    bool console_;
    Encoding encoding_ = Encoding::Utf8;
    std::string recoded_;
};

// Writes a converted chunk and its messages, and keeps the count.
class Emitter {
  public:
    Emitter(const std::vector<std::string>& inputs, Output& output, Messages& messages,
            StreamSummary& summary, const StreamOptions& options)
        : inputs_(inputs),
          output_(output),
          messages_(messages),
          summary_(summary),
          options_(options) {}

    // Where a workbook's rows go instead of the output's descriptor.
    XlsxWriter* workbook = nullptr;
    // The state chosen, which the notes of points far outside it name.
    Core::State state = Core::State::None;

    void Emit(const InputChunk& job) {
        if (job.file != file_) WarnOfNotedLines();
        file_ = job.file;
        if (workbook != nullptr) {
            workbook->AddLines(job.chunk.output);
        } else {
            output_.Write(job.chunk.output);
        }
        const std::string name = DisplayName(inputs_[job.file]);
        for (const std::string& warning : job.chunk.warnings) Warn(warning);
        const auto report = [&](const LineFailure& failure) {
            if (options_.failed) {
                options_.failed(name, failure);
            } else {
                messages_.Failure(name, failure);
            }
        };
        // The lines that failed in reading and in converting, in the input's order.
        const std::vector<LineFailure>& converting = job.chunk.failures;
        const std::vector<LineFailure>& reading = job.readFailures;
        std::size_t r = 0;
        for (const LineFailure& failure : converting) {
            for (; r < reading.size() && reading[r].line < failure.line; ++r) report(reading[r]);
            report(failure);
        }
        for (; r < reading.size(); ++r) report(reading[r]);
        summary_.lines += job.chunk.lines;
        summary_.points += job.chunk.points;
        summary_.failedLines += converting.size() + reading.size();
        summary_.skippedRows += job.skippedRows;
        for (std::size_t i = 0; i < summary_.transformations.size(); ++i)
            summary_.transformations[i] += job.chunk.transformations[i];
        bytes_ += job.bytes;
        messages_.Advance(bytes_, summary_.points);
        if (options_.progressed && !options_.progressed(bytes_, summary_.points))
            throw IoError(std::string(kCancelled));
        for (std::size_t k = 0; k < kNotes; ++k) noted_[k].Add(job.chunk.notes[k]);
    }

    // Once per file, after its last chunk: points that converted but are most likely faults
    // of the file (a missing digit, easting and northing swapped, a zone not written).
    void WarnOfNotedLines() {
        for (std::size_t k = 0; k < kNotes; ++k) {
            if (noted_[k].count > 0) Warn(NoteText(static_cast<Note>(k), noted_[k], state));
            noted_[k] = {};
        }
    }

  private:
    const std::vector<std::string>& inputs_;
    Output& output_;
    Messages& messages_;
    StreamSummary& summary_;
    const StreamOptions& options_;
    std::uint64_t bytes_ = 0;
    std::size_t file_ = 0;
    std::array<NotedLines, kNotes> noted_;

    void Warn(const std::string& text) {
        const std::string name = DisplayName(inputs_[file_]);
        if (options_.warned) {
            options_.warned(name, text);
        } else {
            messages_.Warning(name, text);
        }
    }
};

}  // namespace

StreamSummary ConvertFiles(const std::vector<std::string>& inputs, int outputFd,
                           const Conversion& asked, const StreamOptions& options) {
    const std::vector<std::string> standardInput{"-"};
    const std::vector<std::string>& files = inputs.empty() ? standardInput : inputs;
    StreamSummary summary;
    Messages messages(options, options.progress ? TotalSize(files) : 0);
    Output output(outputFd, options.consoleOutput);
    Emitter emitter(files, output, messages, summary, options);
    emitter.state = asked.point.state;
    ChunkReader reader(files, options.separator, asked.point.from, options.sheet);
    std::optional<XlsxWriter> workbook;
    Conversion conversion = asked;
    try {
        // The first chunk tells the first file's dialect, and with it the output's.
        InputChunk first;
        const bool any = reader.Next(first);
        conversion.output = StyleFor(options.format, any ? first.chunk.dialect : Dialect{});
        if (options.decimalComma && conversion.output.format == Format::Delimited) {
            conversion.output.decimalComma = *options.decimalComma;
            // A comma cannot both separate the fields and mark the decimals.
            if (conversion.output.decimalComma && conversion.output.separator == ',')
                conversion.output.separator = ';';
        }
        conversion.output.dxf = options.dxf;
        const OutputStyle& style = conversion.output;
        // A drawing's texts are Windows-1252, as its header declares.
        output.SetEncoding(style.format == Format::Dxf ? Encoding::Windows1252
                           : style.IsXml()             ? Encoding::Utf8
                                                       : style.encoding);
        if (style.format == Format::Xlsx) {
            workbook.emplace(outputFd);
            emitter.workbook = &*workbook;
        } else if (style.IsXml()) {
            output.Write(XmlStart(style.format));
        } else if (style.format == Format::Dxf) {
            output.Write(DxfStart(style.dxf));
        } else if (style.byteOrderMark && !output.OnConsole()) {
            // On a console it would be a character of its own.
            output.Write(TextRules::Utf8ByteOrderMark);
        }
        bool pending = any;
        // The workers of a run through PROJ's grids share them (see SharedGrids).
        SharedGrids shared;
        SharedGrids* sharedGrids =
            options.threads > 1 && ReadsGrids(conversion.point) ? &shared : nullptr;
        RunOrdered<InputChunk>(
            options.threads,
            [&](InputChunk& job) {
                if (pending) {
                    pending = false;
                    std::swap(job, first);
                    return true;
                }
                return reader.Next(job);
            },
            [&conversion, sharedGrids] {
                Scratch own;
                own.shared = sharedGrids;
                return [&conversion, scratch = std::move(own)](InputChunk& job) mutable {
                    try {
                        ConvertChunk(job.chunk, conversion, scratch);
                    } catch (const std::bad_alloc&) {
                        // The library's own text is English.
                        throw IoError("Umrechnung abgebrochen: zu wenig Arbeitsspeicher");
                    } catch (const std::exception& error) {
                        throw IoError(std::string("Umrechnung abgebrochen: ") + error.what());
                    }
                };
            },
            [&emitter](InputChunk& job) { emitter.Emit(job); });
        if (style.IsXml()) output.Write(XmlEnd(style.format));
        if (style.format == Format::Dxf) output.Write(DxfEnd());
        if (workbook) workbook->Finish();
    } catch (const IoError& error) {
        summary.fatal = error.what();
    }
    emitter.WarnOfNotedLines();
    messages.Finish(summary);
    return summary;
}

}  // namespace Convert
