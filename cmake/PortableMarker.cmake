# Run by cpack for the zip only, once its files are in place: the marker file
# that makes the unpacked folder a portable copy (ui/SettingsPlace.h).
file(COPY ${CPACK_ROMLOOM_PORTABLE_MARKER} DESTINATION ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
