// The game list of the main window: adding, removing and moving games, the
// menu names, and saving and loading list files.
#include "ui/FormMain.h"

#include "app/GameFolder.h"
#include "app/GameList.h"
#include "app/Games.h"
#include "base/Error.h"
#include "builder/MenuName.h"
#include "builder/MenuOptions.h"
#include "builder/NesGame.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/RawNames.h"
#include "ui/Desktop.h"
#include "ui/GameListView.h"
#include "ui/Notices.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <filesystem>
#include <numeric>

namespace {

const QStringList GameFilters = {"NES Games (*.nes)", "All Files (*)"};
const QStringList ListFilters = {"Game List (*.txt)", "All Files (*)"};
// The lines of a message that name files: the first twenty, the rest (and
// Unnamed more) counted.
constexpr int NamedLineCount = 20;
QString NamedLines(const QStringList& Lines, size_t Unnamed = 0) {
    QString Text = "\n\n" + QStringList(Lines.mid(0, NamedLineCount)).join('\n');
    Unnamed += size_t(std::max<qsizetype>(Lines.size() - NamedLineCount, 0));
    if (Unnamed > 0)
        Text += QString("\nand %1 more").arg(Unnamed);
    return Text;
}

// "LIST:LINE: FILE" for a game of a list file.
QString ListGame(const std::string& List, uint32_t Line, const std::string& File) {
    return QString::fromStdString(ListLineMessage(
        List, Line, QDir::toNativeSeparators(QString::fromStdString(File)).toStdString()));
}

// The file's folder, ending in its separator.
QString FolderOf(const QString& File) {
    QString Folder = QDir::toNativeSeparators(QFileInfo(File).absolutePath());
    // The path of a root folder already ends in a separator, so a second one is not added.
    return Folder.endsWith(QDir::separator()) ? Folder : Folder + QDir::separator();
}

// "1 game was" or "N games were".
QString GamesWere(size_t Count) {
    return Count == 1 ? QString("1 game was") : QString("%1 games were").arg(Count);
}

} // namespace

void TFormMain::AddGameToList(const std::string& File, bool HasName, const std::string& Name) {
    TNesGame Game;
    Game.LoadFromFile(PathFromUtf8(File));
    TListItemData Row = TListItemData::Of(Game, File, HasName, Name);
    Row.MenuName = FitMenuName(FRomloom->Input(), Row.Game.Name, Row.Game.Chosen,
                               uint32_t(ListViewGames->RowCount() + 1))
                       .Text;
    ListViewGames->Model()->Append(std::move(Row));
}

void TFormMain::UpdateGameNames() {
    const TGameListModel& Model = *ListViewGames->Model();
    std::vector<std::string> Names;
    Names.reserve(size_t(Model.RowCount()));
    for (int i = 0; i < Model.RowCount(); ++i)
        Names.push_back(FitMenuName(FRomloom->Input(), Model.Row(i).Game.Name,
                                    Model.Row(i).Game.Chosen, uint32_t(i + 1))
                            .Text);
    ListViewGames->Model()->SetMenuNames(Names);
    // The numbers follow the rows' places.
    if (Model.RowCount() > 0)
        emit ListViewGames->Model()->dataChanged(Model.index(0, ColumnNumber),
                                                 Model.index(Model.RowCount() - 1, ColumnNumber),
                                                 {Qt::DisplayRole});
    ListViewGames->RefreshFilter();
    RefreshCheck();
    RefreshScreenPreview();
}

// Runs Command and refreshes the window even when it throws, since it may have changed some rows
// before failing. The exception then goes on to the caller. A command that returns early is
// refreshed too.
void TFormMain::AfterListChange(const std::function<void()>& Command) {
    try {
        Command();
    } catch (...) {
        UpdateControls();
        UpdateGameNames();
        throw;
    }
    UpdateControls();
    UpdateGameNames();
}

void TFormMain::ToolButtonGameAddClick() {
    TFileDialogSetup Setup;
    Setup.Caption = "Add games";
    Setup.Filters = GameFilters;
    Setup.Folder = FPathGameAdd;
    AddGames(FDesktop.OpenFiles(this, Setup));
}

// A folder among Files stands for its .nes files, sorted by name, and those
// of its subfolders when Include Subfolders is checked.
std::vector<std::string> TFormMain::ExpandFolders(const std::vector<std::string>& Files,
                                                  QStringList& Problems) {
    std::vector<std::string> Games;
    for (const std::string& File : Files) {
        try {
            // A name from a dialog holds U+FFFD for bytes that are not UTF-8.
            for (std::string& Game :
                 ExpandGameFile(RawPathOf(File), MenuItemGameSubfolders->isChecked()))
                Games.push_back(std::move(Game));
        } catch (const std::exception& Failure) {
            Problems << GameProblem(File, Failure);
        }
    }
    return Games;
}

