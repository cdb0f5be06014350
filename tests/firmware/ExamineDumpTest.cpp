/*
 * Judges dumps of a machine's flash from synthetic firmware that is known to pass. ExamineDump
 * first brings the dump to the size of the flash or refuses it with an error, swaps bytes if
 * asked, then fills a report: Checks, Notes on what was done to the dump, Findings on what seems
 * wrong, and the resulting Flash. ReadDump reads a file and works out its sums on the way, and its
 * result must lead to the same report as the plain bytes. KnownDumpCheck and ExamineChunks cover
 * dumps known by their digest and folders of separate chunks.
 */
#include "base/Checksums.h"
#include "base/Error.h"
#include "firmware/FirmwareCheck.h"
#include "machines/Catalog.h"
#include "support/Fixtures.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <span>

namespace {

using TBytes = std::vector<uint8_t>;
using TTexts = std::vector<std::string>;

// A is taken by value, so the caller's bytes stay as they are and the copy grows.
TBytes Concat(TBytes A, const TBytes& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

TBytes Swapped(TBytes Bytes) {
    // The bound i + 1 leaves the last byte of an odd length in place. Swapping twice gives the
    // original back.
    for (size_t i = 0; i + 1 < Bytes.size(); i += 2)
        std::swap(Bytes[i], Bytes[i + 1]);
    return Bytes;
}

// Machine 4, SY-889: an 8 MiB flash.
const TBytes& Good() {
    // Built on the first call and shared by the tests, which must copy it before they change
    // anything.
    static const TBytes Flash = WholeFlash(4, MakePassingFirmware(4));
    return Flash;
}

// Notes lists the exact notes expected, in order; a dump of the right size must give none.
struct TSizeCase {
    const char* What;
    TBytes Dump;
    TTexts Notes;
};

// Cutting to the first half loses nothing here, as the second half is a copy or one repeated
// value. Each case must end with the same flash as the exact dump, and a note must tell the user
// of the cut.
TEST(ExamineDump, DoubleSizeDumpsWithEqualOrBlankHalvesAreCut) {
    const TSizeCase Cases[] = {
        {"exact", Good(), {}},
        {"equal halves",
         Concat(Good(), Good()),
         {"the dump is 16,777,216 bytes, twice the size of the flash, and its halves are equal: "
          "the "
          "first half is used"}},
        {"erased second half",
         Concat(Good(), TBytes(0x800000, 0xFF)),
         {"the dump is 16,777,216 bytes, twice the size of the flash, and its second half is blank "
          "(0xFF): the first half is used"}},
        {"zero second half",
         Concat(Good(), TBytes(0x800000, 0x00)),
         {"the dump is 16,777,216 bytes, twice the size of the flash, and its second half is blank "
          "(0x00): the first half is used"}},
    };
    for (const TSizeCase& Case : Cases) {
        TDumpReport Report = ExamineDump(4, Case.Dump, false, "d.bin");
        EXPECT_EQ(Report.Notes, Case.Notes) << Case.What;
        EXPECT_TRUE(Report.Passed()) << Case.What;
        EXPECT_TRUE(Report.Flash == Good()) << Case.What;
        EXPECT_TRUE(Report.Findings.empty()) << Case.What;
    }
}

TEST(ExamineDump, OtherSizesAreRefused) {
    // The reversed flash gives a second half of the right length that is neither one repeated
    // value nor equal to the first.
    TBytes Reversed(Good().rbegin(), Good().rend());
    EXPECT_EQ(MessageOf([&] { ExamineDump(4, Concat(Good(), Reversed), false, "d.bin"); }),
              "the dump \"d.bin\" is 16,777,216 bytes long, twice the 8,388,608 bytes the flash of "
              "SY-889 (300-in-1) holds, and its second half is neither blank nor equal to the "
              "first");
    // Empty, one byte, one byte either side of 0x800000, and half the flash: none is the flash's
    // size or twice it.
    const std::pair<size_t, const char*> Sizes[] = {{0, "0 bytes"},
                                                    {1, "1 byte"},
                                                    {0x7FFFFF, "8,388,607 bytes"},
                                                    {0x800001, "8,388,609 bytes"},
                                                    {0x400000, "4,194,304 bytes"}};
    for (const auto& [Size, Said] : Sizes)
        EXPECT_EQ(MessageOf([&] { ExamineDump(4, TBytes(Size, 0x11), false, "d.bin"); }),
                  Format("the dump \"d.bin\" is %s long, but the flash of SY-889 "
                         "(300-in-1) holds 8,388,608 bytes",
                         Said));
}

// Machine 7's chip is twice the machine's ROM size; its whole dump is used
// for its first half whatever the second half holds.
TEST(ExamineDump, AWholeChipLargerThanTheRomIsCutToTheRom) {
    TBytes Flash = WholeFlash(7, MakePassingFirmware(7));
    TBytes Dump = Flash;
    // Doubles 0x4000000 bytes to 0x8000000. The filling 0x5A and the differing last byte make the
    // second half neither blank nor a copy, so only the chip's size can justify the cut.
    Dump.resize(2 * Flash.size(), 0x5A);
    Dump.back() = 0x00;
    // Moving hands over the 128 MiB without a copy; Flash is kept apart for the comparison.
    TDumpReport Report = ExamineDump(7, std::move(Dump), false, "fc.bin");
    EXPECT_EQ(Report.Notes, TTexts{"the dump is the whole 134,217,728-byte chip, of which the "
                                   "machine uses the first 67,108,864 bytes"});
    EXPECT_TRUE(Report.Passed());
    EXPECT_TRUE(Report.Flash == Flash);
}

// Only the chip's exact size is the whole chip: a dump between the ROM and
// the chip is a failed or partial read and is refused, never cut.
TEST(ExamineDump, ADumpBetweenTheRomAndTheChipIsRefused) {
    TBytes Flash = WholeFlash(7, MakePassingFirmware(7));
    // One byte more than the ROM, midway, and one byte less than the chip.
    const std::pair<size_t, const char*> Sizes[] = {{0x4000001, "67,108,865 bytes"},
                                                    {0x6000000, "100,663,296 bytes"},
                                                    {0x7FFFFFF, "134,217,727 bytes"}};
    for (const auto& [Size, Said] : Sizes) {
        // A fresh copy for each size, since the examination below takes the vector over.
        TBytes Dump = Flash;
        // Filled with 0xFF, so even a blank remainder does not make such a size acceptable.
        Dump.resize(Size, 0xFF);
        EXPECT_EQ(MessageOf([&] { ExamineDump(7, std::move(Dump), false, "fc.bin"); }),
                  Format("the dump \"fc.bin\" is %s long, but the flash of FC Pocket "
                         "(600-in-1) holds 67,108,864 bytes",
                         Said));
    }
}

TEST(ExamineDump, ByteSwappedDumpIsToldAndSwappedBackOnRequest) {
    // Without the request the dump is only diagnosed: it fails, and ByteSwapped tells the caller
    // that a swap would help.
    TDumpReport Report = ExamineDump(4, Swapped(Good()), false, "d.bin");
    EXPECT_FALSE(Report.Passed());
    EXPECT_EQ(Report.Findings,
              TTexts{"the dump is byte-swapped: with the two bytes of every 16-bit word exchanged "
                     "it passes every check"});
    EXPECT_TRUE(Report.ByteSwapped);

    Report = ExamineDump(4, Swapped(Good()), true, "d.bin");
    EXPECT_TRUE(Report.Passed());
    EXPECT_EQ(Report.Notes,
              TTexts{"the two bytes of every 16-bit word were exchanged"});
    EXPECT_TRUE(Report.Flash == Good());
    // ByteSwapped speaks of a dump that still needs swapping, so it is false once the swap was
    // made.
    EXPECT_FALSE(Report.ByteSwapped);

    // The opposite mistake: swapping a good dump spoils it, and the finding points at the option
    // and not at the chip.
    Report = ExamineDump(4, Good(), true, "d.bin");
    EXPECT_FALSE(Report.Passed());
    EXPECT_FALSE(Report.ByteSwapped);
    EXPECT_EQ(Report.Findings,
              TTexts{"without --byte-swap it passes every check: the dump is not byte-swapped"});
}

TEST(ExamineDump, BlankAndRandomDumpsAreToldApart) {
    // Both are values a blank dump can have: erased flash reads 0xFF, and the zero case must be
    // told as plainly.
    for (uint8_t Value : {0xFF, 0x00}) {
        TDumpReport Report = ExamineDump(4, TBytes(0x800000, Value), false, "d.bin");
        EXPECT_FALSE(Report.Passed());
        EXPECT_EQ(Report.Findings,
                  TTexts{Format("every byte of the dump is 0x%02X: the chip was not read (check "
                                "the clip and the programmer's wiring) or it is empty",
                                Value)});
        // The content check comes first, ahead of checks that would fail on such bytes anyway.
        EXPECT_EQ(Report.Checks[0].Name, "dump content");
        EXPECT_EQ(Report.Checks[0].Detail, Format("every byte is 0x%02X", Value));
    }
    // A fixed seed gives the same noise in each run, as the standard defines this generator's
    // output exactly.
    std::mt19937 Random(12);
    TBytes Noise(0x800000);
    for (uint8_t& Byte : Noise)
        Byte = uint8_t(Random());
    TDumpReport Report = ExamineDump(4, Noise, false, "d.bin");
    EXPECT_FALSE(Report.Passed());
    EXPECT_EQ(Report.Findings,
              TTexts{"the dump looks like random data, not firmware: the chip was not read "
                     "properly (check the clip and the programmer's wiring)"});
    // With 8,388,608 bytes each value turns up about 32,768 times, so the entropy falls short of 8
    // bits by far less than the four decimals show.
    EXPECT_EQ(Report.Checks[0].Detail, "random data, 8.0000 bits per byte");
    // Passing firmware comes close to 8 bits too, so a high figure alone must not be reported as
    // random data.
    EXPECT_EQ(ExamineDump(4, Good(), false, "d.bin").Checks[0].Detail, "7.98 bits per byte");
}

// The checks and notes of a report, as one text to compare.
std::string ReportText(const TDumpReport& Report) {
    // Leaves out the flash and its digest, which the test below compares on their own.
    std::string Text;
    for (const TFirmwareCheck& Check : Report.Checks)
        Text += Check.Name + (Check.Passed ? " ok: " : " FAIL: ") + Check.Detail + "\n";
    for (const std::string& Line : Report.Notes)
        Text += "note: " + Line + "\n";
    for (const std::string& Line : Report.Findings)
        Text += "finding: " + Line + "\n";
    return Text;
}

// A dump read with its sums worked out on the way is examined as the same
// bytes read whole: the same checks, notes, findings and flash, and the
// sums are those of the dump and of its first ROM-size bytes.
TEST(ExamineDump, ADumpReadWithItsSumsIsExaminedAsItsBytes) {
    std::mt19937 Random(5);
    TBytes Noise(0x800000);
    for (uint8_t& Byte : Noise)
        Byte = uint8_t(Random());
    struct TReadCase {
        const char* What;
        // Must hold at least 0x800000 bytes, because the loop takes a span of that length from it;
        // the shorter dump is tested after the loop.
        TBytes Dump;
        bool ByteSwap;
    };
    const TReadCase Cases[] = {
        {"exact", Good(), false},
        {"erased second half", Concat(Good(), TBytes(0x800000, 0xFF)), false},
        {"equal halves", Concat(Good(), Good()), false},
        {"second half blank but its last byte", Concat(Good(), Concat(TBytes(0x7FFFFF, 0x00), {0xFF})), false},
        {"second half of noise", Concat(Good(), Noise), false},
        {"byte-swapped, swapped back", Swapped(Good()), true},
        {"byte-swapped as it is", Swapped(Good()), false},
        {"noise", Noise, false},
    };
    TTempDir Dir;
    for (const TReadCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        WriteBytes(Dir / "d.bin", Case.Dump);
        // The machine is passed because its flash size decides where the flash's sums stop and
        // only the whole dump's CRC goes on.
        TReadDump Read = ReadDump(4, Dir / "d.bin");
        std::span<const uint8_t> Flash = std::span(Case.Dump).first(0x800000);
        // The braces set the 256 counters to zero before the bytes are counted.
        std::array<uint64_t, 256> Counts{};
        for (uint8_t Byte : Flash)
            ++Counts[Byte];
        // For a dump of double size this CRC covers all 16 MiB and the next one only the first 8;
        // for an exact dump the two agree.
        EXPECT_EQ(Read.Sums.Crc32, Crc32(Case.Dump));
        EXPECT_EQ(Read.Sums.FlashCrc32, Crc32(Flash));
        EXPECT_EQ(Read.Sums.FlashSha256, Sha256Hex(Flash));
        EXPECT_TRUE(Read.Sums.FlashCounts == Counts);
        EXPECT_TRUE(Read.Bytes == Case.Dump);

        // Refused dumps are refused with the same message.
        TDumpReport Whole, Report;
        // Holds the error's text, or "(no error)" when the dump was accepted. The noisy second
        // half is a case that gets refused.
        std::string Refused = MessageOf([&] { Whole = ExamineDump(4, Case.Dump, Case.ByteSwap, "d.bin"); });
        // Read is moved from here, so the comparisons of its sums and bytes have to stand above.
        EXPECT_EQ(MessageOf([&] { Report = ExamineDump(4, std::move(Read), Case.ByteSwap, "d.bin"); }),
                  Refused);
        // When both calls are refused, both reports keep their initial state and still compare
        // equal.
        EXPECT_EQ(ReportText(Report), ReportText(Whole));
        EXPECT_TRUE(Report.Flash == Whole.Flash);
        // A swapped flash is not the bytes read: its digest is left to the import.
        if (Refused == "(no error)") {
            // A dump of double size is cut to its first half, so the digest worked out while
            // reading is that of the flash.
            EXPECT_EQ(Report.FlashSha256, Case.ByteSwap ? "" : Sha256Hex(Report.Flash));
        }
    }
    // A dump shorter than the flash is refused as before.
    WriteBytes(Dir / "d.bin", TBytes(Good().begin(), Good().begin() + 0x400000));
    EXPECT_EQ(MessageOf([&] { ExamineDump(4, ReadDump(4, Dir / "d.bin"), false, "d.bin"); }),
              MessageOf([&] { ExamineDump(4, ReadBytes(Dir / "d.bin"), false, "d.bin"); }));
}

TEST(ExamineDump, AnotherMachinesFirmwareSaysWhichMachineItLooksLike) {
    // Machine 0 accepts the size of this dump, so only the content can show that it belongs to
    // another machine.
    TDumpReport Report = ExamineDump(0, Good(), false, "d.bin");
    EXPECT_FALSE(Report.Passed());
    EXPECT_EQ(Report.Findings, TTexts{"it looks like firmware of SY-889 (300-in-1) (machine 4)"});
    // Machine 3's flash is 4 MiB: not compared with 8 MiB machines.
    TBytes Sy888b = WholeFlash(3, MakePassingFirmware(3));
    Report = ExamineDump(6, Sy888b, false, "d.bin");
    EXPECT_EQ(Report.Findings, TTexts{"it looks like firmware of SY-888B (288-in-1) (machine 3)"});
}

TEST(ExamineDump, KnownStockDumpsAreNamedByTheirSha1) {
    // The check works on the digest alone, so no real dump is needed here.
    auto Own = KnownDumpCheck(4, "0493747facf2172b8af22010851668bb18cbb3e4");
    ASSERT_TRUE(Own);
    EXPECT_TRUE(Own->Passed);
    EXPECT_EQ(Own->Name, "known dump");
    EXPECT_EQ(Own->Detail, "the stock firmware MAME's sy889 runs (sy889_w25q64.bin)");
    // The same digest asked for another machine gives a failed check that names the owner, not an
    // empty result.
    auto Other = KnownDumpCheck(0, "0493747facf2172b8af22010851668bb18cbb3e4");
    ASSERT_TRUE(Other);
    EXPECT_FALSE(Other->Passed);
    EXPECT_EQ(
        Other->Detail,
        "the stock firmware of SY-889 (300-in-1), which MAME's sy889 runs (sy889_w25q64.bin)");
    // Machines 2 and 11 run the same dump.
    for (uint32_t Machine : {2u, 11u})
        EXPECT_TRUE(KnownDumpCheck(Machine, "573c938a0f1acca8f3b75900fd0185bfe28d4fa5")->Passed);
    // A digest that is not listed gives no check at all, so an unknown dump is not held against
    // the machine.
    EXPECT_FALSE(KnownDumpCheck(4, std::string(40, '0')));
    // The synthetic flash is no listed dump, so its report does not begin with this check.
    EXPECT_FALSE(ExamineDump(4, Good(), false, "d.bin").Checks.front().Name == "known dump");
}

TEST(ExamineChunks, ChecksTheChunksAFolderHolds) {
    TTempDir Dir;
    MakePassingFirmware(4).WriteTo(Dir.Path());
    // Here the firmware lies in separate files, and the detail of a chunk that was found is the
    // path it came from.
    TDumpReport Report = ExamineChunks(4, TChunkStore({Dir.Path()}));
    EXPECT_TRUE(Report.Passed());
    EXPECT_EQ(Report.Checks[0].Name, "chunk M05_00000000");
    EXPECT_EQ(Report.Checks[0].Detail, (Dir / "M05_00000000.bin").string());

    // Two faults at once, a missing chunk and a short one: both must be reported, so the
    // examination cannot stop at the first.
    std::filesystem::remove(Dir / "M05_007FA000.bin");
    WriteBytes(Dir / "M05_00000000.bin", TBytes(10, 0));
    Report = ExamineChunks(4, TChunkStore({Dir.Path()}));
    EXPECT_FALSE(Report.Passed());
    EXPECT_EQ(Report.Checks[0].Detail,
              (Dir / "M05_00000000.bin").string() + " is 10 bytes, not 524,288");
    EXPECT_EQ(Report.Checks[1].Name, "chunk M05_007FA000");
    EXPECT_EQ(Report.Checks[1].Detail, "not found; a build uses the one built into Romloom");

    // The BittBoy's open menu is Romloom's own, not the machine's firmware.
    Report = ExamineChunks(8, TChunkStore({Dir / "empty"}));
    EXPECT_EQ(Report.Checks[0].Name, "chunk M09_00000000");
    EXPECT_EQ(Report.Checks[0].Detail, "not found; a build uses the one built into Romloom");
    // A build would succeed with the built-in chunk, but it does not show that the folder holds
    // firmware, so the check fails.
    EXPECT_FALSE(Report.Checks[0].Passed);
}

} // namespace
