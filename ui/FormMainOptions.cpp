// Menu options, the commands' enabling, the machine box, machine information and About.
#include "ui/FormMain.h"

#include "base/Error.h"
#include "builder/MenuOptions.h"
#include "builder/Romloom.h"
#include "builder/SplitHalves.h"
#include "machines/Catalog.h"
#include "machines/Profiles.h"
#include "ui/Desktop.h"
#include "ui/FormMachineInfo.h"
#include "ui/GameListView.h"
#include "ui/MachinePanel.h"
#include "ui/MachinePicture.h"
#include "ui/OptionsPanel.h"
#include "ui/ScreenPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <tuple>

namespace {
// Keeps the window's controls, the builder's input and what is drawn from them in step. An option
// travels from PanelOptions into FRomloom->Input().Options first, and only then are names, check
// or preview refreshed, since they are worked out from the builder. ComboBoxMachineChange does the
// same for a new machine, swapping in that machine's own options on the way. UpdateControls works
// out which commands are enabled from the list, the emulator box and the last report. The
// remaining methods show the machine information, the About text and the README.
constexpr char CreditLine[] = "Made by Quillfen, 2026.";
constexpr char LicenceLine[] = "Released under the MIT License: free to use, copy, change and "
                               "pass on, without any warranty. The LICENSE file beside the "
                               "program holds its words.";
} // namespace

// The machine goes first, so the names are updated against its data. The second call is still
// needed: ComboBoxMachineChange copies the options to the builder only when the machine differs
// from the one before.
void TFormMain::ApplyOptions() {
    ComboBoxMachineChange();
    ApplyMenuOptionControls();
}

void TFormMain::ApplyMenuOptionControls() {
    FRomloom->Input().Options = PanelOptions->Options();
    UpdateGameNames();
}

// An options line describes the whole build, as make reads it: every control
// takes the line's value, and the machine's own where the line names none.
void TFormMain::TakeListOptions(const TListOptions& Listed, const std::string& List,
                                QStringList& Problems) {
    // Problems are passed on before the test for an options line, so they are reported even when
    // none was found and the controls stay untouched.
    for (const auto& [Line, Problem] : Listed.Problems)
        Problems << QString::fromStdString(ListLineMessage(List, Line, Problem));
    if (!Listed.Found)
        return;
    // A copy, because the table below holds references into it: setting Value in the loop changes
    // the field that SetOptions reads afterwards.
    TMenuOptions Options = Listed.Options;
    // A value the box does not offer leaves it at the machine's own value,
    // which a list extracted from a stock image often names.
    const std::tuple<TListBox, const char*, int32_t&> Values[] = {
        {TListBox::X, "--list-x", Options.ListX},
        {TListBox::Y, "--list-y", Options.ListY},
        {TListBox::W, "--list-w", Options.ListW},
        {TListBox::H, "--list-h", Options.ListH},
    };
    for (const auto& [Box, Option, Value] : Values) {
        if (PanelOptions->Offers(Box, Value))
            continue;
        // The message is made before Value is overwritten, so it names the number from the list.
        // If --list-x 500 is not offered, the message says 500, then ListX becomes -1 and the X
        // box shows its default.
        Problems << QString::fromStdString(ListLineMessage(
            List, Listed.LastLine,
            Format("%s %d is beyond the window's choices (%s); the box is left at default", Option,
                   Value, PanelOptions->Choices(Box).toStdString().c_str())));
        Value = -1;
    }
    PanelOptions->SetOptions(Options);
    ApplyMenuOptionControls();
}

// The builder gets the options whatever the effect; an effect not named below needs no refresh
// from here.
void TFormMain::MenuOptionChosen(TOptionEffect Effect) {
    FRomloom->Input().Options = PanelOptions->Options();
    if (Effect == TOptionEffect::Drawing)
        RefreshScreenPreview();
    else if (Effect == TOptionEffect::Names)
        UpdateGameNames();
    // Placement changes: the marks and the ROM space gauge with it.
    else if (Effect == TOptionEffect::Placement)
        RefreshCheck();
}

