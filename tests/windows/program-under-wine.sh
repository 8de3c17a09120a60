#!/bin/sh
# Runs korvan-convert.exe under Wine from a folder with umlauts and blanks in its name: GPS.ini
# beside the program, file names outside the ANSI code page, the German messages and exit
# codes, and input bytes that the C runtime's text mode would change (CR LF, Ctrl+Z).
#
#     tests/windows/program-under-wine.sh PATH/korvan-convert.exe
#
# The DLLs beside the program are copied along. Wine must be set up (WINEPREFIX).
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

# A file name outside the ANSI code page, the README's example: results, messages, status.
printf 'Nr Rechtswert Hochwert Hoehe\nP1 3564087.91 5993949.046 28.59\nP2 3564087.91 5993949.046 28,59\nP3 3564087.91 9974557 28.59\n' \
    >"$folder/Łódź-punkte.txt"
run "example file" 1 gk2wgs "Łódź-punkte.txt"
# A failed line keeps its name and the blanks of the three fields.
printf 'Nr Rechtswert Hochwert Hoehe\nP1   54.0721596162    9.9778817089    65.773\n%-44s\n%-44s\n' P2 P3 \
    >"$work/expected"
cmp -s "$out" "$work/expected" || fail "example file: output differs: $(od -c "$out" | head -5)"
expect_text "example file" "Łódź-punkte.txt, Zeile 3: Feld 4 „28,59“: Fehler 13: Typen unverträglich" "$err"
expect_text "example file" "Zeile 4: Fehler 1001: Der Punkt liegt außerhalb des berechenbaren Bereichs" "$err"
expect_text "example file" "2 von 4 Zeilen nicht umgerechnet" "$err"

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

rm -rf "$work"
if [ "$failures" -ne 0 ]; then
    echo "korvan-convert.exe: $failures checks failed" >&2
    exit 1
fi
echo "korvan-convert.exe: all checks passed"
