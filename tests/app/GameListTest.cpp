#include "app/GameList.h"
#include "base/Error.h"
#include "platform/Paths.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using TBytes = std::vector<uint8_t>;
using TLines = std::vector<std::string>;

TBytes Raw(const std::string& Text) {
    return TBytes(Text.begin(), Text.end());
}

// Text as UTF-16 code units, with its byte-order mark.
TBytes Utf16(const std::u16string& Text, bool BigEndian) {
    TBytes Bytes = BigEndian ? TBytes{0xFE, 0xFF} : TBytes{0xFF, 0xFE};
    for (char16_t Unit : Text) {
        uint8_t Low = uint8_t(Unit & 0xFF), High = uint8_t(Unit >> 8);
        Bytes.push_back(BigEndian ? High : Low);
        Bytes.push_back(BigEndian ? Low : High);
    }
    return Bytes;
}

struct TParseCase {
    const char* Name;
    TBytes Bytes;
    TLines Lines;
};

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
        TParseCase{"Utf8ThreeByteWithoutBom",
                   Raw("\xe3\x82\xbc\xe3\x83\xab\xe3\x83\x80.nes\r\n\xe2\x82\xac.nes\r\n"),
                   {"\xe3\x82\xbc\xe3\x83\xab\xe3\x83\x80.nes", "\xe2\x82\xac.nes"}},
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
        // Only in their own line: the UTF-8 lines around them stay UTF-8.
        TParseCase{"Cp1252LineAmongUtf8",
                   Raw("Caf" + E + "\r\nna\xEFve\nZo\xC3\xAB\r\xE9"),
                   {"Caf" + E, "na\xC3\xAFve", "Zo\xC3\xAB", E}},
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
    EXPECT_EQ(FormatGameList({"/games/a.nes", "", "Caf" + E + ".nes"}),
              Raw(Mark + "/games/a.nes\r\n\r\nCaf" + E + ".nes\r\n"));
    EXPECT_EQ(FormatGameList({}), Raw(Mark));
}

TEST(GameList, WriteAndReadBackGiveTheSamePaths) {
    TTempDir Dir;
    const TLines Paths = {"/games/Tank Hunt (E) [b1].nes", "rel/path.nes", "/t/Caf" + E + ".nes",
                          "C:\\Games\\x.nes"};
    WriteGameList(Dir / "list.txt", Paths);
    EXPECT_EQ(ReadBytes(Dir / "list.txt"), FormatGameList(Paths));
    EXPECT_EQ(ReadGameList(Dir / "list.txt"), Paths);
    WriteGameList(Dir / "list.txt", {"only.nes"});
    EXPECT_EQ(ReadGameList(Dir / "list.txt"), TLines{"only.nes"});
}

TEST(GameList, UnreadableFileGivesTheSystemsReason) {
    TTempDir Dir;
    auto Missing = Dir / "none.txt";
    try {
        ReadGameList(Missing);
        FAIL() << "no error";
    } catch (const TRomloomError& Error) {
        EXPECT_EQ(std::string(Error.what()),
                  "cannot open file \"" + Missing.string() + "\". No such file or directory");
    }
}

} // namespace

namespace {

struct TEntryView {
    uint32_t Line;
    std::string FileName;
    bool HasName;
    std::string Name;
    bool operator==(const TEntryView&) const = default;
};

void PrintTo(const TEntryView& E, std::ostream* Out) {
    *Out << E.Line << ":" << E.FileName << (E.HasName ? "|" + E.Name : "");
}

std::vector<TEntryView> View(const std::vector<TGameListEntry>& Entries) {
    std::vector<TEntryView> Result;
    for (const TGameListEntry& E : Entries)
        Result.push_back({E.Line, E.FileName, E.HasName, E.Name});
    return Result;
}

// Runs Action with the current folder set to Folder.
void InFolder(const std::filesystem::path& Folder, const std::function<void()>& Action) {
    std::filesystem::path Before = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
    try {
        Action();
    } catch (...) {
        std::filesystem::current_path(Before);
        throw;
    }
    std::filesystem::current_path(Before);
}

} // namespace

