// The chip commands as both front ends see them: flashrom's stages read from
// its output, and the events of dump, flash and verify on flashrom's
// emulated chip.
#include "app/Chip.h"
#include "app/FlashromProgress.h"
#include "base/Error.h"
#include "support/Fixtures.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using TStages = std::vector<TStageStart>;

// Feeds flashrom's output piece by piece and compares the stages that each piece starts.
TEST(FlashromProgress, StagesStartWhereFlashromSaysWhatItDoes) {
    using enum TChipStage;
    // The number in an expected stage is the offset within its piece just past the "...". "Reading
    // old flash chip contents..." ends at 34; " done." and the line break bring it to 41, and the
    // 33 characters of "Erasing and writing flash chip..." to 74. Where the dots are split over
    // two pieces, only the last dot counts, which gives 1.
    struct TCase {
        std::vector<std::string> Pieces;
        std::vector<TStages> Expected; // per piece
    };
    const TCase Cases[] = {
        {{"Reading flash... done.\n"}, {{{16, Reading}}}},
        // A line that comes in pieces starts its stage once, when "..." has come.
        {{"Read", "ing flash..", ". ", "done.\n"}, {{}, {}, {{1, Reading}}, {}}},
        {{"Reading old flash chip contents... done.\nErasing and writing flash chip... ",
          "Erase/write done.\nVerifying flash... VERIFIED.\n"},
         {{{34, Reading}, {74, ErasingAndWriting}}, {{36, Verifying}}}},
        {{"Erasing flash... done.\r\nWriting flash... done.\r\n"},
         {{{16, Erasing}, {40, Writing}}}},
        // flashrom's other lines start nothing, nor do our words in the middle of a line.
        {{"Found Macronix flash chip \"MX25L6436E\" (8192 kB, SPI) on dummy.\n",
          "Please read flash... now\n", "No EEPROM/flash device found.\n"},
         {{}, {}, {}}},
    };
    for (const TCase& Case : Cases) {
        // Each case needs a fresh parser, because it remembers an unfinished line from one Feed to
        // the next.
        TFlashromProgress Progress;
        for (size_t i = 0; i < Case.Pieces.size(); ++i)
            EXPECT_EQ(Progress.Feed(Case.Pieces[i]), Case.Expected[i]) << Case.Pieces[i];
    }
    EXPECT_STREQ(ChipStageText(TChipStage::ErasingAndWriting), "erasing and writing");
}

