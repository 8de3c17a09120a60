#!/bin/sh
# Runs the Windows setup program under Wine, in a fresh Wine prefix, as a user would from the
# command line: a silent installation for the current user (programs, Start menu link, entry in
# the list of installed programs), the installed korvan-convert.exe, an upgrade over a changed
# GPS.ini and a file of the user's, a silent uninstallation that keeps both, the same for
# all users in the programs folder, and a folder of the user's choice (/D=).
#
#     tests/windows/setup-under-wine.sh PATH/korvan-<version>-windows-x64-setup.exe VERSION
set -u
setup="$1"
version="$2"
work="$(mktemp -d)"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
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

# --- A silent installation for the current user ---
wine "$setup" /S </dev/null
status=$?
settle
[ "$status" -eq 0 ] || fail "install: exit status $status"
for file in korvan.exe korvan-convert.exe LIESMICH.txt BETA2007.gsb Qt6Widgets.dll \
    platforms/qwindows.dll "Korvan entfernen.exe"; do
    [ -f "$installed/$file" ] || fail "install: $file missing in $installed"
done
[ ! -e "$installed/GPS.ini" ] || fail "install: setup brought a GPS.ini"
[ -f "$link" ] || fail "install: no Start menu link $link"
grep -aq 'korvan\.exe' "$link" 2>/dev/null || fail "install: the Start menu link names no korvan.exe"
[ ! -e "$(folder_of USERPROFILE)/Desktop/Korvan.lnk" ] || fail "install: a desktop link unasked"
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

# --- A silent uninstallation keeps GPS.ini and the user's files, beside the program and in
# %APPDATA%\Korvan ---
mkdir -p "$app_data/Korvan"
printf '[GPS]\r\ndx=601\r\n' >"$app_data/Korvan/GPS.ini"
wine "$installed/Korvan entfernen.exe" /S </dev/null
status=$?
settle
[ "$status" -eq 0 ] || fail "uninstall: exit status $status"
for file in korvan.exe korvan-convert.exe LIESMICH.txt BETA2007.gsb Qt6Widgets.dll platforms \
    "Korvan entfernen.exe"; do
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

wineserver -k 2>/dev/null
rm -rf "$work"
if [ "$failures" -ne 0 ]; then
    echo "Setup: $failures checks failed" >&2
    exit 1
fi
echo "Setup: all checks passed"
