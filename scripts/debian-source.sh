# Shell functions that install Debian's packages and fetch Debian's source packages into
# Korvan's cache folder; sourced by setup-machine.sh and build-windows.sh.

korvan_cache="${XDG_CACHE_HOME:-$HOME/.cache}/korvan"

korvan_sudo() {
    if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi
}

# Installs those of Debian's packages named in $@ that are missing.
install_missing() {
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        korvan_sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
        # shellcheck disable=SC2086
        korvan_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=900 \
            --no-install-recommends $missing
    fi
}

# apt-get source needs Debian's source archive of the suite the machine runs; enables it
# when package $1 has no source record.
enable_deb_src() {
    if apt-cache showsrc "$1" 2>/dev/null | grep -q '^Package:'; then
        return 0
    fi
    # The same archives as the machine's own package sources, for source packages too.
    echo "Enabling Debian's source archive beside the machine's package sources"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && [ "${f##*/}" != korvan-deb-src.sources ] || continue
        grep -v '^#' "$f" | sed 's/^Types: deb$/Types: deb-src/'
        echo
    done | korvan_sudo tee /etc/apt/sources.list.d/korvan-deb-src.sources >/dev/null
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list |
            korvan_sudo tee /etc/apt/sources.list.d/korvan-deb-src.list >/dev/null
    fi
    korvan_sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
}

# The newest version of source package $1 that the archive offers.
source_version() {
    apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1
}

# Unpacks Debian's source package $1 (with Debian's patches applied) into folder $2, once.
fetch_source() {
    if [ -d "$2" ]; then
        return 0
    fi
    enable_deb_src "$1"
    echo "Fetching Debian's source of $1 into $2"
    rm -rf "$2.tmp"
    mkdir -p "$2.tmp"
    # The newest version first; a mirror may list a version whose files it does not yet hold
    # (seen with a security update), and then the one before it serves.
    fetched=""
    for version in $(apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -Vru); do
        if (cd "$2.tmp" && apt-get source -qq "$1=$version" >/dev/null 2>&1); then
            fetched="$version"
            break
        fi
        echo "Debian's source of $1 $version could not be fetched; trying an older one"
        rm -rf "$2.tmp"
        mkdir -p "$2.tmp"
    done
    if [ -z "$fetched" ]; then
        echo "Debian's source of $1 could not be fetched" >&2
        return 1
    fi
    unpacked="$(find "$2.tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    mv "$unpacked" "$2"
    rm -rf "$2.tmp"
}

# The musl tree whose libm the geodesy is built from (see geodesy/mathlib).
fetch_musl() {
    if ls -d "$korvan_cache"/src/musl-* >/dev/null 2>&1; then
        return 0
    fi
    enable_deb_src musl
    fetch_source musl "$korvan_cache/src/musl-$(source_version musl)"
}
