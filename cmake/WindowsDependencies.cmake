# What a Windows cross build takes from the Linux host's packages.
#
# The programs link with -static: only static libraries are looked for, so
# zlib and libgcrypt from Debian's mingw-w64 packages go into the programs
# and no DLL is needed beside them.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
#
# CLI11 and nlohmann-json are header-only, but their folders live in the
# host's /usr/include, which must not come onto a Windows compile's include
# path (the host's C library headers would be found there first). Links to
# just those two folders go into a folder of their own.
set(ROMLOOM_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${ROMLOOM_HOST_HEADERS})
foreach(folder CLI nlohmann)
  if(NOT EXISTS ${ROMLOOM_HOST_HEADERS}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${ROMLOOM_HOST_HEADERS}/${folder} SYMBOLIC)
  endif()
endforeach()

add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${ROMLOOM_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${ROMLOOM_HOST_HEADERS})

# GoogleTest is compiled with the cross compiler from Debian's source package.
if(ROMLOOM_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# The window's JPEG decoder: static libjpeg-turbo from scripts/setup-windows.
if(ROMLOOM_BUILD_GUI)
  find_package(libjpeg-turbo 2.1 CONFIG)
  if(NOT libjpeg-turbo_FOUND)
    message(FATAL_ERROR "The Windows libjpeg-turbo is missing: run scripts/setup-windows")
  endif()
  add_library(romloom::turbojpeg INTERFACE IMPORTED)
  target_link_libraries(romloom::turbojpeg INTERFACE libjpeg-turbo::turbojpeg-static)
endif()
