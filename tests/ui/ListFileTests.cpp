// Saving and loading game list files from the window.
#include "WindowTest.h"

#include "base/Error.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

#include <cerrno>

namespace {

// Drives the window's list buttons through a desktop object that tests fill with file answers
// beforehand and read dialogs and messages from afterwards. A test writes or saves a list file in
// its own folder, clicks Load or Save, then compares the table's columns, the option controls and
// the recorded errors. List contents are handled as byte vectors, so line ends and the UTF-8 mark
// are compared exactly and not through a text mode. Expected error texts are put together from the
// same formatting helpers the core offers, which keeps them valid where the system words its
// reasons differently.
std::vector<uint8_t> Bytes(const std::string& Text) {
    return {Text.begin(), Text.end()};
}

// What Save writes for Text: on Windows behind the UTF-8 mark, as Notepad writes.
std::vector<uint8_t> Saved(const std::string& Text) {
#ifdef _WIN32
    return Bytes("\xEF\xBB\xBF" + Text);
#else
    return Bytes(Text);
#endif
}

QString MissingFileError(const std::string& File) {
    return QString::fromStdString(
               Format("cannot open file \"%s\". %s", File.c_str(), SystemReason(ENOENT).c_str())) +
           ".";
}

} // namespace

class ListFileTest : public TWindowTest {
protected:
    void SaveList(const QString& File) {
        // The answer has to be queued before the click, because the click itself runs the dialog
        // that takes it.
        Desktop.FileAnswers.push_back({File});
        Button("ToolButtonGameListSave")->click();
    }
    void LoadList(const QString& File) {
        Desktop.FileAnswers.push_back({File});
        Button("ToolButtonGameListLoad")->click();
    }
    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
};

TEST_F(ListFileTest, SaveWritesOnePathPerLineAndLoadReadsThemBack) {
    Open();
    QStringList Files = Games({"Alpha.nes", "Beta.nes", "Gamma.nes"});
    AddGames(Files);
    SaveList(ToQt(Dir / "list.txt"));
    ASSERT_EQ(Desktop.Dialogs.back().Kind, TDialogKind::SaveFile);
    EXPECT_EQ(Desktop.Dialogs.back().Setup.Filters,
              QStringList({"Game List (*.txt)", "All Files (*)"}));
    EXPECT_EQ(Desktop.Dialogs.back().Setup.DefaultSuffix, "txt");
    // Proposed beside the image, named after it.
    QFileInfo Output(Text("EditFileOutput"));
    EXPECT_EQ(Desktop.Dialogs.back().Setup.FileName,
              QDir::toNativeSeparators(Output.absolutePath() + "/" + Output.completeBaseName() +
                                       "-games.txt"));
    std::string Expected;
    for (const QString& File : Files)
        Expected += File.toStdString() + "\r\n";
    EXPECT_EQ(ReadBytes(Dir / "list.txt"), Saved(Expected));

    ClearList();
    ChooseMachine(13); // names are fitted again for the machine of the moment
    LoadList(ToQt(Dir / "list.txt"));
    EXPECT_EQ(Desktop.Dialogs.back().Kind, TDialogKind::OpenFile);
    EXPECT_EQ(Desktop.Dialogs.back().Setup.Filters,
              QStringList({"Game List (*.txt)", "All Files (*)"}));
    EXPECT_EQ(RowFiles(), std::vector<std::string>({Files[0].toStdString(), Files[1].toStdString(),
                                                    Files[2].toStdString()}));
    EXPECT_EQ(Column(ColumnName), QStringList({"ALPHA", "BETA", "GAMMA"}));
    EXPECT_TRUE(Desktop.Errors.isEmpty());
    EXPECT_TRUE(Button("ButtonMake")->isEnabled());
}

TEST_F(ListFileTest, LoadReplacesTheRowsThatWereThere) {
    Open();
    AddGames(Games({"Old One.nes", "Old Two.nes"}));
    // Creates the file on disk without adding a row; the returned paths are not needed here.
    Games({"New.nes"});
    WriteBytes(Dir / "list.txt", Bytes(Path("New.nes") + "\r\n"));
    LoadList(ToQt(Dir / "list.txt"));
    EXPECT_EQ(Column(ColumnName), QStringList({"NEW"}));
    // Numbering starts again at 1, so the new row does not continue after the two that were
    // replaced.
    EXPECT_EQ(Column(ColumnNumber), QStringList({"1"}));
}

