// Text onto a Windows console as the console shows it, and bytes into files as before.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <string>

#include <gtest/gtest.h>

#include "TempFolder.hpp"
#include "platform/Files.hpp"

namespace Platform {
namespace {

// A console screen buffer of its own (never the one the tests print on), as a descriptor, under
// a code page of the console for its lifetime.
class ConsoleBuffer {
  public:
    explicit ConsoleBuffer(UINT codePage) {
        handle_ = NewBuffer();
        // Run without a console (its output into a pipe), the process gets one of its own;
        // Wine refuses that until the process has let go of its pseudo console.
        if (handle_ == INVALID_HANDLE_VALUE) {
            ::FreeConsole();
            if (::AllocConsole()) handle_ = NewBuffer();
        }
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (handle_ == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(handle_, &info)) {
            // Wine without a display or a terminal makes consoles that take no text.
            if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
            return;
        }
        savedCodePage_ = ::GetConsoleOutputCP();
        ::SetConsoleOutputCP(codePage);
        fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle_), _O_WRONLY | _O_BINARY);
    }
    ~ConsoleBuffer() {
        if (fd_ >= 0) {
            ::_close(fd_);  // the handle with it
        } else if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
        if (savedCodePage_ != 0) ::SetConsoleOutputCP(savedCodePage_);
    }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

    [[nodiscard]] int Descriptor() const { return fd_; }

    // The characters the console shows at the start of its first line, blanks at the end cut.
    [[nodiscard]] std::wstring FirstLine() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ::GetConsoleScreenBufferInfo(handle_, &info);
        std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ::ReadConsoleOutputCharacterW(handle_, line.data(), static_cast<DWORD>(line.size()),
                                      COORD{0, 0}, &read);
        line.resize(read);
        line.erase(line.find_last_not_of(L' ') + 1);
        return line;
    }

  private:
    static HANDLE NewBuffer() {
        return ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           CONSOLE_TEXTMODE_BUFFER, nullptr);
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    int fd_ = -1;
    UINT savedCodePage_ = 0;
};

// Under code page 850 (a German cmd) the Windows-1252 bytes of "ü" show as "▫", the UTF-8
// bytes as "├╝"; under 1252 the UTF-8 bytes as "Ã¼".
class ConsoleText : public testing::TestWithParam<UINT> {};

TEST_P(ConsoleText, ShowsUmlautsAndSharpSWhateverTheCodePage) {
    const ConsoleBuffer console(GetParam());
    if (console.Descriptor() < 0) {
        GTEST_SKIP() << "no console here (Wine without a display or a terminal); "
                        "scripts/build-windows.sh runs these tests in a terminal";
    }
    EXPECT_TRUE(TakesCharacters(console.Descriptor()));

    EXPECT_EQ(WriteText(console.Descriptor(), "M\u00FChle 1 Stra\u00DFenecke \u00D6l-Tank \u20AC"),
              0);

    EXPECT_EQ(console.FirstLine(), L"M\u00FChle 1 Stra\u00DFenecke \u00D6l-Tank \u20AC");
}

INSTANTIATE_TEST_SUITE_P(CodePages, ConsoleText, testing::Values(850u, 1252u, 65001u),
                         [](const auto& info) { return "CodePage" + std::to_string(info.param); });

TEST(ConsoleText, AFileGetsTheBytesThemselves) {
    Testing::TempFolder folder;
    const std::string path = folder.File("ausgabe.txt");
    int fd = -1;
    ASSERT_EQ(CreateNewFile(path, 0600, fd), 0);
    EXPECT_FALSE(TakesCharacters(fd));
    // Windows-1252 bytes, as a spreadsheet's list is written, stay what they are.
    EXPECT_EQ(WriteText(fd, "M\xFChle 1\r\n"), 0);
    CloseFile(fd);
    EXPECT_EQ(Testing::ReadBytes(path), "M\xFChle 1\r\n");
}

}  // namespace
}  // namespace Platform
