/*
 * Turns a game's file name into the text its machine's menu can show. BaseName strips folder,
 * extension and outer blanks; MakeMenuName then fits the result to a character set and length,
 * which the overload with a builder takes from the machine.
 */
#include "core/MenuName.h"

#include "core/Romloom.h"

#include <climits>

std::string BaseName(const std::string& FileName) {
    size_t Start = FileName.find_last_of("/\\:");
    std::string Name = Start == std::string::npos ? FileName : FileName.substr(Start + 1);
    // Only the last extension goes: "a.b.nes" gives "a.b", and ".nes" gives an empty name.
    if (size_t Dot = Name.rfind('.'); Dot != std::string::npos)
        Name.erase(Dot);
    size_t First = 0, Last = Name.size();
    while (First < Last && static_cast<unsigned char>(Name[First]) <= 32)
        ++First;
    while (Last > First && static_cast<unsigned char>(Name[Last - 1]) <= 32)
        --Last;
    return Name.substr(First, Last - First);
}

std::string MakeMenuName(const std::string& Name, const std::string& NameChars, int MaxLen) {
    bool UpperOnly = NameChars.find('a') == std::string::npos;
    std::string Result;
    for (char c : Name) {
        if (UpperOnly && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (NameChars.find(c) != std::string::npos)
            Result += c;
    }
    if (MaxLen <= 0)
        return {};
    // The cut comes after filtering, so dropped characters do not use up the length.
    if (Result.size() > size_t(MaxLen))
        Result.resize(size_t(MaxLen));
    return Result;
}

std::string MenuSortKey(const TRomloom& Rom, const std::string& Name) {
    return MakeMenuName(Name, Rom.GetGameNameChars(), INT_MAX);
}

std::string MakeMenuName(const TRomloom& Rom, const std::string& Name, uint32_t GameNumber) {
    return MakeMenuName(Name, Rom.GetGameNameChars(), int(Rom.GetGameNameMaxLen(GameNumber)));
}