TEST_F(ListFileTest, FileWithByteOrderMarkLoads) {
    Open();
    Games({"Bom One.nes", "Bom Two.nes"});
    // If the mark were taken as part of the first path, that game would not be found and only the
    // second row would appear. The second line ends in a bare LF, so both kinds of line end are
    // read in one file.
    WriteBytes(Dir / "bom.txt",
               Bytes("\xEF\xBB\xBF" + Path("Bom One.nes") + "\r\n" + Path("Bom Two.nes") + "\n"));
    LoadList(ToQt(Dir / "bom.txt"));
    EXPECT_EQ(Column(ColumnName), QStringList({"BOM ONE", "BOM TWO"}));
    EXPECT_TRUE(Desktop.Errors.isEmpty());
}

// Blank lines and comments are skipped, in the middle and at the end.
TEST_F(ListFileTest, BlankLinesAndCommentsAreSkipped) {
    Open();
    Games({"Above.nes", "Below.nes"});
    // Covers a comment, an empty line, a line of two blanks and an empty line at the end. A line
    // of blanks taken as a path would show up as an error.
    WriteBytes(Dir / "gap.txt", Bytes("; my games\r\n" + Path("Above.nes") + "\r\n\r\n  \r\n" +
                                      Path("Below.nes") + "\r\n\r\n"));
    LoadList(ToQt(Dir / "gap.txt"));
    EXPECT_EQ(Column(ColumnName), QStringList({"ABOVE", "BELOW"}));
    EXPECT_TRUE(Desktop.Errors.isEmpty());
}

// Every game that loads is kept; one message names each line that could not be used.
TEST_F(ListFileTest, UnusableLinesAreNamedAndTheRestLoads) {
    Open();
    Games({"Good.nes", "After.nes"});
    WriteBytes(Dir / "Bad.nes", Bytes("not a game at all"));
    WriteBytes(Dir / "bad.txt", Bytes(Path("Good.nes") + "\r\n" + Path("Bad.nes") + "\r\n" +
                                      Path("Gone.nes") + "|Gone\r\n" + Path("After.nes") + "\r\n"));
    LoadList(ToQt(Dir / "bad.txt"));
    EXPECT_EQ(Column(ColumnName), QStringList({"GOOD", "AFTER"}));
    QString List = QString::fromStdString(Path("bad.txt"));
    EXPECT_EQ(Desktop.Errors, QStringList({"2 lines of the game list could not be used:\n\n" +
                                           List + ":2: nes header missing: not an iNES file\n" + List + ":3: " +
                                           MissingFileError(Path("Gone.nes")).chopped(1)}));
}

// An options line sets the option controls as make reads it; what the window
// cannot take is named with its line, and the games load all the same.
TEST_F(ListFileTest, TheOptionsLineSetsTheOptionControls) {
    Open();
    Games({"Good.nes"});
    Toggle("CheckBoxHackNoMenuMusic");
    WriteBytes(Dir / "options.txt",
               Bytes(Path("Good.nes") + "\r\n; romloom-options: --list-y 7 --no-background "
                                        "--list-x 40 --shiny --same-half --title \"A \\\"B\\\"\"\r\n"));
    LoadList(ToQt(Dir / "options.txt"));
    EXPECT_EQ(Column(ColumnName), QStringList({"GOOD"}));
    EXPECT_EQ(Box("ComboBoxHackMenuGameListY")->currentText(), "7");
    EXPECT_EQ(Box("ComboBoxHackMenuGameListX")->currentIndex(), 0);
    EXPECT_TRUE(Check("CheckBoxHackNoMenuBackground")->isChecked());
    EXPECT_FALSE(Check("CheckBoxHackNoMenuMusic")->isChecked());
    EXPECT_TRUE(Check("CheckBoxSameHalf")->isChecked());
    EXPECT_EQ(Text("EditMenuTitle"), "A \"B\"");
    EXPECT_EQ(Form->Romloom().Input().Options.ListY, 7);
    EXPECT_TRUE(Form->Romloom().Input().Options.NoBackground);
    EXPECT_FALSE(Form->Romloom().Input().Options.NoMusic);
    EXPECT_TRUE(Form->Romloom().Input().Options.SameHalf);
    EXPECT_EQ(Form->Romloom().Input().Options.Title, "A \"B\"");
    QString List = QString::fromStdString(Path("options.txt"));
    EXPECT_EQ(Desktop.Errors,
              QStringList({"2 options of the game list could not be used:\n\n" + List +
                           ":2: \"--shiny\" is not a menu option; it is ignored\n" + List +
                           ":2: --list-x 40 is beyond the window's choices (0 to 31); the box is "
                           "left at default"}));
}

