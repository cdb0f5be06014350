// Make and Test and the two path boxes.
#include "ui/FormMain.h"

#include "app/BuildReport.h"
#include "base/Error.h"
#include "platform/Files.h"
#include "app/ImageFile.h"
#include "app/Mame.h"
#include "machines/OpenMenu.h"
#include "platform/Paths.h"
#include "builder/Romloom.h"
#include "builder/SplitHalves.h"
#include "machines/TestPatch.h"
#include "machines/Catalog.h"
#include "machines/MameDrivers.h"
#include "ui/Desktop.h"
#include "ui/GameListView.h"
#include "ui/TypedPath.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

std::filesystem::path PathOf(const QString& File) {
    return PathFromUtf8(File.toStdString());
}

QString FolderOf(const QString& File) {
    return File.isEmpty() ? QString() : QFileInfo(File).absolutePath();
}

QStringList ProgramFilters() {
#ifdef _WIN32
    return {"Application (*.exe)", "All Files (*)"};
#else
    // Programs here carry no ".exe" ending: the first filter shows executable files.
    return {"Programs (*)", "All Files (*)"};
#endif
}

} // namespace

std::vector<uint8_t> TFormMain::BuildImage(bool NesHeader) {
    std::vector<uint8_t> Image;
    try {
        FRomloom->Clear();
        for (int i = 0; i < ListViewGames->RowCount(); ++i) {
            const TListItemData& Data = ListViewGames->Row(i)->Data;
            FRomloom->AddGame(PathFromUtf8(Data.FileName), Data.Name2);
        }
        FRomloom->Make(Image, NesHeader);
    } catch (const TRomloomError& Error) {
        // A failure that concerns one game selects its row and names its file.
        int Row = int(Error.Game());
        if (Error.Game() == TRomloomError::NoGame || Row >= ListViewGames->RowCount())
            throw;
        QTreeWidgetItem* Item = ListViewGames->Row(Row);
        ListViewGames->clearSelection();
        ListViewGames->setCurrentItem(Item);
        Item->setSelected(true);
        ListViewGames->scrollToItem(Item);
        QString File = QDir::toNativeSeparators(
            QString::fromStdString(ListViewGames->Row(Row)->Data.FileName));
        std::string Message = GameMessage(File.toStdString(), Error.what());
        // Make stops at the first game it cannot take, which need not be the
        // first refused row; the first is named and the others counted.
        int First = Row, Refused = 1;
        for (int i = 0; i < int(FLastCheck.MenuNames.size()); ++i)
            if (i != Row && FLastCheck.Refused(uint32_t(i))) {
                First = std::min(First, i);
                ++Refused;
            }
        if (Refused > 1)
            Message += Format(".\n\nGame %d is the first refused row; %d more %s refused, marked "
                              "in red in the list",
                              First + 1, Refused - 1, Refused == 2 ? "is" : "are");
        throw TRomloomError(Message);
    }
    return Image;
}

void TFormMain::RunBuild(const char* Command, const std::function<void()>& Build) {
    try {
        Build();
    } catch (const TRomloomError& Error) {
        if (Error.MissingFirmwareOf() == TRomloomError::NoMachine)
            throw;
        OfferFirmwareImport(Error.MissingFirmwareOf(), Command);
    }
}

void TFormMain::ButtonMakeClick() {
    RunBuild("Make", [this] {
        QString Output = OutputFile();
        std::vector<uint8_t> Image = BuildImage(false);
        RefuseWritingOverInputs(PathOf(Output), FRomloom->InputFiles());
        if (!MayReplaceOutput(Output))
            return;
        WriteFileAtomic(PathOf(Output), Image);
        RememberOutput(Output);
        FLastReport = BuildReportText(*FRomloom, Image);
        FLastImage = Output;
        ButtonSaveReport->setEnabled(true);
        MenuItemSaveReport->setEnabled(true);
        ButtonSaveReport->setToolTip(QString::asprintf(
            "Save the report of the last Make (ROM Space Used: %.2f%%)", FRomloom->RomSpaceUsed()));
        QString Text = QString::asprintf("ROM Space Used: %.2f%%", FRomloom->RomSpaceUsed());
        Text += "\n" + QString::fromStdString(WrittenText(DescribeWritten(
                            QDir::toNativeSeparators(Output).toStdString(), Image)));
        if (FRomloom->UsedOpenMenu())
            Text += QString("\n\nThe image carries Romloom's own open menu, as no firmware of %1 "
                            "was found. Importing the machine's firmware brings its stock menu "
                            "back.")
                        .arg(QString::fromUtf8(FindMachine(FRomloom->Machine())->DisplayName));
        if (std::string Title = MenuTitleWarning(*FRomloom); !Title.empty()) {
            QString Line = QString::fromStdString(Title).replace("--title", "the title");
            Text += "\n\n" + Line.left(1).toUpper() + Line.mid(1) + ".";
        }
        FDesktop.ShowInformation(this, Text);
        ShowSplitGames();
    });
}

