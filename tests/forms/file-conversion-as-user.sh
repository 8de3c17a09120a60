#!/bin/sh
# The window's file conversion used as a person would, under Xvfb with openbox: Ctrl+O in
# Korvan, the path of a German Excel list typed into the file chooser, Enter, Enter
# ("Umrechnen"), then Enter to close the summary. The output file must be korvan-convert's,
# byte for byte.
#
#     tests/forms/file-conversion-as-user.sh BUILD-FOLDER [DISPLAY] [PICTURE.png]
#
# Needs xvfb, openbox, xdotool and imagemagick (for the picture, taken while it runs).
set -eu
build="$(cd "$1" && pwd)"
display="${2:-:12}"
picture="${3:-}"
work="$(mktemp -d)"
pids=""
cleanup() {
    # shellcheck disable=SC2086
    [ -z "$pids" ] || kill $pids 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# 200,000 points, so that the progress bar is seen; ";", decimal commas, Windows-1252, CR LF.
awk 'BEGIN { printf "Punkt;Rechtswert;Hochwert;H\366he\r\n";
             for (i = 0; i < 200000; i++)
                 printf "P%d M\374hle;35%05d,%03d;59%05d,%03d;%d,%02d\r\n", i, i % 100000,
                        i % 1000, (i * 7) % 100000, i % 997, i % 300, i % 100 }' >"$work/liste.csv"

Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
pids="$!"
export DISPLAY="$display"
sleep 1
openbox >/dev/null 2>&1 &
pids="$pids $!"
sleep 1
(cd "$work" && LANG=de_DE.UTF-8 exec "$build/bin/korvan") >"$work/korvan.log" 2>&1 &
pids="$pids $!"

wait_for_window() {
    for _ in $(seq 100); do
        found="$(xdotool search --name "$1" 2>/dev/null | head -n 1)"
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.1
    done
    echo "no window \"$1\"" >&2
    exit 1
}

window="$(wait_for_window '^Korvan')"
xdotool windowactivate --sync "$window"
xdotool key ctrl+o
wait_for_window '^Datei umrechnen$' >/dev/null
sleep 0.5
xdotool type --delay 10 "$work/liste.csv"
xdotool key Return
dialog="$(wait_for_window '^Datei umrechnen – liste.csv')"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool key Return
if [ -n "$picture" ]; then
    sleep 0.3
    import -window root "$picture"
fi
for _ in $(seq 600); do
    [ -f "$work/liste-wgs84.csv" ] && break
    sleep 0.1
done
[ -f "$work/liste-wgs84.csv" ] || { echo "no output file" >&2; exit 1; }
sleep 0.5
xdotool key Return  # closes the summary

"$build/bin/korvan-convert" gk2wgs --keep-input -o "$work/expected.csv" "$work/liste.csv"
cmp "$work/expected.csv" "$work/liste-wgs84.csv"
echo "The window wrote korvan-convert's output: $(wc -l <"$work/liste-wgs84.csv") lines"
