// romloom-cli check, chosen and tidied names, sorting and the build report.
#include "base/Checksums.h"
#include "base/Error.h"
#include "platform/Paths.h"
#include "machines/Catalog.h"
#include "support/CliFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

using TBytes = std::vector<uint8_t>;
using nlohmann::json;

// Runs the romloom-cli program on small generated games and checks how it names, orders, refuses
// and reports them. The fixture fills one firmware folder, which the make tests pass along with
// --firmware, while the check tests build their expectations without it. A test writes its games,
// starts the program as a child and compares exit code, output text or JSON and files with values
// worked out by hand. The report tests also read the image back, so the printed sizes and
// checksums are held against the bytes on disk.
class NamesCli : public TCliTest {
protected:
    // The three machines share one folder because a firmware file's name starts with its machine's
    // prefix, so the sets do not overwrite each other.
    NamesCli() {
        for (uint32_t Machine : {0u, 2u, 13u})
            TSyntheticFirmware(Machine).WriteTo(Dir / "fw");
    }

    std::string Fw() const { return (Dir / "fw").string(); }
};

std::string Text(const TBytes& Bytes) {
    return std::string(Bytes.begin(), Bytes.end());
}

// Text files end their lines with CR LF on Windows.
std::string NativeLines(const std::string& Text) {
#ifdef _WIN32
    std::string Lines;
    // Each line feed becomes CR LF and any other character is copied as it is, so the expected
    // text must be written with bare line feeds; one that already held CR LF would come out as CR
    // CR LF.
    for (char c : Text)
        Lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return Lines;
#else
    return Text;
#endif
}

} // namespace

// One game for each outcome: accepted, refused by its mapper, refused at its header, and accepted
// with a warning. The refused games stay in the listing with their numbers, and the later ones are
// still looked at.
TEST_F(NamesCli, CheckListsEveryProblemWithoutFirmware) {
    const std::string Good = Game("Good Game.nes");
    const std::string Mapper7 = Game("m7.nes", {.Mapper = 7, .Seed = 2});
    const std::string Mapper64 = Game("m64.nes", {.Mapper = 64, .Seed = 3});
    // Forty bytes are more than a 16-byte header, so this file is refused for what it holds and
    // not for being too short.
    WriteBytes(Dir / "games" / "text.nes", TBytes(40, 'x'));
    const std::string Text = (Dir / "games" / "text.nes").string();
    // No --firmware and an empty user folder: the check needs none.
    TChildResult Result = Run({"check", "--machine", "0", Good, Mapper7, Text, Mapper64});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Stderr, "");
    // The totals can be worked out by hand. Name room counts the three games that load, M7 among
    // them: 9 + 1, 2 + 1 and 3 + 1 bytes make 17, each name with its end byte. ROM space adds
    // their three times 40 KiB (122,880 bytes) to the firmware's 155,648 bytes: 278,528 of
    // 8,388,608 is 3.32%.
    EXPECT_EQ(Result.Stdout,
              "  1  ok       GOOD GAME                       " + Good + "\n" +
                  "  2  refused  M7                              " + Mapper7 + "\n" +
                  "       error: mapper 7 not supported\n"
                  "  3  refused  TEXT                            " +
                  Text + "\n" +
                  "       error: nes header missing: not an iNES file\n"
                  "  4  warning  M64                             " +
                  Mapper64 + "\n" +
                  "       warning: mapper 64 is not among the machine's supported mappers (0 and "
                  "4); it may not run\n"
                  "Games:      4 of 240\n"
                  // Only games that load take name room and ROM space.
                  "Name room:  17 of 2,518 bytes\n"
                  "ROM space:  3.32% used\n"
                  "the build would fail\n");

    // The same two accepted games without the refused ones: a warning alone leaves the exit code
    // at 0.
    TChildResult Ok = Run({"check", "--machine", "0", Good, Mapper64});
    EXPECT_EQ(Ok.ExitCode, 0);
    EXPECT_NE(Ok.Stdout.find("the build would succeed\n"), std::string::npos) << Ok.Stdout;
}

