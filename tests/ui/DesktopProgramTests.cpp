// The window as an installed desktop program: the first run's output file,
// its icon, typed paths, tool tips, mnemonics, the Name column, the game list
// kept between runs and the firmware state in the machine information.
#include "KeyChord.h"
#include "WindowTest.h"

#include "firmware/ChunkStore.h"
#include "machines/Catalog.h"
#include "support/PassingFirmware.h"
#include "ui/SettingsPlace.h"
#include "ui/TypedPath.h"

#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <numeric>

namespace {

// The window shows paths with the platform's separators, so expected texts pass through here:
// backslashes on Windows, unchanged elsewhere.
QString Native(const std::filesystem::path& Path) {
    return QDir::toNativeSeparators(ToQt(Path));
}

} // namespace

// The tests work the window through its widgets and read the outcome from Desktop, which records
// messages, dialogs and started programs. Those records add up until a test clears or replaces
// them. Some tests close and reopen the window, so that one run reads what the one before it
// stored.
class DesktopProgramTest : public TWindowTest {
public:
    // Types Typed into the emptied output box, as the user would.
    void TypeOutput(const QString& Typed) {
        // Typing sends key events, so the box reacts as it does to a user; QLineEdit emits
        // textEdited for these but not for setText. An empty Typed leaves the box cleared.
        auto* Box = Find<QLineEdit>("EditFileOutput");
        Box->clear();
        QTest::keyClicks(Box, Typed);
    }
};

TEST_F(DesktopProgramTest, OutputGoesIntoTheDocumentsFolderNeverBesideTheProgram) {
    // Four kinds of place are prepared: a writable program folder, a plain file where a folder
    // would be needed, a home with a Documents folder and a home without one. In the last, the
    // output is expected in the home folder itself.
    std::filesystem::create_directories(Dir / "portable");
    WriteBytes(Dir / "not-a-folder", {1});
    std::filesystem::create_directories(Dir / "home" / "Documents");
    std::filesystem::create_directories(Dir / "bare-home");
    struct TCase {
        std::filesystem::path Program, Home, Output;
    };
    // The first machine's image is named after it.
    const std::string Default = "mini-micro-arcade-machine-white.bin";
    // A folder inside a file takes no file, not even from root.
    const TCase Cases[] = {
        {Dir / "portable", Dir / "home", Dir / "home" / "Documents" / Default},
        {Dir / "not-a-folder" / "bin", Dir / "home", Dir / "home" / "Documents" / Default},
        {Dir / "missing", Dir / "home", Dir / "home" / "Documents" / Default},
#ifndef _WIN32
        // Installed programs never write beside themselves, even where root could.
        {"/usr/bin", Dir / "home", Dir / "home" / "Documents" / Default},
        {"/opt/romloom/bin", Dir / "home", Dir / "home" / "Documents" / Default},
#endif
        {Dir / "not-a-folder" / "bin", Dir / "bare-home", Dir / "bare-home" / Default},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Program.string() + " " + Case.Home.string());
        // HOME and the program folder have to be set before Open, because the output box is
        // already filled when the window is up.
        TScopedEnv Home("HOME", Case.Home.string());
        Desktop.ProgramFolderPath = ToQt(Case.Program);
        Open();
        EXPECT_EQ(Text("EditFileOutput"), Native(Case.Output));
        // The first Make writes there.
        AddGames(Games({"Game.nes"}));
        Button("ButtonMake")->click();
        EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join(' ').toStdString();
        // 0x800000 is 8,388,608 bytes, the full 8 MiB image, even for a single game.
        EXPECT_EQ(ReadBytes(Case.Output).size(), 0x800000u);
        // Most cases share one Documents folder. Removing the image keeps a later case from
        // finding it, and the check after the loop needs the folder empty.
        std::filesystem::remove(Case.Output);
        Restart();
    }
    // A default-constructed directory_iterator is the end iterator, so a fresh one equal to it
    // means that the folder has no entries. The folder could be written to, and still nothing was
    // put there.
    EXPECT_EQ(std::filesystem::directory_iterator(Dir / "portable"),
              std::filesystem::directory_iterator()); // nothing beside the program
    EXPECT_EQ(std::filesystem::directory_iterator(Dir / "home" / "Documents"),
              std::filesystem::directory_iterator()); // the probe leaves nothing behind
}

