// Make and Test from the window: the files they write, the percentage, the
// emulator start, failures that leave old files alone, the two path boxes, and
// importing firmware when a build finds it missing.
#include "WindowTest.h"

#include "base/Checksums.h"
#include "base/Error.h"
#include "platform/Files.h"
#include "builder/MenuName.h"
#include "machines/OpenMenu.h"
#include "platform/Paths.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "support/PassingFirmware.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <cerrno>

namespace {

// Counts the direct entries of Folder, subfolders included, without descending into them. A
// leftover temporary file or an unwanted second image therefore shows up as a higher number.
// Folder must exist, since directory_iterator throws otherwise.
size_t FileCount(const std::filesystem::path& Folder) {
    return size_t(std::distance(std::filesystem::directory_iterator(Folder),
                                std::filesystem::directory_iterator()));
}

// Three bytes that no build could produce, since an image is megabytes long. Finding them again
// afterwards proves that the file was not touched.
const std::vector<uint8_t> OldContent = {'o', 'l', 'd'};

} // namespace

// Fixture for builds started from the window. Output goes to a folder of its own, apart from the
// games, so that counting its files tells exactly what a build left there.
class BuildTest : public TWindowTest {
public:
    // The base class is constructed and Out initialised before this body runs. create_directory
    // makes one level only, so Dir has to exist by then.
    BuildTest() { std::filesystem::create_directory(Out); }

    // The image the builder makes of these games for Machine, built directly.
    std::vector<uint8_t> Expected(uint32_t Machine, const QStringList& Files, bool Header,
                                  double* SpaceUsed = nullptr) {
        // Bypasses the window and reads the chunks from the fixture's Firmware folder. A test that
        // compares with this must leave in that folder the firmware the window's build is meant to
        // use.
        TRomloom Builder = MakeBuilder(Machine, Firmware);
        for (int i = 0; i < Files.size(); ++i) {
            std::string File = Files[i].toStdString();
            // Menu names depend on the builder's input as it stands before this game joins it and
            // on the row number, counted from 1. Files must therefore be in list order: the first
            // file gets 1, the second 2.
            Builder.AddGame(File, MakeMenuName(Builder.Input(), BaseName(File), uint32_t(i + 1)));
        }
        std::vector<uint8_t> Image = Build(Builder, Header);
        if (SpaceUsed)
            *SpaceUsed = Builder.RomSpaceUsed();
        return Image;
    }

    // Rom is initialised from Out, so Out has to stay declared before it.
    std::filesystem::path Out = Dir / "out";
    std::filesystem::path Rom = Out / "rom.bin";
};

TEST_F(BuildTest, MakeWritesTheImageAndShowsTheSpaceUsed) {
    // Each pass writes its own firmware, opens a window and restarts at the end, so that the
    // second pass again finds exactly one information and one file.
    for (uint32_t Machine : {0u, 1u}) {
        // Firmware that passes its checks: Make has nothing to warn of.
        MakePassingFirmware(Machine).WriteTo(Firmware);
        Open();
        ChooseMachine(Machine);
        TNesSpec Large;
        // 128 KB of PRG and 128 KB of CHR on mapper 4, the MMC3, next to a small game with the
        // default spec: the image has to hold two mappers and two sizes.
        Large.PrgSize = 0x20000;
        Large.ChrSize = 0x20000;
        Large.Mapper = 4;
        QStringList Files = {Game("Space Quest (U).nes"), Game("Big Adventure.nes", Large)};
        AddGames(Files);
        SetOutput(ToQt(Rom));
        Button("ButtonMake")->click();
        ASSERT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
        double SpaceUsed = 0;
        // This call also fills SpaceUsed, which the check of the first message line needs, so it
        // has to come before it.
        EXPECT_EQ(ReadBytes(Rom), Expected(Machine, Files, false, &SpaceUsed)) << Machine;
        ASSERT_EQ(Desktop.Informations.size(), 1);
        // The space used, then what was written: where, how long, its CRC32.
        QStringList Lines = Desktop.Informations[0].split('\n');
        ASSERT_EQ(Lines.size(), 2) << Desktop.Informations[0].toStdString();
        EXPECT_EQ(Lines[0], QString::fromStdString(Format("ROM Space Used: %.2f%%", SpaceUsed)));
        // The comparison above uses the same Format on its expected side. This pattern pins the
        // wording and the two decimals independently of the value.
        EXPECT_TRUE(Lines[0].contains(QRegularExpression("^ROM Space Used: [0-9]+\\.[0-9][0-9]%$")))
            << Lines[0].toStdString();
        // The temporary made by toUtf8 lives until the end of the full expression, so the pointer
        // from constData stays valid while Format runs. Storing that pointer in a variable first
        // would leave it dangling.
        EXPECT_EQ(Lines[1], QString::fromStdString(
                                Format("Wrote %s: 8,388,608 bytes, CRC32 %08X",
                                       QDir::toNativeSeparators(ToQt(Rom)).toUtf8().constData(),
                                       Crc32(ReadBytes(Rom)))));
        // 8 << 20 is 8,388,608, the length the message gives. A headered image would be 16 bytes
        // longer.
        EXPECT_EQ(ReadBytes(Rom).size(), 8u << 20); // no header
        EXPECT_EQ(FileCount(Out), 1u);
        Restart();
    }
}

// The second Make runs in the same window over the file of the first, so state that one build
// leaves behind for the next would show up as different bytes.
TEST_F(BuildTest, MakeTwiceGivesTheSameImage) {
    Open();
    AddGames(Games({"One.nes", "Two.nes"}));
    SetOutput(ToQt(Rom));
    Button("ButtonMake")->click();
    std::vector<uint8_t> First = ReadBytes(Rom);
    Button("ButtonMake")->click();
    EXPECT_EQ(ReadBytes(Rom), First);
    // Warnings: the test's firmware fails its checks.
    ASSERT_EQ(Desktop.Warnings.size(), 2);
    EXPECT_EQ(Desktop.Warnings[0], Desktop.Warnings[1]);
}

