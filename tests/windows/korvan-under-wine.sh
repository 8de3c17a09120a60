#!/bin/sh
# Uses korvan.exe as a user would, under Wine on a virtual screen with a window manager:
# unzips the Windows package into a folder with umlauts and blanks, starts korvan.exe, types a
# point with decimal commas at once (the first box has the caret) and presses Enter, reads the
# boxes (one decimal sign, the point), copies the three results with "Alle kopieren" and reads
# the clipboard, accepts the parameter dialog and looks for GPS.ini beside korvan.exe, opens
# GPS2GK and UTM and types into their first boxes, and closes Korvan, which ends the program.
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

# box: the text of the box that has the caret, through the clipboard.
box() {
    xdotool key ctrl+a ctrl+c
    sleep 0.5
    xclip -o -selection clipboard 2>/dev/null
}

# click WINDOW X Y [BUTTON]: a click at a place of the window's layout, in pixels.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
    sleep 0.5
}

(cd "$(dirname "$program")" && LANG=de_DE.UTF-8 wine korvan.exe >/dev/null 2>&1) &
if korvan="$(window Korvan)"; then
    sleep 2
    # Typed at once, the easting replaces the first start value; then northing and height
    # with decimal commas, and Enter computes.
    xdotool type --delay 50 "3564087,91"
    [ "$(box)" = "3564087,91" ] || fail "typing at the start: the first box holds '$(box)'"
    xdotool key Tab ctrl+a
    xdotool type --delay 50 "5993949,046"
    xdotool key Tab ctrl+a
    xdotool type --delay 50 "28,59"
    xdotool key End Return
    sleep 1
    # One decimal sign: every box shows the point, as the results do.
    [ "$(box)" = "28.59" ] || fail "decimal sign: the height box holds '$(box)'"
    xdotool key shift+Tab
    [ "$(box)" = "5993949.046" ] || fail "decimal sign: the northing box holds '$(box)'"
    xdotool key shift+Tab
    [ "$(box)" = "3564087.91" ] || fail "decimal sign: the easting box holds '$(box)'"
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
    # Under German settings (Wine takes them from LANG) the copy has decimal commas.
    german="$(printf '54,0721596162\t9,9778817089\t65,773\n' | od -An -c | tr -s ' ')"
    german_crlf="$(printf '54,0721596162\t9,9778817089\t65,773\r\n' | od -An -c | tr -s ' ')"
    [ "$copied" = "$expected" ] || [ "$copied" = "$expected_crlf" ] ||
        [ "$copied" = "$german" ] || [ "$copied" = "$german_crlf" ] ||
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
    # GPS2GK (Ctrl+G) and UTM (Ctrl+U) take what is typed at once in their first box.
    xdotool windowactivate --sync "$korvan"
    xdotool key ctrl+g
    if gps2gk="$(window GPS2GK)"; then
        sleep 2
        xdotool type --delay 50 "51,5"
        [ "$(box)" = "51,5" ] || fail "GPS2GK: the first box holds '$(box)'"
    else
        fail "Ctrl+G showed no window GPS2GK"
    fi
    xdotool windowactivate --sync "$korvan"
    xdotool key ctrl+u
    sleep 3
    xdotool type --delay 50 "3565000"
    [ "$(box)" = "3565000" ] || fail "UTM: the first box holds '$(box)'"
    # The close button of Korvan (305, 81): GPS2GK and UTM close with it, the program ends.
    xdotool windowactivate --sync "$korvan"
    sleep 1
    click "$korvan" 328 106
    sleep 3
    [ -z "$(xdotool search --onlyvisible --name '^(Korvan|GPS2GK|UTM.*)$' 2>/dev/null)" ] ||
        fail "a window is still open after Korvan's close button"
    if pgrep -f 'korvan\.exe' >/dev/null 2>&1; then
        fail "korvan.exe still runs after Korvan's close button"
    fi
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
