# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model).
# Programs link statically, so they need no DLLs beside them, on Windows or
# under wine64, which runs the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Debian's wine64 keeps its 64-bit loader in its library folder, off PATH.
find_program(ROMLOOM_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
if(ROMLOOM_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ROMLOOM_WINE64})
endif()

# The Windows Qt and libjpeg-turbo that scripts/setup-windows puts in the
# user's cache; Qt's host tools (moc, rcc, uic) are Debian's of the same version.
# The folder is kept in the cache, so that a later configure finds the same.
if(NOT DEFINED CACHE{ROMLOOM_WINDOWS_LIBS})
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(libs "$ENV{XDG_CACHE_HOME}/romloom/windows")
  else()
    set(libs "$ENV{HOME}/.cache/romloom/windows")
  endif()
  set(ROMLOOM_WINDOWS_LIBS ${libs} CACHE PATH "The Windows Qt and libjpeg-turbo of scripts/setup-windows")
endif()
set(ROMLOOM_WINDOWS_QT ${ROMLOOM_WINDOWS_LIBS}/qt6-6.4.2-mingw)
set(ROMLOOM_WINDOWS_JPEG ${ROMLOOM_WINDOWS_LIBS}/libjpeg-turbo-2.1.5)
# (list(FIND): this file also serves builds whose policies lack IN_LIST.)
foreach(prefix ${ROMLOOM_WINDOWS_QT} ${ROMLOOM_WINDOWS_JPEG})
  list(FIND CMAKE_FIND_ROOT_PATH ${prefix} known)
  if(EXISTS ${prefix}/lib/cmake AND known EQUAL -1)
    # Each prefix is a find root of its own, searched through its lib/cmake.
    list(PREPEND CMAKE_FIND_ROOT_PATH ${prefix})
    list(PREPEND CMAKE_PREFIX_PATH ${prefix}/lib/cmake)
  endif()
endforeach()
list(FIND CMAKE_MODULE_PATH ${ROMLOOM_WINDOWS_QT}/lib/cmake/Qt6/platforms known)
if(EXISTS ${ROMLOOM_WINDOWS_QT}/lib/cmake/Qt6/platforms AND known EQUAL -1)
  list(PREPEND CMAKE_MODULE_PATH ${ROMLOOM_WINDOWS_QT}/lib/cmake/Qt6/platforms)
endif()
set(QT_HOST_PATH /usr)
set(Qt6HostInfo_DIR /usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo)
