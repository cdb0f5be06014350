#pragma once

// Building from the games a machine takes: every game the build would refuse
// on its own is left out, each with the reason, so one bad file never sinks
// a folder of games. The command line's --skip-refused and the window's
// Remove Refused Rows share it.

#include "app/Build.h"
#include "app/Check.h"

#include <cstdint>
#include <string>
#include <vector>

struct TRefusedGame {
    uint32_t Index = 0; // into the games as given
    TBuildGame Game;
    TFindingKind Kind{};  // what the reason is about
    std::string Reason;   // the first reason, as check and make give it
};

// The games of Input that the machine refuses (not a game the builder loads,
// records that cannot hold it, no room for its data, past the game limit),
// in list order; gathered as check finds them, without firmware.
std::vector<TRefusedGame> RefusedGames(const TBuildInput& Input);

// Takes RefusedGames out of Input.Games and returns them.
std::vector<TRefusedGame> LeaveOutRefused(TBuildInput& Input);