TEST_F(DesktopProgramTest, WindowCarriesTheProgramsIconInEverySize) {
    Open();
    QIcon Icon = Form->windowIcon();
    ASSERT_FALSE(Icon.isNull());
    for (int Size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // QIcon can scale a larger picture down, so the pixmap below would have the right size
        // anyway. Looking into availableSizes shows that the icon really carries this size.
        EXPECT_TRUE(Icon.availableSizes().contains(QSize(Size, Size))) << Size;
        QImage Image = Icon.pixmap(QSize(Size, Size)).toImage();
        EXPECT_EQ(Image.size(), QSize(Size, Size));
        // Drawn, not blank: the tile's corner is see-through, its middle is not.
        EXPECT_LT(qAlpha(Image.pixel(0, 0)), 16) << Size;
        // Alpha runs from 0, see-through, to 255, opaque. The corner may be up to 15, but the
        // middle must be fully opaque.
        EXPECT_EQ(qAlpha(Image.pixel(Size / 2, Size / 2)), 255) << Size;
    }
}

TEST_F(DesktopProgramTest, TypedPathsAreTidied) {
    // Outer blanks go, and a pair of equal quotes goes, while a double quote closed by a single
    // one stays as typed. A file URL becomes a path with %20 decoded to a space. A bare name such
    // as fceux is left alone, and two quotes with nothing between them give an empty path.
    const std::pair<QString, QString> Cases[] = {
        {"/home/me/rom.bin", "/home/me/rom.bin"},
        {"  /home/me/rom.bin \t", "/home/me/rom.bin"},
        {"\"/home/me/my rom.bin\"", "/home/me/my rom.bin"},
        {"'/home/me/my rom.bin'", "/home/me/my rom.bin"},
        {"\"/home/me/rom.bin'", "\"/home/me/rom.bin'"},
        {"file:///home/me/my%20rom.bin", "/home/me/my rom.bin"},
        {"fceux", "fceux"},
        {"\"\"", ""},
        {"", ""},
    };
    for (const auto& [Typed, Clean] : Cases)
        EXPECT_EQ(CleanTypedPath(Typed), QDir::toNativeSeparators(Clean)) << Typed.toStdString();
}

TEST_F(DesktopProgramTest, OutputBoxTakesATypedPathCheckedWhenMakeRuns) {
    Open();
    AddGames(Games({"Game.nes"}));
    const auto Typed = Dir / "typed out.bin";
    // Blanks and quotes surround a name that has a space of its own. The outer ones must go and
    // the inner one must stay, both in the file written and in the box afterwards.
    TypeOutput(" \"" + ToQt(Typed) + "\" ");
    Button("ButtonMake")->click();
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join(' ').toStdString();
    EXPECT_EQ(ReadBytes(Typed).size(), 0x800000u);
    EXPECT_EQ(Text("EditFileOutput"), Native(Typed));

    const std::pair<QString, QString> Bad[] = {
        {"", "no output file: type its full path or choose it with the \"...\" button."},
        {"   ", "no output file: type its full path or choose it with the \"...\" button."},
        {"rom.bin", "the output file \"rom.bin\" is not a full path."},
    };
    // Inside this loop Text is the typed string and hides the fixture's Text(), which the check
    // above uses to read a box.
    for (const auto& [Text, Message] : Bad) {
        Desktop.Errors.clear();
        TypeOutput(Text);
        Button("ButtonMake")->click();
        EXPECT_EQ(Desktop.Errors, QStringList{Message});
        Desktop.Errors.clear();
        // No emulator is entered, so the button is enabled by hand; click() does nothing on a
        // disabled button and the output check would not be reached. The expected list has one
        // message, so the missing emulator is not reported as well.
        Button("ButtonTest")->setEnabled(true);
        Button("ButtonTest")->click();
        EXPECT_EQ(Desktop.Errors, QStringList{Message});
    }
    // A relative rom.bin would have been taken from the current folder, where Test would have left
    // its .nes file.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "rom.bin.nes"));
    EXPECT_TRUE(Desktop.Started.empty());
}

