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
#include "ui/Desktop.h"
#include "ui/GameListView.h"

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

void TFormMain::AddGameToList(const QString& FileName, bool HasName, const std::string& Name) {
    std::string File = FileName.toStdString();
    TNesGame Game;
    Game.LoadFromFile(PathFromUtf8(File));
    TListItemData Data;
    Data.FileName = File;
    Data.Name1 = BaseName(File);
    Data.HasName = HasName;
    Data.Chosen = Name;
    Data.Check = DescribeGame(Game, File);
    Data.Name2 =
        FitMenuName(*FRomloom, Data.SourceName(), Data.HasName,
                    uint32_t(ListViewGames->RowCount() + 1))
            .Text;
    auto* Item = new TGameItem(std::move(Data));
    // Named only on request (F2 or the pop-up menu).
    Item->setFlags(Item->flags() | Qt::ItemIsEditable);
    Item->setText(ColumnNumber, QString::number(ListViewGames->RowCount() + 1));
    Item->setText(ColumnName, QString::fromStdString(Item->Data.Name2));
    Item->setText(ColumnPrgSize, SizeCell(Game.PrgSize()));
    Item->setText(ColumnChrSize, SizeCell(Game.ChrSize()));
    Item->setData(ColumnPrgSize, SizeTipRole, SizeTip("PRG size", Game.PrgSize()));
    Item->setData(ColumnChrSize, SizeTipRole, SizeTip("CHR size", Game.ChrSize()));
    Item->setText(ColumnMapper, MapperCell(Game));
    Item->setText(ColumnMirror, Game.Mirroring() == 0 ? "H" : "V");
    // The row tells which file it is, wherever the pointer rests on it.
    QString FullPath = QDir::toNativeSeparators(QFileInfo(FileName).absoluteFilePath());
    Item->setData(ColumnNumber, PathRole, FullPath);
    Item->SetTips(FullPath);
    ListViewGames->addTopLevelItem(Item);
}

void TFormMain::UpdateGameNames() {
    for (int i = 0; i < ListViewGames->RowCount(); ++i) {
        TGameItem* Row = ListViewGames->Row(i);
        Row->Data.Name2 =
            FitMenuName(*FRomloom, Row->Data.SourceName(), Row->Data.HasName, uint32_t(i + 1)).Text;
        Row->setText(ColumnNumber, QString::number(i + 1));
        Row->setText(ColumnName, QString::fromStdString(Row->Data.Name2));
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
QStringList TFormMain::ExpandFolders(const QStringList& Files, QStringList& Problems) {
    QStringList Games;
    bool Recursive = MenuItemGameSubfolders->isChecked();
    for (const QString& File : Files) {
        std::filesystem::path Path = PathFromUtf8(File.toStdString());
        if (!IsFolder(Path)) {
            Games << File;
            continue;
        }
        QString Native = QDir::toNativeSeparators(File);
        try {
            std::vector<std::filesystem::path> Found = GamesInFolder(Path, Recursive);
            if (Found.empty())
                Problems << QString(Recursive ? "%1: no .nes files in the folder or its subfolders"
                                              : "%1: no .nes files in the folder")
                                .arg(Native);
            for (const std::filesystem::path& Game : Found)
                Games << QString::fromStdString(Utf8FromPath(Game));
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
QString TFormMain::GameProblem(const QString& File, const std::exception& Failure) {
    QString Native = QDir::toNativeSeparators(File);
    QString Reason = QString::fromUtf8(Failure.what());
    if (Reason.contains(File) || Reason.contains(Native))
        return Reason;
    return QString::fromStdString(GameMessage(Native.toStdString(), Failure.what()));
}

void TFormMain::AddGames(const QStringList& Files) {
    QStringList Problems;
    Guarded([&] {
        AfterListChange([&] {
            for (const QString& File : ExpandFolders(Files, Problems)) {
                if (int64_t(ListViewGames->RowCount()) >= FRomloom->GetMaxGameCount())
                    Fail("too many games for this machine");
                try {
                    AddGameToList(File);
                } catch (const std::exception& Failure) {
                    Problems << GameProblem(File, Failure);
                }
                FPathGameAdd = FolderOf(File);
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
    Guarded([&] {
        AfterListChange([&] {
            // The list is replaced only once the whole file has been read.
            TGameListFile Read = ReadGameListFile(PathFromUtf8(FileName.toStdString()));
            ListViewGames->clear();
            // Every game that loads is kept; each line that cannot be used is named.
            std::string List = QDir::toNativeSeparators(FileName).toStdString();
            TakeListOptions(Read.Options, List, OptionProblems);
            for (const TGameListEntry& Entry : Read.Entries) {
                try {
                    AddGameToList(QString::fromStdString(Entry.FileName), Entry.HasName,
                                  Entry.Name);
                } catch (const std::exception& Failure) {
                    Problems << QString::fromStdString(
                        ListLineMessage(List, Entry.Line, Failure.what()));
                }
            }
        });
    });
    ShowProblems(OptionProblems, "1 option of the game list could not be used:",
                 "%1 options of the game list could not be used:");
    ShowProblems(Problems, "1 line of the game list could not be used:",
                 "%1 lines of the game list could not be used:");
}
