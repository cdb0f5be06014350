#pragma once

// Checks that a dump holds a machine's firmware: wherever the machine's
// profile writes, the dump must hold what the profile expects there (an
// instruction where NOPs or a jump go, run-length data where the background
// is blanked, list values on the screen), and its reset vector must lead
// into the firmware's code.

#include "firmware/ChunkStore.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TFirmwareCheck {
    std::string Name; // "reset vector at 0x7FFFC", "no music code at 0x7F0EC"
    bool Passed = false;
    std::string Detail; // what was found
};

// Every check of Machine's firmware on Flash, laid out as the machine's
// whole flash; only bytes inside the machine's firmware chunks are read.
std::vector<TFirmwareCheck> CheckFirmware(uint32_t Machine, std::span<const uint8_t> Flash);

// The same checks on the machine's firmware chunks each on its own: Chunks[i]
// holds its i-th chunk, and an empty one reads as erased flash.
std::vector<TFirmwareCheck> CheckFirmwareChunks(uint32_t Machine,
                                                const std::vector<std::vector<uint8_t>>& Chunks);

// The checks of the firmware part of a built image: those of CheckFirmware
// and "firmware content", which fails where most of the firmware chunks look
// like random data (patched sites pass on any bytes under the patch).
std::vector<TFirmwareCheck> CheckImageFirmware(uint32_t Machine, std::span<const uint8_t> Image);

bool AllPassed(const std::vector<TFirmwareCheck>& Checks);

// The names of the failed checks, joined with ", ".
std::string FailedChecks(const std::vector<TFirmwareCheck>& Checks);

// The "known dump" check of a dump with this SHA-1 (40 lower-case digits):
// passed for a stock dump MAME lists for Machine, failed for one of another
// machine, nullopt for a dump MAME does not list.
std::optional<TFirmwareCheck> KnownDumpCheck(uint32_t Machine, const std::string& Sha1);

// What a dump of a machine's flash chip turned out to be.
struct TDumpReport {
    uint32_t Machine = 0;
    std::vector<uint8_t> Flash;     // as it is imported: trimmed, and swapped when asked
    std::vector<std::string> Notes; // what was done to the dump, what it is known as
    std::vector<TFirmwareCheck> Checks;
    std::vector<std::string> Findings; // when a check fails: what the dump looks like instead
    bool ByteSwapped = false;          // it fails, but passes with its bytes swapped
    bool OpenMenu = false;             // it holds Romloom's own open menu, not firmware
    std::string FlashSha256;           // of Flash, where reading the dump worked it out
    bool Passed() const { return !OpenMenu && AllPassed(Checks); }
};

// What reading a dump works out on the way, so that examining and importing
// it need not go through its bytes again: of the whole dump, and of its
// first bytes up to the machine's ROM size (the flash that is imported).
struct TDumpSums {
    uint32_t Crc32 = 0;
    uint32_t FlashCrc32 = 0;
    std::array<uint64_t, 256> FlashCounts{}; // how often each byte value occurs
    std::string FlashSha256;
    // Past the flash: the one value every byte there holds, if so; and
    // whether those bytes repeat the flash's from its start.
    std::optional<uint8_t> RestByte;
    bool RestRepeatsFlash = true;
};

struct TReadDump {
    std::vector<uint8_t> Bytes;
    TDumpSums Sums;
};

// Reads a dump of Machine's flash chip, working out its sums on other threads
// while it is read. Fails as ReadWholeFile.
TReadDump ReadDump(uint32_t Machine, const std::filesystem::path& File);

// The note of a dump whose 16-bit words were swapped as asked, and the
// finding of one that passes only with them swapped (ByteSwapped); each front
// end adds how to ask for the swap in its own words.
extern const char* const ByteSwapNote;
extern const char* const ByteSwappedFinding;

// "it fails CHECK, CHECK; FINDING; FINDING": why a report did not pass; for
// a dump of our own open menu, only that it is one.
std::string FailureText(const TDumpReport& Report);

// Examines a dump of Machine's flash chip (named DumpName in messages): a
// dump of twice the ROM size whose halves are equal or whose second half is
// blank, or a dump of a chip larger than the ROM, is cut to the ROM size;
// ByteSwap swaps the two bytes of every 16-bit word first. Fails with a
// message for a dump of any other size.
TDumpReport ExamineDump(uint32_t Machine, std::vector<uint8_t> Dump, bool ByteSwap,
                        const std::string& DumpName);
// The same on a dump ReadDump read, from its sums; the report's FlashSha256
// is set unless ByteSwap.
TDumpReport ExamineDump(uint32_t Machine, TReadDump Dump, bool ByteSwap,
                        const std::string& DumpName);

// The same checks on the firmware chunks Store finds for Machine, each read
// on its own where a build places it (Flash stays empty); a missing or
// wrong-length chunk fails its own check, and so does one only the program
// itself carries (the checks are for the machine's own firmware).
TDumpReport ExamineChunks(uint32_t Machine, const TChunkSource& Store);
