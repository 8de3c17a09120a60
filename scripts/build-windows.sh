#!/bin/sh
# Builds the Windows x64 package of Korvan on Debian 12: cross-compiles qtbase and the maths
# library with mingw-w64 once (cached), builds korvan.exe and korvan-convert.exe, runs the test
# suites under Wine and writes dist/korvan-<version>-windows-x64.zip.
#
# Also writes the setup program dist/korvan-<version>-windows-x64-setup.exe (NSIS) from the
# zip's files and installs, upgrades and uninstalls it under Wine.
#
# Stages can be named on the command line (proj, qt, build, test, zip, setup); no argument runs
# all. The proj stage builds zlib, libtiff, PROJ, expat and minizip (zlib and libtiff alone: the
# stage tiff; expat alone: the stage expat; minizip alone: the stage minizip).
# KORVAN_JOBS sets the parallel jobs (default 2). KORVAN_WINDOWS_GUI=0 leaves out Qt and the
# windows: korvan-convert.exe and the geodesy, settings and batch suites only, no zip.
set -eu
cd "$(dirname "$0")/.."
root="$(pwd)"
jobs="${KORVAN_JOBS:-2}"
gui="${KORVAN_WINDOWS_GUI:-1}"

log() { printf '== %s\n' "$*"; }

install_packages() {
    packages="build-essential cmake ninja-build dpkg-dev zip qt6-base-dev qt6-base-dev-tools \
qt6-translations-l10n g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
mingw-w64-x86-64-dev wine wine64 nsis libgtest-dev libgmock-dev python3 tcl sqlite3 proj-data \
libexpat1-dev"
    # shellcheck disable=SC2086
    install_missing $packages
}

. "$root/scripts/debian-source.sh"

mingw_version() {
    x86_64-w64-mingw32-g++-posix -dumpfullversion
}

qt_options="-release -opensource -confirm-license -xplatform win32-g++ -qt-host-path /usr \
-nomake examples -nomake tests -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -no-libjpeg \
-no-opengl -no-dbus -no-icu -no-sql-sqlite -no-feature-sql -no-feature-network \
-no-feature-tabletevent -no-feature-directwrite3 -no-feature-printsupport -no-feature-concurrent"

# Debian keeps the host Qt's CMake packages under the multiarch folder.
host_cmake_dir() {
    printf '/usr/lib/%s/cmake' "$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
}

# The cache folder of a library cross-built from Debian's source package $2:
# <cache>/$1-<upstream version>-<key>, where the key hashes the package's version, the lines
# $3... (further versions, options) and the toolchain file, so that a change to any of them
# builds anew.
cache_folder() {
    name="$1"
    package_version="$(source_version "$2")"
    shift 2
    key="$(printf '%s\n' "$package_version" "$@" | cat - "$root/cmake/mingw-w64-x86_64.cmake" |
        sha256sum | cut -c1-12)"
    printf '%s/%s-%s-%s' "$korvan_cache" "$name" "$(upstream_version "$package_version")" "$key"
}

# The upstream part of a Debian version: 1:1.2.13.dfsg-1+deb12u1 is 1.2.13.
upstream_version() {
    echo "$1" | sed 's/^[0-9]*://; s/[+~:-].*//; s/\.dfsg$//'
}

# The folder of Debian's source package $1 in the cache (without the epoch: a colon in a path
# upsets make and Ninja).
source_folder() {
    printf '%s/src/%s-%s' "$korvan_cache" "$1" "$(source_version "$1" | sed 's/^[0-9]*://')"
}

qt_prefix() {
    cache_folder qtbase qt6-base "$(mingw_version)" "$qt_options"
}

