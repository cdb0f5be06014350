#include "base/TidyName.h"

#include <cstdint>

namespace {

// Plain letters for U+00C0 to U+00FF, one entry per character.
constexpr const char* Latin1[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
    "D", "N", "O", "O", "O", "O", "O",  "x", "O", "U", "U", "U", "U", "Y", "TH", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "/", "o", "u", "u", "u", "u", "y", "th", "y"};

// Plain letters for U+0100 to U+017F, one character each; '*' marks the two
// ligature pairs, handled below.
constexpr char LatinExtendedA[] = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkk"
                                  "LlLlLlLlLlNnNnNnnNnOoOoOo**RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUu"
                                  "WwYyYZzZzZzs";

constexpr uint32_t NotUtf8 = 0xFFFFFFFF;

// The next UTF-8 character of Text from At: its code point, or NotUtf8 for a
// byte that does not start a well-formed sequence (At then moves by one).
uint32_t NextCodePoint(const std::string& Text, size_t& At) {
    auto Byte = [&](size_t i) { return static_cast<unsigned char>(Text[i]); };
    uint32_t First = Byte(At);
    size_t Length = First < 0x80         ? 1
                    : (First >> 5) == 6  ? 2
                    : (First >> 4) == 14 ? 3
                    : (First >> 3) == 30 ? 4
                                         : 0;
    if (Length == 1) {
        ++At;
        return First;
    }
    if (Length == 0 || At + Length > Text.size()) {
        ++At;
        return NotUtf8;
    }
    uint32_t Code = First & (Length == 2 ? 0x1F : Length == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < Length; ++k) {
        if ((Byte(At + k) & 0xC0) != 0x80) {
            ++At;
            return NotUtf8;
        }
        Code = (Code << 6) | (Byte(At + k) & 0x3F);
    }
    At += Length;
    return Code;
}

} // namespace

// Accents and typographic punctuation to plain ASCII; anything else as it was.
std::string PlainLetters(const std::string& Name) {
    std::string Result;
    for (size_t At = 0; At < Name.size();) {
        size_t Start = At;
        uint32_t Code = NextCodePoint(Name, At);
        if (Code >= 0xC0 && Code <= 0xFF)
            Result += Latin1[Code - 0xC0];
        else if (Code == 0x132 || Code == 0x133)
            Result += Code == 0x132 ? "IJ" : "ij";
        else if (Code == 0x152 || Code == 0x153)
            Result += Code == 0x152 ? "OE" : "oe";
        else if (Code >= 0x100 && Code <= 0x17F)
            Result += LatinExtendedA[Code - 0x100];
        else if (Code == 0x2018 || Code == 0x2019 || Code == 0xB4)
            Result += '\'';
        else if (Code == 0x201C || Code == 0x201D)
            Result += '"';
        else if (Code == 0x2013 || Code == 0x2014)
            Result += '-';
        else
            Result.append(Name, Start, At - Start);
    }
    return Result;
}

std::vector<std::string> Utf8Characters(const std::string& Text) {
    std::vector<std::string> Characters;
    for (size_t At = 0; At < Text.size();) {
        size_t Start = At;
        NextCodePoint(Text, At);
        Characters.push_back(Text.substr(Start, At - Start));
    }
    return Characters;
}

namespace {

// Drops every "(...)" and "[...]" group; a bracket that is never closed stays.
std::string DropTags(const std::string& Name) {
    std::string Result;
    for (size_t i = 0; i < Name.size(); ++i) {
        char Open = Name[i];
        if (Open == '(' || Open == '[') {
            size_t Close = Name.find(Open == '(' ? ')' : ']', i + 1);
            if (Close != std::string::npos) {
                Result += ' ';
                i = Close;
                continue;
            }
        }
        Result += Open;
    }
    return Result;
}

std::string CollapseSpaces(const std::string& Name) {
    std::string Result;
    for (char c : Name) {
        bool Space = c == ' ' || c == '\t' || c == '_';
        if (!Space)
            Result += c;
        else if (!Result.empty() && Result.back() != ' ')
            Result += ' ';
    }
    if (!Result.empty() && Result.back() == ' ')
        Result.pop_back();
    return Result;
}

bool EndsWithTheSuffix(const std::string& Name) {
    if (Name.size() < 6)
        return false;
    std::string Tail = Name.substr(Name.size() - 5);
    for (char& c : Tail)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return Tail == ", the";
}

} // namespace

std::string TidyName(const std::string& Name) {
    std::string Result = CollapseSpaces(DropTags(PlainLetters(Name)));
    // "Legend of Zelda, The" reads "The Legend of Zelda" in a menu.
    if (EndsWithTheSuffix(Result))
        Result = CollapseSpaces(Result.substr(Result.size() - 3) + " " +
                                Result.substr(0, Result.size() - 5));
    return Result;
}
