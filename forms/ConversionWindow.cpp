/*
 * Builds the window the three conversion windows share and runs its computation. The constructor
 * places boxes, labels and buttons from the layout table, wires the buttons, Return and edits, and
 * fills the context menu with the window entries and the datum, state and height choices.
 * Cmd_Click(4) reads all three boxes, hands them to the subclass's ComputePoint, and only then
 * writes the labels, the map point and the transformation used, and updates the title and entries.
 * A choice saves the shared settings, greys and retitles every open conversion window through
 * NewSettingsInForce, then recomputes this one when its boxes read.
 */
#include "ConversionWindow.hpp"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <charconv>

#include "FEinstell.hpp"
#include "FileConversion.hpp"
#include "GridMethod.hpp"
#include "NumberBox.hpp"
#include "ReportError.hpp"
#include "ResultLabel.hpp"
#include "WindowTools.hpp"
#include "geodesy/RuntimeError.hpp"
#include "settings/AngleText.hpp"
#include "settings/NumberText.hpp"
#include "settings/Settings.hpp"

namespace Forms {

namespace {

// Skipping an empty text leaves the clipboard as it was when nothing has been computed.
void CopyToClipboard(const QString& text) {
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

// A result in degrees as degrees, minutes and seconds; empty before a computation.
QString DmsText(const ResultLabel& label) {
    const std::string number = label.Number().toStdString();
    double degrees = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), degrees);
    // The whole text must be one number: an empty label, a text from_chars rejects, or one with
    // characters after the number gives an empty result, which CopyToClipboard then ignores;
    // "51.5" gives 51.5, "51.5x" nothing.
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) return {};
    return QString::fromStdString(TextRules::DegreesToDmsText(degrees));
}

}  // namespace

