// Changes to the list as a whole: Undo and Redo of each change, Clear's
// question, sorting by a column's caption, rows dragged to a new place,
// Remove Refused Rows, the recent lists, and what Save List keeps.
#include "WindowTest.h"

#include "base/Error.h"
#include "ui/GameListPanel.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>

namespace {

// Four games of different PRG sizes, A 32 KiB, B 16 KiB, C 64 KiB, D 16 KiB,
// and a mapper the builder refuses for the one named "Refused".
TNesSpec SpecOf(const std::string& Name, uint8_t Seed) {
    TNesSpec Spec;
    Spec.Seed = Seed;
    Spec.PrgSize = Name == "B" || Name == "D" ? 0x4000 : Name == "C" ? 0x10000 : 0x8000;
    if (Name == "Refused")
        Spec.Mapper = 7;
    return Spec;
}

} // namespace

class ListEditTest : public TWindowTest {
public:
    void AddNamed(const std::vector<std::string>& Names) {
        QStringList Files;
        uint8_t Seed = 1;
        for (const std::string& Name : Names)
            Files << Game(Name + ".nes", SpecOf(Name, Seed++));
        AddGames(Files);
    }
    QStringList Order() const { return Column(ColumnName); }
    // Drops rows Rows of the list onto row At, in its upper or lower half
    // (At == RowCount: below the last row), as a drag within the list ends.
    void DropRows(const QString& Rows, int At, bool Lower) {
        QRect Place = At < List()->RowCount() ? List()->RowRect(At)
                                              : List()->RowRect(At - 1).translated(0, 40);
        QPoint Where(Place.center().x(), Lower ? Place.bottom() - 1 : Place.top() + 1);
        QMimeData Data;
        Data.setData(RowsMimeType, Rows.toLatin1());
        QDragEnterEvent Enter(Where, Qt::MoveAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List()->viewport(), &Enter);
        ASSERT_TRUE(Enter.isAccepted());
        QDropEvent Drop(QPointF(Where), Qt::MoveAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List()->viewport(), &Drop);
        ASSERT_TRUE(Drop.isAccepted());
        QCoreApplication::processEvents();
    }
    void ClickCaption(int Column) { emit List()->header()->sectionClicked(Column); }
    // Presses Key on Widget through the widget's own action bound to it, as
    // Qt would on the key (the Windows build has no Qt Test to type it).
    static void PressShortcut(QWidget* Widget, Qt::Key Key) {
        for (QAction* Action : Widget->actions())
            if (Action->shortcut() == QKeySequence(Key) &&
                Action->shortcutContext() == Qt::WidgetShortcut && Action->isEnabled())
                return Action->trigger();
        ADD_FAILURE() << "no action of " << Widget->objectName().toStdString() << " takes the key";
    }
};