build_qt() {
    enable_deb_src qt6-base
    prefix="$(qt_prefix)"
    if [ -f "$prefix/.complete" ]; then
        log "qtbase cached in $prefix"
        return
    fi
    version="$(source_version qt6-base)"
    src="$korvan_cache/src/qt6-base-$version"
    fetch_source qt6-base "$src"
    build="$korvan_cache/build/qtbase-$(basename "$prefix")"
    rm -rf "$build" "$prefix"
    mkdir -p "$build"
    log "Cross-building qtbase $version into $prefix (about 25-40 minutes on 2 cores)"
    start=$(date +%s)
    # shellcheck disable=SC2086
    (cd "$build" && "$src/configure" -prefix "$prefix" $qt_options -- -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR= \
        -DQT_HOST_PATH_CMAKE_DIR="$(host_cmake_dir)" )
    cmake --build "$build" --parallel "$jobs"
    cmake --install "$build"
    touch "$prefix/.complete"
    rm -rf "$build"
    log "qtbase built in $(($(date +%s) - start)) s"
}

# zlib for libtiff's Deflate codec: a static library compiled from the C files of Debian's
# zlib source package, as SQLite's amalgamation is (Debian's source has no Windows makefile).
zlib_options="-O2"
zlib_sources="adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
inflate inftrees trees uncompr zutil"

zlib_prefix() {
    cache_folder zlib zlib "$(mingw_version)" "$zlib_options" "$zlib_sources"
}

