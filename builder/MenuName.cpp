/*
 * Turns file names and chosen names into text a machine's menu can draw, and words the warning for
 * what was lost. FitMenuName is the centre: a file name goes through MakeMenuName, a chosen one
 * through PlainLetters and KeepShown, and LeftOutOf lists the missing characters for both. The
 * overloads that take a TImageInput supply its character set and the length from GameNameMaxLen.
 * MenuSortKey runs the same fitting without a real length limit.
 */
#include "builder/MenuName.h"

#include "base/Error.h"
#include "base/TidyName.h"

#include <algorithm>
#include <climits>

std::string BaseName(const std::string& FileName) {
    size_t Start = FileName.find_last_of("/\\:");
    std::string Name = Start == std::string::npos ? FileName : FileName.substr(Start + 1);
    // The folder is cut first, so a dot in a folder name does not count. Only the last extension
    // goes: "x/Foo 1.1.nes" gives "Foo 1.1", and ".nes" gives an empty name.
    if (size_t Dot = Name.rfind('.'); Dot != std::string::npos)
        Name.erase(Dot);
    size_t First = 0, Last = Name.size();
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // trimmed as blanks.
    while (First < Last && static_cast<unsigned char>(Name[First]) <= 32)
        ++First;
    while (Last > First && static_cast<unsigned char>(Name[Last - 1]) <= 32)
        --Last;
    return Name.substr(First, Last - First);
}

