/*
 * Converts one whole point file. The dialog previews its first lines as the run reads them and
 * lets the user set the column roles, direction, zones, datum, state, method, heights, output
 * format and output path. The constructor builds the preview, the choices and the run area, sets
 * the direction before any signal is connected, then fills the values once. Start checks its
 * inputs and starts a worker thread that writes into a shared Run. A 100 ms timer polls the Run's
 * atomic byte count and done flag, and Done joins the thread, shows the messages and emits
 * Finished. The column boxes keep shownColumns_ in step, so choosing a column another role holds
 * swaps the two roles.
 */
#include "FileConversion.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GPS2GK.hpp"
#include "GridMethod.hpp"
#include "UtmWindow.hpp"
#include "WindowTools.hpp"
#include "convert/FileRun.hpp"
#include "core/Conversion.hpp"
#include "platform/Files.hpp"

namespace Forms {

namespace {

// How many lines of the input ShowPreview asks PreviewFile for.
constexpr std::size_t kPreviewLines = 20;
constexpr int kPollMilliseconds = 100;
// The progress bar runs from 0 to this; Poll scales the bytes done to it, so 250000 of 1000000
// bytes shows 250.
constexpr int kProgressSteps = 1000;

// Takes the length explicitly, so the string_view need not end in a null character.
QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The captions of the direction box, which BuildChoices adds in the order of Convert::kDirections.
const char* DirectionText(Convert::Direction direction) {
    switch (direction) {
        case Convert::Direction::GkToWgs:
            return "Gauß-Krüger → WGS84";
        case Convert::Direction::WgsToGk:
            return "WGS84 → Gauß-Krüger";
        case Convert::Direction::GkToUtm:
            return "Gauß-Krüger → UTM";
        case Convert::Direction::UtmToGk:
            return "UTM → Gauß-Krüger";
        case Convert::Direction::WgsToUtm:
            return "WGS84 → UTM";
        case Convert::Direction::UtmToWgs:
            return "UTM → WGS84";
        case Convert::Direction::GkToGk:
            return "Gauß-Krüger → Gauß-Krüger";
    }
    // Reached only for a value outside the enumerators; the caption is then empty.
    return "";
}

// The zone boxes' entries: Germany's Gauss-Krüger zones and its two UTM zones, then none.
constexpr std::array<int, 4> kGkZones{2, 3, 4, 5};
constexpr std::array<int, 2> kUtmZones{32, 33};

template <std::size_t N>
void FillZoneBox(QComboBox& box, const std::array<int, N>& zones, std::optional<int> chosen) {
    for (int zone : zones) box.addItem(QString::number(zone), zone);
    box.addItem(QStringLiteral("automatisch"));
    const int at = chosen ? box.findData(*chosen) : box.count() - 1;
    // A zone outside the list, set elsewhere, is offered as it is.
    if (at < 0) {
        box.insertItem(box.count() - 1, QString::number(*chosen), *chosen);
        box.setCurrentIndex(box.count() - 2);
    } else {
        box.setCurrentIndex(at);
    }
}

// The "automatisch" entry has no data, and an invalid QVariant gives no zone.
std::optional<int> ZoneIn(const QComboBox& box) {
    const QVariant zone = box.currentData();
    return zone.isValid() ? std::optional<int>(zone.toInt()) : std::nullopt;
}

// The format of an entry of the format box; none for the input's.
std::optional<Convert::Format> FormatOfEntry(int entry) {
    // The cases follow the order of the FormatBox items; entry 0 ("wie die Eingabe") and -1 give
    // no format.
    switch (entry) {
        case 1:
            return Convert::Format::Gpx;
        case 2:
            return Convert::Format::Kml;
        case 3:
            return Convert::Format::Dxf;
        case 4:
            return Convert::Format::Xlsx;
        default:
            return std::nullopt;  // as the input
    }
}

// A file named this way is GPX.
bool IsGpxName(const QString& path) {
    // Compared without case, so "Track.GPX" counts too.
    return QFileInfo(path).suffix().compare(QStringLiteral("gpx"), Qt::CaseInsensitive) == 0;
}

// The text with a chance to break a line after each folder of a path: a label wraps only
// between words, and a long path is one word.
QString Breakable(QString text) {
    // U+200B is an invisible zero-width space after each separator; Done runs the summary text
    // through this.
    text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
    return text;
}

}  // namespace

// A run on its worker thread and what the window polls of it.
struct FileConversion::Run {
    // The options are rewired through Reporting before fileRun is built, so its progress callback
    // and cancel flag point into this Run. bytes and cancel are declared before fileRun, so they
    // are initialised first. The Run lives behind a unique_ptr, so its address, which the callback
    // captures, stays put.
    explicit Run(Convert::FileRunOptions options) : fileRun(Reporting(std::move(options))) {}

