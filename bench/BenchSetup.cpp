// Writes the inputs of scripts/bench into FOLDER: synthetic firmware that
// passes its machine's checks (never real firmware), synthetic games, and a
// whole-chip dump, with argument files (one argument a line) for the commands
// the script times.
//
// Usage: bench_setup FOLDER
//   FOLDER/CASE/firmware/  the machine's chunks
//   FOLDER/CASE/games.args the case's game files, in menu order
//   FOLDER/CASE/chunks.args the chunk files (what the least-work make reads besides)
//   FOLDER/CASE/sizes.args PRG + CHR bytes of each game (for extract's floor)
//   FOLDER/CASE/machine    the machine number; FOLDER/CASE/rom_size its ROM size
//   FOLDER/import/dump.bin the machine 7 chip's whole 128 MiB, and pieces.args
//                          OFFSET:LENGTH of each firmware chunk
#include "machines/Catalog.h"
#include "machines/GameRoom.h"
#include "support/PassingFirmware.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TGameGroup {
    uint32_t Count;
    uint32_t PrgSize;
    uint32_t ChrSize;
    uint8_t Mapper;
};

struct TCase {
    const char* Name;
    uint32_t Machine;
    std::vector<TGameGroup> Groups;
};

std::vector<uint8_t> GameFile(const TGameGroup& Group, uint32_t Seed) {
    std::vector<uint8_t> File(16 + size_t{Group.PrgSize} + Group.ChrSize);
    const uint8_t Header[] = {'N',
                              'E',
                              'S',
                              0x1A,
                              uint8_t(Group.PrgSize / 0x4000),
                              uint8_t(Group.ChrSize / 0x2000),
                              uint8_t((Group.Mapper & 0x0F) << 4 | 1),
                              uint8_t(Group.Mapper & 0xF0)};
    std::copy(std::begin(Header), std::end(Header), File.begin());
    for (uint32_t i = 0; i < Group.PrgSize + Group.ChrSize; ++i)
        File[16 + i] = uint8_t(i * 7 + Seed * 13 + (i >> 9));
    return File;
}

void WriteLines(const fs::path& File, const std::vector<std::string>& Lines) {
    std::ofstream Out(File, std::ios::trunc);
    for (const std::string& Line : Lines)
        Out << Line << '\n';
    if (!Out)
        throw std::runtime_error("cannot write " + File.string());
}

void WriteCase(const TCase& Case, const fs::path& Folder) {
    fs::remove_all(Folder);
    fs::create_directories(Folder / "games");
    TSyntheticFirmware Firmware = MakePassingFirmware(Case.Machine);
    Firmware.WriteTo(Folder / "firmware");
    std::vector<std::string> Games, Chunks, Sizes;
    for (const auto& Chunk : Firmware.Chunks())
        Chunks.push_back((Folder / "firmware" / (Chunk.first + ".bin")).string());
    uint32_t Seed = 0;
    for (const TGameGroup& Group : Case.Groups)
        for (uint32_t i = 0; i < Group.Count; ++i, ++Seed) {
            // Short names, so that every menu name fits the machine's name room.
            char Name[16];
            std::snprintf(Name, sizeof Name, "g%03u.nes", Seed);
            WriteBytes(Folder / "games" / Name, GameFile(Group, Seed));
            Games.push_back((Folder / "games" / Name).string());
            Sizes.push_back(std::to_string(Group.PrgSize + Group.ChrSize));
        }
    WriteLines(Folder / "games.args", Games);
    WriteLines(Folder / "chunks.args", Chunks);
    WriteLines(Folder / "sizes.args", Sizes);
    WriteLines(Folder / "machine", {std::to_string(Case.Machine)});
    WriteLines(Folder / "rom_size", {std::to_string(FindMachine(Case.Machine)->RomSize)});
}

// The whole 128 MiB chip of machine 7: its firmware where the machine has
// it, the second half erased, as a first dump of a new machine is.
void WriteImport(const fs::path& Folder) {
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    const TMachineInfo& Machine = *FindMachine(7);
    std::vector<uint8_t> Dump = WholeFlash(7, MakePassingFirmware(7));
    Dump.resize(2 * size_t{Machine.RomSize}, 0xFF);
    WriteBytes(Folder / "dump.bin", Dump);
    std::vector<std::string> Pieces;
    for (const TChunkSpec& Chunk : Machine.Firmware)
        Pieces.push_back(std::to_string(Chunk.Offset) + ":" + std::to_string(Chunk.Length));
    WriteLines(Folder / "pieces.args", Pieces);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_setup FOLDER\n");
        return 2;
    }
    fs::path Work = argv[1];
    // A real list's mix: many small games and some large ones; and a list of
    // large games that fills nearly all of machine 7's room.
    uint32_t Fill = uint32_t((GameRoom(7) - (1u << 20)) / 0x40000);
    const TCase Cases[] = {
        {"m7", 7, {{500, 0x8000, 0x2000, 0}, {100, 0x20000, 0x20000, 4}}},
        {"m8", 8, {{250, 0x8000, 0x2000, 0}, {50, 0x20000, 0x20000, 4}}},
        {"m7-full", 7, {{Fill, 0x20000, 0x20000, 4}}},
    };
    try {
        for (const TCase& Case : Cases)
            WriteCase(Case, Work / Case.Name);
        WriteImport(Work / "import");
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "bench_setup: %s\n", Error.what());
        return 1;
    }
    return 0;
}
