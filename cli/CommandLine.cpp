// The command line of romloom-cli: its commands and options, and how each
// ends (exit code, one line on failure).
#include "cli/CommandLine.h"

#include "cli/Commands.h"
#include "cli/FirmwareCommands.h"
#include "cli/FlashCommands.h"
#include "cli/Inspect.h"
#include "cli/MachineArg.h"
#include "cli/Notices.h"
#include "cli/Output.h"
#include "cli/PreviewCommand.h"
#include "cli/Streams.h"

#include "base/Error.h"
#include "app/ImageFile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

constexpr const char* MenuOptionNames[] = {
    "--list-x",        "--list-y",     "--list-w",   "--list-h", "--no-music",
    "--no-background", "--no-numbers", "--no-title", "--title",  "--same-half"};

// Menu positions are decimal: "010" is ten, not eight as a leading zero would
// make it in C.
const CLI::Validator Decimal(
    [](std::string& Value) {
        size_t Digits = !Value.empty() && (Value[0] == '-' || Value[0] == '+') ? 1 : 0;
        if (Value.size() > Digits + 1 &&
            Value.find_first_not_of("0123456789", Digits) == std::string::npos) {
            size_t First = std::min(Value.find_first_not_of('0', Digits), Value.size() - 1);
            Value.erase(Digits, First - Digits);
        }
        return std::string();
    },
    "", "decimal");

// A switch ("--json") given a value ("--json=x"): "SWITCH takes no value
// (given as ARG)", or empty when there is none. The parser itself would read
// "--json=false" as off and reject "--json=x" in its own words; like most
// command-line tools, every switch here refuses a value.
bool IsSwitch(const CLI::App& Command, const std::string& Name) {
    const CLI::Option* Option = Command.get_option_no_throw(Name);
    if (Option && Option->get_expected_max() == 0)
        return true;
    for (const CLI::App* Sub : Command.get_subcommands([](const CLI::App*) { return true; }))
        if (IsSwitch(*Sub, Name))
            return true;
    return false;
}

std::string SwitchWithValue(const CLI::App& App, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string Arg = argv[i];
        if (Arg == "--")
            break;
        size_t Equals = Arg.find('=');
        if (Arg.starts_with("--") && Equals != std::string::npos &&
            IsSwitch(App, Arg.substr(0, Equals)))
            return Arg.substr(0, Equals) + " takes no value (given as " + Arg + ")";
    }
    return {};
}

// How many single-character edits (insert, delete, replace, swap two
// neighbours) turn A into B.
size_t EditDistance(const std::string& A, const std::string& B) {
    std::vector<std::vector<size_t>> D(A.size() + 1, std::vector<size_t>(B.size() + 1));
    for (size_t i = 0; i <= A.size(); ++i)
        D[i][0] = i;
    for (size_t j = 0; j <= B.size(); ++j)
        D[0][j] = j;
    for (size_t i = 1; i <= A.size(); ++i)
        for (size_t j = 1; j <= B.size(); ++j) {
            D[i][j] = std::min({D[i - 1][j] + 1, D[i][j - 1] + 1,
                                D[i - 1][j - 1] + (A[i - 1] != B[j - 1])});
            if (i > 1 && j > 1 && A[i - 1] == B[j - 2] && A[i - 2] == B[j - 1])
                D[i][j] = std::min(D[i][j], D[i - 2][j - 2] + 1);
        }
    return D[A.size()][B.size()];
}

// " (did you mean --title?)" for the first long option in argv that the
// command given does not know, when one of its options is at most two edits
// away; empty otherwise.
std::string NearestOptionHint(const CLI::App& App, int argc, char** argv) {
    std::vector<const CLI::App*> Chain = {&App};
    while (!Chain.back()->get_subcommands().empty())
        Chain.push_back(Chain.back()->get_subcommands().front());
    auto Known = [&](const std::string& Name) {
        return std::any_of(Chain.begin(), Chain.end(), [&](const CLI::App* Command) {
            return Command->get_option_no_throw(Name) != nullptr;
        });
    };
    for (int i = 1; i < argc; ++i) {
        std::string Arg = argv[i];
        if (Arg == "--")
            break;
        Arg = Arg.substr(0, Arg.find('='));
        if (!Arg.starts_with("--") || Arg.size() < 4 || Known(Arg))
            continue;
        std::string Best;
        size_t BestDistance = 3;
        for (const CLI::App* Command : Chain)
            for (const CLI::Option* Option : Command->get_options())
                for (const std::string& Name : Option->get_lnames())
                    if (size_t Distance = EditDistance(Arg.substr(2), Name);
                        Distance < BestDistance && Distance < Name.size() / 2) {
                        Best = "--" + Name;
                        BestDistance = Distance;
                    }
        return Best.empty() ? std::string() : " (did you mean " + Best + "?)";
    }
    return {};
}

