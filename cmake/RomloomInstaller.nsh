; Included at the top of the installer script CPack writes: the Finish page's
; run box, the uninstall entry's size, place and flags, and a copy of Romloom
; that is already installed told apart by its version.
!include "FileFunc.nsh"

!define ROMLOOM_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Romloom"
!define MUI_FINISHPAGE_RUN_TEXT "Run Romloom"
!define MUI_STARTMENUPAGE_DEFAULTFOLDER "Romloom"
!define MUI_CUSTOMFUNCTION_GUIINIT RomloomAskAboutInstalled

; Runs the uninstaller of the installed copy ($0, its quoted command) in place and waits.
Function RomloomUninstallInstalled
  StrCpy $1 $0 1
  StrCmp $1 "$\"" 0 +2
    StrCpy $0 $0 -1 1
  ${GetParent} $0 $1
  ClearErrors
  ExecWait '"$0" /S _?=$1'
  IfErrors 0 +3
    MessageBox MB_OK|MB_ICONSTOP "Uninstalling the installed Romloom failed." /SD IDOK
    Abort
FunctionEnd

; Before the first page: the same version installed is offered again into its
; own folder; another version is uninstalled first if the user agrees.
Function RomloomAskAboutInstalled
  ReadRegStr $0 SHCTX "${ROMLOOM_UNINSTALL_KEY}" "UninstallString"
  StrCmp $0 "" done
  ReadRegStr $2 SHCTX "${ROMLOOM_UNINSTALL_KEY}" "DisplayVersion"
  StrCmp $2 "${VERSION}" 0 other
    MessageBox MB_YESNO|MB_ICONQUESTION \
      "Romloom ${VERSION} is already installed.$\n$\nInstall the same version again over it?" \
      IDYES again
    Quit
  again:
    ReadRegStr $3 SHCTX "${ROMLOOM_UNINSTALL_KEY}" "InstallLocation"
    StrCmp $3 "" done
    StrCpy $INSTDIR $3
    Goto done
  other:
    MessageBox MB_YESNOCANCEL|MB_ICONEXCLAMATION \
      "Romloom $2 is installed.$\n$\nUninstall it before installing Romloom ${VERSION}?" \
      IDYES uninstall IDNO done
    Quit
  uninstall:
    Call RomloomUninstallInstalled
  done:
FunctionEnd

; A silent install asks nothing: another installed version goes first, the same
; one is installed over.
!macro RomloomReplaceInstalledSilently
  IfSilent 0 romloom_replaced
    ReadRegStr $0 SHCTX "${ROMLOOM_UNINSTALL_KEY}" "UninstallString"
    StrCmp $0 "" romloom_replaced
    ReadRegStr $2 SHCTX "${ROMLOOM_UNINSTALL_KEY}" "DisplayVersion"
    StrCmp $2 "${VERSION}" romloom_replaced
    Call RomloomUninstallInstalled
  romloom_replaced:
!macroend

; What the list of installed programs shows beyond CPack's entries: where and
; how large, and that the installer neither modifies nor repairs.
!macro RomloomUninstallEntry
  WriteRegStr SHCTX "${ROMLOOM_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD SHCTX "${ROMLOOM_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${ROMLOOM_UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${ROMLOOM_UNINSTALL_KEY}" "EstimatedSize" "$0"
!macroend
