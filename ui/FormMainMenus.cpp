// The game list's pop-up menu and the window's menu bar.
#include "ui/FormMain.h"

#include "ui/ChipMenu.h"
#include "ui/GameListView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// Builds the commands of the game list's pop-up menu and of the menu bar. CreatePopupMenu makes
// the list's actions, CreateMenuBar makes the bar with its three empty menus and hands its height
// to the anchors, and FillMenuBar mixes the list's actions with those made for the bar alone. A
// shared action is one QAction in two menus, so enabling it or changing its text shows in both.
// FillMenuBar must run after the other two, because it uses the menus of the one and the actions
// of the other.
void TFormMain::CreatePopupMenu() {
    PopupMenuGames = new QMenu(this);
    PopupMenuGames->setObjectName("PopupMenuGames");
    // An empty QKeySequence, as Add Folder passes, gives the action no shortcut. The returned
    // pointers go into members because FillMenuBar or UpdateControls needs them later.
    auto Add = [this](const char* Name, const char* Text, QKeySequence Shortcut,
                      void (TFormMain::*Handler)()) {
        QAction* Action = PopupMenuGames->addAction(Text);
        Action->setObjectName(Name);
        Action->setShortcut(Shortcut);
        // The shortcuts act while the list has the keyboard focus.
        Action->setShortcutContext(Qt::WidgetShortcut);
        // A shortcut with the widget context fires only for a focused widget that holds the
        // action. Being in the pop-up menu is not enough, so without this line Insert, Delete or
        // F2 would do nothing in the list. ListViewGames must therefore exist before this method
        // runs.
        ListViewGames->addAction(Action);
        Connect(Action, Handler);
        return Action;
    };
    MenuItemSelectAll = Add("MenuItemSelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A),
                            &TFormMain::SelectAllClick);
    MenuItemGameAdd = Add("MenuItemGameAdd", "Add...", QKeySequence(Qt::Key_Insert),
                          &TFormMain::ToolButtonGameAddClick);
    MenuItemGameAddFolder = Add("MenuItemGameAddFolder", "Add Folder...", QKeySequence(),
                                &TFormMain::AddFolderClick);
    MenuItemGameRemove = Add("MenuItemGameRemove", "Remove", QKeySequence(Qt::Key_Delete),
                             &TFormMain::ToolButtonGameRemoveClick);
    MenuItemGameMoveUp = Add("MenuItemGameMoveUp", "Move Up", QKeySequence(Qt::Key_F6),
                             &TFormMain::ToolButtonGameMoveUpClick);
    MenuItemGameMoveDown = Add("MenuItemGameMoveDown", "Move Down", QKeySequence(Qt::Key_F7),
                               &TFormMain::ToolButtonGameMoveDownClick);
    PopupMenuGames->addSeparator();
    MenuItemGameEditName = Add("MenuItemGameEditName", "Edit Name", QKeySequence(Qt::Key_F2),
                               &TFormMain::EditNameClick);
    MenuItemGameTidyNames =
        Add("MenuItemGameTidyNames", "Tidy Names", QKeySequence(), &TFormMain::TidyNamesClick);
    MenuItemGameSortByName =
        Add("MenuItemGameSortByName", "Sort by Name", QKeySequence(), &TFormMain::SortByNameClick);
    PopupMenuGames->addSeparator();
    MenuItemOpenImage = Add("MenuItemOpenImage", "Open image...",
                            QKeySequence(Qt::CTRL | Qt::Key_O), &TFormMain::MenuItemOpenImageClick);
    // Open image is a command of the whole window, as it is in the File menu.
    MenuItemOpenImage->setShortcutContext(Qt::WindowShortcut);
}