    // Written by the worker through `progressed`, read by Poll on the window's thread.
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    // Set before the thread starts and read only by Poll.
    std::uint64_t total = 0;
    Convert::FileRun fileRun;  // after what it reports into
    // Written by the worker before it sets `done`; Done reads it only after joining.
    Convert::FileRunResult result;
    std::thread thread;

  private:
    Convert::FileRunOptions Reporting(Convert::FileRunOptions options) {
        // The callback's second argument is ignored; progress is measured against `total`, the
        // input file's size.
        options.progressed = [this](std::uint64_t done, std::uint64_t) { bytes = done; };
        // Cancel and the destructor set this flag; the run checks it.
        options.cancel = &cancel;
        return options;
    }
};

FileConversion::FileConversion(const QString& inputPath, Convert::Direction direction,
                               const Settings::InForce& settings, QWidget* parent)
    : QDialog(parent), input_(inputPath), settings_(settings), timer_(new QTimer(this)) {
    // The title names only the file, not its folder.
    setWindowTitle(QStringLiteral("Datei umrechnen – ") + QFileInfo(inputPath).fileName());
    auto* layout = new QVBoxLayout(this);
    BuildPreview(*layout);
    BuildChoices(*layout, parent);
    BuildRunArea(*layout);
    // Before the actions are connected: the values are filled once, below.
    ChooseDirection(direction);
    ConnectActions();
    // The first and only direct call of UpdateFormats, UpdateZones and ShowPreview while the
    // dialog is built; later calls come through the signals.
    FillValues(parent);
}

void FileConversion::BuildPreview(QVBoxLayout& layout) {
    // The preview is read-only; columns are assigned through the boxes below it.
    Preview = new QTableWidget(this);
    Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Preview->horizontalHeader()->setStretchLastSection(true);
    layout.addWidget(Preview, 1);
    auto* roles = new QHBoxLayout;
    // Box 0 chooses the name column; boxes 1 and up choose the input system's value columns
    // (columnNames[k-1]).
    for (QComboBox*& box : ColumnBoxes) {
        box = new QComboBox(this);
        roles->addWidget(box);
    }
    layout.addLayout(roles);
    ColumnHint = new QLabel(this);
    ColumnHint->setWordWrap(true);
    ColumnHint->setVisible(false);
    layout.addWidget(ColumnHint);
}

void FileConversion::BuildChoices(QVBoxLayout& layout, const QWidget* parent) {
    auto* form = new QFormLayout;
    DirectionBox = new QComboBox(this);
    for (const Convert::DirectionRow& row : Convert::kDirections)
        DirectionBox->addItem(QString::fromUtf8(DirectionText(row.direction)));
    form->addRow(QStringLiteral("Richtung:"), DirectionBox);
    // The zones start as the window converts.
    const Zones zones = ZonesOf(parent);
    GkZoneBox = new QComboBox(this);
    FillZoneBox(*GkZoneBox, kGkZones, zones.gk);
    form->addRow(QStringLiteral("Gauß-Krüger-Streifen:"), GkZoneBox);
    auto* utm = new QHBoxLayout;
    UtmZoneBox = new QComboBox(this);
    FillZoneBox(*UtmZoneBox, kUtmZones, zones.utm);
    ZonePrefixBox = new QCheckBox(QStringLiteral("Ostwert mit Zonenkennung"), this);
    ZonePrefixBox->setChecked(zones.utmPrefix);
    utm->addWidget(UtmZoneBox);
    utm->addWidget(ZonePrefixBox);
    utm->addStretch();
    form->addRow(QStringLiteral("UTM-Zone:"), utm);
    DatumBox = new QComboBox(this);
    // The entries follow Settings::DatumValues; ChosenRun indexes that array by the box's index.
    for (std::string_view datum : Settings::DatumValues) DatumBox->addItem(Text(datum));
    form->addRow(QStringLiteral("Bezugssystem (GK):"), DatumBox);
    StateBox = new QComboBox(this);
    for (const ZoneItem& item : StateItems()) StateBox->addItem(QString::fromUtf8(item.text));
    form->addRow(QStringLiteral("Bundesland:"), StateBox);
    MethodBox = new QComboBox(this);
    // Left empty here; FillValues adds the methods after the settings are known.
    form->addRow(QStringLiteral("Verfahren:"), MethodBox);
    HeightsBox = new QComboBox(this);
    HeightsBox->addItems(
        {QStringLiteral("ellipsoidisch wie bisher"), QStringLiteral("Normalhöhen DHHN2016")});
    form->addRow(QStringLiteral("Höhen:"), HeightsBox);
    FormatBox = new QComboBox(this);
    FormatBox->addItems({QStringLiteral("wie die Eingabe"), QStringLiteral("GPX"),
                         QStringLiteral("KML"), QStringLiteral("DXF"),
                         QStringLiteral("Excel-Arbeitsmappe (xlsx)")});
    form->addRow(QStringLiteral("Format:"), FormatBox);
    OutputEdit = new QLineEdit(this);
    form->addRow(QStringLiteral("Ausgabedatei:"), OutputEdit);
    KeepInputBox = new QCheckBox(QStringLiteral("Eingabekoordinaten vor die Ergebnisse"), this);
    // Checked by default; ChosenRun passes it on as conversion.keepInput.
    KeepInputBox->setChecked(true);
    form->addRow(QString(), KeepInputBox);
    layout.addLayout(form);
}

void FileConversion::BuildRunArea(QVBoxLayout& layout) {
    Progress = new QProgressBar(this);
    Progress->setRange(0, kProgressSteps);
    Progress->setVisible(false);
    layout.addWidget(Progress);
    Summary = new QLabel(this);
    // Long paths and messages wrap instead of widening the dialog beyond the screen.
    Summary->setWordWrap(true);
    // Plain text, so a message holding "<" or "&" shows as written.
    Summary->setTextFormat(Qt::PlainText);
    Summary->setVisible(false);
    layout.addWidget(Summary);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ConvertButton = new QPushButton(QStringLiteral("Umrechnen"), this);
    // Enter starts the run; during a run Start makes Cancel the default, and Done makes this one
    // the default again.
    ConvertButton->setDefault(true);
    ConvertButton->setAutoDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelButton->setVisible(false);
    CloseButton = new QPushButton(QStringLiteral("Schließen"), this);
    // Not auto-default, so focus on Close does not take Enter from Convert.
    CloseButton->setAutoDefault(false);
    buttons->addWidget(ConvertButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(CloseButton);
    layout.addLayout(buttons);
}

void FileConversion::ConnectActions() {
    for (std::size_t k = 0; k < ColumnBoxes.size(); ++k) {
        // `activated` fires only on a user's choice, so the setCurrentIndex calls inside
        // ChooseColumn do not call it again.
        connect(ColumnBoxes[k], &QComboBox::activated, this,
                [this, k](int index) { ChooseColumn(k, index); });
    }
    connect(ConvertButton, &QPushButton::clicked, this, &FileConversion::Start);
    connect(CancelButton, &QPushButton::clicked, this, &FileConversion::Cancel);
    // reject closes the dialog; with WA_DeleteOnClose, set by OpenFor, it is then deleted, and the
    // destructor cancels a running run.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DirectionBox, &QComboBox::currentIndexChanged, this, [this] {
        // A new direction resets the output path (UpdateFormats), the enabled boxes and the
        // preview with its columns.
        UpdateFormats();
        UpdateZones();
        ShowPreview();
    });
    connect(FormatBox, &QComboBox::currentIndexChanged, this, [this] { UpdateFormats(); });
    // The timer runs only from Start to Done.
    connect(timer_, &QTimer::timeout, this, &FileConversion::Poll);
}