#ifndef _WIN32
// Runs the chip commands against flashrom's dummy programmer, with chip.bin in a temporary folder
// as the chip's content. Tests set that content with WriteBytes, run a command with Request and
// read the file back.
class ChipOnEmulatedFlash : public ::testing::Test {
protected:
    ChipOnEmulatedFlash() {
        // The value is copied before setenv, which may invalidate the pointer getenv returned. An
        // empty value is treated like an unset one, so the destructor then unsets the variable.
        if (const char* Data = std::getenv("XDG_DATA_HOME"))
            FKeptData = Data;
        setenv("XDG_DATA_HOME", (Dir / "xdg").c_str(), 1);
        Request.Machine = 4; // the SY-889: an 8 MiB SPI chip
        Request.Programmer = "dummy:emulate=MX25L6436,image=" + Chip.string();
        Request.Chip = "MX25L6436E/MX25L6445E/MX25L6465E/MX25L6473E/MX25L6473F";
    }
    ~ChipOnEmulatedFlash() override {
        if (FKeptData.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", FKeptData.c_str(), 1);
    }
    // Every event as one line: "step: ...", "say: ...", "stage 1/2 reading".
    TChipEvents Recording() {
        // All callbacks append to the one list Seen, so the order between different kinds of event
        // can be checked too. They capture this and must not outlive the fixture.
        TChipEvents Events;
        Events.Step = [this](const std::string& Line) { Seen.push_back("step: " + Line); };
        Events.Say = [this](const std::string& Line) { Seen.push_back("say: " + Line); };
        Events.Warn = [this](const std::string& Line) { Seen.push_back("warn: " + Line); };
        Events.Stage = [this](TChipStage Stage, int Run, int Runs) {
            Seen.push_back(Format("stage %d/%d %s", Run, Runs, ChipStageText(Stage)));
        };
        return Events;
    }

    // Dir has to come before Chip, whose initializer uses it; being declared first, it is also
    // destroyed after the other members.
    TTempDir Dir;
    std::filesystem::path Chip = Dir / "chip.bin";
    TFlashRequest Request;
    std::vector<std::string> Seen;

private:
    std::string FKeptData;
};

// Four flashrom runs are expected: two reads that are compared, the write and a separate verify.
// The write run reports three stages of its own, which is why "3/4" appears three times.
TEST_F(ChipOnEmulatedFlash, FlashTellsEachStepAndStageInOrder) {
    if (InstalledFlashrom().empty())
        GTEST_SKIP() << "flashrom's emulated chip runs in the debug build's tests only";
    std::vector<uint8_t> Stock = WholeFlash(4, MakePassingFirmware(4));
    WriteBytes(Chip, Stock);
    std::vector<uint8_t> Image = Stock;
    // One changed byte makes the image differ from the chip, so there is something to erase and
    // write.
    Image[0x1234] ^= 0xFF; // outside every checked range
    WriteBytes(Dir / "image.bin", Image);
    Request.File = (Dir / "image.bin").string();
    FlashChip(Request, Recording());
    EXPECT_EQ(ReadBytes(Chip), Image);
    // This has to be an ASSERT, as Seen[4] is read next and must exist.
    ASSERT_EQ(Seen.size(), 12u) << ::testing::PrintToString(Seen);
    // The test cannot know the backup's name beforehand, so it takes it from the event and uses it
    // in the expected lines.
    std::string Backup = Seen[4].substr(std::string("say: backup of the chip: ").size());
    const std::vector<std::string> Expected = {
        "step: Reading the chip of SY-889 (300-in-1) into a backup first...",
        "stage 1/4 reading",
        "step: Reading it again to compare...",
        "stage 2/4 reading",
        "say: backup of the chip: " + Backup,
        "step: Writing the image...",
        "stage 3/4 reading",
        "stage 3/4 erasing and writing",
        "stage 3/4 verifying",
        "step: Verifying the chip against the image...",
        "stage 4/4 verifying",
        "say: the chip holds " + Request.File +
            ", written and verified; its earlier content "
            "is kept in " +
            Backup,
    };
    EXPECT_EQ(Seen, Expected);
    // The backup must hold the old content, which shows that it was taken before the chip was
    // written.
    EXPECT_EQ(ReadBytes(Backup), Stock);
}

TEST_F(ChipOnEmulatedFlash, VerifySaysWhetherTheChipReadsBackAsTheImage) {
    if (InstalledFlashrom().empty())
        GTEST_SKIP() << "flashrom's emulated chip runs in the debug build's tests only";
    std::vector<uint8_t> Stock = WholeFlash(4, MakePassingFirmware(4));
    WriteBytes(Chip, Stock);
    WriteBytes(Dir / "image.bin", Stock);
    Request.File = (Dir / "image.bin").string();
    VerifyChip(Request, Recording());
    EXPECT_EQ(Seen, (std::vector<std::string>{
                        "step: Verifying the chip against the image...", "stage 1/1 verifying",
                        "say: the chip holds " + Request.File + ", verified"}));
    // Flipping one bit on the chip alone leaves image.bin as it was, so the next verify has to
    // find a difference.
    Stock[0x100] ^= 0x01;
    WriteBytes(Chip, Stock);
    try {
        // Empty events leave every callback unset, so this also checks that a command runs without
        // listeners.
        VerifyChip(Request, {});
        ADD_FAILURE() << "a chip that differs was verified";
    } catch (const TRomloomError& Error) {
        EXPECT_STREQ(Error.what(),
                     "the chip does not read back as the image (flashrom exit code 3)");
    }
    // Stock now includes the flipped bit, so equality means the differing chip was not corrected.
    EXPECT_EQ(ReadBytes(Chip), Stock) << "verify never writes";
}
#endif

} // namespace