TEST(GameListEntries, ReadNamesCommentsBlanksAndRelativePaths) {
    TTempDir Dir;
    std::filesystem::create_directories(Dir / "lists");
    std::filesystem::create_directories(Dir / "work");
    const std::string Absolute = WriteNesFile(Dir.Path(), "abs.nes", {}).string();
    WriteNesFile(Dir / "lists", "beside.nes", {});
    WriteNesFile(Dir / "lists", "both.nes", {});
    WriteNesFile(Dir / "work", "both.nes", {});
    WriteNesFile(Dir / "work", "here.nes", {});
    // Odd but real file names: the whole line names a file, so it is that file.
    WriteNesFile(Dir / "lists", ";odd.nes", {});
    std::filesystem::create_directories(Dir / "lists" / "sub");
#ifndef _WIN32 // "|" is not allowed in a Windows file name
    WriteNesFile(Dir / "lists", "a|b.nes", {});
#endif
    const std::string Lists = (Dir / "lists").string() + "/";
    const TLines Lines = {
        Absolute,
        "",
        "   ",
        "; a comment",
        "beside.nes",
        "both.nes",
        "here.nes",
        Absolute + "|Super Tank",
        "beside.nes  |  My Name  ",
        "here.nes|",
        "gone.nes|Gone",
        "gone.nes",
        ";odd.nes",
        "  beside.nes\t ",
        "sub",
#ifndef _WIN32
        "a|b.nes",
        "a|b.nes|Bar",
#endif
    };
    std::vector<TEntryView> Expected = {
        {1, Absolute, false, ""},
        {5, Lists + "beside.nes", false, ""},
        {6, Lists + "both.nes", false, ""}, // beside the list wins over the current folder
        {7, "here.nes", false, ""},
        {8, Absolute, true, "Super Tank"},
        {9, Lists + "beside.nes", true, "My Name"},
        {10, "here.nes", true, ""},
        {11, "gone.nes", true, "Gone"}, // found nowhere: as written, so loading names it
        {12, "gone.nes", false, ""},
        {13, Lists + ";odd.nes", false, ""},
        {14, Lists + "beside.nes", false, ""}, // blanks an editor left around the path
        {15, Lists + "sub", false, ""},        // a folder, for the games in it
#ifndef _WIN32
        {16, Lists + "a|b.nes", false, ""},
        {17, Lists + "a|b.nes", true, "Bar"},
#endif
    };
    InFolder(Dir / "work", [&] {
        auto Entries = View(GameListEntries(Lines, Dir / "lists" / "games.txt"));
        for (auto* List : {&Entries, &Expected})
            for (auto& E : *List)
                std::replace(E.FileName.begin(), E.FileName.end(), '\\', '/');
        EXPECT_EQ(Entries, Expected);
    });
}

// A list saved as UTF-8 without a mark finds games whose names hold
// characters of three bytes, beside the list.
TEST(GameListEntries, FindUtf8NamesOfAListWithoutMark) {
    TTempDir Dir;
    const std::string Zelda = "\xe3\x82\xbc\xe3\x83\xab\xe3\x83\x80.nes"; // ゼルダ.nes
    const std::string Euro = "\xe2\x82\xac 2.nes";                             // € 2.nes
    for (const std::string& Name : {Zelda, Euro})
        WriteBytes(Dir.Path() / PathFromUtf8(Name), MakeNesFile({}));
    WriteBytes(Dir / "games.txt", Raw(Zelda + "\r\n" + Euro + "|Euro\r\n"));
    auto Entries = ReadGameListEntries(Dir / "games.txt");
    ASSERT_EQ(Entries.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(std::filesystem::is_regular_file(PathFromUtf8(Entries[i].FileName)))
            << Entries[i].FileName;
        EXPECT_EQ(PathFromUtf8(Entries[i].FileName).filename(), PathFromUtf8(i == 0 ? Zelda : Euro));
    }
    EXPECT_EQ(Entries[1].Name, "Euro");
}

#ifndef _WIN32
// A file name that is not UTF-8 is read byte for byte where those bytes name
// a file; the rest of such a list is still read as Windows-1252, and the
// rows past the limit are counted.
TEST(GameListEntries, NamesThatAreNotUtf8AreTheFilesTheyName) {
    TTempDir Dir;
    const std::string Odd = "caf\xE9.nes";
    WriteBytes(Dir / Odd, MakeNesFile({}));
    WriteBytes(Dir / "games.txt", Raw(Odd + "\r\nna\xEFve.nes\r\nmore.nes\r\n;c\r\nlast.nes\r\n"));
    TGameListFile List = ReadGameListFile(Dir / "games.txt", 2);
    ASSERT_EQ(List.Entries.size(), 2u);
    EXPECT_EQ(List.Entries[0].FileName, (Dir / Odd).string());
    EXPECT_EQ(List.Entries[1].FileName, "na\xC3\xAFve.nes"); // no such file: decoded
    EXPECT_EQ(List.LeftOut, 2u);
}
#endif