// A list with names gives its rows those names, fitted to the machine; saving
// writes them back.
TEST_F(ListFileTest, NamesInTheListAreTheRowsNamesAndAreSavedBack) {
    Open();
    Games({"one.nes", "two.nes"});
    std::filesystem::create_directories(Dir / "lists");
    // Relative paths are looked up beside the list first.
    WriteBytes(Dir / "lists" / "named.txt",
               Bytes("../one.nes | Super Tank\r\n" + Path("two.nes") + "\r\n"));
    LoadList(ToQt(Dir / "lists" / "named.txt"));
    EXPECT_EQ(Column(ColumnName), QStringList({"SUPER TANK", "TWO"}));
    EXPECT_TRUE(Desktop.Errors.isEmpty());
    Desktop.FileAnswers.push_back({ToQt(Dir / "saved.txt")});
    Button("ToolButtonGameListSave")->click();
    // With the system's separators: a backslash before "one.nes" on Windows.
    std::string One = (Dir / "lists" / "../one.nes").make_preferred().string();
    EXPECT_EQ(ReadBytes(Dir / "saved.txt"),
              Saved(One + "|Super Tank\r\n" + Path("two.nes") + "\r\n"));
}

// Qt's file dialogs give "/" on every system: a saved list names the games
// with the system's own separators, as its user would type them.
TEST_F(ListFileTest, SavedListUsesTheSystemsSeparators) {
    Open();
    QStringList Files = Games({"Alpha.nes", "Beta.nes"});
    QStringList FromDialog;
    for (const QString& File : Files)
        FromDialog << QDir::fromNativeSeparators(File);
    AddGames(FromDialog);
    SaveList(ToQt(Dir / "list.txt"));
    std::string Expected;
    for (const QString& File : Files)
        Expected += QDir::toNativeSeparators(File).toStdString() + "\r\n";
    EXPECT_EQ(ReadBytes(Dir / "list.txt"), Saved(Expected));
#ifdef _WIN32
    EXPECT_EQ(Expected.find('/'), std::string::npos);
#endif
}

TEST_F(ListFileTest, UnreadableFileLeavesTheListAsItWas) {
    Open();
    AddGames(Games({"Kept.nes"}));
    LoadList(ToQt(Dir / "no such list.txt"));
    // The rows must outlive a failed open, so they cannot be cleared before the file has been
    // read.
    EXPECT_EQ(Column(ColumnName), QStringList({"KEPT"}));
    EXPECT_EQ(Desktop.Errors, QStringList({MissingFileError(Path("no such list.txt"))}));
}

TEST_F(ListFileTest, CancelledDialogsChangeNothing) {
    Open();
    AddGames(Games({"Stay.nes"}));
    // An empty answer stands for a dialog closed without choosing a file.
    Desktop.FileAnswers.push_back({});
    Button("ToolButtonGameListLoad")->click();
    Desktop.FileAnswers.push_back({});
    Button("ToolButtonGameListSave")->click();
    EXPECT_EQ(Column(ColumnName), QStringList({"STAY"}));
    EXPECT_TRUE(Desktop.Errors.isEmpty());
    // Counts the entries directly in the test folder; a list file written in spite of the cancel
    // would make it 3.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()),
                            std::filesystem::directory_iterator()),
              2); // the game and the firmware folder
}

