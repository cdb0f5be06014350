// The Chip menu on flashrom's emulated chip: the command line's steps and
// messages, the programmer remembered, and a window that keeps answering
// while flashrom works.
#include "WindowTest.h"

#include "app/Chip.h"
#include "support/PassingFirmware.h"
#include "ui/ChipMenu.h"
#include "ui/FormChip.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {

// The tests type this name into the Chip box. The last test leaves the box empty and expects
// flashrom's own list to contain this name in quotes, so the spelling, slashes included, must
// match flashrom's definition exactly.
const char EmulatedChip[] = "MX25L6436E/MX25L6445E/MX25L6465E/MX25L6473E/MX25L6473F";

// Answers to the programmer window, the file box and the yes/no question are laid down before a
// menu item is triggered, since the item asks for them while it runs. RunToEnd then waits until
// the menu is no longer busy, so that the chip file, the messages and the backup can be checked.
class ChipMenuTest : public TWindowTest {
public:
    // The backup folder comes from ChipBackupFolder() and is cleared before and after each test.
    // Two tests take its absence as proof that the chip was not read, so a folder left by an
    // interrupted run would make them fail.
    ChipMenuTest() { std::filesystem::remove_all(ChipBackupFolder()); }
    ~ChipMenuTest() override { std::filesystem::remove_all(ChipBackupFolder()); }

    // flashrom keeps the emulated chip's content in the file Chip. Writing that file sets what the
    // chip holds, and reading it after a run shows what was written.
    QString Programmer() const { return ToQt("dummy:emulate=MX25L6436,image=" + Chip.string()); }
    // Answers the programmer window with Programmer and Chip, noting what it offered first.
    void AnswerSetup(const QString& Programmer, const QString& ChipName) {
        // The handler runs after AnswerSetup has returned, so it captures the two strings by
        // value; references to the arguments could be dangling by then.
        Desktop.OnModal = [=, this](QDialog& Dialog) {
            // ASSERT_NE leaves just this lambda when another dialog turns up. The test is marked
            // as failed and that dialog is not accepted.
            auto* Setup = dynamic_cast<TFormChipSetup*>(&Dialog);
            ASSERT_NE(Setup, nullptr);
            // Read before the boxes are filled; afterwards both values would be the test's own
            // input and say nothing about what was remembered.
            Offered = {Setup->Programmer(), Setup->Chip()};
            Setup->findChild<QComboBox*>("ComboBoxProgrammer")->setEditText(Programmer);
            Setup->findChild<QLineEdit*>("EditChip")->setText(ChipName);
            Setup->accept();
        };
    }
    // Runs a Chip menu item to its end; returns how often a timer of the
    // window fired meanwhile, and keeps the stages the progress window showed.
    int RunToEnd(const char* Item) {
        int Ticks = 0;
        QTimer Timer;
        // The timer fires while the event loop runs, so a window blocked by flashrom would leave
        // Ticks at 0. A stage is noted when it differs from the last one noted. A stage shorter
        // than the 5 ms interval can be missed.
        QObject::connect(&Timer, &QTimer::timeout, [&] {
            ++Ticks;
            if (const TFormChipProgress* Progress = Form->ChipMenu().Progress())
                if (Stages.isEmpty() || Stages.back() != Progress->StageText())
                    Stages << Progress->StageText();
        });
        Timer.start(5);
        Action(Item)->trigger();
        // EXPECT_TRUE and not ASSERT_TRUE, because ASSERT macros need a function returning void.
        // After a timeout the test goes on and reports its later checks too.
        EXPECT_TRUE(WaitFor([&] { return !Form->ChipMenu().Busy(); }, 120000));
        return Ticks;
    }

    // Built from Dir of the base class, which the language constructs before this member.
    std::filesystem::path Chip = Dir / "chip.bin";
    std::pair<QString, QString> Offered;
    // RunToEnd appends to this list and does not empty it, so a test that checks one item's stages
    // clears it first.
    QStringList Stages;
};

