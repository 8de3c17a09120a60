// The window's file conversion: the dialog driven offscreen to its output file and summary.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.hpp"
#include "WindowTesting.hpp"
#include "forms/FileConversion.hpp"

namespace FormsTesting {
namespace {

using Forms::FileConversion;

// Runs the event loop until the dialog's run has ended (at most 30 s).
bool WaitForTheEnd(FileConversion& dialog) {
    bool finished = false;
    QObject::connect(&dialog, &FileConversion::Finished, [&] { finished = true; });
    QElapsedTimer clock;
    clock.start();
    while (!finished && clock.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return finished;
}

// The dialog opens from a window, whose load has put the parameters in force (here the
// defaults: there is no GPS.ini).
class FileConversionTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        window_ = MakeWindow(WindowKind::Korvan);
    }

    std::unique_ptr<Forms::ConversionWindow> window_;
    Testing::TempFolder folder_;
};

// A German Excel list (";", decimal commas, Windows-1252, CR LF) with a failing line; the
// results are the windows' texts of their default point.
TEST_F(FileConversionTest, ConvertsAnExcelListIntoItsDialectAndSumsUp) {
    const std::string input = folder_.File("liste.csv");
    Testing::WriteBytes(input,
                        "Punkt;Rechtswert;Hochwert;H\xF6he\r\n"
                        "P1 M\xFChle;3564087,91;5993949,046;28,59\r\n"
                        "P2;3564087,91;x;28,59\r\n");
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs,
                          window_.get());
    EXPECT_EQ(dialog.OutputEdit->text(), QString::fromStdString(folder_.File("liste-wgs84.csv")));
    EXPECT_TRUE(dialog.KeepInputBox->isChecked());
    EXPECT_TRUE(dialog.ConvertButton->isDefault());
    // The preview: a header row and two points, the name decoded from Windows-1252.
    ASSERT_EQ(dialog.Preview->rowCount(), 3);
    EXPECT_EQ(dialog.Preview->item(1, 0)->text(), QStringLiteral("P1 Mühle"));
    EXPECT_EQ(dialog.Preview->item(1, 1)->text(), QStringLiteral("3564087,91"));
    EXPECT_EQ(dialog.Preview->horizontalHeaderItem(2)->text(), QStringLiteral("Hochwert"));

    dialog.show();
    dialog.ConvertButton->click();
    ASSERT_TRUE(WaitForTheEnd(dialog));
    EXPECT_EQ(Testing::ReadBytes(folder_.File("liste-wgs84.csv")),
              "Punkt;Rechtswert;Hochwert;H\xF6he;Breite;L\xE4nge;H\xF6he\r\n"
              "P1 M\xFChle;3564087,91;5993949,046;28,59;54,0721596162;9,9778817089;65,773\r\n"
              "P2;3564087,91;x;28,59;;;\r\n");
    const QString summary = dialog.Summary->text();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("1 Punkte umgerechnet in ")))
        << summary.toStdString();
    EXPECT_TRUE(
        summary.contains(QStringLiteral("1 Zeilen nicht umgerechnet:\nZeile 3: Feld 3 "
                                        "„x“: Fehler 13")))
        << summary.toStdString();
    EXPECT_EQ(dialog.Progress->value(), dialog.Progress->maximum());
    auto* box = dialog.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), summary);
}

