#include "base/Error.h"
#include "machines/Catalog.h"
#include "machines/FlashChips.h"
#include "machines/Opcodes6502.h"
#include "machines/StockDumps.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/MameRun.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Opcodes6502, KnowsTheDocumentedInstructionSet) {
    int Documented = 0;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int Opcode = 0; Opcode < 256; ++Opcode)
        if (OpcodeInfo(uint8_t(Opcode)).Mnemonic)
            ++Documented;
    EXPECT_EQ(Documented, 151);
    struct TCase {
        uint8_t Opcode;
        uint8_t Length;
        const char* Text; // with operands 0x34 0x12
    };
    // Length counts the opcode byte with its operands, so JSR is 3 and RTS is 1. An undocumented
    // opcode has length 0 but still gets a text.
    const TCase Cases[] = {
        {0x20, 3, "JSR $1234"},
        {0x4C, 3, "JMP $1234"},
        {0x6C, 3, "JMP ($1234)"},
        {0xBD, 3, "LDA $1234,X"},
        {0x99, 3, "STA $1234,Y"},
        {0xA9, 2, "LDA #$34"},
        {0xA5, 2, "LDA $34"},
        {0xB5, 2, "LDA $34,X"},
        {0xB6, 2, "LDX $34,Y"},
        {0xA1, 2, "LDA ($34,X)"},
        {0xB1, 2, "LDA ($34),Y"},
        {0xD0, 2, "BNE +52"},
        {0xF0, 2, "BEQ -1"},
        {0x0A, 1, "ASL A"},
        {0xEA, 1, "NOP"},
        {0x60, 1, "RTS"},
        {0x00, 1, "BRK"},
        {0x02, 0, "undocumented opcode 0x02"},
        {0xFF, 0, "undocumented opcode 0xFF"},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(OpcodeInfo(Case.Opcode).Length, Case.Length) << Case.Text;
        // A branch operand is a signed distance: 0x34 prints as +52 in the BNE row, and 0xFF makes
        // the BEQ row show a negative one, -1.
        uint8_t Operand = Case.Opcode == 0xF0 ? 0xFF : 0x34;
        EXPECT_EQ(Disassemble(Case.Opcode, Operand, 0x12), Case.Text);
    }
}

// Every catalog machine names a chip at least as large as its ROM.
TEST(FlashChips, EveryMachineHasAChipThatHoldsItsRom) {
    for (const TMachineInfo& Machine : Machines()) {
        const TFlashChip* Chip = FindFlashChip(Machine.Number);
        // ASSERT ends the test here, so the next line never reads through a null chip.
        ASSERT_TRUE(Chip) << Machine.Prefix;
        EXPECT_GE(Chip->Size, Machine.RomSize) << Machine.Prefix;
    }
    EXPECT_FALSE(FindFlashChip(14));
}

TEST(StockDumps, EachRowNamesACatalogMachineAndItsSizeOrItsChips) {
    for (const TStockDump& Dump : StockDumps()) {
        const TMachineInfo* Machine = FindMachine(Dump.Machine);
        ASSERT_TRUE(Machine) << Dump.Driver;
        EXPECT_TRUE(Dump.Size == Machine->RomSize || Dump.Size == FindFlashChip(Dump.Machine)->Size)
            << Dump.Driver;
        // A SHA-1 is 20 bytes, hence 40 hex digits.
        EXPECT_EQ(std::string(Dump.Sha1).size(), 40u);
        EXPECT_FALSE(FindStockDumps(Dump.Sha1).empty());
    }
    // Two rows share this hash, so the lookup has to return both and not stop at the first match.
    EXPECT_EQ(FindStockDumps("573c938a0f1acca8f3b75900fd0185bfe28d4fa5").size(), 2u);
    EXPECT_TRUE(FindStockDumps("nothing").empty());
}

// The table carries what MAME lists: name, size, CRC32 and SHA-1 of each dump.
TEST(StockDumps, AgreeWithWhatMameLists) {
#ifdef _WIN32
    GTEST_SKIP() << "MAME is run on the Linux host only";
#endif
    // TestMame is empty on Windows, where /usr/games/mame may show through wine's drive Z:.
    const std::filesystem::path Mame = TestMame();
    if (Mame.empty())
        GTEST_SKIP() << MameMissing();
    TTempDir Dir;
    std::set<std::string> Drivers;
    for (const TStockDump& Dump : StockDumps()) {
        if (!Drivers.insert(Dump.Driver).second)
            continue;
        TChildResult Result = RunChild(Mame, {"-listxml", Dump.Driver}, Dir.Path());
        ASSERT_EQ(Result.ExitCode, 0) << Dump.Driver << Result.Stderr;
        std::string Rom = Format("<rom name=\"%s\" size=\"%u\" crc=\"%08x\" sha1=\"%s\"", Dump.File,
                                 Dump.Size, Dump.Crc32, Dump.Sha1);
        EXPECT_NE(Result.Stdout.find(Rom), std::string::npos) << Rom;
    }
}

} // namespace
