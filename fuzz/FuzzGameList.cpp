// The game-list reader on arbitrary bytes: lines never hold a line break or
// a zero, decoded text is valid UTF-8, and a list written back reads the same.
#include "FuzzInput.h"

#include "core/GameList.h"

namespace {

bool IsValidUtf8(const std::string& Text) {
    for (size_t i = 0; i < Text.size();) {
        auto b = uint8_t(Text[i]);
        size_t Length = b < 0x80         ? 1
                        : (b >> 5) == 6  ? 2
                        : (b >> 4) == 14 ? 3
                        : (b >> 3) == 30 ? 4
                                         : 0;
        if (Length == 0 || i + Length > Text.size())
            return false;
        for (size_t k = 1; k < Length; ++k)
            if ((uint8_t(Text[i + k]) & 0xC0) != 0x80)
                return false;
        i += Length;
    }
    return true;
}

bool StartsWithUtf8Mark(const uint8_t* Data, size_t Size) {
    return Size >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    std::vector<std::string> Lines = ParseGameList({Data, Size});
    bool AllUtf8 = true;
    for (const std::string& Line : Lines) {
        Require(Line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
                "a line holds no line break and no zero");
        AllUtf8 = AllUtf8 && IsValidUtf8(Line);
    }
    // Only a file marked as UTF-8 is passed through undecoded.
    Require(AllUtf8 || StartsWithUtf8Mark(Data, Size), "decoded lines are valid UTF-8");
    if (AllUtf8)
        Require(ParseGameList(FormatGameList(Lines)) == Lines,
                "a written list reads back the same");
    return 0;
}
