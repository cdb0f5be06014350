#pragma once

// The games of a build as both front ends gather them: a list file's rows,
// then games named on their own; a folder stands for the games in it.

#include "app/Build.h"
#include "builder/MenuOptions.h"

#include <cstdint>
#include <string>
#include <vector>

struct TGameSources {
    std::string ListFile;           // empty: none
    std::vector<std::string> Files; // games or folders, after the list's rows
    bool Recursive = false;         // a folder adds its subfolders' games too
    bool TidyNames = false;         // tidy the names taken from file names
    bool Sort = false;              // order the games by menu name (for Machine)
};

struct TGatheredGames {
    std::vector<TBuildGame> Games;
    TListOptions ListOptions; // what the list's options lines set
    size_t LeftOut = 0;       // rows of the list past MaxGames, not gathered
    std::vector<TNotice> Notices; // subfolders that could not be read
};

// Reads the list file once (failing with its reason) and gathers every game,
// at most MaxGames of the list (SIZE_MAX: all). A folder that cannot be read
// or holds no game fails with "FILE: REASON" (or "LIST:LINE: REASON").
TGatheredGames GatherGames(const TGameSources& Sources, uint32_t Machine,
                           size_t MaxGames = SIZE_MAX);

// One game file, or for a folder its games (failing with "the folder holds no
// .nes file" and, without Recursive, TRemedy::LookInSubfolders when none is
// found); FileName is UTF-8 as given.
// A subfolder that cannot be read is passed over and named in Unreadable.
std::vector<std::string> ExpandGameFile(const std::string& FileName, bool Recursive,
                                        std::vector<std::string>* Unreadable = nullptr);

// The notices for the options lines' words that are no option.
std::vector<TNotice> ListOptionNotices(const std::string& ListFile, const TListOptions& Options);
