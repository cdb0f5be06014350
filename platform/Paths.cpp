/*
 * Converts paths to and from UTF-8 through char8_t, which std::filesystem takes as UTF-8 on each
 * platform, and words errno values.
 */
#include "platform/Paths.h"

#include <cstring>

std::filesystem::path PathFromUtf8(const std::string& Utf8) {
    return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& Path) {
    std::u8string Text = Path.u8string();
    return std::string(Text.begin(), Text.end());
}

std::string SystemReason(int Errno) {
    return std::strerror(Errno);
}