// The preview reads a file's start as the conversion will: a GPX file as its points, a UTF-8
// list without its byte-order mark, and XML that is no GPX and a UTF-16 file not at all, with
// the reason in their place.
TEST_F(FileConversionTest, ThePreviewShowsTheFileAsTheConversionReadsIt) {
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        Convert::Direction direction;
        std::vector<QStringList> rows;
    };
    const Case cases[] = {
        {"GPX",
         "weg.gpx",
         "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"Test\">"
         "<wpt lat=\"54.0721596162\" lon=\"9.9778817089\"><ele>65.773</ele>"
         "<name>P1</name></wpt></gpx>\n",
         Convert::Direction::WgsToGk,
         {{QStringLiteral("P1"), QStringLiteral("54.0721596162"), QStringLiteral("9.9778817089"),
           QStringLiteral("65.773")}}},
        {"KmlIsNoGpx",
         "orte.kml",
         "<?xml version=\"1.0\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
         "<Placemark><name>P1</name></Placemark></Document></kml>\n",
         Convert::Direction::WgsToGk,
         {{QStringLiteral("keine GPX-Datei: ihr Wurzelelement ist <kml> (KML wird geschrieben, "
                          "aber nicht gelesen)")}}},
        {"Utf8WithByteOrderMark",
         "punkte.txt",
         "\xEF\xBB\xBFP1 3564087.91 5993949.046 28.59\n",
         Convert::Direction::GkToWgs,
         {{QStringLiteral("P1"), QStringLiteral("3564087.91"), QStringLiteral("5993949.046"),
           QStringLiteral("28.59")}}},
        {"Utf16",
         "punkte.txt",
         std::string("\xFF\xFEP\0"
                     "1\0",
                     6),
         Convert::Direction::GkToWgs,
         {{QStringLiteral("Die Datei ist in UTF-16LE gespeichert.")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = folder_.File(c.file);
        Testing::WriteBytes(input, c.bytes);
        FileConversion dialog(QString::fromStdString(input), c.direction, window_.get());
        ASSERT_EQ(dialog.Preview->rowCount(), static_cast<int>(c.rows.size()));
        for (int r = 0; r < dialog.Preview->rowCount(); ++r) {
            const QStringList& row = c.rows[static_cast<std::size_t>(r)];
            for (int k = 0; k < static_cast<int>(row.size()); ++k) {
                const QTableWidgetItem* item = dialog.Preview->item(r, k);
                ASSERT_NE(item, nullptr) << "row " << r << ", column " << k;
                EXPECT_EQ(item->text(), row[k]) << "row " << r << ", column " << k;
            }
        }
    }
}

TEST_F(FileConversionTest, GpxForLatitudeAndLongitudeOnlyAndOutputBesideTheInput) {
    const QString in = QStringLiteral("/daten/Aufnahme 1.csv");
    // In the system's notation of paths: with backslashes on Windows.
    const auto output = [&](Core::System to, Convert::Format format) {
        return QDir::fromNativeSeparators(FileConversion::DefaultOutput(in, to, format));
    };
    EXPECT_EQ(output(Core::System::Geographic, Convert::Format::Delimited),
              QStringLiteral("/daten/Aufnahme 1-wgs84.csv"));
    EXPECT_EQ(output(Core::System::GaussKrueger, Convert::Format::Delimited),
              QStringLiteral("/daten/Aufnahme 1-gk.csv"));
    EXPECT_EQ(output(Core::System::Utm, Convert::Format::Delimited),
              QStringLiteral("/daten/Aufnahme 1-utm.csv"));
    EXPECT_EQ(output(Core::System::Geographic, Convert::Format::Kml),
              QStringLiteral("/daten/Aufnahme 1-wgs84.kml"));

    const std::string input = folder_.File("punkte.txt");
    Testing::WriteBytes(input, "P1 3564087.91 5993949.046 28.59\n");
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs,
                          window_.get());
    dialog.FormatBox->setCurrentIndex(1);
    EXPECT_EQ(dialog.OutputEdit->text(), QString::fromStdString(folder_.File("punkte-wgs84.gpx")));
    dialog.show();
    dialog.ConvertButton->click();
    ASSERT_TRUE(WaitForTheEnd(dialog));
    const std::string gpx = Testing::ReadBytes(folder_.File("punkte-wgs84.gpx"));
    EXPECT_NE(gpx.find("<wpt lat=\"54.0721596162\" lon=\"9.9778817089\">"), std::string::npos)
        << gpx;
    // Towards Gauss-Krüger the format goes back to the input's.
    dialog.DirectionBox->setCurrentIndex(1);
    EXPECT_EQ(dialog.FormatBox->currentIndex(), 0);
    EXPECT_EQ(dialog.OutputEdit->text(), QString::fromStdString(folder_.File("punkte-gk.txt")));
}

TEST_F(FileConversionTest, OutputOntoTheInputIsRefusedAndTheInputStays) {
    const std::string input = folder_.File("punkte.txt");
    const std::string text = "P1 3564087.91 5993949.046 28.59\n";
    Testing::WriteBytes(input, text);
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs,
                          window_.get());
    dialog.OutputEdit->setText(QString::fromStdString(input));
    dialog.show();
    QString shown;
    EXPECT_TRUE(AnswerModal<QMessageBox>(
        [&](QMessageBox& box) {
            shown = box.text();
            box.accept();
        },
        [&] { dialog.ConvertButton->click(); }));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Die Ausgabedatei ist die Eingabedatei")))
        << shown.toStdString();
    EXPECT_EQ(Testing::ReadBytes(input), text);
}

TEST_F(FileConversionTest, AnOutputThatCannotBeWrittenIsRefusedWithItsReason) {
    const std::string input = folder_.File("punkte.txt");
    Testing::WriteBytes(input, "P1 3564087.91 5993949.046 28.59\n");
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs,
                          window_.get());
    const std::string output = folder_.File("fehlt") + "/punkte-wgs84.txt";
    dialog.OutputEdit->setText(QString::fromStdString(output));
    dialog.show();
    QString shown;
    EXPECT_TRUE(AnswerModal<QMessageBox>(
        [&](QMessageBox& box) {
            shown = box.text();
            box.accept();
        },
        [&] { dialog.ConvertButton->click(); }));
    EXPECT_TRUE(shown.startsWith(QString::fromStdString(output) +
                                 QStringLiteral(" kann nicht geschrieben werden (")))
        << shown.toStdString();
    EXPECT_FALSE(dialog.Progress->isVisible()) << "no run started";
    EXPECT_EQ(Testing::Entries(folder_.Path()), std::vector<std::string>{"punkte.txt"});
}