// Example: a GPX input with GkToUtm becomes WgsToUtm, because the target is UTM; with GkToWgs it
// becomes WgsToGk.
void FileConversion::ChooseDirection(Convert::Direction direction) {
    // GPX holds latitude and longitude: from Gauss-Krüger or UTM it could only fail.
    if (IsGpxName(input_) && Convert::Row(direction).from != Core::System::Geographic) {
        direction = Convert::Row(direction).to == Core::System::Utm ||
                            Convert::Row(direction).from == Core::System::Utm
                        ? Convert::Direction::WgsToUtm
                        : Convert::Direction::WgsToGk;
    }
    // The box index is taken as the enum's value.
    DirectionBox->setCurrentIndex(static_cast<int>(direction));
}

void FileConversion::FillValues(const QWidget* parent) {
    // The seven parameters, each grid offered, and the official method; a grid entry's data is
    // its name.
    MethodBox->addItem(QStringLiteral("sieben Datum-Shift-Parameter (DHDN), Helmert (sonst)"));
    for (const Core::OfferedGrid& grid : GridChoices(settings_)) {
        MethodBox->addItem(QStringLiteral("Gitter ") + QString::fromStdString(grid.caption),
                           QString::fromStdString(grid.name));
    }
    const QString inForce = QString::fromStdString(settings_.gridName);
    MethodBox->addItem(QStringLiteral("amtlich (die des Bundeslands, sonst bundesweit)"));
    MethodBox->setCurrentIndex(settings_.choices.official ? MethodBox->count() - 1
                               : GridInForce(settings_)   ? MethodBox->findData(inForce)
                                                          : 0);
    DatumBox->setCurrentIndex(static_cast<int>(DatumIndex(settings_)));
    StateBox->setCurrentIndex(StateIndex(settings_));
    HeightsBox->setCurrentIndex(settings_.choices.normalHeights ? 1 : 0);
    // Set by name here; ShowPreview also sets it when the content itself is GPX.
    gpxInput_ = IsGpxName(input_);
    // Decides the decimal sign of the list a GPX input becomes (see ChosenRun).
    ListDecimalComma = QLocale::system().decimalPoint() == QLatin1Char(',');
    UpdateFormats();
    UpdateZones();
    ShowPreview();
    // A long file name or path must not push the buttons off the screen.
    const QScreen* screen = parent != nullptr && parent->screen() != nullptr
                                ? parent->screen()
                                : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect room = screen->availableGeometry();
        // The width is capped at the screen's, and the start size is at most 720 × 520.
        setMaximumWidth(room.width());
        resize(std::min(720, room.width()), std::min(520, room.height()));
    } else {
        resize(720, 520);
    }
    ConvertButton->setFocus();
}