// Resets the machine in use only; what FMachineOptions keeps for the others stays.
void TFormMain::ButtonDefaultClick() {
    PanelOptions->SetOptions({});
    ApplyOptions();
}

void TFormMain::UpdateControls() {
    int Rows = ListViewGames->RowCount();
    int Selected = ListViewGames->SelectedCount();
    // Without a builder the limit is 0, so Rows < MaxGames fails even for an empty list and the
    // Add commands are disabled. With a limit of 100 they are enabled at 99 rows and disabled at
    // 100.
    int64_t MaxGames = FRomloom ? FRomloom->Input().Machine.MaxGames : 0;
    ToolButtonGameAdd->setEnabled(Rows < MaxGames);
    MenuItemGameAdd->setEnabled(Rows < MaxGames);
    MenuItemGameAddFolder->setEnabled(Rows < MaxGames);
    ToolButtonGameRemove->setEnabled(Selected > 0);
    MenuItemGameRemove->setEnabled(Selected > 0);
    ToolButtonGameMoveUp->setEnabled(Selected > 0);
    ToolButtonGameMoveDown->setEnabled(Selected > 0);
    ToolButtonGameListSave->setEnabled(Rows > 0);
    MenuItemGameListSave->setEnabled(Rows > 0);
    ToolButtonGameListLoad->setEnabled(true);
    ToolButtonGameListClear->setEnabled(Rows > 0);
    MenuItemSelectAll->setEnabled(Rows > 0);
    ButtonMake->setEnabled(Rows > 0);
    // Only an empty box counts as no emulator; whether the file exists is not checked here.
    bool HasEmulator = !EditFileEmulator->text().isEmpty();
    ButtonTest->setEnabled(Rows > 0 && HasEmulator);
    // A disabled Test says what it waits for.
    ButtonTest->setToolTip(
        Rows == 0      ? "Test needs games: add them to the list first"
        : !HasEmulator ? "Test needs an emulator: choose one with the \"...\" button beside "
                         "Emulator (MAME runs the image on the machine itself)"
                       : "Build the test image and open it in the emulator");
    MenuItemGameEditName->setEnabled(Selected > 0);
    // With no row selected, Tidy Names tidies every row.
    MenuItemGameTidyNames->setEnabled(Rows > 0);
    MenuItemGameSortByName->setEnabled(Rows > 1);
    ButtonSaveReport->setEnabled(!FLastReport.empty());
    MenuItemSaveReport->setEnabled(!FLastReport.empty());
}

// --- Machine ---

void TFormMain::ComboBoxMachineChange() {
    // Read before FMachine is overwritten, as both the options and the output name are carried
    // over from the old machine to the new.
    uint32_t Previous = uint32_t(FMachine);
    FMachine = int(PanelMachine->Machine());
    if (Previous != uint32_t(FMachine))
        SwitchMenuOptions(Previous, uint32_t(FMachine));
    FollowMachineInOutput(Previous);
    // Counted from one and padded to two digits: machine 0 gives "01", machine 9 gives "10".
    FMachineName = QString::asprintf("%.2d", FMachine + 1);
    FRomloom->Input().Machine = BuildMachine(uint32_t(FMachine));
    FOwnListPlace = OwnListPlace(uint32_t(FMachine), FRomloom->ChunkSource());
    PanelOptions->SetOwnPlace(FOwnListPlace);
    FRomloom->Input().OpenMenuX = OpenMenuListX(uint32_t(FMachine), FRomloom->ChunkSource());
    PanelOptions->EnableFor(FRomloom->Input().Machine.SupportFlags,
                            SharedLineHalf(uint32_t(FMachine)) != 0);
    // A picture that cannot be shown is reported, but the machine change
    // still finishes, so the window and the builder never disagree.
    QString PictureFailure;
    try {
        ShowMachinePicture();
    } catch (const std::exception& Error) {
        // Cleared so that the previous machine's picture does not stay beside the new machine's
        // name.
        ImageMachine->clear();
        PictureFailure = QString::fromUtf8(Error.what());
    }
    UpdateGameNames();
    if (!PictureFailure.isEmpty())
        ShowError(PictureFailure);
}

