// The progress bar on the message channel: drawn and taken away with carriage returns and
// blanks only, since the Windows console prints escape sequences as they are.

#include <string>

#include <gtest/gtest.h>

#include "TempFolder.hpp"

#include "convert/Progress.hpp"
#include "platform/Files.hpp"

namespace Convert {
namespace {

// What a Messages writes on its channel, collected in a file.
class Channel : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(Platform::CreateNewFile(path_, 0600, options_.messageFd), 0);
        options_.progress = true;
        options_.programName = "korvan-convert";
    }
    std::string Written() {
        Platform::CloseFile(options_.messageFd);
        options_.messageFd = -1;
        return Testing::ReadBytes(path_);
    }
    void TearDown() override {
        if (options_.messageFd >= 0) Platform::CloseFile(options_.messageFd);
    }

    Testing::TempFolder folder_;
    std::string path_ = folder_.File("messages");
    StreamOptions options_;
};

// The bar of 100 points out of 400 bytes: a quarter of the 30 places, then the rate, whose
// figure depends on the clock.
constexpr std::string_view kQuarterBar = "\r[#######.......................] 25 %  100 Punkte  ";

TEST_F(Channel, AFailureTakesTheBarAwayWithBlanksBeforeItsLine) {
    Messages messages(options_, 400);
    messages.Advance(100, 100);
    LineFailure failure{3, "Fehler 13: Typen unverträglich"};
    messages.Failure("punkte.txt", failure);
    messages.Finish();  // nothing left to clear
    const std::string text = Written();

    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    ASSERT_EQ(text.rfind(kQuarterBar, 0), 0u) << text;
    const std::size_t end = text.find(" Punkte/s") + 9;
    ASSERT_NE(end, std::string::npos + 9) << text;
    const std::string line =
        "korvan-convert: punkte.txt, Zeile 3: Fehler 13: Typen unverträglich\n";
    // The bar without its leading "\r" is as wide as the blanks that cover it.
    EXPECT_EQ(text.substr(end), '\r' + std::string(end - 1, ' ') + '\r' + line);
}

TEST_F(Channel, FinishLeavesAnEmptyLine) {
    Messages messages(options_, 400);
    messages.Advance(100, 100);
    messages.Finish();
    const std::string text = Written();
    const std::size_t end = text.find(" Punkte/s") + 9;
    ASSERT_NE(end, std::string::npos + 9) << text;
    EXPECT_EQ(text.substr(end), '\r' + std::string(end - 1, ' ') + '\r');
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
}

TEST_F(Channel, WithoutTheBarAFailureIsItsLineAlone) {
    options_.progress = false;
    Messages messages(options_, 400);
    messages.Advance(100, 100);
    messages.Failure("-", LineFailure{1, "Zeile zu lang"});
    messages.Finish();
    EXPECT_EQ(Written(), "korvan-convert: -, Zeile 1: Zeile zu lang\n");
}

}  // namespace
}  // namespace Convert
