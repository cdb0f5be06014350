// The game list: rows and cells, Add, Remove, Move Up / Down, Clear, Select
// All, the pop-up menu and its shortcuts, double click, dropped files, and
// which commands are enabled.
#include "KeyChord.h"
#include "WindowTest.h"

#include "base/Error.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <cerrno>

namespace {

// Counts up from 'A', so a Count of 3 gives A, B, C. Past 26 the names would stop being letters.
// They come out in sorted order and in capitals, which lets tests compare them directly with the
// names the list shows.
QStringList Letters(int Count) {
    QStringList Names;
    for (int i = 0; i < Count; ++i)
        Names << QString(QChar('A' + i));
    return Names;
}

// The reason is taken from SystemReason(ENOENT) instead of being spelled out, because the system's
// wording for a missing file can differ between platforms. The closing full stop is added last, so
// a caller that expects the text inside a longer message can chop exactly one character.
QString MissingFileError(const QString& File) {
    // The UTF-8 bytes and the reason are temporaries. They live until the end of this whole
    // expression, so the raw pointers stay valid while Format reads them.
    return QString::fromStdString(Format("cannot open file \"%s\". %s", File.toUtf8().constData(),
                                         SystemReason(ENOENT).c_str())) +
           ".";
}

} // namespace

// Fixture for the list tests. A test calls Open() before it touches the list, and a test that
// loops over cases calls Restart() at the end of each pass so that the next Open() starts with no
// rows from the last one.
class GameListTest : public TWindowTest {
protected:
    // Rows named A, B, C, ... in that order.
    void AddLettered(int Count) {
        // The extension is added here, so row i stands for a file such as "A.nes" while the list
        // shows just "A".
        std::vector<std::string> Names;
        for (const QString& Letter : Letters(Count))
            Names.push_back(Letter.toStdString() + ".nes");
        // Goes through the Add dialog, so each call also leaves an entry in Desktop.Dialogs.
        AddGames(Games(Names));
    }
    // Reads the Name column, which holds the capitalised menu names and not the file names.
    // Expected values must therefore be in capitals.
    QStringList Order() const { return Column(ColumnName); }
};

// Three files cover the cell formats between them: one with every field set, one with no CHR and
// stray spaces in its name, and one whose mapper number needs the extended header.
TEST_F(GameListTest, RowShowsNumberNameSizesMapperAndMirroring) {
    Open();
    // 0x20000 bytes are 131,072, shown as 128 KiB, and 0x2000 are 8,192, shown as 8 KiB. Vertical
    // is turned off so that one row shows H.
    TNesSpec Big;
    Big.PrgSize = 0x20000;
    Big.ChrSize = 0x2000;
    Big.Mapper = 4;
    Big.Vertical = false;
    // A CHR size of zero must still be shown as "0 KiB" and not as an empty cell.
    TNesSpec ChrRam;
    ChrRam.PrgSize = 0x8000;
    ChrRam.ChrSize = 0;
    std::vector<uint8_t> Sub = MakeNesFile({0x4000, 0x2000, 0x104, true, true, 3});
    // In an NES 2.0 header the high half of byte 8 is the submapper and the low half holds mapper
    // bits 8 to 11. The OR keeps the 1 that mapper 0x104 put there; a plain assignment would lose
    // it and the cell would no longer read 260.2.
    Sub[8] |= 0x20; // submapper 2
    WriteBytes(Dir / "Sub Mapper.nes", Sub);
    AddGames({Game("Tank Hunt (E) [b1].nes", Big), Game("  Ram Game  .nes", ChrRam),
              ToQt(Dir / "Sub Mapper.nes")});
    ASSERT_EQ(List()->RowCount(), 3);
    EXPECT_EQ(Column(ColumnNumber), QStringList({"1", "2", "3"}));
    // The square brackets of "[b1]" are dropped and their text kept, round brackets stay, and the
    // spaces around "Ram Game" are trimmed.
    EXPECT_EQ(Column(ColumnName), QStringList({"TANK HUNT (E) B1", "RAM GAME", "SUB MAPPER"}));
    EXPECT_EQ(Column(ColumnPrgSize), QStringList({"128 KiB", "32 KiB", "16 KiB"}));
    EXPECT_EQ(Column(ColumnChrSize), QStringList({"8 KiB", "0 KiB", "8 KiB"}));
    // The exact size is in the cell's tool tip, in hexadecimal.
    EXPECT_TRUE(List()->Cell(0, ColumnPrgSize, Qt::ToolTipRole).toString().endsWith("PRG size: 0x00020000 (131,072 bytes)"));
    // Only the end of the tool tip is compared, so whatever text comes before the size is not
    // fixed by this test.
    EXPECT_TRUE(List()->Cell(2, ColumnChrSize, Qt::ToolTipRole).toString().endsWith("CHR size: 0x00002000 (8,192 bytes)"));
    EXPECT_EQ(Column(ColumnMapper), QStringList({"4", "0", "260.2"}));
    EXPECT_EQ(Column(ColumnMirror), QStringList({"H", "V", "V"}));
    // One row keeps three forms of the name: the path exactly as on disk with its spaces, the
    // trimmed name without extension in its own case, and the capitalised menu name.
    const TListItemData& Data = List()->Row(1);
    EXPECT_EQ(Data.Game.FileName, (Dir / "  Ram Game  .nes").string());
    EXPECT_EQ(Data.BaseName, "Ram Game");
    EXPECT_EQ(Data.MenuName, "RAM GAME");
}