void AddMachineOptions(CLI::App& Command, std::string& Machine, TBuildRequest& Request,
                       bool WithOutput = true) {
    Command.add_option("--machine", Machine, "Machine number, prefix (M09) or part of its name")
        ->required();
    // One folder per --firmware, so the games after it stay games.
    Command.add_option("--firmware", Request.Firmware, "Folder with firmware chunks (repeatable)")
        ->allow_extra_args(false)
        ->check(CLI::ExistingDirectory);
    Command.add_option("--game-list", Request.GameList, "Game list file; its games come first");
    Command.add_option("--list-x", Request.Options.ListX, "Menu list X (-1 = the machine's own)")
        ->transform(Decimal)
        ->check(CLI::Range(-1, 255));
    Command.add_option("--list-y", Request.Options.ListY, "Menu list Y (-1 = the machine's own)")
        ->transform(Decimal)
        ->check(CLI::Range(-1, 255));
    Command
        .add_option("--list-w", Request.Options.ListW, "Menu list width (-1 = the machine's own)")
        ->transform(Decimal)
        ->check(CLI::Range(-1, 255));
    Command
        .add_option("--list-h", Request.Options.ListH, "Menu list height (-1 = the machine's own)")
        ->transform(Decimal)
        ->check(CLI::Range(-1, 255));
    Command.add_flag("--no-music", Request.Options.NoMusic, "Silence the menu music");
    Command.add_flag("--no-background", Request.Options.NoBackground, "Blank the menu background");
    Command.add_flag("--no-numbers", Request.Options.NoNumbers, "Hide the game numbers");
    Command.add_flag("--no-title", Request.Options.NoTitle, "Hide the menu title text");
    Command.add_option("--title", Request.Options.Title,
                       "A title of your own for Romloom's open menu");
    Command.add_flag("--same-half", Request.Options.SameHalf,
                     "Keep each game's PRG and CHR in one half of the image (BittBoy: 16 MiB, "
                     "FC Pocket: 32 MiB)");
    if (WithOutput)
        Command.add_option("-o,--output", Request.Output,
                           "Output image file (default: named after the machine, bittboy.bin)");
    Command.add_option("games", Request.Games, "Game files (.nes) or folders of them");
    Command.add_flag("--recursive", Request.Recursive,
                     "A folder given as a game adds the games of its subfolders too");
    Command.add_flag("--tidy-names", Request.TidyNames,
                     "Tidy names taken from file names: accents, tags, \", The\", underscores");
    Command.add_flag("--sort", Request.Sort, "Order the games by menu name");
}

