// Make and Test and the two path boxes.
#include "ui/FormMain.h"

#include "app/Build.h"
#include "app/BuildReport.h"
#include "app/ImageFile.h"
#include "app/Mame.h"
#include "base/Error.h"
#include "builder/MenuOptions.h"
#include "builder/Romloom.h"
#include "builder/SplitHalves.h"
#include "machines/Catalog.h"
#include "machines/MameDrivers.h"
#include "machines/OpenMenu.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "ui/Desktop.h"
#include "ui/GameListView.h"
#include "ui/Notices.h"
#include "ui/TypedPath.h"
#include "ui/Window.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// toStdString gives UTF-8, which is the encoding PathFromUtf8 takes, so a file name outside ASCII
// goes through both steps unchanged.
std::filesystem::path PathOf(const QString& File) {
    return PathFromUtf8(File.toStdString());
}

// An empty box stays an empty folder and does not reach QFileInfo. A bare file name is resolved
// against the current directory by absolutePath.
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

TBuildInput TFormMain::BuildInput(bool NesHeader) const {
    TBuildInput Input;
    Input.Machine = uint32_t(FMachine);
    Input.Chunks = FChunks;
    Input.Options = FRomloom->Input().Options;
    Input.Header = NesHeader;
    Input.Games = ListViewGames->Model()->BuildGames();
    return Input;
}

QString TFormMain::RowFile(uint32_t Row) const {
    if (Row >= uint32_t(ListViewGames->RowCount()))
        return {};
    return QDir::toNativeSeparators(
        QString::fromStdString(ListViewGames->Row(int(Row)).Game.FileName));
}

TBuildResult TFormMain::BuildImage(const TBuildInput& Input) {
    try {
        return BuildGames(Input);
    } catch (const TRomloomError& Error) {
        // A failure that concerns one game selects its row and names its file.
        int Row = int(Error.Game());
        if (Error.Game() == TRomloomError::NoGame || Row >= ListViewGames->RowCount())
            throw;
        ListViewGames->SetCurrentRow(Row);
        std::string Message = GameMessage(RowFile(uint32_t(Row)).toStdString(), Error.what());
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
        throw TRomloomError(Message, Error.MissingFirmwareOf(), Error.Remedy());
    }
}

// The build's notices as the window says them, one paragraph each; the split
// games come in a message of their own (Save report lists each).
QString TFormMain::NoticesText(const TBuildResult& Result, bool SplitHalves) const {
    QStringList Paragraphs;
    for (const TNotice& Notice : Result.Notices)
        if ((Notice.Kind == TNoticeKind::SplitHalves) == SplitHalves)
            Paragraphs << WindowNoticeText(Notice, RowFile(Notice.Game), uint32_t(FMachine));
    Paragraphs.removeDuplicates(); // a game given twice is told of once
    return Paragraphs.join("\n\n");
}

void TFormMain::RunBuild(const char* Command, const std::function<void()>& Build) {
    // A build never uses firmware other than the machine box shows.
    if (RefreshFirmware()) {
        FDesktop.ShowWarning(
            this, QString("The firmware of %1 has changed since the window "
                          "showed it: it is now %2.\n\nCheck the options and "
                          "press %3 again.")
                      .arg(QString::fromUtf8(FindMachine(uint32_t(FMachine))->DisplayName),
                           FirmwareState(uint32_t(FMachine)), Command));
        return;
    }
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
        TBuildResult Result = BuildImage(BuildInput(false));
        FLastBuild = Result.Notices;
        RefuseWritingOverInputs(PathOf(Output), Result.Inputs);
        if (!MayReplaceOutput(Output))
            return;
        WriteFileAtomic(PathOf(Output), Result.Image);
        RememberOutput(Output);
        FLastReport = BuildReportText(*Result.Builder, Result.Image,
                                      WindowOptionName("--same-half").toStdString());
        FLastImage = Output;
        ButtonSaveReport->setEnabled(true);
        MenuItemSaveReport->setEnabled(true);
        ButtonSaveReport->setToolTip(QString::asprintf(
            "Save the report of the last Make (ROM Space Used: %.2f%%)", Result.RomSpaceUsed));
        QString Text = QString::asprintf("ROM Space Used: %.2f%%", Result.RomSpaceUsed);
        Text += "\n" + Capitalised(QString::fromStdString(WrittenText(DescribeWritten(
                           QDir::toNativeSeparators(Output).toStdString(), Result.Image))));
        if (QString Notices = NoticesText(Result, false); !Notices.isEmpty())
            Text += "\n\n" + Notices;
        ShowOutcome(Result, Text);
        ShowSplitGames(Result);
    });
}

void TFormMain::ShowSplitGames(const TBuildResult& Result) {
    if (QString Text = NoticesText(Result, true); !Text.isEmpty())
        FDesktop.ShowWarning(this, Text);
}

// With the warning icon when a notice warns; that the open menu stood in for
// missing firmware is only information.
void TFormMain::ShowOutcome(const TBuildResult& Result, const QString& Text) {
    bool Warns =
        std::any_of(Result.Notices.begin(), Result.Notices.end(), [](const TNotice& Notice) {
            return Notice.Kind != TNoticeKind::OpenMenuUsed &&
                   Notice.Kind != TNoticeKind::SplitHalves;
        });
    if (Warns)
        FDesktop.ShowWarning(this, Text);
    else
        FDesktop.ShowInformation(this, Text);
}

// The flat image, as the machine holds it, in a fresh rom folder, and MAME
// started on the machine's driver. The previous Test's folder goes first: its
// MAME read the files when it started.
void TFormMain::TestInMame(const TMameDriver& Driver) {
    TBuildResult Result = BuildImage(BuildInput(false));
    FLastBuild = Result.Notices;
    RemoveMameFolder();
    FMameFolder = CreateMameRomFolder();
    std::vector<std::string> Warnings =
        WriteMameRomFolder(FMameFolder, Driver, Result.Image, FRomloom->ChunkSource());
    ShowBuildNotices(Result);
    for (const std::string& Warning : Warnings)
        FDesktop.ShowWarning(this, Sentence(QString::fromStdString(Warning)));
    QStringList Arguments;
    for (const std::string& Argument : MameArguments(Driver, FMameFolder))
        Arguments << QString::fromStdString(Argument);
    try {
        FDesktop.StartProgram(EditFileEmulator->text(), Arguments);
    } catch (...) {
        RemoveMameFolder(); // no MAME reads it: its image goes at once
        throw;
    }
}

// Test shows no message of its own: the build's notices, when there are any.
void TFormMain::ShowBuildNotices(const TBuildResult& Result) {
    if (QString Text = NoticesText(Result, false); !Text.isEmpty())
        ShowOutcome(Result, Text);
    ShowSplitGames(Result);
}

void TFormMain::RemoveMameFolder() {
    if (FMameFolder.empty())
        return;
    ReleaseMameRomFolder(FMameFolder);
    // The error_code form of remove_all does not throw when a file cannot be deleted, for instance
    // because a running program holds it. The field is cleared either way.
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
        TBuildInput Input = BuildInput(true);
        Input.TestPatch = true;
        TBuildResult Result = BuildImage(Input);
        FLastBuild = Result.Notices;
        RefuseWritingOverInputs(PathOf(TestFile), Result.Inputs);
        WriteFileAtomic(PathOf(TestFile), Result.Image);
        ShowBuildNotices(Result);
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
    // setText does not raise editingFinished, and CreateControls connects nothing to this box's
    // textChanged, so the controls are refreshed by hand.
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