TEST_F(NamesCli, CheckJsonAndListLines) {
    const std::string Good = Game("good.nes");
    const std::string ListFile = List("; my list\r\n\r\n" + Good + " | Chosen Name\r\n" +
                                      (Dir / "gone.nes").string() + "\r\n");
    TChildResult Result = Run({"check", "--machine", "0", "--game-list", ListFile, "--json"});
    EXPECT_EQ(Result.ExitCode, 1);
    json Report = json::parse(Result.Stdout);
    EXPECT_EQ(Report["ok"], false);
    // The file that cannot be opened still counts as a game, so it uses up part of the limit of
    // 240, but it takes no name room: the sum below is that of CHOSEN NAME alone, 11 characters
    // and an end byte.
    EXPECT_EQ(Report["game_count"], 2);
    EXPECT_EQ(Report["game_limit"], 240);
    EXPECT_EQ(Report["name_bytes"], 11 + 1);
    EXPECT_EQ(Report["name_room"], 2518);
    EXPECT_EQ(Report["rom_size"], 0x800000);
    ASSERT_EQ(Report["games"].size(), 2u);
    const json& First = Report["games"][0];
    EXPECT_EQ(First["number"], 1);
    EXPECT_EQ(First["line"], 3);
    EXPECT_EQ(First["file"], Good);
    EXPECT_EQ(First["name"], "CHOSEN NAME");
    EXPECT_EQ(First["verdict"], "ok");
    const json& Second = Report["games"][1];
    EXPECT_EQ(Second["line"], 4);
    EXPECT_EQ(Second["verdict"], "refused");
    EXPECT_EQ(Second["errors"], json::array({"cannot open file \"" + (Dir / "gone.nes").string() +
                                             "\". No such file or directory"}));
    EXPECT_EQ(Second["warnings"], json::array());
}

// Every failure that concerns one game names its file, on every record family.
TEST_F(NamesCli, MakeFailuresNameTheGame) {
    struct TCase {
        const char* Machine;
        TNesSpec Spec;
        std::string Message;
    };
    // The three machines stand for different record families, so the same fault is worded
    // differently: no CHR is refused as a size pair on machine 2 and as a CHR size on machine 13.
    // Sizes are printed in decimal, 0xC000 as 49152.
    const TCase Cases[] = {
        {"0", {.PrgSize = 0xC000}, "prg size 49152 not supported"},
        {"0", {.ChrSize = 0x6000}, "chr size 24576 not supported"},
        {"0", {.Mapper = 9}, "mapper 9 not supported"},
        {"2", {.Mapper = 255}, "mapper 255 not supported"},
        {"2", {.ChrSize = 0}, "prg/chr size combination 32768/0 not supported"},
        {"13", {.ChrSize = 0}, "chr size 0 not supported"},
    };
    const std::string Good = Game("good.nes");
    for (const TCase& Case : Cases) {
        // Each round writes the bad game over the last one's file. The good game goes first on the
        // command line, so a message that named the first game instead of the failing one would
        // show.
        const std::string Bad = Game("bad.nes", Case.Spec);
        TChildResult Result =
            Run({"make", "--machine", Case.Machine, "--firmware", Fw(), "-o", Out(), Good, Bad});
        EXPECT_EQ(Result.ExitCode, 1) << Case.Message;
        // Standard error is compared whole: one line for the one bad game, and nothing about the
        // good one.
        EXPECT_EQ(Result.Stderr, Bad + ": " + Case.Message + "\n");
        EXPECT_FALSE(std::filesystem::exists(Out()));
    }
    // Window 2 takes two 2 MiB blocks, aligned to their length; the third fits nowhere.
    TArgs Room = {"make", "--machine", "0", "--firmware", Fw(), "-o", Out(), Good};
    // Window 2 runs from 0x80000 to 0x7FA000. Blocks of 0x200000 fit at 0x200000 and 0x400000; the
    // next aligned place, 0x600000, would end at 0x800000, past the window.
    for (uint8_t i = 1; i <= 3; ++i)
        Room.push_back(Game("big" + std::to_string(i) + ".nes",
                            {.PrgSize = 0x200000, .ChrSize = 0, .Seed = i}));
    // Seven arguments and the good game come before the big ones, so Room[8] and Room[9] are the
    // first two big games and Room.back() is the third. An argument added in front of them shifts
    // these indexes.
    TChildResult Full = Run(Room);
    // The records would refuse 2 MiB of PRG later: those games are named too.
    EXPECT_EQ(Full.Stderr, Room.back() + ": not enough room to store prg/chr data\n" + Room[8] +
                               ": prg size 2097152 not supported\n" + Room[9] +
                               ": prg size 2097152 not supported\n");
    // Names past the HKB-502's 3,568 bytes: the first game whose name does not fit.
    TArgs Args = {"make", "--machine", "13", "--firmware", Fw(), "-o", Out(), "--no-numbers"};
    std::vector<std::string> Files;
    // The file names differ from the 17th character on, so all the names are cut to the same LONG
    // NAME NUMBER. The seed stays distinct because 227 rounds fit in a uint8_t.
    for (int i = 0; i < 227; ++i)
        Files.push_back(Game("Long Name Number " + std::to_string(1000 + i) + ".nes",
                             {.PrgSize = 0x4000, .ChrSize = 0, .Seed = uint8_t(i)}));
    Args.insert(Args.end(), Files.begin(), Files.end());
    TChildResult Names = Run(Args);
    EXPECT_EQ(Names.ExitCode, 1);
    // Without numbers each name keeps 16 characters and an end byte: the
    // 210th name would end at byte 3,570. (The records would refuse CHR RAM
    // later; names are written first, and every game the records refuse is
    // named after that line.)
    size_t First = 209;
    // The game whose name does not fit comes first and is left out of the loop below, since it
    // gets one message and not a second one about its CHR size. The other 226 follow in
    // command-line order.
    std::string Expected = Files[First] + ": not enough room to store game name\n";
    for (size_t i = 0; i < Files.size(); ++i)
        if (i != First)
            Expected += Files[i] + ": chr size 0 not supported\n";
    EXPECT_EQ(Names.Stderr, Expected);
}

