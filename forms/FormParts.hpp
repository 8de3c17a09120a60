#pragma once

// The widget kit of the three windows: positions and sizes in twips, the fixed window frame,
// the fonts, and the plain kinds of controls the windows are made of.

#include <QFont>
#include <QRect>
#include <QString>

#include "Pictures.hpp"

class QLabel;
class QPushButton;
class QWidget;

namespace Forms {

class NumberBox;

/// Twips (1/1440 inch) to logical pixels: 15 twips make one pixel at 96 dots per inch. Qt
/// scales logical pixels on high-dpi screens, so the windows keep their proportions there.
[[nodiscard]] constexpr int Pixels(int twips) {
    return (twips + 7) / 15;
}

/// A control's place (top-left corner within the client area) and size, in twips.
[[nodiscard]] QRect TwipsRect(int x, int y, int width, int height);

/// A control's place and size in twips, as a row of a layout table.
struct TwipsPlace {
    int x;
    int y;
    int width;
    int height;
};
[[nodiscard]] QRect TwipsRect(const TwipsPlace& place);

/// Gives `window` a fixed frame: a client area of the size given in twips that the user
/// cannot resize, a title bar with a close box and neither minimize nor maximize button.
/// `dialogFrame` asks for the platform's dialog frame where it has one.
void SetFixedFrame(QWidget& window, int widthTwips, int heightTwips, bool dialogFrame);

/// The font `family` when it is installed, otherwise the system's sans-serif font; in either
/// case at `pointSize` and `weight`.
[[nodiscard]] QFont FontOrSansSerif(const QString& family, qreal pointSize, QFont::Weight weight);

/// The font of every text in the windows: "MS Sans Serif" 8.25 pt, or the system's
/// sans-serif font in that size.
[[nodiscard]] QFont DialogFont();

/// The font of the result labels: the system's fixed-pitch font in the size of DialogFont(),
/// so that the right-aligned result texts line up on their decimal points.
[[nodiscard]] QFont ResultFont();

/// A caption label. Where the font had to be substituted by a wider one, the label grows to
/// the right to show its whole text (see WidenToText).
QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& rect);

/// Widens `label` to the width of its text in its font, when the text is wider than the
/// label; the layout's widths were made for narrower fonts than some substitutes.
void WidenToText(QLabel& label);

/// A single-line text box for a number.
NumberBox* MakeNumberBox(QWidget* parent, const QString& text, const QRect& rect);

/// A push button with a caption; never the window's default button.
QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& rect);

/// A picture button without caption, with a tooltip; never the window's default button.
QPushButton* MakePictureButton(QWidget* parent, Picture picture, const QString& toolTip,
                               const QRect& rect);

/// The background picture, drawn once at its natural size in the top-left corner of the
/// client area, behind every control.
QLabel* MakeBackground(QWidget* parent, Picture picture);

}  // namespace Forms