// A list is read no further than the machine takes, as make reads it; the
// rows left out are named by their lines, a folder's games too, the first
// twenty of them, and the rest counted.
TEST_F(ListFileTest, LongerListThanTheMachineTakesStopsAtItsLimit) {
    struct TCase {
        int Rows;
        bool FolderLast; // the last line names a folder of two games
        int Loaded;
        int FirstNamed, Named; // the lines named as left out, from FirstNamed on
        int Unnamed;
    };
    const TCase Cases[] = {
        {100, false, 100, 0, 0, 0}, {101, false, 100, 101, 1, 0},  {105, false, 100, 101, 5, 0},
        {99, true, 100, 100, 1, 0}, {125, false, 100, 101, 20, 5},
    };
    QString File = Game("Same.nes");
    std::filesystem::create_directories(Dir / "pair");
    WriteNesFile(Dir / "pair", "a.nes", {});
    QString Second = ToQt(WriteNesFile(Dir / "pair", "b.nes", {}));
    const QString ListFile = QDir::toNativeSeparators(ToQt(Dir / "long.txt"));
    for (const TCase& Case : Cases) {
        Open();
        ChooseMachine(6); // 100 games
        std::string Text;
        for (int i = 0; i < Case.Rows; ++i)
            Text += File.toStdString() + "\r\n";
        if (Case.FolderLast)
            Text += (Dir / "pair").string() + "\r\n";
        WriteBytes(Dir / "long.txt", Bytes(Text));
        LoadList(ToQt(Dir / "long.txt"));
        EXPECT_EQ(List()->RowCount(), Case.Loaded) << Case.Rows;
        QStringList Expected;
        if (Case.Named > 0) {
            int Count = Case.Named + Case.Unnamed;
            QString Said =
                QString("Coolboy RS-18 (280-in-1) takes at most 100 games: %1 left out:\n")
                    .arg(Count == 1 ? QString("1 game was") : QString("%1 games were").arg(Count));
            for (int Line = Case.FirstNamed; Line < Case.FirstNamed + Case.Named; ++Line)
                Said += QString("\n%1:%2: %3")
                            .arg(ListFile)
                            .arg(Line)
                            .arg(QDir::toNativeSeparators(Case.FolderLast ? Second : File));
            if (Case.Unnamed > 0)
                Said += QString("\nand %1 more").arg(Case.Unnamed);
            Expected << Said;
        }
        EXPECT_EQ(Desktop.Errors, Expected) << Case.Rows;
        Restart();
    }
}

// A list line naming a folder stands for its games, as make reads it; a name
// chosen on that line names no game of it.
TEST_F(ListFileTest, LineNamingAFolderAddsItsGames) {
    std::filesystem::create_directories(Dir / "lib" / "sub");
    for (const char* Name : {"zeta.nes", "Alpha.nes"})
        WriteNesFile(Dir / "lib", Name, {});
    WriteNesFile(Dir / "lib" / "sub", "Deep.nes", {});
    std::filesystem::create_directories(Dir / "empty");
    WriteBytes(Dir / "folders.txt",
               Bytes((Dir / "lib").string() + "|Chosen\r\n" + (Dir / "empty").string() + "\r\n"));
    Open();
    LoadList(ToQt(Dir / "folders.txt"));
    EXPECT_EQ(Column(ColumnName), QStringList({"ALPHA", "ZETA"}));
    EXPECT_EQ(Desktop.Errors,
              QStringList({"1 line of the game list could not be used:\n\n" +
                           QString::fromStdString((Dir / "folders.txt").string()) +
                           ":2: the folder holds no .nes file (\"Include Subfolders\" in the Games "
                           "menu looks into its subfolders)"}));
}

