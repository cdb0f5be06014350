// MACHINE-OPTIONS and the game options that make, check and test share.
#include "cli/BuildRequest.h"

#include "cli/MachineArg.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace {

// FinishBuildRequest looks each of these up by name, and CLI11 throws for a name that was not
// registered, so every entry must also be added in AddMenuOptions. A menu option missing here
// would never count as given on the command line, and a list file could then override it.
constexpr const char* MenuOptionNames[] = {
    "--list-x",        "--list-y",     "--list-w",   "--list-h", "--no-music",
    "--no-background", "--no-numbers", "--no-title", "--title",  "--same-half"};

// Menu positions are decimal: "010" is ten, not eight as a leading zero would
// make it in C.
const CLI::Validator Decimal(
    [](std::string& Value) {
        // Digits is the index of the first digit: 1 after a sign, otherwise 0.
        size_t Digits = !Value.empty() && (Value[0] == '-' || Value[0] == '+') ? 1 : 0;
        // Only text with at least two digits and nothing else after the sign is rewritten; "0x10"
        // or "abc" passes through unchanged for the later conversion to judge.
        if (Value.size() > Digits + 1 &&
            Value.find_first_not_of("0123456789", Digits) == std::string::npos) {
            // For "-010" First is 2 and one zero is erased, leaving "-10". For "000" no other
            // digit is found, and the minimum stops at the last character, so one "0" remains.
            size_t First = std::min(Value.find_first_not_of('0', Digits), Value.size() - 1);
            Value.erase(Digits, First - Digits);
        }
        // CLI11 reads an empty result as success, so this step only rewrites and does not refuse a
        // value.
        return std::string();
    },
    "", "decimal");

// The transform strips the leading zeros before the range check converts the text, so both the
// check and the stored number see "10" for "010".
void AddListOption(CLI::App& Command, const char* Name, int32_t& Value, const char* Help) {
    Command.add_option(Name, Value, Help)->transform(Decimal)->check(CLI::Range(-1, 255));
}

void AddMenuOptions(CLI::App& Command, TMenuOptions& Options) {
    AddListOption(Command, "--list-x", Options.ListX, "Menu list X (-1 = the machine's own)");
    AddListOption(Command, "--list-y", Options.ListY, "Menu list Y (-1 = the machine's own)");
    AddListOption(Command, "--list-w", Options.ListW, "Menu list width (-1 = the machine's own)");
    AddListOption(Command, "--list-h", Options.ListH, "Menu list height (-1 = the machine's own)");
    Command.add_flag("--no-music", Options.NoMusic, "Silence the menu music");
    Command.add_flag("--no-background", Options.NoBackground, "Blank the menu background");
    Command.add_flag("--no-numbers", Options.NoNumbers, "Hide the game numbers");
    Command.add_flag("--no-title", Options.NoTitle, "Hide the menu title text");
    Command.add_option("--title", Options.Title, "A title of your own for Romloom's open menu");
    Command.add_flag("--same-half", Options.SameHalf,
                     "Keep each game's PRG and CHR in one half of the image (BittBoy: 16 MiB, "
                     "FC Pocket: 32 MiB)");
}

} // namespace

// CLI11 keeps references to the fields of Request and fills them while parsing, so Request must
// stay alive and in place until then. The check command passes false for WithOutput, as it writes
// no image.
void AddBuildOptions(CLI::App& Command, TBuildRequest& Request, bool WithOutput) {
    Command
        .add_option("--machine", Request.MachineArgument,
                    "Machine number, prefix (M09) or part of its name")
        ->required();
    // One folder per --firmware, so the games after it stay games.
    Command.add_option("--firmware", Request.Firmware, "Folder with firmware chunks (repeatable)")
        ->allow_extra_args(false)
        ->check(CLI::ExistingDirectory);
    Command.add_option("--game-list", Request.GameList, "Game list file; its games come first");
    AddMenuOptions(Command, Request.Options);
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

// Call it once after parsing: GivenOptions is appended to, not cleared. Only options present in
// the arguments are noted, so an option left at its default can still be set by a list file.
void FinishBuildRequest(const CLI::App& Command, TBuildRequest& Request) {
    for (const char* Option : MenuOptionNames)
        if (Command.count(Option) > 0)
            Request.GivenOptions.push_back(Option);
    Request.Machine = ResolveMachine(Request.MachineArgument);
}
