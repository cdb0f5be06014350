// Windows only: paths with drive letters, backslashes, spaces and non-ASCII
// letters, CR LF list files and the firmware folder under %APPDATA%, all
// through romloom-cli as a Windows user calls it.
#ifdef _WIN32
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/PassingFirmware.h"

#include "firmware/ChunkStore.h"
#include "app/GameList.h"
#include "platform/Paths.h"
#include "machines/Catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// Where WordAt finds the number of games in a finished image. The tests that build with two games
// expect 2 there.
constexpr uint32_t GameCountWord = 0x681C7; // machine 0

// Searches the raw image bytes for Text. Bytes are compared with plain chars as numbers, so Text
// has to stay ASCII: where char is signed, the byte 0xC4 is 196 in the image but -60 in a string,
// and the two would not match.
bool Contains(const std::vector<uint8_t>& Image, const std::string& Text) {
    return std::search(Image.begin(), Image.end(), Text.begin(), Text.end()) != Image.end();
}

// A folder with machine-0 firmware and two games in folders whose names hold
// spaces and letters beyond ASCII; every path is a drive-letter path with
// backslashes, as Windows writes them.
class TWindowsPaths : public testing::Test {
protected:
    // Runs before each test on a fresh fixture, so every test starts with its own temporary
    // folder, firmware and games. The parent folder of Output is created here, but the image
    // itself is left for the command to write.
    void SetUp() override {
        Firmware = Dir.Path() / "Firmware Folder";
        // The name goes through PathFromUtf8 because a narrow string given straight to a path is
        // read in the ANSI code page on Windows, which would garble the two UTF-8 bytes of the
        // umlaut. The hex escape ends at the "r", which is no hex digit.
        Games = Dir.Path() / "My Games" / PathFromUtf8("Spiele f\xC3\xBCr Kinder");
        Output = Dir.Path() / "Out Put" / "rom image.bin";
        TSyntheticFirmware(0).WriteTo(Firmware);
        fs::create_directories(Games);
        fs::create_directories(Output.parent_path());
        FirstGame = WriteNesFile(Games, "Loom Runner (v1).nes", {.Seed = 1});
        SecondGame = WriteNesFile(Games, "\xC3\x84rger.nes", {.Seed = 2});
        // Points the user's firmware folder into the temporary folder, so an import in a test does
        // not write to the real one.
        _wputenv_s(L"APPDATA", (Dir.Path() / "App Data").c_str());
    }

    static std::string Text(const fs::path& Path) { return Utf8FromPath(Path); }

    TChildResult Cli(const std::vector<std::string>& Arguments) {
        return RunCli(Arguments, Dir.Path());
    }

    // Declared before the paths that are built from it. Each test gets a new fixture object and
    // with it a new folder.
    TTempDir Dir;
    fs::path Firmware, Games, Output, FirstGame, SecondGame;
};

// Checks the premise of the other tests: if the temporary folder had another form, they would pass
// without trying drive letters and backslashes.
TEST_F(TWindowsPaths, TemporaryPathsAreDriveLetterPathsWithBackslashes) {
    std::string Path = Text(FirstGame);
    // Stops here for a shorter path, because the next check reads characters 0 to 2.
    ASSERT_GE(Path.size(), 3u);
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(Path[0])) && Path[1] == ':' &&
                Path[2] == '\\')
        << Path;
    EXPECT_NE(Path.find("\\My Games\\"), std::string::npos) << Path;
}

TEST_F(TWindowsPaths, MakeTakesGamesFirmwareAndOutputWithSpacesAndUmlauts) {
    TChildResult Result = Cli({"make", "--machine", "0", "--firmware", Text(Firmware), "-o",
                               Text(Output), Text(FirstGame), Text(SecondGame)});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_NE(Result.Stdout.find("ROM Space Used: "), std::string::npos) << Result.Stdout;
    std::vector<uint8_t> Image = ReadBytes(Output);
    ASSERT_EQ(Image.size(), 0x800000u);
    EXPECT_EQ(WordAt(Image, GameCountWord), 2);
    // The menu title comes from the file name "Loom Runner (v1).nes", in capitals and without the
    // extension.
    EXPECT_TRUE(Contains(Image, "LOOM RUNNER (V1)"));
    EXPECT_TRUE(Contains(Image, "RGER")); // the umlaut is not a menu character
}

TEST_F(TWindowsPaths, ForwardSlashesAndAPathFromTheDriveRootAreNoOptions) {
    std::string Forward = Text(FirstGame);
    std::replace(Forward.begin(), Forward.end(), '\\', '/');
    TChildResult Built =
        Cli({"make", "--machine", "0", "--firmware", Text(Firmware), "-o", Text(Output), Forward});
    EXPECT_EQ(Built.ExitCode, 0) << Built.Stderr;
    TChildResult Missing = Cli({"make", "--machine", "0", "--firmware", Text(Firmware), "-o",
                                Text(Output), "/no such folder/game.nes"});
    EXPECT_EQ(Missing.ExitCode, 1);
    EXPECT_EQ(Missing.Stderr,
              "/no such folder/game.nes: cannot open file \"/no such folder/game.nes\". "
              "No such file or directory\r\n");
}

