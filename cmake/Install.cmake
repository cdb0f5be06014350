# What `cmake --install` puts in place, and the packages CPack makes of it: a
# .deb on Debian (dependencies from dpkg-shlibdeps), a zip of romloom-cli.exe
# with the README and licence for Windows.
include(GNUInstallDirs)

if(WIN32)
  install(FILES README.md LICENSE DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "romloom-cli-${PROJECT_VERSION}-windows-x64")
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
