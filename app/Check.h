#pragma once

// The check of a game list: everything a build for the chosen machine and
// options would refuse, per game and for the whole list, and what it would
// warn about, known without firmware and without building. Placement is the
// builder's own planner, so the check agrees with Make on every option.

#include "base/Error.h"
#include "builder/Placement.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TNesGame;
class TRomloom;

enum class TSeverity { Warning, Error };

// What a finding is about; its remedy and severity follow from it.
enum class TFindingKind {
    NoMachine,         // no machine, or one the catalog does not know
    TooManyGames,      // the list holds more games than the machine takes
    GameLimit,         // a game past the machine's limit
    LoadFailed,        // the file is no game the builder loads
    RecordRefused,     // sizes or mapper the machine's game records cannot hold
    NoDataRoom,        // its PRG or CHR block fits in no write window
    NoRoomInHalf,      // its blocks fit in no one half of the image, each game kept in one half
    NoNameRoom,        // the names overflow the machine's name room
    UnsupportedMapper, // a mapper the machine does not list: it may not run
    FourScreen,        // four-screen mirroring, which the menu cannot set
    ChrRam,            // CHR RAM on a chip that has none
    SameData,          // the same PRG and CHR data as an earlier game
    NameLeftOut,       // characters of the name the menu cannot show
    NameEmpty,         // nothing of the name is left for the menu
    NameCut,           // the name is cut to the menu's width
    SplitHalves,       // PRG and CHR in different halves of the image
};

struct TFinding {
    static constexpr uint32_t WholeList = 0xFFFFFFFF;
    TSeverity Severity;
    TFindingKind Kind;
    uint32_t Game = WholeList; // index into the checked list, or WholeList
    TRemedy Remedy = TRemedy::None;
    std::string Message;
};

// The finding of Kind about Game, its severity and remedy filled in.
TFinding MakeFinding(TFindingKind Kind, uint32_t Game, std::string Message);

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

struct TCheckResult {
    std::vector<std::string> MenuNames; // one per game, fitted for its number
    // Every finding, one list: the games' in list order, then the list's own.
    std::vector<TFinding> Findings;
    // The placement of the games within the limit that loaded, the built-in
    // program last; PlanGames maps its table back to list indices (WholeList
    // for the built-in program).
    TPlacementPlan Plan;
    std::vector<uint32_t> PlanGames;
    uint32_t GameLimit = 0;
    uint64_t NameBytes = 0; // name room the names take, built-in programs included
    uint32_t NameRoom = 0;
    uint64_t RomSize = 0;
    uint64_t RomFree = 0;      // room left in the write windows after placement
    double RomSpaceUsed = 0.0; // as Make would report it

    // The findings about game Game (WholeList: the list's own), in order.
    std::vector<TFinding> FindingsOf(uint32_t Game) const;
    bool Refused(uint32_t Game) const; // an error about Game
    bool Warned(uint32_t Game) const;  // a warning about Game
    // True when nothing is refused: Make would succeed given the firmware.
    bool BuildWouldSucceed() const;
};

// Checks Games for Rom's machine and options. Each game gets every reason
// the build would refuse it for (errors) and what may go wrong in the menu
// (warnings); the gauges are projected as placement would fill the windows.
TCheckResult CheckGames(const TRomloom& Rom, std::span<const TCheckGame> Games);

// What a Make that succeeded warns about, with the kinds and texts the check
// gives for the same games: per game an unsupported mapper, four-screen
// mirroring, CHR RAM the chip lacks and PRG and CHR in different halves, and
// one summary of the split games for the whole list. Game is the builder's
// table index.
std::vector<TFinding> BuildFindings(const TRomloom& Rom);
