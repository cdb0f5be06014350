// romloom-cli machines and info: what the program knows of each machine.
#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/MachineArg.h"
#include "cli/Output.h"

#include "base/Error.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "machines/FlashChips.h"
#include "machines/MameDrivers.h"
#include "machines/Profiles.h"
#include "machines/TestPatch.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

using nlohmann::json;

// The position in this table is the bit number in the support flags, so a reordered entry would
// give a bit the wrong name, and a new one also needs a higher loop bound in SupportedOptions.
const char* OptionNames[] = {"list X",   "list Y",        "list W",          "list H",
                             "no music", "no background", "no game numbers", "no title"};

// Flags 0x11 has bits 0 and 4 set and gives "list X, no music". Bits from 8 up are ignored, and no
// known bit at all gives "none".
std::string SupportedOptions(uint32_t Flags) {
    std::string Text;
    for (int Bit = 0; Bit < 8; ++Bit)
        if (Flags & (1u << Bit))
            Text += std::string(Text.empty() ? "" : ", ") + OptionNames[Bit];
    return Text.empty() ? "none" : Text;
}

// The machine's MAME driver, or null when MAME has none.
json MameJson(uint32_t Machine) {
    // Two cases count as no driver: the table has no entry for the machine, or its entry has a
    // null driver name.
    const TMameDriver* Driver = FindMameDriver(Machine);
    if (!Driver || !Driver->Driver)
        return nullptr;
    // Stays an empty array when the driver needs no extra files, so the key is there for each
    // driver.
    json Extras = json::array();
    for (const TMameExtraFile& Extra : Driver->Extras)
        Extras.push_back(
            {{"name", Extra.Name}, {"size", Extra.Size}, {"required", Extra.Required}});
    return {{"driver", Driver->Driver},
            {"rom_file", Driver->RomFile},
            {"file_size", Driver->FileSize},
            {"status", Driver->Status},
            {"extra_files", Extras}};
}

// "bittboy (ROM file "NAME", 33554432 bytes; driver status good)", or "none".
std::string MameText(uint32_t Machine) {
    // Makes the same two tests as MameJson; without the second, a null driver name would reach the
    // %s below.
    const TMameDriver* Driver = FindMameDriver(Machine);
    if (!Driver || !Driver->Driver)
        return "none";
    return Format("%s (ROM file \"%s\", %s bytes; driver status %s)", Driver->Driver,
                  Driver->RomFile, Grouped(Driver->FileSize).c_str(), Driver->Status);
}

// Position is passed in because the machine's own data does not hold it: it is the index in
// Machines(), counted from 0.
json MachineJson(const TMachineInfo& Machine, size_t Position) {
    json Chunks = json::array();
    // These entries have an offset, while the built-in test program's entry has none. A reader of
    // the JSON should look at "kind" before asking for it.
    for (const TChunkSpec& Chunk : Machine.Firmware)
        Chunks.push_back({{"name", Chunk.Name},
                          {"length", Chunk.Length},
                          {"offset", Chunk.Offset},
                          {"kind", "firmware"}});
    // The test program comes with the program: no placeholder may stand for it.
    if (Machine.HasTestProgram)
        Chunks.push_back({{"name", TestChunkName(Machine.Number)},
                          {"length", TestProgramLength},
                          {"kind", "built_in"}});
    // A builder is set up just to read the name characters from its input; no game is added to it.
    // Listing all machines as JSON does this once for each of them.
    TRomloom Rom(BuildMachine(Machine.Number));
    return {{"list_position", Position},
            {"number", Machine.Number},
            {"prefix", Machine.Prefix},
            {"name", Machine.DisplayName},
            {"max_games", Machine.MaxGames},
            {"support_flags", Machine.SupportFlags},
            {"supported_mappers", Machine.SupportedMappers},
            {"name_chars", Rom.Input().Machine.NameChars},
            {"notes", Machine.Notes},
            {"rom_size", Machine.RomSize},
            {"chunks", Chunks},
            {"mame", MameJson(Machine.Number)}};
}

// Machine numbers are looked up, not used as an index, so they need not match the list's order. An
// unknown number gives 0, the same as the first machine, so callers must pass one that exists.
size_t ListPosition(uint32_t Number) {
    auto List = Machines();
    for (size_t i = 0; i < List.size(); ++i)
        if (List[i].Number == Number)
            return i;
    return 0;
}

