#include "ConversionWindow.hpp"

#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <charconv>

#include "FEinstell.hpp"
#include "FileConversion.hpp"
#include "GridMethod.hpp"
#include "NumberBox.hpp"
#include "ReportError.hpp"
#include "ResultLabel.hpp"
#include "settings/AngleText.hpp"
#include "settings/Settings.hpp"

namespace Forms {

namespace {

void CopyToClipboard(const QString& text) {
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

// A result in degrees as degrees, minutes and seconds; empty before a computation.
QString DmsText(const ResultLabel& label) {
    const std::string number = label.Number().toStdString();
    double degrees = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), degrees);
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) return {};
    return QString::fromStdString(Dialog::DegreesToDmsText(degrees));
}

}  // namespace

ConversionWindow::ConversionWindow(const ConversionLayout& layout, QWidget* parent)
    : QWidget(parent), layout_(layout) {
    setWindowIcon(PictureIcon(Picture::Globe));
    SetFixedFrame(*this, layout.clientWidth, layout.clientHeight, layout.dialogFrame);
    setFont(DialogFont());
    MakeBackground(this, Picture::LetterH);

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
    for (std::size_t k = 0; k < 3; ++k) AddCopyActions(Lb[k], layout.results[k].degrees);

    Cmd[0] = MakePictureButton(this, Picture::Settings, QStringLiteral("Datum-Shift-Parameter"),
                               TwipsRect(3765, 195, 705, 735));
    Cmd[4] = MakePictureButton(this, Picture::Start, QStringLiteral("Berechnen"),
                               TwipsRect(4545, 195, 705, 765));
    Cmd[2] = MakePictureButton(this, Picture::Door, QStringLiteral("Schließen"),
                               TwipsRect(4575, 1215, 705, 765));
    for (int index : {0, 2, 4}) {
        connect(Cmd[index], &QPushButton::clicked, this, [this, index] { Cmd_Click(index); });
    }

    // The Tab key goes up the boxes from the height, then to the close, compute and
    // parameter buttons.
    setTabOrder(Text1[2], Text1[1]);
    setTabOrder(Text1[1], Text1[0]);
    setTabOrder(Text1[0], Cmd[2]);
    setTabOrder(Cmd[2], Cmd[4]);
    setTabOrder(Cmd[4], Cmd[0]);
    Text1[2]->setFocus();

    for (NumberBox* box : Text1) {
        // Return and the keypad's Enter; no button is the default button.
        connect(box, &QLineEdit::returnPressed, this, [this] { Cmd_Click(4); });
        connect(box, &QLineEdit::textEdited, this, &ConversionWindow::MarkResultsStale);
    }

    MenuOtherWindow = new QAction(QString::fromUtf8(layout.otherWindow), this);
    MenuOtherWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    // The shortcut shown beside the entry is how users learn it.
    MenuOtherWindow->setShortcutVisibleInContextMenu(true);
    connect(MenuOtherWindow, &QAction::triggered, this,
            [open = layout.openOtherWindow] { open(); });
    addAction(MenuOtherWindow);
    MenuConvertFile = new QAction(QStringLiteral("Datei umrechnen …"), this);
    MenuConvertFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    MenuConvertFile->setShortcutVisibleInContextMenu(true);
    connect(MenuConvertFile, &QAction::triggered, this,
            [this] { FileConversion::ChooseAndOpen(FileDirection(), this); });
    addAction(MenuConvertFile);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    Form_Load();
}

void ConversionWindow::Form_Load() {
    ReportUnreadableValues(Dialog::LoadShiftParameters(), this);
    // The method may have changed with the settings file.
    UpdateTitle();
}

QString ConversionWindow::TitleText() const {
    QStringList parts{QString::fromUtf8(layout_.caption)};
    if (const QString method = MethodTitlePart(); !method.isEmpty()) parts += method;
    parts += TitleNotes();
    return parts.join(QStringLiteral(" – "));
}

Convert::Direction ConversionWindow::FileDirection() const {
    return Convert::Direction::GkToWgs;
}

void ConversionWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void ConversionWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    FileConversion::OpenFor(urls.front().toLocalFile(), FileDirection(), this);
}

QStringList ConversionWindow::TitleNotes() const {
    return {};
}

void ConversionWindow::UpdateTitle() {
    setWindowTitle(TitleText());
}

QString ConversionWindow::AllResults() const {
    const QStringList numbers{Lb[0]->Number(), Lb[1]->Number(), Lb[2]->Number()};
    // Before the first computation there is nothing to copy, not two tabs.
    if (numbers.join(QString()).isEmpty()) return {};
    return numbers.join(QLatin1Char('\t'));
}

void ConversionWindow::MarkResultsStale() {
    for (ResultLabel* label : Lb) label->SetStale(true);
}

void ConversionWindow::NewSettingsInForce() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<ConversionWindow*>(widget)) {
            window->MarkResultsStale();
            window->UpdateTitle();  // the method may have changed
        }
    }
}

void ConversionWindow::AddCopyActions(ResultLabel* label, bool degrees) {
    auto* copy = new QAction(QStringLiteral("Kopieren"), label);
    connect(copy, &QAction::triggered, label, [label] { CopyToClipboard(label->Number()); });
    label->addAction(copy);
    if (degrees) {
        auto* dms = new QAction(QStringLiteral("Kopieren (Grad Minuten Sekunden)"), label);
        connect(dms, &QAction::triggered, label, [label] { CopyToClipboard(DmsText(*label)); });
        label->addAction(dms);
    }
    auto* all = new QAction(QStringLiteral("Alle kopieren"), label);
    connect(all, &QAction::triggered, this, [this] { CopyToClipboard(AllResults()); });
    label->addAction(all);
    // The labels' own menu instead of the window's, and instead of the English one of Qt's
    // selectable text.
    label->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ConversionWindow::Cmd_Click(int index) {
    NumberBox* reading = nullptr;  // the box being read, when an error ends the reading
    try {
        switch (index) {
            case 0: {
                FEinstell dialog(this);
                if (dialog.exec() == QDialog::Accepted) NewSettingsInForce();
                break;
            }
            case 2:
                close();
                break;
            case 4: {
                std::array<double, 3> inputs{};
                for (std::size_t k : {2u, 1u, 0u}) {
                    reading = Text1[k];
                    inputs[k] = layout_.inputs[k].read(Text1[k]->Text());
                }
                reading = nullptr;
                // All three texts first: a failure leaves every label as it was.
                const std::array<std::string, 3> texts = Compute(inputs);
                for (std::size_t k = 0; k < 3; ++k) {
                    Lb[k]->setText(QString::fromStdString(texts[k]));
                    Lb[k]->SetStale(false);
                }
                break;
            }
            default:
                break;
        }
    } catch (...) {
        ReportError("Tov", this);
        if (reading != nullptr) reading->SelectForCorrection();
    }
}

}  // namespace Forms
