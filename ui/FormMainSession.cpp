// What the main window finds and keeps on its own: the default output file,
// the output path check, and the game list kept from one run to the next.
#include "ui/FormMain.h"

#include "core/ChunkStore.h"
#include "core/Error.h"
#include "core/GameList.h"
#include "core/Paths.h"
#include "ui/Desktop.h"
#include "ui/GameListView.h"
#include "ui/TypedPath.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// Whether a file can be made in Folder: tried, since permission bits say
// nothing on Windows and nothing to root.
bool TakesFiles(const QString& Folder) {
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
        return false;
    QTemporaryFile Probe(Folder + "/.romloom-probe-XXXXXX");
    return Probe.open();
}

// A folder of installed programs, where no output belongs even when the user
// (root, or an administrator) could write there.
bool IsInstalledProgramsFolder(const QString& Folder) {
    QString Path = QDir::cleanPath(QDir::fromNativeSeparators(Folder)) + "/";
#ifdef _WIN32
    for (const char* Variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        QString Programs = qEnvironmentVariable(Variable);
        if (!Programs.isEmpty() &&
            Path.startsWith(QDir::cleanPath(QDir::fromNativeSeparators(Programs)) + "/",
                            Qt::CaseInsensitive))
            return true;
    }
    return false;
#else
    return Path.startsWith("/usr/") || Path.startsWith("/opt/") || Path.startsWith("/snap/");
#endif
}

// At most this many missing games are named in the message at start.
constexpr int NamedMissingGames = 10;

} // namespace

// A portable copy writes beside itself; an installed one (or one whose folder
// the user cannot write) into the user's documents folder, or the home folder
// where there is no documents folder.
QString TFormMain::DefaultOutputPath() const {
    QString Folder = FDesktop.ProgramFolder();
    if (IsInstalledProgramsFolder(Folder) || !TakesFiles(Folder)) {
        Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
            Folder = QDir::homePath();
    }
    return QDir::toNativeSeparators(Folder + "/rom.bin");
}

QString TFormMain::OutputFile() {
    QString File = CleanTypedPath(EditFileOutput->text());
    if (File != EditFileOutput->text())
        EditFileOutput->setText(File);
    if (File.isEmpty())
        Fail("no output file: type its full path or choose it with the \"...\" button");
    if (QFileInfo(File).isRelative())
        Fail("the output file \"%s\" is not a full path", File.toStdString().c_str());
    return File;
}

std::filesystem::path TFormMain::LastGameListFile() {
    return TChunkStore::UserFirmwareFolder().parent_path() / "last-game-list.txt";
}

void TFormMain::KeepGameList() {
    std::filesystem::path File = LastGameListFile();
    std::vector<std::string> Lines;
    for (int i = 0; i < ListViewGames->RowCount(); ++i) {
        const TListItemData& Data = ListViewGames->Row(i)->Data;
        QString Game = QString::fromStdString(Data.FileName);
        QString Full = QDir::toNativeSeparators(QFileInfo(Game).absoluteFilePath());
        Lines.push_back(GameListLine(Full.toStdString(), Data.HasName, Data.Chosen));
    }
    std::error_code Error;
    if (Lines.empty()) {
        std::filesystem::remove(File, Error);
        return;
    }
    std::filesystem::create_directories(File.parent_path(), Error);
    WriteGameList(File, Lines);
}

// Adds the games of the last run that are still there; those that are gone
// or no longer load are named in one message.
void TFormMain::RestoreGameList() {
    std::filesystem::path File = LastGameListFile();
    std::error_code Error;
    if (!std::filesystem::is_regular_file(File, Error))
        return;
    QStringList Missing;
    AfterListChange([&] {
        for (const TGameListEntry& Entry : ReadGameListEntries(File)) {
            QString Game = QString::fromStdString(Entry.FileName);
            if (!QFileInfo(Game).isFile()) {
                Missing << QDir::toNativeSeparators(Game);
                continue;
            }
            try {
                AddGameToList(Game, Entry.HasName, Entry.Name);
            } catch (const std::exception& Failure) {
                Missing << QDir::toNativeSeparators(Game) + ": " +
                               QString::fromUtf8(Failure.what());
            }
        }
    });
    if (Missing.isEmpty())
        return;
    QString Text =
        Missing.size() == 1
            ? QString("1 game of the last game list is no longer there and was left out:")
            : QString("%1 games of the last game list are no longer there and were left "
                      "out:")
                  .arg(Missing.size());
    Text += "\n\n" + QStringList(Missing.mid(0, NamedMissingGames)).join('\n');
    if (Missing.size() > NamedMissingGames)
        Text += QString("\nand %1 more").arg(Missing.size() - NamedMissingGames);
    FDesktop.ShowInformation(this, Text);
}
