// The game list of the main window: adding, removing and moving games, the
// menu names, and saving and loading list files.
#include "ui/FormMain.h"

#include "base/Error.h"
#include "platform/Files.h"
#include "app/GameFolder.h"
#include "app/GameList.h"
#include "builder/MenuName.h"
#include "builder/NesGame.h"
#include "platform/Paths.h"
#include "builder/Romloom.h"
#include "app/Games.h"
#include "machines/Catalog.h"
#include "ui/Desktop.h"
#include "ui/GameListView.h"
#include "ui/Notices.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>

namespace {

const QStringList GameFilters = {"NES Games (*.nes)", "All Files (*)"};
const QStringList ListFilters = {"Game List (*.txt)", "All Files (*)"};

// A size as people read it: "32 KiB", "1.5 MiB".
QString SizeCell(uint32_t Size) {
    bool Mebi = Size >= (1u << 20);
    double Units = double(Size) / (Mebi ? 1024.0 * 1024.0 : 1024.0);
    QString Number = QString::number(Units, 'f', 2);
    while (Number.contains('.') && (Number.endsWith('0') || Number.endsWith('.')))
        Number.chop(1);
    return Number + (Mebi ? " MiB" : " KiB");
}

// The exact size, for the cell's tool tip.
QString SizeTip(const char* What, uint32_t Size) {
    return QString::asprintf("%s: 0x%08X (%s bytes)", What, Size,
                             QLocale(QLocale::English).toString(Size).toUtf8().constData());
}

QString MapperCell(const TNesGame& Game) {
    if (Game.SubMapper() != 0)
        return QString::asprintf("%d.%d", Game.Mapper(), Game.SubMapper());
    return QString::asprintf("%d", Game.Mapper());
}

// The file's folder, ending in its separator.
QString FolderOf(const QString& File) {
    QString Folder = QDir::toNativeSeparators(QFileInfo(File).absolutePath());
    return Folder.endsWith(QDir::separator()) ? Folder : Folder + QDir::separator();
}

} // namespace

void TFormMain::AddGameToList(const std::string& File, bool HasName, const std::string& Name) {
    TNesGame Game;
    Game.LoadFromFile(PathFromUtf8(File));
    TListItemData Data;
    Data.FileName = File;
    Data.BaseName = BaseName(File);
    Data.HasName = HasName;
    Data.Chosen = Name;
    Data.Check = DescribeGame(Game, File);
    Data.MenuName = FitMenuName(FRomloom->Input(), Data.SourceName(), Data.HasName,
                                uint32_t(ListViewGames->RowCount() + 1))
                        .Text;
    auto* Item = new TGameItem(std::move(Data));
    // Named only on request (F2 or the pop-up menu).
    Item->setFlags(Item->flags() | Qt::ItemIsEditable);
    Item->setText(ColumnNumber, QString::number(ListViewGames->RowCount() + 1));
    Item->setText(ColumnName, QString::fromStdString(Item->Data.MenuName));
    Item->setText(ColumnPrgSize, SizeCell(Game.PrgSize()));
    Item->setText(ColumnChrSize, SizeCell(Game.ChrSize()));
    Item->setData(ColumnPrgSize, SizeTipRole, SizeTip("PRG size", Game.PrgSize()));
    Item->setData(ColumnChrSize, SizeTipRole, SizeTip("CHR size", Game.ChrSize()));
    Item->setText(ColumnMapper, MapperCell(Game));
    Item->setText(ColumnMirror, Game.Mirroring() == 0 ? "H" : "V");
    // The row tells which file it is, wherever the pointer rests on it.
    QString FullPath =
        QDir::toNativeSeparators(QFileInfo(QString::fromStdString(File)).absoluteFilePath());
    Item->setData(ColumnNumber, PathRole, FullPath);
    Item->SetTips(FullPath);
    ListViewGames->addTopLevelItem(Item);
}

