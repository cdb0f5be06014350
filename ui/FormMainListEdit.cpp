// The game list's own controls and the changes made to it as a whole: undo,
// sorting by a column, rows dragged to a new place, and the recent lists.
#include "ui/FormMain.h"

#include "builder/MenuName.h"
#include "builder/Romloom.h"
#include "ui/Desktop.h"
#include "ui/GameListPanel.h"
#include "ui/GameListView.h"
#include "ui/Icons.h"
#include "ui/SettingsPlace.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QToolButton>
#include <QUndoStack>
#include <algorithm>
#include <numeric>

namespace {

// How many lists File > Recent Lists offers.
constexpr int RecentListCount = 8;
// Lists remembered by earlier runs are found under this key, so changing it would empty the menu.
constexpr char RecentListsKey[] = "RecentLists";

// One change of the list, undone and redone by putting back the rows,
// selection and current row of before or after it.
class TListChange : public QUndoCommand {
public:
    TListChange(const QString& What, TListState Before, TListState After,
                std::function<void(const TListState&)> Restore)
        : QUndoCommand(What), FBefore(std::move(Before)), FAfter(std::move(After)),
          FRestore(std::move(Restore)) {}
    void undo() override { FRestore(FBefore); }
    // The first redo is the change itself, which has already been made.
    void redo() override {
        if (FDone)
            FDone = false;
        else
            FRestore(FAfter);
    }

private:
    TListState FBefore, FAfter;
    std::function<void(const TListState&)> FRestore;
    // True until the redo() that QUndoStack::push() makes at once; without it that call would
    // restore rows that are already in place.
    bool FDone = true;
};

// Compares only the file, the name and whether it was chosen, in order. A differing selection or
// fitted menu name is no change, and lists of unequal length are never the same.
bool SameGames(const std::vector<TListItemData>& A, const std::vector<TListItemData>& B) {
    return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](const auto& X, const auto& Y) {
        return X.Game.FileName == Y.Game.FileName && X.Game.Name == Y.Game.Name &&
               X.Game.Chosen == Y.Game.Chosen;
    });
}

} // namespace

// Has to run before CreateToolStrip, which takes the strip from PanelGames, and before
// AddListMenuItems, which takes its actions from FUndo.
void TFormMain::CreateGameList() {
    // The list at {8, 214, 558, 208} and its tool strip at {572, 214, 24, 168}, as one control.
    PanelGames = new TGameListPanel(this);
    // The width covers both parts: the strip ends at 572 + 24 = 596, and 596 - 8 = 588.
    FAnchors.Add(PanelGames, {8, 214, 588, 208}, EdgesAll);
    ListViewGames = PanelGames->View();
    ListViewGames->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PanelGames->FilterBox(), &QLineEdit::textChanged, this,
            [this] { Guarded([this] { UpdateControls(); }); });
    connect(ListViewGames, &TGameListView::SelectionChanged, this,
            [this] { Guarded([this] { UpdateControls(); }); });
    connect(ListViewGames, &QAbstractItemView::doubleClicked, this,
            [this] { Guarded([this] { ListViewGamesDblClick(); }); });
    // Queued, so that message boxes never open while the drop is still going on.
    connect(ListViewGames, &TGameListView::GamesDropped, this,
            [this](const std::vector<std::string>& Files) {
                // Files is captured by value because the signal's argument may be gone when the
                // queued call runs. AddGameFiles does its own guarding.
                QMetaObject::invokeMethod(
                    this, [this, Files] { AddGameFiles(Files); }, Qt::QueuedConnection);
            });
    connect(ListViewGames, &TGameListView::RowsDragged, this,
            [this](const std::vector<int>& Rows, int Before) {
                // Rows is copied for the same reason. The list can change before the call runs, so
                // MoveRowsBefore checks the row numbers again.
                QMetaObject::invokeMethod(
                    this, [this, Rows, Before] { Guarded([&] { MoveRowsBefore(Rows, Before); }); },
                    Qt::QueuedConnection);
            });
    connect(ListViewGames->header(), &QHeaderView::sectionClicked, this,
            [this](int Column) { Guarded([&] { ColumnHeaderClick(Column); }); });
    FUndo = new QUndoStack(this);
    // Every entry holds the rows of before and after, so the limit bounds the memory used; the
    // 101st change drops the oldest. Qt accepts a limit only while the stack is empty.
    FUndo->setUndoLimit(100);
    // The position arrives in the viewport's coordinates, not those of the whole view with its
    // header, so it is mapped from the viewport.
    connect(ListViewGames, &QWidget::customContextMenuRequested, this, [this](QPoint Where) {
        PopupMenuGames->exec(ListViewGames->viewport()->mapToGlobal(Where));
    });
}

