/*
 * Formats printf-style messages into strings of exactly the needed length and throws them as the
 * program's error type.
 */
#include "core/Error.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::string VFormat(const char* Fmt, va_list Args) {
    // The first vsnprintf, which only measures, uses up its argument list, so the second needs one
    // of its own.
    va_list Copy;
    va_copy(Copy, Args);
    int Length = std::vsnprintf(nullptr, 0, Fmt, Copy);
    va_end(Copy);
    // A formatting error gives a negative length and thus an empty text.
    std::string Text(Length > 0 ? Length : 0, '\0');
    std::vsnprintf(Text.data(), Text.size() + 1, Fmt, Args);
    return Text;
}
} // namespace

std::string Format(const char* Fmt, ...) {
    va_list Args;
    va_start(Args, Fmt);
    std::string Text = VFormat(Fmt, Args);
    va_end(Args);
    return Text;
}

void Fail(const char* Fmt, ...) {
    va_list Args;
    va_start(Args, Fmt);
    std::string Text = VFormat(Fmt, Args);
    va_end(Args);
    throw TRomloomError(Text);
}
