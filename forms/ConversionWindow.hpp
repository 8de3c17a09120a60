#pragma once

// What the three conversion windows, Korvan, GPS2GK and UTM, have in common: three number
// boxes, three result labels, the buttons for parameters, computing and closing, the Tab order,
// the error trap, copying, and the ways to the other windows. Each window gives only its layout
// table and its computation. The windows share one value of the settings in force, which the
// program's main() owns: what the parameter dialog of one puts in force, the others convert
// with from their next computation.

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FormParts.hpp"
#include "WindowTools.hpp"
#include "convert/Directions.hpp"
#include "settings/Settings.hpp"

class QAction;
class QKeySequence;
class QLabel;
class QPushButton;

namespace Forms {

class NumberBox;
class ResultLabel;

/// How a window reads the text of one box (trimmed of white space, a lone comma made the
/// point by TextRules::DecimalCommaAsPoint): a number in the box's unit. Throws
/// Geodesy::RuntimeError for a text that is no such number.
using NumberReader = double (*)(std::string_view text);

/// The layout table of a conversion window. Places are in twips.
class ConversionWindow;

struct ConversionLayout {
    struct Input {
        const char* caption;
        TwipsPlace captionPlace;
        const char* startText;
        TwipsPlace boxPlace;
        NumberReader read;
    };
    struct Result {
        const char* caption;
        TwipsPlace captionPlace;
        TwipsPlace labelPlace;
        bool degrees;  ///< offers the copy in degrees, minutes and seconds
    };

    const char* caption;  ///< the window's title when nothing else is to be said
    int clientWidth;      ///< twips
    int clientHeight;     ///< twips
    bool dialogFrame;     ///< the platform's dialog frame, where it has one
    std::array<Input, 3> inputs;
    std::array<Result, 3> results;
    const char* otherWindow;  ///< the context-menu entry that opens another window
    void (*openOtherWindow)(ConversionWindow& from);
};

/// A computation's results: the texts of the labels and what the window can tell about the
/// point besides them.
struct ComputedPoint {
    std::array<std::string, 3> texts;
    /// Latitude and longitude of the point in degrees (WGS84/ETRS89), for "Auf Karte zeigen";
    /// none when the window cannot tell them.
    std::optional<std::array<double, 2>> latitudeLongitude;
    /// The hint on the results (see PlausibilityHint); empty for none.
    QString hint;
    /// The transformation of the Gauss-Krüger side that the point took (nothing when unknown).
    const Core::TransformationRow* transformation = nullptr;
};

class ConversionWindow : public QWidget {
    Q_OBJECT

  public:
    /// The load event: reloads the datum-shift parameters and the method from the settings
    /// file into the settings the windows share, reports values it could not read, and sets
    /// the title.
    void Form_Load();

    /// The window's title from its state: the caption, the grid when it is the method in force,
    /// then whatever else the window has to say, joined by dashes ("GPS2GK – BeTA2007 –
    /// Streifen 2").
    [[nodiscard]] QString TitleText() const;

    /// "Alle kopieren" and Ctrl+Shift+C: the three results without their padding blanks, with
    /// the user's decimal separator, tab-separated, in the order of the labels, ended by the
    /// system's line end (see ResultRow); empty before the first computation.
    [[nodiscard]] QString AllResults() const;

    /// Whether the labels show results of the inputs and method in force: computed and not
    /// greyed since. The copy entries and "Auf Karte zeigen" work only then.
    [[nodiscard]] bool HasFreshResults() const;

    /// New parameters or a new method are in force: greys the results of every open
    /// conversion window and sets its title from its state.
    static void NewSettingsInForce();

    // The controls, indexed as in the layout.
    std::array<QPushButton*, 5> Cmd{};     ///< 0 parameters, 2 close, 4 compute; 1 and 3 unused
    std::array<NumberBox*, 3> Text1{};     ///< the point typed
    std::array<ResultLabel*, 3> Lb{};      ///< the point computed
    std::array<QLabel*, 3> TextCaption{};  ///< captions of Text1
    std::array<QLabel*, 3> LbCaption{};    ///< captions of Lb
    QAction* MenuOtherWindow{};            ///< context menu and Ctrl+G: the other direction
    QAction* MenuAbout{};                  ///< context menu and F1: "Über Korvan"
    QAction* MenuConvertFile{};            ///< context menu and Ctrl+O: "Datei umrechnen …"
    /// "Bezugssystem": the datum of the Gauss-Krüger side (DHDN, 42/83, RD/83, PD/83), shared
    /// by the windows and kept in GPS.ini.
    std::array<QAction*, 4> MenuDatum{};
    /// "Höhen": 0 as the method passes them, 1 normal heights DHHN2016 on the projected side;
    /// shared by the windows and kept in GPS.ini.
    std::array<QAction*, 2> MenuHeights{};
    std::array<QAction*, 1 + Settings::StateCodes.size()> MenuState{};

    /// The settings in force, shared by every conversion window.
    [[nodiscard]] Settings::InForce& SettingsInForce() const { return settings_; }

    /// The direction of the window's file conversion (Gauss-Krüger → WGS84 unless the window
    /// says otherwise).
    [[nodiscard]] virtual Convert::Direction FileDirection() const;

