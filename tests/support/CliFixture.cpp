/*
 * Gives command-line tests a folder tree of their own and runs romloom-cli against it. Game and
 * List write input files there and return their paths as UTF-8, ready to pass to Run, while Path
 * and Out only build a name. Run changes the environment of the whole test process, and RunIn its
 * current folder too, so runs in one process must not overlap.
 */
#include "support/CliFixture.h"

#include "platform/Paths.h"

#include <cstdlib>

TCliTest::TCliTest() {
    for (const char* Folder : {"home", "xdg", "out", "games"})
        std::filesystem::create_directories(Dir / Folder);
}

TChildResult TCliTest::Run(const TArgs& Args) const {
    SetEnv("XDG_DATA_HOME", (Dir / "xdg").string());
    SetEnv("HOME", (Dir / "home").string());
    SetEnv("APPDATA", (Dir / "appdata").string());
    TChildResult Result = RunCli(Args, Dir.Path());
#ifdef _WIN32
    // The search restarts after each erase, so "\r\r\n" ends as "\n" too, while a lone "\r" stays.
    for (std::string* Text : {&Result.Stdout, &Result.Stderr})
        for (size_t At; (At = Text->find("\r\n")) != std::string::npos;)
            Text->erase(At, 1);
#endif
    // StartError comes first because a failed start also leaves ExitCode at -1. ADD_FAILURE lets
    // the test go on, so the caller still gets the result.
    if (!Result.StartError.empty())
        ADD_FAILURE() << "cannot start " << ROMLOOM_CLI_PATH << ": " << Result.StartError;
    else if (Result.ExitCode < 0)
        ADD_FAILURE() << ROMLOOM_CLI_PATH << " did not end normally (exit code " << Result.ExitCode
                      << ")";
    return Result;
}

TChildResult TCliTest::RunIn(const std::filesystem::path& Folder, const TArgs& Args) const {
    std::filesystem::path Before = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
    TChildResult Result = Run(Args);
    std::filesystem::current_path(Before);
    return Result;
}

std::string TCliTest::Path(const std::string& Name) const {
    return Utf8FromPath(Dir.Path() / PathFromUtf8(Name));
}

// Name may hold folders: "a/b.nes" also makes games/a.
std::string TCliTest::Game(const std::string& Name, const TNesSpec& Spec) const {
    std::filesystem::path File = Dir.Path() / "games" / PathFromUtf8(Name);
    std::filesystem::create_directories(File.parent_path());
    WriteBytes(File, MakeNesFile(Spec));
    return Utf8FromPath(File);
}

std::string TCliTest::List(const std::string& Text, const std::string& Name) const {
    WriteBytes(Dir.Path() / PathFromUtf8(Name), std::vector<uint8_t>(Text.begin(), Text.end()));
    return Path(Name);
}

std::string TCliTest::Out(const std::string& Name) const {
    return Path("out/" + Name);
}

void TCliTest::SetEnv(const char* Name, const std::string& Value) {
#ifdef _WIN32
    _putenv_s(Name, Value.c_str());
#else
    setenv(Name, Value.c_str(), 1);
#endif
}

std::string ReadText(const std::filesystem::path& File) {
    std::vector<uint8_t> Bytes = ReadBytes(File);
    return std::string(Bytes.begin(), Bytes.end());
}
