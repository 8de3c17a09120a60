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
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.hpp"
#include "WindowTesting.hpp"
#include "convert/XlsxReader.hpp"
#include "forms/FileConversion.hpp"
#include "forms/GPS2GK.hpp"
#include "forms/UtmWindow.hpp"
#include "platform/Files.hpp"

namespace FormsTesting {
namespace {

using Forms::FileConversion;

// Aachen by korvan-convert: `wgs2gk --zone auto` and the window's zone 3.
const std::string kAachenAutomatic = "Aachen   2505962.278   5626654.230       -46.870\n";
const std::string kAachenZone3 = "Aachen   3294402.891   5630704.660       -46.870\n";
// By `korvan-convert gk2utm --utm-zone 33 --utm-prefix`.
const std::string kPointInUtm33WithPrefix = "P1  33171503.227   6003220.770        65.773\n";
// The GPX point by `korvan-convert wgs2gk --keep-input`, with decimal commas.
const std::string kGpxList =
    "Punkt;Breite;Länge;Höhe;Rechtswert;Hochwert;Höhe;Zeit\n"
    "P1 Mühle;54,0721596162;9,9778817089;65,773;3564087,917;5993949,047;28,583\n"
    ";54,0721596162;9,9778817089;65,773;3564087,917;5993949,047;28,583;2024-05-01T10:00:00Z\n";

// Closes the summary of the last run, so that the next modal box is the dialog's question.
void CloseSummary(FileConversion& dialog) {
    for (auto* box : dialog.findChildren<QMessageBox*>()) box->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Starts a run over an existing output, answers the question with "Ja" and waits for the end.
bool ReplaceToTheEnd(FileConversion& dialog) {
    const bool answered = AnswerModal<QMessageBox>(
        [](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons()) {
                if (button->text() == QStringLiteral("Ja")) button->click();
            }
        },
        [&] { dialog.ConvertButton->click(); });
    return answered && WaitForTheEnd(dialog);
}

// The dialog opens from a window, whose load has put the parameters in force (here the
// defaults: there is no GPS.ini).
class FileConversionTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        window_ = MakeWindow(WindowKind::Korvan, settings_);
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
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs, settings_,
                          window_.get());
    EXPECT_EQ(dialog.OutputEdit->text(), QString::fromStdString(folder_.File("liste-wgs84.csv")));
    EXPECT_TRUE(dialog.KeepInputBox->isChecked());
    EXPECT_TRUE(dialog.ConvertButton->isDefault());
    // The preview: a header row and two points, the name decoded from Windows-1252.
    ASSERT_EQ(dialog.Preview->rowCount(), 3);
    EXPECT_EQ(dialog.Preview->item(1, 0)->text(), QStringLiteral("P1 Mühle"));
    EXPECT_EQ(dialog.Preview->item(1, 1)->text(), QStringLiteral("3564087,91"));
    EXPECT_EQ(dialog.Preview->horizontalHeaderItem(2)->text(), QStringLiteral("Hochwert"));