std::string MakeMenuName(const std::string& Name, const std::string& NameChars, int MaxLen) {
    // The letter "a" alone stands for the whole lower case: a set without it gets capitals, even
    // if it holds other small letters.
    bool UpperOnly = NameChars.find('a') == std::string::npos;
    std::string Result;
    for (char c : Name) {
        if (UpperOnly && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (NameChars.find(c) != std::string::npos)
            Result += c;
    }
    // Must come before the cast to size_t, which would turn a negative length into a huge one. The
    // cut counts kept characters only, so dropped ones use up no room.
    if (MaxLen <= 0)
        return {};
    if (Result.size() > size_t(MaxLen))
        Result.resize(size_t(MaxLen));
    return Result;
}

namespace {

// The characters of Name that NameChars has no place for, each once.
std::vector<std::string> LeftOutOf(const std::string& Name, const std::string& NameChars) {
    bool UpperOnly = NameChars.find('a') == std::string::npos;
    std::vector<std::string> LeftOut;
    for (const std::string& Character : Utf8Characters(Name)) {
        char c = Character[0];
        if (UpperOnly && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        // NameChars is searched byte by byte, so a character of several bytes can never be shown.
        // The capital in c serves the test only; the list gets the character as it was written.
        bool Shown = Character.size() == 1 && NameChars.find(c) != std::string::npos;
        if (!Shown && std::find(LeftOut.begin(), LeftOut.end(), Character) == LeftOut.end())
            LeftOut.push_back(Character);
    }
    return LeftOut;
}

// Keeps the characters NameChars has; a blank that would stand beside the
// blank or the edge a left-out character leaves is closed up.
std::string KeepShown(const std::string& Name, const std::string& NameChars) {
    bool UpperOnly = NameChars.find('a') == std::string::npos;
    std::string Text;
    bool Dropped = false;
    for (const std::string& Character : Utf8Characters(Name)) {
        char c = Character[0];
        if (UpperOnly && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (Character.size() != 1 || NameChars.find(c) == std::string::npos) {
            Dropped = true;
            continue;
        }
        // Dropped stays set when a blank is skipped, so a whole run closes up: without "&" in the
        // set, "A & B" becomes "A B". Double blanks with nothing dropped between them are kept.
        if (c == ' ' && Dropped && (Text.empty() || Text.back() == ' '))
            continue;
        Text += c;
        Dropped = false;
    }
    // Trailing blanks go only when a character was dropped after the last kept one: "A &" gives
    // "A".
    while (Dropped && !Text.empty() && Text.back() == ' ')
        Text.pop_back();
    return Text;
}

// A character as a message shows it: quoted, or its code when it cannot be seen.
std::string Shown(const std::string& Character) {
    auto Byte = static_cast<unsigned char>(Character[0]);
    if (Character.size() == 1 && (Byte < 0x20 || Byte == 0x7F))
        return Format("U+%04X", Byte);
    // A lone byte this high is not a whole UTF-8 character, so it is shown as a number to keep the
    // message valid text.
    if (Character.size() == 1 && Byte >= 0x80)
        return Format("byte 0x%02X", Byte);
    return "\"" + Character + "\"";
}

} // namespace

TMenuName FitMenuName(const std::string& Name, bool Chosen, const std::string& NameChars,
                      int MaxLen) {
    if (!Chosen)
        return {MakeMenuName(Name, NameChars, MaxLen), LeftOutOf(Name, NameChars)};
    // Both results start from Plain, so a letter that has a plain form is not reported as left
    // out. The list ignores MaxLen and also names characters beyond the cut.
    std::string Plain = PlainLetters(Name);
    std::string Text = KeepShown(Plain, NameChars);
    // Without the min, resize would pad a short name with zero characters up to MaxLen, which is
    // INT_MAX for a sort key.
    Text.resize(MaxLen <= 0 ? 0 : std::min(Text.size(), size_t(MaxLen)));
    return {Text, LeftOutOf(Plain, NameChars)};
}

TMenuName FitMenuName(const TImageInput& Input, const std::string& Name, bool Chosen,
                      uint32_t GameNumber) {
    return FitMenuName(Name, Chosen, Input.Machine.NameChars,
                       int(GameNameMaxLen(Input, GameNumber)));
}

std::string LeftOutWarning(const std::vector<std::string>& LeftOut, const std::string& What) {
    std::string List;
    // Joins as in a sentence: two entries give "&" and "é", three give "a", "b" and "c". The list
    // should hold at least one entry.
    for (size_t i = 0; i < LeftOut.size(); ++i)
        List += (i == 0 ? "" : i + 1 == LeftOut.size() ? " and " : ", ") + Shown(LeftOut[i]);
    return What + " leaves out " + List + ": the machine cannot show " +
           (LeftOut.size() == 1 ? "it" : "them");
}

std::string MenuSortKey(const TImageInput& Input, const std::string& Name, bool Chosen) {
    return FitMenuName(Name, Chosen, Input.Machine.NameChars, INT_MAX).Text;
}

std::string MakeMenuName(const TImageInput& Input, const std::string& Name, uint32_t GameNumber) {
    return MakeMenuName(Name, Input.Machine.NameChars, int(GameNameMaxLen(Input, GameNumber)));
}

namespace {
uint32_t DecimalDigits(uint32_t Number) {
    // Starts at 1 because 0 also takes one digit.
    uint32_t Digits = 1;
    for (; Number >= 10; Number /= 10)
        ++Digits;
    return Digits;
}
} // namespace

uint32_t GameNameMaxLen(const TImageInput& Input, uint32_t GameNumber) {
    const TBuildMachine& Machine = Input.Machine;
    uint32_t Digits = std::max(DecimalDigits(GameNumber), Machine.MinDigits);
    // An option the machine does not support counts as not set, whatever value it holds.
    int32_t ListW = (Machine.SupportFlags & SupportListW) ? Input.Options.ListW : -1;
    int32_t Width = ListW >= 0 ? std::min<int32_t>(ListW, 30) : int32_t(Machine.DefaultWidth);
    if (Input.OpenMenuX >= 0) {
        int32_t ListX = (Machine.SupportFlags & SupportListX) ? Input.Options.ListX : -1;
        int32_t X = ListX >= 0 ? ListX : Input.OpenMenuX;
        // A list that starts at or past the line end leaves no columns. For width 28 and X 4 the
        // result is min(26, 28) = 26.
        Width = std::clamp(OpenMenuLineEnd - X, 0, Width);
    }
    if (Input.Options.NoNumbers)
        return uint32_t(Width);
    // One more column goes besides the digits: width 26 with three digits leaves 22. The
    // subtraction is signed so that a narrow list gives 0 and does not wrap.
    return uint32_t(std::max<int32_t>(Width - int32_t(Digits) - 1, 0));
}