TEST_F(TWindowsPaths, CrLfListFilesLoadInOrderWithAndWithoutByteOrderMark) {
    // The order is deliberately not the sorted one: "L" is 0x4C and the umlaut starts with 0xC3,
    // so a reader that sorted the paths would put FirstGame first and fail.
    std::string Lines = Text(SecondGame) + "\r\n" + Text(FirstGame) + "\r\n";
    struct TList {
        const char* Name;
        std::string Bytes;
    } Lists[] = {{"utf8 with mark.txt", "\xEF\xBB\xBF" + Lines}, {"plain utf8.txt", Lines}};
    for (const TList& List : Lists) {
        SCOPED_TRACE(List.Name);
        fs::path File = Dir.Path() / List.Name;
        WriteBytes(File, std::vector<uint8_t>(List.Bytes.begin(), List.Bytes.end()));
        // A byte order mark left in place would stick to the first path, and a leftover CR to the
        // end of each path, so exact equality covers both.
        EXPECT_EQ(ReadGameList(File),
                  (std::vector<std::string>{Text(SecondGame), Text(FirstGame)}));
        TChildResult Result = Cli({"make", "--machine", "0", "--firmware", Text(Firmware), "-o",
                                   Text(Output), "--game-list", Text(File)});
        ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
        std::vector<uint8_t> Image = ReadBytes(Output);
        EXPECT_EQ(WordAt(Image, GameCountWord), 2);
        EXPECT_TRUE(Contains(Image, "LOOM RUNNER (V1)"));
    }
}

TEST_F(TWindowsPaths, WrittenListsHaveAMarkAndCrLfAndReadBack) {
    fs::path File = Dir.Path() / "saved list.txt";
    std::vector<std::string> Lines = {Text(FirstGame), Text(SecondGame)};
    WriteGameList(File, Lines);
    std::vector<uint8_t> Bytes = ReadBytes(File);
    // The raw bytes are compared, so the mark has to come once at the start and the last line
    // needs its CR LF as well.
    std::string Expected = "\xEF\xBB\xBF" + Lines[0] + "\r\n" + Lines[1] + "\r\n";
    EXPECT_EQ(std::string(Bytes.begin(), Bytes.end()), Expected);
    EXPECT_EQ(ReadGameList(File), Lines);
}

TEST_F(TWindowsPaths, FirmwareImportedIntoAppDataIsFoundByMake) {
    fs::path UserFolder = Dir.Path() / "App Data" / "Romloom" / "firmware";
    // Asked inside the test process, which sees the APPDATA value from SetUp.
    EXPECT_EQ(TChunkStore::UserFirmwareFolder(), UserFolder);

    TSyntheticFirmware Synthetic = MakePassingFirmware(0); // import checks the dump
    // The dump covers the machine's whole flash, not just the chunks, since import takes the
    // chunks out of a full image.
    std::vector<uint8_t> Dump(FindMachine(0)->RomSize, 0xFF);
    for (uint32_t Offset = 0; Offset < Dump.size(); ++Offset)
        Dump[Offset] = Synthetic.At(Offset);
    fs::path DumpFile = Dir.Path() / "flash dump.bin";
    WriteBytes(DumpFile, Dump);

    TChildResult Imported = Cli({"firmware", "import", "--machine", "0", Text(DumpFile)});
    ASSERT_EQ(Imported.ExitCode, 0) << Imported.Stderr;
    EXPECT_EQ(ReadBytes(UserFolder / "M01_00060000.bin"), Synthetic.Chunks().at("M01_00060000"));
    EXPECT_NE(Imported.Stdout.find(Text(UserFolder / "M01_007FA000.bin")), std::string::npos)
        << Imported.Stdout;

    TChildResult Status = Cli({"firmware", "status"});
    EXPECT_NE(Status.Stdout.find(" 0 M01 Mini/Micro Arcade Machine (240-in-1) [white]: ready"),
              std::string::npos)
        << Status.Stdout;

    // Without --firmware the chunks have to come from the default folders. The fixture's own
    // Firmware folder is not named here.
    TChildResult Built = Cli({"make", "--machine", "0", "-o", Text(Output), Text(FirstGame)});
    ASSERT_EQ(Built.ExitCode, 0) << Built.Stderr;
    std::vector<uint8_t> Image = ReadBytes(Output);
    // The sizes have to agree before the last check, which steps 0x7FA000 bytes into both buffers.
    ASSERT_EQ(Image.size(), Dump.size());
    EXPECT_TRUE(std::equal(Dump.begin() + 0x7FA000, Dump.end(), Image.begin() + 0x7FA000));
}

} // namespace
#endif