void RunMachines(bool Json) {
    auto List = Machines();
    if (Json) {
        json All = json::array();
        // Passes the loop index as the position, which is the value ListPosition finds for the
        // same machine, so both commands give the same JSON for it.
        for (size_t i = 0; i < List.size(); ++i)
            All.push_back(MachineJson(List[i], i));
        WriteText(stdout, JsonText(All) + "\n");
        return;
    }
    // The widths repeat those of the rows below: "Max games" is nine characters long, like the %9u
    // under it.
    PrintOut("%2s  %-6s  %-48s  %s\n", "No", "Prefix", "Machine", "Max games");
    for (const TMachineInfo& Machine : List)
        PrintOut("%2u  %-6s  %-48s  %9u\n", Machine.Number, Machine.Prefix, Machine.DisplayName,
                 Machine.MaxGames);
}

// The MAME driver with its extra files, the firmware chunks and the test program.
void PrintMameAndChunks(const TMachineInfo& Machine) {
    PrintOut("MAME driver:       %s\n", MameText(Machine.Number).c_str());
    if (const TMameDriver* Driver = FindMameDriver(Machine.Number))
        for (const TMameExtraFile& Extra : Driver->Extras)
            PrintOut("  extra file \"%s\", %s bytes, %s\n", Extra.Name, Grouped(Extra.Size).c_str(),
                     Extra.Required ? "required (yours to provide)" : "optional");
    PrintOut("Firmware chunks:\n");
    for (const TChunkSpec& Chunk : Machine.Firmware)
        PrintOut("  %s  %9s bytes at 0x%X\n", Chunk.Name, Grouped(Chunk.Length).c_str(),
                 Chunk.Offset);
    // Printed after the firmware chunks and without an address, because the test program has no
    // entry in Machine.Firmware to take one from.
    if (Machine.HasTestProgram)
        PrintOut("  %s  %9s bytes (built in)\n", TestChunkName(Machine.Number).c_str(),
                 Grouped(TestProgramLength).c_str());
}

void RunInfo(uint32_t Number, bool Json) {
    // Number must be in the catalogue, as the pointer is dereferenced untested; the info command
    // passes what ResolveMachine returned.
    const TMachineInfo& Machine = *FindMachine(Number);
    if (Json) {
        WriteText(stdout, JsonText(MachineJson(Machine, ListPosition(Number))) + "\n");
        return;
    }
    // Made only for the text form, since MachineJson sets up its own.
    TRomloom Rom(BuildMachine(Number));
    PrintOut("Machine:           %s\n", Machine.DisplayName);
    PrintOut("Number / prefix:   %u / %s\n", Machine.Number, Machine.Prefix);
    PrintOut("Max games:         %u\n", Machine.MaxGames);
    PrintOut("Supported mappers: %s\n", Machine.SupportedMappers);
    PrintOut("Name characters:   %s\n", Rom.Input().Machine.NameChars.c_str());
    PrintOut("Menu options:      %s\n", SupportedOptions(Machine.SupportFlags).c_str());
    PrintOut("ROM size:          %s bytes\n", Grouped(Machine.RomSize).c_str());
    // A machine without a known flash chip has no such line. The shift turns bytes into whole MiB,
    // so 8388608 prints as 8, and an empty chip name drops its comma too.
    if (const TFlashChip* Chip = FindFlashChip(Number))
        PrintOut("Flash chip:        %s%s, %u MiB\n",
                 *Chip->Name ? (std::string(Chip->Name) + ", ").c_str() : "",
                 Chip->Bus == TFlashBus::Spi ? "serial (SPI)" : "parallel", Chip->Size >> 20);
    PrintOut("Notes:             %s\n", Machine.Notes);
    PrintMameAndChunks(Machine);
}

} // namespace

void AddMachineCommands(CLI::App& App, TCommands& Commands) {
    // Shared because the flag is written during parsing, when this function has already returned;
    // the callback's copy keeps the bool alive.
    auto Json = std::make_shared<bool>(false);
    CLI::App* List = App.add_subcommand("machines", "List the machines");
    List->add_flag("--json", *Json, "Print JSON");
    Commands.push_back({List, [Json] {
                            RunMachines(*Json);
                            return 0;
                        }});

    struct TInfo {
        std::string Machine;
        bool Json = false;
    };
    // Separate from the flag of the machines command, so that a --json belongs only to the command
    // it was given to.
    auto Options = std::make_shared<TInfo>();
    CLI::App* Info = App.add_subcommand("info", "Describe one machine");
    Info->add_option("machine", Options->Machine, "Machine number, prefix or name")->required();
    Info->add_flag("--json", Options->Json, "Print JSON");
    // The name is resolved when the command runs, after parsing has filled it in.
    Commands.push_back({Info, [Options] {
                            RunInfo(ResolveMachine(Options->Machine), Options->Json);
                            return 0;
                        }});
}