TEST_F(DesktopProgramTest, EmulatorBoxTakesATypedPathAndEnablesTest) {
    Open();
    AddGames(Games({"Game.nes"}));
    EXPECT_FALSE(Button("ButtonTest")->isEnabled());
    auto* Box = Find<QLineEdit>("EditFileEmulator");
    EXPECT_FALSE(Box->isReadOnly());
    QTest::keyClicks(Box, "'/opt/emu/run me'");
    // Typing alone enables the button, while the quotes are still in the box.
    EXPECT_TRUE(Button("ButtonTest")->isEnabled());
    // Leaving the box tidies what was typed.
    QTest::keyClick(Box, Qt::Key_Return);
    EXPECT_EQ(Box->text(), QDir::toNativeSeparators("/opt/emu/run me"));
    // Test checks the output path too, so a full path is needed before the emulator can start.
    SetOutput(ToQt(Dir / "rom.bin"));
    Button("ButtonTest")->click();
    ASSERT_EQ(Desktop.Started.size(), 1u);
    EXPECT_EQ(Desktop.Started[0].Program, QDir::toNativeSeparators("/opt/emu/run me"));
    Box->clear();
    EXPECT_FALSE(Button("ButtonTest")->isEnabled());
}

// Each says its unit, and its "default" entry the value the firmware in use holds.
TEST_F(DesktopProgramTest, ListPlaceBoxesSayWhatTheyMoveAndInWhichUnit) {
    // Written before Open, so the window finds this firmware and its "default" entries can show
    // the list values it holds.
    MakePassingFirmware(0).WriteTo(Firmware);
    Open();
    // The ending starts with the full stop, which is why the tips in the table have none.
    auto Default = [](int Own) {
        return QString(".\n\"default\" keeps the machine's own value, %1.").arg(Own);
    };
    // The width's own value comes from the machine's catalogue entry, while the other three are
    // the constants of the passing firmware.
    const int Width = int(FindMachine(0)->DefaultWidth);
    const std::tuple<const char*, const char*, QString, int> Cases[] = {
        {"ComboBoxHackMenuGameListX", "LabelListX",
         QString("Moves the menu's game list left or right: its left edge, in 8-pixel character "
                 "columns from the left of the screen"),
         PassingListX},
        {"ComboBoxHackMenuGameListY", "LabelListY",
         QString("Moves the menu's game list up or down: its top edge, in 8-pixel character rows "
                 "from the top of the screen"),
         PassingListY},
        {"ComboBoxHackMenuGameListW", "LabelListW",
         QString("Width of the menu's game list, in characters of 8 pixels; it also limits how "
                 "long the game names can be"),
         Width},
        {"ComboBoxHackMenuGameListH", "LabelListH",
         QString("Height of the menu's game list: how many games it shows at once, each 16 pixels "
                 "(two character rows) high"),
         PassingListH},
    };
    for (const auto& [BoxName, LabelName, Tip, Own] : Cases) {
        EXPECT_EQ(Box(BoxName)->toolTip(), Tip + Default(Own)) << BoxName;
        // The label carries the same tip as its box, so pointing at either one explains the
        // setting.
        EXPECT_EQ(Find<QLabel>(LabelName)->toolTip(), Tip + Default(Own)) << LabelName;
        EXPECT_EQ(Box(BoxName)->itemText(0), QString("default (%1)").arg(Own)) << BoxName;
    }
}

