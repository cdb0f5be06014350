# Read by cpack once per generator: the installer is named as Windows
# programs' installers are; the zip keeps its top folder.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "Romloom-${CPACK_PACKAGE_VERSION}-setup")
endif()
