#pragma once

// The games of a build request: the list file's rows, then the positional
// games, with their names, tidied and sorted when asked.

#include "cli/Commands.h"
#include "core/Error.h"

#include <cstdint>
#include <string>
#include <vector>

class TRomloom;

struct TRequestGame {
    std::string FileName;
    std::string Name;  // what the menu name is fitted from
    std::string List;  // the list file it came from, empty for a positional game
    uint32_t Line = 0; // its line there
};

// Reads the list file (failing with its reason) and gathers every game.
std::vector<TRequestGame> RequestGames(const TBuildRequest& Request);

// Registers the games in Rom, each with its menu name for its position. A
// game that cannot be added (not loaded, or past the game limit) fails with
// "LIST:LINE: MESSAGE" when it came from the list file, else with
// "FILE: MESSAGE".
void RegisterRequestGames(TRomloom& Rom, const std::vector<TRequestGame>& Games);

// The one-line message of a build failure: "FILE: MESSAGE" when it concerns
// one of Games, the builder's message unchanged otherwise.
std::string BuildFailureText(const TRomloomError& Error, const std::vector<TRequestGame>& Games);
