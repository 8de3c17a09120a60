#!/usr/bin/env python3
"""Peak memory and time of korvan-convert on workbooks made to expand, and on a large real one.

Writes each workbook into a temporary folder (streamed, so the script itself stays small),
converts it with gk2wgs --format csv under /usr/bin/time -v and prints the exit status, the
peak resident memory, the time, the lines written and the program's first message:

    bench/workbook-memory.py build/release/bin/korvan-convert [--only NAME ...]

The goal is a peak under 256 MiB for every one, and no flood of lines for a gap of rows. The
workbooks: 16 and 30 million empty shared texts; 8,388,608 shared texts of 15 bytes (the most
that is read); 4.5 million texts of 32 bytes (past 128 MiB of them); one shared text, one inline
text cell and one number of 200 or 300 MB; gaps of 30,000,000 and 50,000,000 rows; rows numbered
99999999999999 and 987654321012345; a sheet of 1.1 GB unpacked; a million rows laid out as
LibreOffice Calc saves them (names and remarks as shared texts). Only the standard library is
used.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
TYPES = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"

SHEET_START = f'<worksheet xmlns="{MAIN}"><dimension ref="A1:D4"/><sheetData>'
SHEET_END = "</sheetData></worksheet>"
HEADER = (
    '<row r="1"><c r="A1" t="inlineStr"><is><t>Nr</t></is></c>'
    '<c r="B1" t="inlineStr"><is><t>Rechtswert</t></is></c>'
    '<c r="C1" t="inlineStr"><is><t>Hochwert</t></is></c>'
    '<c r="D1" t="inlineStr"><is><t>Hoehe</t></is></c></row>'
)


def point(row, name="P1"):
    return (
        f'<row r="{row}"><c r="A{row}" t="inlineStr"><is><t>{name}</t></is></c>'
        f'<c r="B{row}"><v>3570112.5</v></c><c r="C{row}"><v>5702350.25</v></c>'
        f'<c r="D{row}"><v>120.5</v></c></row>'
    )


def repeated(text, count, block=1 << 16):
    """`text` `count` times, in pieces of about `block` bytes."""
    per = max(1, block // len(text))
    for _ in range(count // per):
        yield text * per
    yield text * (count % per)


def write_workbook(path, sheet, shared=None):
    """A workbook with one sheet "Messung" whose part is the pieces of `sheet`, and the shared
    strings part of the pieces of `shared` when given."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        z.writestr(
            "_rels/.rels",
            f'<Relationships xmlns="{RELS}"><Relationship Id="rId1" '
            f'Type="{TYPES}/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        )
        z.writestr(
            "xl/workbook.xml",
            f'<workbook xmlns="{MAIN}" xmlns:r="{TYPES}"><sheets>'
            '<sheet name="Messung" sheetId="1" r:id="rId1"/></sheets></workbook>',
        )
        rels = (
            f'<Relationships xmlns="{RELS}"><Relationship Id="rId1" '
            f'Type="{TYPES}/worksheet" Target="worksheets/sheet1.xml"/>'
        )
        if shared is not None:
            rels += (
                f'<Relationship Id="rId2" Type="{TYPES}/sharedStrings" '
                'Target="sharedStrings.xml"/>'
            )
        z.writestr("xl/_rels/workbook.xml.rels", rels + "</Relationships>")
        for name, pieces in (("xl/sharedStrings.xml", shared), ("xl/worksheets/sheet1.xml", sheet)):
            if pieces is None:
                continue
            with z.open(name, "w", force_zip64=True) as part:
                for piece in pieces:
                    part.write(piece.encode())


def strings(pieces):
    yield f'<sst xmlns="{MAIN}">'
    yield from pieces
    yield "</sst>"


def numbered(form, count, block=5000):
    """`form` filled with 0 to count - 1, in pieces of `block`."""
    for start in range(0, count, block):
        yield "".join(form % i for i in range(start, min(count, start + block)))


def small_sheet(*rows):
    return [SHEET_START, HEADER, point(2), *rows, SHEET_END]


def big_text_cell(size):
    yield SHEET_START
    yield HEADER
    yield point(2)
    yield '<row r="3"><c r="A3" t="inlineStr"><is><t>'
    yield from repeated("x", size)
    yield "</t></is></c></row>"
    yield point(4)
    yield SHEET_END


def big_number(size):
    yield SHEET_START
    yield HEADER
    yield '<row r="3"><c r="B3"><v>'
    yield from repeated("1", size)
    yield "</v></c></row>"
    yield point(4)
    yield SHEET_END


def big_part(size):
    yield SHEET_START
    yield HEADER
    yield point(2)
    yield from repeated(" ", size, 1 << 20)
    yield SHEET_END


