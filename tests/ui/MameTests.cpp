// Test with MAME from the window, a failing emulator start, the split-halves
// warning after Make and the MAME driver in the machine information dialog.
#include "WindowTest.h"

#include "base/Error.h"
#include "app/Mame.h"
#include "builder/MenuName.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "support/PassingFirmware.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <cstdlib>

namespace {

// Checks what the window does around an emulator start and a build: which program and arguments it
// hands to the desktop, which files it prepares, and which messages follow. Most of it goes
// through a recording desktop, so nothing is really run; one test starts small programs through
// the real one. The fixture points the system's temporary folder and the output into the test's
// own folder, so created and removed files can be counted. Expected images come from a separate
// builder given the same machine, firmware and games.
std::vector<std::string> Names(const std::filesystem::path& Folder) {
    std::vector<std::string> List;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        List.push_back(Entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared
    // with a fixed list.
    std::sort(List.begin(), List.end());
    return List;
}

} // namespace

// Where the system's temporary folder is named.
#ifdef _WIN32
constexpr char TempVariable[] = "TMP";
#else
constexpr char TempVariable[] = "TMPDIR";
#endif

class MameWindowTest : public TWindowTest {
public:
    MameWindowTest() {
        std::filesystem::create_directories(Temp);
        std::filesystem::create_directories(Out);
    }

    // Opens the window on machine Machine with Files listed and the output in Out.
    void OpenWith(uint32_t Machine, const QStringList& Files, const QString& Emulator) {
        Open();
        ChooseMachine(Machine);
        AddGames(Files);
        SetOutput(ToQt(Out / "rom.bin"));
        // An empty Emulator leaves the window's setting alone, for tests that only use Make.
        if (!Emulator.isEmpty())
            SetEmulator(Emulator);
    }

    std::vector<uint8_t> Flat(uint32_t Machine, const QStringList& Files) {
        TRomloom Builder = MakeBuilder(Machine, Firmware);
        for (int i = 0; i < Files.size(); ++i) {
            std::string File = Files[i].toStdString();
            Builder.AddGame(File, MakeMenuName(Builder.Input(), BaseName(File), uint32_t(i + 1)));
        }
        return Build(Builder);
    }