// The order of steps matters: the controls exist before the Tab order, the menus and the saved
// caption places read them, and Form_Load comes last because it ticks the menus and places the
// height captions.
ConversionWindow::ConversionWindow(const ConversionLayout& layout, Settings::InForce& settings,
                                   QWidget* parent)
    : QWidget(parent), layout_(layout), settings_(settings) {
    setWindowIcon(PictureIcon(Picture::Globe));
    SetFixedFrame(*this, layout.clientWidth, layout.clientHeight, layout.dialogFrame);
    setFont(DialogFont());
    MakeBackground(this, Picture::LetterH);

    // Box k and its caption come from layout.inputs[k], so Cmd_Click later reads Text1[k] with
    // that same entry's reader.
    for (std::size_t k = 0; k < 3; ++k) {
        const ConversionLayout::Input& input = layout.inputs[k];
        TextCaption[k] =
            MakeLabel(this, QString::fromUtf8(input.caption), TwipsRect(input.captionPlace));
        Text1[k] =
            MakeNumberBox(this, QString::fromUtf8(input.startText), TwipsRect(input.boxPlace));
    }
    for (std::size_t k = 0; k < 3; ++k) {
        const ConversionLayout::Result& result = layout.results[k];
        LbCaption[k] =
            MakeLabel(this, QString::fromUtf8(result.caption), TwipsRect(result.captionPlace));
        Lb[k] = new ResultLabel(this);
        Lb[k]->setGeometry(TwipsRect(result.labelPlace));
    }
    // Each label's actions include a map entry that AddCopyActions also records in mapActions_,
    // which UpdateResultActions switches on its own.
    for (std::size_t k = 0; k < 3; ++k) AddCopyActions(Lb[k], layout.results[k].degrees);

    // Only indices 0, 2 and 4 get buttons; 1 and 3 stay null and are never connected.
    Cmd[0] = MakePictureButton(this, Picture::Settings, QStringLiteral("Datum-Shift-Parameter"),
                               TwipsRect(3765, 195, 705, 735));
    Cmd[4] = MakePictureButton(this, Picture::Start, QStringLiteral("Berechnen"),
                               TwipsRect(4545, 195, 705, 765));
    Cmd[2] = MakePictureButton(this, Picture::Door, QStringLiteral("Schließen"),
                               TwipsRect(4575, 1215, 705, 765));
    for (int index : {0, 2, 4}) {
        // Each lambda captures its index, so the one slot Cmd_Click serves all three buttons.
        connect(Cmd[index], &QPushButton::clicked, this, [this, index] { Cmd_Click(index); });
    }

    // The Tab key goes down the boxes in the order a point is typed, then to computing, the
    // parameters and, last, closing: a key typed after a Tab never lands on the close button.
    setTabOrder(Text1[0], Text1[1]);
    setTabOrder(Text1[1], Text1[2]);
    setTabOrder(Text1[2], Cmd[4]);
    setTabOrder(Cmd[4], Cmd[0]);
    setTabOrder(Cmd[0], Cmd[2]);
    // The point is typed from its first value: the caret starts there with the start value
    // selected, so that typing at once replaces it.
    Text1[0]->setFocus();
    Text1[0]->selectAll();

    for (NumberBox* box : Text1) {
        // Return and the keypad's Enter; no button is the default button.
        connect(box, &QLineEdit::returnPressed, this, [this] { Cmd_Click(4); });
        // textEdited is emitted only for the user's edits, not for setText, so filling the boxes
        // from code does not grey the results by itself.
        connect(box, &QLineEdit::textEdited, this, &ConversionWindow::MarkResultsStale);
    }
    // Only the first box splits a pasted row; a row pasted into the second or third box is not
    // handled here.
    Text1[0]->SetPasteHandler([this](const QString& text) { return PasteRow(text); });

    MenuOtherWindow =
        AddWindowEntry(QString::fromUtf8(layout.otherWindow), QKeySequence(Qt::CTRL | Qt::Key_G),
                       [this] { layout_.openOtherWindow(*this); });
    // The predicate is true only for a window that does not end the program while another window
    // is open.
    MenuAbout = AddWindowKeys(
        *this, settings_, [this] { CopyAllResults(); },
        [this] { return !ClosesTheProgram() && AnotherWindowOpen(*this); });
    MenuConvertFile =
        AddWindowEntry(QStringLiteral("Datei umrechnen …"), QKeySequence(Qt::CTRL | Qt::Key_O),
                       [this] { FileConversion::ChooseAndOpen(FileDirection(), settings_, this); });
    AddSystemMenus();
    setAcceptDrops(true);
    // The actions added to the window form its context menu; the result labels set their own in
    // AddCopyActions.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // The places are taken before any caption is widened or moved, so ShowHeightCaptions always
    // starts from the layout's places, not from an earlier change.
    heightCaptionPlaces_ = {TextCaption[2]->geometry(), LbCaption[2]->geometry()};
    // Before the first computation the first label is empty, so every copy and map entry starts
    // switched off.
    UpdateResultActions();
    Form_Load();
}

// Entries made before AddSystemMenus are appended before the separator exists and so still end up
// above it; later ones are inserted just above it.
QAction* ConversionWindow::AddWindowEntry(const QString& text, const QKeySequence& shortcut,
                                          const std::function<void()>& open) {
    auto* entry = new QAction(text, this);
    entry->setShortcut(shortcut);
    // The shortcut shown beside the entry is how users learn it.
    entry->setShortcutVisibleInContextMenu(true);
    connect(entry, &QAction::triggered, this, open);
    // The ways to other windows stay together, above the choices.
    if (systemSeparator_ != nullptr) {
        insertAction(systemSeparator_, entry);
    } else {
        addAction(entry);
    }
    return entry;
}

namespace {

// clang-format off
const std::array<ZoneItem, 4> kDatumItems{{
    {"DHDN (West, Bayern, Berlin-West)",                        0},
    {"42/83 (Brandenburg, Mecklenburg-Vorp., Sachsen-Anhalt)", 1},
    {"RD/83 (Sachsen)",                                         2},
    {"PD/83 (Thüringen)",                                       3},
}};
// The second value is what the menu hands its callback: for datums an index of
// Settings::DatumValues, for heights 1 means normal heights.
const std::array<ZoneItem, 2> kHeightItems{{
    {"ellipsoidisch wie bisher", 0},
    {"Normalhöhen DHHN2016",     1},
}};
// clang-format on

}  // namespace