#ifndef _WIN32
// A file name whose bytes are not UTF-8 is kept as the file system has it:
// added from a folder it builds, and the kept list names it again.
TEST_F(ListFileTest, NamesThatAreNotUtf8AreKeptByteForByte) {
    std::string Odd = "caf\xE9.nes";
    std::filesystem::create_directories(Dir / "odd");
    WriteNesFile(Dir / "odd", Odd, {});
    Open();
    Desktop.FileAnswers.push_back({ToQt(Dir / "odd")});
    Action("MenuItemGameAddFolder")->trigger();
    ASSERT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    ASSERT_EQ(RowFiles(), std::vector<std::string>({(Dir / "odd" / Odd).string()}));
    EXPECT_EQ(Column(ColumnName), QStringList({"CAF"}));
    SetOutput(ToQt(Dir / "rom.bin"));
    Button("ButtonMake")->click();
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    Close();
    Open();
    EXPECT_EQ(RowFiles(), std::vector<std::string>({(Dir / "odd" / Odd).string()}));
}

// A file dialog shows a name whose bytes are not UTF-8 with U+FFFD for them,
// and a drop brings it percent-encoded: both add the file itself, and two
// files that show as one name are not guessed between.
TEST_F(ListFileTest, NamesThatAreNotUtf8ComeWholeFromTheDialogAndFromADrop) {
    std::filesystem::create_directories(Dir / "d\xFF");
    std::filesystem::path Odd = WriteNesFile(Dir / "d\xFF", "caf\xE9.nes", {});
    std::filesystem::path Other = WriteNesFile(Dir.Path(), "\xC0ther.nes", {});
    Open();
    QString Shown = QString::fromUtf8(Odd.string());
    ASSERT_TRUE(Shown.contains(QChar(0xFFFD)));
    AddGames({Shown});
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    EXPECT_EQ(RowFiles(), std::vector<std::string>({Odd.string()}));

    QMimeData Data;
    Data.setData("text/uri-list",
                 "file://" + QByteArray::fromStdString(Other.string()).toPercentEncoding("/") +
                     "\r\n");
    QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List()->viewport(), &Enter);
    EXPECT_TRUE(Enter.isAccepted());
    QDropEvent Drop(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List()->viewport(), &Drop);
    EXPECT_TRUE(Drop.isAccepted());
    QCoreApplication::processEvents();
    EXPECT_EQ(RowFiles(), std::vector<std::string>({Odd.string(), Other.string()}));
    SetOutput(ToQt(Dir / "rom.bin"));
    Button("ButtonMake")->click();
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();

    WriteNesFile(Dir.Path(), "a\xE8.nes", {});
    QString Twin = QString::fromUtf8(WriteNesFile(Dir.Path(), "a\xE9.nes", {}).string());
    AddGames({Twin});
    EXPECT_EQ(Desktop.Errors,
              QStringList({Twin + ": 2 files of its folder show as this name (their names are "
                                  "not UTF-8); rename all but one."}));
    EXPECT_EQ(List()->RowCount(), 2);
}

// A line break in a file name would split its list line in two: Save refuses
// the list, and the list kept for the next start leaves that row out.
TEST_F(ListFileTest, NameWithALineBreakNeverCorruptsAList) {
    QStringList Files = Games({"Plain.nes", "two\nlines.nes"});
    Open();
    AddGames(Files);
    ASSERT_EQ(List()->RowCount(), 2);
    SaveList(ToQt(Dir / "list.txt"));
    EXPECT_EQ(Desktop.Errors,
              QStringList({QString::fromStdString((Dir / "two?lines.nes").string()) +
                           ": a game list cannot name a file whose name holds a line break; the "
                           "list was not saved."}));
    EXPECT_FALSE(std::filesystem::exists(Dir / "list.txt"));
    Close();
    Open();
    EXPECT_EQ(RowFiles(), std::vector<std::string>({Files[0].toStdString()}));
}
#endif

// Saving the list over one of its own games is refused; the game stays.
TEST_F(ListFileTest, SaveNeverWritesOverAGameOfTheList) {
    Open();
    QStringList Files = Games({"Alpha.nes", "Beta.nes"});
    AddGames(Files);
    std::vector<uint8_t> Beta = ReadBytes(Files[1].toStdString());
    SaveList(Files[1]);
    EXPECT_EQ(Desktop.Errors,
              QStringList({QString::fromStdString(
                  Format("cannot create file \"%s\". It is the same file as the input "
                         "\"%s\"",
                         Files[1].toStdString().c_str(), Files[1].toStdString().c_str()))}));
    EXPECT_EQ(ReadBytes(Files[1].toStdString()), Beta);
}
