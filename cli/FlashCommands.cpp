#include "cli/FlashCommands.h"

#include "cli/Output.h"
#include "cli/Streams.h"

#include <cstdio>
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
    Events.Step = Events.Say = [](const std::string& Line) { std::printf("%s\n", Line.c_str()); };
    Events.FlashromOutput = [](const std::string& Text) {
        std::fwrite(Text.data(), 1, Text.size(), stdout);
        std::fflush(stdout);
    };
    if (StdoutIsTerminal())
        Events.Stage = [](TChipStage Stage, int Run, int Runs) {
            std::printf(" [%d of %d: %s]", Run, Runs, ChipStageText(Stage));
            std::fflush(stdout);
        };
    Events.Done = NoteWritten;
    Events.Warn = WarnLater;
    return Events;
}

} // namespace

void RunDump(const TFlashRequest& Request) {
    DumpChip(Request, PrintedEvents());
}

void RunFlash(const TFlashRequest& Request) {
    FlashChip(Request, PrintedEvents());
}