    ASSERT_TRUE(ConvertToTheEnd(dialog));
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
// the run's reason in their place ("%f" stands for the file's path).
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
         {{QStringLiteral("%f: keine GPX-Datei: ihr Wurzelelement ist <kml> (KML wird "
                          "geschrieben, aber nicht gelesen)")}}},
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
         {{QStringLiteral("%f ist in UTF-16LE gespeichert; gelesen werden UTF-8 und "
                          "Windows-1252 (in Excel: „CSV UTF-8“ oder „CSV "
                          "(Trennzeichen-getrennt)“)")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = folder_.File(c.file);
        Testing::WriteBytes(input, c.bytes);
        FileConversion dialog(QString::fromStdString(input), c.direction, settings_, window_.get());
        ASSERT_EQ(dialog.Preview->rowCount(), static_cast<int>(c.rows.size()));
        for (int r = 0; r < dialog.Preview->rowCount(); ++r) {
            const QStringList& row = c.rows[static_cast<std::size_t>(r)];
            for (int k = 0; k < static_cast<int>(row.size()); ++k) {
                const QTableWidgetItem* item = dialog.Preview->item(r, k);
                ASSERT_NE(item, nullptr) << "row " << r << ", column " << k;
                QString expected = row[k];
                expected.replace(QStringLiteral("%f"), QString::fromStdString(input));
                EXPECT_EQ(item->text(), expected) << "row " << r << ", column " << k;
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
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs, settings_,
                          window_.get());
    dialog.FormatBox->setCurrentIndex(1);
    EXPECT_EQ(dialog.OutputEdit->text(), QString::fromStdString(folder_.File("punkte-wgs84.gpx")));
    ASSERT_TRUE(ConvertToTheEnd(dialog));
    const std::string gpx = Testing::ReadBytes(folder_.File("punkte-wgs84.gpx"));
    EXPECT_NE(gpx.find("<wpt lat=\"54.0721596162\" lon=\"9.9778817089\">"), std::string::npos)
        << gpx;
    // Towards Gauss-Krüger the format goes back to the input's.
    dialog.DirectionBox->setCurrentIndex(1);
    EXPECT_EQ(dialog.FormatBox->currentIndex(), 0);
    EXPECT_EQ(dialog.OutputEdit->text(), QString::fromStdString(folder_.File("punkte-gk.txt")));
}

TEST_F(FileConversionTest, DxfForEastingAndNorthingOnly) {
    EXPECT_EQ(
        QDir::fromNativeSeparators(FileConversion::DefaultOutput(
            QStringLiteral("/daten/Aufnahme 1.csv"), Core::System::Utm, Convert::Format::Dxf)),
        QStringLiteral("/daten/Aufnahme 1-utm.dxf"));
    const std::string input = folder_.File("punkte.txt");
    Testing::WriteBytes(input, "M\xC3\xBChle 54.0721596 9.9778816 65.78\n");
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::WgsToGk, settings_,
                          window_.get());
    const auto offered = [&dialog](int entry) {
        const QAbstractItemModel* model = dialog.FormatBox->model();
        return model->flags(model->index(entry, 0)).testFlag(Qt::ItemIsEnabled);
    };
    ASSERT_EQ(dialog.FormatBox->itemText(3), QStringLiteral("DXF"));
    EXPECT_TRUE(offered(3));
    EXPECT_FALSE(offered(1));  // GPX
    EXPECT_FALSE(offered(2));  // KML
    dialog.FormatBox->setCurrentIndex(3);
    EXPECT_EQ(dialog.OutputEdit->text(), QString::fromStdString(folder_.File("punkte-gk.dxf")));
    ASSERT_TRUE(ConvertToTheEnd(dialog));
    const std::string dxf = Testing::ReadBytes(folder_.File("punkte-gk.dxf"));
    EXPECT_TRUE(dxf.starts_with("  0\r\nSECTION\r\n  2\r\nHEADER\r\n")) << dxf;
    EXPECT_NE(dxf.find("  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n3564087.9"), std::string::npos) << dxf;
    EXPECT_NE(dxf.find("  1\r\nM\xFChle\r\n"), std::string::npos) << dxf;
    EXPECT_TRUE(dxf.ends_with("  0\r\nEOF\r\n")) << dxf;
    // Towards latitude and longitude the format goes back to the input's.
    dialog.DirectionBox->setCurrentIndex(0);
    EXPECT_EQ(dialog.FormatBox->currentIndex(), 0);
    EXPECT_FALSE(offered(3));
    EXPECT_TRUE(offered(1));
}

TEST_F(FileConversionTest, OutputOntoTheInputIsRefusedAndTheInputStays) {
    const std::string input = folder_.File("punkte.txt");
    const std::string text = "P1 3564087.91 5993949.046 28.59\n";
    Testing::WriteBytes(input, text);
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs, settings_,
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
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs, settings_,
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
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs, settings_,
                          window_.get());
    EXPECT_EQ(dialog.ColumnBoxes[0]->currentText(), QStringLiteral("Name: Spalte 2"));
    EXPECT_EQ(dialog.ColumnBoxes[1]->currentText(), QStringLiteral("Rechtswert: Spalte 4"));
    EXPECT_EQ(dialog.ColumnBoxes[2]->currentText(), QStringLiteral("Hochwert: Spalte 3"));
    EXPECT_EQ(dialog.ColumnBoxes[3]->currentText(), QStringLiteral("Höhe: Spalte 1"));
    ASSERT_TRUE(ConvertToTheEnd(dialog));
    EXPECT_EQ(Testing::ReadBytes(folder_.File("spalten-wgs84.csv")),
              "Punkt;Rechtswert;Hochwert;Höhe;Breite;Länge;Höhe\n"
              "P1;3564087,91;5993949,046;28,59;54,0721596162;9,9778817089;65,773\n");
}