TEST_F(GameListTest, ColumnsHaveTheirCaptionsAndWidths) {
    Open();
    // Captions and Widths are parallel to the column numbers, so a column that is moved or
    // inserted needs both arrays changed at the same place.
    const char* Captions[] = {"#", "Name", "PRG Size", "CHR Size", "Mapper", "Mirror"};
    const int Widths[] = {35, 250, 65, 65, 50, 45};
    // An assertion, because the loop below goes through six columns and would otherwise ask for
    // some that do not exist.
    ASSERT_EQ(List()->model()->columnCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(List()->model()->headerData(i, Qt::Horizontal).toString(), Captions[i]);
        EXPECT_EQ(List()->columnWidth(i), Widths[i]) << Captions[i];
    }
    EXPECT_EQ(List()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // With no edit triggers a double click cannot open a cell editor, which leaves it free to
    // start the emulator.
    EXPECT_EQ(List()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(GameListTest, AddDialogIsSetUpForGamesInTheLastFolder) {
    Open();
    QString First = Game("One.nes");
    AddGames({First});
    // An empty answer stands for a cancelled dialog. This second call is needed because the
    // remembered folder only shows in the setup of the next dialog.
    AddGames({});
    ASSERT_EQ(Desktop.Dialogs.size(), 2u);
    const TAskedDialog& Asked = Desktop.Dialogs[0];
    EXPECT_EQ(Asked.Kind, TDialogKind::OpenFiles);
    EXPECT_EQ(Asked.Setup.Filters, QStringList({"NES Games (*.nes)", "All Files (*)"}));
    EXPECT_EQ(Asked.Setup.Folder, "");
    // The folder is kept with native separators and a trailing one, so the expected value has to
    // be built the same way.
    QString Folder = QDir::toNativeSeparators(ToQt(Dir.Path())) + QDir::separator();
    EXPECT_EQ(Form->PathGameAdd(), Folder);
    EXPECT_EQ(Desktop.Dialogs[1].Setup.Folder, Folder);
    EXPECT_EQ(List()->RowCount(), 1); // cancelling adds nothing
}

TEST_F(GameListTest, AddStopsAtTheLimitWithOneMessage) {
    Open();
    ChooseMachine(6); // Coolboy RS-18 takes 100 games
    QString File = Game("Same.nes");
    QStringList Many;
    // The same file is added 98 times: duplicates are accepted as rows of their own. That leaves
    // two free places under the limit of 100.
    for (int i = 0; i < 98; ++i)
        Many << File;
    AddGames(Many);
    ASSERT_EQ(List()->RowCount(), 98);
    EXPECT_TRUE(Button("ToolButtonGameAdd")->isEnabled());
    // Four files meet two free places: "99" and "100" fill them, and "101" and "102" are refused.
    // The list is filled as far as it goes; the whole batch is not turned down.
    AddGames({Game("99.nes"), Game("100.nes"), Game("101.nes"), Game("102.nes")});
    EXPECT_EQ(List()->RowCount(), 100);
    // The message names the games that were left out.
    EXPECT_EQ(Desktop.Errors,
              QStringList({"Coolboy RS-18 (280-in-1) takes at most 100 games: 2 games were left "
                           "out:\n\n" +
                           QDir::toNativeSeparators(ToQt(Dir / "101.nes")) + "\n" +
                           QDir::toNativeSeparators(ToQt(Dir / "102.nes"))}));
    EXPECT_EQ(Desktop.ErrorCaptions, QStringList({"Romloom"}));
    // Skips the 98 equal rows and looks at the two that were let in, which shows that files are
    // taken in the order given.
    EXPECT_EQ(Column(ColumnName).mid(98), QStringList({"99", "100"}));
    EXPECT_FALSE(Button("ToolButtonGameAdd")->isEnabled());
    EXPECT_FALSE(Action("MenuItemGameAdd")->isEnabled());
}

TEST_F(GameListTest, LowerLimitAfterMachineChangeIsEnforcedByAdd) {
    Open();
    QString File = Game("Same.nes");
    QStringList Many;
    // One row more than machine 6 takes. They are added before that machine is chosen, while the
    // limit in force still lets all 101 in.
    for (int i = 0; i < 101; ++i)
        Many << File;
    AddGames(Many);
    ChooseMachine(6);
    // A machine change does not re-evaluate the commands...
    EXPECT_TRUE(Button("ToolButtonGameAdd")->isEnabled());
    // No place is free, as 101 is already above 100, so the one file is left out and the message
    // uses the singular "1 game was".
    AddGames({File});
    // ...but Add refuses, keeps every row, and is disabled afterwards.
    EXPECT_EQ(List()->RowCount(), 101);
    EXPECT_EQ(Desktop.Errors,
              QStringList({"Coolboy RS-18 (280-in-1) takes at most 100 games: 1 game was left "
                           "out:\n\n" +
                           QDir::toNativeSeparators(File)}));
    EXPECT_FALSE(Button("ToolButtonGameAdd")->isEnabled());
}

TEST_F(GameListTest, FailingFileAmongSeveralIsShownAndSkipped) {
    Open();
    std::filesystem::create_directory(Dir / "other");
    // The file exists and can be read, but 64 bytes of 0x20 do not begin with the iNES signature.
    // It fails on its content, while the missing files fail on opening.
    WriteBytes(Dir / "other" / "Broken.nes", std::vector<uint8_t>(64, 0x20));
    QStringList Files = {Game("First.nes"), ToQt(Dir / "other" / "Broken.nes"),
                         ToQt(Dir / "other" / "Missing.nes"), Game("Last.nes")};
    std::filesystem::create_directory(Dir / "third");
    // Third.nes only gives the folder a valid game; it is not among the files added. "Gone.nes",
    // the last file handled, does not exist.
    WriteNesFile(Dir / "third", "Third.nes", {});
    Files << ToQt(Dir / "third" / "Gone.nes");
    AddGames(Files);
    EXPECT_EQ(Column(ColumnName), QStringList({"FIRST", "LAST"}));
    // One message names each file and its reason.
    QString Broken = QDir::toNativeSeparators(Files[1]);
    // The closing full stop is cut off because the summary lists each reason on a line without
    // one.
    auto Reason = [](const QString& Missing) { return MissingFileError(Missing).chopped(1); };
    // Files[1], [2] and [4] fail and are listed in the order they were given. The broken file
    // needs its path put in front, while the text for a missing file already contains it.
    EXPECT_EQ(Desktop.Errors, QStringList({"3 games could not be added:\n\n" + Broken +
                                           ": nes header missing: not an iNES file\n" + Reason(Files[2]) + "\n" +
                                           Reason(Files[4])}));
    // The folder of the last handled file counts, although that file failed.
    EXPECT_EQ(Form->PathGameAdd(),
              QDir::toNativeSeparators(ToQt(Dir / "third")) + QDir::separator());
}

TEST_F(GameListTest, AddFolderAddsItsGamesSortedAndSubfoldersWhenAsked) {
    std::filesystem::create_directories(Dir / "lib" / "sub");
    std::filesystem::create_directories(Dir / "empty");
    // Each file gets valid game content, readme.txt too, so it is left out for its extension
    // alone. "Alpha.NES" shows that the case of the extension does not matter, and the files are
    // created out of order so that the sorting is visible.
    for (const char* Name : {"zeta.nes", "Alpha.NES", "beta.nes", "readme.txt"})
        WriteNesFile(Dir / "lib", Name, {});
    WriteNesFile(Dir / "lib" / "sub", "Deep.nes", {});
    Open();
    // The answer must be queued before the command is triggered, because the dialog takes it while
    // trigger() runs.
    Desktop.FileAnswers.push_back({ToQt(Dir / "lib")});
    Action("MenuItemGameAddFolder")->trigger();
    ASSERT_EQ(Desktop.Dialogs.size(), 1u);
    EXPECT_EQ(Desktop.Dialogs[0].Kind, TDialogKind::Folder);
    EXPECT_EQ(Order(), QStringList({"ALPHA", "BETA", "ZETA"}));
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();

    // Adding appends to the list, so the first three games have to go before the second run can be
    // compared as a whole.
    ClearList();
    Action("MenuItemGameSubfolders")->setChecked(true);
    Desktop.FileAnswers.push_back({ToQt(Dir / "lib")});
    // "sub/Deep.nes" is compared by its whole relative path, so it falls between "beta.nes" and
    // "zeta.nes". Sorted by file name alone, DEEP would land in the same place.
    Action("MenuItemGameAddFolder")->trigger();
    // Each game sorted by its path below the folder.
    EXPECT_EQ(Order(), QStringList({"ALPHA", "BETA", "DEEP", "ZETA"}));

    // The subfolder option is still on here. The comparison below covers the complete error list,
    // so it also shows that the two earlier runs reported nothing.
    Desktop.FileAnswers.push_back({ToQt(Dir / "empty")});
    Action("MenuItemGameAddFolder")->trigger();
    EXPECT_EQ(Desktop.Errors,
              QStringList({QDir::toNativeSeparators(ToQt(Dir / "empty")) +
                           ": the folder holds no .nes file."}));
}

TEST_F(GameListTest, RemoveSelectsTheRowAtTheOldPosition) {
    Open();
    AddLettered(5);
    // B and C go, and D moves up into row 1, the place of the first removed row, which becomes
    // both the selected and the current row.
    SelectRows({1, 2});
    Button("ToolButtonGameRemove")->click();
    EXPECT_EQ(Order(), QStringList({"A", "D", "E"}));
    EXPECT_EQ(Column(ColumnNumber), QStringList({"1", "2", "3"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>({1}));
    EXPECT_EQ(List()->CurrentRow(), 1);
}

TEST_F(GameListTest, RemoveAtTheEndSelectsTheNewLastRow) {
    Open();
    AddLettered(5);
    // Rows 3 and 4 go and three remain, so the old position 3 no longer exists and the selection
    // falls back to row 2.
    SelectRows({3, 4});
    Button("ToolButtonGameRemove")->click();
    EXPECT_EQ(Order(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>({2}));
    EXPECT_EQ(List()->CurrentRow(), 2);
}

TEST_F(GameListTest, RemovingEveryRowLeavesNothingSelected) {
    Open();
    AddLettered(3);
    SelectRows({0, 1, 2});
    Button("ToolButtonGameRemove")->click();
    EXPECT_EQ(List()->RowCount(), 0);
    // With no row left there is nothing to select, so Remove is switched off along with Make,
    // which needs at least one game.
    EXPECT_FALSE(Button("ToolButtonGameRemove")->isEnabled());
    EXPECT_FALSE(Button("ButtonMake")->isEnabled());
}

TEST_F(GameListTest, MoveUpMovesEachSelectedBlock) {
    struct TCase {
        int Rows;
        std::vector<int> Selected;
        QStringList Expected;
    };
    // Neighbouring selected rows move as one block, and a block already at the top stays. With
    // rows 0, 1 and 3 of A B C D selected, A and B cannot move while D passes C, giving A B D C.
    // Rows 1 and 3 are two blocks, so B passes A and D passes C.
    const TCase Cases[] = {
        {4, {0, 1, 3}, {"A", "B", "D", "C"}},
        {5, {1, 2}, {"B", "C", "A", "D", "E"}},
        {5, {1, 3}, {"B", "A", "D", "C", "E"}},
        {3, {0, 1, 2}, {"A", "B", "C"}},
    };
    for (const TCase& Case : Cases) {
        Open();
        AddLettered(Case.Rows);
        SelectRows(Case.Selected);
        // Kept because the selected row numbers refer to the order before the move; they are
        // turned back into names further down.
        QStringList Before = Order();
        Button("ToolButtonGameMoveUp")->click();
        EXPECT_EQ(Order(), Case.Expected) << Before.join(",").toStdString();
        for (int i = 0; i < Case.Rows; ++i) {
            // The numbers belong to the positions and must still run 1, 2, 3 after rows have
            // changed places.
            EXPECT_EQ(List()->Cell(i, ColumnNumber).toString(), QString::number(i + 1));
            // Each row still carries its own game.
            EXPECT_EQ(QString::fromStdString(List()->Row(i).BaseName), Case.Expected[i]);
        }
        // The selection must follow the games, not the positions, so names are compared. For rows
        // 1 and 2 of five, B and C stay selected although they now sit in rows 0 and 1.
        QStringList SelectedNames;
        for (int Row : SelectedRows())
            SelectedNames << Order()[Row];
        QStringList ExpectedSelected;
        for (int Row : Case.Selected)
            ExpectedSelected << Before[Row];
        // The expected names are already in letter order, since the selected rows are given in
        // ascending order. Sorting this side makes the order in which SelectedRows() reports them
        // irrelevant.
        SelectedNames.sort();
        EXPECT_EQ(SelectedNames, ExpectedSelected);
        Restart();
    }
}

TEST_F(GameListTest, MoveDownIsTheMirrorImage) {
    struct TCase {
        int Rows;
        std::vector<int> Selected;
        QStringList Expected;
    };
    // Here a block at the bottom stays. With rows 0, 2 and 3 of A B C D selected, C and D cannot
    // move while A passes B, giving B A C D. Rows 2 and 3 of five pass E together, giving A B E C
    // D.
    const TCase Cases[] = {
        {4, {0, 2, 3}, {"B", "A", "C", "D"}},
        {5, {2, 3}, {"A", "B", "E", "C", "D"}},
        {5, {1, 3}, {"A", "C", "B", "E", "D"}},
        {3, {0, 1, 2}, {"A", "B", "C"}},
    };
    for (const TCase& Case : Cases) {
        Open();
        AddLettered(Case.Rows);
        SelectRows(Case.Selected);
        Button("ToolButtonGameMoveDown")->click();
        EXPECT_EQ(Order(), Case.Expected);
        EXPECT_EQ(SelectedRows().size(), Case.Selected.size());
        Restart();
    }
}

TEST_F(GameListTest, MovedRowKeepsFocusAndGetsTheNameLengthOfItsNewNumber) {
    Open();
    std::vector<std::string> Names;
    // Nine short names come first so that the 26-letter one gets number 10, the first with two
    // digits.
    for (int i = 1; i <= 9; ++i)
        Names.push_back("Game " + std::to_string(i) + ".nes");
    Names.push_back("Abcdefghijklmnopqrstuvwxyz.nes");
    AddGames(Games(Names));
    EXPECT_EQ(Column(ColumnName)[9], "ABCDEFGHIJKLMNOPQRS"); // number 10: 19 characters
    List()->SetCurrentRow(9);
    Button("ToolButtonGameMoveUp")->click();
    // The second digit of a number costs one character of the name. The T comes back after the
    // move, so the name is cut again from the full one and not from the text that was shown.
    EXPECT_EQ(Column(ColumnName)[8], "ABCDEFGHIJKLMNOPQRST"); // number 9: 20 characters
    EXPECT_EQ(List()->CurrentRow(), 8);
    EXPECT_EQ(SelectedRows(), std::vector<int>({8}));
}

TEST_F(GameListTest, ClearAndSelectAll) {
    Open();
    AddLettered(3);
    Action("MenuItemSelectAll")->trigger();
    EXPECT_EQ(SelectedRows(), std::vector<int>({0, 1, 2}));
    // The rows are still all selected at this point, so clearing has to cope with a full
    // selection.
    ClearList();
    EXPECT_EQ(List()->RowCount(), 0);
    EXPECT_FALSE(Button("ToolButtonGameListClear")->isEnabled());
    EXPECT_FALSE(Action("MenuItemSelectAll")->isEnabled());
}

TEST_F(GameListTest, UpdateControlsFollowsRowsSelectionAndEmulator) {
    struct TState {
        const char* What;
        int Rows;
        std::vector<int> Selected;
        bool Emulator;
    };
    // The fields are filled by position from the rows of 0 and 1 below, so a new command must be
    // added at the same place in both.
    struct TExpect {
        bool Add, Remove, MoveUp, MoveDown, Save, Load, Clear, SelectAll, Make, Test;
    };
    // Remove and the two Move buttons depend only on whether something is selected: with the last
    // of two rows selected, Move Down is still enabled. Test needs both rows and an emulator,
    // while Add and Load are available even on an empty list.
    const std::pair<TState, TExpect> Cases[] = {
        {{"empty", 0, {}, false}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {{"empty with emulator", 0, {}, true}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {{"rows", 2, {}, false}, {1, 0, 0, 0, 1, 1, 1, 1, 1, 0}},
        {{"rows with emulator", 2, {}, true}, {1, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
        {{"selection", 2, {1}, false}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {{"selection with emulator", 3, {0, 2}, true}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    QString Emulator = ToQt(Dir / "emulator");
    for (const auto& [State, Expect] : Cases) {
        Open();
        if (State.Emulator)
            SetEmulator(Emulator);
        if (State.Rows > 0)
            AddLettered(State.Rows);
        // Runs after the rows are added, and for an empty selection too, so that a row left
        // selected by adding cannot switch on commands in the "rows" cases.
        SelectRows(State.Selected);
        // Puts the name of the state into each failure message of this pass, since the checks
        // below are the same for every case.
        SCOPED_TRACE(State.What);
        EXPECT_EQ(Button("ToolButtonGameAdd")->isEnabled(), Expect.Add);
        EXPECT_EQ(Action("MenuItemGameAdd")->isEnabled(), Expect.Add);
        EXPECT_EQ(Button("ToolButtonGameRemove")->isEnabled(), Expect.Remove);
        EXPECT_EQ(Action("MenuItemGameRemove")->isEnabled(), Expect.Remove);
        EXPECT_EQ(Button("ToolButtonGameMoveUp")->isEnabled(), Expect.MoveUp);
        EXPECT_EQ(Button("ToolButtonGameMoveDown")->isEnabled(), Expect.MoveDown);
        EXPECT_EQ(Button("ToolButtonGameListSave")->isEnabled(), Expect.Save);
        EXPECT_EQ(Button("ToolButtonGameListLoad")->isEnabled(), Expect.Load);
        EXPECT_EQ(Button("ToolButtonGameListClear")->isEnabled(), Expect.Clear);
        EXPECT_EQ(Action("MenuItemSelectAll")->isEnabled(), Expect.SelectAll);
        EXPECT_EQ(Button("ButtonMake")->isEnabled(), Expect.Make);
        EXPECT_EQ(Button("ButtonTest")->isEnabled(), Expect.Test);
        // The pop-up's Move Up and Move Down are always enabled.
        EXPECT_TRUE(Action("MenuItemGameMoveUp")->isEnabled());
        EXPECT_TRUE(Action("MenuItemGameMoveDown")->isEnabled());
        Restart();
    }
}

TEST_F(GameListTest, ToolButtonsCarryTheirHints) {
    Open();
    // The order matters: it is the order of the buttons from top to bottom, which the geometry
    // check relies on.
    const std::pair<const char*, const char*> Hints[] = {
        {"ToolButtonGameAdd", "Add games"},
        {"ToolButtonGameRemove", "Remove games"},
        {"ToolButtonGameMoveUp", "Move games up"},
        {"ToolButtonGameMoveDown", "Move games down"},
        {"ToolButtonGameListSave", "Save game list"},
        {"ToolButtonGameListLoad", "Load game list"},
        {"ToolButtonGameListClear", "Clear game list"},
    };
    int Top = 0;
    for (const auto& [Name, Hint] : Hints) {
        auto* Tool = Find<QToolButton>(Name);
        EXPECT_EQ(Tool->toolTip(), Hint);
        EXPECT_FALSE(Tool->icon().isNull()) << Name;
        // The buttons are 24 by 24 and stacked without gaps, so the third must start at 48 and the
        // seventh at 144.
        EXPECT_EQ(Tool->geometry(), QRect(0, Top, 24, 24)) << Name;
        Top += 24;
    }
}

TEST_F(GameListTest, PopupMenuHoldsItsCommandsWithShortcuts) {
    Open();
    auto* Menu = Find<QMenu>("PopupMenuGames");
    QStringList Texts, Keys;
    for (QAction* Item : Menu->actions()) {
        // Separators are actions too and would put empty entries into both lists.
        if (Item->isSeparator())
            continue;
        Texts << Item->text();
        Keys << Item->shortcut().toString();
        // Open image is a command of the whole window, as in the File menu.
        EXPECT_EQ(Item->shortcutContext(), Item->objectName() == "MenuItemOpenImage"
                                               ? Qt::WindowShortcut
                                               : Qt::WidgetShortcut);
        // A shortcut with widget context works only through the widget that owns the action, so
        // being in the menu alone would not make the keys work in the list.
        EXPECT_TRUE(List()->actions().contains(Item));
    }
    EXPECT_EQ(Texts, QStringList({"Select All", "Add...", "Add Folder...", "Remove",
                                  "Remove Refused Rows", "Move Up", "Move Down", "Edit Name",
                                  "Tidy Names", "Sort by Name", "Open image..."}));
    // Parallel to Texts: a command without a shortcut gives an empty entry, so each key stays
    // beside its command. toString() uses Qt's portable form, which does not change with the
    // language.
    EXPECT_EQ(Keys, QStringList({"Ctrl+A", "Ins", "", "Del", "", "F6", "F7", "F2", "", "",
                                 "Ctrl+O"}));
}

TEST_F(GameListTest, ShortcutsActWhileTheListHasTheFocus) {
    Open();
    Form->show();
    QApplication::setActiveWindow(Form.get());
    // Key shortcuts are matched only in the active window, so the test stops here if the window
    // does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    List()->setFocus();
    // Queued first because the Insert key opens the Add dialog within the key click.
    Desktop.FileAnswers.push_back(Games({"A.nes", "B.nes", "C.nes"}));
    QTest::keyClick(List(), Qt::Key_Insert);
    ASSERT_EQ(Order(), QStringList({"A", "B", "C"}));
    SelectRows({2});
    QTest::keyClick(List(), Qt::Key_F6);
    EXPECT_EQ(Order(), QStringList({"A", "C", "B"}));
    // No row is selected again between the keys. F7 brings C back down and Delete then removes it,
    // which works only if the selection travels with the row.
    QTest::keyClick(List(), Qt::Key_F7);
    EXPECT_EQ(Order(), QStringList({"A", "B", "C"}));
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(Order(), QStringList({"A", "B"}));
    KeyChord(List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), std::vector<int>({0, 1}));
}

TEST_F(GameListTest, DoubleClickStartsTheEmulatorOnTheGameFile) {
    Open();
    AddLettered(2);
    // The window must be shown before the row's rectangle is taken, so that the list is laid out
    // and the click lands on the second row.
    Form->show();
    QRect Second = List()->RowRect(1);
    // An item view receives its mouse events on the viewport, and the rectangle is used in the
    // viewport's coordinates.
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, Second.center());
    EXPECT_TRUE(Desktop.Started.empty()); // no emulator chosen yet
    // The spaces and the semicolon in the path must reach Program unchanged, with the game file as
    // a separate argument. Joining both into one command line would break such names.
    SetEmulator(ToQt(Dir / "my emulator; rm -rf"));
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, Second.center());
    ASSERT_EQ(Desktop.Started.size(), 1u);
    EXPECT_EQ(Desktop.Started[0].Program, ToQt(Dir / "my emulator; rm -rf"));
    EXPECT_EQ(Desktop.Started[0].Arguments, QStringList({ToQt(Dir / "B.nes")}));
}

TEST_F(GameListTest, DroppedGameFilesAreAddedAsAddDoes) {
    Open();
    QStringList Files = Games({"Drop One.nes", "Drop Two.NES"});
    WriteBytes(Dir / "notes.txt", {'x'});
    QMimeData Data;
    // The text file sits between the two games: one game among the files is enough for the drag to
    // be accepted, and the others are passed over without stopping the rest.
    Data.setUrls({QUrl::fromLocalFile(Files[0]), QUrl::fromLocalFile(ToQt(Dir / "notes.txt")),
                  QUrl::fromLocalFile(Files[1])});
    QWidget* Target = List()->viewport();
    QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Enter);
    EXPECT_TRUE(Enter.isAccepted());
    QDropEvent Drop(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Drop);
    EXPECT_TRUE(Drop.isAccepted());
    // Lets queued events run before the rows are checked, so the games may be added after the drop
    // event itself has returned.
    QCoreApplication::processEvents();
    EXPECT_EQ(Order(), QStringList({"DROP ONE", "DROP TWO"}));
    EXPECT_EQ(Form->PathGameAdd(), QDir::toNativeSeparators(ToQt(Dir.Path())) + QDir::separator());
    EXPECT_TRUE(Button("ButtonMake")->isEnabled());

    // A dropped folder brings its games, sorted by name.
    std::filesystem::create_directory(Dir / "dropped");
    // Written out of order, and with game content in c.txt as well, so the result shows both the
    // sorting and the choice by extension.
    for (const char* Name : {"b.nes", "A.nes", "c.txt"})
        WriteNesFile(Dir / "dropped", Name, {});
    QMimeData Folder;
    Folder.setUrls({QUrl::fromLocalFile(ToQt(Dir / "dropped"))});
    QDragEnterEvent FolderEnter(QPoint(10, 10), Qt::CopyAction, &Folder, Qt::LeftButton,
                                Qt::NoModifier);
    QApplication::sendEvent(Target, &FolderEnter);
    EXPECT_TRUE(FolderEnter.isAccepted());
    QDropEvent FolderDrop(QPointF(10, 10), Qt::CopyAction, &Folder, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(Target, &FolderDrop);
    EXPECT_TRUE(FolderDrop.isAccepted());
    QCoreApplication::processEvents();
    // Only the games of the dropped folder are sorted among themselves. They go below the existing
    // rows, so A comes after DROP TWO.
    EXPECT_EQ(Order(), QStringList({"DROP ONE", "DROP TWO", "A", "B"}));

    // Without any game or folder the drag is turned down on entering, so no drop event is sent for
    // it.
    QMimeData Other;
    Other.setUrls({QUrl::fromLocalFile(ToQt(Dir / "notes.txt"))});
    QDragEnterEvent Refused(QPoint(10, 10), Qt::CopyAction, &Other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Refused);
    EXPECT_FALSE(Refused.isAccepted());
}
