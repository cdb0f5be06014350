/*
 * Finds the file on disk behind a name in which U+FFFD stands for bytes that were not UTF-8.
 * CharLength tells well-formed characters from stray bytes, and Shown uses it to bring a raw name
 * and a displayed one to the same reduced form. RawPathOf walks a path part by part and compares
 * those forms with the entries of the folder resolved so far. On Windows it returns the name
 * unchanged.
 */
#include "platform/RawNames.h"

#include "base/Error.h"
#include "platform/Paths.h"

#include <filesystem>
#include <vector>

namespace {

constexpr char Replacement[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// The length of the well-formed UTF-8 character at Text[At], or 0 when the
// bytes there are not one (a stray byte, a cut or overlong sequence, a surrogate).
size_t CharLength(const std::string& Text, size_t At) {
    // Reading past the end gives 0, which is no continuation byte, so a sequence cut off by the
    // end of Text is refused below.
    auto Byte = [&](size_t i) { return i < Text.size() ? uint8_t(Text[i]) : uint8_t(0); };
    uint8_t Lead = Byte(At);
    size_t Length = Lead < 0x80                    ? 1
                    : Lead >= 0xC2 && Lead <= 0xDF ? 2
                    : Lead >= 0xE0 && Lead <= 0xEF ? 3
                    : Lead >= 0xF0 && Lead <= 0xF4 ? 4
                                                   : 0;
    for (size_t i = 1; i < Length; ++i)
        if ((Byte(At + i) & 0xC0) != 0x80)
            return 0;
    uint8_t Second = Byte(At + 1);
    // The lead byte alone lets too much through: E0 80..9F and F0 80..8F are overlong, ED A0..BF
    // are surrogates, and F4 90 and up lies beyond U+10FFFF.
    if ((Lead == 0xE0 && Second < 0xA0) || (Lead == 0xED && Second > 0x9F) ||
        (Lead == 0xF0 && Second < 0x90) || (Lead == 0xF4 && Second > 0x8F))
        return 0;
    return Length;
}

// Text with each run of bytes that are not UTF-8, and of U+FFFD, as one U+FFFD.
std::string Shown(const std::string& Text) {
    std::string Result;
    bool InRun = false;
    for (size_t At = 0; At < Text.size();) {
        size_t Length = CharLength(Text, At);
        // U+FFFD counts as stray too, so a raw "caf" + E9 and a displayed "caf" + U+FFFD both
        // reduce to the same text.
        bool Stray = Length == 0 || Text.compare(At, Length, Replacement) == 0;
        if (Stray && !InRun)
            Result += Replacement;
        else if (!Stray)
            Result.append(Text, At, Length);
        InRun = Stray;
        At += Length == 0 ? 1 : Length;
    }
    return Result;
}

} // namespace

bool ShowsAs(const std::string& Raw, const std::string& Name) {
    return Shown(Raw) == Shown(Name);
}

std::string RawPathOf(const std::string& Name) {
#ifdef _WIN32
    return Name;
#else
    std::error_code Error;
    if (Name.find(Replacement) == std::string::npos || std::filesystem::exists(Name, Error))
        return Name;
    std::string Resolved;
    for (size_t Start = 0; Start <= Name.size();) {
        size_t End = Name.find('/', Start);
        if (End == std::string::npos)
            End = Name.size();
        std::string Part = Name.substr(Start, End - Start);
        if (Part.find(Replacement) != std::string::npos) {
            std::vector<std::string> Matches;
            // Resolved already holds the real bytes of the earlier parts, so a folder matched in
            // an earlier round can be opened here. For "/a" the first part is empty and Resolved
            // is "/" by the second.
            std::filesystem::path Folder = Resolved.empty() ? "." : Resolved;
            for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error))
                if (ShowsAs(Entry.path().filename().string(), Part))
                    Matches.push_back(Entry.path().filename().string());
            if (Matches.size() > 1)
                Fail("%s: %zu files of its folder show as this name (their names are not "
                     "UTF-8); rename all but one",
                     PrintableText(Name).c_str(), Matches.size());
            if (Matches.size() == 1)
                Part = Matches[0];
        }
        Resolved += Part;
        if (End < Name.size())
            Resolved += '/';
        Start = End + 1;
    }
    return Resolved;
#endif
}