TEST_F(FileConversionTest, TheUserReassignsTheColumns) {
    const std::string input = folder_.File("spalten.csv");
    Testing::WriteBytes(input,
                        "A;B;C;D\n"
                        "28,59;P1;5993949,046;3564087,91\n");
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs, settings_,
                          window_.get());
    // Names that say nothing: the name first, then the three values.
    EXPECT_EQ(dialog.ColumnBoxes[0]->currentText(), QStringLiteral("Name: Spalte 1"));
    EXPECT_EQ(dialog.ColumnBoxes[3]->currentText(), QStringLiteral("Höhe: Spalte 4"));
    dialog.ColumnBoxes[0]->setCurrentIndex(2);  // the name in column 2
    dialog.ColumnBoxes[1]->setCurrentIndex(3);  // easting in column 4
    dialog.ColumnBoxes[2]->setCurrentIndex(2);  // northing in column 3
    dialog.ColumnBoxes[3]->setCurrentIndex(0);  // height in column 1
    ASSERT_TRUE(ConvertToTheEnd(dialog));
    EXPECT_EQ(Testing::ReadBytes(folder_.File("spalten-wgs84.csv")),
              "B;D;C;A;Breite;Länge;Höhe\n"
              "P1;3564087,91;5993949,046;28,59;54,0721596162;9,9778817089;65,773\n");
}

TEST_F(FileConversionTest, AbbrechenLeavesNoOutput) {
    const std::string input = folder_.File("gross.txt");
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "P1 3564087.91 5993949.046 28.59\n";
    Testing::WriteBytes(input, text);
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs, settings_,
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

// GPS2GK in "automatisch" converts a file as `korvan-convert wgs2gk --zone auto` does: Aachen
// in zone 2, not zone 3.
TEST_F(FileConversionTest, TheZoneOfGps2gkIsTheFilesZone) {
    const auto window = MakeWindow(WindowKind::GPS2GK, settings_);
    static_cast<Forms::GPS2GK&>(*window).SetZone(std::nullopt);
    const std::string input = folder_.File("aachen.txt");
    Testing::WriteBytes(input, "Aachen 50.7753 6.0839 0\n");
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::WgsToGk, settings_,
                          window.get());
    EXPECT_EQ(dialog.GkZoneBox->currentText(), QStringLiteral("automatisch"));
    EXPECT_TRUE(dialog.GkZoneBox->isEnabled());
    EXPECT_FALSE(dialog.ZonePrefixBox->isEnabled());
    dialog.KeepInputBox->setChecked(false);
    ASSERT_TRUE(ConvertToTheEnd(dialog));
    EXPECT_EQ(Testing::ReadBytes(folder_.File("aachen-gk.txt")), kAachenAutomatic);

    // Zone 3 chosen in the dialog gives zone 3 again.
    CloseSummary(dialog);
    dialog.GkZoneBox->setCurrentIndex(dialog.GkZoneBox->findText(QStringLiteral("3")));
    ASSERT_TRUE(ReplaceToTheEnd(dialog));
    EXPECT_EQ(Testing::ReadBytes(folder_.File("aachen-gk.txt")), kAachenZone3);
}