void TFormMain::SwitchMenuOptions(uint32_t From, uint32_t To) {
    // Saved before SetOptions overwrites the panel. Going from machine 2 to 5 and back stores 2's
    // options, gives 5 the defaults on its first visit, then finds 2's again. The entry of the
    // machine in use can be out of date, which is why the settings leave it out when writing the
    // group.
    FMachineOptions[From] = PanelOptions->Options();
    auto Kept = FMachineOptions.find(To);
    PanelOptions->SetOptions(Kept != FMachineOptions.end() ? Kept->second : TMenuOptions{});
    FRomloom->Input().Options = PanelOptions->Options();
}

void TFormMain::RefreshScreenPreview() {
    std::vector<TPreviewGame> Games;
    Games.reserve(size_t(ListViewGames->RowCount()));
    for (int i = 0; i < ListViewGames->RowCount(); ++i) {
        const TBuildGame& Game = ListViewGames->Row(i).Game;
        Games.push_back({Game.Name, Game.Chosen});
    }
    PanelOptions->Screen()->SetPreview(MenuPreview(*FRomloom, FOwnListPlace, Games));
    // Must follow SetPreview, because the request passes on the preview that the screen holds.
    RequestMenuPicture();
    PanelOptions->ShowListOffScreen();
}

// The picture is loaded before the label is touched, so a failure leaves the old one in place for
// the caller to clear.
void TFormMain::ShowMachinePicture() {
    ImageMachine->setPixmap(
        QPixmap::fromImage(LoadMachinePicture(FRomloom->ChunkSource(), uint32_t(FMachine))));
}

void TFormMain::ButtonMachineInfoClick() {
    TFormMachineInfo Dialog(this);
    Dialog.Fill(*FRomloom, uint32_t(FMachine));
    FDesktop.RunModal(Dialog);
    // The dialog only records what was asked for; the import or the forgetting runs once its modal
    // loop has ended.
    if (Dialog.ImportAsked())
        ImportFirmware(uint32_t(FMachine), nullptr);
    else if (Dialog.ForgetAsked())
        ForgetImportedFirmware(uint32_t(FMachine));
}

QString TFormMain::AboutText(const QString& Documentation) {
    QString Docs = Documentation.isEmpty()
                       ? QString("The documentation is the README and the docs folder of "
                                 "Romloom's source.")
                       : QString("<a href=\"%1\">Documentation</a>")
                             .arg(QUrl::fromLocalFile(Documentation).toString().toHtmlEscaped());
    // One arg call with all five texts fills the places in a single pass. Chained calls would
    // search text already inserted, and a "%1" in the documentation's path could be taken for a
    // place to fill.
    return QString("<p><b>%1</b></p><p>Version %2</p><p>%3</p><p>%4</p><p>%5</p>")
        .arg(AppTitle, AppVersion, CreditLine, LicenceLine, Docs);
}

void TFormMain::ButtonAboutClick() {
    FDesktop.ShowAbout(this, QString("About %1").arg(AppTitle), AboutText(DocumentationFile()));
}

// The README that leads to the rest: beside a Windows copy, in the system's
// documentation folder when installed, or at the top of a source build.
QString TFormMain::DocumentationFile() const {
    // Candidates are resolved against the program's folder, not the working directory, and the
    // first that is a file wins. For a program in /usr/bin the second becomes
    // /usr/share/doc/romloom/README.md. An empty result means none was found: AboutText then shows
    // a sentence instead of a link.
    QDir Program(FDesktop.ProgramFolder());
    for (const char* Candidate :
         {"README.md", "../share/doc/romloom/README.md", "../../../README.md"})
        if (QFileInfo Readme(Program.filePath(Candidate)); Readme.isFile())
            return QDir::cleanPath(Readme.absoluteFilePath());
    return {};
}

void TFormMain::DocumentationClick() {
    QString File = DocumentationFile();
    // Fail does not return, so OpenDocument is not reached with an empty path.
    if (File.isEmpty())
        Fail("the documentation was not found: it comes with the program as README.md");
    FDesktop.OpenDocument(File);
}
