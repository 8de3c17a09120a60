#!/bin/sh
# Draws the program's menu icons from the globe picture of the windows (forms/pictures/globe.xpm)
# into desktop/icons/<size>.png, and the Windows icon of both programs and the setup,
# desktop/icons/korvan.ico, from the same pictures. Run it again when the picture changes; the PNGs are committed,
# so that building needs no image tools.
#
# Whole multiples of the 32-pixel picture repeat each pixel; the other sizes average the
# pixels they cover (48 through 96 pixels, so that each source pixel counts with its area).
set -eu
cd "$(dirname "$0")/.."
if ! command -v convert >/dev/null 2>&1; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends imagemagick
fi

picture=forms/pictures/globe.xpm
out=desktop/icons
mkdir -p "$out"
# No time stamps in the files, so that an unchanged picture gives unchanged PNGs.
png="-strip -define png:exclude-chunks=date,time"
convert "$picture" -filter box -resize 16x16 $png "$out/16.png"
convert "$picture" $png "$out/32.png"
convert "$picture" -filter point -resize 96x96 -filter box -resize 48x48 $png "$out/48.png"
convert "$picture" -filter point -resize 64x64 $png "$out/64.png"
convert "$picture" -filter point -resize 128x128 $png "$out/128.png"
convert "$picture" -filter point -resize 256x256 $png "$out/256.png"
convert "$out/16.png" "$out/32.png" "$out/48.png" "$out/64.png" "$out/128.png" "$out/256.png" \
    "$out/korvan.ico"
echo "Icons written to $out"