TEST_F(DesktopProgramTest, MakeTestAndAboutAnswerTheirMnemonics) {
    MakePassingFirmware(0).WriteTo(Firmware); // nothing to warn of
    Open();
    AddGames(Games({"Game.nes"}));
    SetOutput(ToQt(Dir / "rom.bin"));
    SetEmulator(ToQt(Dir / "emulator"));
    Form->show();
    Form->activateWindow();
    // Shortcuts reach the active window, so the test stops here if the window does not become
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    // A mnemonic clicks its button a moment later, as a click that is seen.
    auto Press = [](Qt::Key Key, const std::function<bool()>& Done) {
        KeyChord(QApplication::focusWidget(), Key, Qt::AltModifier);
        // qWaitFor keeps the event loop running until Done holds or 2000 ms have passed, and
        // returns whether it held. A plain check right after the key would come before the
        // button's delayed click.
        return QTest::qWaitFor(Done, 2000);
    };
    ASSERT_TRUE(Press(Qt::Key_M, [&] { return Desktop.Informations.size() == 1; }));
    // "ROM Space Used: " is 16 characters long; the figures after it are left out of the
    // comparison.
    EXPECT_EQ(Desktop.Informations[0].left(16), "ROM Space Used: ");
    EXPECT_EQ(ReadBytes(Dir / "rom.bin").size(), 0x800000u);
    ASSERT_TRUE(Press(Qt::Key_T, [&] { return Desktop.Started.size() == 1; }));
    ASSERT_TRUE(Press(Qt::Key_A, [&] { return Desktop.Abouts.size() == 1; }));
    EXPECT_EQ(Desktop.AboutCaptions, QStringList("About Romloom"));
    EXPECT_TRUE(Desktop.Errors.isEmpty());
}

TEST_F(DesktopProgramTest, EveryCellOfARowShowsTheGamesFullPath) {
    Open();
    AddGames(Games({"First Game.nes", "Second.nes"}));
    for (int Row = 0; Row < 2; ++Row) {
        // The expected path is made absolute and native, as the tip shows it. The tip's first line
        // is compared, so a cell may add further lines below the path.
        QString Path = Native(std::filesystem::absolute(RowFiles()[size_t(Row)]));
        for (int Column = 0; Column < GameColumnCount; ++Column)
            EXPECT_EQ(List()->Cell(Row, Column, Qt::ToolTipRole).toString().section('\n', 0, 0), Path)
                << Row << "/" << Column;
    }
    // Moving a row takes its tip along.
    SelectRows({1});
    Button("ToolButtonGameMoveUp")->click();
    EXPECT_TRUE(List()->Cell(0, ColumnName, Qt::ToolTipRole).toString().endsWith("Second.nes"));
}

TEST_F(DesktopProgramTest, ColumnsShareTheWidthTheWindowGains) {
    Open();
    Form->show();
    // Reads the widths anew on each call, so the same lambda serves before and after a resize.
    auto Widths = [this] {
        std::vector<int> Result;
        for (int Column = 0; Column < GameColumnCount; ++Column)
            Result.push_back(List()->columnWidth(Column));
        return Result;
    };
    const std::vector<int> Designed = {35, 250, 65, 65, 50, 45};
    // The sum of the designed widths: 35 + 250 + 65 + 65 + 50 + 45.
    const int DesignedTotal = 510;
    // The designed width; the window may open wider for the machine box.
    QSize Start(604, Form->height());
    Form->resize(Start);
    EXPECT_EQ(Widths(), Designed);
    // Each gain counts from Start, not from the step before, so the window shrinks from the first
    // to the second and again to the third. The 39 pixels of extra height must not change the
    // widths.
    for (int Gain : {200, 100, 37}) {
        Form->resize(Start + QSize(Gain, 39));
        std::vector<int> Now = Widths();
        // The sum must match exactly although each column is rounded, so the rounding may leave no
        // gap and no overhang.
        EXPECT_EQ(std::accumulate(Now.begin(), Now.end(), 0), DesignedTotal + Gain) << Gain;
        for (size_t i = 0; i < Now.size(); ++i) {
            // Each column keeps its share of the whole, to the pixel.
            double Share = double(Designed[i]) * (DesignedTotal + Gain) / DesignedTotal;
            // With a gain of 200 the total is 710, so the second column should be near 250 * 710 /
            // 510, about 348. With 37 the first column's share is about 37.5, which is why one
            // pixel either way is allowed.
            EXPECT_NEAR(Now[i], Share, 1.0) << "column " << i << " after " << Gain;
        }
    }
    Form->resize(Start);
    // Back at the first size the widths must be exactly the designed ones, so rounding from the
    // steps between may not build up.
    EXPECT_EQ(Widths(), Designed);
    // A column the user widened keeps its new share.
    List()->setColumnWidth(ColumnName, 300);
    Form->resize(Start + QSize(100, 0));
    // Widening the column from 250 to 300 raises the total from 510 to 560. With 100 more it is
    // 660, and the column's share becomes 300 * 660 / 560, about 353.6.
    EXPECT_NEAR(List()->columnWidth(ColumnName), 300.0 * 660 / 560, 1.0);
}

