// Examining a dump or a build's firmware: its size and content, the checks
// of its firmware, and what a failing dump looks like instead.
#include "firmware/FirmwareCheck.h"

#include "base/Checksums.h"
#include "base/Error.h"
#include "base/Pieces.h"
#include "machines/Catalog.h"
#include "machines/FlashChips.h"
#include "machines/OpenMenu.h"
#include "machines/StockDumps.h"
#include "platform/Files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Whole-dump entropy above this (bits per byte) is noise, not code and tiles.
constexpr double RandomEntropy = 7.995;

std::vector<uint8_t> SwapBytes(std::span<const uint8_t> Data) {
    std::vector<uint8_t> Swapped(Data.begin(), Data.end());
    for (size_t i = 0; i + 1 < Swapped.size(); i += 2)
        std::swap(Swapped[i], Swapped[i + 1]);
    return Swapped;
}

// True when every byte of Data is Value: the first block byte by byte, then
// each block against the one before it, with memcmp's speed.
bool AllBytesAre(std::span<const uint8_t> Data, uint8_t Value) {
    size_t Block = std::min<size_t>(Data.size(), 4096);
    if (!std::all_of(Data.begin(), Data.begin() + Block, [&](uint8_t b) { return b == Value; }))
        return false;
    return Data.size() == Block ||
           std::memcmp(Data.data(), Data.data() + Block, Data.size() - Block) == 0;
}

using TByteCounts = std::array<uint64_t, 256>;

TByteCounts CountBytes(std::span<const uint8_t> Data) {
    // Four tables, so that runs of one byte value do not wait on one counter.
    std::array<TByteCounts, 4> Tables{};
    size_t i = 0;
    for (; i + 4 <= Data.size(); i += 4) {
        ++Tables[0][Data[i]];
        ++Tables[1][Data[i + 1]];
        ++Tables[2][Data[i + 2]];
        ++Tables[3][Data[i + 3]];
    }
    for (; i < Data.size(); ++i)
        ++Tables[0][Data[i]];
    for (size_t Table = 1; Table < Tables.size(); ++Table)
        for (size_t Byte = 0; Byte < 256; ++Byte)
            Tables[0][Byte] += Tables[Table][Byte];
    return Tables[0];
}

double EntropyOf(const TByteCounts& Counts, uint64_t Total) {
    double Bits = 0;
    for (uint64_t Count : Counts)
        if (Count) {
            double p = double(Count) / double(Total);
            Bits -= p * std::log2(p);
        }
    return Bits;
}

double Entropy(std::span<const uint8_t> Data) {
    // A whole dump is counted in a few pieces side by side.
    TByteCounts Counts{};
    for (const TByteCounts& Part : InPieces(Data, CountBytes))
        for (size_t Byte = 0; Byte < 256; ++Byte)
            Counts[Byte] += Part[Byte];
    return EntropyOf(Counts, Data.size());
}

// The SHA-1 of Dump where a stock dump MAME lists has its length and CRC-32,
// else empty: a dump of another length or CRC-32 is none of them, and its
// digest need not be worked out.
std::string StockDumpDigest(std::span<const uint8_t> Dump,
                            std::optional<uint32_t> KnownCrc = std::nullopt) {
    std::span<const TStockDump> Known = StockDumps();
    auto OfSize = [&](const TStockDump& Stock) { return Stock.Size == Dump.size(); };
    if (std::none_of(Known.begin(), Known.end(), OfSize))
        return {};
    uint32_t Crc = KnownCrc ? *KnownCrc : Crc32(Dump);
    if (std::none_of(Known.begin(), Known.end(),
                     [&](const TStockDump& Stock) { return OfSize(Stock) && Stock.Crc32 == Crc; }))
        return {};
    return Sha1Hex(Dump);
}

// "A (machine 2), B (machine 10)": the other machines of the same flash size
// whose checks the flash passes.
std::string LooksLike(const TMachineInfo& Machine, std::span<const uint8_t> Flash) {
    std::string Text;
    for (const TMachineInfo& Other : Machines())
        if (Other.Number != Machine.Number && Other.RomSize == Machine.RomSize &&
            AllPassed(CheckFirmware(Other.Number, Flash)))
            Text += Format("%s%s (machine %u)", Text.empty() ? "" : ", ", Other.DisplayName,
                           Other.Number);
    return Text;
}

