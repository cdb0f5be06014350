#pragma once

#include "builder/MenuOptions.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// What MACHINE-OPTIONS and the build commands gathered from the command line.
struct TBuildRequest {
    std::string MachineArgument; // as given to --machine
    uint32_t Machine = 0;        // the machine it names, once resolved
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
    bool SkipRefused = false; // build from the games the machine takes, naming the others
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

// Adds MACHINE-OPTIONS and the game options to a build command (with -o
// unless WithOutput is false), filling in Request.
void AddBuildOptions(CLI::App& Command, TBuildRequest& Request, bool WithOutput = true);

// Once parsed: resolves the machine and notes which menu options Command was
// given.
void FinishBuildRequest(const CLI::App& Command, TBuildRequest& Request);
