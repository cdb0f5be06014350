#pragma once

// Games and menu options for building, reading back and rebuilding an image
// of every machine.

#include "support/Fixtures.h"

#include "builder/MenuOptions.h"

#include <optional>
#include <string>
#include <vector>

// The run-length background block of each machine that blanks one: the
// synthetic firmware needs a well-formed block there for No Background.
std::optional<uint32_t> BackgroundOf(uint32_t Machine);

// Synthetic firmware of Machine, with its background block, in Folder.
void WriteRoundTripFirmware(uint32_t Machine, const std::filesystem::path& Folder);

bool LaunchMachine(uint32_t Machine);

struct TRoundTripGame {
    const char* Name;
    TNesSpec Spec;
};

// Games every machine of a family takes, chosen so that each record maps
// back to the mapper the game has; the name "ALPHA" twice.
std::vector<TRoundTripGame> RoundTripGames(uint32_t Machine);

// Writes the games into numbered folders below Folder as NAME.nes and
// returns their paths in list order.
std::vector<std::string> WriteRoundTripGames(uint32_t Machine, const std::filesystem::path& Folder);

// Every option the machine supports, set away from its default.
TMenuOptions SupportedOptions(uint32_t Machine);

// The same as romloom-cli options.
std::vector<std::string> OptionArguments(const TMenuOptions& Options);
