#pragma once

// The games of a build request: the list file's rows, then the positional
// games, with their names, tidied and sorted when asked; a folder stands for
// the games in it.

#include "cli/Commands.h"
#include "app/Check.h"
#include "base/Error.h"

#include <cstdint>
#include <string>
#include <vector>

class TRomloom;

struct TRequestGame {
    std::string FileName;
    std::string Name;    // what the menu name is fitted from
    bool Chosen = false; // Name was chosen in the list or tidied, not the bare base name
    std::string List;    // the list file it came from, empty for a positional game
    uint32_t Line = 0;   // its line there
};

// Reads the list file once (failing with its reason) and gathers every game.
// The menu options its options line sets go into Request where the command
// line did not set them; what that line holds that is no option is warned of.
std::vector<TRequestGame> RequestGames(TBuildRequest& Request);

// Registers the games in Rom, each with its menu name for its position. A
// game that cannot be added (not loaded, or past the game limit) fails with
// "LIST:LINE: MESSAGE" when it came from the list file, else with
// "FILE: MESSAGE". A name that leaves characters out is warned of.
void RegisterRequestGames(TRomloom& Rom, const std::vector<TRequestGame>& Games);

// The games as the check sees them: loaded, with their names.
std::vector<TCheckGame> CheckedGames(const std::vector<TRequestGame>& Games);

// Make stops at the first game it cannot take (table position Failed); every
// other game the check refuses for a fault of its own (it does not load, or
// the records cannot hold it) is named after that line, once per file, as
// Make would name it.
void NameOtherRefusedGames(const TRomloom& Rom, const std::vector<TRequestGame>& Games,
                           uint32_t Failed);

// The one-line message of a build failure: "FILE: MESSAGE" when it concerns
// one of Games, the builder's message unchanged otherwise.
std::string BuildFailureText(const TRomloomError& Error, const std::vector<TRequestGame>& Games);
