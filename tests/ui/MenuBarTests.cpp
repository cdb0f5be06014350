// The window's menu bar: its menus, their commands' enabling, Help's
// documentation (Ctrl+Q, typed, is among the desktop program's tests).
#include "WindowTest.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

namespace {

// Writes each entry as its text, one space and its shortcut, and a separator as "-". An entry
// without a shortcut therefore ends in a space, as in "&About ", and the expected lists below must
// keep that space.
QStringList Texts(QMenu* Menu) {
    QStringList Result;
    for (QAction* Item : Menu->actions())
        Result << (Item->isSeparator() ? QString("-") : Item->text() + " " +
                                                           Item->shortcut().toString());
    return Result;
}

} // namespace

class MenuBarTest : public TWindowTest {};

TEST_F(MenuBarTest, MenusHoldTheirCommands) {
    Open();
    auto* Bar = Find<QMenuBar>("MenuBarMain");
    QStringList Titles;
    for (QAction* Menu : Bar->actions())
        Titles << Menu->text();
    // Titles and entries are compared whole and in order, ampersands included, so adding, moving
    // or renaming a command means changing these lists too.
    EXPECT_EQ(Titles, QStringList({"&File", "&Games", "&Chip", "&Help"}));
    EXPECT_EQ(Texts(Find<QMenu>("MenuFile")),
              QStringList({"&Open List... Ctrl+L", "Recent &Lists ", "&Save List... Ctrl+S", "-",
                           "Open image... Ctrl+O", "Save &Report... ", "-", "&Quit Ctrl+Q"}));
    EXPECT_EQ(Texts(Find<QMenu>("MenuGames")),
              QStringList({"&Undo Ctrl+Z", "&Redo Ctrl+Y", "-", "Add... Ins", "Add Folder... ",
                           "Include Subfolders ", "Remove Del", "Remove Refused Rows ", "-",
                           "Move Up F6", "Move Down F7", "-", "Filter... Ctrl+F", "-",
                           "Edit Name F2", "Tidy Names ", "Sort by Name "}));
    EXPECT_EQ(Texts(Find<QMenu>("MenuChip")),
              QStringList({"&Dump... ", "&Flash... ", "&Verify... "}));
    EXPECT_EQ(Texts(Find<QMenu>("MenuHelp")),
              QStringList({"&Machine Information ", "&Documentation F1", "&About "}));
}

TEST_F(MenuBarTest, CommandsAreEnabledAsTheirButtonsAre) {
    Open();
    // With no games there is nothing to save, while loading a list needs no games and is enabled
    // from the start.
    EXPECT_FALSE(Action("MenuItemGameListSave")->isEnabled());
    EXPECT_FALSE(Action("MenuItemSaveReport")->isEnabled());
    EXPECT_TRUE(Action("MenuItemGameListLoad")->isEnabled());
    AddGames(Games({"One.nes"}));
    EXPECT_TRUE(Action("MenuItemGameListSave")->isEnabled());
    // The report command is checked again only after a Make, which needs the output file named
    // first.
    SetOutput(ToQt(Dir / "rom.bin"));
    Button("ButtonMake")->click();
    EXPECT_TRUE(Action("MenuItemSaveReport")->isEnabled());
}

TEST_F(MenuBarTest, HelpMenuShowsMachineInformationAndAbout) {
    Open();
    Action("MenuItemMachineInfo")->trigger();
    EXPECT_EQ(Desktop.ModalTitles, QStringList({"Machine Information"}));
    Action("MenuItemAbout")->trigger();
    EXPECT_EQ(Desktop.AboutCaptions, QStringList({"About Romloom"}));
    EXPECT_EQ(Desktop.Abouts.size(), 1);

}

TEST_F(MenuBarTest, FileMenuSavesAndOpensTheList) {
    Open();
    AddGames(Games({"One.nes", "Two.nes"}));
    QString ListFile = ToQt(Dir / "list.txt");
    // The answer is queued before the trigger because the command asks for its file while
    // trigger() is still running.
    Desktop.FileAnswers.push_back({ListFile});
    Action("MenuItemGameListSave")->trigger();
    // Emptying the list first proves that the rows seen afterwards came from the file.
    ClearList();
    ASSERT_EQ(List()->RowCount(), 0);
    Desktop.FileAnswers.push_back({ListFile});
    Action("MenuItemGameListLoad")->trigger();
    EXPECT_EQ(Column(ColumnName), QStringList({"ONE", "TWO"}));
    EXPECT_TRUE(Desktop.Errors.isEmpty());
}

// Help -> Documentation opens the README the program came with: beside a
// Windows copy, in the system's documentation folder, or at the top of a
// source build; About links to the same file.
TEST_F(MenuBarTest, DocumentationOpensTheReadmeTheProgramCameWith) {
    // Each pair holds the program's folder and the README expected for it, both relative to Dir.
    // From "src/build/debug/ui" the file is three folders up, from "usr/bin" it is under the
    // neighbouring "share".
    const std::pair<std::string, std::string> Cases[] = {
        {"zip", "zip/README.md"},
        {"usr/bin", "usr/share/doc/romloom/README.md"},
        {"src/build/debug/ui", "src/README.md"},
    };
    for (const auto& [Program, Readme] : Cases) {
        std::filesystem::create_directories(Dir / Program);
        // For "zip" this is the folder just made, which create_directories accepts.
        std::filesystem::create_directories((Dir / Readme).parent_path());
        WriteBytes(Dir / Readme, {'#'});
        Desktop.ProgramFolderPath = ToQt(Dir / Program);
        Open();
        Action("MenuItemDocumentation")->trigger();
        // The cleaned form has no ".." steps left, so a path still holding "../../.." would not
        // match.
        QString File = QDir::cleanPath(ToQt(Dir / Readme));
        EXPECT_EQ(Desktop.Documents, QStringList(File)) << Program;
        Action("MenuItemAbout")->trigger();
        ASSERT_EQ(Desktop.Abouts.size(), 1);
        // The link is compared as it stands in the HTML: first made a file URL, then escaped, so
        // an "&" in the path becomes "&amp;".
        EXPECT_TRUE(Desktop.Abouts[0].contains(
            "<a href=\"" + QUrl::fromLocalFile(File).toString().toHtmlEscaped() +
            "\">Documentation</a>"))
            << Desktop.Abouts[0].toStdString();
        // Removed so that no later round, nor the check after the loop, can find this round's
        // README. The counts of one above also rely on Restart clearing what Desktop recorded.
        std::filesystem::remove(Dir / Readme);
        Restart();
    }
    // The folder still exists from the first round but its README is gone, so Documentation must
    // report an error and open nothing.
    Desktop.ProgramFolderPath = ToQt(Dir / "zip");
    Open();
    Action("MenuItemDocumentation")->trigger();
    EXPECT_TRUE(Desktop.Documents.isEmpty());
    EXPECT_EQ(Desktop.Errors, QStringList("the documentation was not found: it comes with the "
                                          "program as README.md."));
}
