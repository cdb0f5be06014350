/*
 * Builds the two sides that the twelve-byte-record tests compare. TTwelveByteTest writes game
 * files into a temporary folder and adds them to a builder, while TExpectedImage starts from the
 * same firmware and takes literal writes on top. PutSmallList adds the tables and blocks of three
 * fixed games, and Difference reduces the comparison to one readable line. Expected writes overlap
 * on purpose, so their order matters: fills first, then patches, then games.
 */
#include "TwelveByteFixture.h"

#include "base/Error.h"
#include "machines/Catalog.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// The list values differ from those that the SY-888B fixture places in its firmware, so each of
// the four writes is visible there.
TOptions AllOptions() {
    return {.NoMusic = true,
            .NoBackground = true,
            .NoNumbers = true,
            .NoTitle = true,
            .X = 5,
            .Y = 4,
            .H = 12,
            .W = 26};
}

// Copies the values unchanged, so a -1 reaches the builder as it is.
void SetOptions(TRomloom& Rom, const TOptions& Options) {
    Rom.Input().Options.NoMusic = Options.NoMusic;
    Rom.Input().Options.NoBackground = Options.NoBackground;
    Rom.Input().Options.NoNumbers = Options.NoNumbers;
    Rom.Input().Options.NoTitle = Options.NoTitle;
    Rom.Input().Options.ListX = Options.X;
    Rom.Input().Options.ListY = Options.Y;
    Rom.Input().Options.ListH = Options.H;
    Rom.Input().Options.ListW = Options.W;
}

// The machine must be in the catalog, as the result of the lookup is used directly. A chunk that
// the synthetic firmware lacks makes at() throw.
TExpectedImage::TExpectedImage(const TSyntheticFirmware& Firmware, uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    FBytes.assign(Info->RomSize, 0xFF);
    for (const TChunkSpec& Chunk : Info->Firmware)
        Put(Chunk.Offset, Firmware.Chunks().at(Chunk.Name));
}

// The sum is taken in 64 bits: in 32 bits, offset 0xFFFFFFFF plus 2 would wrap to 1 and pass the
// check.
void TExpectedImage::Fill(uint32_t Offset, uint32_t Count, uint8_t Value) {
    if (uint64_t{Offset} + Count > FBytes.size())
        throw std::out_of_range("expected fill outside the image");
    std::memset(FBytes.data() + Offset, Value, Count);
}

void TExpectedImage::Put(uint32_t Offset, const std::vector<uint8_t>& Values) {
    if (uint64_t{Offset} + Values.size() > FBytes.size())
        throw std::out_of_range("expected bytes outside the image");
    std::memcpy(FBytes.data() + Offset, Values.data(), Values.size());
}

void TExpectedImage::PutWord(uint32_t Offset, uint16_t Value) {
    Put(Offset, {uint8_t(Value & 0xFF), uint8_t(Value >> 8)});
}

// Goes through a temporary copy, so the ranges may overlap. The source range must lie inside the
// image.
void TExpectedImage::Copy(uint32_t From, uint32_t To, uint32_t Count) {
    std::vector<uint8_t> Source(FBytes.begin() + From, FBytes.begin() + From + Count);
    Put(To, Source);
}

// A tile is four planes of eight bytes, so tile 0xF4 with patterns at 0x28000 starts at 0x29E80.
// Plane 2 holds the glyph in both layouts; the layout decides whether plane 1 or plane 3 repeats
// it. All four are written, so nothing of the firmware's tile remains.
void TExpectedImage::Glyph(uint32_t CharMap, uint32_t Patterns, uint8_t Char, uint8_t Tile,
                           uint8_t Entry, int Layout) {
    FBytes.at(CharMap + Char) = Tile;
    const TGlyph& Rows = ExtraGlyphs.at(Entry);
    std::vector<uint8_t> Glyph(Rows.begin(), Rows.end());
    std::vector<uint8_t> Zero(8, 0x00);
    uint32_t Start = Patterns + 32u * Tile;
    bool LastTwo = Layout == 3;
    Put(Start, Zero);
    Put(Start + 8, LastTwo ? Zero : Glyph);
    Put(Start + 16, Glyph);
    Put(Start + 24, LastTwo ? Glyph : Zero);
}