// A window that opens at its stored size has no earlier size to grow from:
// the columns still fill the list as they do at the designed size.
TEST_F(DesktopProgramTest, ColumnsFillTheWidthTheWindowOpensWith) {
    const int Designed[] = {35, 250, 65, 65, 50, 45};
    for (int Width : {900, 604}) {
        Form.reset(); // it keeps its own size when it closes
        // Stored after the old window is gone and before the new one opens. In the other order the
        // closing window would overwrite the value with its own width.
        StoreValue("FormWidth", Width);
        Open();
        Form->show();
        // Measured from the real width and not from the stored one, because the window may open
        // wider than asked. At 900 the gain is 296, the total 806 and the second column about 395.
        int Gained = Form->width() - 604, Total = 0;
        for (int Column = 0; Column < GameColumnCount; ++Column) {
            Total += List()->columnWidth(Column);
            EXPECT_NEAR(List()->columnWidth(Column), Designed[Column] * (510.0 + Gained) / 510, 1.0)
                << "column " << Column << " at " << Width;
        }
        EXPECT_EQ(Total, 510 + Gained) << Width;
    }
}

TEST_F(DesktopProgramTest, GameListIsKeptBetweenRuns) {
    Open();
    // Gamma stands before Delta, so a list that came back sorted by name would be noticed.
    QStringList Files = Games({"Alpha.nes", "Beta.nes", "Gamma.nes", "Delta.nes"});
    AddGames(Files);
    // Closing is what stores the list; the next Open reads it back.
    Close();
    // Still there: restored in order, with names fitted and no message.
    Open();
    EXPECT_EQ(Column(ColumnName), QStringList({"ALPHA", "BETA", "GAMMA", "DELTA"}));
    EXPECT_TRUE(Desktop.Informations.isEmpty());
    EXPECT_TRUE(Button("ButtonMake")->isEnabled());
    Close();

    // Gone or broken since: left out, and named in one message.
    std::filesystem::remove(Files[1].toStdString());
    // One byte cannot hold an iNES header, so this file still exists but can no longer be loaded.
    WriteBytes(Files[3].toStdString(), {'x'});
    Open();
    EXPECT_EQ(Column(ColumnName), QStringList({"ALPHA", "GAMMA"}));
    // The games that are left are numbered afresh, without gaps for those left out.
    EXPECT_EQ(Column(ColumnNumber), QStringList({"1", "2"}));
    // A missing file is named by its path alone, while one that cannot be read also gets the
    // reason. Both count towards the 2.
    EXPECT_EQ(
        Desktop.Informations,
        QStringList{"2 games of the last game list are no longer there and were left out:\n\n" +
                    QDir::toNativeSeparators(Files[1]) + "\n" + QDir::toNativeSeparators(Files[3]) +
                    ": nes header missing: not an iNES file"});
    EXPECT_TRUE(Desktop.Errors.isEmpty());
    // This stores the shortened list, so the next run reports the newly removed file and not the
    // two named before.
    Close();

    std::filesystem::remove(Files[2].toStdString());
    // Replaced while the window is closed, which drops the earlier messages, so the next check
    // sees the new run's message alone.
    Desktop = TFakeDesktop();
    Open();
    EXPECT_EQ(Desktop.Informations,
              QStringList{"1 game of the last game list is no longer there and was left out:\n\n" +
                          QDir::toNativeSeparators(Files[2])});
    // A cleared list is not kept.
    ClearList();
    Close();
    // Closing with an empty list removes the stored file and does not leave an empty one.
    EXPECT_FALSE(std::filesystem::exists(LastGameListFile(Desktop.ProgramFolder())));
    Desktop = TFakeDesktop();
    Open();
    EXPECT_EQ(List()->RowCount(), 0);
    EXPECT_TRUE(Desktop.Informations.isEmpty());
}