// Each change is undone with Ctrl+Z's item, named after the change, and redone.
TEST_F(ListEditTest, EveryChangeIsUndoneAndRedone) {
    struct TCase {
        const char* Change;
        std::function<void(ListEditTest&)> Make;
        QStringList After;
    };
    const TCase Cases[] = {
        {"Remove",
         [](ListEditTest& T) {
             T.SelectRows({1, 2});
             T.Action("MenuItemGameRemove")->trigger();
         },
         {"A", "D"}},
        {"Clear", [](ListEditTest& T) { T.ClearList(); }, {}},
        {"Rename",
         [](ListEditTest& T) {
             // As the name editor gives it to the list.
             T.List()->model()->setData(T.List()->model()->index(2, ColumnName), "Zed");
         },
         {"A", "B", "ZED", "D"}},
        {"Move Up",
         [](ListEditTest& T) {
             T.SelectRows({2});
             T.Button("ToolButtonGameMoveUp")->click();
         },
         {"A", "C", "B", "D"}},
        {"Tidy Names",
         [](ListEditTest& T) {
             T.SelectRows({3});
             T.Action("MenuItemGameTidyNames")->trigger();
         },
         {"A", "B", "C", "TIDY"}},
        {"Sort", [](ListEditTest& T) { T.ClickCaption(ColumnPrgSize); }, {"B", "D", "A", "C"}},
        {"Move", [](ListEditTest& T) { T.DropRows("0", 3, false); }, {"B", "C", "A", "D"}},
    };
    for (const TCase& Case : Cases) {
        Open();
        AddNamed({"A", "B", "C", std::string(Case.Change) == "Tidy Names" ? "tidy (U) [!]" : "D"});
        QStringList Before = Order();
        Case.Make(*this);
        EXPECT_EQ(Order(), Case.After) << Case.Change;
        QAction* Undo = Action("MenuItemUndo");
        ASSERT_TRUE(Undo->isEnabled()) << Case.Change;
        EXPECT_EQ(Undo->text(), QString("&Undo ") + Case.Change);
        Undo->trigger();
        EXPECT_EQ(Order(), Before) << Case.Change;
        EXPECT_EQ(Column(ColumnNumber).size(), Before.size());
        EXPECT_EQ(Button("ButtonMake")->isEnabled(), !Before.isEmpty()) << Case.Change;
        Action("MenuItemRedo")->trigger();
        EXPECT_EQ(Order(), Case.After) << Case.Change;
        Restart();
    }
}

