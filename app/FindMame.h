#pragma once

// Finding an installed MAME, so the emulator box and "test --emulator mame"
// work without a path.

#include <filesystem>
#include <string>
#include <vector>

// The places MAME is usually installed besides PATH: /usr/games/mame and
// /usr/local/games/mame; on Windows C:\mame\mame.exe and the MAME folders
// under %ProgramFiles%, %ProgramFiles(x86)%, %LOCALAPPDATA%\Programs and
// %USERPROFILE%.
std::vector<std::filesystem::path> UsualMamePlaces();

// The first MAME found: "mame" (on Windows "mame.exe"), then "mame64", in each
// folder of PathVariable (the PATH value, ":"- or on Windows ";"-separated),
// then each of Usual. Only a regular file that may be run counts. Empty when
// there is none.
std::filesystem::path FindMame(const std::string& PathVariable,
                               const std::vector<std::filesystem::path>& Usual);

// The same with this process's PATH and UsualMamePlaces().
std::filesystem::path FindMame();