void TFormMain::UpdateGameNames() {
    for (int i = 0; i < ListViewGames->RowCount(); ++i) {
        TGameItem* Row = ListViewGames->Row(i);
        Row->Data.MenuName = FitMenuName(FRomloom->Input(), Row->Data.SourceName(),
                                         Row->Data.HasName, uint32_t(i + 1))
                                 .Text;
        Row->setText(ColumnNumber, QString::number(i + 1));
        Row->setText(ColumnName, QString::fromStdString(Row->Data.MenuName));
    }
    RefreshCheck();
    RefreshScreenPreview();
}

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
            for (std::string& Game : ExpandGameFile(File, MenuItemGameSubfolders->isChecked()))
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
    QStringList Problems;
    Guarded([&] {
        AfterListChange([&] {
            for (const std::string& File : ExpandFolders(Files, Problems)) {
                if (int64_t(ListViewGames->RowCount()) >= FRomloom->Input().Machine.MaxGames)
                    Fail("too many games for this machine");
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
}

// One message for every file or line that could not be used, each with its
// reason: the first twenty named, the rest counted.
void TFormMain::ShowProblems(const QStringList& Problems, const char* One, const char* Many) {
    if (Problems.isEmpty())
        return;
    QString Text = Problems.size() == 1 ? QString(One) : QString(Many).arg(Problems.size());
    constexpr int NamedLines = 20;
    Text += "\n\n" + QStringList(Problems.mid(0, NamedLines)).join('\n');
    if (Problems.size() > NamedLines)
        Text += QString("\nand %1 more").arg(Problems.size() - NamedLines);
    FDesktop.ShowError(this, AppTitle, Text);
}

void TFormMain::ToolButtonGameRemoveClick() {
    AfterListChange([this] {
        int First = ListViewGames->FirstSelected();
        if (First < 0)
            return;
        qDeleteAll(ListViewGames->selectedItems());
        int Rows = ListViewGames->RowCount();
        if (Rows > 0) {
            QTreeWidgetItem* Row = ListViewGames->Row(std::min(First, Rows - 1));
            ListViewGames->setCurrentItem(Row);
            Row->setSelected(true);
        }
    });
}

void TFormMain::MoveSelectedRows(bool Up) {
    QTreeWidgetItem* Current = ListViewGames->currentItem();
    {
        // One update of the list: no repaint and no selection events between swaps.
        QSignalBlocker Quiet(ListViewGames);
        ListViewGames->setUpdatesEnabled(false);
        int Rows = ListViewGames->RowCount();
        if (Up) {
            for (int i = 1; i < Rows; ++i)
                if (ListViewGames->IsSelected(i) && !ListViewGames->IsSelected(i - 1))
                    ListViewGames->SwapRows(i - 1);
        } else {
            for (int i = Rows - 2; i >= 0; --i)
                if (ListViewGames->IsSelected(i) && !ListViewGames->IsSelected(i + 1))
                    ListViewGames->SwapRows(i);
        }
        if (Current)
            ListViewGames->setCurrentItem(Current, 0, QItemSelectionModel::NoUpdate);
        ListViewGames->setUpdatesEnabled(true);
    }
}

void TFormMain::ToolButtonGameMoveUpClick() {
    AfterListChange([this] { MoveSelectedRows(true); });
}

void TFormMain::ToolButtonGameMoveDownClick() {
    AfterListChange([this] { MoveSelectedRows(false); });
}

void TFormMain::ToolButtonGameListClearClick() {
    try {
        ListViewGames->clear();
    } catch (...) {
        UpdateControls();
        throw;
    }
    UpdateControls();
    // The gauges and the screen drawing show the empty list.
    UpdateGameNames();
}

void TFormMain::SelectAllClick() {
    ListViewGames->selectAll();
}

void TFormMain::ListViewGamesDblClick() {
    int Row = ListViewGames->FirstSelected();
    QString Emulator = EditFileEmulator->text();
    if (Row < 0 || Emulator.isEmpty())
        return;
    FDesktop.StartProgram(Emulator,
                          {QString::fromStdString(ListViewGames->Row(Row)->Data.FileName)});
}

// --- List files ---

void TFormMain::ToolButtonGameListSaveClick() {
    TFileDialogSetup Setup;
    Setup.Caption = "Save game list";
    Setup.Filters = ListFilters;
    Setup.DefaultSuffix = "txt";
    QString File = FDesktop.SaveFile(this, Setup);
    if (File.isEmpty())
        return;
    std::vector<std::string> Lines;
    std::vector<std::filesystem::path> Games;
    for (int i = 0; i < ListViewGames->RowCount(); ++i) {
        const TListItemData& Data = ListViewGames->Row(i)->Data;
        // Its line would read back as two: the list is not written at all.
        if (!FitsListLine(Data.FileName))
            Fail("%s: a game list cannot name a file whose name holds a line break; the list "
                 "was not saved",
                 PrintableText(Data.FileName).c_str());
        Lines.push_back(GameListLine(Data.FileName, Data.HasName, Data.Chosen));
        Games.push_back(PathFromUtf8(Data.FileName));
    }
    // A list saved over one of its own games would destroy that game.
    RefuseWritingOverInputs(PathFromUtf8(File.toStdString()), Games);
    WriteGameList(PathFromUtf8(File.toStdString()), Lines);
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
    QStringList Problems, OptionProblems;
    size_t LeftOut = 0;
    uint32_t Limit = FRomloom->Input().Machine.MaxGames;
    Guarded([&] {
        AfterListChange([&] {
            // The list is replaced only once the whole file has been read, and
            // read no further than the machine takes, as make reads it.
            TGameListFile Read = ReadGameListFile(PathFromUtf8(FileName.toStdString()), Limit);
            LeftOut = Read.LeftOut;
            ListViewGames->clear();
            // Every game that loads is kept; each line that cannot be used is named.
            std::string List = QDir::toNativeSeparators(FileName).toStdString();
            TakeListOptions(Read.Options, List, OptionProblems);
            for (const TGameListEntry& Entry : Read.Entries)
                LoadListEntry(Entry, List, LeftOut, Problems);
        });
    });
    ShowProblems(OptionProblems, "1 option of the game list could not be used:",
                 "%1 options of the game list could not be used:");
    ShowProblems(Problems, "1 line of the game list could not be used:",
                 "%1 lines of the game list could not be used:");
    if (LeftOut > 0)
        FDesktop.ShowError(
            this, AppTitle,
            QString("%1 takes at most %2 games: the last %3 of the game list %4 left out.")
                .arg(QString::fromUtf8(FindMachine(uint32_t(FMachine))->DisplayName))
                .arg(Limit)
                .arg(LeftOut == 1 ? QString("game") : QString("%1 games").arg(LeftOut))
                .arg(LeftOut == 1 ? "was" : "were"));
}

// One row of a list file: its game, or the games of the folder it names, up
// to the machine's limit; the games past it are counted in LeftOut.
void TFormMain::LoadListEntry(const TGameListEntry& Entry, const std::string& List,
                              size_t& LeftOut, QStringList& Problems) {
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
            ++LeftOut;
            continue;
        }
        try {
            AddGameToList(File, Entry.HasName && !Folder, Entry.Name);
        } catch (const std::exception& Failure) {
            Problems << QString::fromStdString(ListLineMessage(List, Entry.Line, Failure.what()));
        }
    }
}
