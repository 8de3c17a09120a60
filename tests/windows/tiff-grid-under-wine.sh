#!/bin/sh
# korvan-convert.exe under Wine through the official grids in GeoTIFF (grids\ beside the
# program), each output compared with the Linux build's: PROJ for Windows reads GeoTIFF grids
# (libtiff with the Deflate codec over zlib), as Debian's PROJ does.
#
#     tests/windows/tiff-grid-under-wine.sh PATH/korvan-convert.exe
#
# de_adv_BETA2007.tif (strips) on the 60 points of grid-points.txt all over Germany, and
# de_hvbg_hessen_HeTA2010.tif (256 x 256 tiles) on the 5 points of grid-points-hessen.txt in
# Hessen. Through de_adv_BETA2007.tif the Linux build gives bit for bit its results through
# BETA2007.gsb (grid-points-linux.txt); the Hessen ones were made by
#     build/ci/bin/korvan-convert gk2wgs --grid grids/de_hvbg_hessen_HeTA2010.tif \
#         tests/windows/grid-points-hessen.txt >tests/windows/grid-points-hessen-linux.txt
# The DLLs and the grids folder beside the program are copied along. Wine must be set up
# (WINEPREFIX).
set -u
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
cp "$(dirname "$program")"/*.dll "$program" "$work/"
cp -r "$(dirname "$program")/grids" "$work/"
failures=0

# check GRID POINTS EXPECTED: gk2wgs through grids\GRID, the output equal to EXPECTED.
check() {
    cp "$here/$2" "$work/points.txt"
    (cd "$work" && wine ./korvan-convert.exe gk2wgs --grid "grids\\$1" -o out.txt points.txt \
        </dev/null >"$work/stdout" 2>"$work/stderr")
    status=$?
    if [ "$status" -ne 0 ] || ! cmp -s "$work/out.txt" "$here/$3"; then
        echo "FAILED: $1 under Wine: exit status $status, $(head -c 300 "$work/stderr")" >&2
        [ -f "$work/out.txt" ] && diff "$work/out.txt" "$here/$3" | head -n 6 >&2
        failures=$((failures + 1))
    else
        echo "korvan-convert.exe through $1: $(wc -l <"$work/out.txt") points as on Linux"
    fi
    rm -f "$work/out.txt"
}

check de_adv_BETA2007.tif grid-points.txt grid-points-linux.txt
check de_hvbg_hessen_HeTA2010.tif grid-points-hessen.txt grid-points-hessen-linux.txt
rm -rf "$work"
[ "$failures" -eq 0 ]
