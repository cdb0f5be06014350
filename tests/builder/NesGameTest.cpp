/*
 * Checks how TNesGame reads a cartridge image: which header bytes give the sizes, mapper and
 * mirroring, which files it refuses and with what words, and where the PRG and CHR bytes come
 * from. Tests build a file as a byte vector, write it to a temporary directory and load it from
 * there, or hand headerless bytes to LoadFromStream with the sizes as arguments. Loading and
 * copying are separate steps that fail separately: a file shorter than its header announces still
 * loads, and the error comes from the copy call that needs the absent bytes.
 */
#include "builder/NesGame.h"
#include "base/Error.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using TBytes = std::vector<uint8_t>;

// A 16-byte header with bytes 4 to 9 given, followed by Payload.
TBytes Header(uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7, uint8_t b8, uint8_t b9,
              const TBytes& Payload = {}, uint8_t b3 = 0x1A, uint8_t Junk = 0) {
    TBytes File(16 + Payload.size());
    const uint8_t Bytes[16] = {'N', 'E', 'S', b3,   b4,   b5,   b6,   b7,
                               b8,  b9,  Junk, Junk, Junk, Junk, Junk, Junk};
    std::copy(std::begin(Bytes), std::end(Bytes), File.begin());
    std::copy(Payload.begin(), Payload.end(), File.begin() + 16);
    return File;
}

// File with byte At set to Value.
TBytes With(TBytes File, size_t At, uint8_t Value) {
    // The checked at() throws on an index past the end, so a wrong offset in a test stops it
    // instead of corrupting memory.
    File.at(At) = Value;
    return File;
}

// The file name is fixed, so a second call with the same directory replaces the file the first
// game was loaded from. Tests here finish with one game before they load the next, and they keep
// Dir alive while a game may still need its file.
TNesGame Load(const TTempDir& Dir, const TBytes& File) {
    auto Path = Dir / "game.nes";
    WriteBytes(Path, File);
    TNesGame Game;
    Game.LoadFromFile(Path);
    return Game;
}

// A load that succeeds returns "(no error)", so a refusal that did not happen shows up as a text
// mismatch. Exceptions of other types pass through and fail the test.
std::string LoadError(const std::filesystem::path& Path) {
    try {
        TNesGame Game;
        Game.LoadFromFile(Path);
    } catch (const TRomloomError& Error) {
        return Error.what();
    }
    return "(no error)";
}

