#include "FEinstell.hpp"

#include <algorithm>

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <string>

#include "FormParts.hpp"
#include "GridMethod.hpp"
#include "NumberBox.hpp"
#include "ReportError.hpp"
#include "core/Conversion.hpp"
#include "geodesy/RuntimeError.hpp"
#include "grid/GridFile.hpp"
#include "grid/GridShift.hpp"
#include "settings/NumberText.hpp"
#include "settings/Presets.hpp"
#include "settings/Settings.hpp"
#include "settings/SettingsFile.hpp"

namespace Forms {

namespace {

// The preset buttons from top to bottom, one for each row of Settings::Presets: their indices in
// the button array and their places in twips (x, y, width, height).
constexpr std::array<int, 4> kPresetButtons{4, 1, 2, 3};
constexpr std::array<std::array<int, 4>, 4> kPresetPlaces{{
    {2505, 525, 1275, 345},
    {2490, 900, 1275, 345},
    {2490, 1260, 1275, 345},
    {2490, 1620, 1260, 345},
}};

// The field of the parameter set that box Text1(k) shows.
double Geodesy::ShiftParameterSet::*Field(std::size_t k) {
    return Settings::ShiftParameterKeys[k].field;
}

QString NumberText(double value) {
    return QString::fromStdString(TextRules::NumberToText(value));
}

// The value of a box as the acceptance reads it: a decimal comma as in the windows.
double BoxValue(const NumberBox& box) {
    return TextRules::StrictTextToNumber(TextRules::DecimalCommaAsPoint(box.Text()));
}

// The owner's box the focus goes back to: the one it was in, else the first in Tab order.
QWidget* InputToReturnTo(QWidget* owner) {
    if (owner == nullptr) return nullptr;
    QWidget* focus = owner->focusWidget();
    if (qobject_cast<QLineEdit*>(focus) != nullptr) return focus;
    for (QWidget* w = owner->nextInFocusChain(); w != nullptr && w != owner;
         w = w->nextInFocusChain()) {
        if (qobject_cast<QLineEdit*>(w) != nullptr && w->isEnabled() && owner->isAncestorOf(w))
            return w;
    }
    return focus;
}

// A radio button as wide as its caption needs in the font in use.
void FitToText(QRadioButton& option) {
    option.resize(option.sizeHint().width(), option.height());
}

}  // namespace

FEinstell::FEinstell(const Settings::InForce& inForce, QWidget* owner)
    : QDialog(owner), settings_(inForce), returnFocus_(InputToReturnTo(owner)) {
    BuildLayout();
    SetTabOrder();
    ConnectActions();
    Form_Load();
}

void FEinstell::BuildLayout() {
    setWindowTitle(QStringLiteral("Datum-Shift-Parameter Bessel -> WGS84"));
    setWindowIcon(PictureIcon(Picture::Settings));
    // The parameters and presets take 4950 × 3180; the method choice adds a strip below.
    SetFixedFrame(*this, 4950, 4365, true);
    setWindowModality(Qt::ApplicationModal);
    setFont(DialogFont());
    MakeBackground(this, Picture::Settings);
    BuildPresetButtons();
    BuildParameterBoxes();
    BuildMethodChoice();
}

void FEinstell::BuildPresetButtons() {
    Label2 = MakeLabel(this, QStringLiteral("Gebiet"), TwipsRect(2745, 135, 900, 285));
    Label2->setFont(FontOrSansSerif(QStringLiteral("MS Sans Serif"), 9.75, QFont::Bold));
    WidenToText(*Label2);
    QPalette blue = Label2->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label2->setPalette(blue);

    for (std::size_t row = 0; row < Settings::Presets.size(); ++row) {
        const std::string_view caption = Settings::Presets[row].caption;
        const auto& [x, y, width, height] = kPresetPlaces[row];
        cmd[kPresetButtons[row]] = MakeButton(
            this, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
            TwipsRect(x, y, width, height));
    }
    cmd[9] = MakePictureButton(this, Picture::Firecracker, QStringLiteral("Abbruch (alte Werte)"),
                               TwipsRect(4065, 1350, 705, 765));
    cmd[0] = MakePictureButton(this, Picture::Door, QStringLiteral("neue Werte übernehmen"),
                               TwipsRect(4065, 2250, 705, 765));
    // Enter accepts, wherever the focus is; Escape closes without storing.
    cmd[0]->setDefault(true);
    cmd[5] = MakeButton(this, QStringLiteral("Vorgabe"), TwipsRect(2490, 1980, 1275, 345));
    cmd[5]->setToolTip(QStringLiteral("die Werte, mit denen das Programm ausgeliefert wird"));
    for (int preset : {1, 2, 3, 4, 5}) {
        cmd[preset]->setAutoDefault(false);
        cmd[preset]->setCheckable(true);
    }
    cmd[9]->setAutoDefault(false);
}

void FEinstell::BuildParameterBoxes() {
    const std::array<QString, 7> captions{
        QStringLiteral("dx [m]"),    QStringLiteral("dy [m]"),     QStringLiteral("dz [m]"),
        QStringLiteral("dm [ppm]"),  QStringLiteral("rotx [sek]"), QStringLiteral("roty [sek]"),
        QStringLiteral("rotz [sek]")};
    const std::array<int, 7> captionWidths{795, 795, 795, 1005, 1005, 795, 945};
    for (int k = 0; k < 7; ++k) {
        Label1[k] =
            MakeLabel(this, captions[k], TwipsRect(360, 570 + 330 * k, captionWidths[k], 195));
        Text1[k] = MakeNumberBox(this, QString(), TwipsRect(1395, 555 + 330 * k, 750, 285));
    }
}

void FEinstell::BuildMethodChoice() {
    Label3 = MakeLabel(this, QStringLiteral("Methode"), TwipsRect(360, 3240, 900, 285));
    Label3->setFont(Label2->font());
    Label3->setPalette(Label2->palette());
    WidenToText(*Label3);
    Option1[0] = new QRadioButton(QStringLiteral("7 Parameter (WGS84)"), this);
    Option1[0]->setGeometry(TwipsRect(1395, 3210, 3400, 285));
    Option1[1] = new QRadioButton(QStringLiteral("Gitter"), this);
    Option1[1]->setGeometry(TwipsRect(1395, 3555, 3400, 285));
    FitToText(*Option1[1]);
    // Form_Load fills it with the grids found.
    GridBox = new QComboBox(this);
    GridBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    GridBox->move(Option1[1]->geometry().right() + Pixels(120), Option1[1]->y() - Pixels(30));
    Option1[2] = new QRadioButton(QStringLiteral("amtlich für"), this);
    Option1[2]->setGeometry(TwipsRect(1395, 3900, 3400, 285));
    Option1[2]->setToolTip(QStringLiteral(
        "Die amtliche Transformation des Bundeslands (Hessen: HeTA2010, Saarland: "
        "SeTa2016, Thüringen: NTv2gridTH …); ohne Bundesland die bundesweite: "
        "BeTA2007 für DHDN, EPSG 1775, 15868 und NTv2gridTH für 42/83, RD/83, PD/83"));
    FitToText(*Option1[0]);
    FitToText(*Option1[2]);
    // The state is a fact about the points: kept for every method, chosen here beside the
    // official one it decides.
    StateBox = new QComboBox(this);
    for (const ZoneItem& item : StateItems()) StateBox->addItem(QString::fromUtf8(item.text));
    StateBox->setItemText(0, QStringLiteral("bundesweit (kein Bundesland)"));
    StateBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    StateBox->adjustSize();
    StateBox->move(Option1[2]->geometry().right() + Pixels(120), Option1[2]->y() - Pixels(30));
    if (!Grid::Available()) {
        GridBox->setEnabled(false);
        for (int grid : {1, 2}) {
            Option1[grid]->setEnabled(false);
            Option1[grid]->setToolTip(QString::fromStdString(
                Geodesy::ErrorDescription(Geodesy::ErrorNumber::NoGridSupport)));
        }
    }
}

void FEinstell::SetTabOrder() {
    setTabOrder(cmd[9], cmd[0]);
    setTabOrder(cmd[0], Text1[0]);
    for (int k = 0; k < 6; ++k) setTabOrder(Text1[k], Text1[k + 1]);
    setTabOrder(Text1[6], cmd[4]);
    setTabOrder(cmd[4], cmd[3]);
    setTabOrder(cmd[3], cmd[1]);
    setTabOrder(cmd[1], cmd[2]);
    setTabOrder(cmd[2], cmd[5]);
    setTabOrder(cmd[5], Option1[0]);
    setTabOrder(Option1[0], Option1[1]);
    setTabOrder(Option1[1], GridBox);
    setTabOrder(GridBox, Option1[2]);
    setTabOrder(Option1[2], StateBox);
    cmd[9]->setFocus();
}

void FEinstell::ConnectActions() {
    for (NumberBox* box : Text1) {
        connect(box, &QLineEdit::textChanged, this, [this] { MarkPreset(); });
    }
    for (int index : {0, 1, 2, 3, 4, 5, 9}) {
        connect(cmd[index], &QPushButton::clicked, this, [this, index] { Cmd_Click(index); });
    }
    connect(StateBox, &QComboBox::activated, this, [this] {
        Option1[2]->setChecked(true);
        Option1_Click(2);
    });
    connect(GridBox, &QComboBox::activated, this, [this] {
        Option1[1]->setChecked(true);
        Option1_Click(1);
    });
    for (int index : {0, 1, 2}) {
        connect(Option1[index], &QRadioButton::clicked, this,
                [this, index] { Option1_Click(index); });
    }
}

void FEinstell::done(int result) {
    QDialog::done(result);
    if (returnFocus_) returnFocus_->setFocus(Qt::OtherFocusReason);
}

void FEinstell::MarkPreset() {
    Geodesy::ShiftParameterSet shown;
    bool numbers = true;
    for (std::size_t k = 0; k < Settings::ShiftParameterKeys.size() && numbers; ++k) {
        try {
            shown.*Field(k) = BoxValue(*Text1[k]);
        } catch (...) {
            numbers = false;
        }
    }
    // Equal as the boxes write them, so that "9.82" is the preset's 9.82.
    const auto same = [&](const auto& valueOf) {
        if (!numbers) return false;
        for (std::size_t k = 0; k < Settings::ShiftParameterKeys.size(); ++k) {
            if (NumberText(shown.*Field(k)) != valueOf(k)) return false;
        }
        return true;
    };
    for (std::size_t row = 0; row < kPresetButtons.size(); ++row) {
        const Geodesy::ShiftParameterSet& preset = Settings::Presets[row].parameters;
        cmd[kPresetButtons[row]]->setChecked(
            same([&](std::size_t k) { return NumberText(preset.*Field(k)); }));
    }
    cmd[5]->setChecked(same([](std::size_t k) {
        return NumberText(
            TextRules::StrictTextToNumber(Settings::ShiftParameterKeys[k].defaultText));
    }));
}

void FEinstell::FitTitle() {
    // A fixed frame cut to its controls would cut the title: the frame takes its width. Title
    // bars often write bold, beside an icon and three buttons.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int needed = metrics.horizontalAdvance(windowTitle()) + 8 * metrics.height();
    if (width() < needed) setFixedWidth(needed);
}

void FEinstell::Form_Load() {
    for (std::size_t k = 0; k < Settings::ShiftParameterKeys.size(); ++k) {
        Text1[k]->setText(NumberText(settings_.parameters.*Field(k)));
    }
    GridBox->clear();
    for (const Core::OfferedGrid& grid : GridChoices(settings_)) {
        GridBox->addItem(QString::fromStdString(grid.caption), QString::fromStdString(grid.name));
    }
    if (!settings_.gridName.empty())
        GridBox->setCurrentIndex(GridBox->findData(QString::fromStdString(settings_.gridName)));
    GridBox->adjustSize();
    // The dialog widens where a grid's name needs it.
    const int right =
        std::max(GridBox->geometry().right(), StateBox->geometry().right()) + Pixels(120);
    if (width() < right) setFixedWidth(right);
    StateBox->setCurrentIndex(StateIndex(settings_));
    const int method = settings_.choices.official ? 2 : GridInForce(settings_) ? 1 : 0;
    Option1[method]->setChecked(true);
    Option1_Click(method);
}

void FEinstell::Option1_Click(int index) {
    const bool parameters = index == 0;
    for (std::size_t k = 0; k < Settings::ShiftParameterKeys.size(); ++k) {
        Text1[k]->setEnabled(parameters);
    }
    for (int preset : kPresetButtons) cmd[preset]->setEnabled(parameters);
    cmd[5]->setEnabled(parameters);
    if (index == 2) {
        setWindowTitle(QStringLiteral("Datum-Shift amtlich -> ETRS89"));
    } else {
        setWindowTitle(parameters ? QStringLiteral("Datum-Shift-Parameter Bessel -> WGS84")
                                  : QStringLiteral("Datum-Shift-Parameter DHDN -> ETRS89 (") +
                                        QString::fromStdString(Grid::GridTitle(ChosenGrid())) +
                                        QStringLiteral(")"));
    }
    FitTitle();
}

std::string FEinstell::ChosenGrid() const {
    const QString name = GridBox->currentData().toString();
    return name.isEmpty() ? std::string(Grid::BetaFileName) : name.toStdString();
}

void FEinstell::Cmd_Click(int index) {
    NumberBox* reading = nullptr;  // the box being read, when an error ends the reading
    try {
        if (index == 0) {
            // Every box must hold a number before anything is stored: a box that does not
            // ends the acceptance with error 13, and the parameters stay as they were.
            Geodesy::ShiftParameterSet accepted;
            for (std::size_t k = 0; k < Settings::ShiftParameterKeys.size(); ++k) {
                reading = Text1[k];
                accepted.*Field(k) = BoxValue(*Text1[k]);
            }
            reading = nullptr;
            // The seven values are kept with the grid too, for a later return to them.
            settings_.parameters = accepted;
            // With the official method the grid stays named: older versions of the program,
            // which know no official method, then take it instead of the seven parameters.
            settings_.gridName = Option1[0]->isChecked() ? std::string() : ChosenGrid();
            settings_.choices.official = Option1[2]->isChecked();
            settings_.choices.state = StateCodeAt(StateBox->currentIndex());
            // The accepted values are in force whether or not the settings file can keep them.
            if (const auto failure = Settings::SaveSettings(settings_)) {
                ReportSaveFailure(*failure, settings_.iniPath, "ini", this);
            }
            accept();
        } else if (index == 9) {
            reject();
        } else if (index == 5) {
            for (std::size_t k = 0; k < Settings::ShiftParameterKeys.size(); ++k) {
                const std::string_view text = Settings::ShiftParameterKeys[k].defaultText;
                Text1[k]->setText(
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            }
            MarkPreset();
        } else {
            // A preset refills the boxes only; nothing is stored until the acceptance.
            for (std::size_t row = 0; row < kPresetButtons.size(); ++row) {
                if (kPresetButtons[row] != index) continue;
                const Geodesy::ShiftParameterSet& preset = Settings::Presets[row].parameters;
                for (std::size_t k = 0; k < Settings::ShiftParameterKeys.size(); ++k) {
                    Text1[k]->setText(NumberText(preset.*Field(k)));
                }
            }
            // A click toggles a checkable button; the mark follows the boxes alone.
            MarkPreset();
        }
    } catch (...) {
        std::optional<FailedInput> input;
        for (std::size_t k = 0; k < Text1.size(); ++k) {
            if (Text1[k] == reading) input = InputOf(*Label1[k], *reading);
        }
        ReportError("ini", this, input);
        if (reading != nullptr) {
            // Under the grid the boxes are off; the one to correct comes back on with them.
            if (!reading->isEnabled()) {
                Option1[0]->setChecked(true);
                Option1_Click(0);
            }
            reading->SelectForCorrection();
        }
    }
}

}  // namespace Forms
