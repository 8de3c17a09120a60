#pragma once

// ConvertFiles run into files of a test's folder, with what it wrote and said read back.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.hpp"
#include "convert/Streaming.hpp"
#include "platform/Files.hpp"

namespace Testing {

struct FilesRun {
    Convert::StreamSummary summary;
    std::string output;
    std::string messages;
};

/// Converts `inputs` with `options` (its message descriptor set here) into the file "out" of
/// `folder`, the messages into "err".
inline FilesRun RunConvertFiles(const TempFolder& folder, const std::vector<std::string>& inputs,
                                const Convert::Conversion& conversion,
                                Convert::StreamOptions options) {
    namespace fs = std::filesystem;
    const fs::path out = folder.Path() / "out";
    const fs::path err = folder.Path() / "err";
    fs::remove(out);
    fs::remove(err);
    int outFd = -1;
    int errFd = -1;
    EXPECT_EQ(Platform::CreateNewFile(out.string(), 0600, outFd), 0);
    EXPECT_EQ(Platform::CreateNewFile(err.string(), 0600, errFd), 0);
    options.messageFd = errFd;
    FilesRun run;
    run.summary = Convert::ConvertFiles(inputs, outFd, conversion, options);
    Platform::CloseFile(outFd);
    Platform::CloseFile(errFd);
    run.output = ReadBytes(out);
    run.messages = ReadBytes(err);
    return run;
}

}  // namespace Testing