void TFormMain::AddFolderClick() {
    TFileDialogSetup Setup;
    Setup.Caption = "Add the games of a folder";
    Setup.Folder = FPathGameAdd;
    QString Folder = FDesktop.ChooseFolder(this, Setup);
    if (!Folder.isEmpty())
        AddGames({Folder});
}

// "FILE: REASON", unless the reason names the file already.
QString TFormMain::GameProblem(const std::string& File, const std::exception& Failure) {
    QString Native = QDir::toNativeSeparators(QString::fromStdString(File));
    QString Reason = WindowFailureText(Failure);
    if (Reason.contains(QString::fromStdString(File)) || Reason.contains(Native))
        return Reason;
    return Native + ": " + Reason;
}

void TFormMain::AddGames(const QStringList& Files) {
    std::vector<std::string> Paths;
    for (const QString& File : Files)
        Paths.push_back(File.toStdString());
    AddGameFiles(Paths);
}

void TFormMain::AddGameFiles(const std::vector<std::string>& Files) {
    QStringList Problems, LeftOut;
    Guarded([&] {
        ChangeList("Add", [&] {
            for (const std::string& File : ExpandFolders(Files, Problems)) {
                // The list keeps what the machine takes; the rest is named below.
                if (int64_t(ListViewGames->RowCount()) >= FRomloom->Input().Machine.MaxGames) {
                    LeftOut << QDir::toNativeSeparators(QString::fromStdString(File));
                    continue;
                }
                try {
                    AddGameToList(File);
                } catch (const std::exception& Failure) {
                    Problems << GameProblem(File, Failure);
                }
                FPathGameAdd = FolderOf(QString::fromStdString(File));
            }
        });
    });
    if (Problems.size() == 1)
        ShowError(Problems[0]);
    else
        ShowProblems(Problems, "", "%1 games could not be added:");
    if (!LeftOut.isEmpty())
        FDesktop.ShowError(
            this, AppTitle,
            QString("%1 takes at most %2 games: %3 left out:")
                    .arg(QString::fromUtf8(FindMachine(uint32_t(FMachine))->DisplayName))
                    .arg(FRomloom->Input().Machine.MaxGames)
                    .arg(GamesWere(size_t(LeftOut.size()))) +
                NamedLines(LeftOut));
}

// One message for every file or line that could not be used, each with its
// reason: the first twenty named, the rest counted.
void TFormMain::ShowProblems(const QStringList& Problems, const char* One, const char* Many) {
    if (Problems.isEmpty())
        return;
    QString Text = Problems.size() == 1 ? QString(One) : QString(Many).arg(Problems.size());
    FDesktop.ShowError(this, AppTitle, Text + NamedLines(Problems));
}

// Keeps the rows for which Keep is true, in their order; the row at the old
// place of the first removed one becomes current.
void TFormMain::KeepRows(const std::function<bool(int)>& Keep) {
    std::vector<TListItemData> Kept;
    int First = -1;
    for (int i = 0; i < ListViewGames->RowCount(); ++i) {
        if (Keep(i))
            Kept.push_back(ListViewGames->Row(i));
        else if (First < 0)
            First = i;
    }
    if (First < 0)
        return;
    ListViewGames->Model()->SetRows(std::move(Kept));
    if (ListViewGames->RowCount() > 0)
        ListViewGames->SetCurrentRow(std::min(First, ListViewGames->RowCount() - 1));
}

void TFormMain::ToolButtonGameRemoveClick() {
    std::vector<int> Selected = ListViewGames->SelectedRows();
    if (Selected.empty())
        return;
    ChangeList("Remove", [&] {
        KeepRows(
            [&](int Row) { return !std::binary_search(Selected.begin(), Selected.end(), Row); });
    });
}

// Removes every refused row and names each game that went, with its reason.
void TFormMain::RemoveRefusedClick() {
    QStringList Removed;
    for (int Row = 0; Row < ListViewGames->RowCount(); ++Row)
        for (const TFinding& Finding : FLastCheck.FindingsOf(uint32_t(Row)))
            if (Finding.Severity == TSeverity::Error) {
                Removed << ListViewGames->Row(Row).FullPath + ": " +
                               QString::fromStdString(Finding.Message);
                break;
            }
    if (Removed.isEmpty())
        return;
    ChangeList("Remove Refused Rows", [this] {
        KeepRows([this](int Row) { return !FLastCheck.Refused(uint32_t(Row)); });
    });
    FDesktop.ShowInformation(
        this,
        QString("%1 removed from the list; Undo (Ctrl+Z) brings %2 back:")
                .arg(Removed.size() == 1 ? QString("1 refused game was")
                                         : QString("%1 refused games were").arg(Removed.size()),
                     Removed.size() == 1 ? "it" : "them") +
            NamedLines(Removed));
}

