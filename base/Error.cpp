/*
 * Builds the texts that messages are made of and throws the program's failures. Format and Fail
 * both expand their arguments through VFormat, and Fail throws the result. GameMessage and
 * ListLineMessage put a name in front of a message by way of Quoted, which shortens long ones
 * without cutting into a UTF-8 character.
 */
#include "base/Error.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
std::string VFormat(const char* Fmt, va_list Args) {
    va_list Copy;
    va_copy(Copy, Args);
    // This pass only measures, and on a copy, because it uses up the argument list that the second
    // pass needs.
    int Length = std::vsnprintf(nullptr, 0, Fmt, Copy);
    va_end(Copy);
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

std::string Grouped(uint64_t Number) {
    std::string Digits = std::to_string(Number);
    // 33554432 has 8 digits: commas go in at 5, then at 2, from the right so that positions still
    // to come stay valid.
    for (size_t At = Digits.size(); At > 3; At -= 3)
        Digits.insert(At - 3, ",");
    return Digits;
}

std::string ByteCount(uint64_t Number) {
    return Grouped(Number) + (Number == 1 ? " byte" : " bytes");
}

void Fail(const char* Fmt, ...) {
    va_list Args;
    va_start(Args, Fmt);
    std::string Text = VFormat(Fmt, Args);
    va_end(Args);
    throw TRomloomError(Text);
}

std::string Quoted(const std::string& Text) {
    // Start of every UTF-8 character, so no cut splits one.
    std::vector<size_t> Starts;
    for (size_t i = 0; i < Text.size(); ++i)
        if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80)
            Starts.push_back(i);
    if (Starts.size() <= QuoteLimit)
        return Text;
    // Head is 98 and Tail 99, so with the three dots a cut text has exactly 200 characters.
    constexpr size_t Marker = 3, Head = (QuoteLimit - Marker) / 2;
    constexpr size_t Tail = QuoteLimit - Marker - Head;
    return Text.substr(0, Starts[Head]) + "..." + Text.substr(Starts[Starts.size() - Tail]);
}

std::string GameMessage(const std::string& File, const std::string& Message) {
    return Quoted(File) + ": " + Message;
}

std::string ListLineMessage(const std::string& List, uint32_t Line, const std::string& Message) {
    return Quoted(List) + ":" + std::to_string(Line) + ": " + Message;
}

std::string PrintableText(const std::string& Text) {
    std::string Result;
    for (size_t i = 0; i < Text.size();) {
        auto Byte = [&](size_t At) { return static_cast<unsigned char>(Text[At]); };
        unsigned char b = Byte(i);
        size_t Length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        bool Valid = Length > 0 && i + Length <= Text.size();
        for (size_t k = 1; Valid && k < Length; ++k)
            Valid = (Byte(i + k) & 0xC0) == 0x80;
        if (!Valid) {
            Result += "\xEF\xBF\xBD";
            // Only one byte is passed over, so a good character right after a broken one is still
            // read.
            ++i;
            continue;
        }
        // The C1 controls, U+0080 to U+009F, are C2 80 to C2 9F in UTF-8.
        bool Control = b < 0x20 || b == 0x7F || (b == 0xC2 && Byte(i + 1) < 0xA0);
        Result += Control ? std::string("?") : Text.substr(i, Length);
        i += Length;
    }
    return Result;
}
