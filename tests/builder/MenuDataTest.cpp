/*
 * Checks the bytes the builder writes into its image: the table of game names with its text, the
 * blanking of run-length data, the glyph tiles and the basic read, write, fill and copy calls.
 * Each test makes a small image of a known fill, performs the calls and compares the bytes, often
 * with neighbours that must not change. Failures are compared by their full message, and many
 * offsets are chosen so that 32-bit sums would wrap round to a place inside the image.
 */
#include "base/Error.h"
#include "builder/Romloom.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using TBytes = std::vector<uint8_t>;

// A builder with a 64 KiB image of 0x00 bytes, so every 0xFF written shows.
TRomloom ZeroImage(uint32_t Size = 0x10000) {
    // CreateImage leaves 0xFF everywhere, the same value that ends a name and blanks run-length
    // data, so the fill has to come after it.
    TRomloom Rom;
    Rom.CreateImage(Size);
    Rom.FillRange(0, int32_t(Size), 0x00);
    return Rom;
}

// Only the name and the number differ between the games these tests add.
void AddNamed(TRomloom& Rom, const std::string& Name, uint32_t Number) {
    Rom.AddResourceGame({}, Name, Number, true, 0, 0, 0, 0);
}

// Offset + Count must not pass the end of the image, since the iterators are not checked.
TBytes Bytes(const TRomloom& Rom, uint32_t Offset, uint32_t Count) {
    auto Begin = Rom.Stream().begin() + Offset;
    return TBytes(Begin, Begin + Count);
}

// FirstName is the pointer value stored in the table, and NameBase turns it into an image offset:
// 0x1000 + 0x8000 puts the first text at 0x9000.
constexpr uint32_t Table = 0x100, NameBase = 0x1000, FirstName = 0x8000;
constexpr uint32_t Text = NameBase + FirstName;

TEST(NameTable, PacksNamesAndWritesEntries) {
    TRomloom Rom = ZeroImage();
    Rom.SetMaxGameNameSize(10);
    AddNamed(Rom, "AB", 0);
    AddNamed(Rom, "CDEFG", 1);
    Rom.WriteNameTable(Table, NameBase, FirstName);
    // "AB" and its closing 0xFF take three bytes, so "CDEFG" starts at 0x9003 and its entry holds
    // 0x8003, low byte first. The tenth byte stays 0, as the names fill 9 of the 10 allowed.
    EXPECT_EQ(Bytes(Rom, Text, 10),
              (TBytes{0x41, 0x42, 0xFF, 0x43, 0x44, 0x45, 0x46, 0x47, 0xFF, 0x00}));
    EXPECT_EQ(Bytes(Rom, Table, 9), (TBytes{0x00, 0x80, 0, 0, 0x03, 0x80, 1, 0, 0x00}));
}

TEST(NameTable, OverflowFailsAfterWritingTheEntryButNoText) {
    TRomloom Rom = ZeroImage();
    Rom.SetMaxGameNameSize(10);
    AddNamed(Rom, "AB", 0);
    AddNamed(Rom, "CDEFG", 1);
    AddNamed(Rom, "H", 2);
    // The first two names use 3 + 6 = 9 bytes, and "H" needs two more, which makes 11 against a
    // limit of 10.
    EXPECT_EQ(MessageOf([&] { Rom.WriteNameTable(Table, NameBase, FirstName); }),
              "not enough room to store game name");
    // The third entry already points to 0x8009, where its text would have gone, while the text
    // area there is still untouched.
    EXPECT_EQ(Bytes(Rom, Table + 8, 4), (TBytes{0x09, 0x80, 2, 0}));
    EXPECT_EQ(Bytes(Rom, Text + 9, 2), (TBytes{0, 0}));
}

TEST(NameTable, ExactFitAndEmptyNames) {
    TRomloom Rom = ZeroImage();
    // The closing byte counts towards the limit: the empty name takes 1 and "XYZ" takes 4,
    // together exactly 5.
    Rom.SetMaxGameNameSize(5);
    AddNamed(Rom, "", 0);
    AddNamed(Rom, "XYZ", 1);
    Rom.WriteNameTable(Table, NameBase, FirstName);
    EXPECT_EQ(Bytes(Rom, Text, 6), (TBytes{0xFF, 'X', 'Y', 'Z', 0xFF, 0x00}));
    EXPECT_EQ(Bytes(Rom, Table, 8), (TBytes{0x00, 0x80, 0, 0, 0x01, 0x80, 1, 0}));
}