// Blank and random dumps fail whatever their bytes happen to hold where the
// profile writes; the finding says what they are.
TFirmwareCheck CheckContent(TDumpReport& Report, const TByteCounts* Counts) {
    std::span<const uint8_t> Flash = Report.Flash;
    TFirmwareCheck Check{"dump content", false, {}};
    auto BitsPerByte = [&] { return Counts ? EntropyOf(*Counts, Flash.size()) : Entropy(Flash); };
    if (AllBytesAre(Flash, Flash[0])) {
        Check.Detail = Format("every byte is 0x%02X", Flash[0]);
        Report.Findings.push_back(
            Format("every byte of the dump is 0x%02X: the chip was not read (check the clip and "
                   "the programmer's wiring) or it is empty",
                   Flash[0]));
    } else if (double Bits = BitsPerByte(); Bits > RandomEntropy) {
        Check.Detail = Format("random data, %.4f bits per byte", Bits);
        Report.Findings.push_back("the dump looks like random data, not firmware: the chip was "
                                  "not read properly (check the clip and the programmer's wiring)");
    } else {
        Check.Passed = true;
        Check.Detail = Format("%.2f bits per byte", Bits);
    }
    return Check;
}

} // namespace

const char* const ByteSwapNote = "the two bytes of every 16-bit word were exchanged";
const char* const ByteSwappedFinding = "the dump is byte-swapped: with the two bytes of every "
                                       "16-bit word exchanged it passes every check";

namespace {

void AddFindings(TDumpReport& Report, const TMachineInfo& Machine, bool ByteSwap) {
    std::span<const uint8_t> Flash = Report.Flash;
    if (!Report.Findings.empty())
        return; // blank or random: nothing more to say
    std::vector<uint8_t> Swapped = SwapBytes(Flash);
    if (AllPassed(CheckFirmware(Machine.Number, Swapped))) {
        Report.ByteSwapped = !ByteSwap;
        Report.Findings.push_back(
            ByteSwap ? "without --byte-swap it passes every check: the dump is not byte-swapped"
                     : ByteSwappedFinding);
    }
    if (std::string Others = LooksLike(Machine, Flash); !Others.empty())
        Report.Findings.push_back("it looks like firmware of " + Others);
}

// A block whose bytes and whose steps from byte to byte both spread over
// nearly all 256 values is noise: code, tiles and tables repeat themselves.
constexpr size_t NoiseBlock = 4096;
constexpr double NoiseBits = 7.9;

bool LooksRandom(std::span<const uint8_t> Block) {
    std::vector<uint8_t> Steps(Block.size());
    for (size_t i = 1; i < Block.size(); ++i)
        Steps[i] = uint8_t(Block[i] - Block[i - 1]);
    return Entropy(Block) > NoiseBits && Entropy(Steps) > NoiseBits;
}

// A build writes its patches over whatever the chunks held, so patched sites
// pass on any bytes; noise shows in the blocks the build leaves alone.
TFirmwareCheck CheckImageContent(const TMachineInfo& Machine, std::span<const uint8_t> Image) {
    size_t Blocks = 0, Random = 0;
    for (const TChunkSpec& Chunk : Machine.Firmware)
        for (uint64_t At = Chunk.Offset; At + NoiseBlock <= uint64_t{Chunk.Offset} + Chunk.Length &&
                                         At + NoiseBlock <= Image.size();
             At += NoiseBlock) {
            ++Blocks;
            Random += LooksRandom(Image.subspan(size_t(At), NoiseBlock));
        }
    TFirmwareCheck Check{"firmware content", 2 * Random <= Blocks, {}};
    Check.Detail = Format("%zu of its %zu blocks of 4 KiB look like random data", Random, Blocks);
    return Check;
}
} // namespace

std::vector<TFirmwareCheck> CheckImageFirmware(uint32_t Machine, std::span<const uint8_t> Image) {
    std::vector<TFirmwareCheck> Checks = CheckFirmware(Machine, Image);
    Checks.insert(Checks.begin(), CheckImageContent(RequireMachine(Machine), Image));
    return Checks;
}

std::string FailureText(const TDumpReport& Report) {
    if (Report.OpenMenu)
        return OpenMenuDumpText;
    std::string Text = "it fails " + FailedChecks(Report.Checks);
    for (const std::string& Finding : Report.Findings)
        Text += "; " + Finding;
    return Text;
}

