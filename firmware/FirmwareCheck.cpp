/*
 * Judges whether bytes are a machine's firmware by probing the places its layout names. Both entry
 * points wrap their input in a TFirmwareView, which is addressed by flash offset and knows only
 * the firmware chunks, and hand it to CheckView. That runs the reset vector check first, then the
 * code sites, the run-length sites and the list values. A failed check does not stop the later
 * ones, so the caller gets the whole picture. Known dumps are judged apart from this, by SHA-1
 * alone.
 */
#include "firmware/FirmwareCheck.h"

#include "base/Error.h"
#include "machines/Catalog.h"
#include "machines/FirmwareLayout.h"
#include "machines/Opcodes6502.h"
#include "machines/StockDumps.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Background data longer than this is no menu screen.
constexpr uint32_t MaxRunLengthData = 0x1000;

// The bytes of a machine's firmware chunks, each where the flash holds it:
// cut from a whole flash image, or each chunk's bytes on their own.
class TFirmwareView {
public:
    TFirmwareView(const TMachineInfo& Machine, std::span<const uint8_t> Flash) {
        for (const TChunkSpec& Chunk : Machine.Firmware) {
            // Both ends are cut to the size of Flash, so a chunk past the end of a short dump gets
            // length 0 and Find never matches it. A chunk of 0x20000 bytes at 0x60000 in a dump of
            // 0x70000 bytes becomes a piece of 0x10000.
            uint64_t Start = std::min<uint64_t>(Chunk.Offset, Flash.size());
            uint64_t End = std::min<uint64_t>(uint64_t{Chunk.Offset} + Chunk.Length, Flash.size());
            FPieces.push_back({Chunk.Offset, uint32_t(End - Start),
                               Flash.subspan(size_t(Start), size_t(End - Start))});
        }
    }
    // Bytes[i] holds the machine's i-th chunk; an empty one (not found)
    // reads as erased flash, 0xFF.
    TFirmwareView(const TMachineInfo& Machine, const std::vector<std::vector<uint8_t>>& Bytes) {
        // Bytes must have an entry for each chunk, and one that is not empty must be as long as
        // the catalog says: Length comes from there, and operator[] tests only for emptiness.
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
        // A range that runs into a neighbouring chunk fails even when the two adjoin, since End is
        // that of the first.
        auto End = ChunkEnd(Offset);
        return End && uint64_t{Offset} + Count <= *End;
    }
    // Outside the chunks this gives 0xFF too, so the checks ask Holds or ChunkEnd first to tell a
    // stray offset from an erased byte.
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
    // The length comes from the decoded opcode, while operand bytes are taken as they stand in the
    // flash. Where they would cross the chunk's end, zeros are shown instead.
    uint8_t Plain = Decode(View[Offset]);
    uint8_t Length = OpcodeInfo(Plain).Length;
    if (!View.Holds(Offset, Length))
        return Disassemble(Plain, 0, 0);
    return Disassemble(Plain, Length > 1 ? View[Offset + 1] : 0, Length > 2 ? View[Offset + 2] : 0);
}

