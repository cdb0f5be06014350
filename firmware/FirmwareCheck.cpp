#include "firmware/FirmwareCheck.h"

#include "base/Checksums.h"
#include "base/Error.h"
#include "machines/OpenMenu.h"
#include "platform/Paths.h"
#include "machines/Catalog.h"
#include "machines/FirmwareLayout.h"
#include "machines/FlashChips.h"
#include "machines/Opcodes6502.h"
#include "machines/StockDumps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Background data longer than this is no menu screen.
constexpr uint32_t MaxRunLengthData = 0x1000;
// Whole-dump entropy above this (bits per byte) is noise, not code and tiles.
constexpr double RandomEntropy = 7.995;

const TMachineInfo& CatalogMachine(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    if (!Info)
        Fail("machine %u is not one of the supported machines", Machine);
    return *Info;
}

// The bytes of a machine's firmware chunks, each where the flash holds it:
// cut from a whole flash image, or each chunk's bytes on their own.
class TFirmwareView {
public:
    TFirmwareView(const TMachineInfo& Machine, std::span<const uint8_t> Flash) {
        for (const TChunkSpec& Chunk : Machine.Firmware) {
            uint64_t Start = std::min<uint64_t>(Chunk.Offset, Flash.size());
            uint64_t End = std::min<uint64_t>(uint64_t{Chunk.Offset} + Chunk.Length, Flash.size());
            FPieces.push_back({Chunk.Offset, uint32_t(End - Start),
                               Flash.subspan(size_t(Start), size_t(End - Start))});
        }
    }
    // Bytes[i] holds the machine's i-th chunk; an empty one (not found)
    // reads as erased flash, 0xFF.
    TFirmwareView(const TMachineInfo& Machine, const std::vector<std::vector<uint8_t>>& Bytes) {
        for (size_t i = 0; i < Machine.Firmware.size(); ++i)
            FPieces.push_back({Machine.Firmware[i].Offset, Machine.Firmware[i].Length, Bytes[i]});
    }

    // The end of the chunk that holds Offset, or nullopt outside every chunk.
    std::optional<uint32_t> ChunkEnd(uint32_t Offset) const {
        if (const TPiece* Piece = Find(Offset))
            return Piece->Offset + Piece->Length;
        return std::nullopt;
    }
    // True when Count bytes from Offset all lie in one chunk.
    bool Holds(uint32_t Offset, uint32_t Count) const {
        auto End = ChunkEnd(Offset);
        return End && uint64_t{Offset} + Count <= *End;
    }
    uint8_t operator[](uint32_t Offset) const {
        const TPiece* Piece = Find(Offset);
        return Piece && !Piece->Bytes.empty() ? Piece->Bytes[Offset - Piece->Offset] : 0xFF;
    }

private:
    struct TPiece {
        uint32_t Offset, Length;
        std::span<const uint8_t> Bytes;
    };
    const TPiece* Find(uint32_t Offset) const {
        for (const TPiece& Piece : FPieces)
            if (Offset >= Piece.Offset && Offset - Piece.Offset < Piece.Length)
                return &Piece;
        return nullptr;
    }
    std::vector<TPiece> FPieces;
};

// "0x4B" on plain machines, "0x4B (0xEA decoded)" where opcodes are encoded.
std::string OpcodeText(uint8_t Raw, uint8_t Plain) {
    return Raw == Plain ? Format("0x%02X", Raw) : Format("0x%02X (0x%02X decoded)", Raw, Plain);
}

// Both encoders are their own inverse, so they also decode.
std::string InstructionAt(const TFirmwareView& View, uint32_t Offset, TOpcodeEncoder Decode) {
    uint8_t Plain = Decode(View[Offset]);
    uint8_t Length = OpcodeInfo(Plain).Length;
    if (!View.Holds(Offset, Length))
        return Disassemble(Plain, 0, 0);
    return Disassemble(Plain, Length > 1 ? View[Offset + 1] : 0, Length > 2 ? View[Offset + 2] : 0);
}

TFirmwareCheck CheckResetVector(const TFirmwareView& View, const TFirmwareLayout& Layout) {
    constexpr uint32_t VectorAt = 0x7FFFC;
    TFirmwareCheck Check{Format("reset vector at 0x%X", VectorAt), false, {}};
    if (!View.Holds(VectorAt, 2)) {
        Check.Detail = "lies outside the firmware";
        return Check;
    }
    uint16_t Vector = uint16_t(View[VectorAt] | View[VectorAt + 1] << 8);
    if (Vector < 0x8000) {
        Check.Detail = Format("$%04X lies outside the program ROM", Vector);
        return Check;
    }
    // At reset $8000-$BFFF show flash 0x00000 on, $C000-$FFFF flash 0x7C000 on.
    uint32_t Target = Vector >= 0xC000 ? 0x7C000 + (Vector - 0xC000) : Vector - 0x8000u;
    if (!View.Holds(Target, 1)) {
        Check.Detail = Format("$%04X (flash 0x%X) lies outside the firmware", Vector, Target);
        return Check;
    }
    uint8_t Plain = Layout.ResetEncode(View[Target]);
    if (!OpcodeInfo(Plain).Mnemonic) {
        Check.Detail = Format("$%04X (flash 0x%X) holds %s, no 6502 instruction", Vector, Target,
                              OpcodeText(View[Target], Plain).c_str());
        return Check;
    }
    Check.Passed = true;
    Check.Detail = Format("$%04X (flash 0x%X): %s", Vector, Target,
                          InstructionAt(View, Target, Layout.ResetEncode).c_str());
    return Check;
}