TEST_F(ChipMenuTest, DumpFlashAndVerifyOnTheEmulatedChip) {
    if (InstalledFlashrom().empty())
        GTEST_SKIP() << "flashrom's emulated chip runs in the debug build's tests only";
    // The chip file has to hold a full flash image before flashrom starts. Stock is kept as the
    // reference for the dump, for the backup and for the failing verification.
    std::vector<uint8_t> Stock = WholeFlash(4, MakePassingFirmware(4));
    WriteBytes(Chip, Stock);
    Open();
    ChooseMachine(4);

    AnswerSetup(Programmer(), EmulatedChip);
    Desktop.FileAnswers.push_back({ToQt(Dir / "dump.bin")});
    EXPECT_GT(RunToEnd("MenuItemChipDump"), 0) << "the window answered while flashrom read";
    EXPECT_EQ(ReadBytes(Dir / "dump.bin"), Stock);
    // The first run offers two empty boxes. What is entered here is what the Flash step below
    // expects to find offered.
    EXPECT_EQ(Offered, std::make_pair(QString(), QString())) << "nothing remembered yet";
    ASSERT_EQ(Desktop.Informations.size(), 1);
    EXPECT_EQ(Desktop.Informations[0], "Wrote " + ToQt(Dir / "dump.bin") +
                                           ": both reads agree (8,388,608 bytes).\nThe dump passes "
                                           "every firmware check of SY-889 (300-in-1).");
    // The suggested name counts machines from one, so machine 4 gives M05.
    EXPECT_EQ(Desktop.Dialogs.back().Setup.FileName, "M05-dump.bin");

    std::vector<uint8_t> Image = Stock;
    // Flipping all eight bits makes the byte differ whatever it was. Image and Stock now differ at
    // this one address, which lets the checks below tell old content from new.
    Image[0x1234] ^= 0xFF; // outside every checked range
    WriteBytes(Dir / "image.bin", Image);
    // Otherwise the stages of the dump would be compared with the list for flashing.
    Stages.clear();
    AnswerSetup(Programmer(), EmulatedChip);
    Desktop.FileAnswers.push_back({ToQt(Dir / "image.bin")});
    Desktop.YesNoAnswers.push_back(true);
    RunToEnd("MenuItemChipFlash");
    EXPECT_EQ(Offered, std::make_pair(Programmer(), QString(EmulatedChip))) << "remembered";
    ASSERT_EQ(Desktop.Asked.size(), 1u);
    EXPECT_TRUE(Desktop.Asked[0].DefaultNo);
    EXPECT_EQ(Desktop.Asked[0].Text,
              "Write " + ToQt(Dir / "image.bin") +
                  " to the flash chip of SY-889 (300-in-1)?\n\nThe chip is read twice into a "
                  "backup first; nothing is written unless it holds firmware of the machine.");
    EXPECT_EQ(ReadBytes(Chip), Image);
    // The first message came from the dump, so flashing must have added exactly one. ASSERT guards
    // the index used next, and the collected errors are printed if flashing failed.
    ASSERT_EQ(Desktop.Informations.size(), 2) << Desktop.Errors.join("\n").toStdString();
    // The backup's path is not known beforehand, so it is cut from the message: the first line,
    // without the 20 characters of "Backup of the chip: " and without the closing full stop. The
    // check that follows puts it back in both places, so both must name the same file.
    QString Backup = Desktop.Informations[1].section('\n', 0, 0).mid(20).chopped(1);
    EXPECT_EQ(Desktop.Informations[1], "Backup of the chip: " + Backup + ".\nThe chip holds " +
                                           ToQt(Dir / "image.bin") +
                                           ", written and verified; its earlier content is kept "
                                           "in " +
                                           Backup + ".");
    // The backup must hold the content from before the write, so it equals Stock and not Image.
    EXPECT_EQ(ReadBytes(Backup.toStdString()), Stock);
    // The stages the progress window showed, as far as the timer saw them.
    for (const QString& Stage : Stages)
        EXPECT_TRUE(
            QStringList({"starting flashrom", "flashrom run 1 of 4: reading",
                         "flashrom run 2 of 4: reading", "flashrom run 3 of 4: reading",
                         "flashrom run 3 of 4: erasing and writing",
                         "flashrom run 3 of 4: verifying", "flashrom run 4 of 4: verifying"})
                .contains(Stage))
            << Stage.toStdString();
    // Sampling can miss short stages, so a minimum is asked for and not the full list. Runs 1 and
    // 2 are the two backup reads, run 3 reads, erases, writes and verifies, and run 4 verifies
    // again.
    EXPECT_GE(Stages.size(), 2) << Stages.join(", ").toStdString();

    AnswerSetup(Programmer(), EmulatedChip);
    Desktop.FileAnswers.push_back(
        {ToQt(Dir / "dump.bin")}); // the stock bytes, no longer on the chip
    // The chip now differs from dump.bin in the single byte at 0x1234, which is enough for the
    // verification to fail. The comparison takes the whole error list, so it also shows that the
    // dump and the flash reported no error.
    RunToEnd("MenuItemChipVerify");
    EXPECT_EQ(Desktop.Errors, QStringList("the chip does not read back as the image (flashrom "
                                          "exit code 3)"));
}

