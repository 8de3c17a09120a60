#!/bin/sh
# Uses korvan.exe as a user would, under Wine on a virtual screen with a window manager:
# unzips the Windows package into a folder with umlauts and blanks, starts korvan.exe, types a
# point and presses Enter, copies the three results with "Alle kopieren" and reads the
# clipboard, accepts the parameter dialog and looks for GPS.ini beside korvan.exe.
#
#     tests/windows/korvan-under-wine.sh dist/korvan-<version>-windows-x64.zip [SCREENSHOT.png]
#
# Needs Xvfb, openbox, xdotool, xclip and ImageMagick's import; Wine must be set up
# (WINEPREFIX). With SCREENSHOT, the start window after its computation is saved there.
# Run by hand after ./scripts/build-windows.sh (it needs a screen, so CI does not run it).
set -u
zip="$(realpath "$1")"
screenshot="${2:-}"
[ -n "$screenshot" ] && screenshot="$(realpath "$screenshot")"
work="$(mktemp -d)"
folder="$work/Vermessung Bürö"
mkdir -p "$folder"
(cd "$folder" && unzip -q "$zip")
program="$(find "$folder" -name korvan.exe | head -n 1)"
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

display=:77
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
sleep 1
openbox >/dev/null 2>&1 &
openbox=$!
sleep 1

# window NAME: the id of the visible top-level window whose title is NAME, waiting up to 60 s.
window() {
    waited=0
    while [ "$waited" -lt 120 ]; do
        id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)"
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.5
        waited=$((waited + 1))
    done
    return 1
}

# click WINDOW X Y [BUTTON]: a click at a place of the window's layout, in pixels.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
    sleep 0.5
}

(cd "$(dirname "$program")" && LANG=de_DE.UTF-8 wine korvan.exe >/dev/null 2>&1) &
if korvan="$(window Korvan)"; then
    sleep 2
    # The easting box (116, 8 in the layout): a new value, then Enter computes.
    click "$korvan" 150 17
    xdotool key --window "$korvan" ctrl+a
    xdotool type --window "$korvan" "3564087.91"
    xdotool key --window "$korvan" Return
    sleep 1
    if [ -n "$screenshot" ]; then
        xdotool mousemove 700 500
        sleep 1
        # The window with the frame the window manager drew around it.
        import -frame -window "$korvan" "$screenshot"
    fi
    # The height result's menu: "Kopieren", then "Alle kopieren".
    click "$korvan" 180 128 3
    xdotool key Down Down Return
    sleep 1
    copied="$(xclip -o -selection clipboard 2>/dev/null | od -An -c | tr -s ' ')"
    # The row ends with Windows' CR LF, which Wine hands to X11's clipboard as LF.
    expected="$(printf '54.0721596162\t9.9778817089\t65.773\n' | od -An -c | tr -s ' ')"
    expected_crlf="$(printf '54.0721596162\t9.9778817089\t65.773\r\n' | od -An -c | tr -s ' ')"
    [ "$copied" = "$expected" ] || [ "$copied" = "$expected_crlf" ] ||
        fail "Alle kopieren: clipboard holds '$copied'"
    # The parameter dialog: open it, accept the values shown; GPS.ini appears beside korvan.exe.
    click "$korvan" 274 37
    if dialog="$(window 'Datum-Shift-Parameter Bessel -> WGS84')"; then
        sleep 1
        click "$dialog" 294 175
        sleep 1
        [ -f "$(dirname "$program")/GPS.ini" ] || fail "GPS.ini was not saved beside korvan.exe"
        grep -q "dx=591.28" "$(dirname "$program")/GPS.ini" 2>/dev/null ||
            fail "GPS.ini holds no dx=591.28"
    else
        fail "the parameter dialog did not open"
    fi
    # The close button (305, 81): the last window closes, the program ends.
    click "$korvan" 328 106
    sleep 2
    [ -z "$(xdotool search --onlyvisible --name '^Korvan$' 2>/dev/null)" ] ||
        fail "the window Korvan is still open after its close button"
else
    fail "korvan.exe showed no window Korvan"
fi

sleep 1
wineserver -k >/dev/null 2>&1
kill "$openbox" "$xvfb" 2>/dev/null
rm -rf "$work"
if [ "$failures" -ne 0 ]; then
    echo "korvan.exe: $failures checks failed" >&2
    exit 1
fi
echo "korvan.exe: all checks passed"
