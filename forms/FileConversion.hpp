#pragma once

// "Datei umrechnen …": a point file converted from a window by korvan-convert's file run
// (Convert::FileRun). The dialog shows the first lines as a table with the columns found, the
// direction (preset from the window), the method in force, the output format and file; its
// default button "Umrechnen" runs the conversion on worker threads while a progress bar with
// "Abbrechen" keeps the window answering; the output file is written complete or not at all,
// and a summary tells the points converted and the first lines that failed.

#include <QDialog>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "convert/Directions.hpp"
#include "convert/FileRun.hpp"
#include "convert/HeaderNames.hpp"
#include "settings/Settings.hpp"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;
class QVBoxLayout;

namespace Forms {

class FileConversion : public QDialog {
    Q_OBJECT

  public:
    /// The zones a window converts in, which its file conversion starts from.
    struct Zones {
        std::optional<int> gk = 3;  ///< none: "automatisch"
        std::optional<int> utm;     ///< none: "automatisch"
        bool utmPrefix = false;
    };

    /// The zones of the window `window` (GPS2GK's zone, the UTM window's zone and prefix);
    /// the conversions' own for any other window.
    [[nodiscard]] static Zones ZonesOf(const QWidget* window);

    /// The dialog for `inputPath`, its direction preset to `direction`, its zones to those of
    /// the window `parent`, its datum, method and heights to those of `settings` (shared with
    /// the windows; it must outlive the dialog). The dialog's choices hold for its runs only.
    FileConversion(const QString& inputPath, Convert::Direction direction,
                   const Settings::InForce& settings, QWidget* parent);
    ~FileConversion() override;

    /// The output file beside the input: "<name>-wgs84.<ext>", "<name>-gk.<ext>",
    /// "<name>-utm.<ext>" (".gpx", ".kml", ".dxf" for those formats; ".csv" for a list from a
    /// GPX).
    [[nodiscard]] static QString DefaultOutput(const QString& inputPath, Core::System to,
                                               Convert::Format format);

    /// Asks for a file (the chooser) and opens the dialog for it; nothing when the user
    /// cancels.
    static void ChooseAndOpen(Convert::Direction direction, const Settings::InForce& settings,
                              QWidget* parent);

    /// Opens the dialog for `path` (a dropped file).
    static FileConversion* OpenFor(const QString& path, Convert::Direction direction,
                                   const Settings::InForce& settings, QWidget* parent);

    // The controls.
    QTableWidget* Preview{};
    /// The columns' roles: the name ("–" for none) and the three values, each a column of
    /// the preview; preset from the file.
    std::array<QComboBox*, 4> ColumnBoxes{};
    /// A column given two roles is refused here, with the reason.
    QLabel* ColumnHint{};
    QComboBox* DirectionBox{};
    QComboBox* GkZoneBox{};   ///< zones 2 to 5, "automatisch"
    QComboBox* UtmZoneBox{};  ///< zones 32, 33, "automatisch"
    QCheckBox* ZonePrefixBox{};
    /// The datum of the Gauss-Krüger side: DHDN, 42/83, RD/83, PD/83 (Settings::DatumValues).
    QComboBox* DatumBox{};
    QComboBox* StateBox{};
    /// The method: first the seven parameters, then each grid offered (see Core::OfferedGrids;
    /// its name as the entry's data), last the official transformation per point.
    QComboBox* MethodBox{};
    /// The heights: 0 as the method passes them, 1 normal heights DHHN2016.
    QComboBox* HeightsBox{};
    QComboBox* FormatBox{};  ///< as the input, GPX, KML (latitude, longitude), DXF (projected)
    QLineEdit* OutputEdit{};
    QCheckBox* KeepInputBox{};
    QPushButton* ConvertButton{};
    QPushButton* CancelButton{};
    QPushButton* CloseButton{};
    QProgressBar* Progress{};
    QLabel* Summary{};  ///< the last run's summary, as the message box shows it
    /// Whether a list written from a GPX file takes the decimal comma (with ";" between the
    /// fields): the user's locale decides, as a spreadsheet of theirs reads it.
    bool ListDecimalComma = false;

  signals:
    /// A run has ended (its summary is in Summary).
    void Finished();

  public slots:
    /// "Umrechnen": checks the choices and starts the run.
    void Start();
    /// "Abbrechen": stops the run; the output file stays as it was.
    void Cancel();

    /// The user picks entry `index` of the column box `k`: a column another role has already
    /// takes this box's former column (the two swap); a value that would go to no column is
    /// refused. ColumnHint tells what happened.
    void ChooseColumn(std::size_t k, int index);

  private:
    // The parts of the constructor: the layout from top to bottom, the direction the window
    // asked for, the actions, and the values from the file and the settings.
    void BuildPreview(QVBoxLayout& layout);
    void BuildChoices(QVBoxLayout& layout, const QWidget* parent);
    void BuildRunArea(QVBoxLayout& layout);
    void ChooseDirection(Convert::Direction direction);
    void ConnectActions();
    void FillValues(const QWidget* parent);

    void ShowPreview();
    void UpdateZones();
    [[nodiscard]] Zones ChosenZones() const;
    void UpdateHeaders();
    [[nodiscard]] Convert::Columns ChosenColumns() const;
    void UpdateFormats();
    // GPX, KML or DXF as chosen; none for the format of the input.
    [[nodiscard]] std::optional<Convert::Format> ChosenFormat() const;
    // Start's steps: a column with two roles, the run the dialog's choices ask for, and the
    // user's answer whether an existing output file may be replaced.
    [[nodiscard]] std::optional<QString> ColumnRefusal() const;
    [[nodiscard]] Convert::FileRunOptions ChosenRun(const std::string& output) const;
    bool MayReplace(const std::string& output);
    void Poll();
    void Done();
    [[nodiscard]] Convert::Direction ChosenDirection() const;

    QString input_;
    const Settings::InForce& settings_;
    Convert::Columns found_;
    bool gpxInput_ = false;
    std::array<int, 4> shownColumns_{};  // the boxes' entries before the user's last choice
    struct Run;
    std::unique_ptr<Run> run_;
    QTimer* timer_{};
};

}  // namespace Forms
