#!/bin/sh
# Runs the Windows setup program under Wine, in a fresh Wine prefix, as a user would from the
# command line: a silent installation for the current user (programs, Start menu link, entry in
# the list of installed programs), the installed korvan-convert.exe, an upgrade over a changed
# GPS.ini and a file of the user's, an upgrade and an uninstallation while korvan.exe runs
# from the folder (refused, nothing written) and after it ended, a silent uninstallation that
# keeps GPS.ini and the user's file, the same for all users in the programs folder (an upgrade
# keeps that choice), a folder of the user's choice (/D=), and the desktop link kept by upgrades.
#
#     tests/windows/setup-under-wine.sh PATH/korvan-<version>-windows-x64-setup.exe VERSION \
#         PATH/qoffscreen.dll
#
# qoffscreen.dll is Qt's platform plugin that lets korvan.exe run without a screen; the test
# gives it to the program from its own folder, never from the installation.
set -u
setup="$1"
version="$2"
offscreen="$3"
work="$(mktemp -d)"
# Nothing outside $work reaches the test: a new prefix takes its Desktop (and the other shell
# folders) from $HOME, and the home folder itself stands in for a missing ~/Desktop, so a
# Korvan.lnk that another Wine program left there would look like one of this setup. Wine's menu
# builder stays off: it would write menu entries into the home folder.
mkdir -p "$work/home/Desktop"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# The Unix path of a Windows folder variable (%LOCALAPPDATA%, ...) in this prefix.
folder_of() {
    winepath -u "$(wine cmd /c echo "%$1%" </dev/null | tr -d '\r')" 2>/dev/null | sed 's|/$||'
}

# Waits until every process of the prefix has ended: the uninstaller goes on in a copy of
# itself after the started one has returned.
settle() {
    wineserver -w
}

# expect_value KEY VALUE-NAME TEXT: the registry value holds TEXT.
expect_value() {
    wine reg query "$1" /v "$2" </dev/null 2>/dev/null | tr -d '\r' | grep -qF -- "$3" ||
        fail "registry $1 $2: \"$3\" missing"
}