// A GPS2GK window gives its Gauss-Krüger zone; a UtmWindow gives its UTM zone and prefix. Any
// other window leaves the Zones defaults.
FileConversion::Zones FileConversion::ZonesOf(const QWidget* window) {
    Zones zones;
    if (const auto* gk = qobject_cast<const GPS2GK*>(window)) zones.gk = gk->Zone();
    if (const auto* utm = qobject_cast<const UtmWindow*>(window)) {
        // Its Gauss-Krüger results lie in the zone nearest to each point.
        zones.gk = std::nullopt;
        zones.utm = utm->UtmZone();
        zones.utmPrefix = utm->ZonePrefix();
    }
    return zones;
}

void FileConversion::UpdateZones() {
    const Convert::DirectionRow& row = Convert::Row(ChosenDirection());
    // Gauss-Krüger input carries its zone in the easting.
    GkZoneBox->setEnabled(row.to == Core::System::GaussKrueger);
    UtmZoneBox->setEnabled(row.from == Core::System::Utm || row.to == Core::System::Utm);
    ZonePrefixBox->setEnabled(row.to == Core::System::Utm);
    // Between WGS84 and UTM, both ETRS89, no datum is crossed.
    const bool gaussKrueger =
        row.from == Core::System::GaussKrueger || row.to == Core::System::GaussKrueger;
    DatumBox->setEnabled(gaussKrueger);
    StateBox->setEnabled(gaussKrueger);
    MethodBox->setEnabled(gaussKrueger);
}

// A disabled zone box still gives its zone; only the prefix depends on its box being enabled.
FileConversion::Zones FileConversion::ChosenZones() const {
    Zones zones;
    zones.gk = ZoneIn(*GkZoneBox);
    zones.utm = ZoneIn(*UtmZoneBox);
    // The prefix counts only when the output is UTM, the only case in which UpdateZones enables
    // its box.
    zones.utmPrefix = ZonePrefixBox->isEnabled() && ZonePrefixBox->isChecked();
    return zones;
}

// A std::thread destroyed while joinable ends the program, so a running run is cancelled and
// joined first.
FileConversion::~FileConversion() {
    if (run_ && run_->thread.joinable()) {
        run_->cancel = true;
        // The cancelled run discards its output itself.
        run_->thread.join();
    }
}

