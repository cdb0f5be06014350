// The one way programs are started, waited for and ended, and the one PATH search.
#include "platform/Process.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#ifndef _WIN32
namespace {

using namespace std::chrono_literals;

// How a program ended, told apart: an exit code, a signal, a failed start,
// or still running when the wait's limit came; End stops one that runs.
TEST(Process, TellsHowAProgramEnded) {
    TTempDir Dir;
    EXPECT_EQ(Describe(TProcess(Script(Dir, "three", "exit 3"), {}).Wait()), "exit code 3");
    EXPECT_EQ(Describe(TProcess(Script(Dir, "killed", "kill -TERM $$"), {}).Wait()),
              "ended by signal 15");
    EXPECT_EQ(Describe(TProcess(Dir / "missing", {}).Wait()),
              "could not be started: No such file or directory");
    TProcess Sleeper(Script(Dir, "sleeper", "exec sleep 30"), {});
    auto Started = std::chrono::steady_clock::now();
    EXPECT_EQ(Sleeper.Wait(200ms).Kind, TProcessEnd::TKind::Running);
    EXPECT_EQ(Describe(Sleeper.End()), "ended by signal 9");
    EXPECT_LT(std::chrono::steady_clock::now() - Started, 10s);
    // Its output, and its arguments as a list that no shell reads.
    TProcess Echo(Script(Dir, "echo", "printf '%s|' \"$@\""), {"a b", "$(x)", ";"}, Dir / "out");
    EXPECT_EQ(Describe(Echo.Wait()), "exit code 0");
    std::vector<uint8_t> Out = ReadBytes(Dir / "out");
    EXPECT_EQ(std::string(Out.begin(), Out.end()), "a b|$(x)|;|");
}

// Standard output and error each into a file of its own, or both into one;
// a wait that sees the end also tells the program's peak memory.
TEST(Process, SendsOutputAndErrorWhereAsked) {
    TTempDir Dir;
    std::filesystem::path Program = Script(Dir, "both", "printf out; printf err >&2; printf more");
    auto Text = [](const std::filesystem::path& File) {
        std::vector<uint8_t> Bytes = ReadBytes(File);
        return std::string(Bytes.begin(), Bytes.end());
    };
    TProcess Apart(Program, {}, TProcessOutput{Dir / "out", Dir / "err"});
    TProcessEnd End = Apart.Wait();
    EXPECT_EQ(Describe(End), "exit code 0");
    EXPECT_GT(End.PeakMemoryKiB, 0);
    EXPECT_EQ(Text(Dir / "out"), "outmore");
    EXPECT_EQ(Text(Dir / "err"), "err");
    EXPECT_EQ(Describe(TProcess(Program, {}, TProcessOutput{Dir / "one", Dir / "one"}).Wait()),
              "exit code 0");
    EXPECT_EQ(Text(Dir / "one"), "outerrmore");
    EXPECT_EQ(TProcess(Program, {}, TProcessOutput{Dir / "none/out", Dir / "err"}).Wait().Reason,
              "No such file or directory");
}

// Names in order, each through every PATH folder, then the extra files; only
// files that may be run, and an empty PATH entry is no folder.
TEST(Process, FindProgramSearchesPathThenTheExtraPlaces) {
    TTempDir Dir;
    for (const char* Folder : {"a", "b", "c"})
        std::filesystem::create_directories(Dir / Folder);
    Script(Dir, "b/tool", "exit 0");
    Script(Dir, "c/tool", "exit 0");
    Script(Dir, "a/other", "exit 0");
    WriteBytes(Dir / "a/tool", {'x'}); // not runnable
    std::string Path = (Dir / "a").string() + "::" + (Dir / "b").string() + ":" +
                       (Dir / "c").string();
    EXPECT_EQ(FindProgram({"tool"}, Path), Dir / "b/tool");
    EXPECT_EQ(FindProgram({"tool", "other"}, Path), Dir / "b/tool");
    EXPECT_EQ(FindProgram({"none", "other"}, Path), Dir / "a/other");
    Script(Dir, "extra", "exit 0");
    EXPECT_EQ(FindProgram({"none"}, Path, {Dir / "gone", Dir / "extra"}), Dir / "extra");
    EXPECT_EQ(FindProgram({"none"}, Path, {Dir / "gone"}), std::filesystem::path());
    EXPECT_EQ(FindProgram({"tool"}, ""), std::filesystem::path()) << "the current folder";
}

} // namespace
#endif