TEST_F(NamesCli, ListNamesTidyingAndSorting) {
    const std::string Zelda = Game("Legend of Zelda, The (U) [!].nes", {.Seed = 1});
    // The literal is split after each escape because a hex escape takes in every hex digit that
    // follows: the c of ccented and the a of ame would otherwise become part of the number.
    const std::string Accent = Game("\xC3\x80"
                                    "ccented_\xC3\x91"
                                    "ame.nes",
                                    {.Seed = 2});
    const std::string Mine = Game("mine.nes", {.Seed = 3});
    const std::string ListFile = List(Mine + "|Bravo (mine)\n");
    // Builds the same three games with extra switches and returns their names in the order of the
    // report. The game from the list comes before the two given on the command line, which is the
    // order expected without --sort.
    auto Names = [&](const TArgs& Extra) {
        TArgs Args = {"make", "--machine", "0",           "--firmware", Fw(),  "-o",
                      Out(),  "--json",    "--game-list", ListFile,     Zelda, Accent};
        Args.insert(Args.end(), Extra.begin(), Extra.end());
        TChildResult Result = Run(Args);
        EXPECT_EQ(Result.ExitCode, 0) << Result.Stderr;
        std::vector<std::string> List;
        json Report = json::parse(Result.Stdout);
        for (const json& Entry : Report["games"])
            List.push_back(Entry["name"]);
        return List;
    };
    using TNames = std::vector<std::string>;
    // Without tidying, characters the menu lacks are dropped: the comma, the two accented letters
    // and the underscore. The first 20 characters are then kept, and the 20th is the blank after
    // THE.
    EXPECT_EQ(Names({}), (TNames{"BRAVO (MINE)", "LEGEND OF ZELDA THE ", "CCENTEDAME"}));
    // Tidying never touches a name the list chose.
    EXPECT_EQ(Names({"--tidy-names"}),
              (TNames{"BRAVO (MINE)", "THE LEGEND OF ZELDA", "ACCENTED NAME"}));
    // Sorting works on the finished names: the accented game moves to the front under its tidied
    // name, and the name chosen in the list is sorted along with the rest.
    EXPECT_EQ(Names({"--tidy-names", "--sort"}),
              (TNames{"ACCENTED NAME", "BRAVO (MINE)", "THE LEGEND OF ZELDA"}));

    // --sort orders by the menu's names, not by the files' letters and case.
    const std::string Banana = Game("Banana.nes", {.Seed = 4}), Apple = Game("apple.nes", {.Seed = 5});
    // In byte order Banana.nes comes before apple.nes, as a capital B is lower than a small a. The
    // menu's names are all capitals, so APPLE must come first although Banana is given first.
    TChildResult Sorted = Run({"make", "--machine", "0", "--firmware", Fw(), "-o", Out(), "--json",
                               "--sort", Banana, Apple});
    ASSERT_EQ(Sorted.ExitCode, 0) << Sorted.Stderr;
    json Games = json::parse(Sorted.Stdout)["games"];
    ASSERT_EQ(Games.size(), 2u);
    EXPECT_EQ(Games[0]["name"], "APPLE");
    EXPECT_EQ(Games[1]["name"], "BANANA");
}

TEST_F(NamesCli, ReportNeverGoesOverTheImage) {
    WriteBytes(Out(), {'o', 'l', 'd'});
    // The extra dot makes the path differ as text from the one given to -o while it leads to the
    // same file, so comparing the two strings would not catch it.
    const std::string Same = (Dir / "out" / "." / "rom.bin").string();
    TChildResult Result = Run({"make", "--machine", "0", "--firmware", Fw(), "-o", Out(),
                               "--report", Same, Game("a.nes")});
    EXPECT_EQ(Result.ExitCode, 2);
    EXPECT_EQ(Result.Stderr, "romloom-cli: --report and -o name the same file\n");
    // The command is refused before anything is written, so the earlier file keeps its three
    // bytes.
    EXPECT_EQ(ReadBytes(Out()), (TBytes{'o', 'l', 'd'}));
}