// The UTM window hands over its zone and the zone before the easting.
TEST_F(FileConversionTest, TheUtmWindowsZoneAndPrefixAreTheFiles) {
    Forms::UtmWindow window(settings_);
    window.SetUtmZone(33);
    window.SetZonePrefix(true);
    const std::string input = folder_.File("punkte.txt");
    Testing::WriteBytes(input, "P1 3564087.91 5993949.046 28.59\n");
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToUtm, settings_,
                          &window);
    EXPECT_EQ(dialog.UtmZoneBox->currentText(), QStringLiteral("33"));
    EXPECT_TRUE(dialog.ZonePrefixBox->isChecked());
    EXPECT_FALSE(dialog.GkZoneBox->isEnabled()) << "Gauß-Krüger input carries its zone";
    dialog.KeepInputBox->setChecked(false);
    ASSERT_TRUE(ConvertToTheEnd(dialog));
    EXPECT_EQ(Testing::ReadBytes(folder_.File("punkte-utm.txt")), kPointInUtm33WithPrefix);
}

// An existing output is replaced only when the user says "Ja"; Enter and Escape keep it.
TEST_F(FileConversionTest, AnExistingOutputIsReplacedOnlyAfterYes) {
    const std::string input = folder_.File("punkte.txt");
    Testing::WriteBytes(input, "P1 3564087.91 5993949.046 28.59\n");
    const std::string output = folder_.File("punkte-wgs84.txt");
    Testing::WriteBytes(output, "alt\n");
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs, settings_,
                          window_.get());
    dialog.show();
    for (const auto key : {Qt::Key_Escape, Qt::Key_Return}) {
        QString text;
        QString defaultButton;
        ASSERT_TRUE(AnswerModal<QMessageBox>(
            [&](QMessageBox& box) {
                text = box.text();
                defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
                QTest::keyClick(&box, key);
            },
            [&] { dialog.ConvertButton->click(); }));
        EXPECT_TRUE(text.endsWith(QStringLiteral("Datei „punkte-wgs84.txt“ ersetzen?")))
            << text.toStdString();
        EXPECT_EQ(defaultButton, QStringLiteral("Nein"));
        EXPECT_FALSE(dialog.Progress->isVisible()) << "no run started";
        EXPECT_EQ(Testing::ReadBytes(output), "alt\n");
    }
    ASSERT_TRUE(ReplaceToTheEnd(dialog));
    EXPECT_EQ(Testing::ReadBytes(output).rfind("P1 ", 0), 0u) << Testing::ReadBytes(output);
}

// A column has one role: choosing a taken column swaps the two roles, or is refused when
// the other role would be left without a column; either way a hint says so.
TEST_F(FileConversionTest, AColumnCannotBeChosenTwice) {
    const std::string input = folder_.File("liste.csv");
    Testing::WriteBytes(input,
                        "Punkt;Rechtswert;Hochwert;Höhe\n"
                        "P1;3564087,91;5993949,046;28,59\n");
    struct Case {
        const char* name;
        int noName;  // first sets the name box to "–" when 1
        std::size_t box;
        int entry;
        std::array<const char*, 4> shown;
        const char* hint;
    };
    const Case cases[] = {
        {"EastingTakesTheNorthingsColumn",
         0,
         1,
         2,
         {"Name: Spalte 1", "Rechtswert: Spalte 3", "Hochwert: Spalte 2", "Höhe: Spalte 4"},
         "Spalte 3 war Hochwert; Hochwert ist nun Spalte 2."},
        {"HeightTakesTheNamesColumn",
         0,
         3,
         0,
         {"Name: Spalte 4", "Rechtswert: Spalte 2", "Hochwert: Spalte 3", "Höhe: Spalte 1"},
         "Spalte 1 war Name; Name ist nun Spalte 4."},
        {"NoNameCannotTakeAValuesColumn",
         1,
         0,
         2,
         {"Name: –", "Rechtswert: Spalte 2", "Hochwert: Spalte 3", "Höhe: Spalte 4"},
         "Spalte 2 ist schon Rechtswert; eine Spalte hat nur eine Bedeutung."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs, settings_,
                              window_.get());
        if (c.noName == 1) dialog.ChooseColumn(0, 0);
        dialog.ChooseColumn(c.box, c.entry);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(dialog.ColumnBoxes[k]->currentText(), QString::fromUtf8(c.shown[k])) << k;
        EXPECT_EQ(dialog.ColumnHint->text(), QString::fromUtf8(c.hint));
        EXPECT_FALSE(dialog.ColumnHint->isHidden());
    }

    // Set past the boxes' rule, two roles on one column never start a run.
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs, settings_,
                          window_.get());
    dialog.ColumnBoxes[2]->setCurrentIndex(1);
    dialog.show();
    QString shown;
    EXPECT_TRUE(AnswerModal<QMessageBox>(
        [&](QMessageBox& box) {
            shown = box.text();
            box.accept();
        },
        [&] { dialog.ConvertButton->click(); }));
    EXPECT_EQ(shown, QStringLiteral("Spalte 2 hat zwei Bedeutungen. Bitte jeder Angabe eine "
                                    "eigene Spalte zuordnen."));
    EXPECT_FALSE(std::filesystem::exists(folder_.File("liste-wgs84.csv")));
}