// Puts the rows in Order (old row numbers), keeping the selection and the current row with them.
void TFormMain::ReorderRows(const std::vector<int>& Order) {
    std::vector<int> Selected = ListViewGames->SelectedRows();
    int Current = ListViewGames->CurrentRow();
    std::vector<TListItemData> Rows;
    std::vector<int> NewSelected;
    int NewCurrent = -1;
    for (size_t i = 0; i < Order.size(); ++i) {
        Rows.push_back(ListViewGames->Row(Order[i]));
        if (std::binary_search(Selected.begin(), Selected.end(), Order[i]))
            NewSelected.push_back(int(i));
        if (Order[i] == Current)
            NewCurrent = int(i);
    }
    ListViewGames->Model()->SetRows(std::move(Rows));
    RestoreSelection(NewSelected, NewCurrent);
}

void TFormMain::RestoreSelection(const std::vector<int>& Selected, int Current) {
    if (Current >= 0 && Current < ListViewGames->RowCount())
        ListViewGames->selectionModel()->setCurrentIndex(ListViewGames->Model()->index(Current, 0),
                                                         QItemSelectionModel::NoUpdate);
    ListViewGames->SelectRows(Selected);
}

void TFormMain::MoveSelectedRows(bool Up) {
    int Rows = ListViewGames->RowCount();
    std::vector<int> Order(static_cast<size_t>(Rows));
    std::iota(Order.begin(), Order.end(), 0);
    // Each selected block moves by one past the unselected row beside it.
    if (Up) {
        for (int i = 1; i < Rows; ++i)
            if (ListViewGames->IsSelected(Order[size_t(i)]) &&
                !ListViewGames->IsSelected(Order[size_t(i - 1)]))
                std::swap(Order[size_t(i)], Order[size_t(i - 1)]);
    } else {
        for (int i = Rows - 2; i >= 0; --i)
            if (ListViewGames->IsSelected(Order[size_t(i)]) &&
                !ListViewGames->IsSelected(Order[size_t(i + 1)]))
                std::swap(Order[size_t(i)], Order[size_t(i + 1)]);
    }
    ReorderRows(Order);
}

void TFormMain::ToolButtonGameMoveUpClick() {
    ChangeList("Move Up", [this] { MoveSelectedRows(true); });
}

void TFormMain::ToolButtonGameMoveDownClick() {
    ChangeList("Move Down", [this] { MoveSelectedRows(false); });
}

void TFormMain::ToolButtonGameListClearClick() {
    int Rows = ListViewGames->RowCount();
    if (Rows == 0)
        return;
    if (!FDesktop.AskYesNo(
            this, AppTitle,
            QString("Remove %1 from the game list?\n\nUndo (Ctrl+Z) brings %2 back.")
                .arg(Rows == 1 ? QString("the game") : QString("all %1 games").arg(Rows),
                     Rows == 1 ? "it" : "them")))
        return;
    ChangeList("Clear", [this] { ListViewGames->Model()->SetRows({}); });
}

void TFormMain::SelectAllClick() {
    // Every row the filter shows.
    std::vector<int> Rows(static_cast<size_t>(ListViewGames->RowCount()));
    std::iota(Rows.begin(), Rows.end(), 0);
    ListViewGames->SelectRows(Rows);
}

void TFormMain::ListViewGamesDblClick() {
    int Row = ListViewGames->FirstSelected();
    QString Emulator = EditFileEmulator->text();
    if (Row < 0 || Emulator.isEmpty())
        return;
    FDesktop.StartProgram(Emulator,
                          {QString::fromStdString(ListViewGames->Row(Row).Game.FileName)});
}

// --- List files ---

// The lines of a list file that loads back as the list stands: the options
// line with the window's menu options and title, then a line per row.
std::vector<std::string> TFormMain::ListFileLines(const std::filesystem::path& File) const {
    std::vector<std::string> Lines;
    std::string Options = OptionsLine(FRomloom->Input().Options);
    if (Options != OptionsLinePrefix)
        Lines.push_back(Options);
    std::vector<std::filesystem::path> Games;
    for (const TListItemData& Data : ListViewGames->Model()->Rows()) {
        // Its line would read back as two: the list is not written at all.
        if (!FitsListLine(Data.Game.FileName))
            Fail("%s: a game list cannot name a file whose name holds a line break; the list "
                 "was not saved",
                 PrintableText(Data.Game.FileName).c_str());
        std::filesystem::path Game = PathFromUtf8(Data.Game.FileName);
        // With the system's separators: Qt's file dialogs give "/" on Windows too.
        Lines.push_back(GameListLine(Utf8FromPath(std::filesystem::path(Game).make_preferred()),
                                     Data.Game.Chosen, Data.Game.Name));
        Games.push_back(Game);
    }
    // A list saved over one of its own games would destroy that game.
    RefuseWritingOverInputs(File, Games);
    return Lines;
}