// Reads Y and H from the image, so any option that changes them must be put there first. With Y 4
// and H 12 the line is (4 + 24) * 8 - 1 = 223. Y and H both 0 give -1, which is stored as 0xFF.
void TExpectedImage::BottomLine(uint32_t ListY, uint32_t ListH, uint32_t Line) {
    int Lowest = (At(ListY) + 2 * At(ListH)) * 8 - 1;
    if (Lowest < 0 || Lowest >= At(Line))
        FBytes.at(Line) = uint8_t(Lowest);
}

std::string Difference(const std::vector<uint8_t>& Image, const std::vector<uint8_t>& Expected) {
    // The sizes have to match before memcmp and mismatch, which read both vectors over the length
    // of the first.
    if (Image.size() != Expected.size())
        return Format("image is 0x%zX bytes long, expected 0x%zX", Image.size(), Expected.size());
    if (std::memcmp(Image.data(), Expected.data(), Image.size()) == 0)
        return "";
    auto [Got, Want] = std::mismatch(Image.begin(), Image.end(), Expected.begin());
    size_t First = size_t(Got - Image.begin());
    size_t Count = 0;
    for (size_t i = First; i < Image.size(); ++i)
        Count += Image[i] != Expected[i];
    return Format("%zu bytes differ, the first at 0x%zX: 0x%02X, expected 0x%02X", Count, First,
                  *Got, *Want);
}

// The glyphs come in pairs: the second of each pair sits 0x40 further on in the character map, as
// 0x08 and 0x48 do.
const TGlyphExpect GlyphsOnF4[12] = {
    {0, 0xF4, 0x01}, {1, 0xF5, 0x41}, {2, 0xF6, 0x07},  {3, 0xF7, 0x47},
    {4, 0xF8, 0x08}, {5, 0xF9, 0x48}, {6, 0xFA, 0x09},  {7, 0xFB, 0x49},
    {8, 0xFC, 0x0D}, {9, 0xFD, 0x4D}, {10, 0xFE, 0x0E}, {11, 0xFF, 0x4E},
};

// The largest game is second, so placement by size gives another order than the list, and a mix-up
// of the two shows. DEF has no CHR, which covers the 0xFF code.
const TListGame SmallList[3] = {
    {"AB", {.PrgSize = 0x8000, .ChrSize = 0x2000, .Mapper = 0, .Vertical = true, .Seed = 1}},
    {"C", {.PrgSize = 0x20000, .ChrSize = 0x20000, .Mapper = 4, .Vertical = false, .Seed = 2}},
    {"DEF", {.PrgSize = 0x4000, .ChrSize = 0, .Mapper = 1, .Vertical = true, .Seed = 3}},
};

std::vector<uint8_t> PrgOf(const TNesSpec& Spec) {
    auto File = MakeNesFile(Spec);
    return std::vector<uint8_t>(File.begin() + 16, File.begin() + 16 + Spec.PrgSize);
}

std::vector<uint8_t> ChrOf(const TNesSpec& Spec) {
    auto File = MakeNesFile(Spec);
    return std::vector<uint8_t>(File.begin() + 16 + Spec.PrgSize, File.end());
}

// Block addresses are stored in units of 4 KiB, low byte first: 0x148000 becomes 48 01. The low
// twelve bits are dropped, so blocks must start on a 4 KiB boundary.
std::vector<uint8_t> Record(uint8_t PrgCode, uint8_t ChrCode, uint32_t PrgAddr, uint32_t ChrAddr,
                            uint8_t Mode, bool Vertical) {
    return {PrgCode,
            0,
            ChrCode,
            0,
            uint8_t(PrgAddr >> 12),
            uint8_t(PrgAddr >> 20),
            uint8_t(ChrAddr >> 12),
            uint8_t(ChrAddr >> 20),
            0,
            0,
            Mode,
            uint8_t(Vertical ? 0 : 1)};
}

