// make and test --skip-refused: a folder holding files the machine refuses
// builds from the games it takes, with one warning naming each game left out.
#include "platform/Paths.h"
#include "support/CliFixture.h"
#include "support/PassingFirmware.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

class SkipRefusedCli : public TCliTest {
protected:
    SkipRefusedCli() {
        MakePassingFirmware(0).WriteTo(Dir / "fw");
        Game("good.nes");
        WriteBytes(Dir / "games" / "empty.nes", {});
        std::string Text = "not a game\n";
        WriteBytes(Dir / "games" / "notes.nes", std::vector<uint8_t>(Text.begin(), Text.end()));
        Game("mmc5.nes", {.Mapper = 5});
    }
    TArgs Build(const char* Command, TArgs More) const {
        TArgs Args = {Command, "--machine", "0", "--firmware", Path("fw"), "-o", Out()};
        Args.insert(Args.end(), More.begin(), More.end());
        return Args;
    }
    // games/NAME as a folder's expansion names it: the folder, then the name.
    std::string GamePath(const std::string& Name) const {
        return Utf8FromPath(Dir.Path() / "games" / PathFromUtf8(Name));
    }
    std::string Warning(const std::string& Game, const std::string& Reason) const {
        return "romloom-cli: warning: left out " + GamePath(Game) + ": " + Reason + "\n";
    }
};

TEST_F(SkipRefusedCli, MakeAndTestBuildFromTheGamesTheMachineTakes) {
    const std::string LeftOut =
        Warning("empty.nes", "nes header missing: the file is empty") +
        Warning("mmc5.nes", "mapper 5 not supported") +
        Warning("notes.nes", "nes header missing: not an iNES file");
    TChildResult Refused = Run(Build("make", {Path("games")}));
    EXPECT_EQ(Refused.ExitCode, 1) << "without the option one bad file stops the build";

    TChildResult Made = Run(Build("make", {"--skip-refused", "--json", Path("games")}));
    ASSERT_EQ(Made.ExitCode, 0) << Made.Stderr;
    EXPECT_EQ(Made.Stderr, LeftOut);
    nlohmann::json Result = nlohmann::json::parse(Made.Stdout);
    ASSERT_EQ(Result["games"].size(), 1u) << Made.Stdout;
    EXPECT_EQ(Result["games"][0]["file"], GamePath("good.nes"));

    TChildResult Tested = Run(Build("test", {"--skip-refused", Path("games")}));
    ASSERT_EQ(Tested.ExitCode, 0) << Tested.Stderr;
    EXPECT_EQ(Tested.Stderr, LeftOut);
    EXPECT_TRUE(std::filesystem::exists(Out() + ".nes"));
}

// A row of a list file is named by its list and line, as make names it.
TEST_F(SkipRefusedCli, AListRowIsNamedByItsLine) {
    std::string ListFile = List(Path("games/good.nes") + "\n" + Path("games/empty.nes") + "\n");
    TChildResult Made = Run(Build("make", {"--skip-refused", "--game-list", ListFile}));
    ASSERT_EQ(Made.ExitCode, 0) << Made.Stderr;
    EXPECT_EQ(Made.Stderr, "romloom-cli: warning: left out " + ListFile +
                               ":2: nes header missing: the file is empty\n");
}

// Past the machine's limit (240 on machine 0) each game left out is named,
// list rows too.
TEST_F(SkipRefusedCli, GamesPastTheLimitAreEachNamed) {
    std::string Rows = Path("games/good.nes") + "\n";
    for (int i = 0; i < 241; ++i)
        Rows += Game("more/" + std::to_string(i) + ".nes", {.PrgSize = 0x4000, .Seed = uint8_t(i)}) +
                "\n";
    TChildResult Made = Run(Build("make", {"--skip-refused", "--game-list", List(Rows)}));
    ASSERT_EQ(Made.ExitCode, 0) << Made.Stderr;
    EXPECT_EQ(Made.Stderr, Warning("more/239.nes", "maximum game count reached") +
                               Warning("more/240.nes", "maximum game count reached"));
}

} // namespace
