/*
 * Hands out the version the build defines; without that definition compilation stops.
 */
#include "base/Version.h"

#ifndef ROMLOOM_VERSION
#error "ROMLOOM_VERSION comes from the project version in CMakeLists.txt"
#endif

const char* RomloomVersion() {
    return ROMLOOM_VERSION;
}
