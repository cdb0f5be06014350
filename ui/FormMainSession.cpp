// What the main window finds and keeps on its own: the default output file,
// the output path check, and the game list kept from one run to the next.
#include "ui/FormMain.h"

#include "firmware/ChunkStore.h"
#include "base/Error.h"
#include "app/GameList.h"
#include "platform/Paths.h"
#include "platform/Files.h"
#include "app/ImageFile.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "machines/ImageReader.h"
#include "ui/Desktop.h"
#include "ui/GameListView.h"
#include "ui/SettingsPlace.h"
#include "ui/TypedPath.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <optional>

namespace {

// Whether a file can be made in Folder: tried, since permission bits say
// nothing on Windows and nothing to root.
bool TakesFiles(const QString& Folder) {
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
        return false;
    QTemporaryFile Probe(Folder + "/.romloom-probe-XXXXXX");
    return Probe.open();
}

} // namespace

// The machine other than Machine whose image File holds, read through its
// tables; none when File reads as Machine's image or as no machine's.
std::optional<uint32_t> TFormMain::OtherMachineOfImage(const std::filesystem::path& File,
                                                       uint32_t Machine) {
    std::error_code Error;
    uintmax_t Size = std::filesystem::file_size(File, Error);
    bool Sized = false;
    for (const TMachineInfo& Info : Machines())
        Sized = Sized || (!Error && (Size == Info.RomSize || Size == Info.RomSize + 16));
    if (!Sized)
        return std::nullopt;
    std::vector<uint8_t> Bytes;
    try {
        Bytes = ReadWholeFile(File);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto Reads = [&](uint32_t Number) {
        try {
            ReadImage(Number, Bytes);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    if (Reads(Machine))
        return std::nullopt;
    for (const TMachineInfo& Info : Machines())
        if (Info.Number != Machine && Reads(Info.Number))
            return Info.Number;
    return std::nullopt;
}

namespace {

// At most this many missing games are named in the message at start.
constexpr int NamedMissingGames = 10;

} // namespace

// Beside a portable copy that can take it; else into the user's documents
// folder, or the home folder where there is none (or it takes no file), never
// beside an installed program. Once an output was chosen, the settings keep
// its folder.
QString TFormMain::DefaultOutputPath() const {
    QString Folder = FDesktop.ProgramFolder();
    if (!IsPortableFolder(Folder) || !TakesFiles(Folder))
        Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (Folder.isEmpty() || !TakesFiles(Folder))
        Folder = QDir::homePath();
    return QDir::toNativeSeparators(Folder + "/" + DefaultOutputName(uint32_t(FMachine)));
}

// The folder of the output file, where the window's other file dialogs start.
QString TFormMain::OutputFolder() const {
    return QFileInfo(EditFileOutput->text()).absolutePath();
}

// "bittboy.bin": each machine's image has a name of its own.
QString TFormMain::DefaultOutputName(uint32_t Machine) {
    return QString::fromStdString(DefaultImageName(Machine));
}

// An output that still carries the previous machine's own name takes the new
// machine's, so that switching machines does not build over the other image.
void TFormMain::FollowMachineInOutput(uint32_t Previous) {
    QString Output = EditFileOutput->text();
    if (Output.isEmpty() || uint32_t(FMachine) == Previous)
        return;
    QFileInfo File(Output);
    if (File.fileName() != DefaultOutputName(Previous))
        return;
    QString Folder = Output.left(Output.size() - File.fileName().size());
    EditFileOutput->setText(Folder + DefaultOutputName(uint32_t(FMachine)));
}

// An existing output that holds another machine's image is replaced only when
// the user says so: one this window wrote for another machine, or one whose
// tables read as another machine's and not as this one's.
bool TFormMain::MayReplaceOutput(const QString& Output) {
    std::filesystem::path Path = PathFromUtf8(Output.toStdString());
    std::error_code Error;
    if (!std::filesystem::is_regular_file(Path, Error))
        return true;
    std::optional<uint32_t> Other;
    if (auto Written = FWrittenFor.find(QFileInfo(Output).absoluteFilePath());
        Written != FWrittenFor.end() && Written->second != uint32_t(FMachine))
        Other = Written->second;
    if (!Other)
        Other = OtherMachineOfImage(Path, uint32_t(FMachine));
    if (!Other)
        return true;
    TQuestion Question;
    Question.Caption = AppTitle;
    Question.Text = QString("%1 holds an image of %2.\n\nReplace it with the image of %3?")
                        .arg(QDir::toNativeSeparators(Output),
                             QString::fromUtf8(FindMachine(*Other)->DisplayName),
                             QString::fromUtf8(FindMachine(uint32_t(FMachine))->DisplayName));
    Question.DefaultNo = true;
    return FDesktop.Ask(this, Question);
}

void TFormMain::RememberOutput(const QString& Output) {
    FWrittenFor[QFileInfo(Output).absoluteFilePath()] = uint32_t(FMachine);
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

std::filesystem::path TFormMain::LastGameListFile() const {
    return ::LastGameListFile(FDesktop.ProgramFolder());
}

void TFormMain::KeepGameList() {
    std::filesystem::path File = LastGameListFile();
    std::vector<std::string> Lines;
    for (const TListItemData& Row : ListViewGames->Model()->Rows()) {
        const TBuildGame& Data = Row.Game;
        // The path as the file system has it, whatever its bytes; a row that
        // no list line can hold is not kept.
        std::error_code Failed;
        std::filesystem::path Full = std::filesystem::absolute(PathFromUtf8(Data.FileName), Failed);
        if (Failed || !FitsListLine(Utf8FromPath(Full)))
            continue;
        Lines.push_back(GameListLine(Utf8FromPath(Full.make_preferred()), Data.Chosen, Data.Name));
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
        // No more than the machine takes, as a loaded list.
        TGameListFile Kept = ReadGameListFile(File, FRomloom->Input().Machine.MaxGames);
        for (const TGameListEntry& Entry : Kept.Entries) {
            QString Game = QString::fromStdString(Entry.FileName);
            std::error_code Failed;
            if (!std::filesystem::is_regular_file(PathFromUtf8(Entry.FileName), Failed)) {
                Missing << QDir::toNativeSeparators(Game);
                continue;
            }
            try {
                AddGameToList(Entry.FileName, Entry.HasName, Entry.Name);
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