// One message for the games split across the halves; Save report lists each.
void TFormMain::ShowSplitGames() {
    std::string Summary = SplitHalfSummary(*FRomloom);
    if (Summary.empty())
        return;
    QString Text = QString::fromStdString(Summary);
    Text.replace("--same-half", "\"PRG and CHR in One Half\"");
    FDesktop.ShowInformation(this, Text.left(1).toUpper() + Text.mid(1) + ".");
}

// The flat image, as the machine holds it, in a fresh rom folder, and MAME
// started on the machine's driver. The previous Test's folder goes first: its
// MAME read the files when it started.
void TFormMain::TestInMame(const TMameDriver& Driver) {
    std::vector<uint8_t> Image = BuildImage(false);
    RemoveMameFolder();
    FMameFolder = CreateMameRomFolder();
    std::vector<std::string> Warnings =
        WriteMameRomFolder(FMameFolder, Driver, Image, FRomloom->ChunkSource());
    for (const std::string& Warning : Warnings)
        FDesktop.ShowInformation(this, QString::fromStdString(Warning));
    QStringList Arguments;
    for (const std::string& Argument : MameArguments(Driver, FMameFolder))
        Arguments << QString::fromStdString(Argument);
    FDesktop.StartProgram(EditFileEmulator->text(), Arguments);
}

void TFormMain::RemoveMameFolder() {
    if (FMameFolder.empty())
        return;
    ReleaseMameRomFolder(FMameFolder);
    std::error_code Ignored;
    std::filesystem::remove_all(FMameFolder, Ignored);
    FMameFolder.clear();
}

void TFormMain::ButtonTestClick() {
    RunBuild("Test", [this] {
        QString TestFile = OutputFile() + ".nes";
        EditFileEmulator->setText(CleanTypedPath(EditFileEmulator->text()));
        if (IsMame(EditFileEmulator->text().toStdString())) {
            const TMameDriver* Driver = FindMameDriver(uint32_t(FMachine));
            if (Driver && Driver->Driver)
                return TestInMame(*Driver);
            FDesktop.ShowInformation(
                this, QString::fromStdString(NoMameDriverText(uint32_t(FMachine))) + ".");
        }
        std::vector<uint8_t> Image = BuildImage(true);
        ApplyTestPatch(uint32_t(FMachine), Image);
        RefuseWritingOverInputs(PathOf(TestFile), FRomloom->InputFiles());
        WriteFileAtomic(PathOf(TestFile), Image);
        if (!EditFileEmulator->text().isEmpty())
            FDesktop.StartProgram(EditFileEmulator->text(), {TestFile});
    });
}

void TFormMain::ButtonBrowseFileOutputClick() {
    QString Current = EditFileOutput->text();
    TFileDialogSetup Setup;
    Setup.Caption = "Output file";
    Setup.Filters = {"ROM Files (*.bin)", "All Files (*)"};
    Setup.DefaultSuffix = "bin";
    Setup.Folder = FolderOf(Current);
    Setup.FileName = Current;
    QString File = FDesktop.SaveFile(this, Setup);
    if (File.isEmpty())
        return;
    EditFileOutput->setText(QDir::toNativeSeparators(File));
    UpdateControls();
}

void TFormMain::ButtonBrowseFileEmulatorClick() {
    QString Current = EditFileEmulator->text();
    TFileDialogSetup Setup;
    Setup.Caption = "Emulator";
    Setup.Filters = ProgramFilters();
#ifndef _WIN32
    Setup.ExecutablesFirst = true;
#endif
    Setup.Folder = FolderOf(Current);
    Setup.FileName = Current;
    QString File = FDesktop.OpenFile(this, Setup);
    if (File.isEmpty())
        return;
    EditFileEmulator->setText(QDir::toNativeSeparators(File));
    UpdateControls();
}