// Example: "C:/Daten/punkte.txt", to Gauss-Krüger as a delimited list, gives
// "C:\Daten\punkte-gk.txt". An input without a suffix gets "txt", and a GPX input gets "csv"
// unless a format is chosen. completeBaseName keeps inner dots: "a.b.txt" gives "a.b".
QString FileConversion::DefaultOutput(const QString& inputPath, Core::System to,
                                      Convert::Format format) {
    const QFileInfo info(inputPath);
    QString suffix = info.suffix().isEmpty() ? QStringLiteral("txt") : info.suffix();
    // A GPX file's points come out as a list a spreadsheet opens.
    if (IsGpxName(inputPath)) suffix = QStringLiteral("csv");
    if (format == Convert::Format::Gpx) suffix = QStringLiteral("gpx");
    if (format == Convert::Format::Kml) suffix = QStringLiteral("kml");
    if (format == Convert::Format::Dxf) suffix = QStringLiteral("dxf");
    if (format == Convert::Format::Xlsx) suffix = QStringLiteral("xlsx");
    const char* tag = to == Core::System::Geographic     ? "wgs84"
                      : to == Core::System::GaussKrueger ? "gk"
                                                         : "utm";
    // Shown and edited in the user's own notation of paths ("C:\\Daten\\…" on Windows).
    return QDir::toNativeSeparators(info.dir().filePath(info.completeBaseName() + QLatin1Char('-') +
                                                        QLatin1String(tag) + QLatin1Char('.') +
                                                        suffix));
}

void FileConversion::ChooseAndOpen(Convert::Direction direction, const Settings::InForce& settings,
                                   QWidget* parent) {
    const QString path = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Datei umrechnen"), FileChooserFolder(),
        QStringLiteral("Punktdateien (*.txt *.csv *.gpx *.xlsx);;Alle Dateien (*)"));
    KeepFileFolder(path);
    // A cancelled chooser gives an empty path, and no dialog opens.
    if (!path.isEmpty()) OpenFor(path, direction, settings, parent);
}