    /// Whether closing this window closes every other window with it and so ends the program:
    /// the start window Korvan does, the others do not.
    [[nodiscard]] virtual bool ClosesTheProgram() const { return false; }

  public slots:
    /// The buttons: 0 shows the parameter dialog, 2 closes the window, 4 computes. An error
    /// is reported with the location "Tov"; the window stays open, and a box whose text could
    /// not be read gets the focus with its text selected.
    void Cmd_Click(int index);

    /// Greys the three results until the next computation.
    void MarkResultsStale();

    /// Fills the boxes with a point another window hands over, the caret in the first box with
    /// its text selected, as at the start: typing at once replaces it.
    void TakePoint(const std::array<QString, 3>& texts);

    /// The choices of the context menu: the datum (an index of Settings::DatumValues) and the
    /// heights (normal heights or not). Each is put in force for every window, saved, and this
    /// window computes again when its input reads.
    void ChooseDatum(std::size_t index);
    void ChooseState(const std::string& code);
    void ChooseHeights(bool normalHeights);

    /// Copies AllResults to the clipboard while the results are fresh; nothing otherwise.
    void CopyAllResults();

    /// "Auf Karte zeigen": opens the computed point on OpenStreetMap (see ShowOnMap) while the
    /// results are fresh.
    void ShowResultOnMap();

    /// The paste of a row into the first box: two or three numbers (see SplitPastedRow) that
    /// the boxes read fill the boxes in order, grey the results and put the caret into the
    /// height box; returns false, and leaves everything as it was, for any other text (a text
    /// that the first box reads as one number, such as "54 4 19.77", too).
    bool PasteRow(const QString& text);

  protected:
    /// Builds the window from `layout` (which must outlive it) over the shared `settings`
    /// (which must outlive it too) and loads it (Form_Load); the caller shows it.
    ConversionWindow(const ConversionLayout& layout, Settings::InForce& settings, QWidget* parent);

    /// The computation: the three numbers read from Text1 (in the boxes' order) to the three
    /// result texts and what the window tells about the point besides them. Throws
    /// Geodesy::RuntimeError.
    [[nodiscard]] virtual ComputedPoint ComputePoint(const std::array<double, 3>& inputs) const = 0;

    /// The box whose number a conversion error numbered `number` refers to (such as a latitude
    /// beyond ±90°), for the focus after the message; none by default.
    [[nodiscard]] virtual NumberBox* BoxOfError(std::int32_t number) const;

    /// What the title says after the caption; nothing by default.
    [[nodiscard]] virtual QStringList TitleNotes() const;

    /// A choice that changes the results was made: computes at once when all three boxes read
    /// as numbers, as Enter would (reporting an error of the computation itself); otherwise
    /// greys the results until the input is corrected.
    void RecomputeIfReadable();

    /// Called after a computation has put its results into the labels; nothing by default.
    virtual void ResultsShown() {}

    /// The captions of the height box and the height result as the window has them when the
    /// method moves heights as before (the layout's, by default).
    [[nodiscard]] virtual std::array<QString, 2> HeightCaptions() const;

    /// Sets the height captions for the heights in force (see HeightCaptions).
    void ShowHeightCaptions();

    /// Adds an entry to the window's context menu that opens another window, with its shortcut
    /// shown beside it.
    QAction* AddWindowEntry(const QString& text, const QKeySequence& shortcut,
                            const std::function<void()>& open);

    /// Sets the title from TitleText(); call it when what the title says has changed.
    void UpdateTitle();

    /// A window that closes the program (see ClosesTheProgram) first closes every other window
    /// and dialog; it stays open when one of them refuses.
    void closeEvent(QCloseEvent* event) override;

    /// A file dropped on the window opens its file conversion.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void AddCopyActions(ResultLabel* label, bool degrees);
    // One decimal sign in the window: boxes read with a decimal comma show the point.
    void ShowDecimalPoints();
    // The result entries are on only while there is something fresh to copy or show.
    void UpdateResultActions();
    void AddSystemMenus();
    // Puts changed choices in force for every window and keeps them in GPS.ini.
    void ChoicesChanged();
    void TickChoices();
    [[nodiscard]] bool Reads(std::size_t box, const QString& text) const;

    const ConversionLayout& layout_;
    Settings::InForce& settings_;
    std::array<QRect, 2> heightCaptionPlaces_;
    const Core::TransformationRow* usedTransformation_ = nullptr;
    QAction* systemSeparator_ = nullptr;  // above the datum and height menus
    std::optional<std::array<double, 2>> mapPoint_;
    std::vector<QAction*> mapActions_;
};

/// Opens the one window of the kind W: an open one comes to the front as it is (restored when
/// the window manager had minimized it); otherwise a new one over `settings` is loaded (its
/// Form_Load reloads the parameters) and shown beside `from`, the window it is opened from (see
/// MoveBeside), and deletes itself when it is closed.
template <class W>
W* OpenConversionWindow(Settings::InForce& settings, const QWidget* from) {
    W* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* candidate = qobject_cast<W*>(widget);
        if (candidate != nullptr && candidate->isVisible()) {
            window = candidate;
            break;
        }
    }
    if (window == nullptr) {
        window = new W(settings);
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (from != nullptr) MoveBeside(*window, *from);
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace Forms