void TFormMain::CreateToolStrip() {
    struct TToolButtonRow {
        QToolButton* TFormMain::*Button;
        const char* Name;
        const char* Hint;
        TToolIcon Icon;
        void (TFormMain::*Handler)();
    };
    // The order here is the order on the strip, top to bottom. Seven buttons of 24 fill its height
    // of 168, so another row needs a taller strip.
    static const TToolButtonRow Rows[] = {
        {&TFormMain::ToolButtonGameAdd, "ToolButtonGameAdd", "Add games", TToolIcon::Add,
         &TFormMain::ToolButtonGameAddClick},
        {&TFormMain::ToolButtonGameRemove, "ToolButtonGameRemove", "Remove games",
         TToolIcon::Remove, &TFormMain::ToolButtonGameRemoveClick},
        {&TFormMain::ToolButtonGameMoveUp, "ToolButtonGameMoveUp", "Move games up",
         TToolIcon::MoveUp, &TFormMain::ToolButtonGameMoveUpClick},
        {&TFormMain::ToolButtonGameMoveDown, "ToolButtonGameMoveDown", "Move games down",
         TToolIcon::MoveDown, &TFormMain::ToolButtonGameMoveDownClick},
        {&TFormMain::ToolButtonGameListSave, "ToolButtonGameListSave", "Save game list",
         TToolIcon::SaveList, &TFormMain::ToolButtonGameListSaveClick},
        {&TFormMain::ToolButtonGameListLoad, "ToolButtonGameListLoad", "Load game list",
         TToolIcon::LoadList, &TFormMain::ToolButtonGameListLoadClick},
        {&TFormMain::ToolButtonGameListClear, "ToolButtonGameListClear", "Clear game list",
         TToolIcon::ClearList, &TFormMain::ToolButtonGameListClearClick},
    };
    ToolBarGames = PanelGames->ToolStrip();
    int Top = 0;
    for (const TToolButtonRow& Row : Rows) {
        auto* Button = new QToolButton(ToolBarGames);
        Button->setObjectName(Row.Name);
        Button->setToolTip(Row.Hint);
        Button->setIcon(ToolIcon(Row.Icon));
        Button->setIconSize(QSize(16, 16));
        Button->setAutoRaise(true);
        // Tab still reaches the buttons, but a click leaves the keyboard focus where it was, such
        // as in the list.
        Button->setFocusPolicy(Qt::TabFocus);
        Button->setGeometry(0, Top, 24, 24);
        Top += 24;
        // Stores the button in the form's own member, which the row names by a pointer to member.
        this->*Row.Button = Button;
        Connect(Button, Row.Handler);
    }
}

TListState TFormMain::ListState() const {
    return {ListViewGames->Model()->Rows(), ListViewGames->SelectedRows(),
            ListViewGames->CurrentRow()};
}

// Undo and redo end here. It sets the rows directly and not through ChangeList, which would push a
// new command while the stack is carrying one out.
void TFormMain::RestoreListState(const TListState& State) {
    Guarded([&] {
        ListViewGames->header()->setSortIndicatorShown(false);
        ListViewGames->Model()->SetRows(State.Rows);
        // The selection is held as row numbers, so the rows they refer to must be in place first.
        // The menu names are then fitted again, as the settings may have changed since the rows
        // were kept.
        RestoreSelection(State.Selected, State.Current);
        UpdateControls();
        UpdateGameNames();
    });
}

// Runs Command, which changes the list, and keeps the change for Undo when
// the rows changed, also when Command failed part of the way.
void TFormMain::ChangeList(const char* What, const std::function<void()>& Command) {
    TListState Before = ListState();
    // Any change may break the sorted order, so the arrow goes; ColumnHeaderClick shows it again
    // after a sort.
    ListViewGames->header()->setSortIndicatorShown(false);
    // Moves Before into the command, so it may run only once: either after a failure or after
    // success.
    auto Keep = [&] {
        TListState After = ListState();
        if (SameGames(Before.Rows, After.Rows))
            return;
        // The name becomes part of the Undo and Redo captions. push() calls redo() at once, which
        // does nothing that first time.
        FUndo->push(new TListChange(What, std::move(Before), std::move(After),
                                    [this](const TListState& State) { RestoreListState(State); }));
    };
    try {
        AfterListChange(Command);
    } catch (...) {
        // AfterListChange has already refreshed the controls and menu names, so the state kept
        // here is the one the user sees. The rows changed before the failure can then be undone.
        Keep();
        throw;
    }
    Keep();
}

