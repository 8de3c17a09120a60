#pragma once

// The bordered label that shows one result of a conversion window.

#include <QLabel>

namespace Forms {

/// A result label: a single-line border, a fixed-pitch font so that the right-aligned
/// fixed-width texts line up on their decimal points, and a text the user can select and copy.
/// It takes the focus by a click only, not by the Tab key. Copies never carry the padding
/// blanks of the fixed-width text and have the user's decimal separator (SpreadsheetNumber); a
/// double-click selects the whole number.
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

    /// A hint about the result (an implausible point): shown as the tooltip and by a coloured
    /// frame; empty for none. The text of the result is not touched.
    void SetHint(const QString& hint);
    [[nodiscard]] QString Hint() const { return hint_; }

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;  // Ctrl+C copies nothing while stale
    void paintEvent(QPaintEvent* event) override;

  private:
    QString hint_;
};

}  // namespace Forms
