; The Windows setup program of Korvan, built by scripts/build-windows.sh with Debian's makensis:
;
;     makensis -DVERSION=1.0.0 -DSTAGE=<folder of the zip> -DREMOVE=<remove.nsh>
;         -DICON=<korvan.ico> -DOUTFILE=<setup.exe> windows/korvan-setup.nsi
;
; STAGE holds what the zip holds; REMOVE holds a Delete line for each of its files and an RMDir
; line for each of its folders, deepest first, so that the uninstaller removes exactly what
; setup installed.
;
; By default setup installs for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Korvan. Started with administrator rights it also offers an
; installation for all users into the programs folder. On the command line: /S silent,
; /D=<folder> the folder (last, unquoted, as in every NSIS setup), /ALLUSERS or /CURRENTUSER the
; choice, /DESKTOP a desktop link too.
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

!define PRODUCT "Korvan"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvan"
!define PUBLISHER "Korvan"
!define UNINSTALLER "Korvan entfernen.exe"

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
WGS84/ETRS89 (Breite, Länge, Höhe) und ETRS89/UTM um, mit sieben Parametern der \
Datumsverschiebung oder dem amtlichen Gitter BeTA2007.$\r$\n$\r$\n\
Die Einrichtung legt ${PRODUCT} und das Stapelprogramm korvan-convert.exe in einen Ordner, \
richtet den Eintrag im Startmenü ein und trägt ${PRODUCT} in die Liste der installierten \
Programme ein. Für Sie allein sind dazu keine Administratorrechte nötig.$\r$\n$\r$\n\
Ihre Einstellungen (GPS.ini) bleiben bei einer Aktualisierung erhalten.$\r$\n$\r$\n\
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
    ; Another choice brings the folder of that choice, whatever was chosen before.
    ${If} $1 != $AllUsers
        StrCpy $DirectoryGiven 0
    ${EndIf}
    !insertmacro UseMode
    Call DefaultFolder
FunctionEnd

Function DirectoryLeave
    ; Whatever the user typed now is the folder of this installation.
    StrCpy $DirectoryGiven 1
FunctionEnd

Section "${PRODUCT} (Programm, Stapelprogramm, Startmenü)" Program
    SectionIn RO
    !insertmacro UseMode
    SetOutPath "$INSTDIR"
    ; Overwrites the programs of an earlier version; GPS.ini and the user's files stay.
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
    StrCpy $AllUsers 0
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
    ClearErrors
    ${GetOptions} $R0 "/DESKTOP" $R1
    ${IfNot} ${Errors}
        SectionSetFlags ${DesktopLink} ${SF_SELECTED}
    ${EndIf}
    !insertmacro UseMode
    Call DefaultFolder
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