int Run(int argc, char** argv) {
    CLI::App App{"Romloom: builds multi-game ROM images for NES-on-a-chip machines"};
    App.require_subcommand(1);
    // Only "--" and "-" start options, on Windows too, where "/games/a.nes"
    // is a path on the current drive.
    App.allow_windows_style_options(false);
    App.set_version_flag("--version", std::string("romloom-cli ") + ROMLOOM_VERSION);
    bool Json = false;
    std::string Machine, Dump, Into;
    TBuildRequest Request;
    std::vector<std::filesystem::path> StatusFolders;

    auto* MachinesCommand = App.add_subcommand("machines", "List the machines");
    MachinesCommand->add_flag("--json", Json, "Print JSON");

    auto* InfoCommand = App.add_subcommand("info", "Describe one machine");
    InfoCommand->add_option("machine", Machine, "Machine number, prefix or name")->required();
    InfoCommand->add_flag("--json", Json, "Print JSON");

    auto* MakeCommand = App.add_subcommand("make", "Build an image");
    AddMachineOptions(*MakeCommand, Machine, Request);
    MakeCommand->add_flag("--header", Request.Header, "Put the 16-byte header in front");
    MakeCommand->add_flag("--json", Request.Json, "Print JSON");
    MakeCommand->add_option("--report", Request.Report, "Write the build report to this file");

    auto* CheckCommand = App.add_subcommand("check", "List every problem of the games, no build");
    AddMachineOptions(*CheckCommand, Machine, Request, false);
    CheckCommand->add_flag("--json", Request.Json, "Print JSON");

    auto* TestCommand = App.add_subcommand("test", "Build OUT.nes with header and run an emulator");
    AddMachineOptions(*TestCommand, Machine, Request);
    TestCommand->add_option("--emulator", Request.Emulator, "Emulator program to start");
    TestCommand->add_flag("--json", Request.Json, "Print JSON");

    auto* PreviewCommand = App.add_subcommand("preview", "Save the menu as MAME draws it (PNG)");
    AddMachineOptions(*PreviewCommand, Machine, Request);
    TPreviewOptions Preview;
    AddPreviewOptions(*PreviewCommand, Preview);

    auto* FirmwareCommand = App.add_subcommand("firmware", "Import or check firmware");
    FirmwareCommand->require_subcommand(1);
    auto* ImportCommand = FirmwareCommand->add_subcommand("import", "Cut the chunks out of a dump");
    ImportCommand->add_option("--machine", Machine, "Machine number, prefix or name")->required();
    ImportCommand->add_option("dump", Dump, "Dump of the machine's flash chip")->required();
    ImportCommand->add_option("--into", Into, "Folder to write the chunks to");
    ImportCommand->add_flag("--json", Json, "Print JSON");
    bool Force = false, ByteSwap = false;
    ImportCommand->add_flag("--force", Force, "Import a dump that fails the firmware checks");
    ImportCommand->add_flag("--byte-swap", ByteSwap, "Swap the bytes of every 16-bit word first");
    auto* StatusCommand = FirmwareCommand->add_subcommand("status", "Show which chunks are found");
    StatusCommand->add_option("--firmware", StatusFolders, "Folder with firmware chunks")
        ->allow_extra_args(false);
    StatusCommand->add_flag("--json", Json, "Print JSON");
    std::vector<std::filesystem::path> VerifyFolders;
    auto* VerifyCommand =
        FirmwareCommand->add_subcommand("verify", "Check that a dump is the machine's firmware");
    VerifyCommand->add_option("--machine", Machine, "Machine number, prefix or name")->required();
    VerifyCommand->add_option("dump", Dump, "Dump of the machine's flash chip");
    VerifyCommand->add_option("--firmware", VerifyFolders, "Folder with firmware chunks instead")
        ->allow_extra_args(false)
        ->check(CLI::ExistingDirectory);
    VerifyCommand->add_flag("--byte-swap", ByteSwap, "Swap the bytes of every 16-bit word first");
    VerifyCommand->add_flag("--json", Json, "Print JSON");

    TFlashRequest Flash;
    auto AddFlashOptions = [&](CLI::App& Command, const char* File, const char* FileHelp) {
        Command.add_option("--machine", Machine, "Machine number, prefix or name")->required();
        Command.add_option("--programmer", Flash.Programmer, "flashrom programmer (-p)")
            ->required();
        Command.add_option("--chip", Flash.Chip, "flashrom chip name (-c)");
        Command.add_option(File, Flash.File, FileHelp)->required();
    };
    auto* DumpCommand = App.add_subcommand("dump", "Read a machine's flash chip with flashrom");
    AddFlashOptions(*DumpCommand, "out", "File to write the dump to");
    auto* FlashCommand =
        App.add_subcommand("flash", "Write an image to a machine's flash chip with flashrom");
    AddFlashOptions(*FlashCommand, "image", "Image that make wrote");

    std::string Image, Folder;
    auto* InspectCommand = App.add_subcommand("inspect", "List the games an image holds");
    InspectCommand->add_option("--machine", Machine, "Machine number, prefix or name")->required();
    InspectCommand->add_option("image", Image, "Image file (flat or with header)")->required();
    InspectCommand->add_flag("--json", Json, "Print JSON");
    auto* ExtractCommand =
        App.add_subcommand("extract", "Write an image's games as .nes files and a list file");
    ExtractCommand->add_option("--machine", Machine, "Machine number, prefix or name")->required();
    ExtractCommand->add_option("image", Image, "Image file (flat or with header)")->required();
    ExtractCommand->add_option("-o,--output", Folder, "Folder to write the games to")->required();
    ExtractCommand->add_flag("--force", Force, "Replace files of the same names in the folder");

    if (std::string Problem = SwitchWithValue(App, argc, argv); !Problem.empty()) {
        ReportFailure("romloom-cli: ", Problem);
        return ExitUsage;
    }
    try {
        App.parse(argc, argv);
    } catch (const CLI::CallForHelp& Help) {
        return App.exit(Help);
    } catch (const CLI::CallForAllHelp& Help) {
        return App.exit(Help);
    } catch (const CLI::CallForVersion& Version) {
        std::printf("%s\n", Version.what());
        return 0;
    } catch (const CLI::ParseError& Error) {
        // One line, like every other failure; --help tells the rest.
        std::string Hint;
        if (dynamic_cast<const CLI::ExtrasError*>(&Error))
            Hint = NearestOptionHint(App, argc, argv);
        ReportFailure("romloom-cli: ", Error.what() + Hint);
        return ExitUsage;
    }
    SetJsonOutput(Json || Request.Json);
    for (CLI::App* Command : {MakeCommand, CheckCommand, TestCommand, PreviewCommand})
        if (Command->parsed())
            for (const char* Option : MenuOptionNames)
                if (Command->count(Option) > 0)
                    Request.GivenOptions.push_back(Option);

    int Result = 0;
    try {
        if (MachinesCommand->parsed())
            RunMachines(Json);
        else if (InfoCommand->parsed())
            RunInfo(ResolveMachine(Machine), Json);
        else if (MakeCommand->parsed() || TestCommand->parsed()) {
            Request.Machine = ResolveMachine(Machine);
            if (Request.Output.empty())
                Request.Output = DefaultImageName(Request.Machine);
            MakeCommand->parsed() ? RunMake(Request) : RunTest(Request);
        } else if (CheckCommand->parsed()) {
            Request.Machine = ResolveMachine(Machine);
            if (!RunCheck(Request))
                return ExitFailure;
        } else if (PreviewCommand->parsed()) {
            Request.Machine = ResolveMachine(Machine);
            RunPreview(Request, Preview);
        } else if (ImportCommand->parsed())
            RunFirmwareImport(ResolveMachine(Machine), Dump, Into, Force, ByteSwap);
        else if (StatusCommand->parsed())
            RunFirmwareStatus(StatusFolders);
        else if (DumpCommand->parsed() || FlashCommand->parsed()) {
            Flash.Machine = ResolveMachine(Machine);
            DumpCommand->parsed() ? RunDump(Flash) : RunFlash(Flash);
        } else if (VerifyCommand->parsed())
            Result = RunFirmwareVerify(ResolveMachine(Machine), Dump, VerifyFolders, ByteSwap)
                         ? 0
                         : ExitFailure;
        else if (InspectCommand->parsed())
            RunInspect(ResolveMachine(Machine), Image, Json);
        else if (ExtractCommand->parsed())
            RunExtract(ResolveMachine(Machine), Image, Folder, Force);
    } catch (const TUsageError& Error) {
        ReportFailure("romloom-cli: ", Error.what());
        return ExitUsage;
    }
    PrintWarnings();
    return Result;
}

} // namespace

int RunCommandLine(int argc, char** argv) {
    SetJsonOutput(JsonRequested(argc, argv));
    try {
        return FinishOutput(Run(argc, argv));
    } catch (const std::bad_alloc&) {
        // A read that runs out of memory names its file; this is the rest.
        ReportFailure("", "not enough memory for the image");
        return FinishOutput(ExitFailure);
    } catch (const TRomloomError& Error) {
        ReportFailure("", FailureText(Error));
        return FinishOutput(ExitFailure);
    } catch (const std::exception& Error) {
        ReportFailure("", Error.what());
        return FinishOutput(ExitFailure);
    }
}
