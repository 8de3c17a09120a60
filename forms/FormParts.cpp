#include "FormParts.hpp"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "NumberBox.hpp"

namespace Forms {

namespace {

constexpr qreal kDialogFontPointSize = 8.25;
constexpr int kPictureSize = 32;

}  // namespace

QRect TwipsRect(int x, int y, int width, int height) {
    return QRect(Pixels(x), Pixels(y), Pixels(width), Pixels(height));
}

QRect TwipsRect(const TwipsPlace& place) {
    return TwipsRect(place.x, place.y, place.width, place.height);
}

void SetFixedFrame(QWidget& window, int widthTwips, int heightTwips, bool dialogFrame) {
    Qt::WindowFlags flags = (window.windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (dialogFrame) flags |= Qt::MSWindowsFixedSizeDialogHint;
    window.setWindowFlags(flags);
    window.setFixedSize(Pixels(widthTwips), Pixels(heightTwips));
}

QFont FontOrSansSerif(const QString& family, qreal pointSize, QFont::Weight weight) {
    QFont font = QFontDatabase::families().contains(family, Qt::CaseInsensitive)
                     ? QFont(family)
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QFont DialogFont() {
    return FontOrSansSerif(QStringLiteral("MS Sans Serif"), kDialogFontPointSize, QFont::Normal);
}

QFont ResultFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(kDialogFontPointSize);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& rect) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    WidenToText(*label);
    return label;
}

void WidenToText(QLabel& label) {
    const int textWidth = label.fontMetrics().horizontalAdvance(label.text()) + 1;
    if (textWidth > label.width()) label.resize(textWidth, label.height());
}

NumberBox* MakeNumberBox(QWidget* parent, const QString& text, const QRect& rect) {
    auto* box = new NumberBox(text, parent);
    box->setGeometry(rect);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& rect) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(rect);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QPushButton* MakePictureButton(QWidget* parent, Picture picture, const QString& toolTip,
                               const QRect& rect) {
    QPushButton* button = MakeButton(parent, QString(), rect);
    button->setIcon(PictureIcon(picture));
    button->setIconSize(QSize(kPictureSize, kPictureSize));
    button->setToolTip(toolTip);
    return button;
}

QLabel* MakeBackground(QWidget* parent, Picture picture) {
    auto* background = new QLabel(parent);
    background->setPixmap(PicturePixmap(picture));
    background->setGeometry(0, 0, kPictureSize, kPictureSize);
    background->lower();
    return background;
}

}  // namespace Forms