    std::filesystem::path Temp = Dir / "tmp";
    std::filesystem::path Out = Dir / "out";
    TScopedEnv TempFolder{TempVariable, Temp.string()};
};

TEST_F(MameWindowTest, TestWithMameRunsTheDriverOnTheFlatImageInAFreshRomFolder) {
    QString Mame = ToQt(Dir / "bin" / "MAME.exe");
    QStringList Files = Games({"Hero.nes"});
    MakePassingFirmware(0).WriteTo(Firmware); // nothing to warn of but MAME's file
    OpenWith(0, Files, Mame);
    Button("ButtonTest")->click();
    ASSERT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    ASSERT_EQ(Desktop.Started.size(), 1u);
    EXPECT_EQ(Desktop.Started[0].Program, Mame);
    QStringList Arguments = Desktop.Started[0].Arguments;
    ASSERT_EQ(Arguments.size(), 5);
    EXPECT_EQ(Arguments[0], "tup240");
    EXPECT_EQ(Arguments[1], "-rompath");
    std::filesystem::path Folder = Arguments[2].toStdString();
    EXPECT_EQ(Arguments[3], "-window");
    EXPECT_EQ(Arguments[4], "-skip_gameinfo");
    EXPECT_EQ(Folder.parent_path(), Temp);
    EXPECT_EQ(Names(Folder / "tup240"),
              (std::vector<std::string>{"internal.bin", "mini_arcade240.bin"}));
    // The machine's own image: no header and no test patch.
    EXPECT_TRUE(ReadBytes(Folder / "tup240" / "mini_arcade240.bin") == Flat(0, Files));
    EXPECT_EQ(ReadBytes(Folder / "tup240" / "internal.bin"), std::vector<uint8_t>(4096, 0));
    std::filesystem::path Own = TChunkStore::UserFirmwareFolder() / "tup240" / "internal.bin";
    EXPECT_EQ(
        Desktop.Warnings,
        QStringList({"MAME's driver tup240 needs \"internal.bin\" (4,096 bytes) from your own "
                     "machine; a zero-filled stand-in was written in its place (put your "
                     "copy at " +
                     ToQt(Own.make_preferred()) + " to use it)."}));
    EXPECT_TRUE(std::filesystem::is_empty(Out)); // no test file beside the output

    // The next Test replaces the folder, and closing the window removes the last one.
    Button("ButtonTest")->click();
    ASSERT_EQ(Desktop.Started.size(), 2u);
    std::filesystem::path Next = Desktop.Started[1].Arguments[2].toStdString();
    EXPECT_NE(Next, Folder);
    EXPECT_FALSE(std::filesystem::exists(Folder));
    EXPECT_TRUE(std::filesystem::exists(Next / "tup240" / "mini_arcade240.bin"));
    Close();
    EXPECT_FALSE(std::filesystem::exists(Next));
}

TEST_F(MameWindowTest, MachineWithoutDriverSaysSoAndTestsTheHeaderedFile) {
    QString Mame = ToQt(Dir / "mame");
    MakePassingFirmware(1).WriteTo(Firmware);
    OpenWith(1, Games({"Hero.nes"}), Mame);
    Button("ButtonTest")->click();
    ASSERT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    EXPECT_EQ(Desktop.Informations,
              QStringList({"MAME has no driver for Mini/Micro Arcade Machine (240-in-1) [black]; "
                           "Test starts it on the headered test file."}));
    ASSERT_EQ(Desktop.Started.size(), 1u);
    EXPECT_EQ(Desktop.Started[0].Arguments, QStringList({ToQt(Out / "rom.bin.nes")}));
    EXPECT_EQ(ReadBytes(Out / "rom.bin.nes").size(), (8u << 20) + 16);
    EXPECT_TRUE(std::filesystem::is_empty(Temp));
}

// Whatever the emulator, a failed start shows the error box, for Test and
// for the game list's double click alike.
TEST_F(MameWindowTest, FailedEmulatorStartShowsTheErrorBox) {
    const QString Failure = "the emulator \"/opt/emu\" exited with code 1 right after it started";
    for (const QString& Emulator : {QString("/opt/emu"), ToQt(Dir / "mame")}) {
        SCOPED_TRACE(Emulator.toStdString());
        OpenWith(0, Games({"Hero.nes"}), Emulator);
        Desktop.StartFailure = Failure;
        Button("ButtonTest")->click();
        EXPECT_EQ(Desktop.ErrorCaptions, QStringList({"Romloom"}));
        EXPECT_EQ(Desktop.Errors, QStringList({Failure + "."}));
        EXPECT_EQ(Names(Temp), std::vector<std::string>()) << "no rom folder is left for MAME";
        SelectRows({0});
        emit List()->doubleClicked(List()->model()->index(0, 0));
        EXPECT_EQ(Desktop.Errors, QStringList({Failure + ".", Failure + "."}));
        EXPECT_EQ(Desktop.Started.size(), 2u);
        Restart();
    }
}

#ifndef _WIN32
// The real desktop starts programs through the core and reports failures.
TEST_F(MameWindowTest, RealDesktopReportsAProgramThatFailsAtOnce) {
    TQtDesktop Real;
    std::filesystem::path Missing = Dir / "no such emulator";
    std::filesystem::path Failing = Dir / "fails.sh";
    WriteBytes(Failing, {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n', 'e', 'x', 'i', 't', ' ',
                         '1', '\n'});
    std::filesystem::permissions(Failing, std::filesystem::perms::owner_all);
    EXPECT_EQ(MessageOf([&] { Real.StartProgram(ToQt(Missing), {"a.nes"}); }),
              "cannot start the emulator \"" + Missing.string() + "\". No such file or directory");
    EXPECT_EQ(MessageOf([&] { Real.StartProgram(ToQt(Failing), {"a.nes"}); }),
              "the emulator \"" + Failing.string() +
                  "\" exited with code 1 right after it started");
    EXPECT_EQ(MessageOf([&] { Real.StartProgram("true", {"a.nes"}); }), "(no error)");
    // The busy cursor of the watch is gone again, after failures too.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
#endif

// Thirty 512 KiB PRG games fill the BittBoy's image up to 16 MiB, so the next
// game's PRG ends there and its CHR starts above.
TEST_F(MameWindowTest, MakeWarnsAboutGamesSplitAcrossTheSharedLine) {
    TSyntheticFirmware(8).WriteTo(Firmware);
    QString Filler = Game("Filler.nes", {.PrgSize = 0x80000, .ChrSize = 0});
    QStringList Files;
    for (int i = 0; i < 30; ++i)
        Files << Filler;
    QString Split = Game("Split.nes", {.PrgSize = 0x80000, .ChrSize = 0x40000, .Mapper = 4});
    Files << Split << Game("Small.nes");
    OpenWith(8, Files, {});
    Button("ButtonMake")->click();
    ASSERT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    // Both with the warning icon: the split game is warned of in Make's box too.
    ASSERT_EQ(Desktop.Warnings.size(), 2);
    EXPECT_TRUE(Desktop.Warnings[0].startsWith("ROM Space Used: "));
    EXPECT_EQ(Desktop.Warnings[1],
              "1 game has its PRG and CHR data in different 16 MiB halves of the image, so the "
              "machine may show it without graphics (" +
                  Split + "); \"PRG and CHR in One Half\" keeps each game in one half.");
    // The saved report names the check box, not the command line's option.
    Desktop.FileAnswers.push_back({ToQt(Dir / "report.txt")});
    Button("ButtonSaveReport")->click();
    std::vector<uint8_t> Saved = ReadBytes(Dir / "report.txt");
    std::string Report(Saved.begin(), Saved.end());
    EXPECT_NE(Report.find("without graphics; \"PRG and CHR in One Half\" keeps each game in one "
                          "half):"),
              std::string::npos)
        << Report;

    // Without the split game, Make says nothing more; nor with the check box.
    for (bool SameHalf : {false, true}) {
        Restart();
        QStringList List = Files;
        if (!SameHalf)
            List.removeAt(30);
        OpenWith(8, List, {});
        if (SameHalf)
            Toggle("CheckBoxSameHalf");
        Button("ButtonMake")->click();
        EXPECT_EQ(Desktop.Informations.size() + Desktop.Warnings.size(), 1) << SameHalf;
    }
}

TEST_F(MameWindowTest, MachineInformationNamesTheMameDriver) {
    Open();
    const std::pair<uint32_t, const char*> Cases[] = {
        {8, "bittboy (driver status: good)"},
        {1, "none"},
        {17, "gtct885 (driver status: preliminary, protected)"},
    };
    for (const auto& [Machine, Text] : Cases) {
        ChooseMachine(Machine);
        QString Heading, Shown;
        Desktop.OnModal = [&](QDialog& Dialog) {
            auto* Title = Dialog.findChild<QLabel*>("LabelMameDriverHeading");
            auto* Value = Dialog.findChild<QLabel*>("LabelMameDriver");
            Heading = Title->text();
            Shown = Value->text();
            EXPECT_TRUE(Title->font().bold());
            // Below the firmware lines, above the Close button, fully shown.
            EXPECT_GT(Title->y(), Dialog.findChild<QLabel*>("LabelFirmware")->geometry().bottom());
            EXPECT_EQ(Value->x(), 8);
            EXPECT_GT(Value->y(), Title->geometry().bottom());
            EXPECT_LT(Value->geometry().bottom(),
                      Dialog.findChild<QPushButton*>("ButtonClose")->y());
            EXPECT_GE(Value->width(), Value->sizeHint().width());
        };
        Button("ButtonMachineInfo")->click();
        EXPECT_EQ(Heading, "MAME driver");
        EXPECT_EQ(Shown, Text) << Machine;
    }
}