// Orders the rows by Column's values, equal ones keeping their order.
void TFormMain::SortRows(int Column, Qt::SortOrder Order) {
    const TGameListModel& Model = *ListViewGames->Model();
    std::vector<int> Rows(size_t(Model.RowCount()));
    std::iota(Rows.begin(), Rows.end(), 0);
    std::vector<std::string> Names;
    // The sort asks for a key at every comparison, so the costlier name keys are made once,
    // indexed by row.
    if (Column == ColumnName)
        for (const TListItemData& Data : Model.Rows())
            Names.push_back(MenuSortKey(FRomloom->Input(), Data.Game.Name, Data.Game.Chosen));
    // Numbers compare first and text second; a column that needs only one leaves the other equal
    // for all rows. Mappers of the same number are thus ordered by their text.
    auto Key = [&](int Row) -> std::tuple<uint64_t, std::string> {
        const TListItemData& Data = Model.Row(Row);
        switch (Column) {
        case ColumnName:
            return {0, Names[size_t(Row)]};
        case ColumnPrgSize:
            return {Data.Check.PrgSize, {}};
        case ColumnChrSize:
            return {Data.Check.ChrSize, {}};
        case ColumnMapper:
            return {Data.Check.Mapper, Data.Mapper.toStdString()};
        case ColumnMirror:
            return {Data.Vertical ? 1u : 0u, {}};
        default:
            // The row's own place is the key: ascending changes nothing, descending turns the list
            // round.
            return {uint64_t(Row), {}};
        }
    };
    // Descending swaps the operands instead of reversing the result, which would also reverse rows
    // with equal keys.
    std::stable_sort(Rows.begin(), Rows.end(), [&](int A, int B) {
        return Order == Qt::AscendingOrder ? Key(A) < Key(B) : Key(B) < Key(A);
    });
    ReorderRows(Rows);
}

// A click on a column's caption sorts by it, a second click the other way.
void TFormMain::ColumnHeaderClick(int Column) {
    QHeaderView* Header = ListViewGames->header();
    // Worked out before ChangeList, which hides the indicator this depends on.
    Qt::SortOrder Order = Header->isSortIndicatorShown() &&
                                  Header->sortIndicatorSection() == Column &&
                                  Header->sortIndicatorOrder() == Qt::AscendingOrder
                              ? Qt::DescendingOrder
                              : Qt::AscendingOrder;
    ChangeList("Sort", [&] { SortRows(Column, Order); });
    // Reached only when the sort succeeded; after a failure the arrow stays hidden.
    Header->setSortIndicator(Column, Order);
    Header->setSortIndicatorShown(true);
}

// Rows dragged within the list go, in their order, before row Before.
void TFormMain::MoveRowsBefore(std::vector<int> Rows, int Before) {
    int Count = ListViewGames->RowCount();
    // Sorted for the binary search in Dragged, and freed of duplicates, which would otherwise put
    // a game in the list twice.
    std::sort(Rows.begin(), Rows.end());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    std::erase_if(Rows, [Count](int Row) { return Row < 0 || Row >= Count; });
    if (Rows.empty())
        return;
    std::vector<int> Order;
    auto Dragged = [&](int Row) { return std::binary_search(Rows.begin(), Rows.end(), Row); };
    // Before counts places in the list as it stands, dragged rows included. With five rows,
    // dragging 1 and 3 before 4 gives 0, 2 here, then 1, 3, then 4. A Before outside the list
    // means its start or its end.
    for (int Row = 0; Row < std::min(Before, Count); ++Row)
        if (!Dragged(Row))
            Order.push_back(Row);
    // The dragged block starts here, at 2 in that example, and its rows stay together from there.
    int First = int(Order.size());
    Order.insert(Order.end(), Rows.begin(), Rows.end());
    for (int Row = std::max(Before, 0); Row < Count; ++Row)
        if (!Dragged(Row))
            Order.push_back(Row);
    ChangeList("Move", [&] {
        ReorderRows(Order);
        // ReorderRows keeps whatever was selected; this selects the moved block instead and makes
        // its first row current.
        std::vector<int> Moved(Rows.size());
        std::iota(Moved.begin(), Moved.end(), First);
        RestoreSelection(Moved, First);
    });
}