// Refusals come before flashrom runs: a parallel chip at once, a flash the
// user does not confirm after the questions.
TEST_F(ChipMenuTest, NothingIsReadWithoutAnSpiChipOrAConfirmedFlash) {
    Open();
    ChooseMachine(8); // the BittBoy keeps its firmware in a parallel chip
    // Triggered directly, without RunToEnd, because the refusal must come before the call returns.
    // No answers are prepared either.
    Action("MenuItemChipDump")->trigger();
    EXPECT_TRUE(Desktop.ModalTitles.isEmpty()) << "no programmer asked";
    EXPECT_EQ(Desktop.Errors,
              QStringList("BittBoy (300-in-1) keeps its firmware in a parallel flash chip "
                          "(S29GL256N), which flashrom cannot reach through an SPI programmer: "
                          "read and write it with a parallel NOR flash programmer (such as a "
                          "TL866II or T48 with an adapter for the chip's package), then use "
                          "\"Import firmware...\" in the machine information (\"?\") and Make "
                          "as usual."));
    EXPECT_FALSE(Form->ChipMenu().Busy());

    ChooseMachine(4);
    WriteBytes(Dir / "image.bin", WholeFlash(4, MakePassingFirmware(4)));
    // This programmer needs real hardware, but the refused question below ends the item before
    // flashrom starts. That is why this test runs without an installed flashrom.
    AnswerSetup("ch341a_spi", "");
    Desktop.FileAnswers.push_back({ToQt(Dir / "image.bin")});
    Desktop.YesNoAnswers.push_back(false);
    Action("MenuItemChipFlash")->trigger();
    EXPECT_EQ(Desktop.Asked.size(), 1u);
    EXPECT_FALSE(Form->ChipMenu().Busy());
    EXPECT_FALSE(std::filesystem::exists(ChipBackupFolder())) << "the chip was read";
    // One title in the whole test: the parallel chip opened no dialog, and the refused flash
    // opened just the programmer window.
    EXPECT_EQ(Desktop.ModalTitles, QStringList("Flash Chip of SY-889 (300-in-1)"));
}

