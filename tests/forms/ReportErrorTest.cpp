// The error message box: its text, title, button and icon, the mouse pointer afterwards, and
// the errors that are not the program's own.

#include <QCursor>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <fstream>
#include <new>
#include <stdexcept>

#include "WindowTesting.hpp"
#include "forms/Korvan.hpp"
#include "forms/ReportError.hpp"
#include "geodesy/RuntimeError.hpp"

namespace FormsTesting {
namespace {

using ReportErrorTest = WindowTest;

// Two override cursors are pushed before the error, so the final check of no override cursor holds
// only if the error box's handling pops both of them, not just the top one.
TEST_F(ReportErrorTest, TheBoxIsTitledKorvanHasOnlyOkNoIconAndRestoresThePointer) {
    Forms::Korvan korvan(settings_);
    ShowAndActivate(korvan);
    korvan.Text1[0]->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::BusyCursor);

    // The second lambda presses button 4 with the Y field emptied, and the first lambda inspects
    // the box that appears and closes it with Ok; the result is expected to be true.
    const bool answered = AnswerModal<QMessageBox>(
        [](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Korvan"));
            EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
            EXPECT_EQ(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
            // The expected text runs from top to bottom: the description "Typen unverträglich",
            // the number 13, the place "Tov", an empty line, and then the message about the empty
            // field.
            EXPECT_EQ(box.text(), QStringLiteral("Folgender Fehler erfolgte:\n"
                                                 "Typen unverträglich\n"
                                                 " Errornummer:13\n"
                                                 "in: Tov\n"
                                                 "\n"
                                                 "Y-GK: Das Feld ist leer."));
            box.button(QMessageBox::Ok)->click();
        },
        [&] { korvan.Cmd_Click(4); });

    EXPECT_TRUE(answered);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Answering the box leaves the Korvan window open.
    EXPECT_TRUE(korvan.isVisible());
}

// GPS.ini is written before the window is built: dx has a decimal comma, dy is a valid number, and
// rotz is empty. A single message names the file and each unreadable key with the value used, so
// 591,28 becomes 591.28 and the empty rotz becomes 1.458, while dy, which parsed, is not listed.
TEST_F(ReportErrorTest, ValuesOfTheSettingsFileThatAreNoNumbersAreShownOnLoad) {
    {
        // The inner scope closes the stream, so the file is complete before Korvan reads it.
        std::ofstream ini(SettingsFilePath(), std::ios::binary);
        ini << "[GPS]\ndx=591,28\ndy=81.35\nrotz=\n";
    }
    // The recorder exists before the window is constructed, so the message shown while loading is
    // captured.
    MessageRecorder messages;
    Forms::Korvan korvan(settings_);
    ASSERT_EQ(messages.Messages().size(), 1u);
    const ShownMessage& shown = messages.Messages()[0];
    EXPECT_EQ(shown.title, QStringLiteral("Korvan"));
    EXPECT_TRUE(shown.text.contains(QString::fromStdString(SettingsFilePath())))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("dx = \u201E591,28\u201C, verwendet: 591.28")))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("rotz = \u201E\u201C, verwendet: 1.458")))
        << shown.text.toStdString();
    EXPECT_FALSE(shown.text.contains(QStringLiteral("dy ="))) << shown.text.toStdString();
}

// The name labels the test instance, raise throws the error, and message is the box text expected
// in full.
struct ForeignErrorCase {
    std::string name;
    std::function<void()> raise;
    QString message;
};

// This gives GoogleTest the case name to print instead of a byte dump of the struct.
void PrintTo(const ForeignErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class ForeignErrorTest : public WindowTest,
                         public ::testing::WithParamInterface<ForeignErrorCase> {};

// ReportError runs inside catch (...) with the exception still in flight, so it must take the
// error from the current exception. FAIL catches a raise that returns without throwing.
TEST_P(ForeignErrorTest, EachErrorIsShownWithANumberAndADescription) {
    const ForeignErrorCase& c = GetParam();
    MessageRecorder messages;
    try {
        c.raise();
        FAIL() << "nothing was thrown";
    } catch (...) {
        Forms::ReportError("loc");
    }
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, c.message);
}

// A RuntimeError keeps its own number (-5), and its empty description leaves an empty line.
// bad_alloc becomes number 7 with "Nicht genügend Speicher", and any other exception becomes
// number 51 with "Interner Fehler". The last lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Errors, ForeignErrorTest,
    ::testing::Values(
        ForeignErrorCase{
            "NegativeNumberEmptyDescription", [] { throw Geodesy::RuntimeError(-5, ""); },
            QStringLiteral("Folgender Fehler erfolgte:\r\n\r\n Errornummer:-5\r\nin: loc")},
        ForeignErrorCase{"OutOfMemory", [] { throw std::bad_alloc(); },
                         QStringLiteral("Folgender Fehler erfolgte:\r\nNicht genügend "
                                        "Speicher\r\n Errornummer:7\r\nin: loc")},
        ForeignErrorCase{"AnyOtherException", [] { throw std::logic_error("x"); },
                         QStringLiteral("Folgender Fehler erfolgte:\r\nInterner Fehler\r\n"
                                        " Errornummer:51\r\nin: loc")}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace FormsTesting
