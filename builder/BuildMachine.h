#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TRomloom;
class TChunkSource;

// Support flag bits: which menu options a machine honours.
enum : uint32_t {
    SupportListX = 0x01,
    SupportListY = 0x02,
    SupportListW = 0x04,
    SupportListH = 0x08,
    SupportNoMusic = 0x10,
    SupportNoBackground = 0x20,
    SupportNoGameNumbers = 0x40,
    SupportNoTitle = 0x80,
};

constexpr uint32_t NoMachine = 0xFFFFFFFF;
constexpr const char* BaseNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";

// A machine's build procedure: lays out the whole image in the builder.
using TProfile = void (*)(TRomloom& Rom);

// What the builder knows of the machine it builds for. The machines layer
// fills it (BuildMachine in machines/Profiles.h); the builder looks nothing
// up itself. The defaults describe no machine: no games, no profile.
struct TBuildMachine {
    uint32_t Number = NoMachine;
    const char* DisplayName = ""; // "" outside the catalog
    uint32_t MaxGames = 0;
    uint32_t SupportFlags = 0;
    std::string NameChars = BaseNameChars; // every character a menu name may hold
    uint32_t DefaultWidth = 100;           // menu line width in characters
    uint32_t MinDigits = 1;                // the game number takes at least this many cells
    uint32_t RomSize = 0;
    // The bytes the write windows hold for game data, all together: a list
    // whose games add up to more can never be placed.
    uint64_t GameRoom = 0;
    // The size of the halves one address line selects for PRG and CHR alike
    // (placement keeps a game in one with --same-half), or 0.
    uint32_t SharedLineHalf = 0;
    // Where the open menu keeps its title block, for machines that have one.
    std::optional<uint32_t> TitleBlock;
    TProfile Profile = nullptr; // nullptr: not a machine Romloom builds for
    // The length a named chunk must have, 0 when any length will do.
    uint32_t (*ChunkLength)(const std::string& Name) = nullptr;
    // Where chunks come from when the builder was given no chunk source.
    const TChunkSource* BuiltIns = nullptr;
};