build_zlib() {
    enable_deb_src zlib
    prefix="$(zlib_prefix)"
    if [ -f "$prefix/.complete" ]; then
        log "zlib cached in $prefix"
        return
    fi
    src="$(source_folder zlib)"
    fetch_source zlib "$src"
    build="$korvan_cache/build/$(basename "$prefix")"
    rm -rf "$build" "$prefix"
    mkdir -p "$build" "$prefix/include" "$prefix/lib"
    log "Cross-building zlib into $prefix"
    start=$(date +%s)
    for name in $zlib_sources; do
        # shellcheck disable=SC2086
        x86_64-w64-mingw32-gcc-posix $zlib_options -c "$src/$name.c" -o "$build/$name.o"
    done
    x86_64-w64-mingw32-gcc-ar-posix rcs "$prefix/lib/libz.a" "$build"/*.o
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
    touch "$prefix/.complete"
    rm -rf "$build"
    log "zlib built in $(($(date +%s) - start)) s"
}

# libtiff for PROJ's GeoTIFF grids (the official grids in grids/): a static library from
# Debian's tiff source package with the Deflate codec over zlib, which those grids use
# (tiffinfo: AdobeDeflate, floating point predictor), and no codec that needs another
# library: no JPEG, JBIG, LERC, LZMA, ZSTD, WebP, libdeflate or Pixar log.
tiff_options="-DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF \
-Dtiff-docs=OFF -Dtiff-install=ON -Dcxx=OFF -Dzlib=ON -Dlibdeflate=OFF -Dpixarlog=OFF -Djpeg=OFF \
-Dold-jpeg=OFF -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF \
-Dtiff-opengl=OFF -DCMAKE_BUILD_TYPE=Release"

tiff_prefix() {
    cache_folder tiff tiff "$(zlib_prefix)" "$(mingw_version)" "$tiff_options"
}

build_tiff() {
    build_zlib
    enable_deb_src tiff
    prefix="$(tiff_prefix)"
    if [ -f "$prefix/.complete" ]; then
        log "libtiff cached in $prefix"
        return
    fi
    src="$(source_folder tiff)"
    fetch_source tiff "$src"
    build="$korvan_cache/build/$(basename "$prefix")"
    rm -rf "$build" "$prefix"
    log "Cross-building libtiff into $prefix"
    start=$(date +%s)
    # shellcheck disable=SC2086
    cmake -S "$src" -B "$build" -G Ninja $tiff_options \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR= -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DZLIB_INCLUDE_DIR="$(zlib_prefix)/include" -DZLIB_LIBRARY="$(zlib_prefix)/lib/libz.a" \
        >/dev/null
    cmake --build "$build" --parallel "$jobs"
    cmake --install "$build" >/dev/null
    touch "$prefix/.complete"
    rm -rf "$build"
    log "libtiff built in $(($(date +%s) - start)) s"
}

# PROJ for the grid method: a static library from Debian's proj source package over SQLite's
# amalgamation from Debian's sqlite3 source package, and libtiff for the GeoTIFF grids (an
# NTv2 grid such as BETA2007.gsb needs no TIFF). No curl: grids come from files only.
proj_options="-DBUILD_SHARED_LIBS=OFF -DENABLE_TIFF=ON -DENABLE_CURL=OFF -DBUILD_TESTING=OFF \
-DBUILD_APPS=OFF -DCMAKE_BUILD_TYPE=Release"
sqlite_options="-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION"

proj_prefix() {
    cache_folder proj proj "$(source_version sqlite3)" "$(mingw_version)" "$proj_options" \
        "$sqlite_options" "$(tiff_prefix)"
}

build_proj() {
    build_tiff
    enable_deb_src proj
    prefix="$(proj_prefix)"
    if [ -f "$prefix/.complete" ]; then
        log "PROJ cached in $prefix"
        return
    fi
    proj_src="$korvan_cache/src/proj-$(source_version proj)"
    sqlite_src="$korvan_cache/src/sqlite3-$(source_version sqlite3)"
    fetch_source proj "$proj_src"
    fetch_source sqlite3 "$sqlite_src"
    build="$korvan_cache/build/$(basename "$prefix")"
    rm -rf "$build" "$prefix"
    mkdir -p "$build/sqlite" "$prefix/include" "$prefix/lib"
    log "Cross-building SQLite and PROJ into $prefix"
    start=$(date +%s)
    # The amalgamation is generated on this machine (it needs tclsh), then compiled for Windows.
    (cd "$build/sqlite" && "$sqlite_src/configure" --disable-tcl >/dev/null &&
        make sqlite3.c >/dev/null)
    # shellcheck disable=SC2086
    x86_64-w64-mingw32-gcc-posix $sqlite_options -c "$build/sqlite/sqlite3.c" \
        -o "$build/sqlite/sqlite3.o"
    x86_64-w64-mingw32-gcc-ar-posix rcs "$prefix/lib/libsqlite3.a" "$build/sqlite/sqlite3.o"
    cp "$build/sqlite/sqlite3.h" "$build/sqlite/sqlite3ext.h" "$prefix/include/"
    # proj.db is made by the build machine's sqlite3 from PROJ's SQL files.
    # shellcheck disable=SC2086
    cmake -S "$proj_src" -B "$build/proj" -G Ninja $proj_options \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR= -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DSQLITE3_INCLUDE_DIR="$prefix/include" -DSQLITE3_LIBRARY="$prefix/lib/libsqlite3.a" \
        -DEXE_SQLITE3=/usr/bin/sqlite3 -DTIFF_INCLUDE_DIR="$(tiff_prefix)/include" \
        -DTIFF_LIBRARY="$(tiff_prefix)/lib/libtiff.a;$(zlib_prefix)/lib/libz.a" >/dev/null
    cmake --build "$build/proj" --parallel "$jobs"
    cmake --install "$build/proj" >/dev/null
    touch "$prefix/.complete"
    rm -rf "$build"
    log "SQLite and PROJ built in $(($(date +%s) - start)) s"
}

# expat for korvan-convert's GPX input: a static library from Debian's expat source package,
# so that korvan-convert.exe needs no DLL of it (and none of Qt's). GPX needs no DTDs, and
# Debian's patched sources build with CMake only without them (XML_DTD is then undefined).
expat_options="-DBUILD_SHARED_LIBS=OFF -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
-DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
-DEXPAT_BUILD_PKGCONFIG=OFF -DEXPAT_DTD=OFF -DCMAKE_BUILD_TYPE=Release"

expat_prefix() {
    cache_folder expat expat "$(mingw_version)" "$expat_options"
}

build_expat() {
    enable_deb_src expat
    prefix="$(expat_prefix)"
    if [ -f "$prefix/.complete" ]; then
        log "expat cached in $prefix"
        return
    fi
    src="$korvan_cache/src/expat-$(source_version expat)"
    fetch_source expat "$src"
    build="$korvan_cache/build/$(basename "$prefix")"
    rm -rf "$build" "$prefix"
    log "Cross-building expat into $prefix"
    # Debian's source keeps expat's CMake project in its top folder or in expat/.
    project="$src"
    [ -f "$project/CMakeLists.txt" ] || project="$src/expat"
    # shellcheck disable=SC2086
    cmake -S "$project" -B "$build" -G Ninja $expat_options \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR= -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    cmake --build "$build" --parallel "$jobs"
    cmake --install "$build" >/dev/null
    touch "$prefix/.complete"
    rm -rf "$build"
}

# minizip for korvan-convert's Excel workbooks: a static library from Debian's minizip source
# package (the one the Linux build links), over the zlib above, so that both write the same
# bytes.
minizip_options="-O2"
minizip_sources="ioapi unzip zip"

minizip_prefix() {
    cache_folder minizip minizip "$(zlib_prefix)" "$(mingw_version)" "$minizip_options" \
        "$minizip_sources"
}

build_minizip() {
    build_zlib
    enable_deb_src minizip
    prefix="$(minizip_prefix)"
    if [ -f "$prefix/.complete" ]; then
        log "minizip cached in $prefix"
        return
    fi
    src="$(source_folder minizip)"
    fetch_source minizip "$src"
    build="$korvan_cache/build/$(basename "$prefix")"
    rm -rf "$build" "$prefix"
    mkdir -p "$build" "$prefix/include/minizip" "$prefix/lib"
    log "Cross-building minizip into $prefix"
    for name in $minizip_sources; do
        # shellcheck disable=SC2086
        x86_64-w64-mingw32-gcc-posix $minizip_options -I"$(zlib_prefix)/include" \
            -c "$src/$name.c" -o "$build/$name.o"
    done
    x86_64-w64-mingw32-gcc-ar-posix rcs "$prefix/lib/libminizip.a" "$build"/*.o
    cp "$src/ioapi.h" "$src/unzip.h" "$src/zip.h" "$src/crypt.h" "$prefix/include/minizip/"
    touch "$prefix/.complete"
    rm -rf "$build"
}

# The archive of cross-built libraries beside the project (../shared/windows-deps): the six
# folders a build from nothing leaves in the cache, each named with its key. A folder whose
# name is the key this machine computes is exactly what the build here would make, so it is
# unpacked into the cache instead; any other is ignored and that library is built from source.
deps_folder="${KORVAN_WINDOWS_DEPS:-$root/../shared/windows-deps}"
deps_archive="$deps_folder/korvan-windows-deps.tar.xz"

seed_cache() {
    if [ ! -f "$deps_archive" ]; then
        log "No archive of cross-built libraries at $deps_archive: each is built from source"
        return 0
    fi
    if ! (cd "$deps_folder" && sha256sum --quiet --check SHA256SUMS) >/dev/null 2>&1; then
        log "$deps_archive does not match its SHA256SUMS: ignored, each library is built from source"
        return 0
    fi
    # The keys hash the versions of Debian's source packages.
    enable_deb_src zlib
    in_archive="$(tar -tJf "$deps_archive" | sed -n 's|^\([^/]*\)/\.complete$|\1|p')"
    wanted=""
    for library in zlib tiff proj expat minizip qt; do
        folder="$(basename "$("${library}_prefix")")"
        if [ -f "$korvan_cache/$folder/.complete" ]; then
            log "$library: $folder is in the cache already"
        elif printf '%s\n' "$in_archive" | grep -qxF "$folder"; then
            wanted="$wanted $folder"
        else
            log "$library: $folder is not in the archive (another key): built from source"
        fi
    done
    [ -n "$wanted" ] || return 0
    unpack="$korvan_cache/.seed"
    rm -rf "$unpack"
    mkdir -p "$unpack"
    # shellcheck disable=SC2086
    tar -xJf "$deps_archive" --no-same-owner -C "$unpack" $wanted
    for folder in $wanted; do
        rm -rf "${korvan_cache:?}/$folder"
        mv "$unpack/$folder" "$korvan_cache/$folder"
        log "${folder%%-*}: $folder taken from the archive"
    done
    rm -rf "$unpack"
}

build_dir="$root/build/windows"
wine_prefix="$korvan_cache/wine-prefix"
dist="$root/dist"

project_version() {
    sed -n 's/^project(Korvan VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt"
}

build_korvan() {
    fetch_musl
    if [ ! -f "$(proj_prefix)/.complete" ] || [ ! -f "$(expat_prefix)/.complete" ] ||
        [ ! -f "$(minizip_prefix)/.complete" ]; then
        echo "PROJ, expat or minizip for Windows is missing: run $0 proj first" >&2
        exit 1
    fi
    expat_library="$(find "$(expat_prefix)/lib" -name 'libexpat*.a' | head -n 1)"
    toolchain="$root/cmake/mingw-w64-x86_64.cmake"
    gui_options=""
    if [ "$gui" = 1 ]; then
        prefix="$(qt_prefix)"
        if [ ! -f "$prefix/.complete" ]; then
            echo "qtbase for Windows is missing: run $0 qt first" >&2
            exit 1
        fi
        # Qt's own toolchain file adds its prefix to the cross root, where find_package may
        # look, and loads ours for the compilers. Debian's host rcc compresses with zstd,
        # which this Qt cannot read back.
        toolchain="$prefix/lib/cmake/Qt6/qt.toolchain.cmake"
        gui_options="-DQT_CHAINLOAD_TOOLCHAIN_FILE=$root/cmake/mingw-w64-x86_64.cmake \
-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=$(host_cmake_dir) -DCMAKE_AUTORCC_OPTIONS=--no-zstd"
    fi
    # A build folder configured with another toolchain starts anew.
    if ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$build_dir/CMakeCache.txt" 2>/dev/null
    then
        rm -rf "$build_dir/CMakeCache.txt" "$build_dir/CMakeFiles"
    fi
    log "Building the Windows programs and test suites into $build_dir"
    # shellcheck disable=SC2086
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DKORVAN_BUILD_GUI="$([ "$gui" = 1 ] && echo ON || echo OFF)" $gui_options \
        -DKORVAN_GTEST_SOURCE_DIR=/usr/src/googletest -DKORVAN_WITH_GRID=ON \
        -DPROJ_DIR="$(proj_prefix)/lib/cmake/proj" \
        -DEXPAT_INCLUDE_DIR="$(expat_prefix)/include" -DEXPAT_LIBRARY="$expat_library" \
        -DZLIB_INCLUDE_DIR="$(zlib_prefix)/include" -DZLIB_LIBRARY="$(zlib_prefix)/lib/libz.a" \
        -DMINIZIP_INCLUDE_DIR="$(minizip_prefix)/include" \
        -DMINIZIP_LIBRARY="$(minizip_prefix)/lib/libminizip.a" \
        -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
    cmake --build "$build_dir" --parallel "$jobs"
}

# One wineserver for every run, started and warmed up once: the first start of a prefix
# takes long, and a wineserver that comes and goes between runs costs time.
start_wine() {
    export WINEPREFIX="$wine_prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if [ ! -f "$wine_prefix/.korvan-ready" ]; then
        log "Creating the Wine prefix $wine_prefix"
        mkdir -p "$wine_prefix"
        wineboot -i >/dev/null 2>&1 </dev/null
        touch "$wine_prefix/.korvan-ready"
    fi
    # The server must not hold our output open, or a pipe from this script never ends. It
    # says 2 when it runs already.
    wineserver -p >/dev/null 2>&1 </dev/null || true
    wine cmd /c exit 0 >/dev/null 2>&1 </dev/null
}

stop_wine() {
    wineserver -k >/dev/null 2>&1 || true
}

# The folders (as Windows paths) of the DLLs the programs need: mingw-w64's runtime and Qt's.
wine_path() {
    folders="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
/usr/x86_64-w64-mingw32/lib"
    [ "$gui" = 1 ] && folders="$folders
$(qt_prefix)/bin"
    printf '%s\n' "$folders" | sed 's|/|\\|g; s|^|Z:|' | paste -sd ';'
}

# Puts the DLLs, the Qt plugins and the German Qt translations beside the programs in $1.
deploy_runtime() {
    into="$1"
    for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do
        cp -f "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")" "$into/"
    done
    cp -f /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$into/"
    # The grid BeTA2007, found beside the programs wherever the folder is unzipped.
    cp -f /usr/share/proj/BETA2007.gsb "$into/"
    # The official grids in GeoTIFF with their publishers' READMEs, in grids\ beside them.
    mkdir -p "$into/grids"
    cp -f "$root"/grids/*.tif "$root"/grids/*README.txt "$into/grids/"
    if [ "$gui" = 1 ]; then
        prefix="$(qt_prefix)"
        for dll in Qt6Core Qt6Gui Qt6Widgets; do cp -f "$prefix/bin/$dll.dll" "$into/"; done
        mkdir -p "$into/platforms" "$into/styles" "$into/translations"
        cp -f "$prefix/plugins/platforms/qwindows.dll" "$into/platforms/"
        cp -f "$prefix"/plugins/styles/*.dll "$into/styles/" 2>/dev/null || true
        cp -f /usr/share/qt6/translations/qtbase_de.qm "$into/translations/"
    fi
}

run_tests() {
    log "Running the test suites under Wine"
    start_wine
    export WINEPATH="$(wine_path)" QT_QPA_PLATFORM=offscreen
    if [ "$gui" = 1 ]; then
        mkdir -p "$build_dir/tests/forms/platforms" "$build_dir/tests/forms/translations"
        cp -f "$(qt_prefix)/plugins/platforms/qoffscreen.dll" "$build_dir/tests/forms/platforms/"
        cp -f /usr/share/qt6/translations/qtbase_de.qm "$build_dir/tests/forms/translations/"
        # The window suite names the grid as GPS.ini does; Windows looks for it beside the
        # program (there is no system folder of PROJ's data).
        cp -f /usr/share/proj/BETA2007.gsb "$build_dir/tests/forms/"
    fi
    suites="geodesy/geodesy_tests geodesy/geodesy_o3_tests settings/settings_tests grid/grid_tests core/core_tests \
convert/convert_tests"
    [ "$gui" = 1 ] && suites="$suites forms/forms_tests"
    failed=""
    for suite in $suites; do
        log "wine $suite.exe"
        # In its build folder: the settings suite compares GPS.ini's place with its own.
        if ! (cd "$build_dir/tests/$(dirname "$suite")" &&
            wine "./$(basename "$suite").exe" --gtest_brief=1 </dev/null); then
            failed="$failed $suite"
        fi
    done
    # Text on a console needs one: Wine gives it to a program started in a terminal, which
    # script(1) makes; the runs above may find none and skip them.
    if command -v script >/dev/null 2>&1; then
        log "wine settings_tests.exe in a terminal: text on a console"
        if ! (cd "$build_dir/tests/settings" &&
            script -qec "wine ./settings_tests.exe --gtest_brief=1 --gtest_filter=*ConsoleText*" \
                /dev/null </dev/null); then
            failed="$failed settings-console"
        fi
    fi
    log "korvan-convert.exe under Wine"
    program="$build_dir/wine-program"
    rm -rf "$program"
    mkdir -p "$program"
    cp "$build_dir/bin/korvan-convert.exe" "$program/"
    deploy_runtime "$program"
    if ! sh "$root/tests/windows/program-under-wine.sh" "$program/korvan-convert.exe"; then
        failed="$failed korvan-convert"
    fi
    log "korvan-convert.exe under Wine: the official grids in GeoTIFF"
    if ! sh "$root/tests/windows/tiff-grid-under-wine.sh" "$program/korvan-convert.exe"; then
        failed="$failed korvan-convert-tiff-grids"
    fi
    log "korvan-convert.exe under Wine: the grid on several threads, many runs"
    if ! sh "$root/tests/windows/grid-threads-under-wine.sh" "$program/korvan-convert.exe"; then
        failed="$failed korvan-convert-grid-threads"
    fi
    stop_wine
    if [ -n "$failed" ]; then
        echo "Failed under Wine:$failed" >&2
        exit 1
    fi
    log "All suites passed under Wine"
}

make_zip() {
    version="$(project_version)"
    name="korvan-$version-windows-x64"
    stage="$build_dir/$name"
    rm -rf "$stage"
    mkdir -p "$stage" "$dist"
    cp "$build_dir/bin/korvan.exe" "$build_dir/bin/korvan-convert.exe" "$stage/"
    deploy_runtime "$stage"
    # Notepad and every Windows editor read it as UTF-8 by its byte-order mark.
    printf '\357\273\277' >"$stage/LIESMICH.txt"
    sed 's/$/\r/' "$root/windows/LIESMICH.txt" >>"$stage/LIESMICH.txt"
    # mingw-w64's runtime DLLs come with their symbols; the package needs none.
    find "$stage" -name '*.dll' -o -name '*.exe' | while read -r binary; do
        x86_64-w64-mingw32-strip --strip-unneeded "$binary"
    done
    rm -f "$dist/$name.zip"
    (cd "$build_dir" && zip -qr "$dist/$name.zip" "$name")
    log "Wrote $dist/$name.zip ($(du -h "$dist/$name.zip" | cut -f1))"
}

# The setup program from the files of the zip (make_zip first), then its tests under Wine.
make_setup() {
    version="$(project_version)"
    name="korvan-$version-windows-x64"
    stage="$build_dir/$name"
    if [ ! -f "$stage/korvan.exe" ]; then
        echo "The files of the zip are missing: run $0 zip first" >&2
        exit 1
    fi
    # The uninstaller removes what setup installs: every file, then every folder, deepest
    # first, as Windows paths.
    remove="$build_dir/setup-remove.nsh"
    # $INSTDIR is NSIS's, not the shell's.
    # shellcheck disable=SC2016,SC1003
    (
        cd "$stage"
        find . -type f | sort | while read -r file; do
            printf 'Delete "$INSTDIR\\%s"\n' "$(printf '%s' "${file#./}" | tr / '\\')"
        done
        find . -mindepth 1 -type d | sort -r | while read -r folder; do
            printf 'RMDir "$INSTDIR\\%s"\n' "$(printf '%s' "${folder#./}" | tr / '\\')"
        done
    ) >"$remove"
    # Setup and uninstaller test each installed file of the package for use before they touch
    # any (see FilesInUse in the .nsi).
    probe="$build_dir/setup-probe.nsh"
    # shellcheck disable=SC1003
    (
        cd "$stage"
        find . -type f | sort | while read -r file; do
            printf '!insertmacro ProbeFile "%s"\n' "$(printf '%s' "${file#./}" | tr / '\\')"
        done
    ) >"$probe"
    setup="$dist/$name-setup.exe"
    mkdir -p "$dist"
    rm -f "$setup"
    makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DREMOVE="$remove" -DPROBE="$probe" \
        -DICON="$root/desktop/icons/korvan.ico" -DOUTFILE="$setup" "$root/windows/korvan-setup.nsi"
    log "Wrote $setup ($(du -h "$setup" | cut -f1))"
    log "Installing, upgrading and uninstalling under Wine"
    if ! sh "$root/tests/windows/setup-under-wine.sh" "$setup" "$version" \
        "$(qt_prefix)/plugins/platforms/qoffscreen.dll"; then
        echo "Failed under Wine: setup" >&2
        exit 1
    fi
}

install_packages
mkdir -p "$korvan_cache"
seed_cache
if [ "$gui" = 1 ]; then
    stages="${*:-proj qt build test zip setup}"
else
    stages="${*:-proj build test}"
fi
for stage in $stages; do
    case "$stage" in
    proj) build_proj && build_expat && build_minizip ;;
    tiff) build_tiff ;;
    expat) build_expat ;;
    minizip) build_minizip ;;
    qt) build_qt ;;
    build) build_korvan ;;
    test) run_tests ;;
    zip) make_zip ;;
    setup) make_setup ;;
    *) echo "unknown stage: $stage" >&2; exit 2 ;;
    esac
done
