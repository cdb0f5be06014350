#include "machines/Catalog.h"

#include "base/Error.h"

#include <array>

namespace {

constexpr TChunkSpec M01[] = {{"M01_00060000", 0x20000, 0x60000},
                              {"M01_007FA000", 0x6000, 0x7FA000}};
constexpr TChunkSpec M02[] = {{"M02_00060000", 0x20000, 0x60000},
                              {"M02_007FA000", 0x6000, 0x7FA000}};
constexpr TChunkSpec M03[] = {{"M03_00060000", 0x20000, 0x60000}};
constexpr TChunkSpec M04[] = {{"M04_00000000", 0x30000, 0x0},
                              {"M04_0006C000", 0x8000, 0x6C000},
                              {"M04_00078000", 0x8000, 0x78000},
                              {"M04_003FA000", 0x6000, 0x3FA000}};
constexpr TChunkSpec M05[] = {{"M05_00000000", 0x80000, 0x0}, {"M05_007FA000", 0x6000, 0x7FA000}};
constexpr TChunkSpec M06[] = {{"M06_00060000", 0x20000, 0x60000}};
constexpr TChunkSpec M07[] = {{"M07_00000000", 0x100000, 0x0}, {"M07_003FA000", 0x6000, 0x3FA000}};
constexpr TChunkSpec M08[] = {{"M08_00000000", 0x40000, 0x0},
                              {"M08_00060000", 0x20000, 0x60000},
                              {"M08_00080000", 0x80000, 0x80000}};
constexpr TChunkSpec M09[] = {{"M09_00000000", 0x80000, 0x0}, {"M09_01FD8000", 0x8000, 0x1FD8000}};
constexpr TChunkSpec M10[] = {{"M10_0006C000", 0x14000, 0x6C000},
                              {"M10_000EC000", 0x4000, 0xEC000},
                              {"M10_01880000", 0xD0000, 0x1880000},
                              {"M10_01FFA000", 0x6000, 0x1FFA000}};
constexpr TChunkSpec M11[] = {{"M11_00060000", 0x20000, 0x60000}};
constexpr TChunkSpec M12[] = {{"M12_00060000", 0x20000, 0x60000}};
constexpr TChunkSpec M13[] = {{"M13_00060000", 0x20000, 0x60000}};
constexpr TChunkSpec M14[] = {{"M14_00073000", 0xD000, 0x73000}};
constexpr TChunkSpec M18[] = {{"M18_00070000", 0x10000, 0x70000}};

constexpr const char* TestMenu = "Hold A+B during power-on/reset to enter test menu.";
constexpr const char* Mappers04 = "0 and 4";
constexpr const char* Launch = "!\"#$%&'-.()";
constexpr uint32_t MiB = 0x100000;

// Machine 13 takes 227 games: its 2,048-byte record area in front of the
// index table holds no more nine-byte records.
constexpr std::array<TMachineInfo, 15> Catalog = {{
    // Number, prefix, display name, max games, flags, width, min digits, mappers, notes, extras,
    // ROM size, firmware, test
    {0, "M01", "Mini/Micro Arcade Machine (240-in-1) [white]", 240, 0x7F, 22, 1, Mappers04,
     TestMenu, "'()-!.", 8 * MiB, M01, false},
    {1, "M02", "Mini/Micro Arcade Machine (240-in-1) [black]", 240, 0x7F, 22, 1, Mappers04,
     TestMenu, "'()-!.", 8 * MiB, M02, false},
    {2, "M03", "My Arcade Retro Machine (200-in-1) [v1]", 200, 0xFF, 24, 1, Mappers04, TestMenu,
     Launch, 8 * MiB, M03, true},
    {11, "M12", "My Arcade Retro Machine (200-in-1) [v2]", 200, 0xFF, 24, 1, Mappers04, TestMenu,
     Launch, 8 * MiB, M12, true},
    {3, "M04", "SY-888B (288-in-1)", 240, 0x7F, 30, 1, Mappers04, "none", "@'()-!.", 4 * MiB, M04,
     false},
    {4, "M05", "SY-889 (300-in-1)", 274, 0x00, 22, 1, Mappers04, "none", "@'()-!.", 8 * MiB, M05,
     false},
    {5, "M06", "Retro TV Games (200-in-1)", 200, 0xFF, 24, 1, Mappers04, TestMenu, Launch, 8 * MiB,
     M06, true},
    {6, "M07", "Coolboy RS-18 (280-in-1)", 100, 0x00, 20, 1, Mappers04, "none", "@", 4 * MiB, M07,
     false},
    {7, "M08", "FC Pocket (600-in-1)", 600, 0xFF, 24, 1, "0, 1, 2, 3 and 4", "none", "@'()-!.",
     64 * MiB, M08, false},
    {8, "M09", "BittBoy (300-in-1)", 300, 0x7F, 20, 1, Mappers04, TestMenu, "&'.()-!", 32 * MiB,
     M09, false},
    {9, "M10", "My Arcade Gamer V Portable Handheld (220-in-1)", 220, 0x7F, 20, 1, Mappers04,
     "none", "'.", 32 * MiB, M10, false},
    {10, "M11", "Lexibook Cyber Arcade (200-in-1)", 200, 0xFF, 24, 1, Mappers04, TestMenu, Launch,
     8 * MiB, M11, true},
    {12, "M13", "RED5 Retro Mini Arcade (240-in-1)", 200, 0xFF, 24, 1, Mappers04, "none", Launch,
     8 * MiB, M13, true},
    {13, "M14", "HKB-502 (268-in-1)", 227, 0xFB, 16, 2, Mappers04,
     "Hold A+B+UP during power-on/reset to enter test menu.", "&'-", 4 * MiB, M14, false},
    {17, "M18", "Gaming Tech CT-885 (200-in-1)", 200, 0xFF, 24, 1, Mappers04, TestMenu, Launch,
     8 * MiB, M18, true},
}};

constexpr TMachineInfo Unknown = {NoMachine, "",     "", 0, 0x00, 100,  1,
                                  Mappers04, "none", "", 0, {},   false};

} // namespace

std::span<const TMachineInfo> Machines() {
    return Catalog;
}

const TMachineInfo* FindMachine(uint32_t Number) {
    for (const TMachineInfo& Machine : Catalog)
        if (Machine.Number == Number)
            return &Machine;
    return nullptr;
}

const TMachineInfo& UnknownMachine() {
    return Unknown;
}

std::string ChunkPrefix(uint32_t Number) {
    return Format("M%.2u", Number + 1);
}

std::string PictureChunkName(uint32_t Number) {
    return ChunkPrefix(Number) + "_IMAGE";
}

std::string TestChunkName(uint32_t Number) {
    return ChunkPrefix(Number) + "_TEST";
}

uint32_t CatalogChunkLength(const std::string& Name) {
    for (const TMachineInfo& Machine : Catalog) {
        for (const TChunkSpec& Chunk : Machine.Firmware)
            if (Name == Chunk.Name)
                return Chunk.Length;
        if (Machine.HasTestProgram && Name == TestChunkName(Machine.Number))
            return TestProgramLength;
    }
    return 0;
}