// What the user mends in the Chip menu is said in the window's words, not
// the command line's options: the chip's name, the image Make writes.
TEST_F(ChipMenuTest, ChipFailuresNameWhatTheWindowOffers) {
    if (InstalledFlashrom().empty())
        GTEST_SKIP() << "flashrom's emulated chip runs in the debug build's tests only";
    WriteBytes(Chip, WholeFlash(4, MakePassingFirmware(4)));
    Open();
    ChooseMachine(4);
    AnswerSetup(Programmer(), ""); // the emulated chip matches several definitions
    Desktop.FileAnswers.push_back({ToQt(Dir / "dump.bin")});
    RunToEnd("MenuItemChipDump");
    ASSERT_EQ(Desktop.Errors.size(), 1);
    // Start, one name and end are checked apart, because the names in between come from flashrom's
    // own list of definitions.
    EXPECT_TRUE(Desktop.Errors[0].startsWith("flashrom cannot tell which chip this is; it offered "
                                             "\""))
        << Desktop.Errors[0].toStdString();
    EXPECT_TRUE(Desktop.Errors[0].contains(QString("\"") + EmulatedChip + "\""));
    EXPECT_TRUE(Desktop.Errors[0].endsWith(
        "\"; enter the one printed on the chip under \"Chip\" when Dump, Flash or Verify asks for "
        "the programmer."))
        << Desktop.Errors[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(Dir / "dump.bin"));

    // An iNES header is 16 bytes long and starts with "NES" and 0x1A. Copying four characters
    // leaves out the literal's closing zero. With the 8,388,608 bytes of the image the file is
    // 8,388,624 bytes long.
    std::vector<uint8_t> Headered(16, 0);
    std::copy_n("NES\x1A", 4, Headered.begin());
    std::vector<uint8_t> Image = WholeFlash(4, MakePassingFirmware(4));
    Headered.insert(Headered.end(), Image.begin(), Image.end());
    WriteBytes(Dir / "rom.bin.nes", Headered);
    AnswerSetup(Programmer(), EmulatedChip);
    Desktop.FileAnswers.push_back({ToQt(Dir / "rom.bin.nes")});
    Desktop.YesNoAnswers.push_back(true);
    RunToEnd("MenuItemChipFlash");
    ASSERT_EQ(Desktop.Errors.size(), 2);
    EXPECT_EQ(Desktop.Errors[1], "the image \"" + ToQt(Dir / "rom.bin.nes") +
                                     "\" has a 16-byte header: flash the image that Make writes, "
                                     "not the .nes file of Test.");
    // The user had already said yes, yet the header is refused before the backup is made.
    EXPECT_FALSE(std::filesystem::exists(ChipBackupFolder())) << "the chip was read";

    // A flashrom that reads less than the chip holds: the chip name or the wiring.
    std::filesystem::path Short = Dir / "short-flashrom";
    // Stands in for flashrom. The loop leaves the last argument in file, and 1000 zero bytes are
    // written there, so the stub relies on the output file being the last argument on the command
    // line.
    const std::string Script = "#!/bin/sh\nfor a; do file=$a; done\nhead -c 1000 /dev/zero > "
                               "\"$file\"\n";
    WriteBytes(Short, std::vector<uint8_t>(Script.begin(), Script.end()));
    // Without the right to execute, the script could not be started as a program.
    std::filesystem::permissions(Short, std::filesystem::perms::owner_all);
    qputenv("ROMLOOM_FLASHROM", Short.string().c_str());
    AnswerSetup("ch341a_spi", "");
    Desktop.FileAnswers.push_back({ToQt(Dir / "dump.bin")});
    RunToEnd("MenuItemChipDump");
    // Unset before the ASSERT below, which can leave the test early and would otherwise let the
    // stub reach later tests in the same process.
    qunsetenv("ROMLOOM_FLASHROM");
    ASSERT_EQ(Desktop.Errors.size(), 3);
    EXPECT_EQ(Desktop.Errors[2], "flashrom read 1,000 bytes, but the flash of SY-889 (300-in-1) "
                                 "holds 8,388,608 bytes; check the chip name given under "
                                 "\"Chip\" and the programmer's wiring, and read again.");
}

} // namespace