void ConversionWindow::AddSystemMenus() {
    // A callback given no index falls back to item 0: the first datum, the first state entry, or
    // the heights as the method passes them.
    QMenu* datums = MakeZoneMenu(
        QStringLiteral("Bezugssystem"), kDatumItems, MenuDatum, *this,
        [this](std::optional<int> k) { ChooseDatum(static_cast<std::size_t>(k.value_or(0))); });
    QMenu* states =
        MakeZoneMenu(QStringLiteral("Bundesland"), StateItems(), MenuState, *this,
                     [this](std::optional<int> k) { ChooseState(StateCodeAt(k.value_or(0))); });
    QMenu* heights = MakeZoneMenu(QStringLiteral("Höhen"), kHeightItems, MenuHeights, *this,
                                  [this](std::optional<int> k) { ChooseHeights(k == 1); });
    // The separator is kept before it is added, so entries added later through AddWindowEntry go
    // above the choice menus.
    systemSeparator_ = MakeSeparator(*this);
    addAction(systemSeparator_);
    addActions({datums->menuAction(), states->menuAction(), heights->menuAction()});
    TickChoices();
}

// Ticks come only from the shared settings, so NewSettingsInForce calling this on every window
// keeps all menus in step.
void ConversionWindow::TickChoices() {
    TickZone(kDatumItems, MenuDatum, static_cast<int>(DatumIndex(settings_)));
    TickZone(StateItems(), MenuState, StateIndex(settings_));
    TickZone(kHeightItems, MenuHeights, settings_.choices.normalHeights ? 1 : 0);
}

void ConversionWindow::ChooseState(const std::string& code) {
    // Choosing the entry already in force returns at once: nothing is saved, greyed or recomputed.
    if (code == settings_.choices.state) return;
    settings_.choices.state = code;
    ChoicesChanged();
}

void ConversionWindow::ChooseDatum(std::size_t index) {
    // at() throws std::out_of_range for an index beyond Settings::DatumValues.
    const std::string datum(Settings::DatumValues.at(index));
    if (datum == settings_.choices.datum) return;
    settings_.choices.datum = datum;
    ChoicesChanged();
}

void ConversionWindow::ChooseHeights(bool normalHeights) {
    if (normalHeights == settings_.choices.normalHeights) return;
    settings_.choices.normalHeights = normalHeights;
    ChoicesChanged();
}

// Order: save, grey and retitle every window (this one included), then recompute only this window;
// the others stay greyed until their own next computation.
void ConversionWindow::ChoicesChanged() {
    // In force whether or not GPS.ini can keep it; the user is told when it cannot.
    if (const auto failure = Settings::SaveSettings(settings_))
        ReportSaveFailure(*failure, settings_.iniPath, "ini", this);
    NewSettingsInForce();
    RecomputeIfReadable();
}

void ConversionWindow::Form_Load() {
    const Settings::LoadedSettings loaded = Settings::LoadSettings(settings_);
    // settings_ refers to the object every window shares, so the reloaded values are in force for
    // all of them.
    settings_ = loaded.settings;
    ReportUnreadableValues(loaded, this);
    // The method may have changed with the settings file.
    usedTransformation_ = nullptr;
    TickChoices();
    UpdateTitle();
    ShowHeightCaptions();
}

QString ConversionWindow::TitleText() const {
    // Parts in order: caption, datum, state, method, then the subclass's notes; an empty part is
    // left out.
    QStringList parts{QString::fromUtf8(layout_.caption)};
    if (const QString datum = DatumTitlePart(settings_); !datum.isEmpty()) parts += datum;
    if (const QString state = StateTitlePart(settings_); !state.isEmpty()) parts += state;
    if (const QString method = MethodTitlePart(settings_, usedTransformation_); !method.isEmpty())
        parts += method;
    parts += TitleNotes();
    // The title bar's font is the system's; the window's own, in bold as many window managers
    // draw titles, measures no narrower than it.
    QFont font = QApplication::font();
    font.setBold(true);
    // The fitted title must leave TitleBarReserve of the window's width for the title bar's own
    // buttons.
    return FittedTitle(parts, QFontMetrics(font), width() - TitleBarReserve);
}

