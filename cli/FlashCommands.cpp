// romloom-cli dump and flash: reading and writing a machine's SPI flash chip
// with flashrom, as the app layer does it, printed on stdout.
#include "app/Chip.h"
#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/MachineArg.h"
#include "cli/Notices.h"
#include "cli/Output.h"
#include "cli/Streams.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool StdoutIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(fileno(stdout)) != 0;
#endif
}

// What a chip command does, on stdout; a terminal also sees which of
// flashrom's runs it is and what stage it is in, after flashrom's own words.
TChipEvents PrintedEvents() {
    TChipEvents Events;
    Events.Step = Events.Say = [](const std::string& Line) { PrintOut("%s\n", Line.c_str()); };
    Events.FlashromOutput = [](const std::string& Text) {
        WriteText(stdout, Text);
        std::fflush(stdout);
    };
    if (StdoutIsTerminal())
        Events.Stage = [](TChipStage Stage, int Run, int Runs) {
            PrintOut(" [%d of %d: %s]", Run, Runs, ChipStageText(Stage));
            std::fflush(stdout);
        };
    Events.Done = NoteWritten;
    Events.Warn = WarnLater;
    Events.WordReport = [](TDumpReport& Report) { WordDumpReport(Report, false); };
    return Events;
}

void RunDump(const TFlashRequest& Request) {
    DumpChip(Request, PrintedEvents());
}

void RunFlash(const TFlashRequest& Request) {
    FlashChip(Request, PrintedEvents());
}

struct TFlashOptions {
    std::string Machine;
    TFlashRequest Request;
};

// --machine, --programmer, --chip and the file (named File) of dump and flash.
std::shared_ptr<TFlashOptions> AddFlashOptions(CLI::App& Command, const char* File,
                                               const char* FileHelp) {
    auto Options = std::make_shared<TFlashOptions>();
    Command.add_option("--machine", Options->Machine, "Machine number, prefix or name")->required();
    Command.add_option("--programmer", Options->Request.Programmer, "flashrom programmer (-p)")
        ->required();
    Command.add_option("--chip", Options->Request.Chip, "flashrom chip name (-c)");
    Command.add_option(File, Options->Request.File, FileHelp)->required();
    return Options;
}

} // namespace

void AddFlashCommands(CLI::App& App, TCommands& Commands) {
    CLI::App* Dump = App.add_subcommand("dump", "Read a machine's flash chip with flashrom");
    auto DumpOptions = AddFlashOptions(*Dump, "out", "File to write the dump to");
    Commands.push_back({Dump, [DumpOptions] {
                            DumpOptions->Request.Machine = ResolveMachine(DumpOptions->Machine);
                            RunDump(DumpOptions->Request);
                            return 0;
                        }});
    CLI::App* Flash =
        App.add_subcommand("flash", "Write an image to a machine's flash chip with flashrom");
    auto FlashOptions = AddFlashOptions(*Flash, "image", "Image that make wrote");
    Flash->add_flag("--force", FlashOptions->Request.Force,
                    "Write an image whose firmware fails the machine's checks");
    Commands.push_back({Flash, [FlashOptions] {
                            FlashOptions->Request.Machine = ResolveMachine(FlashOptions->Machine);
                            RunFlash(FlashOptions->Request);
                            return 0;
                        }});
}
