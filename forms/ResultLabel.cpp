#include "ResultLabel.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "FormParts.hpp"
#include "WindowTools.hpp"

namespace Forms {

ResultLabel::ResultLabel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setIndent(2);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFont(ResultFont());
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Keyboard selection would put the label into the Tab order; it has no place there.
    setFocusPolicy(Qt::ClickFocus);
    setForegroundRole(QPalette::WindowText);
}

QString ResultLabel::Number() const {
    return text().trimmed();
}

void ResultLabel::SetStale(bool stale) {
    // The placeholder colour is the style's grey for text that is not the real content.
    setForegroundRole(stale ? QPalette::PlaceholderText : QPalette::WindowText);
}

bool ResultLabel::IsStale() const {
    return foregroundRole() == QPalette::PlaceholderText;
}

void ResultLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    const QString shown = text();
    const QString number = Number();
    if (event->button() != Qt::LeftButton || number.isEmpty()) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the mouse would be the digits on one side of the point only.
    setSelection(static_cast<int>(shown.indexOf(number)), static_cast<int>(number.size()));
    event->accept();
}

void ResultLabel::keyPressEvent(QKeyEvent* event) {
    if (!event->matches(QKeySequence::Copy)) {
        QLabel::keyPressEvent(event);
        return;
    }
    // A greyed result belongs to inputs or parameters no longer in force.
    if (IsStale()) {
        event->accept();
        return;
    }
    const QString copied = hasSelectedText() ? selectedText().trimmed() : Number();
    if (!copied.isEmpty()) QGuiApplication::clipboard()->setText(SpreadsheetNumber(copied));
    event->accept();
}

void ResultLabel::SetHint(const QString& hint) {
    hint_ = hint;
    setToolTip(hint);
    update();
}

void ResultLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (hint_.isEmpty()) return;
    // Orange, inside the border, so that the label keeps its place and size.
    QPainter painter(this);
    painter.setPen(QPen(QColor(230, 120, 0), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

}  // namespace Forms
