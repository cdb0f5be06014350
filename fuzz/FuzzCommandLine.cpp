// romloom-cli as a user or a script calls it: the input spells up to three
// command lines from the program's own words, machine names, numbers, the
// games of a work folder (named by the input, bytes that are no UTF-8 and
// escape sequences included), a list file of them, and text of its own. They
// run one after the other in that folder, as the program runs them, so that
// an image one of them makes is what the next inspects or extracts. Every
// run ends with exit code 0, 1 or 2; under --json, standard output holds
// exactly one JSON document. Nothing that starts other programs (test, dump,
// flash) is spelled, and every path stays inside the fuzz folder.
#include "FuzzFiles.h"

#include "cli/CommandLine.h"
#include "app/GameList.h"
#include "platform/Paths.h"
#include "machines/Catalog.h"
#include "support/Fixtures.h"

#include <nlohmann/json.hpp>
#include <sanitizer/common_interface_defs.h>

#include <cstring>
#include <fcntl.h>

namespace {

namespace fs = std::filesystem;

using TArgs = std::vector<std::string>;

const char* const Words[] = {
    "make",       "check",       "inspect",        "extract",      "machines",  "info",
    "firmware",   "import",      "status",         "verify",       "--machine", "--json",
    "--header",   "--tidy-names", "--sort",        "--no-music",   "--no-background",
    "--no-numbers", "--no-title", "--list-x",      "--list-y",     "--list-w",  "--list-h",
    "--game-list", "-o",         "--output",       "--report",     "--force",   "--byte-swap",
    "--help",     "--version",   "--",             "-",            "list.txt",  "out.bin",
    "report.txt", "games",       "--firmware",     "--into",       "--recursive", ".",
};

// Words that would start another program or name one.
bool Forbidden(const std::string& Token) {
    for (const char* Word : {"test", "dump", "flash", "--emulator", "--programmer", "--chip"})
        if (Token == Word || Token.starts_with(std::string(Word) + "="))
            return true;
    return false;
}

fs::path FirmwareFolder() {
    return FuzzFolder() / "fw";
}

// Text from the input that names nothing outside the work folder.
std::string OwnText(TFuzzInput& In, size_t Count) {
    std::string Text;
    for (char c : In.Text(Count))
        if (c != '/' && c != '\\' && c != '\0')
            Text += c;
    for (size_t At; (At = Text.find("..")) != std::string::npos;)
        Text.erase(At, 1);
    return Text;
}

// The games of the work folder: a few of the input's names, each a small
// game of one of four kinds, and a list file that names them.
std::vector<std::string> WriteGames(TFuzzInput& In) {
    static const TNesSpec Kinds[] = {{},
                                     {.PrgSize = 0x20000, .ChrSize = 0x20000, .Mapper = 4},
                                     {.PrgSize = 0x4000, .ChrSize = 0, .Mapper = 1},
                                     {.PrgSize = 0x8000, .ChrSize = 0x2000, .Mapper = 7}};
    std::vector<std::string> Names;
    std::vector<std::string> Lines = {"; the list"};
    for (int Count = In.Byte() % 4; Count > 0; --Count) {
        std::string Name = OwnText(In, In.Byte() % 24);
        if (Name.empty() || Name == ".")
            Name = "g" + std::to_string(Names.size());
        uint8_t Kind = In.Byte();
        WriteBytes(fs::path(Name), MakeNesFile(Kinds[Kind % 4]));
        Names.push_back(Name);
        Lines.push_back(Kind & 0x80 ? Name + "|" + OwnText(In, In.Byte() % 24) : Name);
    }
    if (In.Byte() & 1)
        Lines.insert(Lines.begin() + 1, "; romloom-options:" + OwnText(In, In.Byte() % 48));
    WriteGameList("list.txt", Lines);
    return Names;
}

std::string MachineValue(TFuzzInput& In) {
    uint8_t Choice = In.Byte();
    auto List = Machines();
    const TMachineInfo& Machine = List[Choice % List.size()];
    switch (Choice >> 6) {
    case 0:
        return std::to_string(Machine.Number);
    case 1:
        return Machine.Prefix;
    case 2:
        return std::string(Machine.DisplayName).substr(0, 1 + In.Byte() % 12);
    default:
        return OwnText(In, In.Byte() % 8);
    }
}

std::string NumberValue(TFuzzInput& In) {
    static const char* const Numbers[] = {"-1", "0", "010", "255", "256", "-2", "0x10", "1e2"};
    uint8_t Choice = In.Byte();
    return Choice & 0x80 ? Numbers[Choice % std::size(Numbers)]
                         : std::to_string(int16_t(In.Word()));
}

// Up to three command lines of items: a kind, then what it needs; a zero
// item ends a line.
std::vector<TArgs> CommandLines(TFuzzInput& In, const std::vector<std::string>& Games) {
    std::vector<TArgs> Lines(1, TArgs{"romloom-cli"});
    for (int Items = 0; Items < 40 && Lines.size() <= 3; ++Items) {
        uint8_t Item = In.Byte();
        TArgs& Args = Lines.back();
        switch (Item % 8) {
        case 0:
            if (Item == 0) {
                if (Args.size() > 1)
                    Lines.push_back(TArgs{"romloom-cli"});
                else if (Items > 0)
                    Items = 40; // the input has ended
                break;
            }
            Args.push_back(Words[In.Byte() % std::size(Words)]);
            break;
        case 1:
            Args.push_back("--firmware");
            Args.push_back(Utf8FromPath(FirmwareFolder()));
            break;
        case 2:
            Args.push_back("--machine");
            Args.push_back(MachineValue(In));
            break;
        case 3:
            if (!Games.empty())
                Args.push_back(Games[In.Byte() % Games.size()]);
            break;
        case 4:
            Args.push_back(NumberValue(In));
            break;
        case 5:
            Args.push_back(Words[In.Byte() % std::size(Words)]);
            Args.push_back(MachineValue(In));
            break;
        case 6:
            Args.push_back(OwnText(In, In.Byte() % 16));
            break;
        default:
            Args.push_back("--into");
            Args.push_back("store");
            break;
        }
        if (Forbidden(Lines.back().back()))
            Lines.back().pop_back();
    }
    if (Lines.back().size() == 1)
        Lines.pop_back();
    return Lines;
}

struct TRun {
    int ExitCode;
    std::string Stdout;
};

// Runs one command line with its output in files; sanitizer reports still
// reach the fuzzer's own stderr.
TRun RunOne(const TArgs& Args) {
    static const int Stderr = ::dup(2);
    __sanitizer_set_report_fd(reinterpret_cast<void*>(intptr_t(Stderr)));
    std::fflush(stdout);
    std::fflush(stderr);
    int SavedOut = ::dup(1), SavedErr = ::dup(2);
    int Out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int Err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(Out, 1);
    ::dup2(Err, 2);
    std::vector<std::string> Copies = Args;
    std::vector<char*> Argv;
    for (std::string& Arg : Copies)
        Argv.push_back(Arg.data());
    Argv.push_back(nullptr);
    int Code = RunCommandLine(int(Copies.size()), Argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(SavedOut, 1);
    ::dup2(SavedErr, 2);
    for (int Fd : {Out, Err, SavedOut, SavedErr})
        ::close(Fd);
    std::vector<uint8_t> Printed = ReadFuzzFile("stdout.txt");
    return {Code, std::string(Printed.begin(), Printed.end())};
}

bool Asks(const TArgs& Args, std::initializer_list<const char*> Words) {
    for (const std::string& Arg : Args) {
        if (Arg == "--")
            return false;
        for (const char* Word : Words)
            if (Arg == Word)
                return true;
    }
    return false;
}

// A "--json" that is not the value of the option before it ("--game-list
// --json" names a list file called --json).
bool AsksForJson(const TArgs& Args) {
    const std::initializer_list<const char*> TakeValues = {
        "--machine", "--list-x", "--list-y", "--list-w", "--list-h", "--game-list",
        "-o",        "--output", "--report", "--firmware", "--into"};
    for (size_t i = 0; i < Args.size(); ++i) {
        if (Args[i] == "--")
            return false;
        if (Args[i] == "--json" && !(i > 0 && Asks({Args[i - 1]}, TakeValues)))
            return true;
    }
    return false;
}

// With ROMLOOM_FUZZ_TRACE set, each command line, its exit code and its
// stderr are printed (for checking what a seed reaches).
void Trace(const TArgs& Args, const TRun& Run) {
    static const bool On = std::getenv("ROMLOOM_FUZZ_TRACE") != nullptr;
    if (!On)
        return;
    std::string Line;
    for (const std::string& Arg : Args)
        Line += " [" + Arg + "]";
    std::vector<uint8_t> Errors = ReadFuzzFile("stderr.txt");
    std::fprintf(stderr, "%s -> %d\n%s", Line.c_str(), Run.ExitCode,
                 std::string(Errors.begin(), Errors.end()).c_str());
}

// A cluster of short options such as "-hx" asks for help when its h comes
// before the o of -o, which takes the rest of the cluster as its value.
bool AsksForHelpInCluster(const TArgs& Args) {
    for (const std::string& Arg : Args) {
        if (Arg == "--")
            return false;
        if (Arg.size() < 2 || Arg[0] != '-' || Arg[1] == '-')
            continue;
        const size_t Help = Arg.find('h');
        if (Help != std::string::npos && Help < Arg.find('o'))
            return true;
    }
    return false;
}

void Check(const TArgs& Args, const TRun& Run) {
    Trace(Args, Run);
    Require(Run.ExitCode >= 0 && Run.ExitCode <= 2, "the exit code is 0, 1 or 2");
    // Help and the version are text whatever else is asked.
    if (!AsksForJson(Args) || Asks(Args, {"--help", "--version"}) ||
        AsksForHelpInCluster(Args))
        return;
    bool OneDocument = true;
    try {
        (void)nlohmann::json::parse(Run.Stdout);
    } catch (const nlohmann::json::exception&) {
        OneDocument = false;
    }
    if (!OneDocument) {
        std::string Line;
        for (const std::string& Arg : Args)
            Line += " [" + Arg + "]";
        std::fprintf(stderr, "command:%s\nexit %d, stdout:\n%s\n", Line.c_str(), Run.ExitCode,
                     Run.Stdout.c_str());
    }
    Require(OneDocument, "under --json, standard output is one JSON document");
}

void SetEnv(const char* Name, const fs::path& Value) {
    ::setenv(Name, Value.c_str(), 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseFuzzFolder();
    for (const TMachineInfo& Machine : Machines())
        TSyntheticFirmware(Machine.Number).WriteTo(FirmwareFolder());
    SetEnv("HOME", FuzzFolder() / "home");
    SetEnv("XDG_DATA_HOME", FuzzFolder() / "home" / "data");
    ::unsetenv("ROMLOOM_FLASHROM");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const fs::path RunFolder = fs::current_path();
    TFuzzInput In(Data, Size);
    FreshFolder("home");
    fs::current_path(FreshFolder("work"));
    std::vector<std::string> Games = WriteGames(In);
    for (const TArgs& Args : CommandLines(In, Games))
        Check(Args, RunOne(Args));
    fs::current_path(RunFolder);
    return 0;
}