// Under --header the report gives the size of the file written; window 1
// left with exactly 8 KiB free still takes an 8 KiB block.
TEST_F(NamesCli, ReportOfAHeaderedImageWithEightKiBFree) {
    // Window 1 holds 0x60000 bytes. A takes 0x40000, B 0x18000 and C 0x6000, together 0x5E000,
    // which leaves the 0x2000 bytes that the report's line must give both as free and as the
    // largest block that fits.
    const std::string A = Game("a.nes", {.PrgSize = 0x20000, .ChrSize = 0x20000, .Mapper = 4});
    const std::string B =
        Game("b.nes", {.PrgSize = 0x10000, .ChrSize = 0x8000, .Mapper = 4, .Seed = 2});
    const std::string C = Game("c.nes", {.PrgSize = 0x4000, .ChrSize = 0x2000, .Seed = 3});
    const std::string Report = (Dir / "out" / "report.txt").string();
    TChildResult Result = Run({"make", "--machine", "0", "--firmware", Fw(), "-o", Out(),
                               "--header", "--report", Report, A, B, C});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    std::string Written = Text(ReadBytes(Report));
    EXPECT_NE(Written.find(NativeLines("1       00000000  00060000  00060000  0005E000  00002000  "
                                       "00002000\n")),
              std::string::npos)
        << Written;
    EXPECT_NE(
        Written.find(NativeLines(Format("Image size:     %s bytes (16-byte header included)\n",
                                        Grouped(ReadBytes(Out()).size()).c_str()))),
        std::string::npos)
        << Written;
    // 8 MiB are 8,388,608 bytes, and the header adds 16.
    EXPECT_EQ(ReadBytes(Out()).size(), 8388624u);
}

TEST_F(NamesCli, ReportMatchesTheImageWritten) {
    const std::string A = Game("alpha.nes", {.PrgSize = 0x20000, .ChrSize = 0x20000, .Seed = 1});
    // Beta has no CHR, so the report shows a dash for its CHR offset and it takes up just 0x8000
    // bytes of PRG behind alpha's two blocks.
    const std::string B = Game("beta.nes", {.PrgSize = 0x8000, .ChrSize = 0, .Mapper = 4});
    const std::string Report = (Dir / "out" / "report.txt").string();
    TChildResult Result = Run({"make", "--machine", "0", "--firmware", Fw(), "-o", Out(),
                               "--report", Report, "--json", "--list-w", "20", "--no-music", A, B});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    TBytes Image = ReadBytes(Out());
    json Json = json::parse(Result.Stdout);
    // Both checksums are taken from the file read back, so they cover what reached the disk.
    EXPECT_EQ(Json["crc32"], Format("%08X", Crc32(Image)));
    EXPECT_EQ(Json["sha256"], HexDigits(Sha256(Image)));
    // Window 1 [0, 0x60000) took alpha's two 128 KiB blocks and beta's PRG:
    // 0x48000 bytes used; window 2 took nothing, and a 4 MiB block aligned
    // to its length would end past it.
    EXPECT_EQ(Json["windows"],
              json::parse(R"([{"number":1,"start":0,"end":393216,"size":393216,"used":294912,
                               "free":98304,"largest_fit":65536},
                              {"number":2,"start":524288,"end":8364032,"size":7839744,"used":0,
                               "free":7839744,"largest_fit":2097152}])"));
    // The used share counts the firmware too: 294,912 bytes of games and the 0x26000 bytes outside
    // both windows make 450,560 of 8,388,608, or 5.37%. Window 1 has 0x18000 bytes free from
    // 0x48000 on, but the largest aligned block is 0x10000, at 0x50000.
    EXPECT_EQ(
        Text(ReadBytes(Report)),
        NativeLines("Romloom 1.8.1 build report\n"
                    "\n"
                    "Machine:        Mini/Micro Arcade Machine (240-in-1) [white] (0, M01)\n"
                    "Options:        list W 20, no music\n"
                    "ROM Space Used: 5.37%\n"
                    "\n"
                    "   #  Name                            PRG size  CHR size  Mapper  Mirror  "
                    "PRG offset  CHR offset  Window  File\n"
                    "   1  ALPHA                           00020000  00020000       0  V       "
                    "00000000    00020000    1       " +
                    A + "\n" +
                    "   2  BETA                            00008000  00000000       4  V       "
                    "00040000    -           1       " +
                    B + "\n" +
                    "\n"
                    "Window  Start     End       Size      Used      Free      Largest that fits\n"
                    "1       00000000  00060000  00060000  00048000  00018000  00010000\n"
                    "2       00080000  007FA000  0077A000  00000000  0077A000  00200000\n"
                    "\n"
                    "Image size:     8,388,608 bytes\n" +
                    Format("CRC32:          %08X\n", Crc32(Image)) +
                    "SHA-256:        " + HexDigits(Sha256(Image)) + "\n"));
}
