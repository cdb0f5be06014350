/*
 * Tests CheckFirmware, which looks at the places of a flash that the builder patches and reports
 * on each by name. The suite FirmwareChecks runs for each machine of the catalog: it takes flash
 * that passes, spoils one site at a time and expects that check alone to fail, then builds images
 * to prove that FirmwareLayout names the places the builder writes. The plain tests after it fix
 * the wording of the details, the limits of the list on the screen and the handling of flash that
 * is too short. Offsets in check names are flash offsets, not CPU addresses.
 */
#include "firmware/FirmwareCheck.h"

#include "base/Error.h"
#include "machines/Catalog.h"
#include "machines/FirmwareLayout.h"
#include "machines/TwelveByteRecords.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

using TBytes = std::vector<uint8_t>;

// Read from the catalog, so a machine added there joins the suite without a change here.
std::vector<uint32_t> MachineNumbers() {
    std::vector<uint32_t> Numbers;
    for (const TMachineInfo& Machine : Machines())
        Numbers.push_back(Machine.Number);
    return Numbers;
}

// Used for failure messages, where it shows the details of all checks and not just the failed one.
std::string Describe(const std::vector<TFirmwareCheck>& Checks) {
    std::string Text;
    for (const TFirmwareCheck& Check : Checks)
        Text += (Check.Passed ? "  ok   " : "  FAIL ") + Check.Name + ": " + Check.Detail + "\n";
    return Text;
}

// A set, so neither the order of the checks nor a name that occurs twice matters to the
// comparison.
std::set<std::string> FailedNames(const std::vector<TFirmwareCheck>& Checks) {
    std::set<std::string> Names;
    for (const TFirmwareCheck& Check : Checks)
        if (!Check.Passed)
            Names.insert(Check.Name);
    return Names;
}

// Returns a reference into Checks, which must live as long as the result is used.
const TFirmwareCheck& Named(const std::vector<TFirmwareCheck>& Checks, const std::string& Name) {
    auto Found = std::find_if(Checks.begin(), Checks.end(),
                              [&](const TFirmwareCheck& Check) { return Check.Name == Name; });
    // Throwing makes a missing check fail the test; the suite also uses it to ask whether a site
    // has a check at all.
    if (Found == Checks.end())
        throw std::runtime_error("no check named " + Name);
    return *Found;
}

// Overwrites bytes in place and never makes Flash longer, so Offset plus the length of Bytes must
// stay within it.
void Put(TBytes& Flash, uint32_t Offset, const TBytes& Bytes) {
    std::copy(Bytes.begin(), Bytes.end(), Flash.begin() + Offset);
}

class FirmwareChecks : public testing::TestWithParam<uint32_t> {
protected:
    // The order of these members matters: they are initialised from top to bottom, and the next
    // two need Machine.
    uint32_t Machine = GetParam();
    TFirmwareLayout Layout = FirmwareLayout(Machine);
    TBytes Flash = WholeFlash(Machine, MakePassingFirmware(Machine));

    // Checks Flash after Fault and expects exactly the check Name to fail.
    void ExpectOnlyFailure(const std::string& Name, uint32_t Offset, const TBytes& Fault) {
        // Works on a copy, so that faults do not add up when one test calls this many times.
        TBytes Faulty = Flash;
        Put(Faulty, Offset, Fault);
        auto Checks = CheckFirmware(Machine, Faulty);
        // Comparing the whole set catches both a fault that goes unnoticed and one that upsets a
        // second check.
        EXPECT_EQ(FailedNames(Checks), std::set<std::string>{Name}) << Describe(Checks);
    }
};

TEST_P(FirmwareChecks, PassingFirmwarePassesEveryCheckAndEverySiteIsChecked) {
    auto Checks = CheckFirmware(Machine, Flash);
    EXPECT_TRUE(AllPassed(Checks)) << Describe(Checks);
    EXPECT_EQ(FailedChecks(Checks), "");
    EXPECT_EQ(Checks.front().Name, "reset vector at 0x7FFFC");
    // The name is put together from the layout's own text and offset, so a site that CheckFirmware
    // skips makes Named throw.
    for (const TCodeSite& Site : Layout.Code)
        EXPECT_NO_THROW(Named(Checks, Format("%s at 0x%X", Site.What.c_str(), Site.Offset)));
    for (const TRunLengthSite& Site : Layout.RunLength)
        EXPECT_NO_THROW(Named(Checks, Format("%s data at 0x%X", Site.What.c_str(), Site.Offset)));
}