FileConversion* FileConversion::OpenFor(const QString& path, Convert::Direction direction,
                                        const Settings::InForce& settings, QWidget* parent) {
    // The dialog is not modal and deletes itself when closed; the returned pointer is valid only
    // until then.
    auto* dialog = new FileConversion(path, direction, settings, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

Convert::Direction FileConversion::ChosenDirection() const {
    // The box's entries are in kDirections order, so its index selects the row.
    return Convert::kDirections[static_cast<std::size_t>(DirectionBox->currentIndex())].direction;
}

void FileConversion::UpdateFormats() {
    const Core::System to = Convert::Row(ChosenDirection()).to;
    // GPX and KML hold latitude and longitude only, a drawing easting and northing only.
    const auto fits = [to](int entry) {
        const std::optional<Convert::Format> format = FormatOfEntry(entry);
        if (format == Convert::Format::Gpx || format == Convert::Format::Kml)
            return to == Core::System::Geographic;
        if (format == Convert::Format::Dxf) return to != Core::System::Geographic;
        return true;
    };
    // Example: KML was chosen and the direction turns to WgsToGk; the format falls back to entry
    // 0.
    if (!fits(FormatBox->currentIndex())) FormatBox->setCurrentIndex(0);
    for (int i = 1; i < FormatBox->count(); ++i) {
        // In a QStandardItemModel, role Qt::UserRole - 1 holds the item flags: 0 disables the
        // entry, and an invalid QVariant restores the default flags.
        FormatBox->model()->setData(FormatBox->model()->index(i, 0),
                                    fits(i) ? QVariant() : QVariant(0), Qt::UserRole - 1);
    }
    // The path is rewritten on each change of direction or format, replacing any path the user
    // typed.
    OutputEdit->setText(
        DefaultOutput(input_, to, ChosenFormat().value_or(Convert::Format::Delimited)));
}

std::optional<Convert::Format> FileConversion::ChosenFormat() const {
    return FormatOfEntry(FormatBox->currentIndex());
}

void FileConversion::ShowPreview() {
    const Convert::DirectionRow& row = Convert::Row(ChosenDirection());
    Preview->clear();
    Preview->setRowCount(0);
    // Read as the run reads it: a file it refuses shows why in its place.
    const Convert::FilePreview file =
        Convert::PreviewFile(input_.toStdString(), row.from, kPreviewLines);
    // Only ever set here, never cleared, so a GPX file keeps its GPX handling.
    if (file.gpx) gpxInput_ = true;
    const Convert::Dialect& dialect = file.dialect;
    const std::size_t widest = file.widest;
    std::vector<QStringList> rows;
    // A refused file shows the reason as the single cell of the first row.
    if (file.refusal) rows.push_back({Text(*file.refusal)});
    for (const std::vector<std::string>& record : file.records) {
        QStringList cells;
        for (const std::string& field : record) cells += Text(field);
        rows.push_back(cells);
    }
    // The columns as the header names them, else as the widest line has them; the user may
    // choose others.
    found_ = dialect.namedColumns.value_or(Convert::Columns::Found(widest));
    // At least four columns, so each role box has entries even for narrow lines: widest 2 gives 4
    // columns.
    const int columns = static_cast<int>(std::max<std::size_t>(widest, 4));
    Preview->setColumnCount(columns);
    Preview->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        // Rows shorter than the widest leave their last cells empty.
        for (int c = 0; c < rows[static_cast<std::size_t>(r)].size(); ++c)
            Preview->setItem(r, c, new QTableWidgetItem(rows[static_cast<std::size_t>(r)][c]));
    }
    for (std::size_t k = 0; k < ColumnBoxes.size(); ++k) {
        QComboBox* box = ColumnBoxes[k];
        box->clear();
        // The name box's "–" entry shifts its column entries by one; a value box's entry 0 is
        // column 1.
        if (k == 0) box->addItem(QStringLiteral("Name: –"));
        const QString role = k == 0 ? QStringLiteral("Name")
                                    : QString::fromUtf8(Core::Info(row.from).columnNames[k - 1]);
        for (int c = 0; c < columns; ++c) {
            box->addItem(role + QStringLiteral(": Spalte ") + Text(std::to_string(c + 1)));
        }
        const std::optional<std::size_t> column = k == 0 ? found_.name : found_.values[k - 1];
        // Example: a name found in column 0 selects entry 1; a value in column 2 selects entry 2;
        // a value not found selects entry 0, that is column 1.
        box->setCurrentIndex(column ? static_cast<int>(*column) + (k == 0 ? 1 : 0) : 0);
        // Records each box's entry, so ChooseColumn knows the choice before a change.
        shownColumns_[k] = box->currentIndex();
    }
    ColumnHint->setVisible(false);
    UpdateHeaders();
    Preview->resizeColumnsToContents();
}

// A value box with no current entry (-1) counts as column 0.
Convert::Columns FileConversion::ChosenColumns() const {
    Convert::Columns columns;
    const int name = ColumnBoxes[0]->currentIndex();
    if (name > 0) columns.name = static_cast<std::size_t>(name - 1);
    for (std::size_t k = 0; k < columns.values.size(); ++k)
        columns.values[k] =
            static_cast<std::size_t>(std::max(0, ColumnBoxes[k + 1]->currentIndex()));
    return columns;
}

namespace {

// The column of entry `index` of the column box `k`; none for the name box's "–".
std::optional<std::size_t> ColumnOfEntry(std::size_t k, int index) {
    // ColumnOfEntry and EntryOfColumn are inverses: for the name box, entry 3 is column 2 and
    // column 2 is entry 3; for a value box, entry and column are equal.
    if (k == 0) {
        if (index <= 0) return std::nullopt;
        return static_cast<std::size_t>(index - 1);
    }
    return static_cast<std::size_t>(std::max(0, index));
}

int EntryOfColumn(std::size_t k, std::optional<std::size_t> column) {
    if (!column) return 0;
    return static_cast<int>(*column) + (k == 0 ? 1 : 0);
}

QString RoleName(const QComboBox& box) {
    // The text before the colon, so "Name: Spalte 2" gives "Name".
    return box.currentText().section(QLatin1Char(':'), 0, 0);
}

}  // namespace

// Example: box 1 shows column 1 and the user picks column 3, which box 2 holds. Box 2 takes column
// 1, and the hint reads "Spalte 3 war …; … ist nun Spalte 1.". When the name box was on "–", it
// returns to its former entry instead.
void FileConversion::ChooseColumn(std::size_t k, int index) {
    QComboBox* box = ColumnBoxes[k];
    // `activated` passes the index already current, so the index is set only when it differs.
    if (box->currentIndex() != index) box->setCurrentIndex(index);
    const std::optional<std::size_t> column = ColumnOfEntry(k, index);
    const std::optional<std::size_t> former = ColumnOfEntry(k, shownColumns_[k]);
    QString hint;
    // A name set to "–" has no column and can clash with nothing, so the loop does not run.
    for (std::size_t j = 0; j < ColumnBoxes.size() && column; ++j) {
        if (j == k || ColumnOfEntry(j, ColumnBoxes[j]->currentIndex()) != column) continue;
        QComboBox* other = ColumnBoxes[j];
        const QString columnText = QStringLiteral("Spalte ") + QString::number(*column + 1);
        if (!former) {
            // A value needs a column: the name cannot hand it "–".
            box->setCurrentIndex(shownColumns_[k]);
            hint = columnText + QStringLiteral(" ist schon ") + RoleName(*other) +
                   QStringLiteral("; eine Spalte hat nur eine Bedeutung.");
            break;
        }
        other->setCurrentIndex(EntryOfColumn(j, former));
        // The swapped box's record is updated too; otherwise its next change would swap from a
        // stale column.
        shownColumns_[j] = other->currentIndex();
        hint = columnText + QStringLiteral(" war ") + RoleName(*other) + QStringLiteral("; ") +
               RoleName(*other) + QStringLiteral(" ist nun Spalte ") +
               QString::number(*former + 1) + QLatin1Char('.');
        break;
    }
    // After a return to the former entry this records that entry again.
    shownColumns_[k] = box->currentIndex();
    ColumnHint->setText(hint);
    ColumnHint->setVisible(!hint.isEmpty());
    UpdateHeaders();
}

// A column shows its role's name, else "Spalte n"; a value role set later in the loop overrides
// "Name" on a shared column.
void FileConversion::UpdateHeaders() {
    const Convert::Columns columns = ChosenColumns();
    const auto names = Core::Info(Convert::Row(ChosenDirection()).from).columnNames;
    QStringList headers;
    for (int c = 0; c < Preview->columnCount(); ++c) {
        const auto column = static_cast<std::size_t>(c);
        QString header = QStringLiteral("Spalte ") + Text(std::to_string(c + 1));
        if (columns.name == column) header = QStringLiteral("Name");
        for (std::size_t k = 0; k < columns.values.size(); ++k) {
            if (columns.values[k] == column) header = QString::fromUtf8(names[k]);
        }
        headers += header;
    }
    Preview->setHorizontalHeaderLabels(headers);
}

// Compares every pair of value columns, and the name with each value. Example: values {0, 1, 1}
// give "Spalte 2 hat zwei Bedeutungen…".
std::optional<QString> FileConversion::ColumnRefusal() const {
    const Convert::Columns chosen = ChosenColumns();
    for (std::size_t i = 0; i < chosen.values.size(); ++i) {
        for (std::size_t j = 0; j < chosen.values.size(); ++j) {
            if ((i != j && chosen.values[i] == chosen.values[j]) ||
                chosen.name == chosen.values[i]) {
                return QStringLiteral("Spalte ") + QString::number(chosen.values[i] + 1) +
                       QStringLiteral(
                           " hat zwei Bedeutungen. Bitte jeder Angabe eine "
                           "eigene Spalte zuordnen.");
            }
        }
    }
    return std::nullopt;
}

Convert::FileRunOptions FileConversion::ChosenRun(const std::string& output) const {
    const Convert::DirectionRow& row = Convert::Row(ChosenDirection());
    Convert::FileRunOptions options;
    options.frontEnd = Convert::FrontEnd::Dialog;
    options.inputs = {input_.toStdString()};
    options.output = output;
    // The settings in force, with what the dialog changes for this run.
    Settings::InForce chosen = settings_;
    // The last entry is the official method.
    chosen.choices.official = MethodBox->currentIndex() == MethodBox->count() - 1;
    // Entry 0 and the official entry carry no data, so the grid name is empty for them.
    chosen.gridName = MethodBox->currentData().toString().toStdString();
    chosen.choices.normalHeights = HeightsBox->currentIndex() == 1;
    // max keeps an index of -1 at the first datum; at() throws for an index past the array.
    chosen.choices.datum = std::string(
        Settings::DatumValues.at(static_cast<std::size_t>(std::max(0, DatumBox->currentIndex()))));
    chosen.choices.state = StateCodeAt(StateBox->currentIndex());
    options.choices = Convert::ChoicesInForce(chosen);
    Convert::Conversion& conversion = options.conversion;
    conversion.point.from = row.from;
    conversion.point.to = row.to;
    const Zones zones = ChosenZones();
    conversion.point.gkZone = zones.gk;
    conversion.point.utmZone = zones.utm;
    conversion.point.utmZonePrefix = zones.utmPrefix;
    conversion.keepInput = KeepInputBox->isChecked();
    // Without a choice of the user, each line's field count decides, as in korvan-convert.
    if (const Convert::Columns chosen = ChosenColumns(); chosen != found_)
        conversion.columns = chosen;
    options.stream.format = ChosenFormat();
    // A GPX input with "wie die Eingabe" becomes a delimited list with the system's decimal sign.
    if (gpxInput_ && !options.stream.format) {
        // A list of a GPX file's points in the dialect a spreadsheet of the user's reads.
        options.stream.format = Convert::Format::Delimited;
        options.stream.decimalComma = ListDecimalComma;
    }
    return options;
}

// True when no file is at the path; otherwise the user decides, and Escape or Enter keeps the
// file.
bool FileConversion::MayReplace(const std::string& output) {
    if (!QFileInfo::exists(QString::fromStdString(output))) return true;
    QMessageBox ask(QMessageBox::Question, windowTitle(),
                    QStringLiteral("Datei „") + Text(output) +
                        QStringLiteral("“ besteht schon. Datei „") +
                        QFileInfo(Text(output)).fileName() + QStringLiteral("“ ersetzen?"),
                    QMessageBox::NoButton, this);
    ask.setTextFormat(Qt::PlainText);
    QPushButton* yes = ask.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton* no = ask.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
    // A reflexive Enter keeps the old file.
    ask.setDefaultButton(no);
    ask.setEscapeButton(no);
    ask.exec();
    return ask.clickedButton() == yes;
}

// The checks run in this order, and each refusal shows a warning and starts nothing. The question
// about an existing file comes after the method and file checks and before OpenOutput.
void FileConversion::Start() {
    // A second click during a run does nothing.
    if (run_) return;
    const std::string output = OutputEdit->text().trimmed().toStdString();
    const auto refuse = [this](const QString& why) {
        QMessageBox::warning(this, windowTitle(), why);
    };
    if (output.empty()) return refuse(QStringLiteral("Bitte eine Ausgabedatei angeben."));
    if (const auto refusal = ColumnRefusal()) return refuse(*refusal);
    // Owned locally until the thread starts, so an early return destroys the Run before any thread
    // exists.
    auto run = std::make_unique<Run>(ChosenRun(output));
    // The thread gets a raw pointer. Moving the unique_ptr into run_ keeps the same object, and
    // Done and the destructor join before freeing it.
    Run* state = run.get();
    if (const auto refusal = run->fileRun.ChooseMethod()) return refuse(Text(*refusal));
    if (const auto refusal = run->fileRun.CheckFiles()) return refuse(Text(*refusal));
    if (!MayReplace(output)) return;
    if (const auto refusal = run->fileRun.OpenOutput()) return refuse(Text(*refusal));
    // The input's size in bytes, against which Poll measures the bytes done.
    run->total = Platform::RegularFileSize(input_.toStdString());
    run->thread = std::thread([state] {
        state->result = state->fileRun.Convert();
        state->done = true;
    });
    run_ = std::move(run);

    Progress->setValue(0);
    Progress->setVisible(true);
    Summary->setVisible(false);
    ConvertButton->setEnabled(false);
    CancelButton->setVisible(true);
    // Enter now cancels the run.
    CancelButton->setDefault(true);
    CancelButton->setFocus();
    timer_->start(kPollMilliseconds);
}

void FileConversion::Cancel() {
    // Only sets the flag; the run ends on its own, and Poll then finds `done`.
    if (run_) run_->cancel = true;
}

// Bytes are clamped to the total, so 5000000 bytes done of 4000000 shows 1000; a total of 0 shows
// 0.
void FileConversion::Poll() {
    if (!run_) return;
    const std::uint64_t total = run_->total;
    const std::uint64_t bytes = std::min(run_->bytes.load(), total);
    Progress->setValue(total == 0 ? 0 : static_cast<int>(bytes * kProgressSteps / total));
    // Done moves run_ out, so it runs once per run.
    if (run_->done) Done();
}

void FileConversion::Done() {
    timer_->stop();
    std::unique_ptr<Run> run = std::move(run_);
    // The worker sets `done` as its last step, so this join returns at once.
    run->thread.join();
    const Convert::FileRunResult& result = run->result;
    QString text;
    for (const std::string& message : result.messages) {
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += Text(message);
    }
    // A fatal result leaves the bar where the run stopped; otherwise it shows full.
    Progress->setValue(result.counts.fatal ? Progress->value() : kProgressSteps);
    CancelButton->setVisible(false);
    ConvertButton->setEnabled(true);
    ConvertButton->setDefault(true);
    text = Breakable(text);
    Summary->setText(text);
    Summary->setVisible(true);
    // open() shows the box without blocking, and it deletes itself when closed.
    auto* box =
        new QMessageBox(result.counts.fatal ? QMessageBox::Warning : QMessageBox::Information,
                        windowTitle(), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDefaultButton(QMessageBox::Ok);
    box->open();
    // Emitted at the end of every run, whether it succeeded, failed or was cancelled.
    emit Finished();
}

}  // namespace Forms
