#include "core/GameList.h"
#include "core/Error.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using TBytes = std::vector<uint8_t>;
using TLines = std::vector<std::string>;

// Copies by length, so zero bytes inside Text survive. A caller that wants one must build the
// string with an explicit length, since a plain literal would stop at the first zero.
TBytes Raw(const std::string& Text) {
    return TBytes(Text.begin(), Text.end());
}

// Text as UTF-16 code units, with its byte-order mark.
TBytes Utf16(const std::u16string& Text, bool BigEndian) {
    TBytes Bytes = BigEndian ? TBytes{0xFE, 0xFF} : TBytes{0xFF, 0xFE};
    // Goes by code unit, not by character: a surrogate pair is written as two units, and a lone
    // surrogate passes through unchanged, which the malformed case relies on.
    for (char16_t Unit : Text) {
        uint8_t Low = uint8_t(Unit & 0xFF), High = uint8_t(Unit >> 8);
        // U+20AC becomes 20 AC in big-endian order and AC 20 in little-endian order.
        Bytes.push_back(BigEndian ? High : Low);
        Bytes.push_back(BigEndian ? Low : High);
    }
    return Bytes;
}

// Name serves twice, as the suffix of the generated test's name and as the text printed on
// failure, so it must be unique and hold only letters, digits or underscores.
struct TParseCase {
    const char* Name;
    TBytes Bytes;
    TLines Lines;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as a dump of the struct's raw bytes.
void PrintTo(const TParseCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class GameListParse : public testing::TestWithParam<TParseCase> {};

TEST_P(GameListParse, SplitsIntoPaths) {
    EXPECT_EQ(ParseGameList(GetParam().Bytes), GetParam().Lines);
}

const std::string E = "\xc3\xa9"; // é in UTF-8

INSTANTIATE_TEST_SUITE_P(
    Files, GameListParse,
    testing::Values(
        TParseCase{"CrLf", Raw("a.nes\r\nb.nes\r\n"), {"a.nes", "b.nes"}},
        TParseCase{"Lf", Raw("a\nb"), {"a", "b"}}, TParseCase{"Cr", Raw("a\rb\r"), {"a", "b"}},
        TParseCase{"MixedLineEnds", Raw("a\r\nb\nc\rd"), {"a", "b", "c", "d"}},
        TParseCase{"LfCrIsTwoBreaks", Raw("a\n\rb"), {"a", "", "b"}},
        TParseCase{"BlankLineInTheMiddle", Raw("a\r\n\r\nb\r\n"), {"a", "", "b"}},
        TParseCase{"BlankLastLine", Raw("a\r\n\r\n"), {"a", ""}},
        TParseCase{"OnlyABreak", Raw("\r\n"), {""}}, TParseCase{"Empty", {}, {}},
        TParseCase{"NoFinalBreak", Raw("a\r\nb"), {"a", "b"}},
        TParseCase{"LinesAsTheyStand", Raw("  a b  \t\r\n"), {"  a b  \t"}},
        TParseCase{"ZeroEndsTheText", Raw(std::string("a\r\nb\0c\r\nd\r\n", 11)), {"a", "b"}},
        TParseCase{"ZeroFirst", Raw(std::string("\0a\r\n", 4)), {}},
        TParseCase{"Utf8Bom",
                   Raw("\xef\xbb\xbf"
                       "Caf" +
                       E + ".nes\r\n"),
                   {"Caf" + E + ".nes"}},
        TParseCase{"Utf8WithoutBom", Raw("Caf" + E + "\n"), {"Caf" + E}},
        TParseCase{"Utf16LittleEndian",
                   Utf16(u"a\u00e9\r\nb\u20ac\r\n", false),
                   {"a" + E, "b\xe2\x82\xac"}},
        TParseCase{"Utf16BigEndian", Utf16(u"a\u00e9\rb", true), {"a" + E, "b"}},
        TParseCase{"Utf16SurrogatePair", Utf16(u"x\U0001F600y", false), {"x\xf0\x9f\x98\x80y"}},
        TParseCase{
            "Utf16ZeroEndsTheText", Utf16(std::u16string(u"a\r\nb\0c", 6), true), {"a", "b"}},
        TParseCase{"Utf16LoneSurrogate", Utf16(u"a\xd800", false), {"a\xef\xbf\xbd"}},
        // Without a mark, bytes that are not UTF-8 are read as Windows-1252.
        TParseCase{
            "Cp1252", TBytes{'C', 'a', 'f', 0xE9, '\r', '\n', 0x80}, {"Caf" + E, "\xe2\x82\xac"}},
        // What follows a zero byte cannot change how the text before it is read.
        TParseCase{
            "ZeroBeforeNonUtf8Bytes", Raw("Caf" + E + std::string("\0\xff\xfe", 3)), {"Caf" + E}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(GameList, FormatEndsEveryLineWithCrLfWithoutBom) {
#ifdef _WIN32
    const std::string Mark = "\xEF\xBB\xBF"; // Windows lists always carry the UTF-8 mark
#else
    const std::string Mark;
#endif
    // A blank line in the middle is kept as a bare CR LF, so the line numbers of what follows stay
    // the same.
    EXPECT_EQ(FormatGameList({"/games/a.nes", "", "Caf" + E + ".nes"}),
              Raw(Mark + "/games/a.nes\r\n\r\nCaf" + E + ".nes\r\n"));
    // An empty list has no line end at all: its bytes are just the mark, or nothing where there is
    // no mark.
    EXPECT_EQ(FormatGameList({}), Raw(Mark));
}

TEST(GameList, WriteAndReadBackGiveTheSamePaths) {
    TTempDir Dir;
    const TLines Paths = {"/games/Tank Hunt (E) [b1].nes", "rel/path.nes", "/t/Caf" + E + ".nes",
                          "C:\\Games\\x.nes"};
    WriteGameList(Dir / "list.txt", Paths);
    EXPECT_EQ(ReadBytes(Dir / "list.txt"), FormatGameList(Paths));
    EXPECT_EQ(ReadGameList(Dir / "list.txt"), Paths);
    // The second list is shorter than the first, so anything left over from the first would show
    // up as extra lines.
    WriteGameList(Dir / "list.txt", {"only.nes"});
    EXPECT_EQ(ReadGameList(Dir / "list.txt"), TLines{"only.nes"});
}

TEST(GameList, UnreadableFileGivesTheSystemsReason) {
    TTempDir Dir;
    auto Missing = Dir / "none.txt";
    try {
        ReadGameList(Missing);
        // FAIL records the failure and returns from the test, so a call that throws nothing cannot
        // pass unnoticed.
        FAIL() << "no error";
    } catch (const TRomloomError& Error) {
        EXPECT_EQ(std::string(Error.what()),
                  "Cannot open file \"" + Missing.string() + "\". No such file or directory");
    }
}

} // namespace