void TFormMain::AddListMenuItems() {
    // Qt enables this action while there is something to undo and adds the name given to
    // ChangeList, as in "Undo Move Up".
    MenuItemUndo = FUndo->createUndoAction(this, "&Undo");
    MenuItemUndo->setObjectName("MenuItemUndo");
    MenuItemUndo->setShortcut(QKeySequence::Undo);
    MenuItemRedo = FUndo->createRedoAction(this, "&Redo");
    MenuItemRedo->setObjectName("MenuItemRedo");
    MenuItemRedo->setShortcut(QKeySequence::Redo);
    // Null for an empty menu, in which case Qt appends the items instead.
    QAction* First = MenuGames->actions().value(0);
    MenuGames->insertActions(First, {MenuItemUndo, MenuItemRedo});
    MenuGames->insertSeparator(First);
    MenuItemRemoveRefused = new QAction("Remove Refused Rows", this);
    MenuItemRemoveRefused->setObjectName("MenuItemRemoveRefused");
    MenuItemRemoveRefused->setToolTip("Remove every row marked in red: the games this machine "
                                      "cannot take");
    MenuItemRemoveRefused->setShortcutContext(Qt::WidgetShortcut);
    // With Qt::WidgetShortcut a key works only while a widget holding the action has the focus, so
    // the list itself must hold it.
    ListViewGames->addAction(MenuItemRemoveRefused);
    Connect(MenuItemRemoveRefused, &TFormMain::RemoveRefusedClick);
    // After Remove, in both menus.
    QList<QAction*> Items = MenuGames->actions();
    // If Remove is the last item, value() gives null and the action is appended.
    MenuGames->insertAction(Items.value(Items.indexOf(MenuItemGameRemove) + 1),
                            MenuItemRemoveRefused);
    PopupMenuGames->insertAction(MenuItemGameMoveUp, MenuItemRemoveRefused);
    MenuItemGameFilter = new QAction("Filter...", this);
    MenuItemGameFilter->setObjectName("MenuItemGameFilter");
    MenuItemGameFilter->setShortcut(QKeySequence::Find);
    connect(MenuItemGameFilter, &QAction::triggered, PanelGames, &TGameListPanel::StartFilter);
    MenuGames->insertAction(MenuItemGameEditName, MenuItemGameFilter);
    MenuGames->insertSeparator(MenuItemGameEditName);
    // Creates MenuRecentLists, which the next line inserts. RememberList refills that menu, so no
    // list may be opened or saved before this has run.
    CreateRecentLists();
    MenuFile->insertMenu(MenuItemGameListSave, MenuRecentLists);
}

// --- Recent lists ---

void TFormMain::CreateRecentLists() {
    MenuRecentLists = new QMenu("Recent &Lists", this);
    MenuRecentLists->setObjectName("MenuRecentLists");
    FillRecentLists();
}

// Read from the settings at each call, so the menu and the stored lists cannot drift apart; a
// missing key gives an empty list.
QStringList TFormMain::RecentLists() const {
    return OpenSettings(FDesktop.ProgramFolder())->value(RecentListsKey).toStringList();
}

void TFormMain::FillRecentLists() {
    MenuRecentLists->clear();
    QStringList Lists = RecentLists();
    for (int i = 0; i < Lists.size(); ++i) {
        QString File = Lists[i];
        // The "&" makes the number the item's access key. The path is filled in last, so a "%" in
        // it is not taken for a place to fill.
        QAction* Item = MenuRecentLists->addAction(
            QString("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(File)));
        Item->setObjectName(QString("MenuItemRecentList%1").arg(i + 1));
        connect(Item, &QAction::triggered, this,
                [this, File] { Guarded([&] { OpenRecentList(File); }); });
    }
    MenuRecentLists->setEnabled(!Lists.isEmpty());
}

// A list that is gone leaves the menu; one that is there loads as Open List loads it.
void TFormMain::OpenRecentList(const QString& File) {
    // A folder of that name counts as gone too. File is the text exactly as stored, so removeAll
    // finds it.
    if (!QFileInfo(File).isFile()) {
        QStringList Lists = RecentLists();
        Lists.removeAll(File);
        OpenSettings(FDesktop.ProgramFolder())->setValue(RecentListsKey, Lists);
        FillRecentLists();
        ShowError(
            QString("%1: the game list is no longer there").arg(QDir::toNativeSeparators(File)));
        return;
    }
    LoadGameList(File);
}

void TFormMain::RememberList(const QString& File) {
    // The absolute path gives a list one entry however it was reached. The settings keep Qt's "/"
    // form, while FListFile, proposed at the next save, has the system's separators.
    QString Full = QFileInfo(File).absoluteFilePath();
    FListFile = QDir::toNativeSeparators(Full);
    QStringList Lists = RecentLists();
    // Removing before prepending moves a known list to the top: reopening the third of eight still
    // leaves eight, while a new one pushes the last out.
    Lists.removeAll(Full);
    Lists.prepend(Full);
    while (Lists.size() > RecentListCount)
        Lists.removeLast();
    OpenSettings(FDesktop.ProgramFolder())->setValue(RecentListsKey, Lists);
    FillRecentLists();
}