// Every site the layout names lies in the machine's firmware chunks, where a
// dump or an imported chunk can hold it.
TEST_P(FirmwareChecks, EverySiteLiesInTheFirmware) {
    // The number comes from the catalog itself, so the pointer is not null.
    const TMachineInfo& Info = *FindMachine(Machine);
    auto InFirmware = [&](uint32_t Offset) {
        return std::any_of(Info.Firmware.begin(), Info.Firmware.end(), [&](const TChunkSpec& C) {
            // A chunk's end is not part of it: one at 0x60000 with length 0x1000 would hold
            // 0x60FFF but not 0x61000.
            return Offset >= C.Offset && Offset < C.Offset + C.Length;
        });
    };
    // First and last byte are tested. For three bytes at 0x7F0EC the last is 0x7F0EE, hence the
    // minus 1.
    for (const TCodeSite& Site : Layout.Code)
        EXPECT_TRUE(InFirmware(Site.Offset) && InFirmware(Site.Offset + Site.Written.size() - 1))
            << Site.What << Format(" 0x%X", Site.Offset);
    for (const TRunLengthSite& Site : Layout.RunLength)
        EXPECT_TRUE(InFirmware(Site.Offset));
    // Offset 0 means that the layout has no such byte for this machine.
    for (uint32_t Offset : {Layout.List.X, Layout.List.Y, Layout.List.W, Layout.List.H})
        EXPECT_TRUE(Offset == 0 || InFirmware(Offset)) << Format("0x%X", Offset);
}

TEST_P(FirmwareChecks, EachCheckCatchesItsFault) {
    // The vector is stored low byte first, so these bytes make $1234, an address outside the
    // program ROM.
    ExpectOnlyFailure("reset vector at 0x7FFFC", 0x7FFFC, {0x34, 0x12});
    // The vector of the passing firmware leads to $E000, which is flash 0x7E000. Spoiling the code
    // there must fail the same check, and the byte is encoded the way this machine stores code.
    ExpectOnlyFailure("reset vector at 0x7FFFC", 0x7E000, {Layout.ResetEncode(0x02)});
    // A site must hold an instruction of the expected length. The faults are therefore a byte that
    // is no instruction, and valid instructions that are too short or too long.
    for (const TCodeSite& Site : Layout.Code) {
        std::string Name = Format("%s at 0x%X", Site.What.c_str(), Site.Offset);
        ExpectOnlyFailure(Name, Site.Offset, {Layout.Encode(0x02)}); // no instruction
        if (Site.Length == 3)
            ExpectOnlyFailure(Name, Site.Offset, {Layout.Encode(0xA9), 0x00}); // LDA #$00
        if (Site.Length == 2)
            ExpectOnlyFailure(Name, Site.Offset, {Layout.Encode(0x20), 0x00, 0xC0}); // JSR
    }
    for (const TRunLengthSite& Site : Layout.RunLength) {
        std::string Name = Format("%s data at 0x%X", Site.What.c_str(), Site.Offset);
        // A zero byte ends run-length data, so here it ends before the first run.
        ExpectOnlyFailure(Name, Site.Offset, {0x00});
        // 4,096 bytes without an end mark, as far as the check follows the data.
        ExpectOnlyFailure(Name, Site.Offset, TBytes(0x1000, 0x01));
    }
    const TListLayout& List = Layout.List;
    // Columns run from 0 to 31, so 32 is the first value off the screen; rows run from 0 to 29,
    // which makes it 30 below.
    if (List.X)
        ExpectOnlyFailure(Format("list X at 0x%X", List.X), List.X, {32});
    if (List.Y)
        ExpectOnlyFailure(Format("list Y at 0x%X", List.Y), List.Y, {30});
    if (List.W) {
        // One value below and one above the allowed 1 to 32.
        ExpectOnlyFailure(Format("list W at 0x%X", List.W), List.W, {0});
        ExpectOnlyFailure(Format("list W at 0x%X", List.W), List.W, {33});
    }
    // Some machines keep the width in further places. A copy that disagrees is reported under the
    // name of the main byte, not its own.
    for (uint32_t At : List.WidthCopies)
        ExpectOnlyFailure(Format("list W at 0x%X", List.W), At, {PassingListW + 1});
    // These bytes hold 32 minus the width: for a width of 20 that is 12, and the 13 written here
    // does not fit.
    for (uint32_t At : List.WidthGaps)
        ExpectOnlyFailure(Format("list W at 0x%X", List.W), At, {0x20 - PassingListW + 1});
    if (List.H) {
        ExpectOnlyFailure(Format("list H at 0x%X", List.H), List.H, {0});
        ExpectOnlyFailure(Format("list H at 0x%X", List.H), List.H, {16});
    }
    // This byte must be twice the height, and the odd value 1 is twice no whole number.
    if (List.HeightDoubled)
        ExpectOnlyFailure(Format("list H at 0x%X", List.H), List.HeightDoubled, {1});
}

