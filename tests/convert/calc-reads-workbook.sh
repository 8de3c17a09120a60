#!/bin/sh
# Excel workbooks with LibreOffice Calc, headless: a workbook that Calc saved (400 points,
# header row, umlauts in the names) converts into a workbook whose result cells Calc reads as
# numbers equal to the plain-text results, shown with the same digits, with the names kept;
# Python's zipfile and xml read it too.
#
#     tests/convert/calc-reads-workbook.sh build/ci/bin/korvan-convert
#
# Needs Debian's libreoffice-calc-nogui (not in setup-machine.sh: 50-odd packages) and python3.
set -eu
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
awk 'BEGIN {
    print "Punkt;Rechtswert;Hochwert;H\303\266he"
    split("M\303\274ller Gr\303\266\303\237e Stra\303\237e \303\226de \303\234bung \303\204pfel", names, " ")
    for (i = 1; i <= 400; i++)
        printf "%s %d;%.3f;%.3f;%.2f\n", names[i % 6 + 1], i, 3450000 + i * 311.713,
            5600000 + i * 707.291, (i * 37) % 500 + 0.25
}' >"$work/punkte.csv"
# Filter options: separator 59 (;), text delimiter 34 ("), UTF-8 (76), first line 1.
soffice --headless --infilter="CSV:59,34,76,1" --convert-to xlsx --outdir "$work" \
    "$work/punkte.csv" >/dev/null 2>&1
"$program" gk2wgs -o "$work/punkte-wgs84.xlsx" "$work/punkte.xlsx"
"$program" gk2wgs -o "$work/text.csv" "$work/punkte.csv"
mkdir "$work/shown" "$work/values"
# As shown (the number format's digits), and the cells' values in full.
soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1' \
    --outdir "$work/shown" "$work/punkte-wgs84.xlsx" >/dev/null 2>&1
soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,false' \
    --outdir "$work/values" "$work/punkte-wgs84.xlsx" >/dev/null 2>&1
python3 - "$work" <<'PY'
import csv, sys, zipfile, xml.etree.ElementTree as ET
work = sys.argv[1]
def rows(name):
    with open(f"{work}/{name}", encoding="utf-8") as f:
        return list(csv.reader(f, delimiter=";"))
text, shown, values = rows("text.csv"), rows("shown/punkte-wgs84.csv"), rows("values/punkte-wgs84.csv")
assert len(text) == 401, len(text)
assert shown == text, "Calc shows other digits than the text output"
for t, v in zip(text[1:], values[1:]):
    assert v[0] == t[0], (v, t)
    # A text cell would keep its trailing zeros; a number cell is written as its value.
    assert all(float(v[i]) == float(t[i]) for i in (1, 2, 3)), (v, t)
assert any(v[3] != t[3] for t, v in zip(text[1:], values[1:])), "no cell read as a number"
book = zipfile.ZipFile(f"{work}/punkte-wgs84.xlsx")
assert book.testzip() is None
ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
sheet = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
cells = sheet.findall(".//m:row[2]/m:c", ns)
assert [c.get("t") for c in cells] == ["inlineStr", None, None, None], cells
print("Calc and Python read the workbook: 400 points, numbers equal to the text output")
PY