// The menu bar comes first, so the controls' designed places start below it;
// its menus are filled once the commands they share with the list exist.
void TFormMain::CreateMenuBar() {
    MenuBarMain = new QMenuBar(this);
    MenuBarMain->setObjectName("MenuBarMain");
    // Kept in the window on every desktop, as the layout counts on its height.
    MenuBarMain->setNativeMenuBar(false);
    MenuFile = MenuBarMain->addMenu("&File");
    MenuFile->setObjectName("MenuFile");
    MenuGames = MenuBarMain->addMenu("&Games");
    MenuGames->setObjectName("MenuGames");
    MenuHelp = MenuBarMain->addMenu("&Help");
    MenuHelp->setObjectName("MenuHelp");
    // The height is asked for only after the menus are in, since their titles decide it. The
    // settings store the window's height less FAnchors.Top(): with a bar of 22, a window 622 high
    // is stored as 600.
    FAnchors.SetTop(MenuBarMain->sizeHint().height());
}

void TFormMain::FillMenuBar() {
    // Unlike the pop-up's helper, this one keeps Qt's default shortcut context, the window, so
    // Ctrl+S or F1 works wherever the focus is in it.
    auto Add = [this](QMenu* Menu, const char* Name, const char* Text, QKeySequence Shortcut,
                      void (TFormMain::*Handler)()) {
        QAction* Action = Menu->addAction(Text);
        Action->setObjectName(Name);
        Action->setShortcut(Shortcut);
        Connect(Action, Handler);
        return Action;
    };
    MenuItemGameListLoad = Add(MenuFile, "MenuItemGameListLoad", "&Open List...",
                               QKeySequence(Qt::CTRL | Qt::Key_L),
                               &TFormMain::ToolButtonGameListLoadClick);
    MenuItemGameListSave = Add(MenuFile, "MenuItemGameListSave", "&Save List...",
                               QKeySequence(Qt::CTRL | Qt::Key_S),
                               &TFormMain::ToolButtonGameListSaveClick);
    MenuFile->addSeparator();
    // The existing action is added, not a new one, and it is already connected. Calling Connect
    // again here could run its handler twice for one click.
    MenuFile->addAction(MenuItemOpenImage);
    MenuItemSaveReport = Add(MenuFile, "MenuItemSaveReport", "Save &Report...", QKeySequence(),
                             &TFormMain::ButtonSaveReportClick);
    MenuFile->addSeparator();
    MenuItemQuit = Add(MenuFile, "MenuItemQuit", "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q),
                       &TFormMain::QuitClick);

    for (QAction* Action : {MenuItemGameAdd, MenuItemGameAddFolder})
        MenuGames->addAction(Action);
    // A folder added or dropped brings the games of its subfolders too.
    MenuItemGameSubfolders = MenuGames->addAction("Include Subfolders");
    MenuItemGameSubfolders->setObjectName("MenuItemGameSubfolders");
    // Qt flips the check mark itself when the entry is chosen, so no handler is connected here;
    // the state is read from the action.
    MenuItemGameSubfolders->setCheckable(true);
    MenuGames->addAction(MenuItemGameRemove);
    MenuGames->addSeparator();
    for (QAction* Action : {MenuItemGameMoveUp, MenuItemGameMoveDown})
        MenuGames->addAction(Action);
    MenuGames->addSeparator();
    for (QAction* Action : {MenuItemGameEditName, MenuItemGameTidyNames, MenuItemGameSortByName})
        MenuGames->addAction(Action);

    // The machine and the output folder are passed as functions, not values, so each call reads
    // what holds at that moment. Both can change after the menu is built.
    FChipMenu = new TChipMenu(
        *this, FDesktop, *MenuBarMain, MenuHelp->menuAction(),
        [this] { return uint32_t(FMachine); }, [this] { return OutputFolder(); });

    MenuItemMachineInfo = Add(MenuHelp, "MenuItemMachineInfo", "&Machine Information",
                              QKeySequence(), &TFormMain::ButtonMachineInfoClick);
    MenuItemDocumentation = Add(MenuHelp, "MenuItemDocumentation", "&Documentation",
                                QKeySequence(Qt::Key_F1), &TFormMain::DocumentationClick);
    MenuItemAbout =
        Add(MenuHelp, "MenuItemAbout", "&About", QKeySequence(), &TFormMain::ButtonAboutClick);
    AddListMenuItems();
}

// Quitting goes through close(), which sends the window a close event just as its title bar button
// does, so both ways out take the same path.
void TFormMain::QuitClick() {
    close();
}