TEST_F(ListEditTest, UndoPutsBackTheSelectionAndGoesBackStepByStep) {
    Open();
    EXPECT_FALSE(Action("MenuItemUndo")->isEnabled());
    AddNamed({"A", "B", "C"});
    SelectRows({0, 2});
    Action("MenuItemGameRemove")->trigger();
    SelectRows({0});
    Button("ToolButtonGameMoveDown")->click();
    ASSERT_EQ(Order(), QStringList({"B"}));
    Action("MenuItemUndo")->trigger(); // the move changed nothing: Remove is undone
    EXPECT_EQ(Order(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>({0, 2}));
    Action("MenuItemUndo")->trigger(); // the Add
    EXPECT_EQ(List()->RowCount(), 0);
    EXPECT_FALSE(Action("MenuItemUndo")->isEnabled());
    EXPECT_EQ(Action("MenuItemUndo")->shortcut(), QKeySequence(QKeySequence::Undo));
}

TEST_F(ListEditTest, ClearAsksFirstAndNoKeepsTheList) {
    struct TCase {
        std::vector<std::string> Names;
        QString Question;
    };
    const TCase Cases[] = {
        {{"A"}, "Remove the game from the game list?\n\nUndo (Ctrl+Z) brings it back."},
        {{"A", "B", "C"},
         "Remove all 3 games from the game list?\n\nUndo (Ctrl+Z) brings them back."},
    };
    for (const TCase& Case : Cases) {
        Open();
        AddNamed(Case.Names);
        QStringList Before = Order();
        Desktop.YesNoAnswers.push_back(false);
        Button("ToolButtonGameListClear")->click();
        EXPECT_EQ(Desktop.Questions, QStringList({Case.Question}));
        EXPECT_EQ(Order(), Before);
        Desktop.YesNoAnswers.push_back(true);
        Button("ToolButtonGameListClear")->click();
        EXPECT_EQ(List()->RowCount(), 0);
        Restart();
    }
}

// A caption's first click sorts up, the next down; equal values keep their order.
TEST_F(ListEditTest, ClickingACaptionSortsTheListByItsColumn) {
    Open();
    AddNamed({"A", "B", "C", "D"});
    ClickCaption(ColumnPrgSize);
    EXPECT_EQ(Order(), QStringList({"B", "D", "A", "C"}));
    EXPECT_EQ(Column(ColumnNumber), QStringList({"1", "2", "3", "4"}));
    EXPECT_TRUE(List()->header()->isSortIndicatorShown());
    ClickCaption(ColumnPrgSize);
    EXPECT_EQ(Order(), QStringList({"C", "A", "B", "D"}));
    ClickCaption(ColumnName);
    EXPECT_EQ(Order(), QStringList({"A", "B", "C", "D"}));
    ClickCaption(ColumnNumber);
    EXPECT_EQ(Order(), QStringList({"A", "B", "C", "D"}));
    ClickCaption(ColumnNumber);
    EXPECT_EQ(Order(), QStringList({"D", "C", "B", "A"}));
    // Another change of the list drops the caption's mark.
    SelectRows({0});
    Action("MenuItemGameRemove")->trigger();
    EXPECT_FALSE(List()->header()->isSortIndicatorShown());
}

TEST_F(ListEditTest, DraggedRowsGoWhereTheyAreDroppedAndStaySelected) {
    struct TCase {
        QString Rows;
        int At;
        bool Lower;
        QStringList Expected;
        std::vector<int> Selected;
    };
    const TCase Cases[] = {
        {"0", 2, false, {"B", "A", "C", "D"}, {1}},      {"0", 2, true, {"B", "C", "A", "D"}, {2}},
        {"0,1", 4, false, {"C", "D", "A", "B"}, {2, 3}}, {"3", 0, false, {"D", "A", "B", "C"}, {0}},
        {"1,3", 1, false, {"A", "B", "D", "C"}, {1, 2}}, {"2", 2, false, {"A", "B", "C", "D"}, {2}},
    };
    for (const TCase& Case : Cases) {
        Open();
        Form->show();
        AddNamed({"A", "B", "C", "D"});
        DropRows(Case.Rows, Case.At, Case.Lower);
        EXPECT_EQ(Order(), Case.Expected) << Case.Rows.toStdString() << " at " << Case.At;
        EXPECT_EQ(SelectedRows(), Case.Selected) << Case.Rows.toStdString() << " at " << Case.At;
        Restart();
    }
}

// Tidy Names with no row selected tidies every row but those named by hand,
// and is undone in one step.
TEST_F(ListEditTest, TidyNamesWithNoRowSelectedTidiesEveryRow) {
    Open();
    AddGames(Games({"Zelda, The (U) [!].nes", "Puzzle_Time.nes", "Mine.nes"}));
    Form->SetChosenName(2, "Typed (U)");
    SelectRows({});
    ASSERT_EQ(SelectedRows(), std::vector<int>());
    QStringList Before = Order();
    Action("MenuItemGameTidyNames")->trigger();
    EXPECT_EQ(Order(), QStringList({"THE ZELDA", "PUZZLE TIME", "TYPED (U)"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>());
    Action("MenuItemUndo")->trigger();
    EXPECT_EQ(Order(), Before);
}

TEST_F(ListEditTest, RemoveRefusedRowsKeepsTheGamesTheMachineTakes) {
    Open();
    AddNamed({"A", "B"});
    EXPECT_FALSE(Action("MenuItemRemoveRefused")->isEnabled());
    AddNamed({"Refused", "C"});
    ASSERT_EQ(List()->Cell(2, ColumnName, VerdictRole).toString(), "refused");
    ASSERT_TRUE(Action("MenuItemRemoveRefused")->isEnabled());
    Action("MenuItemRemoveRefused")->trigger();
    EXPECT_EQ(Order(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(Desktop.Informations,
              QStringList({"1 refused game was removed from the list; Undo (Ctrl+Z) brings it "
                           "back:\n\n" +
                           QDir::toNativeSeparators(ToQt(Dir / "Refused.nes")) +
                           ": mapper 7 not supported"}));
    EXPECT_FALSE(Action("MenuItemRemoveRefused")->isEnabled());
    EXPECT_EQ(Action("MenuItemUndo")->text(), "&Undo Remove Refused Rows");
}

TEST_F(ListEditTest, RecentListsOfferTheListsLastOpenedOrSaved) {
    Open();
    AddNamed({"A", "B"});
    QString First = ToQt(Dir / "first.txt"), Second = ToQt(Dir / "second.txt");
    auto Recent = [this] {
        QStringList Texts;
        for (QAction* Item : Find<QMenu>("MenuRecentLists")->actions())
            Texts << Item->text();
        return Texts;
    };
    EXPECT_FALSE(Find<QMenu>("MenuRecentLists")->isEnabled());
    Desktop.FileAnswers.push_back({First});
    Action("MenuItemGameListSave")->trigger();
    SelectRows({0});
    Action("MenuItemGameRemove")->trigger();
    Desktop.FileAnswers.push_back({Second});
    Action("MenuItemGameListSave")->trigger();
    QString Native1 = QDir::toNativeSeparators(First), Native2 = QDir::toNativeSeparators(Second);
    EXPECT_EQ(Recent(), QStringList({"&1 " + Native2, "&2 " + Native1}));
    // The next Save List proposes the list last saved.
    Action("MenuItemGameListSave")->trigger();
    EXPECT_EQ(Desktop.Dialogs.back().Setup.FileName, Native2);

    // Kept from one run to the next.
    Close();
    Desktop = TFakeDesktop();
    Open();
    EXPECT_EQ(Recent(), QStringList({"&1 " + Native2, "&2 " + Native1}));
    Action("MenuItemRecentList2")->trigger();
    EXPECT_EQ(Order(), QStringList({"A", "B"}));
    EXPECT_EQ(Recent(), QStringList({"&1 " + Native1, "&2 " + Native2}));

    // A list that is gone is named and leaves the menu.
    std::filesystem::remove(Dir / "second.txt");
    Action("MenuItemRecentList2")->trigger();
    EXPECT_EQ(Desktop.Errors, QStringList({Native2 + ": the game list is no longer there."}));
    EXPECT_EQ(Recent(), QStringList({"&1 " + Native1}));
    EXPECT_EQ(Order(), QStringList({"A", "B"}));
}

// Save List writes the options line Open List reads, title included.
TEST_F(ListEditTest, SaveListKeepsTheOptionsAndTitle) {
    Open();
    AddNamed({"A"});
    Choose("ComboBoxHackMenuGameListY", 8); // Y 7
    Toggle("CheckBoxHackNoMenuMusic");
    Find<QLineEdit>("EditMenuTitle")->setText("My \"Best\"");
    Desktop.FileAnswers.push_back({ToQt(Dir / "saved.txt")});
    Action("MenuItemGameListSave")->trigger();
    std::vector<uint8_t> Saved = ReadBytes(Dir / "saved.txt");
    std::string Written(Saved.begin(), Saved.end());
    if (Written.starts_with("\xEF\xBB\xBF"))
        Written.erase(0, 3);
    EXPECT_EQ(Written, "; romloom-options: --list-y 7 --no-music --title \"My \\\"Best\\\"\"\r\n" +
                           (Dir / "A.nes").string() + "\r\n");

    Button("ButtonDefault")->click();
    ASSERT_FALSE(Check("CheckBoxHackNoMenuMusic")->isChecked());
    Desktop.FileAnswers.push_back({ToQt(Dir / "saved.txt")});
    Action("MenuItemGameListLoad")->trigger();
    EXPECT_EQ(Box("ComboBoxHackMenuGameListY")->currentText(), "7");
    EXPECT_TRUE(Check("CheckBoxHackNoMenuMusic")->isChecked());
    EXPECT_EQ(Text("EditMenuTitle"), "My \"Best\"");
    EXPECT_EQ(Order(), QStringList({"A"}));
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join('\n').toStdString();
}

// Names that overflow the machine's name room turn the gauge red, and its tip
// says what helps; a smaller W makes them fit again.
TEST_F(ListEditTest, AFullNameRoomIsShownInRedWithWhatHelps) {
    Open();
    QString Long = Game("Abcdefghijklmnopqrstuvwxyz.nes");
    AddGames(QStringList(150, Long));
    auto* Gauges = Find<QLabel>("LabelGauges");
    EXPECT_EQ(Gauges->textFormat(), Qt::RichText);
    EXPECT_TRUE(Gauges->text().contains(
        QString("<span style=\"color:#c00000\">Name room: %1 of 2,518 bytes</span>")
            .arg(QString::fromStdString(Grouped(Form->LastCheck().NameBytes)))))
        << Gauges->text().toStdString();
    EXPECT_GT(Form->LastCheck().NameBytes, 2518u);
    EXPECT_EQ(Gauges->toolTip().section('\n', 0, 0),
              "The menu names need more room than the machine has: Tidy Names shortens them, "
              "and a smaller W cuts them to fewer characters.");
    Choose("ComboBoxHackMenuGameListW", 12); // W 12
    EXPECT_EQ(Gauges->textFormat(), Qt::PlainText);
    EXPECT_TRUE(Gauges->text().startsWith("Games: 150 of 240    Name room: "))
        << Gauges->text().toStdString();
    EXPECT_TRUE(Gauges->toolTip().isEmpty()) << Gauges->toolTip().toStdString();
}

// The filter box shows only the rows that hold its text; commands act on
// those alone, and Esc shows every row again.
TEST_F(ListEditTest, TheFilterShowsOnlyTheRowsThatHoldItsText) {
    Open();
    Form->show();
    Form->activateWindow();
    ASSERT_TRUE(WaitFor([this] { return Form->isActiveWindow(); }));
    std::filesystem::create_directory(Dir / "arcade");
    WriteNesFile(Dir / "arcade", "Pong.nes", {});
    AddNamed({"Alpha", "Beta", "Alphabet", "Gamma"});
    AddGames({ToQt(Dir / "arcade" / "Pong.nes")});
    auto* Box = Find<QLineEdit>("EditGameFilter");
    EXPECT_FALSE(Box->isVisible()); // a short list needs none
    Action("MenuItemGameFilter")->trigger();
    ASSERT_TRUE(Box->isVisible());
    EXPECT_TRUE(Box->hasFocus());
    auto Shown = [this] {
        QStringList Names;
        for (int Row = 0; Row < List()->RowCount(); ++Row)
            if (!List()->isRowHidden(Row, {}))
                Names << List()->Cell(Row, ColumnName).toString();
        return Names;
    };
    SelectRows({1, 3});
    Box->setText("alpha");
    EXPECT_EQ(Shown(), QStringList({"ALPHA", "ALPHABET"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>()); // hidden rows leave the selection
    Box->setText("ARCADE");                        // a part of the path
    EXPECT_EQ(Shown(), QStringList({"PONG"}));
    Box->setText("alpha");
    Action("MenuItemSelectAll")->trigger();
    EXPECT_EQ(SelectedRows(), std::vector<int>({0, 2}));
    Action("MenuItemGameRemove")->trigger();
    EXPECT_EQ(Order(), QStringList({"BETA", "GAMMA", "PONG"}));
    EXPECT_EQ(Shown(), QStringList());
    PressShortcut(Box, Qt::Key_Escape);
    EXPECT_EQ(Box->text(), "");
    EXPECT_FALSE(Box->isVisible());
    EXPECT_EQ(Shown(), QStringList({"BETA", "GAMMA", "PONG"}));
}

// A long list shows the filter box over it, the list giving up its height.
TEST_F(ListEditTest, ALongListShowsTheFilterBox) {
    Open();
    Form->show();
    QWidget* View = List();
    int Height = View->height();
    AddGames(QStringList(TGameListPanel::FilterFrom - 1, Game("Same.nes")));
    EXPECT_FALSE(Find<QLineEdit>("EditGameFilter")->isVisible());
    AddGames({Game("Last.nes")});
    auto* Box = Find<QLineEdit>("EditGameFilter");
    ASSERT_TRUE(Box->isVisible());
    EXPECT_EQ(Box->geometry(), QRect(0, 0, View->width(), 21));
    EXPECT_EQ(View->y(), 24);
    EXPECT_EQ(View->height(), Height - 24);
    ClearList();
    EXPECT_FALSE(Box->isVisible());
    EXPECT_EQ(View->height(), Height);
}
