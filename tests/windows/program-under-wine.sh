#!/bin/sh
# Runs korvan-convert.exe under Wine from a folder with umlauts and blanks in its name: GPS.ini
# beside the program, file names outside the ANSI code page, the German messages and exit
# codes, input bytes that the C runtime's text mode would change (CR LF, Ctrl+Z), Ctrl+C during
# a run with -o, the grid BeTA2007 beside the program and the places --help names for it, text
# on a console with its umlauts, and
# %APPDATA%\Korvan\GPS.ini for a program folder that takes no file.
#
#     tests/windows/program-under-wine.sh PATH/korvan-convert.exe
#
# The DLLs and the grid file beside the program are copied along. Wine must be set up (WINEPREFIX).
set -u
program="$1"
work="$(mktemp -d)"
folder="$work/Prüf Ordner äöü"
mkdir -p "$folder"
cp "$(dirname "$program")"/*.dll "$program" "$folder/"
exe="$folder/korvan-convert.exe"
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# run NAME EXPECTED-STATUS ARGS... (standard input from $input, output into $out and $err)
run() {
    name="$1"
    expected="$2"
    shift 2
    (cd "$folder" && wine "$exe" "$@" <"$input" >"$out" 2>"$err")
    status=$?
    [ "$status" -eq "$expected" ] || fail "$name: exit status $status, expected $expected"
}

expect_text() {
    grep -qF -- "$2" "$3" || fail "$1: \"$2\" missing in $(basename "$3"): $(head -c 300 "$3")"
}

out="$work/out"
err="$work/err"
input="$work/empty"
: >"$input"

# No GPS.ini: the defaults.
run "defaults" 0 --show-params
expect_text "defaults" "Vorgabewerte (keine" "$out"
expect_text "defaults" "591.28" "$out"

# GPS.ini beside the program is read, from a folder with umlauts.
printf '[GPS]\r\ndx=600.5\r\n' >"$folder/GPS.ini"
run "GPS.ini beside the program" 0 --show-params
expect_text "GPS.ini beside the program" "Prüf Ordner äöü" "$out"
expect_text "GPS.ini beside the program" "600.5" "$out"
rm "$folder/GPS.ini"

# A program folder that takes no new file (immutable, as C:\Program Files is for a standard
# user; only root may make it so): the user's own %APPDATA%\Korvan\GPS.ini is in force from
# the start.
app_data="$(winepath -u "$(wine cmd /c echo %APPDATA% </dev/null | tr -d '\r')" 2>/dev/null)"
mkdir -p "$app_data/Korvan"
printf '[GPS]\r\ndx=611.25\r\n' >"$app_data/Korvan/GPS.ini"
if chattr +i "$folder" 2>/dev/null; then
    run "folder that takes no file" 0 --show-params
    chattr -i "$folder"
    expect_text "folder that takes no file" "611.25" "$out"
    expect_text "folder that takes no file" "\\Korvan\\GPS.ini" "$out"
else
    echo "korvan-convert.exe: no immutable folder here (chattr +i refused); that check is left out"
fi
rm -r "$app_data/Korvan"

# --help names the places this system looks for a grid: no Linux folder on Windows.
run "help" 0 --help
expect_text "help" "PROJ_DATA gesucht" "$out"
if grep -q "/usr/share" "$out"; then fail "help: names a Linux folder: $(grep /usr/share "$out")"; fi

# A file name outside the ANSI code page, the README's example: results, messages, status.
printf 'Nr Rechtswert Hochwert Hoehe\nP1 3564087.91 5993949.046 28.59\nP2 3564087.91 5993949.046 28,59\nP3 3564087.91 9974557 28.59\n' \
    >"$folder/Łódź-punkte.txt"
run "example file" 1 gk2wgs "Łódź-punkte.txt"
# A failed line keeps its name and the blanks of the three fields; the header names the results.
printf 'Nr Breite Länge Höhe\nP1   54.0721596162    9.9778817089    65.773\n%-44s\n%-44s\n' P2 P3 \
    >"$work/expected"
cmp -s "$out" "$work/expected" || fail "example file: output differs: $(od -c "$out" | head -5)"
expect_text "example file" "Łódź-punkte.txt, Zeile 3: Feld 4 „28,59“: Fehler 13: Typen unverträglich" "$err"
expect_text "example file" "Zeile 4: Fehler 1001: Der Punkt liegt außerhalb des berechenbaren Bereichs" "$err"
expect_text "example file" "2 von 4 Zeilen nicht umgerechnet" "$err"

# On a console: Wine gives a program started in a terminal one (code page 437 here, where
# neither Windows-1252 nor UTF-8 bytes show an umlaut right). The names of a Windows-1252 list,
# the messages and the help show their umlauts; into a pipe the list stays Windows-1252.
# (script: the terminal; its output without the console's cursor sequences, whose "move one
# right" stands for a blank.)
in_console() {
    (cd "$folder" && LANG=C.UTF-8 script -qec "wine ./korvan-convert.exe $*" /dev/null </dev/null) |
        sed 's/\x1b\[1C/ /g; s/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r' >"$out"
}
printf 'Nr;Rechtswert;Hochwert;H\366he\r\nM\374hle 1;3564087,91;5993949,046;28,59\r\nStra\337enecke;3564087,91;5993949,046;28,59\r\n\326l-Tank;3564087,91;5993949,046;x\r\n' \
    >"$folder/punkte.csv"
if command -v script >/dev/null 2>&1; then
    in_console gk2wgs punkte.csv
    expect_text "console" "Nr;Breite;Länge;Höhe" "$out"
    expect_text "console" "Mühle 1;54,0721596162;9,9778817089;65,773" "$out"
    expect_text "console" "Straßenecke;54,0721596162" "$out"
    expect_text "console" "Öl-Tank;;;" "$out"
    expect_text "console" "Feld 4 „x“: Fehler 13: Typen unverträglich" "$out"
    in_console --help
    expect_text "console help" "Punktdateien zwischen Gauß-Krüger (Bessel)" "$out"
    expect_text "console help" "chcp 65001" "$out"
else
    echo "korvan-convert.exe: no script(1) for a terminal here; the console checks are left out"
fi
input="$folder/punkte.csv"
run "list into a file" 1 gk2wgs
LC_ALL=C grep -qF "$(printf 'M\374hle 1;54,0721596162;')" "$out" ||
    fail "list into a file: not Windows-1252: $(od -c "$out" | head -4)"
input="$work/empty"

# Binary-safe standard input and output: CR LF is accepted and not doubled, a Ctrl+Z in a
# comment does not end the input.
input="$work/crlf"
printf 'P1 3564087.91 5993949.046 28.59\r\n# \032 comment\r\nP2 3564087.91 5993949.046 28.59\r\n' >"$input"
run "binary input" 0 gk2wgs --format csv
lines=$(grep -c 'P[12],54.07215961' "$out")
[ "$lines" -eq 2 ] || fail "binary input: $lines of 2 points converted: $(od -c "$out" | head -8)"
if tr -d '\n' <"$out" | grep -q "$(printf '\r\r')"; then fail "binary input: CR doubled"; fi
input="$work/empty"

# A file that cannot be read: status 2 and the German message.
run "missing file" 2 gk2wgs "nicht da.txt"
expect_text "missing file" "nicht da.txt kann nicht gelesen werden" "$err"

# A usage error: status 2.
run "usage" 2 gk2wgs --format xml

# -o replaces an existing file (the second save) in the folder with umlauts.
input="$work/crlf"
run "first output" 0 gk2wgs -o "Ergebnis ä.txt"
run "second output over the first" 0 gk2wgs --format csv -o "Ergebnis ä.txt"
[ -s "$folder/Ergebnis ä.txt" ] || fail "second output: Ergebnis ä.txt missing or empty"
grep -q "P1,54.07" "$folder/Ergebnis ä.txt" || fail "second output: the first output is still there"
leftovers=$(find "$folder" -name 'Ergebnis ä.txt.*' | wc -l)
[ "$leftovers" -eq 0 ] || fail "second output: $leftovers temporary files left"

# -o onto the file that standard input reads: refused, the file as it was.
cp "$folder/Ergebnis ä.txt" "$work/before"
input="$folder/Ergebnis ä.txt"
run "output onto standard input" 2 gk2wgs -o "Ergebnis ä.txt"
expect_text "output onto standard input" "ist die Datei der Standardeingabe" "$err"
cmp -s "$folder/Ergebnis ä.txt" "$work/before" || fail "output onto standard input: it changed"

# -o NUL is written into: no file and no temporary file named after it.
input="$work/crlf"
run "output into NUL" 0 gk2wgs -o NUL
nul=$(find "$folder" -iname 'NUL*' | wc -l)
[ "$nul" -eq 0 ] || fail "output into NUL: $nul files named after it"

# Ctrl+C in the middle of a run (Wine turns SIGINT into the console's Ctrl+C event): the
# target stays as it was and the new file beside it is removed. The input is a FIFO held
# open, so the run is still reading when the signal comes.
printf 'alt\n' >"$folder/Ziel ä.txt"
fifo="$work/fifo"
mkfifo "$fifo"
(cd "$folder" && exec wine "$exe" gk2wgs -o "Ziel ä.txt" <"$fifo" >"$out" 2>"$err") &
runner=$!
exec 3>"$fifo"
printf 'P1 3564087.91 5993949.046 28.59\n' >&3
waited=0
while [ "$waited" -lt 600 ] && [ -z "$(find "$folder" -name 'Ziel ä.txt.new-*')" ]; do
    sleep 0.1
    waited=$((waited + 1))
done
pid="$(pgrep -f 'korvan-convert.exe gk2wgs -o Ziel')"
if [ -n "$pid" ]; then kill -INT $pid; else fail "Ctrl+C: the run was not found"; fi
wait "$runner"
status=$?
exec 3>&-
[ "$status" -ne 0 ] || fail "Ctrl+C: exit status 0"
[ "$(cat "$folder/Ziel ä.txt")" = alt ] || fail "Ctrl+C: the target changed"
leftovers=$(find "$folder" -name 'Ziel ä.txt.*' | wc -l)
[ "$leftovers" -eq 0 ] || fail "Ctrl+C: $leftovers temporary files left"

# The grid beside the program, found by its name from the folder with umlauts; a point
# outside the grid fails its line with its number, the next line converts.
if [ -f "$(dirname "$program")/BETA2007.gsb" ]; then
    cp "$(dirname "$program")/BETA2007.gsb" "$folder/"
    input="$work/grid"
    printf 'P2 3300000 5000000 0\nP1 3564087.91 5993949.046 28.59\n' >"$input"
    run "grid" 1 gk2wgs --grid BETA2007.gsb
    expect_text "grid" "P1   54.0721444497    9.9779616998    28.590" "$out"
    expect_text "grid" "Zeile 1: Fehler 1002: Der Punkt liegt außerhalb des Gitters" "$err"
    input="$work/empty"
    run "grid file" 0 --show-params --grid BETA2007.gsb
    expect_text "grid file" "Prüf Ordner äöü" "$out"
    expect_text "grid file" "BETA2007.gsb" "$out"
    run "missing grid" 2 gk2wgs --grid "nicht da.gsb"
    expect_text "missing grid" "Fehler 1003: Die Gitterdatei „nicht da.gsb“ wurde nicht gefunden" "$err"
    if grep -q "/usr/share" "$err"; then fail "missing grid: names a Linux folder"; fi
else
    fail "grid: BETA2007.gsb is not beside $program"
fi

rm -rf "$work"
if [ "$failures" -ne 0 ]; then
    echo "korvan-convert.exe: $failures checks failed" >&2
    exit 1
fi
echo "korvan-convert.exe: all checks passed"
