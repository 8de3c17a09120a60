#pragma once

// The bordered label that shows one result of a conversion window.

#include <QLabel>

namespace Forms {

/// A result label: a single-line border, a fixed-pitch font so that the right-aligned
/// fixed-width texts line up on their decimal points, and a text the user can select and copy.
/// It takes the focus by a click only, not by the Tab key. Copies never carry the padding
/// blanks of the fixed-width text; a double-click selects the whole number.
class ResultLabel : public QLabel {
    Q_OBJECT

  public:
    explicit ResultLabel(QWidget* parent);

    /// The result without its padding blanks ("54.0721596162"); empty before a computation.
    [[nodiscard]] QString Number() const;

    /// Shows the text greyed (`stale`) or in the normal colour. A stale result belongs to
    /// inputs or parameters that are no longer those in force; its text stays.
    void SetStale(bool stale);
    [[nodiscard]] bool IsStale() const;

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace Forms
