#pragma once

// The text box of every number the windows read.

#include <QClipboard>
#include <QLineEdit>
#include <functional>
#include <string>
#include <utility>

namespace Forms {

/// A single-line text box for a number. Whatever the keyboard layout, the numeric keypad's
/// decimal key types "." (a German layout would type ","); pasted text arrives without the
/// white space around it (line breaks and tabs of a spreadsheet cell too).
class NumberBox : public QLineEdit {
    Q_OBJECT

  public:
    NumberBox(const QString& text, QWidget* parent);

    /// The text to read: the box's text without white space around it, as UTF-8.
    [[nodiscard]] std::string Text() const;

    /// Puts the focus into the box and selects its text, so that the user can type a
    /// correction over a text that could not be read.
    void SelectForCorrection();

    /// Gives pasted text first to `paste` (the window's row paste); text it takes (returns
    /// true for) is not pasted into the box. An empty function pastes everything as before.
    void SetPasteHandler(std::function<bool(const QString& text)> paste) {
        pasteHandler_ = std::move(paste);
    }

  public slots:
    /// Pastes the text of the clipboard (or of the X11 selection) without the white space
    /// around it.
    void PasteTrimmed(QClipboard::Mode mode = QClipboard::Clipboard);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;  // the middle button's paste

  private:
    std::function<bool(const QString& text)> pasteHandler_;
};

}  // namespace Forms
