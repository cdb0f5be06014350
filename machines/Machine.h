#pragma once

// A machine's descriptor: everything Romloom knows about one machine, stated
// once in its family's file as a constexpr TMachine. The list of them all is
// Machines() (machines/Catalog.h); every per-machine table is read from it.

#include "builder/BuildMachine.h"

#include <array>
#include <cstdint>
#include <span>

class TRomloom;
class TImageView;
struct TImageContents;
struct TFirmwareLayout;
struct TOptionSites;

// A firmware chunk: its name, its length and where in the ROM it goes.
struct TChunkSpec {
    const char* Name;
    uint32_t Length;
    uint32_t Offset;
};

// A write window [Start, End) as the profile sets it, before placement.
struct TWindowRange {
    uint32_t Start;
    uint32_t End; // exclusive
};

// The game records a machine's menu reads, and so which games it takes.
enum class TRecordFamily { TwelveByte, Launch, ElevenByte, NineByte };

// A second file a MAME driver loads beside the flash image (an internal ROM
// of the SoC, a protection chip). Nobody may ship these: the user dumps them.
struct TMameExtraFile {
    const char* Name;
    uint32_t Size;
    bool Required; // MAME refuses to start without it
};

// How MAME emulates the machine from its flat flash image: the driver, the
// name of the ROM file the driver looks for in ROMPATH/DRIVER/, the size of
// that file (a smaller image is zero-padded to it) and the extra files.
struct TMameDriver {
    const char* Driver;  // nullptr: MAME has no driver for this machine
    const char* RomFile; // nullptr with Driver
    uint32_t FileSize;
    std::span<const TMameExtraFile> Extras;
    const char* Status; // MAME's own word for how well the driver works
};

enum class TFlashBus {
    Spi,      // a serial chip: flashrom reads and writes it through e.g. a CH341A
    Parallel, // a parallel NOR chip: needs a parallel-flash programmer
};

// The flash chip the machine keeps its firmware in, as MAME's ROM file name
// for the machine names it.
struct TFlashChip {
    const char* Name; // "" where MAME's file name names no chip
    TFlashBus Bus;
    uint32_t Size; // the chip's size in bytes; larger than the ROM size on the FC Pocket
};

// A whole-flash dump of the stock firmware that MAME lists (`mame -listxml
// DRIVER`): its name, size and checksums, never its bytes.
struct TStockDumpFile {
    const char* Driver; // MAME's driver (set) name
    const char* File;   // the ROM file name MAME looks for
    uint32_t Size;
    uint32_t Crc32;
    const char* Sha1; // 40 lower-case hexadecimal digits
};

// The dump of the machine's own MAME driver.
constexpr TStockDumpFile DriverDump(const TMameDriver& Mame, uint32_t Crc32, const char* Sha1) {
    return {Mame.Driver, Mame.RomFile, Mame.FileSize, Crc32, Sha1};
}

// The machine's steps: build the image in the builder, read a built image
// back, and list where the build writes into the firmware.
using TReader = void (*)(const TImageView& Rom, TImageContents& Contents);
using TLayoutMaker = TFirmwareLayout (*)();

struct TMachine {
    // The catalog entry.
    uint32_t Number;
    const char* Prefix;
    const char* DisplayName;
    uint32_t MaxGames;
    uint32_t SupportFlags;
    uint32_t DefaultWidth; // menu line width in characters
    uint32_t MinDigits;    // the game number takes at least this many cells
    const char* SupportedMappers;
    const char* Notes;
    const char* ExtraChars; // name characters beyond A-Z, 0-9 and space
    uint32_t RomSize;
    std::span<const TChunkSpec> Firmware; // loaded in this order
    bool HasTestProgram; // registers a built-in "_TEST" program of 40960 bytes last

    // What its build allows, known without its firmware.
    std::array<TWindowRange, 3> Windows;
    uint32_t NameRoom; // bytes of names, one end byte per name included
    TRecordFamily Records;
    // The size of the halves one address line selects for PRG and CHR alike,
    // or 0 when PRG and CHR are reached without such a shared line.
    uint32_t SharedLineHalf;
    bool ChrRam; // the chip maps CHR RAM in for a game without CHR data
    // The places the test image writes STA $2001 over.
    std::span<const uint32_t> TestPatch;

    // Its steps.
    TProfile Make;
    TReader Read;
    TLayoutMaker Layout;
    // Where its menu options live (machines/OptionSites.h); SupportFlags follow from them.
    const TOptionSites* OptionSites;

    // Outside the program: MAME, the flash chip, the known stock dumps.
    TMameDriver Mame;
    TFlashChip Flash;
    std::span<const TStockDumpFile> StockDumps;
};

// Words and sizes the descriptors share.
namespace MachineFacts {
constexpr const char* TestMenu = "Hold A+B during power-on/reset to enter test menu.";
constexpr const char* Mappers04 = "0 and 4";
constexpr const char* LaunchChars = "!\"#$%&'-.()";
constexpr uint32_t MiB = 0x100000;
inline constexpr TMameExtraFile InternalRom[] = {{"internal.bin", 4096, true}};
} // namespace MachineFacts