TFirmwareCheck CheckCode(const TFirmwareView& View, const TFirmwareLayout& Layout,
                         const TCodeSite& Site) {
    TFirmwareCheck Check{Format("%s at 0x%X", Site.What.c_str(), Site.Offset), false, {}};
    if (!View.Holds(Site.Offset, std::max<uint32_t>(Site.Length, 1))) {
        Check.Detail = "lies outside the firmware";
        return Check;
    }
    // A dump of a machine flashed with a built image holds the patch already.
    bool Patched = View.Holds(Site.Offset, uint32_t(Site.Written.size()));
    for (size_t i = 0; Patched && i < Site.Written.size(); ++i)
        Patched = View[Site.Offset + uint32_t(i)] == Site.Written[i];
    if (Patched) {
        Check.Passed = true;
        Check.Detail = "patched already";
        return Check;
    }
    uint8_t Raw = View[Site.Offset];
    uint8_t Plain = Layout.Encode(Raw);
    TOpcodeInfo Info = OpcodeInfo(Plain);
    if (!Info.Mnemonic) {
        Check.Detail = Format("%s is no 6502 instruction", OpcodeText(Raw, Plain).c_str());
        return Check;
    }
    std::string Text = InstructionAt(View, Site.Offset, Layout.Encode);
    if (Site.Length && Info.Length != Site.Length) {
        Check.Detail = Format("%s is an instruction of %u bytes, not %u", Text.c_str(), Info.Length,
                              Site.Length);
        return Check;
    }
    Check.Passed = true;
    Check.Detail = Text;
    return Check;
}

TFirmwareCheck CheckRunLength(const TFirmwareView& View, const TRunLengthSite& Site) {
    TFirmwareCheck Check{Format("%s data at 0x%X", Site.What.c_str(), Site.Offset), false, {}};
    auto End = View.ChunkEnd(Site.Offset);
    if (!End) {
        Check.Detail = "lies outside the firmware";
        return Check;
    }
    if (View[Site.Offset] == 0) {
        Check.Detail = "the run-length data is empty: it ends at once";
        return Check;
    }
    uint32_t q = Site.Offset, Runs = 0;
    for (;;) {
        if (q >= *End) {
            Check.Detail = "the run-length data runs past the end of the firmware";
            return Check;
        }
        if (q - Site.Offset >= MaxRunLengthData) {
            Check.Detail =
                Format("the run-length data does not end within %u bytes", MaxRunLengthData);
            return Check;
        }
        uint8_t Control = View[q++];
        if (Control == 0)
            break;
        ++Runs;
        q += Control & 0x80 ? Control & 0x7F : 1;
    }
    Check.Passed = true;
    Check.Detail = Format("%u bytes of run-length data in %u runs", q - Site.Offset, Runs);
    return Check;
}