TFirmwareCheck CheckResetVector(const TFirmwareView& View, const TFirmwareLayout& Layout) {
    // The 6502 fetches its reset address from $FFFC, which at reset shows flash 0x7C000 + 0x3FFC =
    // 0x7FFFC.
    constexpr uint32_t VectorAt = 0x7FFFC;
    TFirmwareCheck Check{Format("reset vector at 0x%X", VectorAt), false, {}};
    if (!View.Holds(VectorAt, 2)) {
        Check.Detail = "lies outside the firmware";
        return Check;
    }
    // The low byte comes first: 0x10 0xC0 gives $C010, which maps to flash 0x7C010 below, while
    // $8010 maps to 0x10.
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
    // Code reached at reset is decoded with ResetEncode, not with the Encode of the code sites;
    // where the two differ, the wrong one would misread a good opcode.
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
    // A Length of 0 accepts an instruction of any length, so at least the opcode byte has to lie
    // in a chunk.
    if (!View.Holds(Site.Offset, std::max<uint32_t>(Site.Length, 1))) {
        Check.Detail = "lies outside the firmware";
        return Check;
    }
    // A dump of a machine flashed with a built image holds the patch already.
    bool Patched = View.Holds(Site.Offset, uint32_t(Site.Written.size()));
    // This comes before the opcode tests because patch bytes need not pass them: a one-byte NOP
    // written over a three-byte instruction would fail on its length.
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
        Check.Detail = Format("%s is an instruction of %s, not %u", Text.c_str(),
                              ByteCount(Info.Length).c_str(), Site.Length);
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
    // The loop below would take this for well-formed data of no runs and pass it, so it is refused
    // first.
    if (View[Site.Offset] == 0) {
        Check.Detail = "the run-length data is empty: it ends at once";
        return Check;
    }
    // A control byte with the high bit set is followed by as many bytes as its low seven bits say,
    // any other but 0 by one byte; 0 ends the data. The bytes 05 20 83 01 02 03 00 move q by 2, 4
    // and 1, giving 7 bytes in 2 runs. Even 0x80, which has no data, moves q by one, so the loop
    // cannot stall.
    uint32_t q = Site.Offset, Runs = 0;
    for (;;) {
        if (q >= *End) {
            Check.Detail = "the run-length data runs past the end of the firmware";
            return Check;
        }
        // Erased flash ends here if the chunk reaches far enough: each 0xFF moves q by 128, so
        // after 32 of them q is 0x1000 past the start.
        if (q - Site.Offset >= MaxRunLengthData) {
            Check.Detail = Format("the run-length data does not end within %s bytes",
                                  Grouped(MaxRunLengthData).c_str());
            return Check;
        }
        uint8_t Control = View[q++];
        if (Control == 0)
            break;
        ++Runs;
        q += Control & 0x80 ? Control & 0x7F : 1;
    }
    Check.Passed = true;
    Check.Detail =
        Format("%s bytes of run-length data in %u runs", Grouped(q - Site.Offset).c_str(), Runs);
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
    // Judge returns an empty text for a good value and otherwise the reason, which becomes Detail.
    // An offset of 0 means the layout has no such byte and adds no check, so the number of results
    // depends on the layout.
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
        // The range test comes first so that 0x20 - W below cannot wrap. An X off the screen is
        // left to its own check and not held against W. With X at 4, a W of 28 just fits, and the
        // gap bytes must then hold 4.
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
        // Entries take two rows: from row 6, 12 of them end at row 30 and fit, while 13 would end
        // at 32.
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
    return CheckView(Machine, TFirmwareView(RequireMachine(Machine), Flash));
}

std::vector<TFirmwareCheck> CheckFirmwareChunks(uint32_t Machine,
                                                const std::vector<std::vector<uint8_t>>& Chunks) {
    return CheckView(Machine, TFirmwareView(RequireMachine(Machine), Chunks));
}

std::optional<TFirmwareCheck> KnownDumpCheck(uint32_t Machine, const std::string& Sha1) {
    auto Known = FindStockDumps(Sha1);
    if (Known.empty())
        return std::nullopt;
    // A SHA-1 may match several entries, so one that names Machine is enough to pass; when none
    // does, the first entry is reported.
    auto Own = std::find_if(Known.begin(), Known.end(),
                            [&](const TStockDump& Dump) { return Dump.Machine == Machine; });
    TFirmwareCheck Check{"known dump", Own != Known.end(), {}};
    if (Check.Passed)
        Check.Detail = Format("the stock firmware MAME's %s runs (%s)", Own->Driver, Own->File);
    else
        Check.Detail =
            Format("the stock firmware of %s, which MAME's %s runs (%s)",
                   RequireMachine(Known[0].Machine).DisplayName, Known[0].Driver, Known[0].File);
    return Check;
}

// An empty list counts as passed, so the result means something only after checks were run.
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
