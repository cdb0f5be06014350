#pragma once

// Writes the games an image holds back out as iNES files, with a list file
// that builds the same menu again.

#include "builder/MenuOptions.h"
#include "machines/ImageReader.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

// The iNES file of one game of an image without header: an iNES 1 header
// with its sizes, mapper and mirroring, then its PRG and CHR data.
std::vector<uint8_t> GameFile(const TImageGame& Game, std::span<const uint8_t> Rom);

// The options that build the menu the image shows: its list values and the
// switches that are on.
TMenuOptions MenuOptionsOf(const TImageOptions& Image);

// Whether the image's games lie where --same-half places them and not where
// the default placement would: only then does its list need the option to
// build the same image (where both place alike, the bytes cannot tell).
bool PlacedInHalves(const TImageContents& Contents);

// One extracted game: the file written and the line of the list file.
struct TExtractedGame {
    const TImageGame* Game;
    std::filesystem::path File;
    std::string ListLine;
};

// The file names ExtractGames gives the user games of Contents, in menu
// order: the menu name (its first 120 characters) with every character a file
// name may not hold (and none that fitting keeps) made "_", "_" around a name
// that starts or ends
// with a space or a dot or that names a device, and "_" added until no two
// names are the same. Fitting such a name to the machine drops the "_" and
// gives the menu name back; a list line names the game by its file name,
// relative to the list ("FILE|NAME", its control characters as "?", only
// where fitting does not give the name back).
std::vector<TExtractedGame> PlanExtraction(const TImageContents& Contents,
                                           const std::filesystem::path& Folder);

// Writes every user game of the image into Folder (created when missing) as
// NAME.nes and the list file games.txt of them in menu order, led by the
// line of the menu options the image shows (MenuOptionsOf, the title of
// our open menu, --same-half where PlacedInHalves), each file
// written whole or not at all: every file is prepared before any is put in
// place. Built-in programs are left out: the machine adds its own again.
// InputFile (the image) is never written over, whatever name reaches it; a
// file of the same name already in Folder is refused unless Replace.
// BeforeCommit, when given, is called with the plan once every file is ready
// and before the first is put in place; when it throws, nothing is written.
std::vector<TExtractedGame>
ExtractGames(const TImageContents& Contents, std::span<const uint8_t> Image,
             const std::filesystem::path& Folder, const std::filesystem::path& InputFile = {},
             bool Replace = false,
             const std::function<void(const std::vector<TExtractedGame>&)>& BeforeCommit = {});

// The files ExtractGames would write into Folder (the games', then the list
// file) that are there already.
std::vector<std::filesystem::path> FilesExtractionReplaces(const TImageContents& Contents,
                                                           const std::filesystem::path& Folder);

// The name of the list file ExtractGames writes.
constexpr const char* ExtractListName = "games.txt";
