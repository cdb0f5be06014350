#pragma once

// Fixtures the tests make themselves: temporary folders, small iNES files and
// synthetic firmware chunks (deterministic bytes, never real firmware).

#include "builder/Romloom.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Sets an environment variable for the life of the object, then restores it
// or unsets it again: tests that share one process must not leave it behind.
class TScopedEnv {
public:
    TScopedEnv(const char* Name, const std::string& Value);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// A fresh folder that is removed with everything in it at scope exit.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::filesystem::path& Path() const { return FPath; }
    std::filesystem::path operator/(const std::string& Name) const { return FPath / Name; }

private:
    std::filesystem::path FPath;
};

// A small iNES game. PRG and CHR bytes are deterministic and depend on Seed;
// the last four PRG bytes hold the vectors, with reset vector 0x8000 + Seed.
struct TNesSpec {
    uint32_t PrgSize = 0x8000;
    uint32_t ChrSize = 0x2000;
    uint16_t Mapper = 0;
    bool Vertical = true;
    bool Nes20 = false;
    uint8_t Seed = 1;
};
std::vector<uint8_t> MakeNesFile(const TNesSpec& Spec);
std::filesystem::path WriteNesFile(const std::filesystem::path& Folder, const std::string& Name,
                                   const TNesSpec& Spec);

// Writes Bytes to a file, creating or replacing it.
void WriteBytes(const std::filesystem::path& File, const std::vector<uint8_t>& Bytes);
// A shell script Dir/Name running Body, executable by its owner (POSIX tests).
std::filesystem::path Script(const TTempDir& Dir, const std::string& Name,
                             const std::string& Body);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& File);
// A stand-in MAME, Dir/bin/mame, that saves Picture as its snapshot
// menu.png in the folder its -snapshot_directory names (POSIX tests).
std::filesystem::path SnapshotMame(const TTempDir& Dir, const std::filesystem::path& Picture);

// The byte synthetic firmware holds at image offset Offset: never 0x00 or
// 0xFF, so fills and blanked tables stand out.
uint8_t SyntheticByte(uint32_t Offset);

// Synthetic firmware for one machine: every firmware chunk of the catalog at
// its right length, filled with SyntheticByte of its image offsets. Set
// places known bytes by image offset (e.g. a run-length block at the
// background offset), in whichever chunk covers it.
class TSyntheticFirmware {
public:
    explicit TSyntheticFirmware(uint32_t Machine);
    void Set(uint32_t ImageOffset, const std::vector<uint8_t>& Bytes);
    // A small well-formed run-length block: 03 41 82 10 11 00.
    void SetRle(uint32_t ImageOffset);
    // Writes the chunks as NAME.bin files into Folder.
    void WriteTo(const std::filesystem::path& Folder) const;
    const std::map<std::string, std::vector<uint8_t>>& Chunks() const { return FChunks; }
    // The byte this firmware holds at an image offset (0xFF outside every chunk).
    uint8_t At(uint32_t ImageOffset) const;

private:
    uint32_t FMachine;
    std::map<std::string, std::vector<uint8_t>> FChunks;
};

extern const std::vector<uint8_t> SampleRle;        // 03 41 82 10 11 00
extern const std::vector<uint8_t> SampleRleBlanked; // 03 FF 82 FF FF 00

// A builder for Machine that reads chunks from Folder only.
TRomloom MakeBuilder(uint32_t Machine, const std::filesystem::path& Folder);

// Runs Make and returns the image.
std::vector<uint8_t> Build(TRomloom& Rom, bool Header = false);

// Reads a little-endian word from a byte vector.
uint16_t WordAt(const std::vector<uint8_t>& Bytes, size_t Offset);

// The message of the TRomloomError that Action throws, or "(no error)".
std::string MessageOf(const std::function<void()>& Action);

// Count bytes of Image from Offset.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& Image, uint32_t Offset, uint32_t Count);

// True when every byte of Image in [From, To) is Value.
bool AllOf(const std::vector<uint8_t>& Image, uint32_t From, uint32_t To, uint8_t Value);

// True in a build under AddressSanitizer. MAME and flashrom run in the debug
// build's tests only: neither is instrumented, and the C++ that prepares their
// runs is the same in both builds and is tested under the sanitizers without them.
bool SanitizedBuild();
// The Linux build's flashrom for tests on its emulated chip; empty on Windows
// and in a sanitized build (flashrom is not instrumented), whose tests skip it.
std::filesystem::path InstalledFlashrom();
// True for a machine whose images a sanitized build leaves to the debug
// build's tests where a test walks every machine: images above 8 MiB (the
// BittBoy, the Gamer V, the FC Pocket), slow to pass over under ASan, run the
// code the 4 and 8 MiB machines run.
bool TooLargeUnderSanitizers(uint32_t Machine);