// A dump of a machine that was flashed with a built image holds every patch
// and every option value already: it passes the same checks.
TEST_P(FirmwareChecks, AnImageBuiltWithEveryOptionPassesToo) {
    TTempDir Dir;
    MakePassingFirmware(Machine).WriteTo(Dir.Path());
    TRomloom Rom = MakeBuilder(Machine, Dir.Path());
    Rom.Input().Options.NoMusic = true;
    Rom.Input().Options.NoBackground = true;
    Rom.Input().Options.NoNumbers = true;
    Rom.Input().Options.NoTitle = true;
    // The list stays on the screen, 3 + 18 = 21 columns, so the list checks have no cause to fail.
    Rom.Input().Options.ListX = 3;
    Rom.Input().Options.ListY = 5;
    Rom.Input().Options.ListW = 18;
    Rom.Input().Options.ListH = 9;
    TBytes Image = Build(Rom);
    auto Checks = CheckFirmware(Machine, Image);
    EXPECT_TRUE(AllPassed(Checks)) << Describe(Checks);
}

// The layout says where the profile writes: each option's sites hold exactly
// what the profile wrote for it, and the option wrote code nowhere else.
TEST_P(FirmwareChecks, LayoutMatchesWhereTheProfileWrites) {
    TTempDir Dir;
    MakePassingFirmware(Machine).WriteTo(Dir.Path());
    // A build without options is the base: whatever differs from it in a later image was written
    // by the option under test.
    TRomloom Plain = MakeBuilder(Machine, Dir.Path());
    TBytes Base = Build(Plain);
    for (const TCodeSite& Site : Layout.Code) {
        // These patches go into every build, so they are looked for in the base; the other sites
        // belong to options.
        if (Site.What == "code patch") {
            EXPECT_EQ(Slice(Base, Site.Offset, uint32_t(Site.Written.size())), Site.Written)
                << Format("0x%X", Site.Offset);
        }
    }

    struct TOption {
        std::string What;
        // A pointer to the member lets one loop switch on a different option in each round.
        bool TMenuOptions::*Set;
    };
    for (const TOption& Option : {TOption{"no music code", &TMenuOptions::NoMusic},
                                  TOption{"no game numbers code", &TMenuOptions::NoNumbers},
                                  TOption{"no title code", &TMenuOptions::NoTitle}}) {
        TRomloom Rom = MakeBuilder(Machine, Dir.Path());
        // The dot in Option.Set binds tighter than the .* operator, so no parentheses are needed.
        Rom.Input().Options.*Option.Set = true;
        TBytes Image = Build(Rom);
        std::vector<const TCodeSite*> Sites;
        for (const TCodeSite& Site : Layout.Code)
            if (Site.What == Option.What) {
                // Points into Layout, which is not changed while the test runs, so the pointers
                // stay valid.
                Sites.push_back(&Site);
                EXPECT_EQ(Slice(Image, Site.Offset, uint32_t(Site.Written.size())), Site.Written)
                    << Option.What << Format(" 0x%X", Site.Offset);
            }
        // Machine 13 hides numbers and title through data bytes, not code.
        if (Machine == 13 && Option.What != "no music code")
            continue;
        // Goes over the whole image, so a single stray byte outside the option's sites is found
        // and its offset reported.
        for (uint32_t i = 0; i < Image.size(); ++i) {
            if (Image[i] != Base[i]) {
                EXPECT_TRUE(std::any_of(Sites.begin(), Sites.end(),
                                        [&](const TCodeSite* Site) {
                                            return i >= Site->Offset &&
                                                   i < Site->Offset + Site->Written.size();
                                        }))
                    << Option.What << Format(" wrote 0x%X, outside its sites", i);
            }
        }
    }
    // Handled apart from the others because this option replaces run-length data and not code.
    TRomloom Rom = MakeBuilder(Machine, Dir.Path());
    Rom.Input().Options.NoBackground = true;
    TBytes Image = Build(Rom);
    for (const TRunLengthSite& Site : Layout.RunLength)
        EXPECT_EQ(Slice(Image, Site.Offset, 6), SampleRleBlanked);
}

