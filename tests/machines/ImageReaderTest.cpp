// Reading built images back through each machine's menu tables, and writing
// their games out again: every machine, from synthetic firmware.
#include "core/GameList.h"
#include "core/MenuName.h"
#include "core/Paths.h"
#include "core/TestPatch.h"
#include "machines/Catalog.h"
#include "machines/ImageExtract.h"
#include "machines/ImageReader.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using TBytes = std::vector<uint8_t>;

// The run-length background block of each machine that blanks one.
std::optional<uint32_t> BackgroundOf(uint32_t Machine) {
    switch (Machine) {
    case 0:
    case 1:
        return 0x6E105;
    case 3:
        return 0x72081;
    case 7:
        return 0x70AC9;
    case 8:
        return 0x60056;
    case 9:
        return 0x74082;
    }
    return std::nullopt;
}

bool LaunchMachine(uint32_t Machine) {
    return Machine == 2 || Machine == 5 || Machine == 10 || Machine == 11 || Machine == 12 ||
           Machine == 17;
}

struct TGame {
    const char* Name;
    TNesSpec Spec;
};

// Games every machine of a family takes, chosen so that each record maps
// back to the mapper the game has; the name "ALPHA" twice.
std::vector<TGame> GamesFor(uint32_t Machine) {
    if (LaunchMachine(Machine))
        return {{"ALPHA", {0x8000, 0x2000, 0, true, false, 1}},
                {"BETA 2", {0x20000, 0x20000, 4, false, false, 2}},
                {"ALPHA", {0x4000, 0x2000, 0, false, false, 3}},
                {"G", {0x40000, 0x20000, 4, true, false, 4}}};
    if (Machine == 13)
        return {{"ALPHA", {0x8000, 0x2000, 0, true, false, 1}},
                {"BETA 2", {0x20000, 0x10000, 4, false, false, 2}},
                {"ALPHA", {0x4000, 0x4000, 4, false, false, 3}}};
    return {{"ALPHA", {0x8000, 0x2000, 0, true, false, 1}},
            {"BETA 2", {0x20000, 0x20000, 4, false, false, 2}},
            {"ALPHA", {0x4000, 0, 1, true, false, 3}},
            {"DELTA", {0x10000, 0, 2, false, false, 4}},
            {"E", {0x8000, 0x8000, 3, false, false, 5}}};
}

struct TSetOptions {
    int32_t X = -1, Y = -1, W = -1, H = -1;
    bool NoMusic = false, NoBackground = false, NoNumbers = false, NoTitle = false;
};

// Every option the machine supports, set away from its default.
TSetOptions SupportedOptions(uint32_t Machine) {
    uint32_t Flags = FindMachine(Machine)->SupportFlags;
    TSetOptions Options;
    Options.X = (Flags & SupportListX) ? 3 : -1;
    Options.Y = (Flags & SupportListY) ? 5 : -1;
    Options.W = (Flags & SupportListW) ? 26 : -1;
    Options.H = (Flags & SupportListH) ? 9 : -1;
    Options.NoMusic = Flags & SupportNoMusic;
    Options.NoBackground = Flags & SupportNoBackground;
    Options.NoNumbers = Flags & SupportNoGameNumbers;
    Options.NoTitle = Flags & SupportNoTitle;
    return Options;
}

void Apply(TRomloom& Rom, const TSetOptions& Options) {
    Rom.SetHackMenuGameListX(Options.X);
    Rom.SetHackMenuGameListY(Options.Y);
    Rom.SetHackMenuGameListW(Options.W);
    Rom.SetHackMenuGameListH(Options.H);
    Rom.SetHackNoMenuMusic(Options.NoMusic);
    Rom.SetHackNoMenuBackground(Options.NoBackground);
    Rom.SetHackNoMenuGameNumbers(Options.NoNumbers);
    Rom.SetHackNoMenuTitle(Options.NoTitle);
}

