# Read by cpack once per generator: the installer is named as Windows
# programs' installers are; the zip keeps its top folder and carries the
# portable marker, which the installer never installs.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "Romloom-${CPACK_PACKAGE_VERSION}-setup")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PortableMarker.cmake)
endif()