// One line that is not UTF-8 leaves the names and the title of the other
// lines as UTF-8 wrote them.
TEST(GameListEntries, ALineThatIsNotUtf8GarblesNoOther) {
    TTempDir Dir;
    const std::string Game = WriteNesFile(Dir.Path(), "game.nes", {}).string();
    WriteBytes(Dir / "games.txt", Raw("; romloom-options: --title \"Zo\xC3\xAB's Picks\"\r\n" +
                                      Game + "|Pok\xC3\xA9mon\r\n" + Game + "|Caf\xE9\r\n"));
    TGameListFile List = ReadGameListFile(Dir / "games.txt");
    EXPECT_EQ(View(List.Entries), (std::vector<TEntryView>{{2, Game, true, "Pok\xC3\xA9mon"},
                                                           {3, Game, true, "Caf\xC3\xA9"}}));
    EXPECT_EQ(List.Options.Options.Title, "Zo\xC3\xAB's Picks");
}

// Lists as earlier versions wrote them: one full path per line, CR LF.
TEST(GameListEntries, ReadEarlierListsUnchanged) {
    TTempDir Dir;
    TLines Paths;
    for (const char* Name : {"a.nes", "b (U) [!].nes", "c;d.nes"})
        Paths.push_back(WriteNesFile(Dir.Path(), Name, {}).string());
    WriteGameList(Dir / "old.txt", Paths);
    auto Entries = ReadGameListEntries(Dir / "old.txt");
    ASSERT_EQ(Entries.size(), Paths.size());
    for (size_t i = 0; i < Paths.size(); ++i) {
        EXPECT_EQ(Entries[i].FileName, Paths[i]);
        EXPECT_EQ(Entries[i].Line, i + 1);
        EXPECT_FALSE(Entries[i].HasName);
    }
}

TEST(GameListEntries, RoundTripWithNames) {
    TTempDir Dir;
    const std::string A = WriteNesFile(Dir.Path(), "a.nes", {}).string();
    const std::string B = WriteNesFile(Dir.Path(), "b.nes", {}).string();
    // A name with a bar or a line break loses those characters, which no menu shows.
    TLines Lines = {GameListLine(A, false, "ignored"), GameListLine(B, true, "Bee | Two\r\nX"),
                    GameListLine(A, true, "Ça")};
    EXPECT_EQ(Lines, (TLines{A, B + "|Bee  Two" + "X", A + "|Ça"}));
    WriteGameList(Dir / "named.txt", Lines);
    EXPECT_EQ(View(ReadGameListEntries(Dir / "named.txt")),
              (std::vector<TEntryView>{
                  {1, A, false, ""}, {2, B, true, "Bee  TwoX"}, {3, A, true, "Ça"}}));
}

// A first line that itself starts with U+FEFF keeps it through a save and a
// load: the list gets a mark of its own in front.
TEST(GameList, FirstLineStartingWithAByteOrderMarkSurvives) {
    const TLines Lines = {"\xEF\xBB\xBF"
                          "a.nes",
                          "b.nes"};
    TBytes Bytes = FormatGameList(Lines);
    EXPECT_EQ(TBytes(Bytes.begin(), Bytes.begin() + 6),
              (TBytes{0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}));
    EXPECT_EQ(ParseGameList(Bytes), Lines);
}

namespace {

// A UTF-16 list read as a stream gives the lines of the whole decoding, also
// where a surrogate pair straddles the reader's 64 KiB blocks and where
// surrogates stand alone (the last one at the very end).
TEST(GameListFile, StreamedUtf16ReadsAsTheWholeText) {
    std::u16string Text(32766, u'x'); // the pair's two units land on either side of 64 KiB
    Text += u"\U0001F600\r\n";
    for (int i = 0; i < 3000; ++i)
        Text += u"line \xD800" + std::u16string(size_t(i % 7), u'y') + u"\xDC00|\U0001F600z\r\n";
    Text += u"last\xD83D";
    TBytes Bytes = Utf16(Text, false);
    TTempDir Dir;
    WriteBytes(Dir / "wide.txt", Bytes);
    TLines Whole = ParseGameList(Bytes);
    std::vector<TGameListEntry> Streamed = ReadGameListFile(Dir / "wide.txt").Entries;
    ASSERT_EQ(Streamed.size(), Whole.size());
    for (size_t i = 0; i < Whole.size(); ++i)
        EXPECT_EQ(GameListLine(Streamed[i].FileName, Streamed[i].HasName, Streamed[i].Name),
                  GameListLine(Whole[i].substr(0, Whole[i].rfind('|')),
                               Whole[i].find('|') != std::string::npos,
                               Whole[i].substr(Whole[i].rfind('|') + 1)))
            << "line " << i + 1;
}

} // namespace
