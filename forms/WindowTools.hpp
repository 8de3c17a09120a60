#pragma once

// Small parts that every conversion window shares and that need no window of their own: the
// row of results for the clipboard, a pasted row split into its numbers, the map in the
// browser, the plausibility hint, the About box, the keys that close or end, and the zone menus.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <span>

#include "core/Plausibility.hpp"

class QAction;
class QMenu;
class QWidget;

namespace Forms {

/// "Alle kopieren": the numbers tab-separated and ended by the system's line end (see
/// Platform::TextLineEnd), so that rows pasted one after the other stand one under the other;
/// empty when every number is empty.
[[nodiscard]] QString ResultRow(const QStringList& numbers);

/// The numbers of a row pasted into a window (a row of "Alle kopieren", a spreadsheet or a
/// point file): separated by tabs or semicolons when the text holds either, by blanks
/// otherwise; white space around the row and each field removed. A text of several lines is
/// no row (empty list).
[[nodiscard]] QStringList SplitPastedRow(const QString& text);

/// The OpenStreetMap address of a point: latitude and longitude in degrees (WGS84/ETRS89) with
/// 7 decimals, locale-free, as marker and as map centre at zoom 17.
[[nodiscard]] QUrl MapUrl(double latitude, double longitude);

/// Opens MapUrl in the user's web browser.
void ShowOnMap(double latitude, double longitude);

/// The hint that a window shows on its results for a Gauss-Krüger point outside the DHDN
/// area; empty for a point within it. `typed` tells whether the user typed the Gauss-Krüger
/// point (then swapped coordinates are worth suggesting) or the window computed it.
[[nodiscard]] QString PlausibilityHint(Core::Plausibility plausibility, bool typed);

/// The About box's text: version, the method in force with its file, the settings file in
/// force, and the licences of Qt and PROJ.
[[nodiscard]] QString AboutText();

/// Shows AboutText in a message box over `owner`.
void ShowAbout(QWidget* owner);

/// The keys of a conversion window: Escape and Ctrl+W close it, Ctrl+Q closes every window
/// (which ends the program), Ctrl+Shift+C runs `copyAll`, and F1 shows the About box. Returns
/// the context-menu entry "Über Korvan" (with F1), added to `window`'s actions.
QAction* AddWindowKeys(QWidget& window, std::function<void()> copyAll);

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

/// A separator line for `owner`'s context menu.
QAction* MakeSeparator(QWidget& owner);

}  // namespace Forms