// The last argument makes the test names, which must be unique and may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Machines, FirmwareChecks, testing::ValuesIn(MachineNumbers()),
                         [](const auto& Info) { return ChunkPrefix(Info.param); });

// Puts are the changes made to passing firmware before the check; an empty list shows the detail
// of a passing check.
struct TDetailCase {
    uint32_t Machine;
    std::vector<std::pair<uint32_t, TBytes>> Puts;
    std::string Check;
    std::string Detail;
};

// What each check reports, for found and for faulty bytes. Machine 0 reads
// opcodes with bits 5 and 6 swapped.
TEST(FirmwareCheck, ReportsWhatItFound) {
    // On machine 0 the byte 0x22 decodes to 0x42, as bit 5 moves to bit 6, and 0xC9 becomes 0xA9,
    // LDA with a one-byte operand. Addresses map to flash in pieces: $9000 is 0x1000 but $E000 is
    // 0x7E000. Two cases hold bytes machine 9 reads as NOP: three in a row are taken as the
    // finished patch, while one followed by other bytes is an instruction of the wrong length.
    const TDetailCase Cases[] = {
        {0, {}, "reset vector at 0x7FFFC", "$E000 (flash 0x7E000): SEI"},
        {0, {}, "no music code at 0x7F0EC", "JSR $C000"},
        {0, {}, "code patch at 0x7F0D8", "JSR $C000"},
        {3, {}, "background data at 0x72081", "6 bytes of run-length data in 2 runs"},
        {3, {}, "list X at 0x6C272", "2"},
        {3, {}, "list W at 0x7DC1C", "20"},
        {3,
         {{0x7FFFC, {0x34, 0x12}}},
         "reset vector at 0x7FFFC",
         "$1234 lies outside the program ROM"},
        {3,
         {{0x7FFFC, {0x00, 0x90}}, {0x1000, {0x20, 0x00, 0xC0}}},
         "reset vector at 0x7FFFC",
         "$9000 (flash 0x1000): JSR $C000"},
        {3,
         {{0x7FFFC, {0x00, 0x90}}, {0x1000, {0x02}}},
         "reset vector at 0x7FFFC",
         "$9000 (flash 0x1000) holds 0x02, no 6502 instruction"},
        {13,
         {{0x7FFFC, {0x00, 0x80}}},
         "reset vector at 0x7FFFC",
         "$8000 (flash 0x0) lies outside the firmware"},
        {3,
         {{0x7E000, {0x02}}},
         "reset vector at 0x7FFFC",
         "$E000 (flash 0x7E000) holds 0x02, no 6502 instruction"},
        {0,
         {{0x7F0EC, {0x22}}},
         "no music code at 0x7F0EC",
         "0x22 (0x42 decoded) is no 6502 instruction"},
        {0,
         {{0x7F0EC, {0xC9, 0x05}}},
         "no music code at 0x7F0EC",
         "LDA #$05 is an instruction of 2 bytes, not 3"},
        {9, {{0x7D756, {0x4B, 0x4B, 0x4B}}}, "no music code at 0x7D756", "patched already"},
        {9,
         {{0x7D756, {0x4B, 0x00, 0x00}}},
         "no music code at 0x7D756",
         "NOP is an instruction of 1 byte, not 3"},
        {3,
         {{0x72081, {0x00}}},
         "background data at 0x72081",
         "the run-length data is empty: it ends at once"},
        {3,
         {{0x72081, TBytes(0x1000, 0x01)}},
         "background data at 0x72081",
         "the run-length data does not end within 4,096 bytes"},
        {3, {{0x6C272, {32}}}, "list X at 0x6C272", "32 lies off the screen's 32 columns"},
        {3, {{0x6C273, {30}}}, "list Y at 0x6C273", "30 lies off the screen's 30 rows"},
        {3, {{0x7DC1C, {0}}}, "list W at 0x7DC1C", "0 is no width of 1 to 32 columns"},
        {3, {{0x7DC1C, {31}}}, "list W at 0x7DC1C", "31 columns from column 2 run off the screen"},
        {3, {{0x6C270, {0}}}, "list H at 0x6C270", "0 is no height of 1 to 15 entries"},
        {3, {{0x6C270, {14}}}, "list H at 0x6C270", "14 entries from row 4 run off the screen"},
        {0, {{0x7E555, {21}}}, "list W at 0x7E78D", "20, but 0x7E555 holds 21"},
        {0, {{0x7EB2A, {11}}}, "list W at 0x7E78D", "20, but 0x7EB2A holds 11, not 32 minus it"},
        {13, {{0x7E492, {21}}}, "list H at 0x7C009", "10, but 0x7E492 holds 21, not twice it"},
    };
    for (const TDetailCase& Case : Cases) {
        // Built anew for each case, so the changes of one case do not reach the next.
        TBytes Flash = WholeFlash(Case.Machine, MakePassingFirmware(Case.Machine));
        for (const auto& [Offset, Bytes] : Case.Puts)
            Put(Flash, Offset, Bytes);
        // The temporary vector of checks lives until the whole expression ends, long enough for
        // the reference from Named.
        EXPECT_EQ(Named(CheckFirmware(Case.Machine, Flash), Case.Check).Detail, Case.Detail)
            << Case.Check;
    }
}

