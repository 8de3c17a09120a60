; The Windows setup program of Korvan, built by scripts/build-windows.sh with Debian's makensis:
;
;     makensis -DVERSION=1.0.0 -DSTAGE=<folder of the zip> -DREMOVE=<remove.nsh>
;         -DPROBE=<probe.nsh> -DICON=<korvan.ico> -DOUTFILE=<setup.exe> windows/korvan-setup.nsi
;
; STAGE holds what the zip holds; REMOVE holds a Delete line for each of its files and an RMDir
; line for each of its folders, deepest first, so that the uninstaller removes exactly what
; setup installed; PROBE holds a ProbeFile line for each of its files (see FilesInUse).
;
; By default setup installs for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Korvan. Started with administrator rights it also offers an
; installation for all users into the programs folder. On the command line: /S silent,
; /D=<folder> the folder (last, unquoted, as in every NSIS setup), /ALLUSERS or /CURRENTUSER the
; choice, /DESKTOP or /NODESKTOP a desktop link or none.
;
; An upgrade keeps the earlier choices, with or without /S: the kind of installation (an
; installation for the current user wins over one for all users, as without the choice), its
; folder (InstallLocation in the list of installed programs) and the desktop link (DesktopLink
; beside it); the command line overrides each.
;
; Setup and uninstaller write or remove no file while Korvan runs from the folder: they ask to
; close it first (Wiederholen/Abbrechen). Exit codes: 0 done, 1 cancelled by the user, 2 stopped
; (a file could not be written after all), 32 Korvan or another program still uses the files
; (ERROR_SHARING_VIOLATION; silent mode does not wait), 740 all users need administrator rights.
;
; GPS.ini is never part of the package: an upgrade leaves the one beside the program as it is,
; and the uninstaller leaves it and the user's %APPDATA%\Korvan\GPS.ini in place.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include nsDialogs.nsh
!include Sections.nsh

!define PRODUCT "Korvan"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvan"
!define PUBLISHER "Korvan"
!define UNINSTALLER "Korvan entfernen.exe"
!define IN_USE_EXIT 32  ; ERROR_SHARING_VIOLATION

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "FileDescription" "Einrichtung von ${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "Willkommen bei der Einrichtung von ${PRODUCT} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "${PRODUCT} rechnet Punkte zwischen Gauß-Krüger (DHDN, Bessel), \
WGS84/ETRS89 und ETRS89/UTM um, mit sieben Parametern oder mit den amtlichen Gittern, die \
beiliegen:$\r$\n\
BeTA2007: DHDN -> ETRS89, ganz Deutschland$\r$\n\
HeTA2010 (Hessen), SeTa2016 (Saarland): genauer im Land$\r$\n\
NTv2gridTH: PD/83 -> ETRS89, Thüringen$\r$\n\
GCG2016: Quasigeoid für Normalhöhen (DHHN2016)$\r$\n$\r$\n\
Für Sie allein ohne Administratorrechte; GPS.ini bleibt bei einer Aktualisierung erhalten. \
Läuft ${PRODUCT} noch, schließen Sie vorher das Fenster ${PRODUCT}: GPS2GK und UTM \
schließen mit.$\r$\n$\r$\n\
Klicken Sie auf „Weiter“, um fortzufahren."
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\korvan.exe"
!define MUI_FINISHPAGE_RUN_TEXT "${PRODUCT} jetzt starten"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\LIESMICH.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "LIESMICH.txt anzeigen"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
Page custom InstallModePage InstallModeLeave
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "German"

Var AllUsers        ; 1: for all users (programs folder, HKLM), 0: for the current user
Var MayChoose       ; 1 when setup runs with administrator rights
Var DirectoryGiven  ; 1 when /D= or the folder page named the folder
Var ModeRadioUser
Var ModeRadioAll
Var DesktopGiven    ; 1 when /DESKTOP or /NODESKTOP chose the desktop link
Var FilesWritten    ; 1 once the section began to copy files