namespace {

// ExamineDump, from the sums reading worked out where Sums is given.
TDumpReport Examine(uint32_t Machine, std::vector<uint8_t> Dump, bool ByteSwap,
                    const std::string& DumpName, const TDumpSums* Sums) {
    const TMachineInfo& Info = RequireMachine(Machine);
    TDumpReport Report;
    Report.Machine = Machine;
    auto Known = [&](uint32_t TDumpSums::*Crc) {
        return Sums ? std::optional<uint32_t>(Sums->*Crc) : std::nullopt;
    };
    std::vector<std::string> Digests = {StockDumpDigest(Dump, Known(&TDumpSums::Crc32))};
    if (Dump.size() != Info.RomSize) {
        const TFlashChip* Chip = FindFlashChip(Machine);
        bool Double = Dump.size() == 2 * uint64_t{Info.RomSize};
        auto Half = Dump.begin() + std::min<size_t>(Info.RomSize, Dump.size());
        uint8_t Last = Dump.empty() ? 0 : Dump.back();
        auto HalvesEqual = [&] {
            return Sums ? Sums->RestRepeatsFlash : std::equal(Dump.begin(), Half, Half, Dump.end());
        };
        auto RestBlank = [&] {
            return Sums ? Sums->RestByte == Last : AllBytesAre(std::span(Half, Dump.end()), Last);
        };
        if (Double && HalvesEqual())
            Report.Notes.push_back(Format("the dump is %s bytes, twice the size of the flash, and "
                                          "its halves are equal: the first half is used",
                                          Grouped(Dump.size()).c_str()));
        else if (Double && (Last == 0xFF || Last == 0x00) && RestBlank())
            Report.Notes.push_back(
                Format("the dump is %s bytes, twice the size of the flash, and "
                       "its second half is blank (0x%02X): the first half is used",
                       Grouped(Dump.size()).c_str(), Last));
        else if (Chip && Chip->Size > Info.RomSize && Chip->Size == Dump.size())
            Report.Notes.push_back(Format("the dump is the whole %s-byte chip, of which the "
                                          "machine uses the first %s bytes",
                                          Grouped(Dump.size()).c_str(),
                                          Grouped(Info.RomSize).c_str()));
        else if (Double)
            Fail("the dump \"%s\" is %s bytes long, twice the %s bytes the flash of %s holds, "
                 "and its second half is neither blank nor equal to the first",
                 DumpName.c_str(), Grouped(Dump.size()).c_str(), Grouped(Info.RomSize).c_str(),
                 Info.DisplayName);
        else
            Fail("the dump \"%s\" is %s long, but the flash of %s holds %s bytes", DumpName.c_str(),
                 ByteCount(Dump.size()).c_str(), Info.DisplayName, Grouped(Info.RomSize).c_str());
        Dump.resize(Info.RomSize);
    }
    if (ByteSwap) {
        Dump = SwapBytes(Dump);
        Report.Notes.push_back(ByteSwapNote);
    }
    if (!Report.Notes.empty())
        Digests.push_back(StockDumpDigest(
            Dump, ByteSwap ? std::nullopt : Known(&TDumpSums::FlashCrc32)));
    Report.Flash = std::move(Dump);
    if (Sums && !ByteSwap)
        Report.FlashSha256 = Sums->FlashSha256;
    Report.Checks = CheckFirmware(Machine, Report.Flash);
    // Swapping the bytes of each word leaves how often each value occurs.
    Report.Checks.insert(Report.Checks.begin(),
                         CheckContent(Report, Sums ? &Sums->FlashCounts : nullptr));
    // The dump as given, and as used when that differs.
    for (const std::string& Digest : Digests)
        if (auto Known = KnownDumpCheck(Machine, Digest)) {
            Report.Checks.insert(Report.Checks.begin(), *Known);
            break;
        }
    // Our own menu may pass the checks too: it is still not the firmware.
    if (HoldsOpenMenu(Machine, Report.Flash)) {
        Report.OpenMenu = true;
        Report.Findings = {OpenMenuDumpText};
    } else if (!Report.Passed()) {
        AddFindings(Report, Info, ByteSwap);
    }
    return Report;
}

} // namespace

TDumpReport ExamineDump(uint32_t Machine, std::vector<uint8_t> Dump, bool ByteSwap,
                        const std::string& DumpName) {
    return Examine(Machine, std::move(Dump), ByteSwap, DumpName, nullptr);
}

