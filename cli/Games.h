#pragma once

// The build input of a request: the list file's rows, then the positional
// games, tidied and sorted when asked; the list's options lines fill in what
// the command line did not set.

#include "app/Build.h"
#include "app/Check.h"
#include "cli/BuildRequest.h"

#include <filesystem>
#include <vector>

// Reads the list file once (failing with its reason) and gathers every game;
// the list's rows past the machine's limit fail the build anyway, so one more
// is kept, for the message that names its line.
TBuildInput BuildInputOf(TBuildRequest& Request, bool Header);

// The games as the check sees them: loaded, with their names.
std::vector<TCheckGame> CheckedGames(const std::vector<TBuildGame>& Games);

// Make stops at the first game it cannot take (Input.Games index Failed);
// every other game the check refuses for a fault of its own (it does not
// load, or the records cannot hold it) is named after that line, once per
// file, as Make would name it.
void NameOtherRefusedGames(const TBuildInput& Input, uint32_t Failed);

// Builds the input's games; a failure that concerns one game names it (and
// the other games the build would refuse), in the command line's words.
TBuildResult Build(const TBuildInput& Input);

// Every file the build read: its games, its chunks and the list file.
std::vector<std::filesystem::path> InputsOf(const TBuildResult& Result,
                                            const TBuildRequest& Request);