TRomloom TTwelveByteTest::Builder(const TOptions& Options) const {
    TRomloom Rom = MakeBuilder(Machine, Dir / "firmware");
    SetOptions(Rom, Options);
    return Rom;
}

void TTwelveByteTest::AddGame(TRomloom& Rom, const std::string& Name, const TNesSpec& Spec) {
    // The name is made from the spec, so games with equal specs share one file, and a list of
    // hundreds of games writes only a few. Anything new in a spec that changes the file must go
    // into the name as well, or the older file would be reused.
    auto File = Dir / Format("p%X-c%X-m%u-%c-s%u.nes", Spec.PrgSize, Spec.ChrSize,
                             unsigned(Spec.Mapper), Spec.Vertical ? 'v' : 'h', unsigned(Spec.Seed));
    if (!std::filesystem::exists(File))
        WriteNesFile(Dir.Path(), File.filename().string(), Spec);
    Rom.AddGame(File, Name);
}

void TTwelveByteTest::AddGames(TRomloom& Rom, std::span<const TListGame> Games) {
    for (const TListGame& Game : Games)
        AddGame(Rom, Game.Name, Game.Spec);
}

void TTwelveByteTest::AddNumberedGames(TRomloom& Rom, uint32_t Count,
                                       std::span<const TNesSpec> Specs) {
    // Specs must not be empty, because its size is the divisor. Names count from 1, so game index
    // 237 is G238.
    for (uint32_t i = 0; i < Count; ++i)
        AddGame(Rom, Format("G%u", i + 1), Specs[i % Specs.size()]);
}

// Call this on an image that already has its fills and zero count, since it writes over both.
void PutSmallList(TExpectedImage& Expected, const TSmallListPlaces& Layout) {
    for (int i = 0; i < 3; ++i) {
        Expected.Put(Layout.Blocks[i].Prg, PrgOf(SmallList[i].Spec));
        // A game without CHR has no block to write; the 0 given as its address in the layouts is
        // only a filler.
        if (SmallList[i].Spec.ChrSize != 0)
            Expected.Put(Layout.Blocks[i].Chr, ChrOf(SmallList[i].Spec));
    }
    // AB, C and DEF: names at the first address, 3 and 5 bytes on.
    const uint16_t Names[] = {Layout.FirstName, uint16_t(Layout.FirstName + 3),
                              uint16_t(Layout.FirstName + 5)};
    for (uint16_t i = 0; i < 3; ++i) {
        // Each name entry is two words, the address of the text and the index of the game; the
        // pointer table leads to the records, twelve bytes apart.
        Expected.PutWord(Layout.NameEntries + 4 * i, Names[i]);
        Expected.PutWord(Layout.NameEntries + 4 * i + 2, i);
        Expected.PutWord(Layout.Pointers + 2 * i, uint16_t(Layout.RecordAddr + 12 * i));
    }
    Expected.Put(Layout.NameTexts, {'A', 'B', 0xFF, 'C', 0xFF, 'D', 'E', 'F', 0xFF});
    const auto& B = Layout.Blocks;
    // The codes follow the block sizes: PRG 4, 2 and 5 for 32, 128 and 16 KiB; CHR 6, 1 and 0xFF
    // for 8 KiB, 128 KiB and none. Mappers 0 and 4 both give mode 0, mapper 1 gives mode 1.
    Expected.Put(Layout.Records, Record(4, 6, B[0].Prg, B[0].Chr, 0, true));
    Expected.Put(Layout.Records + 12, Record(2, 1, B[1].Prg, B[1].Chr, 0, false));
    Expected.Put(Layout.Records + 24, Record(5, 0xFF, B[2].Prg, 0, 1, true));
    Expected.PutWord(Layout.CountWord, 3);
}