TDumpReport ExamineDump(uint32_t Machine, TReadDump Dump, bool ByteSwap,
                        const std::string& DumpName) {
    return Examine(Machine, std::move(Dump.Bytes), ByteSwap, DumpName, &Dump.Sums);
}

TReadDump ReadDump(uint32_t Machine, const std::filesystem::path& File) {
    const uint64_t FlashSize = RequireMachine(Machine).RomSize;
    TReadDump Dump;
    TDumpSums& Sums = Dump.Sums;
    // Each follower keeps to the flash's bytes where only those count.
    auto InFlash = [FlashSize](uint64_t& Seen, std::span<const uint8_t> Piece) {
        std::span<const uint8_t> Part = Piece.first(size_t(std::min<uint64_t>(
            Piece.size(), FlashSize > Seen ? FlashSize - Seen : 0)));
        Seen += Piece.size();
        return Part;
    };
    uint64_t CrcSeen = 0, CountSeen = 0, ShaSeen = 0, RestSeen = 0;
    TSha256 Sha;
    const TReadFollower Followers[] = {
        [&](std::span<const uint8_t> Piece) {
            bool Flash = CrcSeen < FlashSize;
            std::span<const uint8_t> Part = InFlash(CrcSeen, Piece);
            Sums.Crc32 = Crc32(Part, Sums.Crc32);
            if (Flash)
                Sums.FlashCrc32 = Sums.Crc32;
            Sums.Crc32 = Crc32(Piece.subspan(Part.size()), Sums.Crc32);
        },
        [&](std::span<const uint8_t> Piece) {
            TByteCounts Counts = CountBytes(InFlash(CountSeen, Piece));
            for (size_t Byte = 0; Byte < 256; ++Byte)
                Sums.FlashCounts[Byte] += Counts[Byte];
        },
        [&](std::span<const uint8_t> Piece) { Sha.Add(InFlash(ShaSeen, Piece)); },
        [&](std::span<const uint8_t> Piece) {
            // The pieces lie in one buffer, the flash's bytes before them.
            std::span<const uint8_t> Rest = Piece.subspan(InFlash(RestSeen, Piece).size());
            if (Rest.empty())
                return;
            uint64_t At = RestSeen - Rest.size();
            if (!Sums.RestByte && At == FlashSize)
                Sums.RestByte = Rest[0];
            if (Sums.RestByte && !AllBytesAre(Rest, *Sums.RestByte))
                Sums.RestByte.reset();
            Sums.RestRepeatsFlash = Sums.RestRepeatsFlash && At + Rest.size() <= 2 * FlashSize &&
                                    std::memcmp(Rest.data(), Rest.data() - FlashSize, Rest.size()) == 0;
        },
    };
    Dump.Bytes = ReadWholeFile(File, Followers);
    Sums.FlashSha256 = Sha.Hex();
    return Dump;
}

TDumpReport ExamineChunks(uint32_t Machine, const TChunkSource& Store) {
    const TMachineInfo& Info = RequireMachine(Machine);
    // All chunks from one set, never half of one import and half of the next.
    std::unique_ptr<TChunkReading> Reading = Store.HoldForReading();
    TDumpReport Report;
    Report.Machine = Machine;
    std::vector<std::vector<uint8_t>> Bytes(Info.Firmware.size());
    std::vector<TFirmwareCheck> ChunkChecks;
    for (size_t i = 0; i < Info.Firmware.size(); ++i) {
        const TChunkSpec& Chunk = Info.Firmware[i];
        TFirmwareCheck Check{Format("chunk %s", Chunk.Name), false, {}};
        auto Location = Store.Locate(Chunk.Name);
        if (!Location)
            Check.Detail = "not found";
        else if (Location->IsBuiltIn())
            Check.Detail = "not found; a build uses the one built into Romloom";
        else if (Location->Size != Chunk.Length)
            Check.Detail = Format("%s is %s, not %s", Location->Origin().c_str(),
                                  ByteCount(Location->Size).c_str(), Grouped(Chunk.Length).c_str());
        else {
            Bytes[i] = TChunkStore::Read(*Location);
            Check.Passed = true;
            Check.Detail = Location->Origin();
        }
        ChunkChecks.push_back(Check);
    }
    Report.Checks = CheckFirmwareChunks(Machine, Bytes);
    Report.Checks.insert(Report.Checks.begin(), ChunkChecks.begin(), ChunkChecks.end());
    return Report;
}