struct THeaderCase {
    const char* Name;
    TBytes File;
    uint32_t PrgSize, ChrSize;
    uint16_t Mapper;
    uint8_t SubMapper, Mirroring;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const THeaderCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class NesGameHeader : public testing::TestWithParam<THeaderCase> {};

// The case files are bare headers that mostly announce data they do not hold, so these checks also
// rely on loading not needing the data.
TEST_P(NesGameHeader, ReadsSizesMapperAndMirroring) {
    TTempDir Dir;
    const THeaderCase& Case = GetParam();
    TNesGame Game = Load(Dir, Case.File);
    EXPECT_EQ(Game.PrgSize(), Case.PrgSize);
    EXPECT_EQ(Game.ChrSize(), Case.ChrSize);
    EXPECT_EQ(Game.Mapper(), Case.Mapper);
    EXPECT_EQ(Game.SubMapper(), Case.SubMapper);
    EXPECT_EQ(Game.Mirroring(), Case.Mirroring);
}

// PRG counts are in 16 KiB units and CHR counts in 8 KiB units. The mapper's low four bits are the
// high nibble of byte 6 and the next four the high nibble of byte 7: 0x41 and 0x10 give 0x14, and
// bit 0 of byte 6 gives mirroring 1. In NES 2.0, byte 9 = 0x21 puts 1 above the PRG count (0x102)
// and 2 above the CHR count (0x204), while byte 8 = 0x31 adds mapper bit 8 (0x114) and gives
// submapper 3.
INSTANTIATE_TEST_SUITE_P(
    Layouts, NesGameHeader,
    testing::Values(
        THeaderCase{"PlainInes", Header(2, 1, 0x41, 0x10, 0, 0), 0x8000, 0x2000, 0x14, 0, 1},
        THeaderCase{"PlainInesHorizontal", Header(1, 0, 0x00, 0x00, 0, 0), 0x4000, 0, 0, 0, 0},
        // Bytes 8 to 15 are junk in an old plain header and must be ignored.
        THeaderCase{"PlainInesJunkInBytes8To15",
                    Header(2, 1, 0x40, 0x04, 0xFF, 0xFF, {}, 0x1A, 0xAA), 0x8000, 0x2000, 0x04, 0,
                    0},
        // Byte 7 AND 0x0C = 0x0C is not NES 2.0: byte 8 and 9 stay unread.
        THeaderCase{"ByteSevenOCIsPlain", Header(2, 1, 0x10, 0x0C, 0x3F, 0x21), 0x8000, 0x2000,
                    0x01, 0, 0},
        THeaderCase{"Nes20Sizes", Header(0x02, 0x04, 0, 0x08, 0, 0x21), 0x102 * 16384, 0x204 * 8192,
                    0, 0, 0},
        THeaderCase{"Nes20MapperAndSubMapper", Header(2, 1, 0x41, 0x18, 0x31, 0), 0x8000, 0x2000,
                    0x114, 3, 1},
        // A size nibble up to 0xE is bits 8 to 11 of the count.
        THeaderCase{"Nes20LargestCounts", Header(0xFF, 0xFF, 0, 0x08, 0, 0xEE), 0xEFF * 16384,
                    0xEFF * 8192, 0, 0, 0},
        THeaderCase{"ByteThreeNot1A", Header(1, 1, 0, 0, 0, 0, {}, 0x00), 0x4000, 0x2000, 0, 0, 0},
        // Ripper text in bytes 7-15 ("DiskDude!"): byte 7's "D" is no mapper bits.
        THeaderCase{"RipperTextTakesMapperFromByte6",
                    {'N', 'E', 'S', 0x1A, 2, 1, 0x41, 'D', 'i', 's', 'k', 'D', 'u', 'd', 'e', '!'},
                    0x8000,
                    0x2000,
                    4,
                    0,
                    1},
        // Any non-zero byte among 12-15 counts; zero there keeps byte 7.
        THeaderCase{"NonZeroByte15DropsByte7", With(Header(2, 1, 0x40, 0x40, 0, 0), 15, 0x20),
                    0x8000, 0x2000, 4, 0, 0},
        THeaderCase{"ZeroBytes12To15KeepByte7", Header(2, 1, 0x40, 0x40, 0, 0), 0x8000, 0x2000,
                    0x44, 0, 0},
        // NES 2.0 headers use bytes 12-15 for their own fields: the rule does not apply.
        THeaderCase{"Nes20IgnoresTheRipperRule", Header(2, 1, 0x40, 0x48, 0, 0, {}, 0x1A, 0x01),
                    0x8000, 0x2000, 0x44, 0, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(NesGame, PrgDataStartsRightAfterTheHeader) {
    TTempDir Dir;
    TBytes Payload(0x4000 + 0x2000);
    // Neighbouring bytes differ by 3, so a copy that starts one byte early or late cannot match.
    for (size_t i = 0; i < Payload.size(); ++i)
        Payload[i] = uint8_t(i * 3 + 1);
    TNesGame Game = Load(Dir, Header(1, 1, 0x00, 0, 0, 0, Payload));
    TBytes Prg(0x4000), Chr(0x2000);
    Game.CopyPrgData(Prg.data());
    Game.CopyChrData(Chr.data());
    EXPECT_EQ(Prg, TBytes(Payload.begin(), Payload.begin() + 0x4000));
    EXPECT_EQ(Chr, TBytes(Payload.begin() + 0x4000, Payload.end()));
}

TEST(NesGame, RefusesAGameWithATrainer) {
    TTempDir Dir;
    // Plain iNES and NES 2.0 alike, whatever else byte 6 holds.
    for (uint8_t b7 : {0x00, 0x08}) {
        // Bit 2 of byte 6 announces the trainer; 0x05 sets the mirroring bit as well. The payload
        // has room for the 512 trainer bytes plus the full PRG and CHR, so the refusal cannot be
        // blamed on a short file.
        WriteBytes(Dir / "trainer.nes", Header(1, 1, 0x05, b7, 0, 0, TBytes(512 + 0x6000)));
        EXPECT_EQ(LoadError(Dir / "trainer.nes"), "trainer not supported") << int(b7);
    }
}

// A size nibble of 0xF gives the size as an exponent and a multiplier, a form
// the menus cannot hold: the message says so instead of a failed read.
TEST(NesGame, RefusesTheExponentSizeForm) {
    TTempDir Dir;
    // The low nibble of byte 9 belongs to PRG and the high one to CHR. With 0xFF both are in
    // exponent form, and the PRG message wins.
    const std::pair<uint8_t, const char*> Cases[] = {
        {0x0F, "PRG size in NES 2.0 exponent-multiplier form not supported"},
        {0xF0, "CHR size in NES 2.0 exponent-multiplier form not supported"},
        {0xFF, "PRG size in NES 2.0 exponent-multiplier form not supported"},
    };
    for (const auto& [Nibbles, Message] : Cases) {
        WriteBytes(Dir / "exponent.nes", Header(0x38, 0x0D, 0, 0x08, 0, Nibbles, TBytes(0x8000)));
        EXPECT_EQ(LoadError(Dir / "exponent.nes"), Message) << int(Nibbles);
    }
}

TEST(NesGame, ReadsTheFourScreenBit) {
    TTempDir Dir;
    // The flag is bit 3 of byte 6. The second file sets just the mirroring bit, which must not be
    // taken for it.
    EXPECT_TRUE(Load(Dir, Header(1, 0, 0x08, 0, 0, 0)).FourScreen());
    EXPECT_FALSE(Load(Dir, Header(1, 0, 0x01, 0, 0, 0)).FourScreen());
}

TEST(NesGame, RefusesFilesWithoutHeader) {
    TTempDir Dir;
    const std::string Missing = "nes header missing";
    // The wording depends on how far the bytes agree with "NES": a short file that matches as far
    // as it goes gets the bare message, while a mismatch adds "not an iNES file". The comparison
    // is case-sensitive, and an empty file has its own ending.
    const std::pair<TBytes, std::string> Cases[] = {
        {TBytes{}, Missing + ": the file is empty"},
        // A header cut short is still the start of an iNES file.
        {TBytes{'N', 'E', 'S', 0x1A}, Missing},
        {TBytes{'N', 'E'}, Missing},
        {TBytes(15, 'N'), Missing + ": not an iNES file"},
        {TBytes{'N', 'E', 'X', 0x1A, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Missing + ": not an iNES file"},
        {TBytes{'n', 'e', 's', 0x1A, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Missing + ": not an iNES file"},
        {TBytes{'#', ' ', 'm', 'y', ' ', 'g', 'a', 'm', 'e', 's', '\n'}, Missing + ": not an iNES file"},
    };
    for (const auto& [File, Message] : Cases) {
        WriteBytes(Dir / "bad.nes", File);
        EXPECT_EQ(LoadError(Dir / "bad.nes"), Message) << File.size() << " bytes";
    }
}

TEST(NesGame, OpenFailureNamesTheFileAndTheReason) {
    TTempDir Dir;
    auto Missing = Dir / "missing.nes";
    // The endings are the operating system's texts for a missing file and for a directory, so this
    // test depends on the platform's wording.
    EXPECT_EQ(LoadError(Missing),
              "cannot open file \"" + Missing.string() + "\". No such file or directory");
    EXPECT_EQ(LoadError(Dir.Path()),
              "cannot open file \"" + Dir.Path().string() + "\". Is a directory");
}

TEST(NesGame, ShortFileFailsOnlyWhenTheDataIsCopied) {
    TTempDir Dir;
    // Header only, announcing 16 KiB PRG: loads, copying fails.
    TNesGame HeaderOnly = Load(Dir, Header(1, 0, 0, 0, 0, 0));
    TBytes Buffer(0x4000);
    try {
        HeaderOnly.CopyPrgData(Buffer.data());
        // FAIL records the failure and returns from the test rather than throwing, so the catch
        // below does not swallow it.
        FAIL() << "no error";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(),
                     "Stream read error: the file holds 16 bytes, its header announces 16,400");
    }
    // Full PRG but CHR one byte short.
    TNesGame ShortChr = Load(Dir, Header(1, 1, 0, 0, 0, 0, TBytes(0x4000 + 0x2000 - 1, 0x11)));
    EXPECT_NO_THROW(ShortChr.CopyPrgData(Buffer.data()));
    TBytes Chr(0x2000);
    try {
        ShortChr.CopyChrData(Chr.data());
        FAIL() << "no error";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(),
                     "Stream read error: the file holds 24,591 bytes, its header announces 24,592");
    }
}

TEST(NesGame, NoChrDataLeavesTheBufferUntouched) {
    TTempDir Dir;
    TNesGame Game = Load(Dir, Header(1, 0, 0, 0, 0, 0, TBytes(0x4000, 0x22)));
    TBytes Chr(8, 0x5A);
    // With a CHR size of 0 the call must neither write nor throw; the 0x5A fill would reveal a
    // stray write.
    Game.CopyChrData(Chr.data());
    EXPECT_EQ(Chr, TBytes(8, 0x5A));
}

TEST(NesGame, ResetAddrIsTheWordFourBytesBeforeThePrgEnd) {
    TTempDir Dir;
    TNesGame Game;
    Game.LoadFromFile(WriteNesFile(Dir.Path(), "g.nes", {.PrgSize = 0x8000, .Seed = 0x42}));
    EXPECT_EQ(Game.ResetAddr(), 0x8042);

    TNesGame Stream;
    // The low byte comes first, so 0x34, 0x12 reads as 0x1234. The trailing 0x99 lies beyond the
    // PRG size of 4 and shows that the position is counted from the PRG end, not from the end of
    // the data.
    Stream.LoadFromStream({0x34, 0x12, 0x00, 0x00, 0x99}, 4, 0, 0, 0);
    EXPECT_EQ(Stream.ResetAddr(), 0x1234);
}

TEST(NesGame, ResetAddrIsZeroWithoutAResetVector) {
    struct TCase {
        TBytes Data;
        uint32_t PrgSize;
    };
    // The first three PRG sizes are below the four bytes needed. In the last case the size is
    // large enough, but the word would sit at 0x3FFC, far past the two bytes of data.
    for (const TCase& Case : {TCase{{}, 0}, TCase{{0x34, 0x12, 0x56}, 3}, TCase{{0x34}, 1},
                              TCase{{0x34, 0x12}, 0x4000}}) {
        TNesGame Game;
        Game.LoadFromStream(Case.Data, Case.PrgSize, 0, 0, 0);
        EXPECT_EQ(Game.ResetAddr(), 0) << "PRG size " << Case.PrgSize;
    }
}

TEST(NesGame, LoadFromStreamTakesTheArguments) {
    TBytes Data(0x30);
    for (size_t i = 0; i < Data.size(); ++i)
        Data[i] = uint8_t(0x80 + i);
    TNesGame Game;
    // Arguments after the data are PRG size, CHR size, mirroring and mapper. Mapper 0x104 needs
    // more than eight bits, so a narrowed value would show; the submapper has no argument and
    // stays 0.
    Game.LoadFromStream(Data, 0x20, 0x10, 1, 0x104);
    EXPECT_EQ(Game.PrgSize(), 0x20u);
    EXPECT_EQ(Game.ChrSize(), 0x10u);
    EXPECT_EQ(Game.Mirroring(), 1);
    EXPECT_EQ(Game.Mapper(), 0x104);
    EXPECT_EQ(Game.SubMapper(), 0);
    TBytes Prg(0x20), Chr(0x10);
    Game.CopyPrgData(Prg.data());
    Game.CopyChrData(Chr.data());
    EXPECT_EQ(Prg, TBytes(Data.begin(), Data.begin() + 0x20));
    EXPECT_EQ(Chr, TBytes(Data.begin() + 0x20, Data.end()));
}

TEST(NesGame, LoadFromStreamRefusesAHeader) {
    TNesGame Game;
    // The sizes passed below match this file, so the leading header is the one thing left to
    // object to.
    TBytes WithHeader = MakeNesFile({.PrgSize = 0x4000, .ChrSize = 0});
    try {
        Game.LoadFromStream(WithHeader, 0x4000, 0, 0, 0);
        FAIL() << "no error";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(), "nes header present");
    }
    // Shorter than a header: accepted even when it starts with "NES".
    EXPECT_NO_THROW(Game.LoadFromStream({'N', 'E', 'S', 0x1A, 0, 0}, 6, 0, 0, 0));
}

} // namespace