; Is a file of the installation in $INSTDIR in use (a running korvan.exe or korvan-convert.exe,
; their DLLs and plugins, a grid that another program holds open)? Windows does not let a
; running program or a loaded DLL be overwritten or deleted, so NSIS would stop at that file
; after it had replaced others, and leave two versions mixed. The test: open each installed
; file for writing, without writing anything (FileOpen "a" keeps the contents and the times).
; That fails with a sharing violation on Windows and under Wine alike while the file is
; mapped as a program or DLL, or opened by a program that shares no writing. FindWindow would
; miss korvan-convert.exe (no window) and name any Korvan, not the one from this folder; a
; rename would not tell either, since Windows lets a running program be renamed.
!macro ProbeFile FILE
    ${If} $R9 == ""
    ${AndIf} ${FileExists} "$INSTDIR\${FILE}"
        ClearErrors
        FileOpen $R8 "$INSTDIR\${FILE}" a
        ${If} ${Errors}
            StrCpy $R9 "${FILE}"
        ${Else}
            FileClose $R8
        ${EndIf}
    ${EndIf}
!macroend

; Leaves in $R9 the first file in use, the programs first, or "" when none is.
!macro FilesInUse
    StrCpy $R9 ""
    !insertmacro ProbeFile "korvan.exe"
    !insertmacro ProbeFile "korvan-convert.exe"
    !include "${PROBE}"
!macroend

; Asks, as long as a file is in use, to close Korvan: "Wiederholen" tests again, "Abbrechen"
; leaves $R9 set. Silent, it does not wait: $R9 stays set at once. WHAT: "die Einrichtung" or
; "das Entfernen", for the text.
!macro WaitForFilesFree WHAT
    ${Do}
        !insertmacro FilesInUse
        ${If} $R9 == ""
            ${Break}
        ${EndIf}
        DetailPrint "In Benutzung: $INSTDIR\$R9"
        ${If} $R9 == "korvan.exe"
        ${OrIf} $R9 == "korvan-convert.exe"
            StrCpy $R7 "${PRODUCT} läuft noch aus dem Ordner$\r$\n$INSTDIR$\r$\n($R9).$\r$\n$\r$\n\
Bitte schließen Sie das Fenster ${PRODUCT} (es schließt GPS2GK und UTM mit) und warten \
Sie, bis korvan-convert.exe fertig ist. Klicken Sie dann auf „Wiederholen“."
        ${Else}
            StrCpy $R7 "Die Datei$\r$\n$INSTDIR\$R9$\r$\nist noch geöffnet, von ${PRODUCT} oder \
einem anderen Programm.$\r$\n$\r$\nBitte schließen Sie ${PRODUCT} und das Programm, das \
die Datei benutzt. Klicken Sie dann auf „Wiederholen“."
        ${EndIf}
        StrCpy $R6 "Abbrechen"
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$R7$\r$\n$\r$\n„Abbrechen“ beendet \
${WHAT}, ohne eine Datei zu ändern." /SD IDCANCEL IDCANCEL +2
        StrCpy $R6 "Wiederholen"
        ${If} $R6 == "Abbrechen"
            ${Break}
        ${EndIf}
    ${Loop}
!macroend

; The folder and the registry of the chosen installation: the current user's or all users'.
!macro UseMode
    ${If} $AllUsers == 1
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
!macroend

; The folder of an installation found in the list of installed programs of this mode, or the
; default folder of the mode; /D= wins over both.
Function DefaultFolder
    ${If} $DirectoryGiven == 1
        Return
    ${EndIf}
    ${If} $AllUsers == 1
        ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
        StrCpy $1 "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
        ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
        StrCpy $1 "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
    ${If} $0 != ""
        StrCpy $INSTDIR $0
    ${Else}
        StrCpy $INSTDIR $1
    ${EndIf}
FunctionEnd