// The header's names place the columns, as in korvan-convert: the boxes show them, and the
// conversion reads them so.
TEST_F(FileConversionTest, TheHeaderNamesPlaceTheColumns) {
    const std::string input = folder_.File("spalten.csv");
    Testing::WriteBytes(input,
                        "Höhe;Punkt;Hochwert;Rechtswert\n"
                        "28,59;P1;5993949,046;3564087,91\n");
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs,
                          window_.get());
    EXPECT_EQ(dialog.ColumnBoxes[0]->currentText(), QStringLiteral("Name: Spalte 2"));
    EXPECT_EQ(dialog.ColumnBoxes[1]->currentText(), QStringLiteral("Rechtswert: Spalte 4"));
    EXPECT_EQ(dialog.ColumnBoxes[2]->currentText(), QStringLiteral("Hochwert: Spalte 3"));
    EXPECT_EQ(dialog.ColumnBoxes[3]->currentText(), QStringLiteral("Höhe: Spalte 1"));
    dialog.show();
    dialog.ConvertButton->click();
    ASSERT_TRUE(WaitForTheEnd(dialog));
    EXPECT_EQ(Testing::ReadBytes(folder_.File("spalten-wgs84.csv")),
              "Punkt;Rechtswert;Hochwert;Höhe;Breite;Länge;Höhe\n"
              "P1;3564087,91;5993949,046;28,59;54,0721596162;9,9778817089;65,773\n");
}

TEST_F(FileConversionTest, TheUserReassignsTheColumns) {
    const std::string input = folder_.File("spalten.csv");
    Testing::WriteBytes(input,
                        "A;B;C;D\n"
                        "28,59;P1;5993949,046;3564087,91\n");
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs,
                          window_.get());
    // Names that say nothing: the name first, then the three values.
    EXPECT_EQ(dialog.ColumnBoxes[0]->currentText(), QStringLiteral("Name: Spalte 1"));
    EXPECT_EQ(dialog.ColumnBoxes[3]->currentText(), QStringLiteral("Höhe: Spalte 4"));
    dialog.ColumnBoxes[0]->setCurrentIndex(2);  // the name in column 2
    dialog.ColumnBoxes[1]->setCurrentIndex(3);  // easting in column 4
    dialog.ColumnBoxes[2]->setCurrentIndex(2);  // northing in column 3
    dialog.ColumnBoxes[3]->setCurrentIndex(0);  // height in column 1
    dialog.show();
    dialog.ConvertButton->click();
    ASSERT_TRUE(WaitForTheEnd(dialog));
    EXPECT_EQ(Testing::ReadBytes(folder_.File("spalten-wgs84.csv")),
              "B;D;C;A;Breite;Länge;Höhe\n"
              "P1;3564087,91;5993949,046;28,59;54,0721596162;9,9778817089;65,773\n");
}

TEST_F(FileConversionTest, AbbrechenLeavesNoOutput) {
    const std::string input = folder_.File("gross.txt");
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "P1 3564087.91 5993949.046 28.59\n";
    Testing::WriteBytes(input, text);
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs,
                          window_.get());
    dialog.show();
    dialog.ConvertButton->click();
    EXPECT_TRUE(dialog.CancelButton->isVisible());
    EXPECT_FALSE(dialog.ConvertButton->isEnabled());
    // 3.4 MB take far longer than this click: the run stops at its first chunk.
    dialog.CancelButton->click();
    ASSERT_TRUE(WaitForTheEnd(dialog));
    EXPECT_TRUE(dialog.Summary->text().startsWith(QStringLiteral("Umrechnung abgebrochen.")))
        << dialog.Summary->text().toStdString();
    EXPECT_FALSE(std::filesystem::exists(folder_.File("gross-wgs84.txt")));
    EXPECT_EQ(Testing::Entries(folder_.Path()), std::vector<std::string>{"gross.txt"});
    EXPECT_TRUE(dialog.ConvertButton->isEnabled());
}

TEST_F(FileConversionTest, EachWindowOffersItWithCtrlO) {
    for (const auto& [kind, direction] :
         {std::pair{WindowKind::Korvan, Convert::Direction::GkToWgs},
          std::pair{WindowKind::GPS2GK, Convert::Direction::WgsToGk}}) {
        const auto window = MakeWindow(kind);
        ASSERT_NE(window->MenuConvertFile, nullptr);
        EXPECT_EQ(window->MenuConvertFile->text(), QStringLiteral("Datei umrechnen …"));
        EXPECT_EQ(window->MenuConvertFile->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        EXPECT_TRUE(window->actions().contains(window->MenuConvertFile));
        EXPECT_TRUE(window->acceptDrops());
        EXPECT_EQ(window->FileDirection(), direction) << KindName(kind);
    }
}

}  // namespace
}  // namespace FormsTesting
