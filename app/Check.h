#pragma once

// The check of a game list: everything a build for the chosen machine and
// options would refuse, per game and for the whole list, and what it would
// warn about, known without firmware and without building.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TNesGame;
class TRomloom;

enum class TSeverity { Warning, Error };

struct TFinding {
    TSeverity Severity;
    std::string Message;
};

// One game as the check sees it.
struct TCheckGame {
    std::string FileName;    // as given, for messages
    std::string Name;        // what the menu name is fitted from: chosen, tidied or base name
    bool NameChosen = false; // Name was chosen or tidied, not the bare base name (FitMenuName)
    std::string LoadError;   // the loader's message; empty when the game loaded
    uint32_t PrgSize = 0;
    uint32_t ChrSize = 0;
    uint16_t Mapper = 0; // the full mapper number
    bool FourScreen = false;
    uint32_t DataCrc = 0; // CRC-32 of the PRG data followed by the CHR data
};

// Describes a loaded game (Name is left empty).
TCheckGame DescribeGame(const TNesGame& Game, const std::string& FileName);
// Loads FileName (UTF-8) as the builder would and describes it; a failure
// lands in LoadError.
TCheckGame LoadForCheck(const std::string& FileName);

struct TGameVerdict {
    std::string MenuName; // fitted for the game's number
    std::vector<TFinding> Findings;
    bool Refused() const;
    bool Warned() const;
};

struct TCheckResult {
    std::vector<TGameVerdict> Games;    // one per game, in list order
    std::vector<TFinding> ListFindings; // what concerns the list as a whole
    uint32_t GameLimit = 0;
    uint64_t NameBytes = 0; // name room the names take, built-in programs included
    uint32_t NameRoom = 0;
    uint64_t RomSize = 0;
    uint64_t RomFree = 0;      // room left in the write windows after placement
    double RomSpaceUsed = 0.0; // as Make would report it
    // True when nothing is refused: Make would succeed given the firmware.
    bool BuildWouldSucceed() const;
};

// Checks Games for Rom's machine and options. Each game gets every reason
// the build would refuse it for (errors) and what may go wrong in the menu
// (warnings); the gauges are projected as placement would fill the windows.
TCheckResult CheckGames(const TRomloom& Rom, std::span<const TCheckGame> Games);