TEST_F(BuildTest, FailingMakeLeavesTheOldFile) {
    // Games and Message are functions because they need the fixture's folder, which exists only
    // while the test runs. Games also writes the files it returns and is called twice per case, so
    // it must give the same result both times.
    struct TCase {
        const char* What;
        std::function<QStringList(BuildTest&)> Games;
        TWriteProbe Probe;
        std::function<QString(BuildTest&)> Message;
    };
    const TCase Cases[] = {
        {"unsupported mapper",
         [](BuildTest& T) {
             // The good game comes first, so the error has to name the second row's file and not
             // simply the first one.
             TNesSpec Spec;
             Spec.Mapper = 5;
             return QStringList{T.Game("Fine.nes"), T.Game("Mmc5.nes", Spec)};
         },
         nullptr,
         [](BuildTest& T) { return ToQt(T.Dir / "Mmc5.nes") + ": mapper 5 not supported."; }},
        {"file shorter than its header says",
         [](BuildTest& T) {
             // The default game is 16 bytes of header, 32,768 of PRG and 8,192 of CHR, 40,976 in
             // all. Cutting 100 bytes leaves the 40,876 of the message.
             std::vector<uint8_t> Short = MakeNesFile({});
             Short.resize(Short.size() - 100);
             WriteBytes(T.Dir / "Short.nes", Short);
             return QStringList{ToQt(T.Dir / "Short.nes")};
         },
         nullptr,
         [](BuildTest& T) {
             return ToQt(T.Dir / "Short.nes") +
                    ": Stream read error: the file holds 40,876 bytes, its header "
                    "announces 40,976.";
         }},
        {"disk full", [](BuildTest& T) { return QStringList{T.Game("Fine.nes")}; },
         [](size_t Written) { return Written < (1u << 20); },
         [](BuildTest& T) {
             // The probe of this case answers true only below 1 MB written, so the write breaks
             // off partway through the 8 MB image. The expected reason is the system's own text
             // for ENOSPC, which differs between platforms and so is not spelled out here.
             return QString::fromStdString(Format("cannot create file \"%s\". %s",
                                                  T.Rom.string().c_str(),
                                                  SystemReason(ENOSPC).c_str())) +
                    ".";
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Open();
        // Puts a file in place for the failing build to spare. Without it, the checks below could
        // not tell an untouched file from one never written.
        WriteBytes(Rom, OldContent);
        AddGames(Case.Games(*this));
        SetOutput(ToQt(Rom));
        // Set only after the games and the old file are on disk, so that the build's own write is
        // what it meets.
        SetWriteProbe(Case.Probe);
        Button("ButtonMake")->click();
        // Taken away before the checks, because Case.Games below writes the game files again.
        SetWriteProbe(nullptr);
        EXPECT_EQ(Desktop.Errors, QStringList({Case.Message(*this)}));
        EXPECT_TRUE(Desktop.Informations.isEmpty());
        EXPECT_EQ(ReadBytes(Rom), OldContent);
        EXPECT_EQ(FileCount(Out), 1u);                           // no temporary file left behind
        EXPECT_EQ(List()->RowCount(), Case.Games(*this).size()); // the window stays usable
        Restart();
    }
}

// A list may hold the same file many times, so 101 rows need just one game on disk. The rows are
// added before the machine is chosen, so it is the switch to machine 6 that makes them too many.
TEST_F(BuildTest, TooManyRowsForTheMachineFailsMake) {
    Open();
    QString File = Game("Same.nes");
    QStringList Many;
    for (int i = 0; i < 101; ++i)
        Many << File;
    AddGames(Many);
    ChooseMachine(6);
    WriteBytes(Rom, OldContent);
    SetOutput(ToQt(Rom));
    Button("ButtonMake")->click();
    // The first game past the limit is selected and named; the first refused
    // row is row 2, whose CHR no longer fits the window.
    EXPECT_EQ(Desktop.Errors, QStringList({File + ": maximum game count reached.\n\nGame 2 is the "
                                                  "first refused row; 99 more are refused, "
                                                  "marked in red in the list."}));
    // Rows are counted from 0 here, so 100 is the 101st game, the first past a limit of 100.
    EXPECT_EQ(SelectedRows(), std::vector<int>{100});
    EXPECT_EQ(ReadBytes(Rom), OldContent);
}

// Test appends .nes to the output path, so rom.bin becomes rom.bin.nes and the output file itself
// is left as it was.
TEST_F(BuildTest, TestWritesTheHeaderedImageBesideTheOutputAndStartsTheEmulator) {
    MakePassingFirmware(0).WriteTo(Firmware); // nothing to warn of
    Open();
    QStringList Files = Games({"Hero.nes", "Villain.nes"});
    AddGames(Files);
    WriteBytes(Rom, OldContent);
    SetOutput(ToQt(Rom));
    // Quotes, spaces and a $(...) in the path would be changed by a shell or by splitting a
    // command line. The program must arrive as this exact string, with the image as its single
    // argument.
    QString Emulator = ToQt(Dir / "emu \"quoted\" $(name)");
    SetEmulator(Emulator);
    ASSERT_TRUE(Button("ButtonTest")->isEnabled());
    Button("ButtonTest")->click();
    ASSERT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    std::filesystem::path TestFile = Out / "rom.bin.nes";
    std::vector<uint8_t> Image = ReadBytes(TestFile);
    EXPECT_EQ(Image, Expected(0, Files, true));
    // The 16 bytes on top of the 8 MB are the header that Make leaves out.
    EXPECT_EQ(Image.size(), (8u << 20) + 16);
    EXPECT_EQ(ReadBytes(Rom), OldContent);
    // The old output and the test image; a temporary file would make it three.
    EXPECT_EQ(FileCount(Out), 2u);
    ASSERT_EQ(Desktop.Started.size(), 1u);
    EXPECT_EQ(Desktop.Started[0].Program, Emulator);
    EXPECT_EQ(Desktop.Started[0].Arguments, QStringList({ToQt(TestFile)}));
    EXPECT_TRUE(Desktop.Informations.isEmpty());
}

// Compares the test image with a plain build after copying the patched bytes across, so the test
// proves both that the patch is there and that nothing else changed.
TEST_F(BuildTest, TestPatchesTheTestImageOfMachines12And17Only) {
    struct TCase {
        uint32_t Machine;
        std::vector<uint32_t> Places; // ROM data offsets that get STA $2001
    };
    // The two lists differ only in their last place, 0x7F04D against 0x7F527. Machine 2 has no
    // places, so its test image must equal the plain build byte for byte.
    const TCase Cases[] = {
        {12, {0x7DAD7, 0x7DB5A, 0x7DBBD, 0x7E782, 0x7EDF9, 0x7EF19, 0x7F04D}},
        {17, {0x7DAD7, 0x7DB5A, 0x7DBBD, 0x7E782, 0x7EDF9, 0x7EF19, 0x7F527}},
        {2, {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Machine);
        TSyntheticFirmware(Case.Machine).WriteTo(Firmware);
        Open();
        ChooseMachine(Case.Machine);
        QStringList Files = Games({"Patched.nes"});
        AddGames(Files);
        SetOutput(ToQt(Rom));
        SetEmulator(ToQt(Dir / "emulator"));
        // Test runs before Make on purpose: if the patch stayed in state that both share, the
        // image Make writes afterwards would carry it.
        Button("ButtonTest")->click();
        Button("ButtonMake")->click();
        ASSERT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
        std::vector<uint8_t> Built = Expected(Case.Machine, Files, true);
        std::vector<uint8_t> Written = ReadBytes(Out / "rom.bin.nes");
        // Has to stop the test on a mismatch, since the loop below indexes both images with the
        // same offsets.
        ASSERT_EQ(Written.size(), Built.size());
        for (uint32_t Place : Case.Places) {
            // Places count from the start of the ROM data, so 0x10 is added for the header: place
            // 0x7DAD7 lies at 0x7DAE7 in the file. The bytes are the opcode 8D and then the
            // address $2001, low byte first.
            EXPECT_EQ(std::vector<uint8_t>(Written.begin() + 0x10 + Place,
                                           Written.begin() + 0x10 + Place + 3),
                      (std::vector<uint8_t>{0x8D, 0x01, 0x20}))
                << std::hex << Place;
            // Carries over what was just checked, so that the comparison after the loop covers the
            // rest of the image.
            std::copy_n(Written.begin() + 0x10 + Place, 3, Built.begin() + 0x10 + Place);
        }
        EXPECT_TRUE(Written == Built) << "bytes other than the patch differ";
        // Make never carries the patch.
        EXPECT_EQ(ReadBytes(Rom), Expected(Case.Machine, Files, false));
        Restart();
    }
}

// The counterpart of the failing Make: the old test image stays, no emulator runs, and the output
// path, which Test does not write, is not created either.
TEST_F(BuildTest, FailingTestLeavesTheOldTestFileAndStartsNothing) {
    Open();
    TNesSpec Spec;
    Spec.Mapper = 7;
    AddGames({Game("Axrom.nes", Spec)});
    SetOutput(ToQt(Rom));
    SetEmulator(ToQt(Dir / "emulator"));
    WriteBytes(Out / "rom.bin.nes", OldContent);
    Button("ButtonTest")->click();
    EXPECT_EQ(Desktop.Errors, QStringList({ToQt(Dir / "Axrom.nes") + ": mapper 7 not supported."}));
    EXPECT_EQ(ReadBytes(Out / "rom.bin.nes"), OldContent);
    EXPECT_TRUE(Desktop.Started.empty());
    EXPECT_FALSE(std::filesystem::exists(Rom));
}

TEST_F(BuildTest, OutputBoxIsChosenThroughTheSaveDialog) {
    Open();
    QString Before = Text("EditFileOutput");
    // An empty answer stands for a cancelled dialog, which must leave the box as it was.
    Desktop.FileAnswers.push_back({});
    Button("ButtonBrowseFileOutput")->click();
    EXPECT_EQ(Text("EditFileOutput"), Before); // cancelled
    ASSERT_EQ(Desktop.Dialogs.size(), 1u);
    // Asked refers into the list of dialogs, and SetOutput below adds to that list, so the checks
    // on it come first.
    const TAskedDialog& Asked = Desktop.Dialogs[0];
    EXPECT_EQ(Asked.Kind, TDialogKind::SaveFile);
    EXPECT_EQ(Asked.Setup.Filters, QStringList({"ROM Files (*.bin)", "All Files (*)"}));
    EXPECT_EQ(Asked.Setup.DefaultSuffix, "bin");
    // The dialog starts from the path already in the box: its name here, its folder in the next
    // check, where comparing as QDir keeps differences in separators out of it.
    EXPECT_EQ(Asked.Setup.FileName, Before);
    EXPECT_EQ(QDir(Asked.Setup.Folder), QFileInfo(Before).absoluteDir());
    SetOutput(ToQt(Rom));
    EXPECT_EQ(Text("EditFileOutput"), QDir::toNativeSeparators(ToQt(Rom)));
    EXPECT_FALSE(std::filesystem::exists(Rom)); // nothing is written yet
}

TEST_F(BuildTest, EmulatorBoxIsChosenThroughTheOpenDialog) {
    Open();
    // With a game in the list, the missing emulator is what keeps the Test button disabled below.
    AddGames(Games({"Game.nes"}));
    Desktop.FileAnswers.push_back({});
    Button("ButtonBrowseFileEmulator")->click();
    EXPECT_EQ(Text("EditFileEmulator"), "");
    EXPECT_FALSE(Button("ButtonTest")->isEnabled());
    // The first dialog is the one AddGames goes through, so the emulator's is the second.
    ASSERT_EQ(Desktop.Dialogs.size(), 2u);
    const TAskedDialog& Asked = Desktop.Dialogs[1];
    EXPECT_EQ(Asked.Kind, TDialogKind::OpenFile);
#ifdef _WIN32
    EXPECT_EQ(Asked.Setup.Filters, QStringList({"Application (*.exe)", "All Files (*)"}));
#else
    EXPECT_EQ(Asked.Setup.Filters, QStringList({"Programs (*)", "All Files (*)"}));
    EXPECT_TRUE(Asked.Setup.ExecutablesFirst);
#endif
    SetEmulator(ToQt(Dir / "fceux"));
    EXPECT_EQ(Text("EditFileEmulator"), QDir::toNativeSeparators(ToQt(Dir / "fceux")));
    EXPECT_TRUE(Button("ButtonTest")->isEnabled());
    // The dialog recorded its starting name before the answer was applied, while the box was still
    // empty.
    EXPECT_EQ(Desktop.Dialogs.back().Setup.FileName, "");
    // A cancelled dialog again, opened this time with a path in the box, which it must offer as
    // its starting name.
    SetEmulator({});
    EXPECT_EQ(Desktop.Dialogs.back().Setup.FileName, Text("EditFileEmulator"));
}

// Fixture for a machine whose firmware is missing. The user's firmware folder is asked of
// TChunkStore rather than made below Dir, so it is removed both before and after: chunks left by
// one test would make the firmware present in the next.
class FirmwareImportTest : public BuildTest {
public:
    FirmwareImportTest() {
        std::filesystem::create_directory(Dir / "empty");
        std::filesystem::remove_all(TChunkStore::UserFirmwareFolder());
    }
    ~FirmwareImportTest() override {
        std::filesystem::remove_all(TChunkStore::UserFirmwareFolder());
    }
    // Machine 1 has no open menu to stand in for its firmware.
    void OpenWithoutFirmware() {
        // The empty folder takes the place of the fixture's firmware, and the user folder is where
        // imports land. Both are needed: the first makes the firmware missing, the second lets a
        // later Make find what was imported.
        Open(TChunkStore({Dir / "empty", TChunkStore::UserFirmwareFolder()}));
        ChooseMachine(1);
    }
    // A dump of the whole flash whose firmware parts match the synthetic chunks.
    std::filesystem::path WriteDump(uint32_t Size) {
        // SyntheticByte takes the offset in the flash, so the content does not depend on Size and
        // a short dump is simply the beginning of a long one. Repeated calls overwrite the same
        // flash.bin.
        std::vector<uint8_t> Flash(Size);
        for (uint32_t i = 0; i < Size; ++i)
            Flash[i] = SyntheticByte(i);
        WriteBytes(Dir / "flash.bin", Flash);
        return Dir / "flash.bin";
    }
    // Names machine 1, the one OpenWithoutFirmware chooses; a test that compares with it has to
    // stay on that machine. The byte count is 8 << 20.
    const QString Question =
        "The firmware of Mini/Micro Arcade Machine (240-in-1) [black] is missing, so its image "
        "cannot be built.\n\nImport the firmware now from a dump of the machine's flash chip (a "
        "file of exactly 8,388,608 bytes)?";
};

// The first Make asks, imports and stops without building; the second finds the chunks in the user
// folder and builds without asking.
TEST_F(FirmwareImportTest, MissingFirmwareIsOfferedForImportThenMakeWorks) {
    OpenWithoutFirmware();
    QStringList Files = Games({"Game.nes"});
    AddGames(Files);
    SetOutput(ToQt(Rom));
    // Answers are used in the order they are queued: yes to importing now, then yes to importing
    // although the checks fail.
    Desktop.YesNoAnswers.push_back(true);
    Desktop.FileAnswers.push_back({ToQt(WriteDump(8u << 20))});
    Desktop.YesNoAnswers.push_back(true); // the synthetic dump fails the firmware checks
    Button("ButtonMake")->click();
    ASSERT_EQ(Desktop.Questions.size(), 2);
    EXPECT_EQ(Desktop.Questions[0], Question);
    // Only the end is compared, because the diagnosis of the dump stands in front of it.
    EXPECT_TRUE(Desktop.Questions[1].endsWith(
        "The dump " + QDir::toNativeSeparators(ToQt(Dir / "flash.bin")) +
        " does not pass the checks of the firmware of Mini/Micro Arcade Machine (240-in-1) "
        "[black]. Import it anyway?"))
        << Desktop.Questions[1].toStdString();
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    // An import does not go on to build by itself, as the message about pressing Make again says.
    EXPECT_FALSE(std::filesystem::exists(Rom));
    EXPECT_EQ(Desktop.Dialogs.back().Setup.Caption,
              "Flash dump of Mini/Micro Arcade Machine (240-in-1) [black]");
    QString Folder = QDir::toNativeSeparators(ToQt(TChunkStore::UserFirmwareFolder()));
    ASSERT_EQ(Desktop.Informations.size(), 1);
    EXPECT_EQ(Desktop.Informations[0],
              "The firmware of Mini/Micro Arcade Machine (240-in-1) [black] has been imported "
              "into " +
                  Folder + ".\n\nPress Make again to build the image.");
    for (const TChunkSpec& Chunk : FindMachine(1)->Firmware)
        EXPECT_TRUE(std::filesystem::exists(TChunkStore::UserFirmwareFolder() /
                                            (std::string(Chunk.Name) + ".bin")));

    Button("ButtonMake")->click();
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    // Expected reads the fixture's own firmware folder while the window used the imported files.
    // Equal images therefore show that the import cut the right bytes out of the dump.
    EXPECT_EQ(ReadBytes(Rom), Expected(1, Files, false));
    // Still the two questions of the first Make, so the second asked nothing.
    EXPECT_EQ(Desktop.Questions.size(), 2);
}

TEST_F(FirmwareImportTest, ADumpThatFailsTheChecksIsImportedOnlyWhenTheUserSaysSo) {
    OpenWithoutFirmware();
    AddGames(Games({"Game.nes"}));
    SetOutput(ToQt(Rom));
    // Yes to importing, then no once the dump has failed its checks.
    Desktop.YesNoAnswers = {true, false};
    Desktop.FileAnswers.push_back({ToQt(WriteDump(8u << 20))});
    Button("ButtonMake")->click();
    EXPECT_EQ(Desktop.Questions.size(), 2);
    EXPECT_TRUE(Desktop.Informations.isEmpty());
    // The constructor removed this folder, so its absence shows that the refused import did not
    // even create it.
    EXPECT_FALSE(std::filesystem::exists(TChunkStore::UserFirmwareFolder()));
    EXPECT_FALSE(std::filesystem::exists(Rom));
}

TEST_F(FirmwareImportTest, AFailingDumpIsDiagnosedPlainlyWithTheOffsetsBehindDetails) {
    // Flash is a function so that the 8 MB of a case are built only when its turn comes. Diagnosis
    // is the start of the question, Detail a fragment to be found in its details.
    struct TCase {
        const char* Kind;
        std::function<std::vector<uint8_t>()> Flash;
        const char* Diagnosis;
        const char* Detail;
    };
    const TCase Cases[] = {
        {"blank", [] { return std::vector<uint8_t>(8u << 20, 0xFF); },
         "This looks like a blank chip: the clip did not reach it.",
         "dump content: every byte is 0xFF"},
        {"synthetic",
         [] {
             std::vector<uint8_t> Flash(8u << 20);
             for (uint32_t i = 0; i < Flash.size(); ++i)
                 Flash[i] = SyntheticByte(i);
             return Flash;
         },
         "This does not look like the firmware of Mini/Micro Arcade Machine (240-in-1) [black]: ",
         " at 0x"},
    };
    for (const TCase& Case : Cases) {
        // Restarts at the start of a pass, so that the questions recorded in the one before do not
        // count in this one.
        Restart();
        OpenWithoutFirmware();
        AddGames(Games({"Game.nes"}));
        SetOutput(ToQt(Rom));
        WriteBytes(Dir / "dump.bin", Case.Flash());
        Desktop.YesNoAnswers = {true, false};
        Desktop.FileAnswers.push_back({ToQt(Dir / "dump.bin")});
        Button("ButtonMake")->click();
        // The flow asks two questions, but Asked holds one entry, the one about the failed checks:
        // its text starts with the diagnosis and it carries the details.
        ASSERT_EQ(Desktop.Asked.size(), 1u) << Case.Kind;
        const TQuestion& Asked = Desktop.Asked[0];
        EXPECT_TRUE(Asked.Text.startsWith(Case.Diagnosis)) << Asked.Text.toStdString();
        EXPECT_FALSE(Asked.Text.contains("0x")) << Case.Kind << ": offsets are for the details";
        EXPECT_TRUE(Asked.Details.contains(Case.Detail)) << Asked.Details.toStdString();
        // Pressing Enter must not import a dump that failed its checks.
        EXPECT_TRUE(Asked.DefaultNo) << Case.Kind;
        EXPECT_FALSE(std::filesystem::exists(TChunkStore::UserFirmwareFolder())) << Case.Kind;
    }
}

TEST_F(FirmwareImportTest, ADumpThatPassesTheChecksIsImportedWithoutAskingAgain) {
    OpenWithoutFirmware();
    AddGames(Games({"Game.nes"}));
    SetOutput(ToQt(Rom));
    // The whole flash with passing chunks in their places, in contrast to the purely synthetic
    // dump of the tests above.
    WriteBytes(Dir / "good.bin", WholeFlash(1, MakePassingFirmware(1)));
    // A single answer is queued, for the offer to import. The check below allows that question and
    // no second one.
    Desktop.YesNoAnswers.push_back(true);
    Desktop.FileAnswers.push_back({ToQt(Dir / "good.bin")});
    Button("ButtonMake")->click();
    EXPECT_EQ(Desktop.Questions, QStringList({Question}));
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    ASSERT_EQ(Desktop.Informations.size(), 1);
    EXPECT_TRUE(Desktop.Informations[0].contains("has been imported"));
    for (const TChunkSpec& Chunk : FindMachine(1)->Firmware)
        EXPECT_TRUE(std::filesystem::exists(TChunkStore::UserFirmwareFolder() /
                                            (std::string(Chunk.Name) + ".bin")));
}

// Started through Test rather than Make, so that it also shows that no emulator runs when the
// firmware stays missing.
TEST_F(FirmwareImportTest, DecliningTheImportWritesNothing) {
    OpenWithoutFirmware();
    AddGames(Games({"Game.nes"}));
    SetOutput(ToQt(Rom));
    SetEmulator(ToQt(Dir / "emulator"));
    Desktop.YesNoAnswers.push_back(false);
    Button("ButtonTest")->click();
    EXPECT_EQ(Desktop.Questions, QStringList({Question}));
    EXPECT_EQ(Desktop.Dialogs.back().Kind, TDialogKind::OpenFile); // only the emulator dialog
    // One dialog each for the games, the output and the emulator. A request for the dump would be
    // the fourth.
    EXPECT_EQ(Desktop.Dialogs.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(TChunkStore::UserFirmwareFolder()));
    // Neither rom.bin nor rom.bin.nes was written, nor a temporary file.
    EXPECT_EQ(FileCount(Out), 0u);
    EXPECT_TRUE(Desktop.Started.empty());
}

// A dump read with the bytes of its 16-bit words swapped is offered swapped
// back, in the window's words: Yes imports the firmware as the machine holds
// it; No leaves only the question whether to import it as it is.
TEST_F(FirmwareImportTest, AByteSwappedDumpIsOfferedSwappedBack) {
    // Hides the fixture's folder of the same name inside this test. It is kept because its chunks
    // are what the import has to restore.
    TSyntheticFirmware Firmware = MakePassingFirmware(1);
    std::vector<uint8_t> Flash = WholeFlash(1, Firmware);
    // Exchanges the bytes of each pair, so 12 34 becomes 34 12. Doing it a second time gives the
    // original back, which is what Yes relies on.
    for (size_t i = 0; i + 1 < Flash.size(); i += 2)
        std::swap(Flash[i], Flash[i + 1]);
    WriteBytes(Dir / "swapped.bin", Flash);
    const QString SwapBack = "This is the firmware with the two bytes of every 16-bit word "
                             "swapped: the programmer read it that way.\n\nImport it with the "
                             "two bytes of every word swapped back?";
    OpenWithoutFirmware();
    // Runs while the machine information dialog is open and presses its import button. Importing
    // from there skips the question of whether to import now, so the swap question comes first.
    Desktop.OnModal = [](QDialog& Dialog) {
        Dialog.findChild<QPushButton*>("ButtonImportFirmware")->click();
    };
    for (bool Swap : {true, false}) {
        SCOPED_TRACE(Swap);
        // The pass that answers Yes leaves chunks behind. Without removing them, the No pass would
        // find files it expects to be absent.
        std::filesystem::remove_all(TChunkStore::UserFirmwareFolder());
        // The same window serves both passes, so the questions of the first have to be cleared
        // before counting again.
        Desktop.Questions.clear();
        Desktop.FileAnswers.push_back({ToQt(Dir / "swapped.bin")});
        // With Yes, the second answer is not used, and the assignment in the next pass discards
        // it. With No, it declines the import as it is.
        Desktop.YesNoAnswers = {Swap, false}; // then no to importing it as it is
        Button("ButtonMachineInfo")->click();
        EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
        ASSERT_EQ(Desktop.Questions.size(), Swap ? 1 : 2);
        EXPECT_EQ(Desktop.Questions[0], SwapBack);
        // The details must not point to a command line option when the window itself offers the
        // swap.
        EXPECT_FALSE(Desktop.Asked.back().Details.contains("--byte-swap"));
        for (const TChunkSpec& Chunk : FindMachine(1)->Firmware) {
            auto File = TChunkStore::UserFirmwareFolder() / (std::string(Chunk.Name) + ".bin");
            if (Swap)
                EXPECT_EQ(ReadBytes(File), Firmware.Chunks().at(Chunk.Name)) << Chunk.Name;
            else
                EXPECT_FALSE(std::filesystem::exists(File)) << Chunk.Name;
        }
    }
}

// The offer to import is accepted first; the size is checked once a file has been chosen. A dump
// of 4,096 bytes is refused with an error that gives both sizes, and nothing is built.
TEST_F(FirmwareImportTest, DumpOfTheWrongSizeIsRefused) {
    OpenWithoutFirmware();
    AddGames(Games({"Game.nes"}));
    SetOutput(ToQt(Rom));
    std::filesystem::path Dump = WriteDump(4096);
    Desktop.YesNoAnswers.push_back(true);
    Desktop.FileAnswers.push_back({ToQt(Dump)});
    Button("ButtonMake")->click();
    EXPECT_EQ(Desktop.Errors,
              QStringList({QString("the dump \"%1\" is 4,096 bytes long, but the flash of "
                                   "Mini/Micro Arcade Machine (240-in-1) [black] holds 8,388,608 "
                                   "bytes.")
                               .arg(ToQt(Dump))}));
    EXPECT_TRUE(Desktop.Informations.isEmpty());
    EXPECT_FALSE(std::filesystem::exists(Rom));
}

// Make and Test never write over a file the build read: a game of the list,
// a firmware chunk, or either reached through a link. The error names both.
TEST_F(BuildTest, MakeAndTestNeverWriteOverAnInput) {
    // Output is the path put into the box, which for Test is still without its .nes. Input is the
    // path the error must name, and for a link that is the game and not the link.
    struct TCase {
        const char* What;
        const char* Button;
        std::function<std::string(BuildTest& T, const std::string& Game)> Output; // the path set
        std::function<std::string(BuildTest& T, const std::string& Game)> Input;  // the one named
    };
    const TCase Cases[] = {
        {"Make over a game", "ButtonMake", [](BuildTest&, const std::string& G) { return G; },
         [](BuildTest&, const std::string& G) { return G; }},
        {"Make over a chunk", "ButtonMake",
         [](BuildTest& T, const std::string&) {
             // Works because the machine the window opens with reads this chunk. On a machine that
             // does not, the path would not be an input.
             return (T.Firmware / "M01_00060000.bin").string();
         },
         [](BuildTest& T, const std::string&) {
             return (T.Firmware / "M01_00060000.bin").string();
         }},
#ifndef _WIN32
        {"Make over a link to a game", "ButtonMake",
         [](BuildTest& T, const std::string& G) {
             std::filesystem::create_symlink(G, T.Out / "link.bin");
             return (T.Out / "link.bin").string();
         },
         [](BuildTest&, const std::string& G) { return G; }},
#endif
        {"Test over a game", "ButtonTest",
         [](BuildTest&, const std::string& G) { return G.substr(0, G.size() - 4); },
         [](BuildTest&, const std::string& G) { return G; }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Open();
        std::string GameFile = Game("Kept.nes").toStdString();
        const std::vector<uint8_t> GameBytes = ReadBytes(GameFile);
        // Read before the build and compared in each case, so the chunk is also checked when the
        // game is the target.
        const std::vector<uint8_t> Chunk = ReadBytes(Firmware / "M01_00060000.bin");
        AddGames({QString::fromStdString(GameFile)});
        std::string Output = Case.Output(*this, GameFile);
        SetOutput(QString::fromStdString(Output));
        // Gives Test an emulator, so that its button can be pressed and the refusal is what stops
        // it.
        SetEmulator(ToQt(Dir / "no-emulator"));
        Button(Case.Button)->click();
        // Test appends .nes. Its case cuts those four characters off the game's path, so Kept
        // turns back into Kept.nes and hits the game itself.
        std::string Written = Case.Button == std::string("ButtonTest") ? Output + ".nes" : Output;
        EXPECT_EQ(Desktop.Errors,
                  QStringList({QString::fromStdString(
                      Format("cannot create file \"%s\". It is the same file as the input \"%s\"",
                             Written.c_str(), Case.Input(*this, GameFile).c_str()))}));
        EXPECT_EQ(ReadBytes(GameFile), GameBytes);
        EXPECT_EQ(ReadBytes(Firmware / "M01_00060000.bin"), Chunk);
        EXPECT_TRUE(Desktop.Started.empty());
        Restart();
        // The cases without a link have nothing to remove here, and remove then just returns
        // false. Where there is a link, the link goes and not the game it points to.
        std::filesystem::remove(Out / "link.bin");
    }
}

// The title box lands in the open menu's title block; Make names the
// characters the menu cannot show.
TEST_F(BuildTest, MakeWritesTheTitleIntoTheOpenMenu) {
    Open();
    ChooseMachine(8);
    AddGames(Games({"Game.nes"}));
    SetOutput(ToQt(Rom));
    Find<QLineEdit>("EditMenuTitle")->setText(QString::fromUtf8("Zoë's games 🎮"));
    Button("ButtonMake")->click();
    ASSERT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    // The title is stored in capitals, ë falls back to E, and the emoji goes together with the
    // space in front of it.
    EXPECT_EQ(ReadOpenMenuTitle(8, ReadBytes(Rom)), "ZOE'S GAMES");
    // A warning, with the warning icon.
    EXPECT_TRUE(Desktop.Informations.isEmpty());
    ASSERT_EQ(Desktop.Warnings.size(), 1);
    // Only the emoji is reported: ë was replaced by a letter the menu has, so it does not count as
    // left out.
    EXPECT_TRUE(Desktop.Warnings[0].endsWith(
        QString::fromUtf8("Title leaves out \"🎮\": the machine cannot show it.")))
        << Desktop.Warnings[0].toStdString();
}

// The BittBoy builds without its firmware on our own open menu, and Make says
// so once, in the message it shows anyway.
TEST_F(BuildTest, MakeOnTheOpenMenuSaysSoOnce) {
    Open();
    ChooseMachine(8);
    QStringList Files = Games({"Game.nes"});
    AddGames(Files);
    SetOutput(ToQt(Rom));
    Button("ButtonMake")->click();
    ASSERT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    double SpaceUsed = 0;
    // Also fills SpaceUsed for the message below. Expected meets the same missing firmware, so it
    // too builds on the open menu.
    EXPECT_EQ(ReadBytes(Rom), Expected(8, Files, false, &SpaceUsed));
    EXPECT_EQ(
        Desktop.Informations,
        QStringList(
            {QString::fromStdString(Format("ROM Space Used: %.2f%%", SpaceUsed)) + "\n" +
             QString::fromStdString(Format("Wrote %s: 33,554,432 bytes, CRC32 %08X",
                                           QDir::toNativeSeparators(ToQt(Rom)).toUtf8().constData(),
                                           Crc32(ReadBytes(Rom)))) +
             "\n\nNo firmware of BittBoy (300-in-1) was found, so the image "
             "carries Romloom's own open menu; importing the machine's firmware "
             "brings its stock menu back. \"Import firmware...\" in the machine "
             "information (\"?\") takes the dump."}));
    // Unlike machine 1, this machine can be built without its firmware, so Make does not ask for a
    // dump.
    EXPECT_TRUE(Desktop.Questions.isEmpty());
}

TEST_F(BuildTest, OutputNamedAfterTheMachineFollowsTheMachine) {
    Open();
    QString Folder = QDir::toNativeSeparators(ToQt(Dir.Path())) + QDir::separator();
    // This is the name that goes with machine 0, with which the window opens. Choosing another
    // machine replaces the file name and keeps the folder.
    SetOutput(Folder + "mini-micro-arcade-machine-white.bin");
    ChooseMachine(8);
    EXPECT_EQ(Text("EditFileOutput"), Folder + "bittboy.bin");
    ChooseMachine(1);
    EXPECT_EQ(Text("EditFileOutput"), Folder + "mini-micro-arcade-machine-black.bin");
    // A name the user chose stays.
    SetOutput(Folder + "mine.bin");
    ChooseMachine(0);
    EXPECT_EQ(Text("EditFileOutput"), Folder + "mine.bin");
}

TEST_F(BuildTest, MakeAsksBeforeReplacingAnotherMachinesImage) {
    Open();
    AddGames(Games({"Game.nes"}));
    SetOutput(ToQt(Rom));
    Button("ButtonMake")->click();
    std::vector<uint8_t> First = ReadBytes(Rom);
    ASSERT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    // Machine 1 shares machine 0's layout; the window remembers what it wrote.
    ChooseMachine(1);
    // First the refusal, which must leave the file alone, then the consent further down.
    Desktop.YesNoAnswers = {false};
    Button("ButtonMake")->click();
    ASSERT_EQ(Desktop.Questions.size(), 1);
    EXPECT_TRUE(Desktop.Asked[0].DefaultNo) << "Enter keeps the other image";
    EXPECT_EQ(Desktop.Questions[0],
              QDir::toNativeSeparators(ToQt(Rom)) +
                  " holds an image of Mini/Micro Arcade Machine (240-in-1) [white].\n\nReplace "
                  "it with the image of Mini/Micro Arcade Machine (240-in-1) [black]?");
    EXPECT_EQ(ReadBytes(Rom), First);
    Desktop.YesNoAnswers = {true};
    Button("ButtonMake")->click();
    // The games are the same, so the difference comes from the machine the image was built for.
    EXPECT_NE(ReadBytes(Rom), First);
    // Its own image again is replaced without a question.
    Button("ButtonMake")->click();
    // Three Makes on machine 1 gave two questions: the refused one and the accepted one.
    EXPECT_EQ(Desktop.Questions.size(), 2);
}

TEST_F(BuildTest, AnImageFromAnotherRunIsKnownByItsTables) {
    Open();
    AddGames(Games({"Game.nes"}));
    SetOutput(ToQt(Rom));
    Button("ButtonMake")->click();
    // The new window has written nothing yet, so it has to recognise the file by its content.
    Restart();
    Open();
    AddGames(Games({"Game.nes"}));
    SetOutput(ToQt(Rom));
    ChooseMachine(8); // the BittBoy, on its own open menu
    Desktop.YesNoAnswers = {false};
    Button("ButtonMake")->click();
    ASSERT_EQ(Desktop.Questions.size(), 1);
    // The name is compared without its colour: machines 0 and 1 share a layout, so the tables
    // alone cannot tell white from black.
    EXPECT_TRUE(Desktop.Questions[0].contains("holds an image of Mini/Micro Arcade Machine"));
    // A BittBoy image would be 32 MB, so the size alone shows that the old file is still there.
    EXPECT_EQ(ReadBytes(Rom).size(), 8u << 20);
}

TEST_F(FirmwareImportTest, MachineInformationOffersTheImportOfMissingFirmware) {
    OpenWithoutFirmware();
    ChooseMachine(1); // no open menu stands in for its firmware
    EXPECT_TRUE(Box("ComboBoxMachine")->itemText(1).endsWith("firmware missing"));
    WriteBytes(Dir / "good.bin", WholeFlash(1, MakePassingFirmware(1)));
    Desktop.FileAnswers.push_back({ToQt(Dir / "good.bin")});
    bool Offered = false;
    // Sets Offered anew whenever a dialog opens. The second opening must turn it back to false, so
    // the last check would also fail if no dialog appeared at all.
    Desktop.OnModal = [&](QDialog& Dialog) {
        auto* Import = Dialog.findChild<QPushButton*>("ButtonImportFirmware");
        // isHidden tells whether the button itself was hidden, whereas isVisible would also depend
        // on its parents being shown.
        Offered = Import && !Import->isHidden();
        if (Offered)
            Import->click();
    };
    Button("ButtonMachineInfo")->click();
    ASSERT_TRUE(Offered);
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    ASSERT_EQ(Desktop.Informations.size(), 1);
    // The text ends right after the folder, without the advice to press Make again, because no
    // build was waiting for this import.
    EXPECT_TRUE(Desktop.Informations[0].endsWith(
        "has been imported into " +
        QDir::toNativeSeparators(ToQt(TChunkStore::UserFirmwareFolder())) + "."))
        << Desktop.Informations[0].toStdString();
    EXPECT_TRUE(Box("ComboBoxMachine")->itemText(1).endsWith("stock firmware imported"));
    // With the firmware there, the dialog offers no import.
    Button("ButtonMachineInfo")->click();
    EXPECT_FALSE(Offered);
}

TEST_F(FirmwareImportTest, MachineInformationSaysWhyTheMachineTakesItsGames) {
    OpenWithoutFirmware();
    // The two machines advertise the same 300 games, but the number means something different on
    // each, so the reason has to follow the machine.
    const std::pair<uint32_t, const char*> Cases[] = {
        {4, "the \"300-in-1\" counts the stock menu's games, repeats and variants included"},
        {8, "the \"300-in-1\" is the stock menu's count"},
    };
    for (const auto& [Machine, Reason] : Cases) {
        ChooseMachine(Machine);
        QString Shown;
        // Installed again in each pass, because the handler writes into that pass's own Shown.
        Desktop.OnModal = [&](QDialog& Dialog) {
            Shown = Dialog.findChild<QLabel*>("LabelGameLimitReason")->text();
        };
        Button("ButtonMachineInfo")->click();
        // This part is the same for both machines; the check after it looks for the part that
        // differs.
        EXPECT_TRUE(Shown.contains("as many as the menu's tables have records and names room for"))
            << Shown.toStdString();
        EXPECT_TRUE(Shown.contains(Reason)) << Shown.toStdString();
    }
}
