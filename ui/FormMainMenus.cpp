// The game list's pop-up menu and the window's menu bar.
#include "ui/FormMain.h"

#include "ui/GameListView.h"

#include <QAction>
#include <QMenu>

void TFormMain::CreatePopupMenu() {
    PopupMenuGames = new QMenu(this);
    PopupMenuGames->setObjectName("PopupMenuGames");
    auto Add = [this](const char* Name, const char* Text, QKeySequence Shortcut,
                      void (TFormMain::*Handler)()) {
        QAction* Action = PopupMenuGames->addAction(Text);
        Action->setObjectName(Name);
        Action->setShortcut(Shortcut);
        // The shortcuts act while the list has the keyboard focus.
        Action->setShortcutContext(Qt::WidgetShortcut);
        ListViewGames->addAction(Action);
        Connect(Action, Handler);
        return Action;
    };
    MenuItemSelectAll = Add("MenuItemSelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A),
                            &TFormMain::SelectAllClick);
    MenuItemGameAdd = Add("MenuItemGameAdd", "Add...", QKeySequence(Qt::Key_Insert),
                          &TFormMain::ToolButtonGameAddClick);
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
}
