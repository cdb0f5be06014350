// test with a MAME that is not there: the rom folder made for it goes at once.
#include "support/CliFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Points the temporary folder variables at an empty folder of the test's own and runs test with an
// emulator path that does not exist. The run must fail, name a rom folder in there and leave
// nothing behind. The fixture saves the variables before the test and restores them afterwards,
// since they belong to the whole process.
constexpr const char* TempVariables[] = {"TMPDIR", "TMP", "TEMP"};

// The temporary folder variables as they were, put back after the test.
class MameFolderCli : public TCliTest {
protected:
    MameFolderCli() {
        for (const char* Name : TempVariables) {
            const char* Value = std::getenv(Name);
            // An unset variable is kept as nullopt, apart from one set to an empty string.
            Saved.push_back(Value ? std::optional<std::string>(Value) : std::nullopt);
        }
    }
    ~MameFolderCli() override {
        // Saved has one entry per name, in the same order, so one index serves both.
        for (size_t i = 0; i < std::size(TempVariables); ++i) {
            if (Saved[i])
                SetEnv(TempVariables[i], *Saved[i]);
            else
#ifdef _WIN32
                _putenv_s(TempVariables[i], "");
#else
                unsetenv(TempVariables[i]);
#endif
        }
    }
    std::vector<std::optional<std::string>> Saved;
};

TEST_F(MameFolderCli, AMameThatIsNotFoundLeavesNoRomFolder) {
    std::filesystem::create_directories(Dir / "tmp");
    for (const char* Name : TempVariables)
        SetEnv(Name, Path("tmp"));
    const std::string Mame = Path("nowhere/mame");
    TChildResult Result =
        Run({"test", "--machine", "8", "--emulator", Mame, "-o", Out("t"), Game("game.nes")});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_NE(Result.Stderr.find("cannot start the emulator \"" + Mame + "\". "), std::string::npos)
        << Result.Stderr;
    // Without this check, a folder made elsewhere would also leave tmp empty and pass below.
    EXPECT_NE(Result.Stdout.find("ROM folder: " + Path("tmp")), std::string::npos)
        << "the folder was made in the temporary folder: " << Result.Stdout;
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "tmp")) << "and is gone again";
}

} // namespace
