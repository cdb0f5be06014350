// Open image: the games of a built image, written out as files and listed.
#include "ui/FormMain.h"

#include "core/Files.h"
#include "core/Paths.h"
#include "machines/ImageExtract.h"
#include "machines/ImageReader.h"
#include "ui/Desktop.h"
#include "ui/GameListView.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QStringList ImageFilters = {"ROM Images (*.bin *.nes)", "All Files (*)"};
} // namespace

void TFormMain::MenuItemOpenImageClick() {
    TFileDialogSetup Setup;
    Setup.Caption = "Open image";
    Setup.Filters = ImageFilters;
    QString Image = FDesktop.OpenFile(this, Setup);
    if (Image.isEmpty())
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

void TFormMain::OpenImage(const QString& ImageFile, const QString& Folder) {
    Guarded([&] {
        std::filesystem::path ImagePath = PathFromUtf8(ImageFile.toStdString());
        std::vector<uint8_t> Bytes = ReadWholeFile(ImagePath);
        TImageContents Contents = ReadImage(uint32_t(FMachine), Bytes);
        ExtractGames(Contents, Bytes, PathFromUtf8(Folder.toStdString()), ImagePath, true);
        LoadGameList(QString::fromStdString(
            Utf8FromPath(PathFromUtf8(Folder.toStdString()) / ExtractListName)));
    });
}