void TFormMain::ToolButtonGameListSaveClick() {
    TFileDialogSetup Setup;
    Setup.Caption = "Save game list";
    Setup.Filters = ListFilters;
    Setup.DefaultSuffix = "txt";
    Setup.FileName = ProposedListFile();
    Setup.Folder = QFileInfo(Setup.FileName).absolutePath();
    QString File = FDesktop.SaveFile(this, Setup);
    if (File.isEmpty())
        return;
    std::filesystem::path Path = PathFromUtf8(File.toStdString());
    WriteGameList(Path, ListFileLines(Path));
    RememberList(File);
}

// The list last opened or saved; else one named after the output, beside it.
QString TFormMain::ProposedListFile() const {
    if (!FListFile.isEmpty())
        return FListFile;
    QFileInfo Output(EditFileOutput->text());
    if (EditFileOutput->text().isEmpty())
        return {};
    return QDir::toNativeSeparators(
        Output.absoluteDir().filePath(Output.completeBaseName() + "-games.txt"));
}

void TFormMain::ToolButtonGameListLoadClick() {
    TFileDialogSetup Setup;
    Setup.Caption = "Load game list";
    Setup.Filters = ListFilters;
    QString File = FDesktop.OpenFile(this, Setup);
    if (!File.isEmpty())
        LoadGameList(File);
}

void TFormMain::LoadGameList(const QString& FileName) {
    QStringList Problems, OptionProblems, LeftOut;
    size_t Unnamed = 0;
    uint32_t Limit = FRomloom->Input().Machine.MaxGames;
    Guarded([&] {
        ChangeList("Open List", [&] {
            // The list is replaced only once the whole file has been read, and
            // read no further than the machine takes, as make reads it.
            TGameListFile Read = ReadGameListFile(PathFromUtf8(RawPathOf(FileName.toStdString())),
                                                  Limit, NamedLineCount);
            ListViewGames->Model()->SetRows({});
            RememberList(FileName);
            // Every game that loads is kept; each line that cannot be used is named.
            std::string List = QDir::toNativeSeparators(FileName).toStdString();
            TakeListOptions(Read.Options, List, OptionProblems);
            for (const TGameListEntry& Entry : Read.Entries)
                LoadListEntry(Entry, List, LeftOut, Problems);
            // The rows past the limit, named as the list has them.
            for (const TGameListEntry& Entry : Read.Past)
                LeftOut << ListGame(List, Entry.Line, Entry.FileName);
            Unnamed = Read.LeftOut - Read.Past.size();
        });
    });
    ShowProblems(OptionProblems, "1 option of the game list could not be used:",
                 "%1 options of the game list could not be used:");
    ShowProblems(Problems, "1 line of the game list could not be used:",
                 "%1 lines of the game list could not be used:");
    if (!LeftOut.isEmpty())
        FDesktop.ShowError(
            this, AppTitle,
            QString("%1 takes at most %2 games: %3 left out:")
                    .arg(QString::fromUtf8(FindMachine(uint32_t(FMachine))->DisplayName))
                    .arg(Limit)
                    .arg(GamesWere(size_t(LeftOut.size()) + Unnamed)) +
                NamedLines(LeftOut, Unnamed));
}

// One row of a list file: its game, or the games of the folder it names, up
// to the machine's limit; the games past it are named in LeftOut.
void TFormMain::LoadListEntry(const TGameListEntry& Entry, const std::string& List,
                              QStringList& LeftOut, QStringList& Problems) {
    std::vector<std::string> Files;
    try {
        Files = ExpandGameFile(Entry.FileName, MenuItemGameSubfolders->isChecked());
    } catch (const std::exception& Failure) {
        Problems << QString::fromStdString(
            ListLineMessage(List, Entry.Line, WindowFailureText(Failure).toStdString()));
        return;
    }
    // A name chosen in the list names its file, not a folder's games.
    bool Folder = Files.size() != 1 || Files[0] != Entry.FileName;
    for (const std::string& File : Files) {
        if (int64_t(ListViewGames->RowCount()) >= FRomloom->Input().Machine.MaxGames) {
            LeftOut << ListGame(List, Entry.Line, File);
            continue;
        }
        try {
            AddGameToList(File, Entry.HasName && !Folder, Entry.Name);
        } catch (const std::exception& Failure) {
            Problems << QString::fromStdString(ListLineMessage(List, Entry.Line, Failure.what()));
        }
    }
}
