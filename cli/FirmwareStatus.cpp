// romloom-cli firmware status: the folders looked in and, for every machine,
// which of its chunks are found where.
#include "cli/ChunkStores.h"
#include "cli/Console.h"
#include "cli/FirmwareCommands.h"
#include "cli/Notices.h"
#include "cli/Output.h"

#include "app/FirmwareState.h"
#include "base/Error.h"
#include "firmware/ChunkStore.h"
#include "firmware/Firmware.h"
#include "machines/Catalog.h"
#include "platform/Paths.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

using nlohmann::json;

// " (cannot be read: REASON)" for a folder that exists but cannot be listed.
std::string FolderState(const std::filesystem::path& Folder) {
    // Both filesystem calls below report through this code instead of throwing, so one bad folder
    // becomes a note and the status goes on.
    std::error_code Error;
    // A path that is missing, is a file or cannot be queried gets no note: the caller prints it
    // bare.
    if (!std::filesystem::is_directory(Folder, Error))
        return "";
    std::filesystem::directory_iterator Listing(Folder, Error);
    return Error ? " (cannot be read: " + Error.message() + ")" : "";
}

// The first test that matches names the state, so the order counts: an incomplete chunk is
// "incomplete" even with a problem text, and lengths are compared only when neither applies.
// Expected 8192 with Size 4096 gives "wrong_length".
const char* ChunkState(const TChunkStatus& Chunk) {
    if (!Chunk.Present)
        return "missing";
    if (Chunk.Incomplete)
        return "incomplete";
    if (!Chunk.Problem.empty())
        return "unusable";
    return Chunk.Size == Chunk.Expected ? "found" : "wrong_length";
}

// "ready" starts true and one chunk that is not Usable() turns it false, so a machine without
// chunks counts as ready.
json MachineStatusJson(const TMachineInfo& Machine, const TChunkStore& Store) {
    json Chunks = json::array();
    bool Ready = true;
    for (const TChunkStatus& Chunk : FirmwareStatus(Machine.Number, Store)) {
        Ready = Ready && Chunk.Usable();
        json Entry = {
            {"name", Chunk.Name}, {"length", Chunk.Expected}, {"state", ChunkState(Chunk)}};
        // Size and origin appear only for a present chunk, and "problem" only where there is a
        // text, so a reader of the JSON must test for these keys.
        if (Chunk.Present)
            Entry.update({{"size", Chunk.Size}, {"origin", Chunk.Origin}});
        if (!Chunk.Problem.empty())
            Entry["problem"] = ChunkProblemText(Chunk, Machine.Number);
        Chunks.push_back(Entry);
    }
    return {{"number", Machine.Number},
            {"prefix", Machine.Prefix},
            {"name", Machine.DisplayName},
            {"ready", Ready},
            {"chunks", Chunks}};
}

void PrintFirmwareStatusJson(const TChunkStore& Store) {
    json Folders = json::array();
    // Paths go in as UTF-8 without PrintableText, and the note from FolderState is given in the
    // text output alone.
    for (const auto& Folder : Store.Folders())
        Folders.push_back(Utf8FromPath(Folder));
    json List = json::array();
    for (const TMachineInfo& Machine : Machines())
        List.push_back(MachineStatusJson(Machine, Store));
    json Result = {{"folders", Folders}, {"machines", List}};
    WriteText(stdout, JsonText(Result) + "\n");
}

// The problem text is tested first here, before presence, unlike in ChunkState: it replaces the
// whole rest of the line, so lengths and origin are not shown beside it.
void PrintChunkLine(const TChunkStatus& Chunk, const TMachineInfo& Machine) {
    if (!Chunk.Problem.empty())
        PrintOut("    %-13s %s\n", Chunk.Name.c_str(),
                 PrintableText(ChunkProblemText(Chunk, Machine.Number)).c_str());
    else if (!Chunk.Present)
        PrintOut("    %-13s missing\n", Chunk.Name.c_str());
    else if (Chunk.Size != Chunk.Expected)
        PrintOut("    %-13s wrong length %s, expected %s (%s)\n", Chunk.Name.c_str(),
                 Grouped(Chunk.Size).c_str(), Grouped(Chunk.Expected).c_str(),
                 PrintableText(Chunk.Origin).c_str());
    else
        PrintOut("    %-13s %s\n", Chunk.Name.c_str(), PrintableText(Chunk.Origin).c_str());
}

void RunFirmwareStatus(const std::vector<std::filesystem::path>& Firmware) {
    TChunkStore Store = StoreWith(Firmware);
    // JSON mode ends here, so stdout holds the one document and none of the text lines.
    if (JsonOutput()) {
        PrintFirmwareStatusJson(Store);
        return;
    }
    PrintOut("Firmware folders, in lookup order:\n");
    for (const auto& Folder : Store.Folders())
        PrintOut("  %s%s\n", PrintableText(Utf8FromPath(Folder)).c_str(),
                 FolderState(Folder).c_str());
    for (const TMachineInfo& Machine : Machines()) {
        auto Chunks = FirmwareStatus(Machine.Number, Store);
        std::string State = FirmwareStateText(MachineFirmwareState(Machine.Number, Store));
        PrintOut("%2u %s %s: %s\n", Machine.Number, Machine.Prefix, Machine.DisplayName,
                 State.c_str());
        for (const TChunkStatus& Chunk : Chunks)
            PrintChunkLine(Chunk, Machine);
        // Each folder is asked again for each machine, since a forgotten set belongs to one
        // machine in one folder.
        for (const auto& Folder : Store.Folders())
            for (const auto& Set : ForgottenSets(Machine.Number, Folder))
                PrintOut("    forgotten set kept in %s\n", PrintableText(Utf8FromPath(Set)).c_str());
    }
}

} // namespace

void AddFirmwareStatusCommand(CLI::App& Firmware, TCommands& Commands) {
    struct TStatus {
        std::vector<std::filesystem::path> Folders;
        bool Json = false;
    };
    // The options are bound to these fields by reference and filled in when the command line is
    // parsed, after this function has returned. The copy of the pointer in the callback keeps them
    // alive until then.
    auto Request = std::make_shared<TStatus>();
    CLI::App* Status = Firmware.add_subcommand("status", "Show which chunks are found");
    // Each --firmware takes one folder, so a second folder needs the option again: --firmware a
    // --firmware b gives two entries, in that order.
    Status->add_option("--firmware", Request->Folders, "Folder with firmware chunks")
        ->allow_extra_args(false);
    Status->add_flag("--json", Request->Json, "Print JSON");
    // Missing chunks are a result, not a failure: the callback returns 0 for them too.
    Commands.push_back({Status, [Request] {
                            RunFirmwareStatus(Request->Folders);
                            return 0;
                        }});
}