Convert::Direction ConversionWindow::FileDirection() const {
    return Convert::Direction::GkToWgs;
}

void ConversionWindow::closeEvent(QCloseEvent* event) {
    // Only the program-ending window asks the others; when one refuses, ignoring the event keeps
    // this window open.
    if (ClosesTheProgram() && !CloseOtherWindows(*this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ConversionWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only a single local file is accepted, so a drop of anything else is not offered.
    if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void ConversionWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // The same test again, since only an accepted drop may start a file conversion.
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    KeepFileFolder(urls.front().toLocalFile());
    FileConversion::OpenFor(urls.front().toLocalFile(), FileDirection(), settings_, this);
}

QStringList ConversionWindow::TitleNotes() const {
    return {};
}

void ConversionWindow::UpdateTitle() {
    setWindowTitle(TitleText());
}

QString ConversionWindow::AllResults() const {
    // Number() holds the label's bare number, which ResultRow joins into one row.
    return ResultRow({Lb[0]->Number(), Lb[1]->Number(), Lb[2]->Number()});
}

bool ConversionWindow::HasFreshResults() const {
    // The three labels are always set and greyed together (Cmd_Click, MarkResultsStale), so the
    // first one stands for all.
    return !Lb[0]->Number().isEmpty() && !Lb[0]->IsStale();
}

void ConversionWindow::MarkResultsStale() {
    for (ResultLabel* label : Lb) label->SetStale(true);
    UpdateResultActions();
}

void ConversionWindow::TakePoint(const std::array<QString, 3>& texts) {
    // setText emits no textEdited, so a point handed over does not grey the results here.
    for (std::size_t k = 0; k < texts.size(); ++k) Text1[k]->setText(texts[k]);
    Text1[0]->SelectForCorrection();
}

void ConversionWindow::UpdateResultActions() {
    const bool fresh = HasFreshResults();
    for (ResultLabel* label : Lb) {
        for (QAction* action : label->actions()) action->setEnabled(fresh);
    }
    // A window whose ComputePoint gives no latitude and longitude keeps the map entries off even
    // with fresh results.
    for (QAction* map : mapActions_) map->setEnabled(fresh && mapPoint_.has_value());
}

void ConversionWindow::CopyAllResults() {
    if (HasFreshResults()) CopyToClipboard(AllResults());
}

void ConversionWindow::ShowResultOnMap() {
    if (HasFreshResults() && mapPoint_) ShowOnMap((*mapPoint_)[0], (*mapPoint_)[1], this);
}

bool ConversionWindow::Reads(std::size_t box, const QString& text) const {
    // The box's own reader runs on the trimmed text with a comma made the point; its number is
    // discarded, and any exception means the text does not read.
    try {
        static_cast<void>(
            layout_.inputs[box].read(TextRules::DecimalCommaAsPoint(text.trimmed().toStdString())));
        return true;
    } catch (...) {
        return false;
    }
}

void ConversionWindow::RecomputeIfReadable() {
    // Every box is checked first, so an unreadable input only greys the results without a message;
    // an error of the computation itself is still reported by Cmd_Click.
    for (std::size_t k = 0; k < Text1.size(); ++k) {
        if (!Reads(k, Text1[k]->text())) {
            MarkResultsStale();
            return;
        }
    }
    Cmd_Click(4);
}

bool ConversionWindow::PasteRow(const QString& text) {
    const QStringList fields = SplitPastedRow(text);
    // A text the first box reads whole as one number, such as "54 4 19.77", is not split but left
    // to the ordinary paste.
    if (fields.size() < 2 || fields.size() > 3 || Reads(0, text)) return false;
    for (std::size_t k = 0; k < static_cast<std::size_t>(fields.size()); ++k) {
        // Field k must read in box k; one failure rejects the row before any box is changed.
        if (!Reads(k, fields[static_cast<qsizetype>(k)])) return false;
    }
    // With two fields only the first two boxes are filled; the height box keeps its text.
    for (std::size_t k = 0; k < static_cast<std::size_t>(fields.size()); ++k)
        Text1[k]->setText(fields[static_cast<qsizetype>(k)]);
    // setText emits no textEdited, so the results are greyed here explicitly.
    MarkResultsStale();
    // With two numbers the height is still to be typed; with three, Enter computes.
    Text1[2]->SelectForCorrection();
    return true;
}

std::array<QString, 2> ConversionWindow::HeightCaptions() const {
    return {QString::fromUtf8(layout_.inputs[2].caption),
            QString::fromUtf8(layout_.results[2].caption)};
}

void ConversionWindow::ShowHeightCaptions() {
    // Side 0 is the input caption of the direction's source system, side 1 the result caption of
    // its target system.
    const Convert::DirectionRow& row = Convert::Row(FileDirection());
    const std::array<QLabel*, 2> captions{TextCaption[2], LbCaption[2]};
    const std::array<Core::System, 2> systems{row.from, row.to};
    const std::array<QWidget*, 2> boxes{Text1[2], Lb[2]};
    const std::array<QString, 2> seeds = HeightCaptions();
    for (std::size_t k = 0; k < 2; ++k) {
        QLabel& caption = *captions[k];
        caption.setGeometry(heightCaptionPlaces_[k]);
        QString text = seeds[k];
        QString tip;
        // With normal heights a geographic side shows the ellipsoidal height over GRS80 and any
        // other side the NHN height, whatever the layout's caption.
        if (settings_.choices.normalHeights) {
            const bool normal = systems[k] != Core::System::Geographic;
            text = normal ? QStringLiteral("NHN (m)") : QStringLiteral("ell. Höhe (m)");
            tip = normal ? QStringLiteral("Normalhöhe im DHHN2016, Meter über Normalhöhennull")
                         : QStringLiteral("Ellipsoidische Höhe über dem GRS80-Ellipsoid (ETRS89)");
        } else if (k == 1 && HeightPassesUnchanged(settings_)) {
            // "(m, unverändert)" would not fit into Korvan; the unit is that of the input.
            text = text.simplified();
            text.replace(QStringLiteral("(m)"), QStringLiteral("(unverändert)"));
            tip = QStringLiteral("Die Höhe wird unverändert übernommen.");
        }
        caption.setText(text);
        caption.setToolTip(tip);
        WidenToText(caption);
        // A longer caption ends before its box: it grows to the left where it must.
        const int end = boxes[k]->x() - Pixels(60);
        // Only a caption that reaches the gap before its box moves left, and never past the left
        // margin of Pixels(60).
        if (caption.x() + caption.width() > end) {
            caption.move(std::max(Pixels(60), end - caption.width()), caption.y());
        }
    }
}

// Static: walks all top-level widgets, so every open conversion window of any kind is reached, not
// only this one.
void ConversionWindow::NewSettingsInForce() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<ConversionWindow*>(widget)) {
            window->MarkResultsStale();
            // Cleared so the title no longer names the transformation the earlier point took.
            window->usedTransformation_ = nullptr;
            window->TickChoices();
            window->UpdateTitle();  // the method may have changed
            window->ShowHeightCaptions();
        }
    }
}

