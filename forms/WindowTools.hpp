#pragma once

// Small parts that every conversion window shares and that need no window of their own: the
// row of results for the clipboard, a pasted row split into its numbers, the map in the
// browser, the plausibility hint, the About box, the keys that close or end, and the zone menus.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <span>

#include "core/Conversion.hpp"
#include "core/Plausibility.hpp"
#include "settings/Settings.hpp"

class QAction;
class QFontMetrics;
class QMenu;
class QWidget;

namespace Forms {

/// How much of a conversion window's width its title bar keeps for the icon and the buttons, in
/// the window's own pixels (Windows 10 at 100 %: 46 px for the close button, the only one of a
/// fixed frame, and about 30 px for the icon; openbox: three buttons of about 20 px).
inline constexpr int TitleBarReserve = 90;

/// The title of `parts`, joined by " – ", in no more than `room` pixels of `metrics`: as it is
/// when it fits, else with the words shortened ("amtlich:" to "amtl.", "automatisch" to "auto",
/// "Streifen" to "Str."), else with the separators closed up too. The meaning stays: no part
/// is left out, whatever the room.
[[nodiscard]] QString FittedTitle(const QStringList& parts, const QFontMetrics& metrics, int room);

/// A result as the user's spreadsheet reads it: the point made the decimal separator of the
/// locale in force (QLocale(), which is the system's locale, as the program sets no other), so a
/// comma under a German locale; the digits, the sign and the decimals stay as they are, with no
/// grouping. The windows themselves keep showing the point.
[[nodiscard]] QString SpreadsheetNumber(const QString& number);

/// "Alle kopieren": the numbers as SpreadsheetNumber writes them, tab-separated and ended by
/// the system's line end (see Platform::TextLineEnd), so that rows pasted one after the other
/// stand one under the other; empty when every number is empty.
[[nodiscard]] QString ResultRow(const QStringList& numbers);

/// The numbers of a row pasted into a window (a row of "Alle kopieren", a spreadsheet or a
/// point file): separated by tabs or semicolons when the text holds either, by blanks
/// otherwise; white space around the row and each field removed. A text of several lines is
/// no row (empty list).
[[nodiscard]] QStringList SplitPastedRow(const QString& text);

/// The OpenStreetMap address of a point: latitude and longitude in degrees (WGS84/ETRS89) with
/// 7 decimals, locale-free, as marker and as map centre at zoom 17.
[[nodiscard]] QUrl MapUrl(double latitude, double longitude);

/// Opens an address in the user's web browser; false when no browser could be started.
using UrlOpener = std::function<bool(const QUrl& url)>;

/// Replaces the opener of ShowOnMap (QDesktopServices::openUrl), so that tests can have no
/// browser; an empty function brings back the standard one. Returns the one in force before.
UrlOpener SetUrlOpener(UrlOpener opener);

/// Opens MapUrl in the user's web browser. When no browser could be started, a message box
/// over `owner` says so, shows the address and offers to copy it ("Link kopieren").
void ShowOnMap(double latitude, double longitude, QWidget* owner);

/// The hint that a window shows on its results for a Gauss-Krüger point outside the DHDN
/// area; empty for a point within it. `typed` tells whether the user typed the Gauss-Krüger
/// point (then swapped coordinates are worth suggesting) or the window computed it.
[[nodiscard]] QString PlausibilityHint(Core::Plausibility plausibility, bool typed);

/// `hint`, or when it is empty and the point lies far outside the state chosen (see
/// Core::Route::farOutsideState), the hint that says so, naming the state.
[[nodiscard]] QString WithStateHint(QString hint, const Core::Conversion& conversion,
                                    const Core::Route& route);

/// The About box's text: version, the method of `settings` with its file, its settings file,
/// and the licences of Qt and PROJ.
[[nodiscard]] QString AboutText(const Settings::InForce& settings);

/// Shows AboutText in a message box over `owner`.
void ShowAbout(const Settings::InForce& settings, QWidget* owner);

/// Whether a window of its own (no dialog, which ends with its owner) other than `window` is
/// open, so that closing `window` does not end the program.
[[nodiscard]] bool AnotherWindowOpen(const QWidget& window);

/// Closes every window and dialog of the program other than `window`; false, with the rest
/// left open, as soon as one refuses.
bool CloseOtherWindows(const QWidget& window);

/// The keys of a conversion window: Escape closes it when `escapeCloses` says so (never when
/// that would end the program), Ctrl+W closes it, Ctrl+Q closes every window
/// (which ends the program), Ctrl+Shift+C runs `copyAll`, and F1 shows the About box of
/// `settings` (which must outlive `window`). Returns the context-menu entry "Über Korvan" (with
/// F1), added to `window`'s actions.
QAction* AddWindowKeys(QWidget& window, const Settings::InForce& settings,
                       std::function<void()> copyAll, std::function<bool()> escapeCloses);

/// An entry of a window's zone menu: its text and its zone (none: "automatisch").
struct ZoneItem {
    const char* text;
    std::optional<int> zone;
};

/// A menu `title` of `owner` with one checkable entry per item, one of them ticked at a time;
/// picking an entry calls `pick` with its zone. The entries go to `entries`, in the items'
/// order (both of one size).
QMenu* MakeZoneMenu(const QString& title, std::span<const ZoneItem> items,
                    std::span<QAction*> entries, QWidget& owner,
                    const std::function<void(std::optional<int>)>& pick);

/// Ticks the entry of `zone` in a menu of MakeZoneMenu.
void TickZone(std::span<const ZoneItem> items, std::span<QAction* const> entries,
              std::optional<int> zone);

/// Where a new window whose frame has `size` goes beside the window whose frame is `from`, on
/// the screen's free area `screen`: to the right of it, else to its left, else down and to the
/// right of it by a title bar's height; always on the screen as far as it fits, never exactly on
/// top of `from`.
[[nodiscard]] QPoint PlaceBeside(const QRect& from, const QSize& size, const QRect& screen);

/// Moves the new, not yet shown `window` beside `from` (see PlaceBeside), on `from`'s screen.
void MoveBeside(QWidget& window, const QWidget& from);

/// The folder the file chooser (Ctrl+O) starts in: that of the last file chosen or dropped on a
/// window in this session, or else the user's documents folder (the home folder when there is
/// none).
[[nodiscard]] QString FileChooserFolder();

/// Keeps the folder of `file` for FileChooserFolder; nothing for an empty path (a chooser left
/// with Abbrechen).
void KeepFileFolder(const QString& file);

/// A separator line for `owner`'s context menu.
QAction* MakeSeparator(QWidget& owner);

}  // namespace Forms