// A list may end on the screen's last column and row, not one past it.
TEST(FirmwareCheck, AListEndingAtTheScreensEdgePasses) {
    struct TEdgeCase {
        uint32_t Offset;
        uint8_t Value;
        const char* Check;
        bool Passes;
    };
    // Machine 3's list starts at column 2, row 4.
    const TEdgeCase Cases[] = {
        {0x7DC1C, 30, "list W at 0x7DC1C", true},  {0x7DC1C, 31, "list W at 0x7DC1C", false},
        {0x6C272, 12, "list W at 0x7DC1C", true},  {0x6C272, 13, "list W at 0x7DC1C", false},
        {0x6C270, 13, "list H at 0x6C270", true},  {0x6C270, 14, "list H at 0x6C270", false},
    };
    for (const TEdgeCase& Case : Cases) {
        TBytes Flash = WholeFlash(3, MakePassingFirmware(3));
        // Moving the start column can fail the width check although the column itself is valid,
        // which is why some cases change X and look at W.
        Put(Flash, Case.Offset, {Case.Value});
        EXPECT_EQ(Named(CheckFirmware(3, Flash), Case.Check).Passed, Case.Passes)
            << Case.Check << " with 0x" << std::hex << Case.Offset << " = " << std::dec
            << int(Case.Value);
    }
}

// Checks read nothing outside the flash they are given.
TEST(FirmwareCheck, ShortFlashFailsInsteadOfReadingPastIt) {
    TBytes Flash = WholeFlash(3, MakePassingFirmware(3));
    // Cuts the background data after four of its six bytes; the other sites looked at below lie
    // wholly beyond the end.
    Flash.resize(0x72085);
    auto Checks = CheckFirmware(3, Flash);
    EXPECT_EQ(Named(Checks, "background data at 0x72081").Detail,
              "the run-length data runs past the end of the firmware");
    EXPECT_EQ(Named(Checks, "reset vector at 0x7FFFC").Detail, "lies outside the firmware");
    EXPECT_EQ(Named(Checks, "no music code at 0x7F313").Detail, "lies outside the firmware");
    EXPECT_EQ(Named(Checks, "list W at 0x7DC1C").Detail, "lies outside the firmware");
    // An unknown machine is an error thrown to the caller and not a failed check, as there is no
    // layout to check against.
    EXPECT_EQ(MessageOf([&] { CheckFirmware(14, Flash); }),
              "machine 14 is not one of the supported machines");
}

} // namespace