void ConversionWindow::ShowDecimalPoints() {
    // The results, the start values and the keypad's decimal key all have the point; a comma
    // typed is read as one, and shown as one once it has been.
    for (NumberBox* box : Text1) {
        const std::string text = box->Text();
        const std::string pointed = TextRules::DecimalCommaAsPoint(text);
        // Only a box whose text changes is rewritten; setText emits no textEdited, so results just
        // computed stay fresh.
        if (pointed != text) box->setText(QString::fromStdString(pointed));
    }
}

void ConversionWindow::AddCopyActions(ResultLabel* label, bool degrees) {
    // The actions are owned by the label, and the label's number goes through SpreadsheetNumber
    // before it is copied.
    auto* copy = new QAction(QStringLiteral("Kopieren"), label);
    connect(copy, &QAction::triggered, label,
            [label] { CopyToClipboard(SpreadsheetNumber(label->Number())); });
    label->addAction(copy);
    // Only results flagged as degrees in the layout offer degrees, minutes and seconds.
    if (degrees) {
        auto* dms = new QAction(QStringLiteral("Kopieren (Grad Minuten Sekunden)"), label);
        connect(dms, &QAction::triggered, label, [label] { CopyToClipboard(DmsText(*label)); });
        label->addAction(dms);
    }
    auto* all = new QAction(QStringLiteral("Alle kopieren"), label);
    connect(all, &QAction::triggered, this, [this] { CopyAllResults(); });
    label->addAction(all);
    auto* map = new QAction(QStringLiteral("Auf Karte zeigen"), label);
    connect(map, &QAction::triggered, this, [this] { ShowResultOnMap(); });
    label->addAction(map);
    mapActions_.push_back(map);
    // The labels' own menu instead of the window's, and instead of the English one of Qt's
    // selectable text.
    label->setContextMenuPolicy(Qt::ActionsContextMenu);
}

