#pragma once

// A folder given as a game stands for the games in it.

#include <filesystem>
#include <string>
#include <vector>

// The ".nes" files (any case of the extension) in Folder, sorted by name
// (letters compared without case, then with it); with Recursive, those of
// its subfolders too, each sorted by its path below Folder. Symbolic links
// to folders are not followed, so a loop of links cannot make it run on.
// Fails with "cannot read the folder: REASON" when Folder cannot be listed.
// A subfolder that cannot be listed is passed over; when Unreadable is
// given, it gets "the subfolder "PATH" cannot be read (REASON); its games
// are left out" for each.
std::vector<std::filesystem::path> GamesInFolder(const std::filesystem::path& Folder,
                                                 bool Recursive,
                                                 std::vector<std::string>* Unreadable = nullptr);

// True when Path names a folder (through a link too).
bool IsFolder(const std::filesystem::path& Path);