echo "Setup under Wine: creating a fresh prefix"
wineboot -i >/dev/null 2>&1 </dev/null
settle
local_data="$(folder_of LOCALAPPDATA)"
app_data="$(folder_of APPDATA)"
program_data="$(folder_of ProgramData)"
program_files="$(folder_of ProgramFiles)"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvan'
installed="$local_data/Programs/Korvan"
link="$app_data/Microsoft/Windows/Start Menu/Programs/Korvan.lnk"
desktop="$(folder_of USERPROFILE)/Desktop"
case "$(readlink -f "$desktop")" in
"$work"/*) ;;
*) fail "the prefix's desktop $desktop is outside the test's folder: $(readlink -f "$desktop")" ;;
esac

# --- A silent installation for the current user ---
wine "$setup" /S </dev/null
status=$?
settle
[ "$status" -eq 0 ] || fail "install: exit status $status"
for file in korvan.exe korvan-convert.exe LIESMICH.txt BETA2007.gsb Qt6Widgets.dll \
    platforms/qwindows.dll grids/de_adv_BETA2007.tif grids/de_adv_README.txt "Korvan entfernen.exe"; do
    [ -f "$installed/$file" ] || fail "install: $file missing in $installed"
done
[ ! -e "$installed/GPS.ini" ] || fail "install: setup brought a GPS.ini"
[ -f "$link" ] || fail "install: no Start menu link $link"
grep -aq 'korvan\.exe' "$link" 2>/dev/null || fail "install: the Start menu link names no korvan.exe"
[ ! -e "$desktop/Korvan.lnk" ] || fail "install: a desktop link unasked"
expect_value "$key" DesktopLink "0x0"
expect_value "$key" DisplayName "Korvan"
expect_value "$key" DisplayVersion "$version"
expect_value "$key" Publisher "Korvan"
expect_value "$key" DisplayIcon 'Korvan\korvan.exe,0'
expect_value "$key" UninstallString 'Korvan entfernen.exe"'
expect_value "$key" EstimatedSize "0x"

# The installed batch tool: its version and one conversion (the figures of the README).
out="$(wine "$installed/korvan-convert.exe" --version </dev/null | tr -d '\r')"
[ "$out" = "korvan-convert $version" ] || fail "installed --version: \"$out\""
out="$(printf 'P1 3564087.91 5993949.046 28.59\n' | wine "$installed/korvan-convert.exe" gk2wgs)"
[ "$out" = "P1   54.0721596162    9.9778817089    65.773" ] || fail "installed gk2wgs: \"$out\""

# --- An upgrade over changed settings and a file of the user's ---
printf '; eigene Werte\r\n[GPS]\r\ndx=600.5\r\ndy=80\r\n' >"$installed/GPS.ini"
printf 'P1 3564087.91 5993949.046 28.59\n' >"$installed/meine punkte.txt"
cp "$installed/GPS.ini" "$work/GPS.ini.before"
rm "$installed/korvan.exe"  # the upgrade brings it back
wine "$setup" /S </dev/null
status=$?
settle
[ "$status" -eq 0 ] || fail "upgrade: exit status $status"
[ -f "$installed/korvan.exe" ] || fail "upgrade: korvan.exe not installed again"
cmp -s "$installed/GPS.ini" "$work/GPS.ini.before" || fail "upgrade: GPS.ini changed"
[ -f "$installed/meine punkte.txt" ] || fail "upgrade: the user's file is gone"
out="$(wine "$installed/korvan-convert.exe" --show-params </dev/null | tr -d '\r')"
case "$out" in *600.5*) ;; *) fail "upgrade: GPS.ini not in force: $out" ;; esac

# --- An upgrade and an uninstallation while korvan.exe runs from the folder: refused with exit
# code 32, no file written or removed (their change times stay), the registry as it was; the
# upgrade after it ended ---
# Every file of the installation with its size and change time (a write changes the latter,
# whatever time NSIS then sets as the file's own).
listing() {
    find "$installed" -printf '%P %s %C@\n' | sort
}
mkdir -p "$work/plugins/platforms"
cp "$offscreen" "$work/plugins/platforms/"
QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORM_PLUGIN_PATH="$(winepath -w "$work/plugins/platforms" 2>/dev/null)" \
    wine "$installed/korvan.exe" </dev/null >"$work/korvan.log" 2>&1 &
running=$!
# Running once Wine has mapped the program and Qt's window library into the process.
tries=0
until grep -q 'Qt6Widgets\.dll' "/proc/$running/maps" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 120 ] || ! kill -0 "$running" 2>/dev/null; then
        fail "korvan.exe did not start under Wine: $(cat "$work/korvan.log")"
        break
    fi
    sleep 0.5
done
sleep 2
wine reg add "$key" /v DisplayVersion /d 0.9.0 /f </dev/null >/dev/null 2>&1
listing >"$work/listing.before"
wine "$setup" /S </dev/null
status=$?
[ "$status" -eq 32 ] || fail "upgrade while korvan.exe runs: exit status $status, not 32"
listing >"$work/listing.after"
cmp -s "$work/listing.before" "$work/listing.after" ||
    fail "upgrade while korvan.exe runs: files changed: $(diff "$work/listing.before" "$work/listing.after" | head -n 10)"
expect_value "$key" DisplayVersion "0.9.0"
# The uninstaller in place (_?=), so that its exit code is the one of the process that ran.
wine "$installed/Korvan entfernen.exe" /S "_?=$(winepath -w "$installed" 2>/dev/null)" </dev/null
status=$?
[ "$status" -eq 32 ] || fail "uninstall while korvan.exe runs: exit status $status, not 32"
listing >"$work/listing.after"
cmp -s "$work/listing.before" "$work/listing.after" ||
    fail "uninstall while korvan.exe runs: files changed: $(diff "$work/listing.before" "$work/listing.after" | head -n 10)"
kill -0 "$running" 2>/dev/null || fail "korvan.exe ended during the upgrade: $(cat "$work/korvan.log")"
# Korvan is closed (by its process number: this test's own).
kill "$running" 2>/dev/null
wait "$running" 2>/dev/null
settle
wine "$setup" /S </dev/null
status=$?
settle
[ "$status" -eq 0 ] || fail "upgrade after korvan.exe ended: exit status $status"
expect_value "$key" DisplayVersion "$version"
listing >"$work/listing.after"
grep -q '^korvan\.exe ' "$work/listing.after" && ! grep -qxF "$(grep '^korvan\.exe ' "$work/listing.after")" \
    "$work/listing.before" || fail "upgrade after korvan.exe ended: korvan.exe not written anew"
cmp -s "$installed/GPS.ini" "$work/GPS.ini.before" || fail "upgrade after korvan.exe ended: GPS.ini changed"

# --- A silent uninstallation keeps GPS.ini and the user's files, beside the program and in
# %APPDATA%\Korvan ---
mkdir -p "$app_data/Korvan"
printf '[GPS]\r\ndx=601\r\n' >"$app_data/Korvan/GPS.ini"
wine "$installed/Korvan entfernen.exe" /S </dev/null
status=$?
settle
[ "$status" -eq 0 ] || fail "uninstall: exit status $status"
for file in korvan.exe korvan-convert.exe LIESMICH.txt BETA2007.gsb Qt6Widgets.dll platforms \
    grids "Korvan entfernen.exe"; do
    [ ! -e "$installed/$file" ] || fail "uninstall: $file left in $installed"
done
cmp -s "$installed/GPS.ini" "$work/GPS.ini.before" || fail "uninstall: GPS.ini beside the program lost"
[ -f "$installed/meine punkte.txt" ] || fail "uninstall: the user's file is gone"
[ -f "$app_data/Korvan/GPS.ini" ] || fail "uninstall: %APPDATA%\\Korvan\\GPS.ini is gone"
[ ! -e "$link" ] || fail "uninstall: the Start menu link is left"
if wine reg query "$key" </dev/null >/dev/null 2>&1; then fail "uninstall: $key is left"; fi

# --- For all users, into the programs folder (Wine's user has administrator rights) ---
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvan'
everyone="$program_files/Korvan"
wine "$setup" /S /ALLUSERS </dev/null
status=$?
settle
[ "$status" -eq 0 ] || fail "install for all users: exit status $status"
[ -f "$everyone/korvan.exe" ] || fail "install for all users: korvan.exe missing in $everyone"
[ -f "$program_data/Microsoft/Windows/Start Menu/Programs/Korvan.lnk" ] ||
    fail "install for all users: no Start menu link for all users"
expect_value "$machine_key" DisplayVersion "$version"
# An upgrade without /ALLUSERS keeps the installation for all users.
rm "$everyone/korvan.exe"
wine "$setup" /S </dev/null
status=$?
settle
[ "$status" -eq 0 ] || fail "upgrade for all users: exit status $status"
[ -f "$everyone/korvan.exe" ] || fail "upgrade for all users: korvan.exe not installed into $everyone again"
[ ! -e "$installed/korvan.exe" ] || fail "upgrade for all users: installed for the current user"
if wine reg query "$key" </dev/null >/dev/null 2>&1; then
    fail "upgrade for all users: an entry for the current user"
fi
# A standard user may not create files in the programs folder; Wine's user may, so the
# folder is made immutable for the time of the check (root only): the user's own
# %APPDATA%\Korvan\GPS.ini is then in force.
if chattr +i "$everyone" 2>/dev/null; then
    out="$(wine "$everyone/korvan-convert.exe" --show-params </dev/null | tr -d '\r')"
    chattr -i "$everyone"
    case "$out" in *'Roaming\Korvan\GPS.ini'*601*) ;; *) fail "all users: %APPDATA%\Korvan\GPS.ini not in force: $out" ;; esac
else
    echo "Setup: no immutable folder here (chattr +i refused); the all-users GPS.ini check is left out"
fi
wine "$everyone/Korvan entfernen.exe" /S </dev/null
settle
[ ! -e "$everyone" ] || fail "uninstall for all users: $everyone is left"
if wine reg query "$machine_key" </dev/null >/dev/null 2>&1; then
    fail "uninstall for all users: $machine_key is left"
fi

# --- /D= names the folder (typed without quotes, as NSIS wants it, hence through cmd), and
# an upgrade without it finds that folder in the list of installed programs ---
chosen="$(winepath -u 'C:\Vermessung\Korvan Prüf' 2>/dev/null)"
wine cmd /c "$(winepath -w "$setup" 2>/dev/null) /S /D=C:\Vermessung\Korvan Prüf" </dev/null
settle
[ -f "$chosen/korvan.exe" ] || fail "/D=: korvan.exe missing in $chosen"
rm -f "$chosen/korvan.exe"
wine "$setup" /S </dev/null
settle
[ -f "$chosen/korvan.exe" ] || fail "upgrade after /D=: not installed into $chosen again"
[ ! -e "$installed/korvan.exe" ] || fail "upgrade after /D=: installed into $installed"
wine "$chosen/Korvan entfernen.exe" /S </dev/null
settle
[ ! -e "$chosen" ] || fail "uninstall after /D=: $chosen is left"

# --- The desktop link: /DESKTOP makes it, a silent upgrade without the option makes it again,
# /NODESKTOP removes it, and the upgrade after that makes none ---
wine "$setup" /S /DESKTOP </dev/null
settle
[ -f "$desktop/Korvan.lnk" ] || fail "/DESKTOP: no desktop link"
expect_value "$key" DesktopLink "0x1"
rm -f "$desktop/Korvan.lnk"
wine "$setup" /S </dev/null
settle
[ -f "$desktop/Korvan.lnk" ] || fail "upgrade after /DESKTOP: the desktop link not kept"
expect_value "$key" DesktopLink "0x1"
wine "$setup" /S /NODESKTOP </dev/null
settle
[ ! -e "$desktop/Korvan.lnk" ] || fail "/NODESKTOP: the desktop link is left"
expect_value "$key" DesktopLink "0x0"
wine "$setup" /S </dev/null
settle
[ ! -e "$desktop/Korvan.lnk" ] || fail "upgrade after /NODESKTOP: a desktop link"
wine "$installed/Korvan entfernen.exe" /S </dev/null
settle
[ ! -e "$installed/korvan.exe" ] || fail "uninstall after the desktop link: korvan.exe is left"

wineserver -k 2>/dev/null
rm -rf "$work"
if [ "$failures" -ne 0 ]; then
    echo "Setup: $failures checks failed" >&2
    exit 1
fi
echo "Setup: all checks passed"