Function InstallModePage
    ${If} $MayChoose != 1
        Abort  ; a standard user installs for their own account: nothing to choose
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "Art der Installation" \
        "Für wen soll ${PRODUCT} eingerichtet werden?"
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 24u "Sie haben Administratorrechte und können ${PRODUCT} auch \
für alle Benutzer dieses Computers einrichten."
    Pop $0
    ${NSD_CreateRadioButton} 10u 32u 100% 12u "Nur für mich (in meinem Benutzerordner)"
    Pop $ModeRadioUser
    ${NSD_CreateRadioButton} 10u 48u 100% 12u "Für alle Benutzer (im Programmordner)"
    Pop $ModeRadioAll
    ${If} $AllUsers == 1
        ${NSD_Check} $ModeRadioAll
    ${Else}
        ${NSD_Check} $ModeRadioUser
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function InstallModeLeave
    StrCpy $1 $AllUsers
    ${NSD_GetState} $ModeRadioAll $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $AllUsers 1
    ${Else}
        StrCpy $AllUsers 0
    ${EndIf}
    ; Another choice brings the folder and the desktop link of that choice, whatever was
    ; chosen before.
    !insertmacro UseMode
    ${If} $1 != $AllUsers
        StrCpy $DirectoryGiven 0
        Call DefaultDesktopLink
    ${EndIf}
    Call DefaultFolder
FunctionEnd

Function DirectoryLeave
    ; Whatever the user typed now is the folder of this installation.
    StrCpy $DirectoryGiven 1
    ; Korvan running from this folder: asked here, where "Abbrechen" leaves the user on the
    ; page; the section asks again before it copies anything.
    !insertmacro WaitForFilesFree "die Einrichtung"
    ${If} $R9 != ""
        Abort
    ${EndIf}
FunctionEnd

Section "${PRODUCT} (Programm, Stapelprogramm, Startmenü)" Program
    SectionIn RO
    !insertmacro UseMode
    ; Nothing is written while Korvan runs from the folder (see FilesInUse).
    !insertmacro WaitForFilesFree "die Einrichtung"
    ${If} $R9 != ""
        SetErrorLevel ${IN_USE_EXIT}
        Abort "Abgebrochen: $INSTDIR\$R9 ist in Benutzung, keine Datei wurde geändert."
    ${EndIf}
    SetOutPath "$INSTDIR"
    ; Overwrites the programs of an earlier version; GPS.ini and the user's files stay. A file
    ; that cannot be written after all offers "Wiederholen" and "Abbrechen" only, never
    ; "Ignorieren", which would leave the versions mixed (silent: abort, exit code 2).
    AllowSkipFiles off
    StrCpy $FilesWritten 1
    File /r "${STAGE}/*"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\korvan.exe" "" "$INSTDIR\korvan.exe" 0 \
        SW_SHOWNORMAL "" "Punkte zwischen Gauß-Krüger, WGS84 und UTM umrechnen"

    ; The entry in the list of installed programs, of this user or of the machine (SHCTX
    ; follows SetShellVarContext).
    ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Comments" \
        "Punkte zwischen Gauß-Krüger, WGS84 und UTM umrechnen"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\korvan.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Verknüpfung auf dem Desktop" DesktopLink
    !insertmacro UseMode
    CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\korvan.exe"
SectionEnd

; The choice of the desktop link, the default of the next upgrade (DefaultDesktopLink). The
; earlier link goes when this installation wants none; a link of the user's own, not made by
; setup, stays.
Section "-DesktopChoice"
    !insertmacro UseMode
    ${If} ${SectionIsSelected} ${DesktopLink}
        WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "DesktopLink" 1
    ${Else}
        ClearErrors
        ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "DesktopLink"
        ${If} $0 == 1
            Delete "$DESKTOP\${PRODUCT}.lnk"
        ${EndIf}
        WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "DesktopLink" 0
    ${EndIf}
SectionEnd

Function .onInit
    StrCpy $DirectoryGiven 0
    ${If} $INSTDIR != ""
        StrCpy $DirectoryGiven 1
    ${EndIf}
    StrCpy $MayChoose 0
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        StrCpy $MayChoose 1
    ${EndIf}

    ${GetParameters} $R0
    ; The earlier installation's kind: the current user's, else (with administrator rights)
    ; the one for all users.
    StrCpy $AllUsers 0
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
    ${AndIf} $1 != ""
    ${AndIf} $MayChoose == 1
        StrCpy $AllUsers 1
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/CURRENTUSER" $R1
    ${IfNot} ${Errors}
        StrCpy $AllUsers 0
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/ALLUSERS" $R1
    ${IfNot} ${Errors}
        ${If} $MayChoose != 1
            MessageBox MB_ICONSTOP "Für alle Benutzer lässt sich ${PRODUCT} nur mit \
Administratorrechten einrichten." /SD IDOK
            SetErrorLevel 740
            Quit
        ${EndIf}
        StrCpy $AllUsers 1
    ${EndIf}
    StrCpy $DesktopGiven 0
    ClearErrors
    ${GetOptions} $R0 "/DESKTOP" $R1
    ${IfNot} ${Errors}
        StrCpy $DesktopGiven 1
        !insertmacro SelectSection ${DesktopLink}
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/NODESKTOP" $R1
    ${IfNot} ${Errors}
        StrCpy $DesktopGiven 1
        !insertmacro UnselectSection ${DesktopLink}
    ${EndIf}
    StrCpy $FilesWritten 0
    !insertmacro UseMode
    Call DefaultFolder
    Call DefaultDesktopLink
