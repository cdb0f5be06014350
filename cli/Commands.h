#pragma once

#include "firmware/ChunkStore.h"
#include "builder/MenuOptions.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What MACHINE-OPTIONS and the build commands gathered from the command line.
struct TBuildRequest {
    uint32_t Machine = 0;
    std::vector<std::filesystem::path> Firmware;
    std::string GameList;
    std::vector<std::string> Games;
    TMenuOptions Options;
    std::string Output;
    bool Header = false;
    bool Json = false;
    std::string Emulator;
    bool TidyNames = false; // tidy the names taken from file names
    bool Sort = false;      // order the games by menu name
    std::string Report;     // the build report's file, when asked for
    bool Recursive = false; // a folder given as a game adds its subfolders' games too
    // The menu options the command line itself gave ("--list-x"); they win
    // over a list file's options line.
    std::vector<std::string> GivenOptions;
    bool Given(const std::string& Option) const {
        for (const std::string& Name : GivenOptions)
            if (Name == Option)
                return true;
        return false;
    }
};

// Each command prints its result on stdout and throws TRomloomError on failure.
void RunMachines(bool Json);
void RunInfo(uint32_t Machine, bool Json);
void RunMake(TBuildRequest Request);
void RunTest(TBuildRequest Request);
// Prints every problem of the request's games and the gauges; returns false
// when make would fail.
bool RunCheck(TBuildRequest Request);

// The chunk store of the --firmware folders, then the default ones.
TChunkStore StoreWith(const std::vector<std::filesystem::path>& Firmware);
// Checks the dump first and refuses one that fails, unless Force.
void RunFirmwareImport(uint32_t Machine, const std::string& Dump, const std::string& Into,
                       bool Force = false, bool ByteSwap = false);
void RunFirmwareStatus(const std::vector<std::filesystem::path>& Firmware);

// Prints one line "romloom-cli: warning: TEXT" on stderr; the command goes on.
void PrintWarning(const std::string& Text);

// The folder of the running program (for its "firmware" folder).
std::filesystem::path ProgramFolder();
