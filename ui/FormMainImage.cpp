// Open image: the games of a built image, written out as files and listed.
#include "ui/FormMain.h"

#include "app/ImageExtract.h"
#include "machines/Catalog.h"
#include "machines/ImageReader.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "ui/Desktop.h"
#include "ui/GameListView.h"
#include "ui/MachinePanel.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace {

// Turns a built image back into game files and fills the game list from them.
// MenuItemOpenImageClick gathers the answers first: the image, a switch of machine when the image
// belongs to another one, consent to replace the listed games, and a target folder. OpenImage then
// does the work in one guarded run: it reads the image for the current machine, asks before
// replacing files, extracts the games and loads the list file written beside them.
const QStringList ImageFilters = {"ROM Images (*.bin *.nes)", "All Files (*)"};

// The question before files of the folder are replaced: the folder and the
// first few names in the text, every path behind "Show Details...", and No
// as the answer Enter gives, as the command line refuses without --force.
TQuestion ReplaceQuestion(const QString& Folder, const std::vector<std::filesystem::path>& Files) {
    constexpr size_t NamedFiles = 5;
    QStringList Names, Paths;
    for (const std::filesystem::path& File : Files) {
        QString Path = QString::fromStdString(Utf8FromPath(File));
        // With seven files, the text names five and adds "and 2 more", while Paths still takes all
        // seven for the details.
        if (size_t(Names.size()) < NamedFiles)
            Names << QFileInfo(Path).fileName();
        Paths << QDir::toNativeSeparators(Path);
    }
    QString Listed = Names.join(", ");
    if (Files.size() > NamedFiles)
        Listed += QString(" and %1 more").arg(Files.size() - NamedFiles);
    QString Where = QDir::toNativeSeparators(Folder);
    TQuestion Question;
    Question.Caption = AppTitle;
    // The several-argument form of arg() fills all places in one pass, so a "%1" inside a folder
    // or file name stays as it is.
    Question.Text =
        Files.size() == 1
            ? QString("%1 already holds a file named %2. Replace it?").arg(Where, Listed)
            : QString("%1 already holds %2 files of the same names: %3. Replace them?")
                  .arg(Where, QString::number(Files.size()), Listed);
    Question.Details = Paths.join('\n');
    Question.DefaultNo = true;
    return Question;
}

} // namespace

void TFormMain::MenuItemOpenImageClick() {
    TFileDialogSetup Setup;
    Setup.Caption = "Open image";
    Setup.Filters = ImageFilters;
    Setup.Folder = OutputFolder();
    QString Image = FDesktop.OpenFile(this, Setup);
    // An empty name is tested first, so a cancelled dialog never reaches the machine check.
    if (Image.isEmpty() || !FollowMachineOfImage(Image))
        return;
    int Rows = ListViewGames->RowCount();
    if (Rows > 0 &&
        !FDesktop.AskYesNo(this, AppTitle,
                           QString("The games of %1 will replace the %2 in the list. Go on?")
                               .arg(QDir::toNativeSeparators(Image),
                                    Rows == 1 ? QString("game") : QString("%1 games").arg(Rows))))
        return;
    TFileDialogSetup FolderSetup;
    FolderSetup.Caption = "Folder for the image's games";
    FolderSetup.Folder = QFileInfo(Image).absolutePath();
    QString Folder = FDesktop.ChooseFolder(this, FolderSetup);
    if (!Folder.isEmpty())
        OpenImage(Image, Folder);
}

bool TFormMain::FollowMachineOfImage(const QString& File) {
    std::optional<uint32_t> Other =
        OtherMachineOfImage(PathFromUtf8(File.toStdString()), uint32_t(FMachine));
    if (!Other)
        return true;
    QString Name = QString::fromUtf8(FindMachine(*Other)->DisplayName);
    TQuestion Question;
    Question.Caption = AppTitle;
    Question.Text = QString("%1 holds an image of %2, not of %3.\n\nSwitch to %2 and open it?")
                        .arg(QDir::toNativeSeparators(File), Name,
                             QString::fromUtf8(FindMachine(uint32_t(FMachine))->DisplayName));
    if (!FDesktop.Ask(this, Question))
        return false;
    // OpenImage hands FMachine to ReadImage, so the switch has to be made before this returns
    // true.
    PanelMachine->SelectMachine(*Other);
    ComboBoxMachineChange();
    return true;
}

void TFormMain::OpenImage(const QString& ImageFile, const QString& Folder) {
    Guarded([&] {
        std::filesystem::path ImagePath = PathFromUtf8(ImageFile.toStdString());
        std::vector<uint8_t> Bytes = ReadWholeFile(ImagePath);
        // Reading comes before any question or writing: an image that fails here leaves the folder
        // and the list as they were.
        TImageContents Contents = ReadImage(uint32_t(FMachine), Bytes);
        std::filesystem::path Target = PathFromUtf8(Folder.toStdString());
        // The question is asked only when some file would be replaced; No leaves the lambda before
        // anything is extracted.
        if (auto There = FilesExtractionReplaces(Contents, Target);
            !There.empty() && !FDesktop.Ask(this, ReplaceQuestion(Folder, There)))
            return;
        ExtractGames(Contents, Bytes, Target, ImagePath, true);
        // Going through LoadGameList makes the replaced rows one undoable change and puts the
        // extracted list among the recent ones.
        LoadGameList(QString::fromStdString(
            Utf8FromPath(PathFromUtf8(Folder.toStdString()) / ExtractListName)));
    });
}