NumberBox* ConversionWindow::BoxOfError(std::int32_t /*number*/) const {
    return nullptr;
}

void ConversionWindow::Cmd_Click(int index) {
    // Tells the catch which box to name and select; null means the failure came after reading.
    NumberBox* reading = nullptr;  // the box being read, when an error ends the reading
    try {
        switch (index) {
            case 0: {
                // The dialog is modal; on acceptance the whole shared settings are replaced and
                // every window is greyed, but nothing is recomputed.
                FEinstell dialog(settings_, this);
                if (dialog.exec() == QDialog::Accepted) {
                    settings_ = dialog.Accepted();
                    NewSettingsInForce();
                }
                break;
            }
            case 2:
                close();
                break;
            case 4: {
                std::array<double, 3> inputs{};
                // Boxes are read height first; reading stops at the first throw, so when the
                // height box and another fail, the height box is the one reported.
                for (std::size_t k : {2u, 1u, 0u}) {
                    reading = Text1[k];
                    inputs[k] =
                        layout_.inputs[k].read(TextRules::DecimalCommaAsPoint(Text1[k]->Text()));
                }
                // Reset so that an error of ComputePoint is not blamed on the last box read.
                reading = nullptr;
                // All three texts first: a failure leaves every label as it was.
                const ComputedPoint computed = ComputePoint(inputs);
                for (std::size_t k = 0; k < 3; ++k) {
                    Lb[k]->setText(QString::fromStdString(computed.texts[k]));
                    Lb[k]->SetStale(false);
                    Lb[k]->SetHint(computed.hint);
                }
                ShowDecimalPoints();
                mapPoint_ = computed.latitudeLongitude;
                usedTransformation_ = computed.transformation;
                UpdateResultActions();
                // The title names the transformation the point took.
                UpdateTitle();
                ResultsShown();
                break;
            }
            default:
                break;
        }
    } catch (...) {
        // Without a box from reading, the exception is rethrown to look at it: a
        // Geodesy::RuntimeError's number may name a box through BoxOfError; any other exception
        // leaves none.
        if (reading == nullptr) {
            try {
                throw;
            } catch (const Geodesy::RuntimeError& error) {
                reading = BoxOfError(error.Number());
            } catch (...) {
            }
        }
        std::optional<FailedInput> input;
        // The box is found by pointer so its caption can go with its text into the message.
        for (std::size_t k = 0; k < Text1.size(); ++k) {
            if (Text1[k] == reading) input = InputOf(*TextCaption[k], *reading);
        }
        ReportError("Tov", this, input);
        // Only a known box gets the focus and selected text; otherwise the focus stays where it
        // was.
        if (reading != nullptr) reading->SelectForCorrection();
    }
}

}  // namespace Forms