FunctionEnd

; The desktop link as the earlier installation of this kind had it (DesktopLink; from before
; that value: whether its link is there), unless the command line chose.
Function DefaultDesktopLink
    ${If} $DesktopGiven == 1
        Return
    ${EndIf}
    ClearErrors
    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "DesktopLink"
    ${If} ${Errors}
        StrCpy $0 0
        ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
        ${If} $1 != ""
        ${AndIf} ${FileExists} "$DESKTOP\${PRODUCT}.lnk"
            StrCpy $0 1
        ${EndIf}
    ${EndIf}
    ${If} $0 == 1
        !insertmacro SelectSection ${DesktopLink}
    ${Else}
        !insertmacro UnselectSection ${DesktopLink}
    ${EndIf}
FunctionEnd

Function .onInstFailed
    ${If} $FilesWritten == 1
        MessageBox MB_ICONSTOP "Die Einrichtung wurde abgebrochen, nachdem sie schon Dateien \
ersetzt hatte: ${PRODUCT} in$\r$\n$INSTDIR$\r$\nist unvollständig. Schließen Sie ${PRODUCT} \
und starten Sie die Einrichtung noch einmal." /SD IDOK
    ${EndIf}
FunctionEnd

Function un.onInit
    ; This uninstaller belongs to the installation for all users when the machine's list of
    ; installed programs names its folder.
    StrCpy $AllUsers 0
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        StrCpy $AllUsers 1
        UserInfo::GetAccountType
        Pop $1
        ${If} $1 != "Admin"
            MessageBox MB_ICONSTOP "${PRODUCT} ist für alle Benutzer eingerichtet und lässt sich \
nur mit Administratorrechten entfernen." /SD IDOK
            SetErrorLevel 740
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    !insertmacro UseMode
    ; Nothing is removed while Korvan runs from the folder (see FilesInUse).
    !insertmacro WaitForFilesFree "das Entfernen"
    ${If} $R9 != ""
        SetErrorLevel ${IN_USE_EXIT}
        Abort "Abgebrochen: $INSTDIR\$R9 ist in Benutzung, keine Datei wurde entfernt."
    ${EndIf}
    !include "${REMOVE}"
    Delete "$INSTDIR\${UNINSTALLER}"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$DESKTOP\${PRODUCT}.lnk"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ; Only an empty folder goes: GPS.ini and the user's own files keep it.
    RMDir "$INSTDIR"

    StrCpy $1 ""
    ${If} ${FileExists} "$INSTDIR\GPS.ini"
        StrCpy $1 "$1$\r$\n$INSTDIR\GPS.ini"
        DetailPrint "Bleibt erhalten: $INSTDIR\GPS.ini"
    ${EndIf}
    ; Each user's own settings, which Korvan keeps when its folder takes no file.
    SetShellVarContext current
    ${If} ${FileExists} "$APPDATA\${PRODUCT}\GPS.ini"
        StrCpy $1 "$1$\r$\n$APPDATA\${PRODUCT}\GPS.ini"
        DetailPrint "Bleibt erhalten: $APPDATA\${PRODUCT}\GPS.ini"
    ${EndIf}
    ${If} $1 != ""
        MessageBox MB_ICONINFORMATION "${PRODUCT} ist entfernt. Ihre Einstellungen bleiben \
erhalten:$1$\r$\n$\r$\nLöschen Sie sie selbst, wenn Sie sie nicht mehr brauchen." \
            /SD IDOK
    ${EndIf}
SectionEnd