// A GPX file's points become a ".csv" list in the user's spreadsheet dialect; its names and
// its track points' times stay.
TEST_F(FileConversionTest, AGpxFileBecomesAListASpreadsheetReads) {
    const std::string input = folder_.File("weg.gpx");
    Testing::WriteBytes(input,
                        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"Test\">"
                        "<wpt lat=\"54.0721596162\" lon=\"9.9778817089\"><ele>65.773</ele>"
                        "<name>P1 Mühle</name></wpt>"
                        "<trk><trkseg><trkpt lat=\"54.0721596162\" lon=\"9.9778817089\">"
                        "<ele>65.773</ele><time>2024-05-01T10:00:00Z</time></trkpt></trkseg></trk>"
                        "</gpx>\n");
    // Dropped on Korvan: a GPX file is read from WGS84 whatever the window's direction.
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs, settings_,
                          window_.get());
    EXPECT_EQ(dialog.DirectionBox->currentIndex(), static_cast<int>(Convert::Direction::WgsToGk));
    EXPECT_EQ(dialog.OutputEdit->text(), QString::fromStdString(folder_.File("weg-gk.csv")));
    for (const bool comma : {true, false}) {
        SCOPED_TRACE(comma ? "German" : "English");
        std::filesystem::remove(folder_.File("weg-gk.csv"));
        CloseSummary(dialog);
        dialog.ListDecimalComma = comma;
        ASSERT_TRUE(ConvertToTheEnd(dialog));
        std::string expected = kGpxList;
        if (!comma) std::replace(expected.begin(), expected.end(), ',', '.');
        EXPECT_EQ(Testing::ReadBytes(folder_.File("weg-gk.csv")), expected);
    }
}