class ImageReader : public testing::TestWithParam<uint32_t> {
protected:
    ImageReader() : Machine(GetParam()), Firmware(Machine) {
        if (auto Background = BackgroundOf(Machine))
            Firmware.SetRle(*Background);
        Firmware.WriteTo(Dir / "fw");
    }

    // Builds the machine's games with Options, as the command line adds them.
    TBytes BuildFrom(TRomloom& Rom, const std::vector<std::string>& Files,
                     const TSetOptions& Options, bool Header = false) {
        Apply(Rom, Options);
        for (size_t i = 0; i < Files.size(); ++i)
            Rom.AddGame(PathFromUtf8(Files[i]),
                        MakeMenuName(Rom, BaseName(Files[i]), uint32_t(i + 1)));
        return Build(Rom, Header);
    }

    std::vector<std::string> GameFiles() {
        std::vector<std::string> Files;
        int i = 0;
        for (const TGame& Game : GamesFor(Machine)) {
            auto Folder = Dir / "games" / std::to_string(++i);
            std::filesystem::create_directories(Folder);
            Files.push_back(
                Utf8FromPath(WriteNesFile(Folder, std::string(Game.Name) + ".nes", Game.Spec)));
        }
        return Files;
    }

    TRomloom Builder() const { return MakeBuilder(Machine, Dir / "fw"); }

    uint32_t Machine;
    TTempDir Dir;
    TSyntheticFirmware Firmware;
};

std::string MachineName(const testing::TestParamInfo<uint32_t>& Info) {
    return FindMachine(Info.param)->Prefix;
}

std::vector<uint32_t> AllMachines() {
    std::vector<uint32_t> Numbers;
    for (const TMachineInfo& Machine : Machines())
        Numbers.push_back(Machine.Number);
    return Numbers;
}

void ExpectSameGames(const TRomloom& Rom, const TImageContents& Contents) {
    ASSERT_EQ(Contents.Games.size(), Rom.GameCount());
    for (uint32_t i = 0; i < Rom.GameCount(); ++i) {
        const TGameInfo& Built = Rom.GameInfo(i);
        const TImageGame& Read = Contents.Games[i];
        SCOPED_TRACE("game " + std::to_string(i));
        EXPECT_EQ(Read.Index, i);
        EXPECT_EQ(Read.Number, Built.Number);
        EXPECT_EQ(Read.Name, Built.Name);
        EXPECT_EQ(Read.PrgSize, Built.PrgSize);
        EXPECT_EQ(Read.ChrSize, Built.ChrSize);
        EXPECT_EQ(Read.PrgAddr, Built.PrgAddr);
        EXPECT_EQ(Read.ChrAddr, Built.ChrAddr);
        EXPECT_EQ(Read.Mapper, Built.Mapper);
        EXPECT_EQ(Read.Mirroring, Built.Mirroring);
        EXPECT_EQ(Read.Visible, Built.Visible);
    }
}

void ExpectOptions(const TImageOptions& Read, const TSetOptions& Set, uint32_t Machine) {
    uint32_t Flags = FindMachine(Machine)->SupportFlags;
    auto List = [&](uint32_t Bit, const std::optional<int32_t>& Value, int32_t Wanted,
                    const char* Name) {
        SCOPED_TRACE(Name);
        if (!(Flags & Bit))
            EXPECT_FALSE(Value.has_value());
        else if (Wanted >= 0)
            EXPECT_EQ(Value, Wanted);
        else
            EXPECT_TRUE(Value.has_value());
    };
    List(SupportListX, Read.ListX, Set.X, "list X");
    List(SupportListY, Read.ListY, Set.Y, "list Y");
    List(SupportListW, Read.ListW, Set.W, "list W");
    List(SupportListH, Read.ListH, Set.H, "list H");
    auto Switch = [&](uint32_t Bit, const std::optional<bool>& Value, bool Wanted,
                      const char* Name) {
        SCOPED_TRACE(Name);
        if (Flags & Bit)
            EXPECT_EQ(Value, Wanted);
        else
            EXPECT_FALSE(Value.has_value());
    };
    Switch(SupportNoMusic, Read.NoMusic, Set.NoMusic, "no music");
    Switch(SupportNoBackground, Read.NoBackground, Set.NoBackground, "no background");
    Switch(SupportNoGameNumbers, Read.NoNumbers, Set.NoNumbers, "no game numbers");
    Switch(SupportNoTitle, Read.NoTitle, Set.NoTitle, "no title");
}