TEST(NameTable, EntrySlotComesFromNumberAndHoldsTablePosition) {
    TRomloom Rom = ZeroImage();
    Rom.SetMaxGameNameSize(100);
    for (uint32_t i = 0; i < 5; ++i)
        AddNamed(Rom, "N", i);
    // Number 200 puts the entry at 200 * 4 = 800 bytes into the table, but the entry's second half
    // holds 5, the game's place in the list counted from 0. Five names of two bytes each come
    // before it, hence the pointer 0x800A.
    AddNamed(Rom, "T", 200);
    Rom.WriteNameTable(Table, NameBase, FirstName);
    EXPECT_EQ(Bytes(Rom, Table + 800, 4), (TBytes{0x0A, 0x80, 5, 0}));
    EXPECT_EQ(Bytes(Rom, Table + 20, 4), (TBytes{0, 0, 0, 0})) << "slot 5 is not used";
}

TEST(NameTable, OffsetsOutsideTheImageFail) {
    TRomloom Rom = ZeroImage();
    Rom.SetMaxGameNameSize(100);
    AddNamed(Rom, "NAME", 0);
    // The four-byte entry would end at 0x10002, two bytes past the image.
    EXPECT_EQ(MessageOf([&] { Rom.WriteNameTable(0xFFFE, 0, 0); }),
              "write at offset 0xFFFE (4 bytes) lies outside the 0x10000-byte image");
    EXPECT_EQ(MessageOf([&] { Rom.WriteNameTable(0, 0x10000, 0); }),
              "write at offset 0x10000 (4 bytes) lies outside the 0x10000-byte image");
    // The sum is 0xFFFFFFFF, so the text would run over the end of the 32-bit range and, if
    // wrapped, land at the start of the image.
    EXPECT_EQ(MessageOf([&] { Rom.WriteNameTable(0, 0xFFFFFF00, 0xFF); }),
              "name text of slot 0 lies outside the image");
    // 0x40000000 * 4 is 2^32, which is 0 in 32 bits; unchecked, the entry would overwrite that of
    // slot 0.
    AddNamed(Rom, "SLOT", 0x40000000);
    EXPECT_EQ(MessageOf([&] { Rom.WriteNameTable(0x10, 0, 0); }),
              "name table entry of slot 1073741824 lies outside the image");
}