def million_rows():
    rows = 1_000_000
    yield f'<worksheet xmlns="{MAIN}"><dimension ref="A1:E{rows + 1}"/><sheetData>'
    header = "".join(f'<c r="{c}1" t="s"><v>{i}</v></c>' for i, c in enumerate("ABCDE"))
    yield f'<row r="1">{header}</row>'
    for start in range(2, rows + 2, 2000):
        piece = []
        for r in range(start, min(rows + 2, start + 2000)):
            piece.append(
                f'<row r="{r}" customFormat="false" ht="12.8" hidden="false" '
                'customHeight="false" outlineLevel="0" collapsed="false">'
                f'<c r="A{r}" s="0" t="s"><v>{r + 3}</v></c>'
                f'<c r="B{r}" s="0" t="n"><v>{3500000 + r * 0.013:.3f}</v></c>'
                f'<c r="C{r}" s="0" t="n"><v>{5600000 + r * 0.007:.3f}</v></c>'
                f'<c r="D{r}" s="0" t="n"><v>{100 + (r % 500) * 0.37:.2f}</v></c>'
                f'<c r="E{r}" s="0" t="s"><v>{rows + 5 + r}</v></c></row>'
            )
        yield "".join(piece)
    yield SHEET_END


def million_strings():
    rows = 1_000_000
    yield "<si><t>Punkt</t></si><si><t>Rechtswert</t></si><si><t>Hochwert</t></si>"
    yield "<si><t>H\u00f6he</t></si><si><t>Bemerkung</t></si>"
    yield from numbered("<si><t>P%d</t></si>", rows + 2)
    yield from numbered("<si><t>Grenzstein %d, vermarkt</t></si>", rows + 2)


def workbooks():
    """Each workbook: its name and how to write it."""
    far = '<row r="{0}"><c r="A{0}" t="inlineStr"><is><t>P3</t></is></c></row>'
    return {
        "strings-16m-empty": lambda p: write_workbook(
            p, small_sheet(), strings(repeated("<si/>", 16_000_000))
        ),
        "strings-30m-empty": lambda p: write_workbook(
            p, small_sheet(), strings(repeated("<si/>", 30_000_000))
        ),
        "strings-8388608": lambda p: write_workbook(
            p, small_sheet(), strings(numbered("<si><t>S%014d</t></si>", 8 * 1048576, 10000))
        ),
        "strings-over-128mib": lambda p: write_workbook(
            p,
            small_sheet(),
            strings(numbered("<si><t>Grenzstein vermarkt %012d</t></si>", 4_500_000, 10000)),
        ),
        "string-300mb": lambda p: write_workbook(
            p,
            small_sheet('<row r="3"><c r="A3" t="s"><v>0</v></c></row>'),
            strings(["<si><t>", *repeated("x", 300_000_000), "</t></si>"]),
        ),
        "cell-200mb": lambda p: write_workbook(p, big_text_cell(200_000_000)),
        "cell-300mb": lambda p: write_workbook(p, big_text_cell(300_000_000)),
        "number-300mb": lambda p: write_workbook(p, big_number(300_000_000)),
        "gap-30000000": lambda p: write_workbook(p, small_sheet(far.format(30_000_002))),
        "gap-50000000": lambda p: write_workbook(p, small_sheet(far.format(50_000_000))),
        "row-99999999999999": lambda p: write_workbook(
            p, small_sheet(far.format(99_999_999_999_999))
        ),
        "row-987654321012345": lambda p: write_workbook(
            p, small_sheet(far.format(987_654_321_012_345))
        ),
        "part-1.1gb": lambda p: write_workbook(p, big_part(1_100_000_000)),
        "million-rows": lambda p: write_workbook(p, million_rows(), strings(million_strings())),
    }


def measure(program, path, folder):
    output = os.path.join(folder, "out.csv")
    if os.path.exists(output):
        os.remove(output)
    run = subprocess.run(
        ["/usr/bin/time", "-v", program, "gk2wgs", "--format", "csv", "-o", output, path],
        capture_output=True,
        text=True,
    )
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", run.stderr)
    elapsed = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", run.stderr)
    said = [line for line in run.stderr.splitlines() if line.startswith("korvan-convert")]
    lines = 0
    if os.path.exists(output):
        with open(output, "rb") as f:
            lines = sum(1 for _ in f)
    return run.returncode, int(peak.group(1)) / 1024 if peak else 0.0, elapsed, lines, said


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="korvan-convert to measure")
    parser.add_argument("--only", nargs="*", help="names of the workbooks to make and convert")
    args = parser.parse_args()
    chosen = workbooks()
    if args.only:
        chosen = {name: make for name, make in chosen.items() if name in args.only}
    with tempfile.TemporaryDirectory() as folder:
        for name, make in chosen.items():
            path = os.path.join(folder, name + ".xlsx")
            make(path)
            status, peak, elapsed, lines, said = measure(args.program, path, folder)
            print(
                f"{name:22} {os.path.getsize(path):>10} B  exit {status}  peak {peak:7.1f} MiB  "
                f"{elapsed.group(1) if elapsed else '?':>8}  {lines} lines"
            )
            for line in said[:2]:
                print("    " + line)
            os.remove(path)
            sys.stdout.flush()


if __name__ == "__main__":
    main()