TEST_F(DesktopProgramTest, LongMissingListsNameTenGamesAndCountTheRest) {
    Open();
    std::vector<std::string> Names;
    for (int i = 0; i < 13; ++i)
        Names.push_back("Game " + std::to_string(i) + ".nes");
    QStringList Files = Games(Names);
    AddGames(Files);
    Close();
    // Removed while the window is closed, so the files are already gone when the next Open looks
    // for them.
    for (const QString& File : Files)
        std::filesystem::remove(File.toStdString());
    Open();
    QStringList Named;
    // Ten of the thirteen are named in list order, which leaves the "3 more" of the last line.
    for (int i = 0; i < 10; ++i)
        Named << QDir::toNativeSeparators(Files[i]);
    EXPECT_EQ(Desktop.Informations,
              QStringList{"13 games of the last game list are no longer there and were left "
                          "out:\n\n" +
                          Named.join('\n') + "\nand 3 more"});
}

TEST_F(DesktopProgramTest, MachineInformationShowsTheFirmwareStateAndCloses) {
    // Machine 1's first chunk has the wrong length; machine 12 has no firmware
    // but our open menu and its built-in test program.
    WriteBytes(Firmware / "M02_00060000.bin", {1, 2, 3});
    Open();
    struct TCase {
        uint32_t Machine;
        QString Lines;
    };
    // Names count machines from one, so machine 1 looks for M02 files. The three cases are chunks
    // found as files, a chunk of the wrong length beside a good one, and content built into the
    // program. The expected length of 131,072 bytes is 128 KiB.
    const TCase Cases[] = {
        {0, "M01_00060000: " + Native(Firmware / "M01_00060000.bin") +
                "\nM01_007FA000: " + Native(Firmware / "M01_007FA000.bin")},
        {1, "M02_00060000: " + Native(Firmware / "M02_00060000.bin") +
                " is 3 bytes long, expected 131,072\nM02_007FA000: " +
                Native(Firmware / "M02_007FA000.bin")},
        {12, "M13_00060000: built-in open menu\nM13_TEST: built in"},
    };
    for (const TCase& Case : Cases) {
        ChooseMachine(Case.Machine);
        QString Heading, Lines;
        bool ClosedByButton = false;
        QRect Dialog, Close, LastLine;
        // The dialog has to be shown first: its layout is not settled before that, and
        // ClosedByButton compares being visible with being closed. Texts and rectangles are copied
        // out, as the checks run after the dialog has returned.
        Desktop.OnModal = [&](QDialog& Shown) {
            Shown.show();
            Heading = Shown.findChild<QLabel*>("LabelFirmwareHeading")->text();
            auto* State = Shown.findChild<QLabel*>("LabelFirmware");
            Lines = State->text();
            LastLine = State->geometry();
            auto* Button = Shown.findChild<QPushButton*>("ButtonClose");
            Close = Button->geometry();
            Dialog = Shown.rect();
            EXPECT_EQ(Button->text(), "Close");
            Button->click();
            // Close must end the dialog as accepted, which tells it apart from Escape, where the
            // result is Rejected.
            ClosedByButton = !Shown.isVisible() && Shown.result() == QDialog::Accepted;
        };
        Button("ButtonMachineInfo")->click();
        SCOPED_TRACE(Case.Machine);
        EXPECT_EQ(Heading, "Firmware");
        EXPECT_EQ(Lines, Case.Lines);
        EXPECT_TRUE(ClosedByButton);
        // Everything lies inside the dialog, the button below the text at the right.
        EXPECT_TRUE(Dialog.contains(LastLine));
        EXPECT_TRUE(Dialog.contains(Close));
        EXPECT_GT(Close.top(), LastLine.bottom());
        // QRect::right() is one less than left plus width. Both sides of the subtraction have this
        // offset, so it cancels and the result is the true margin of 8 pixels.
        EXPECT_EQ(Dialog.right() - Close.right(), 8);
    }
}
