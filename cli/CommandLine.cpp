// The command line of romloom-cli: its commands, and how each ends (exit
// code, one line on failure). Each command's options and work live in its
// own file.
#include "cli/CommandLine.h"
#include "cli/Console.h"

#include "cli/Command.h"
#include "cli/MachineArg.h"
#include "cli/Notices.h"
#include "cli/Output.h"
#include "cli/Streams.h"
#include "cli/UsageHints.h"

#include "base/Error.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>

namespace {

// The parser's message in our style: it starts lower-case, after the
// "--option: " it may begin with ("Value 5 not in range" becomes "value 5 ...").
std::string ParserMessage(std::string Message) {
    size_t Start = 0;
    if (Message.starts_with("-"))
        if (size_t Colon = Message.find(": ");
            Colon != std::string::npos && Message.find(' ') == Colon + 1)
            Start = Colon + 2;
    if (Start + 1 < Message.size() && std::isupper(static_cast<unsigned char>(Message[Start])) &&
        std::islower(static_cast<unsigned char>(Message[Start + 1])))
        Message[Start] = char(std::tolower(static_cast<unsigned char>(Message[Start])));
    return Message;
}

// Parses the arguments; the exit code of a usage error, help or --version,
// or nothing when a command is to run.
std::optional<int> Parse(CLI::App& App, int argc, char** argv) {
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
        PrintOut("%s\n", Version.what());
        return 0;
    } catch (const CLI::ParseError& Error) {
        // One line, like every other failure; --help tells the rest.
        std::string Hint;
        if (dynamic_cast<const CLI::ExtrasError*>(&Error))
            Hint = NearestOptionHint(App, argc, argv);
        ReportFailure("romloom-cli: ", ParserMessage(Error.what()) + Hint);
        return ExitUsage;
    }
    return std::nullopt;
}

// Runs the command that was parsed; its warnings follow its success.
int RunParsed(const TCommands& Commands) {
    for (const TCommand& Command : Commands) {
        if (!Command.Command->parsed())
            continue;
        SetJsonOutput(Command.Command->get_option_no_throw("--json") &&
                      Command.Command->count("--json") > 0);
        int Result = 0;
        try {
            Result = Command.Run();
        } catch (const TUsageError& Error) {
            ReportFailure("romloom-cli: ", Error.what());
            return ExitUsage;
        }
        PrintWarnings();
        return Result;
    }
    return 0;
}

int Run(int argc, char** argv) {
    CLI::App App{"Romloom: builds multi-game ROM images for NES-on-a-chip machines"};
    App.require_subcommand(1);
    // Only "--" and "-" start options, on Windows too, where "/games/a.nes"
    // is a path on the current drive.
    App.allow_windows_style_options(false);
    App.set_version_flag("--version", std::string("romloom-cli ") + ROMLOOM_VERSION);
    TCommands Commands;
    AddMachineCommands(App, Commands);
    AddMakeCommand(App, Commands);
    AddCheckCommand(App, Commands);
    AddTestCommand(App, Commands);
    AddPreviewCommand(App, Commands);
    AddFirmwareCommands(App, Commands);
    AddFlashCommands(App, Commands);
    AddImageCommands(App, Commands);
    if (std::optional<int> Ended = Parse(App, argc, argv))
        return *Ended;
    return RunParsed(Commands);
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