// The list checks: each value on the screen (32 columns, 30 rows, entries two
// rows high), and the bytes that hold a value again agreeing with it.
void CheckList(const TFirmwareView& View, const TListLayout& List,
               std::vector<TFirmwareCheck>& Checks) {
    auto Value = [&](uint32_t Offset) -> std::optional<uint32_t> {
        if (Offset && View.Holds(Offset, 1))
            return View[Offset];
        return std::nullopt;
    };
    auto Add = [&](const char* Letter, uint32_t Offset, auto Judge) {
        if (!Offset)
            return;
        TFirmwareCheck Check{Format("list %s at 0x%X", Letter, Offset), false, {}};
        if (auto v = Value(Offset)) {
            Check.Detail = Judge(*v);
            Check.Passed = Check.Detail.empty();
            if (Check.Passed)
                Check.Detail = Format("%u", *v);
        } else {
            Check.Detail = "lies outside the firmware";
        }
        Checks.push_back(Check);
    };
    auto X = Value(List.X), Y = Value(List.Y);
    Add("X", List.X, [](uint32_t v) {
        return v < 32 ? std::string() : Format("%u lies off the screen's 32 columns", v);
    });
    Add("Y", List.Y, [](uint32_t v) {
        return v < 30 ? std::string() : Format("%u lies off the screen's 30 rows", v);
    });
    Add("W", List.W, [&](uint32_t W) {
        if (W < 1 || W > 32)
            return Format("%u is no width of 1 to 32 columns", W);
        if (X && *X < 32 && *X + W > 32)
            return Format("%u columns from column %u run off the screen", W, *X);
        for (uint32_t At : List.WidthCopies)
            if (auto v = Value(At); !v || *v != W)
                return Format("%u, but 0x%X holds %u", W, At, v.value_or(0));
        for (uint32_t At : List.WidthGaps)
            if (auto v = Value(At); !v || *v != 0x20 - W)
                return Format("%u, but 0x%X holds %u, not 32 minus it", W, At, v.value_or(0));
        return std::string();
    });
    Add("H", List.H, [&](uint32_t H) {
        if (H < 1 || H > 15)
            return Format("%u is no height of 1 to 15 entries", H);
        if (Y && *Y < 30 && *Y + 2 * H > 30)
            return Format("%u entries from row %u run off the screen", H, *Y);
        if (List.HeightDoubled)
            if (auto v = Value(List.HeightDoubled); !v || *v != 2 * H)
                return Format("%u, but 0x%X holds %u, not twice it", H, List.HeightDoubled,
                              v.value_or(0));
        return std::string();
    });
}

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

double Entropy(std::span<const uint8_t> Data) {
    // A whole dump is counted in a few pieces side by side.
    constexpr size_t PieceMin = size_t{8} << 20;
    size_t Pieces =
        std::min<size_t>({4, std::thread::hardware_concurrency(), Data.size() / PieceMin});
    Pieces = std::max<size_t>(Pieces, 1);
    size_t Length = Data.size() / Pieces;
    std::vector<TByteCounts> Parts(Pieces);
    {
        std::vector<std::jthread> Threads;
        for (size_t p = 1; p < Pieces; ++p)
            Threads.emplace_back([&, p] {
                size_t End = p + 1 == Pieces ? Data.size() : (p + 1) * Length;
                Parts[p] = CountBytes(Data.subspan(p * Length, End - p * Length));
            });
        Parts[0] = CountBytes(Data.first(Length));
    }
    TByteCounts Counts{};
    for (const TByteCounts& Part : Parts)
        for (size_t Byte = 0; Byte < 256; ++Byte)
            Counts[Byte] += Part[Byte];
    double Bits = 0;
    for (uint64_t Count : Counts)
        if (Count) {
            double p = double(Count) / double(Data.size());
            Bits -= p * std::log2(p);
        }
    return Bits;
}

