; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of Vexalo Desktop's library program: per user (no
; administrator), into %LOCALAPPDATA%\Programs\Vexalo Desktop, with a Start
; menu shortcut and an uninstaller listed in "Apps". The library itself
; (%LOCALAPPDATA%\Vexalo Desktop) is the person's: the uninstaller keeps it
; unless "Also remove my downloaded library" is ticked.
;
; makensis -DVERSION=0.1.0 -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe> installer.nsi
; Silent: setup.exe /S, and Uninstall.exe /S (which keeps the library;
; Uninstall.exe /S /REMOVELIBRARY removes it too).

; The program is 64-bit, and so is its installer (it runs where the program can).
Target amd64-unicode
!include "MUI2.nsh"
!include "FileFunc.nsh"

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "vexalo-desktop-${VERSION}-setup.exe"
!endif

!define PRODUCT "Vexalo Desktop"
!define PROGRAM "vexalo-library.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VexaloDesktop"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestDPIAware true
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "LegalCopyright" "Copyright 2026 The Vexalo Desktop developers; GPL-3.0-or-later"

!define MUI_ICON "${STAGE}\vexalo.ico"
!define MUI_UNICON "${STAGE}\vexalo.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM}"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunNow)"

; The GPL is a licence to share and change the program, not a condition of
; using it: the page shows it with Next rather than "I Agree".
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\COPYING-crlf.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Arabic"

LangString LicenceBottom ${LANG_ENGLISH} "${PRODUCT} is free software under the GNU GPL, version 3 or later, and comes with ABSOLUTELY NO WARRANTY. You need not accept this licence to use it. It is installed with the notices of the parts from others in the licenses folder."
LangString LicenceBottom ${LANG_ARABIC} "${PRODUCT} برنامج حر بموجب رخصة جنو العمومية العامة، الإصدار 3 أو أي إصدار لاحق، ويأتي دون أي ضمان على الإطلاق. لا يلزمك قبول هذه الرخصة لاستخدامه. تُثبَّت مع إشعارات الأجزاء من آخرين في المجلد licenses."
LangString RunNow ${LANG_ENGLISH} "Open the library now"
LangString RunNow ${LANG_ARABIC} "افتح المكتبة الآن"
LangString ProgramFiles ${LANG_ENGLISH} "The program"
LangString ProgramFiles ${LANG_ARABIC} "البرنامج"
LangString RemoveLibrary ${LANG_ENGLISH} "Also remove my downloaded library"
LangString RemoveLibrary ${LANG_ARABIC} "أزل أيضًا المكتبة التي نزّلتها"
LangString StillRunning ${LANG_ENGLISH} "${PRODUCT} is running. Quit it from its icon in the notification area, then try again."
LangString StillRunning ${LANG_ARABIC} "${PRODUCT} قيد التشغيل. أنهِه من أيقونته في منطقة الإشعارات، ثم حاول مرة أخرى."

Function .onInit
  !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Section "!$(ProgramFiles)" SectionProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  ; A running program holds its file: said plainly rather than left half
  ; replaced.
  ClearErrors
  Delete "$INSTDIR\${PROGRAM}"
  IfErrors 0 +3
    MessageBox MB_ICONEXCLAMATION|MB_OK "$(StillRunning)" /SD IDOK
    Abort
  File "${STAGE}\${PROGRAM}"
  File "${STAGE}\vexalo.ico"
  SetOutPath "$INSTDIR\reader"
  File /r "${STAGE}\reader\*.*"
  SetOutPath "$INSTDIR\licenses"
  File /r "${STAGE}\licenses\*.*"
  SetOutPath "$INSTDIR"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\vexalo.ico" 0
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Vexalo Desktop developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vexalo.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "un.$(ProgramFiles)" UnSectionProgram
  SectionIn RO
  ClearErrors
  Delete "$INSTDIR\${PROGRAM}"
  IfErrors 0 +3
    MessageBox MB_ICONEXCLAMATION|MB_OK "$(StillRunning)" /SD IDOK
    Abort
  Delete "$INSTDIR\vexalo.ico"
  RMDir /r "$INSTDIR\reader"
  RMDir /r "$INSTDIR\licenses"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; Off unless ticked: the library may hold hundreds of gigabytes downloaded
; over weeks.
Section /o "un.$(RemoveLibrary)" UnSectionLibrary
  RMDir /r "$LOCALAPPDATA\${PRODUCT}"
SectionEnd

Function un.onInit
  !insertmacro MUI_UNGETLANGUAGE
  ; Asked for on the command line (a silent uninstall has no page to tick).
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/REMOVELIBRARY" $R1
  IfErrors +2
    SectionSetFlags ${UnSectionLibrary} ${SF_SELECTED}
FunctionEnd
