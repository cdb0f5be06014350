// firmware forget: the imported set moves aside into a dated folder, whole,
// and the machine builds on the open menu again; status shows both.
#include "machines/Catalog.h"
#include "support/CliFixture.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>

namespace {

// Imports a firmware set from a written flash dump, forgets it, and compares what is on disk and
// on the console at each stage. The set is read into memory before it is forgotten, and the moved
// files are then held against that copy. The steps must keep their order, because the status
// report and the second forget both depend on the folder the first forget leaves.
class ForgetCli : public TCliTest {};

TEST_F(ForgetCli, TheSetMovesAsideWholeAndTheOpenMenuStandsInAgain) {
#ifdef _WIN32
    // The base folder and the capitals in the name differ by platform. A wrong path ends the test,
    // since directory_iterator throws on a missing folder.
    const std::filesystem::path User = Dir / "appdata" / "Romloom" / "firmware";
#else
    const std::filesystem::path User = Dir / "xdg" / "romloom" / "firmware";
#endif
    WriteBytes(Dir / "dump.bin", WholeFlash(8, MakePassingFirmware(8)));
    ASSERT_EQ(Run({"firmware", "import", "--machine", "8", Path("dump.bin")}).ExitCode, 0);
    // Keyed by file name alone, so the same files compare equal from another folder. The map sorts
    // them, as directory_iterator promises no order.
    std::map<std::string, std::vector<uint8_t>> Imported;
    for (const auto& Entry : std::filesystem::directory_iterator(User))
        Imported[Entry.path().filename().string()] = ReadBytes(Entry.path());
    ASSERT_EQ(Imported.size(), 3u) << "two chunks and the manifest";

    TChildResult Forgot = Run({"firmware", "forget", "--machine", "bittboy"});
    ASSERT_EQ(Forgot.ExitCode, 0) << Forgot.Stderr;
    std::vector<std::filesystem::path> Left;
    for (const auto& Entry : std::filesystem::directory_iterator(User))
        Left.push_back(Entry.path());
    // Must stop here on failure, because Left[0] is read next.
    ASSERT_EQ(Left.size(), 1u) << "only the dated folder is left";
    const std::filesystem::path Kept = Left[0];
    // rfind from position 0 matches only at the start, so the varying rest of the name is free.
    EXPECT_EQ(Kept.filename().string().rfind("M09-forgotten-", 0), 0u) << Kept;
    std::map<std::string, std::vector<uint8_t>> Moved;
    for (const auto& Entry : std::filesystem::directory_iterator(Kept))
        Moved[Entry.path().filename().string()] = ReadBytes(Entry.path());
    EXPECT_TRUE(Moved == Imported) << "every file, byte for byte";
    EXPECT_EQ(Forgot.Stdout, "moved the firmware of BittBoy (300-in-1) into " + Kept.string() +
                                 "; it builds on the built-in open menu again\n");

    TChildResult Status = Run({"firmware", "status"});
    EXPECT_NE(Status.Stdout.find(" 8 M09 BittBoy (300-in-1): built-in open menu\n"
                                 "    M09_00000000  built-in open menu\n"
                                 "    M09_01FD8000  built-in open menu\n"
                                 "    forgotten set kept in " +
                                 Kept.string() + "\n"),
              std::string::npos)
        << Status.Stdout;

    // The dated folder still lies in User but does not count as a set, so there is nothing to
    // forget.
    TChildResult Again = Run({"firmware", "forget", "--machine", "8"});
    EXPECT_EQ(Again.ExitCode, 1);
    EXPECT_EQ(Again.Stderr, "no firmware of BittBoy (300-in-1) is in \"" + User.string() + "\"\n");
}

} // namespace