// Data is a whole run-length stream with its closing 0x00. Blanked is the same stream with 0xFF in
// place of the data bytes, its control bytes unchanged.
struct TRleCase {
    const char* Name;
    TBytes Data, Blanked;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const TRleCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class RleBlanking : public testing::TestWithParam<TRleCase> {};

TEST_P(RleBlanking, SetsOnlyDataBytes) {
    TRomloom Rom = ZeroImage(0x100);
    const TRleCase& Case = GetParam();
    Rom.PutBytes(0x10, Case.Data);
    // A sentinel right behind the stream: it changes if the walk does not stop at the end marker.
    Rom.PutByte(0x10 + uint32_t(Case.Data.size()), 0x77);
    Rom.BlankRleData(0x10);
    EXPECT_EQ(Bytes(Rom, 0x10, uint32_t(Case.Data.size())), Case.Blanked);
    EXPECT_EQ(Rom.GetByte(0x10 + uint32_t(Case.Data.size())), 0x77) << "past the end marker";
}

// Control bytes decide what is data. 0x84 is followed by four data bytes and 0x81 by one, while
// 0x02 and 0x7F take a single byte. 0x80 covers nothing, so the 0x01 after it is read as the next
// control. A 0x00 ends the stream only where a control byte is due; as data after 0x7F it is
// blanked like other values.
INSTANTIATE_TEST_SUITE_P(
    Data, RleBlanking,
    testing::Values(
        TRleCase{"Sample", SampleRle, SampleRleBlanked},
        TRleCase{"StartsWithZero", {0x00, 0x41, 0x42}, {0x00, 0x41, 0x42}},
        TRleCase{"Control80CoversNothing", {0x80, 0x01, 0x41, 0x00}, {0x80, 0x01, 0xFF, 0x00}},
        TRleCase{"Control7FTakesOneByte",
                 {0x7F, 0x00, 0x81, 0x00, 0x00},
                 {0x7F, 0xFF, 0x81, 0xFF, 0x00}},
        TRleCase{"LongRun",
                 {0x84, 1, 2, 3, 4, 0x02, 9, 0x00},
                 {0x84, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0xFF, 0x00}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(RleBlanking, DataRunningPastTheImageFailsInsideIt) {
    struct TCase {
        TBytes Tail; // the last bytes of the image
    };
    // Three ways to run out: 0x85 announces five bytes and two are there, a complete run lacks its
    // end marker, and a control byte lacks its data.
    for (const TCase& Case : {TCase{{0x85, 1, 2}}, TCase{{0x01, 0x41}}, TCase{{0x01}}}) {
        TRomloom Rom = ZeroImage(0x100);
        uint32_t Start = 0x100 - uint32_t(Case.Tail.size());
        Rom.PutBytes(Start, Case.Tail);
        EXPECT_EQ(MessageOf([&] { Rom.BlankRleData(Start); }),
                  Format("run-length data at 0x%X runs past the end of the image", Start));
        EXPECT_EQ(Rom.Stream().size(), 0x100u);
    }
    TRomloom Rom = ZeroImage(0x100);
    EXPECT_EQ(MessageOf([&] { Rom.BlankRleData(0x100); }),
              "run-length data at 0x100 runs past the end of the image");
}

const TGlyph Glyph = {0x00, 0x00, 0x00, 0x0C, 0x18, 0x18, 0x30, 0x30};
// G is one eight-byte plane holding the glyph's rows and Z an empty plane; the expected tiles
// below are put together from these two.
const TBytes G(Glyph.begin(), Glyph.end());
const TBytes Z(8, 0x00);

TBytes Concat(std::initializer_list<TBytes> Parts) {
    TBytes All;
    for (const TBytes& Part : Parts)
        All.insert(All.end(), Part.begin(), Part.end());
    return All;
}

// TileBytes may be empty, for a layout that writes no tile at all.
struct TGlyphCase {
    const char* Name;
    uint8_t Layout, Tile;
    uint32_t TileStart; // from Patterns
    TBytes TileBytes;   // what the tile holds afterwards
};

void PrintTo(const TGlyphCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class GlyphLayout : public testing::TestWithParam<TGlyphCase> {};

TEST_P(GlyphLayout, WritesMapByteAndTilePlanes) {
    constexpr uint32_t CharMap = 0x40, Patterns = 0x1000;
    const TGlyphCase& Case = GetParam();
    TRomloom Rom;
    Rom.CreateImage(0x4000); // 0xFF everywhere, so the zero planes show
    Rom.InstallGlyph(CharMap, Patterns, 0x08, Case.Tile, Glyph, Case.Layout);
    EXPECT_EQ(Rom.GetByte(CharMap + 0x08), Case.Tile);
    uint32_t Start = Patterns + Case.TileStart;
    EXPECT_EQ(Bytes(Rom, Start, uint32_t(Case.TileBytes.size())), Case.TileBytes);
    // Nothing else changed.
    TRomloom Reference;
    // The expected image is built from the two plain writes alone, so comparing the whole streams
    // shows a stray write anywhere.
    Reference.CreateImage(0x4000);
    Reference.PutByte(CharMap + 0x08, Case.Tile);
    Reference.PutBytes(Start, Case.TileBytes);
    EXPECT_EQ(Rom.Stream(), Reference.Stream());
}

// Tiles of four planes take 0x20 bytes and those of two planes 0x10, which gives the start: 0xF6 *
// 0x20 = 0x1EC0, but 0xFC * 0x10 = 0xFC0. The layout also decides which planes get the glyph and
// which are cleared.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GlyphLayout,
    testing::Values(TGlyphCase{"FourPlanes", 0, 0xF6, 0x1EC0, Concat({G, G, G, G})},
                    TGlyphCase{"TwoBitTile", 1, 0xFC, 0xFC0, Concat({G, G})},
                    TGlyphCase{"MiddlePlanes", 2, 0x10, 0x200, Concat({Z, G, G, Z})},
                    TGlyphCase{"LastPlanes", 3, 0x11, 0x220, Concat({Z, Z, G, G})},
                    TGlyphCase{"OtherLayoutOnlyMapByte", 4, 0x12, 0, {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(GlyphLayout, TileOutsideTheImageFails) {
    TRomloom Rom = ZeroImage(0x1000);
    // Tile 0x10 starts at 0xF00 + 0x10 * 0x20 = 0x1100, beyond the 0x1000 bytes of the image.
    EXPECT_EQ(MessageOf([&] { Rom.InstallGlyph(0, 0xF00, 0x01, 0x10, Glyph, 0); }),
              "write at offset 0x1100 (8 bytes) lies outside the 0x1000-byte image");
    // 0xFFFFFFF0 + 0x20 would wrap to 0x10, which lies inside the image, so the sum has to be
    // checked before it is used.
    EXPECT_EQ(MessageOf([&] { Rom.InstallGlyph(0, 0xFFFFFFF0, 0x01, 0x01, Glyph, 0); }),
              "glyph tile 0x1 lies outside the image");
    // A new image, so that the all-zero comparison below sees this call's writes alone.
    TRomloom Wrapped = ZeroImage(0x1000);
    EXPECT_EQ(MessageOf([&] { Wrapped.InstallGlyph(0xFFFFFFFF, 0, 0x01, 0x10, Glyph, 1); }),
              "character map entry 0x1 lies outside the image");
    EXPECT_EQ(Wrapped.Stream(), TBytes(0x1000, 0x00)) << "offset 0 must not take the map byte";
}

TEST(Primitives, PutWordIsLittleEndian) {
    TRomloom Rom = ZeroImage(0x10);
    // An odd offset works too; the bytes on both sides are read back to show that just two were
    // written.
    Rom.PutWord(3, 0x0102);
    EXPECT_EQ(Bytes(Rom, 2, 4), (TBytes{0, 0x02, 0x01, 0}));
}

TEST(Primitives, FillRangeIgnoresCountsOfZeroOrLess) {
    TRomloom Rom = ZeroImage(0x10);
    Rom.FillRange(2, 0, 0xAA);
    Rom.FillRange(2, -5, 0xAA);
    // The offset is far outside the image, yet nothing fails: a count of zero or less returns
    // before the range matters.
    Rom.FillRange(0xFFFFFF, -1, 0xAA);
    EXPECT_EQ(Rom.Stream(), TBytes(0x10, 0));
    Rom.FillRange(2, 3, 0xAA);
    EXPECT_EQ(Bytes(Rom, 1, 5), (TBytes{0, 0xAA, 0xAA, 0xAA, 0}));
}

TEST(Primitives, PutOptionByteOnlyForZeroOrMore) {
    TRomloom Rom = ZeroImage(0x10);
    // A negative value leaves the byte alone; written, -1 would show as 0xFF. Larger values keep
    // their low byte, so 0x1AB is stored as 0xAB.
    Rom.PutOptionByte(1, -1);
    Rom.PutOptionByte(2, 0);
    Rom.PutOptionByte(3, 0x1AB);
    EXPECT_EQ(Bytes(Rom, 1, 3), (TBytes{0x00, 0x00, 0xAB}));
    Rom.PutOptionByte(4, 0x20);
    EXPECT_EQ(Rom.GetByte(4), 0x20);
}

// Every primitive refuses an access outside the image and leaves it alone.
TEST(Primitives, OutOfImageAccessFailsWithAMessage) {
    // Access takes the builder as an argument, so each case can run on a fresh image.
    struct TCase {
        std::function<void(TRomloom&)> Access;
        const char* Message;
    };
    const TCase Cases[] = {
        {[](TRomloom& R) { R.GetByte(0x10); },
         "read at offset 0x10 (1 byte) lies outside the 0x10-byte image"},
        {[](TRomloom& R) { R.PutByte(0xFFFFFFFF, 1); },
         "write at offset 0xFFFFFFFF (1 byte) lies outside the 0x10-byte image"},
        {[](TRomloom& R) {
             R.PutBytes(0x0E, TBytes{1, 2, 3});
         },
         "write at offset 0xE (3 bytes) lies outside the 0x10-byte image"},
        {[](TRomloom& R) { R.PutWord(0x0F, 0x1234); },
         "word at offset 0xF (2 bytes) lies outside the 0x10-byte image"},
        {[](TRomloom& R) { R.FillRange(0x08, 9, 0xAA); },
         "fill at offset 0x8 (9 bytes) lies outside the 0x10-byte image"},
        {[](TRomloom& R) { R.CopyRange(0x0C, 0, 5); },
         "copy source at offset 0xC (5 bytes) lies outside the 0x10-byte image"},
        {[](TRomloom& R) { R.CopyRange(0, 0x0C, 5); },
         "copy target at offset 0xC (5 bytes) lies outside the 0x10-byte image"},
    };
    for (const TCase& Case : Cases) {
        TRomloom Rom = ZeroImage(0x10);
        EXPECT_EQ(MessageOf([&] { Case.Access(Rom); }), Case.Message);
        // A refused access writes nothing, not even the part that would fit: three bytes at 0xE
        // have room for two.
        EXPECT_EQ(Rom.Stream(), TBytes(0x10, 0));
    }
}

TEST(Primitives, AccessWithoutAnImageFails) {
    // Before CreateImage the image has size 0, so even offset 0 is outside.
    TRomloom Rom;
    EXPECT_EQ(MessageOf([&] { Rom.PutByte(0, 1); }),
              "write at offset 0x0 (1 byte) lies outside the 0x0-byte image");
}

TEST(Primitives, CopyRangeCopiesForward) {
    TRomloom Rom = ZeroImage(0x10);
    Rom.PutBytes(0, TBytes{1, 2, 3, 4});
    // The arguments are source, target and count, in that order.
    Rom.CopyRange(0, 8, 4);
    EXPECT_EQ(Bytes(Rom, 8, 4), (TBytes{1, 2, 3, 4}));
}

} // namespace