// A workbook opened from the window: its sheet's first rows in the preview, and a workbook
// beside it with the window's results as the output.
TEST_F(FileConversionTest, AWorkbookBecomesAWorkbook) {
    const std::string input = folder_.File("Messung Ost.xlsx");
    Testing::WriteBytes(input,
                        Testing::ReadBytes(std::string(KORVAN_CONVERT_FIXTURES) + "/punkte.xlsx"));
    // As a drop on the window or Ctrl+O opens it (the drop takes any file).
    auto* dialog = FileConversion::OpenFor(QString::fromStdString(input),
                                           Convert::Direction::GkToWgs, settings_, window_.get());
    ASSERT_NE(dialog, nullptr);
    const std::vector<QStringList> rows{
        {QStringLiteral("Punkt"), QStringLiteral("Rechtswert"), QStringLiteral("Hochwert"),
         QStringLiteral("Höhe")},
        {QStringLiteral("Müller 1"), QStringLiteral("3498574.915"), QStringLiteral("5645254.752"),
         QStringLiteral("325.47")},
        {QStringLiteral("Größe 2"), QStringLiteral("3460865,443"), QStringLiteral("5760764,601"),
         QStringLiteral("182.84")},
    };
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int k = 0; k < 4; ++k) {
            const QTableWidgetItem* item = dialog->Preview->item(r, k);
            ASSERT_NE(item, nullptr) << "row " << r << ", column " << k;
            EXPECT_EQ(item->text(), rows[static_cast<std::size_t>(r)][k]);
        }
    }
    const std::string output = folder_.File("Messung Ost-wgs84.xlsx");
    EXPECT_EQ(dialog->OutputEdit->text(), QString::fromStdString(output));
    ASSERT_TRUE(ConvertToTheEnd(*dialog));
    // Read back: the input kept, the results as the window shows them.
    int fd = -1;
    ASSERT_EQ(Platform::OpenForReading(output, fd), 0);
    std::string lines;
    {
        Convert::XlsxReader reader(fd, "");
        ASSERT_FALSE(reader.Refusal()) << *reader.Refusal();
        std::vector<Convert::XlsxRowFailure> failures;
        std::vector<std::uint64_t> rows;
        for (bool end = false; !end;)
            ASSERT_FALSE(reader.Read(lines, rows, 1 << 20, end, failures));
    }
    Platform::CloseFile(fd);
    EXPECT_EQ(lines.substr(0, lines.find('\n', lines.find('\n') + 1) + 1),
              "Punkt;Rechtswert;Hochwert;Höhe;Breite;Länge;Höhe\n"
              "Müller 1;3498574.915;5645254.752;325.47;50.9425510092;8.9786540865;372.014\n");
    // Towards Gauss-Krüger the workbook stays a choice.
    ASSERT_EQ(dialog->FormatBox->itemText(4), QStringLiteral("Excel-Arbeitsmappe (xlsx)"));
    dialog->FormatBox->setCurrentIndex(4);
    dialog->DirectionBox->setCurrentIndex(static_cast<int>(Convert::Direction::GkToUtm));
    EXPECT_EQ(dialog->FormatBox->currentIndex(), 4);
    EXPECT_EQ(dialog->OutputEdit->text(),
              QString::fromStdString(folder_.File("Messung Ost-utm.xlsx")));
    CloseSummary(*dialog);
    dialog->close();
}

// Long paths wrap in the summary: the dialog stays within the screen.
TEST_F(FileConversionTest, ALongPathDoesNotWidenTheDialogBeyondTheScreen) {
    // Deep folders, as a network share has them: wider than the screen in one line.
    std::string folder = folder_.Path().string();
    for (int depth = 0; depth < 10; ++depth)
        folder += "/Vermessung-Projekt-" + std::to_string(depth);
    std::filesystem::create_directories(folder);
    const std::string input = folder + "/punkte.txt";
    Testing::WriteBytes(input, "P1 3564087.91 5993949.046 28.59\n");
    FileConversion dialog(QString::fromStdString(input), Convert::Direction::GkToWgs, settings_,
                          window_.get());
    ASSERT_TRUE(ConvertToTheEnd(dialog));
    CloseSummary(dialog);
    // As wide as the screen at most, or as the same dialog for a short path needs (a small
    // test screen with large fonts, as under Wine, is narrower than that).
    const std::string shortInput = folder_.File("kurz.txt");
    Testing::WriteBytes(shortInput, "P1 3564087.91 5993949.046 28.59\n");
    FileConversion plain(QString::fromStdString(shortInput), Convert::Direction::GkToWgs, settings_,
                         window_.get());
    const int limit =
        std::max(dialog.screen()->availableGeometry().width(), plain.minimumSizeHint().width());
    EXPECT_LE(dialog.width(), limit);
    EXPECT_LE(dialog.minimumSizeHint().width(), limit);
}

TEST_F(FileConversionTest, EachWindowOffersItWithCtrlO) {
    for (const auto& [kind, direction] :
         {std::pair{WindowKind::Korvan, Convert::Direction::GkToWgs},
          std::pair{WindowKind::GPS2GK, Convert::Direction::WgsToGk}}) {
        const auto window = MakeWindow(kind, settings_);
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
