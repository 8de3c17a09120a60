#include "NumberBox.hpp"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace Forms {

namespace {

// The keypad's decimal key: "," on a German layout, "." on others.
bool IsKeypadDecimal(const QKeyEvent& event) {
    return event.modifiers().testFlag(Qt::KeypadModifier) &&
           (event.key() == Qt::Key_Comma || event.key() == Qt::Key_Period);
}

// The "Paste" entry of QLineEdit's own context menu, in any language.
bool IsPasteEntry(const QAction& action) {
    return action.objectName() == QLatin1String("edit-paste") ||
           action.text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste");
}

}  // namespace

NumberBox::NumberBox(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

std::string NumberBox::Text() const {
    return text().trimmed().toStdString();
}

void NumberBox::SelectForCorrection() {
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void NumberBox::PasteTrimmed(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (pasteHandler_ && pasteHandler_(text)) return;
    const QString pasted = text.trimmed();
    if (!pasted.isEmpty() || hasSelectedText()) insert(pasted);
}

void NumberBox::mouseReleaseEvent(QMouseEvent* event) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection() || isReadOnly()) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    // The selection of X11 pastes where the mouse points.
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    PasteTrimmed(QClipboard::Selection);
    event->accept();
}

void NumberBox::keyPressEvent(QKeyEvent* event) {
    if (IsKeypadDecimal(*event) && !isReadOnly()) {
        insert(QStringLiteral("."));
        event->accept();
    } else if (event->matches(QKeySequence::Paste)) {
        PasteTrimmed();
        event->accept();
    } else {
        QLineEdit::keyPressEvent(event);
    }
}

bool NumberBox::event(QEvent* event) {
    // Qt's line edit takes Ctrl+U on X11 (delete the line); here it opens the UTM window, as
    // on Windows.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_U)) {
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void NumberBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (!IsPasteEntry(*action)) continue;
        disconnect(action, nullptr, this, nullptr);  // QLineEdit's own paste
        connect(action, &QAction::triggered, this, [this] { PasteTrimmed(); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace Forms