// The SHA-1 of Dump where a stock dump MAME lists has its length and CRC-32,
// else empty: a dump of another length or CRC-32 is none of them, and its
// digest need not be worked out.
std::string StockDumpDigest(std::span<const uint8_t> Dump) {
    std::span<const TStockDump> Known = StockDumps();
    auto OfSize = [&](const TStockDump& Stock) { return Stock.Size == Dump.size(); };
    if (std::none_of(Known.begin(), Known.end(), OfSize))
        return {};
    uint32_t Crc = Crc32(Dump);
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
TFirmwareCheck CheckContent(TDumpReport& Report) {
    std::span<const uint8_t> Flash = Report.Flash;
    TFirmwareCheck Check{"dump content", false, {}};
    if (AllBytesAre(Flash, Flash[0])) {
        Check.Detail = Format("every byte is 0x%02X", Flash[0]);
        Report.Findings.push_back(
            Format("every byte of the dump is 0x%02X: the chip was not read (check the clip and "
                   "the programmer's wiring) or it is empty",
                   Flash[0]));
    } else if (double Bits = Entropy(Flash); Bits > RandomEntropy) {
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

} // namespace

namespace {
std::vector<TFirmwareCheck> CheckView(uint32_t Machine, const TFirmwareView& View) {
    TFirmwareLayout Layout = FirmwareLayout(Machine);
    std::vector<TFirmwareCheck> Checks;
    Checks.push_back(CheckResetVector(View, Layout));
    for (const TCodeSite& Site : Layout.Code)
        Checks.push_back(CheckCode(View, Layout, Site));
    for (const TRunLengthSite& Site : Layout.RunLength)
        Checks.push_back(CheckRunLength(View, Site));
    CheckList(View, Layout.List, Checks);
    return Checks;
}
} // namespace

std::vector<TFirmwareCheck> CheckFirmware(uint32_t Machine, std::span<const uint8_t> Flash) {
    return CheckView(Machine, TFirmwareView(CatalogMachine(Machine), Flash));
}

namespace {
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
    Checks.insert(Checks.begin(), CheckImageContent(CatalogMachine(Machine), Image));
    return Checks;
}

std::optional<TFirmwareCheck> KnownDumpCheck(uint32_t Machine, const std::string& Sha1) {
    auto Known = FindStockDumps(Sha1);
    if (Known.empty())
        return std::nullopt;
    auto Own = std::find_if(Known.begin(), Known.end(),
                            [&](const TStockDump& Dump) { return Dump.Machine == Machine; });
    TFirmwareCheck Check{"known dump", Own != Known.end(), {}};
    if (Check.Passed)
        Check.Detail = Format("the stock firmware MAME's %s runs (%s)", Own->Driver, Own->File);
    else
        Check.Detail =
            Format("the stock firmware of %s, which MAME's %s runs (%s)",
                   CatalogMachine(Known[0].Machine).DisplayName, Known[0].Driver, Known[0].File);
    return Check;
}

bool AllPassed(const std::vector<TFirmwareCheck>& Checks) {
    return std::all_of(Checks.begin(), Checks.end(),
                       [](const TFirmwareCheck& Check) { return Check.Passed; });
}

std::string FailedChecks(const std::vector<TFirmwareCheck>& Checks) {
    std::string Names;
    for (const TFirmwareCheck& Check : Checks)
        if (!Check.Passed)
            Names += (Names.empty() ? "" : ", ") + Check.Name;
    return Names;
}

std::string FailureText(const TDumpReport& Report) {
    if (Report.OpenMenu)
        return OpenMenuDumpText;
    std::string Text = "it fails " + FailedChecks(Report.Checks);
    for (const std::string& Finding : Report.Findings)
        Text += "; " + Finding;
    return Text;
}

TDumpReport ExamineDump(uint32_t Machine, std::vector<uint8_t> Dump, bool ByteSwap,
                        const std::string& DumpName) {
    const TMachineInfo& Info = CatalogMachine(Machine);
    TDumpReport Report;
    Report.Machine = Machine;
    std::vector<std::string> Digests = {StockDumpDigest(Dump)};
    if (Dump.size() != Info.RomSize) {
        const TFlashChip* Chip = FindFlashChip(Machine);
        bool Double = Dump.size() == 2 * uint64_t{Info.RomSize};
        auto Half = Dump.begin() + std::min<size_t>(Info.RomSize, Dump.size());
        uint8_t Last = Dump.empty() ? 0 : Dump.back();
        if (Double && std::equal(Dump.begin(), Half, Half, Dump.end()))
            Report.Notes.push_back(Format("the dump is %zu bytes, twice the size of the flash, and "
                                          "its halves are equal: the first half is used",
                                          Dump.size()));
        else if (Double && (Last == 0xFF || Last == 0x00) &&
                 AllBytesAre(std::span(Half, Dump.end()), Last))
            Report.Notes.push_back(
                Format("the dump is %zu bytes, twice the size of the flash, and "
                       "its second half is blank (0x%02X): the first half is used",
                       Dump.size(), Last));
        else if (Chip && Chip->Size > Info.RomSize && Chip->Size == Dump.size())
            Report.Notes.push_back(Format("the dump is the whole %zu-byte chip, of which the "
                                          "machine uses the first %u bytes",
                                          Dump.size(), Info.RomSize));
        else if (Double)
            Fail("the dump \"%s\" is %zu bytes long, twice the %u bytes the flash of %s holds, "
                 "and its second half is neither blank nor equal to the first",
                 DumpName.c_str(), Dump.size(), Info.RomSize, Info.DisplayName);
        else
            Fail("the dump \"%s\" is %zu bytes long, but the flash of %s holds %u bytes",
                 DumpName.c_str(), Dump.size(), Info.DisplayName, Info.RomSize);
        Dump.resize(Info.RomSize);
    }
    if (ByteSwap) {
        Dump = SwapBytes(Dump);
        Report.Notes.push_back(ByteSwapNote);
    }
    if (!Report.Notes.empty())
        Digests.push_back(StockDumpDigest(Dump));
    Report.Flash = std::move(Dump);
    Report.Checks = CheckFirmware(Machine, Report.Flash);
    Report.Checks.insert(Report.Checks.begin(), CheckContent(Report));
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

TDumpReport ExamineChunks(uint32_t Machine, const TChunkSource& Store) {
    const TMachineInfo& Info = CatalogMachine(Machine);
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
            Check.Detail = Format("%s is %llu bytes, not %u", Location->Origin().c_str(),
                                  static_cast<unsigned long long>(Location->Size), Chunk.Length);
        else {
            Bytes[i] = TChunkStore::Read(*Location);
            Check.Passed = true;
            Check.Detail = Location->Origin();
        }
        ChunkChecks.push_back(Check);
    }
    Report.Checks = CheckView(Machine, TFirmwareView(Info, Bytes));
    Report.Checks.insert(Report.Checks.begin(), ChunkChecks.begin(), ChunkChecks.end());
    return Report;
}
