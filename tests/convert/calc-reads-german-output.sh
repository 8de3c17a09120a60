#!/bin/sh
# Opens korvan-convert's output of a German Excel list in LibreOffice Calc, headless, as Excel
# opens a double-clicked file on a German Windows: ";" as separator, Windows-1252, German
# number format. Every coordinate column must come in as a number, names as texts.
#
#     tests/convert/calc-reads-german-output.sh build/ci/bin/korvan-convert
#
# Needs Debian's libreoffice-calc-nogui (not in setup-machine.sh: 50-odd packages).
set -eu
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'Punkt;Rechtswert;Hochwert;H\366he\r\nP1 M\374hle;3564087,91;5993949,046;28,59\r\n' \
    >"$work/liste.csv"
"$program" gk2wgs --keep-input -o "$work/liste-wgs84.csv" "$work/liste.csv"
# Filter options: separator 59 (;), text delimiter 34 ("), character set 1 (Windows-1252),
# first line 1, default column types, language 1031 (German).
HOME="$work/home" soffice --headless --infilter="CSV:59,34,1,1,,1031" --convert-to fods \
    --outdir "$work" "$work/liste-wgs84.csv" >/dev/null 2>&1
cells="$(grep -o 'office:value-type="[a-z]*"\( office:value="[^"]*"\)\?' "$work/liste-wgs84.fods")"
floats="$(printf '%s\n' "$cells" | grep -c 'float')"
expected='office:value-type="float" office:value="54.0721596162"'
if [ "$floats" -ne 6 ] || ! printf '%s\n' "$cells" | grep -qF "$expected"; then
    echo "Calc did not read the six coordinates as numbers:" >&2
    printf '%s\n' "$cells" >&2
    exit 1
fi
if ! grep -q '<text:p>P1 Mühle</text:p>' "$work/liste-wgs84.fods"; then
    echo "Calc did not read the name in Windows-1252" >&2
    exit 1
fi
echo "Calc reads the six coordinates as numbers and the name as text"