TEST_P(ImageReader, ReadsTheGamesAndOptionsItsBuildWrote) {
    for (const TSetOptions& Options : {TSetOptions{}, SupportedOptions(Machine)}) {
        TRomloom Rom = Builder();
        TBytes Image = BuildFrom(Rom, GameFiles(), Options);
        TImageContents Contents = ReadImage(Machine, Image);
        EXPECT_FALSE(Contents.Header);
        EXPECT_EQ(Contents.RomSize, Image.size());
        EXPECT_EQ(Contents.GameCount, GamesFor(Machine).size());
        ExpectSameGames(Rom, Contents);
        ExpectOptions(Contents.Options, Options, Machine);
    }
}

// The built-in program of the launch machines is read back as the last,
// hidden game; the others list only the user's games.
TEST_P(ImageReader, ReportsTheBuiltInProgramAsAHiddenLastGame) {
    TRomloom Rom = Builder();
    TBytes Image = BuildFrom(Rom, GameFiles(), {});
    TImageContents Contents = ReadImage(Machine, Image);
    size_t Users = GamesFor(Machine).size();
    if (!LaunchMachine(Machine)) {
        EXPECT_EQ(Contents.Games.size(), Users);
        return;
    }
    ASSERT_EQ(Contents.Games.size(), Users + 1);
    const TImageGame& Test = Contents.Games.back();
    EXPECT_EQ(Test.Name, "TEST");
    EXPECT_FALSE(Test.Visible);
    EXPECT_EQ(Test.Number, Machine == 12 || Machine == 17 ? 240u : 200u);
    EXPECT_EQ(Test.PrgSize, 0x8000u);
    EXPECT_EQ(Test.ChrSize, 0x2000u);
}

// Flat, with header, and as Test writes it (header and, on machines 12 and
// 17, the test patch): the same games.
TEST_P(ImageReader, ReadsHeaderedAndTestImagesAlike) {
    TRomloom Rom = Builder();
    TBytes Image = BuildFrom(Rom, GameFiles(), SupportedOptions(Machine), true);
    ApplyTestPatch(Machine, Image);
    TImageContents Contents = ReadImage(Machine, Image);
    EXPECT_TRUE(Contents.Header);
    EXPECT_EQ(Contents.RomSize, Image.size() - 16);
    ExpectSameGames(Rom, Contents);
    ExpectOptions(Contents.Options, SupportedOptions(Machine), Machine);
}

// Make, extract, make again from the list file: the same image.
TEST_P(ImageReader, ExtractedGamesBuildTheSameImage) {
    TSetOptions Options = SupportedOptions(Machine);
    TRomloom First = Builder();
    TBytes Image = BuildFrom(First, GameFiles(), Options);
    TImageContents Contents = ReadImage(Machine, Image);
    auto Extracted = ExtractGames(Contents, Image, Dir / "out");

    std::vector<std::string> Lines = ReadGameList(Dir / "out" / ExtractListName);
    ASSERT_EQ(Lines.size(), GamesFor(Machine).size());
    for (size_t i = 0; i < Lines.size(); ++i) {
        EXPECT_EQ(Lines[i], Utf8FromPath(Extracted[i].File));
        EXPECT_TRUE(std::filesystem::is_regular_file(Extracted[i].File));
    }
    TRomloom Second = Builder();
    TBytes Again = BuildFrom(Second, Lines, Options);
    EXPECT_TRUE(Again == Image) << "the second build differs from the first";
}

INSTANTIATE_TEST_SUITE_P(EveryMachine, ImageReader, testing::ValuesIn(AllMachines()), MachineName);

} // namespace
