# What `cmake --install` puts in place, and the packages CPack makes of it: a
# .deb on Debian (dependencies from dpkg-shlibdeps); for Windows a zip of the
# two programs with the README and licence, and an installer of the same.
include(GNUInstallDirs)

if(WIN32)
  install(FILES README.md LICENSE DESTINATION .)
  if(CMAKE_CROSSCOMPILING)
    # The licences of what the programs link statically, as Debian's packages
    # of the same sources state them: mingw-w64's runtime and, in the window,
    # Qt (LGPL 3, whose terms build on the GPL 3) and libjpeg-turbo.
    install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright
            DESTINATION licenses RENAME mingw-w64.txt)
    if(ROMLOOM_BUILD_GUI)
      install(FILES /usr/share/doc/qt6-base-dev/copyright DESTINATION licenses RENAME qtbase.txt)
      install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION licenses RENAME LGPL-3.txt)
      install(FILES /usr/share/common-licenses/GPL-3 DESTINATION licenses RENAME GPL-3.txt)
      install(FILES ${ROMLOOM_WINDOWS_JPEG}/share/doc/libjpeg-turbo/LICENSE.md
              DESTINATION licenses RENAME libjpeg-turbo.md)
    endif()
  endif()
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_PACKAGE_FILE_NAME "romloom-${PROJECT_VERSION}-windows-x64")
  # The installer's own name, set per generator.
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackWindows.cmake)
  set(CPACK_ROMLOOM_PORTABLE_MARKER ${PROJECT_SOURCE_DIR}/data/portable/portable.txt)
  # A per-machine install under Program Files, in the Start menu with the
  # window's icon and listed under the installed programs; makensis makes a
  # 64-bit installer.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode\n!include '${PROJECT_SOURCE_DIR}/cmake/RomloomInstaller.nsh'")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Romloom)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Romloom)
  # The version in the installer's title; the Start menu folder stays Romloom.
  set(CPACK_NSIS_PACKAGE_NAME "Romloom ${PROJECT_VERSION}")
  set(CPACK_NSIS_DISPLAY_NAME "Romloom ${PROJECT_VERSION}")
  set(CPACK_PACKAGE_EXECUTABLES romloom Romloom)
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_INSTALLED_ICON_NAME romloom.exe)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/icon/romloom.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/data/icon/romloom.ico)
  set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${PROJECT_SOURCE_DIR}/data/icon/installer-welcome.bmp)
  set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP ${PROJECT_SOURCE_DIR}/data/icon/installer-welcome.bmp)
  set(CPACK_NSIS_MUI_HEADERIMAGE ${PROJECT_SOURCE_DIR}/data/icon/installer-header.bmp)
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN romloom.exe)
  # An installed copy is handled by RomloomInstaller.nsh, which tells a
  # reinstall of the same version from an upgrade.
  set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "!insertmacro RomloomReplaceInstalledSilently")
  set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!insertmacro RomloomUninstallEntry")
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  set(CPACK_NSIS_CONTACT Quillfen)
else()
  set(ROMLOOM_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/romloom)
  install(FILES README.md LICENSE DESTINATION ${ROMLOOM_DOC_DIR})
  install(FILES LICENSE DESTINATION ${ROMLOOM_DOC_DIR} RENAME copyright)
  install(FILES docs/romloom-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  file(GLOB ROMLOOM_DOCS ${PROJECT_SOURCE_DIR}/docs/*.md)
  install(FILES ${ROMLOOM_DOCS} DESTINATION ${ROMLOOM_DOC_DIR}/docs)
  # Our own sample games, to try a build with.
  file(GLOB ROMLOOM_SAMPLES ${PROJECT_SOURCE_DIR}/data/samples/*.nes)
  install(FILES ${ROMLOOM_SAMPLES} data/samples/README.md
          DESTINATION ${CMAKE_INSTALL_DATADIR}/romloom/samples)
  install(FILES data/completion/romloom-cli.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME romloom-cli)
  install(FILES data/completion/_romloom-cli
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
  if(ROMLOOM_BUILD_GUI)
    install(FILES docs/romloom.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES data/desktop/romloom.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES data/desktop/org.quillfen.Romloom.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES data/icon/romloom.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size 16 22 24 32 48 64 128 256 512)
      install(FILES data/icon/hicolor/${size}x${size}/apps/romloom.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillfen")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fceux | mame, flashrom")
  # The summary line comes from CPACK_PACKAGE_DESCRIPTION_SUMMARY.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Romloom puts your own NES games onto a plug-and-play handheld or mini\n"
      "console: it lays the games into the free parts of the machine's ROM and\n"
      "rewrites its menu. It has a desktop window (romloom) and a command line\n"
      "(romloom-cli). It ships no machine's firmware.")
  string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
endif()

set(CPACK_PACKAGE_NAME romloom)
set(CPACK_PACKAGE_VENDOR Quillfen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Builds multi-game ROM images for NES-on-a-chip machines")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
include(CPack)
