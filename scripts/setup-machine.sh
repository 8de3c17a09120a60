#!/bin/sh
# Installs what Korvan needs to build, test and run on Debian 12, when it is missing.
# Safe to run again: it installs nothing that is already there.
set -eu

# desktop-file-utils checks the menu entry in the install test; dpkg-dev lets cpack find the
# Debian package's dependencies and unpacks the musl source; qt6-translations-l10n gives Qt's own texts in German;
# libproj-dev and proj-data: the grid method (PROJ and its grid BETA2007.gsb); libminizip-dev and
# zlib1g-dev: Excel workbooks in korvan-convert; libicu-dev: the Unicode normalization of sheet
# names.
packages="build-essential cmake libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev qt6-translations-l10n fonts-dejavu-core locales desktop-file-utils dpkg-dev libproj-dev proj-data libexpat1-dev libminizip-dev zlib1g-dev libicu-dev"
if [ "${KORVAN_WITH_DISPLAY:-0}" = 1 ]; then
    packages="$packages xvfb xauth"
fi

. "$(dirname "$0")/debian-source.sh"
# shellcheck disable=SC2086
install_missing $packages

# The tests prove that number text ignores a locale whose decimal separator is the comma; that
# locale has to exist on the machine.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
    echo "Generating the de_DE.UTF-8 locale"
    korvan_sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi

# The geodesy's maths functions are built from musl's portable libm (geodesy/mathlib).
fetch_musl
