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
#include "ui/MachinePicture.h"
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

namespace {
constexpr char CreditLine[] = "Made by Quillfen, 2026.";
constexpr char LicenceLine[] = "Released under the MIT License: free to use, copy, change and "
                               "pass on, without any warranty. The LICENSE file beside the "
                               "program holds its words.";
} // namespace

void TFormMain::ApplyOptions() {
    ComboBoxMachineChange();
    ApplyMenuOptionControls();
}

void TFormMain::ApplyMenuOptionControls() {
    ComboBoxHackMenuGameListHChange();
    ComboBoxHackMenuGameListWChange();
    ComboBoxHackMenuGameListXChange();
    ComboBoxHackMenuGameListYChange();
    CheckBoxHackNoMenuBackgroundClick();
    CheckBoxHackNoMenuMusicClick();
    CheckBoxHackNoMenuGameNumbersClick();
    CheckBoxHackNoMenuTitleClick();
    CheckBoxSameHalfClick();
    EditMenuTitleChange();
}

// An options line describes the whole build, as make reads it: every control
// takes the line's value, and the machine's own where the line names none.
void TFormMain::TakeListOptions(const TListOptions& Listed, const std::string& List,
                                QStringList& Problems) {
    for (const auto& [Line, Problem] : Listed.Problems)
        Problems << QString::fromStdString(ListLineMessage(List, Line, Problem));
    if (!Listed.Found)
        return;
    const TMenuOptions& Options = Listed.Options;
    // A value the box does not offer leaves it at the machine's own value,
    // which a list extracted from a stock image often names.
    auto Select = [&](QComboBox* Box, const char* Option, int32_t Value) {
        int Entry = Value < 0 ? 0 : Box->findText(QString::number(Value));
        if (Entry < 0) {
            Problems << QString::fromStdString(ListLineMessage(
                List, Listed.LastLine,
                Format("%s %d is beyond the window's choices (%s to %s); the box is left at "
                       "default",
                       Option, Value, Box->itemText(1).toStdString().c_str(),
                       Box->itemText(Box->count() - 1).toStdString().c_str())));
            Entry = 0;
        }
        Box->setCurrentIndex(Entry);
    };
    Select(ComboBoxHackMenuGameListX, "--list-x", Options.ListX);
    Select(ComboBoxHackMenuGameListY, "--list-y", Options.ListY);
    Select(ComboBoxHackMenuGameListW, "--list-w", Options.ListW);
    Select(ComboBoxHackMenuGameListH, "--list-h", Options.ListH);
    CheckBoxHackNoMenuMusic->setChecked(Options.NoMusic);
    CheckBoxHackNoMenuBackground->setChecked(Options.NoBackground);
    CheckBoxHackNoMenuGameNumbers->setChecked(Options.NoNumbers);
    CheckBoxHackNoMenuTitle->setChecked(Options.NoTitle);
    CheckBoxSameHalf->setChecked(Options.SameHalf);
    EditMenuTitle->setText(QString::fromStdString(Options.Title));
    ApplyMenuOptionControls();
}

void TFormMain::ComboBoxHackMenuGameListXChange() {
    FRomloom->Input().Options.ListX = ComboBoxHackMenuGameListX->currentIndex() - 1;
    RefreshScreenPreview();
}

void TFormMain::ComboBoxHackMenuGameListYChange() {
    FRomloom->Input().Options.ListY = ComboBoxHackMenuGameListY->currentIndex() - 1;
    RefreshScreenPreview();
}

void TFormMain::ComboBoxHackMenuGameListWChange() {
    int Entry = ComboBoxHackMenuGameListW->currentIndex();
    FRomloom->Input().Options.ListW = Entry != 0 ? Entry : -1;
    UpdateGameNames();
}

void TFormMain::ComboBoxHackMenuGameListHChange() {
    int Entry = ComboBoxHackMenuGameListH->currentIndex();
    FRomloom->Input().Options.ListH = Entry != 0 ? Entry : -1;
    RefreshScreenPreview();
}

void TFormMain::CheckBoxHackNoMenuMusicClick() {
    FRomloom->Input().Options.NoMusic = CheckBoxHackNoMenuMusic->isChecked();
}

void TFormMain::CheckBoxHackNoMenuBackgroundClick() {
    FRomloom->Input().Options.NoBackground = CheckBoxHackNoMenuBackground->isChecked();
}

void TFormMain::CheckBoxHackNoMenuGameNumbersClick() {
    FRomloom->Input().Options.NoNumbers = CheckBoxHackNoMenuGameNumbers->isChecked();
    UpdateGameNames();
}

void TFormMain::CheckBoxHackNoMenuTitleClick() {
    FRomloom->Input().Options.NoTitle = CheckBoxHackNoMenuTitle->isChecked();
}

void TFormMain::CheckBoxSameHalfClick() {
    FRomloom->Input().Options.SameHalf = CheckBoxSameHalf->isChecked();
    // Placement changes: the marks and the ROM space gauge with it.
    RefreshCheck();
}

void TFormMain::EditMenuTitleChange() {
    FRomloom->Input().Options.Title = EditMenuTitle->text().toStdString();
}

void TFormMain::ButtonDefaultClick() {
    for (QCheckBox* Box :
         {CheckBoxHackNoMenuMusic, CheckBoxHackNoMenuBackground, CheckBoxHackNoMenuGameNumbers,
          CheckBoxHackNoMenuTitle, CheckBoxSameHalf})
        Box->setChecked(false);
    EditMenuTitle->clear();
    for (QComboBox* Box : {ComboBoxHackMenuGameListX, ComboBoxHackMenuGameListY,
                           ComboBoxHackMenuGameListH, ComboBoxHackMenuGameListW})
        Box->setCurrentIndex(0);
    ApplyOptions();
}

void TFormMain::UpdateControls() {
    int Rows = ListViewGames->RowCount();
    int Selected = ListViewGames->SelectedCount();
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
    uint32_t Previous = uint32_t(FMachine);
    FMachine = int(MachineOfEntry(ComboBoxMachine->currentIndex()));
    FollowMachineInOutput(Previous);
    ShowMachineEntryTip();
    FMachineName = QString::asprintf("%.2d", FMachine + 1);
    FRomloom->Input().Machine = BuildMachine(uint32_t(FMachine));
    FOwnListPlace = OwnListPlace(uint32_t(FMachine), FRomloom->ChunkSource());
    FRomloom->Input().OpenMenuX = OpenMenuListX(uint32_t(FMachine), FRomloom->ChunkSource());
    SetListOptionTips();
    EnableOptionControls(FRomloom->Input().Machine.SupportFlags);
    // A picture that cannot be shown is reported, but the machine change
    // still finishes, so the window and the builder never disagree.
    QString PictureFailure;
    try {
        ShowMachinePicture();
    } catch (const std::exception& Error) {
        ImageMachine->clear();
        PictureFailure = QString::fromUtf8(Error.what());
    }
    UpdateGameNames();
    if (!PictureFailure.isEmpty())
        ShowError(PictureFailure);
}

void TFormMain::EnableOptionControls(uint32_t SupportFlags) {
    QWidget* ByBit[] = {ComboBoxHackMenuGameListX,     ComboBoxHackMenuGameListY,
                        ComboBoxHackMenuGameListW,     ComboBoxHackMenuGameListH,
                        CheckBoxHackNoMenuMusic,       CheckBoxHackNoMenuBackground,
                        CheckBoxHackNoMenuGameNumbers, CheckBoxHackNoMenuTitle};
    for (size_t Bit = 0; Bit < std::size(ByBit); ++Bit)
        ByBit[Bit]->setEnabled((SupportFlags >> Bit) & 1);
    CheckBoxSameHalf->setEnabled(SharedLineHalf(uint32_t(FMachine)) != 0);
}

void TFormMain::RefreshScreenPreview() {
    std::vector<TPreviewGame> Games;
    Games.reserve(size_t(ListViewGames->RowCount()));
    for (int i = 0; i < ListViewGames->RowCount(); ++i) {
        const TBuildGame& Game = ListViewGames->Row(i).Game;
        Games.push_back({Game.Name, Game.Chosen});
    }
    PaintBoxGameList->SetPreview(MenuPreview(*FRomloom, FOwnListPlace, Games));
    RequestMenuPicture();
    ShowListOffScreen();
}

// The screen is 32 character columns by 30 rows; each game takes two rows.
void TFormMain::ShowListOffScreen() {
    auto Value = [](QComboBox* Box, int32_t Own, int First) {
        return Box->isEnabled() && Box->currentIndex() > 0 ? Box->currentIndex() - 1 + First : Own;
    };
    int X = Value(ComboBoxHackMenuGameListX, FOwnListPlace.X, 0);
    int W = Value(ComboBoxHackMenuGameListW, FOwnListPlace.W, 1);
    int Y = Value(ComboBoxHackMenuGameListY, FOwnListPlace.Y, 0);
    int H = Value(ComboBoxHackMenuGameListH, FOwnListPlace.H, 1);
    QStringList Off, Why;
    if (X + W > 32) {
        Off << QString("X + W = %1 > 32").arg(X + W);
        Why << QString("X %1 and W %2 end the list at column %3 of the screen's 32.")
                   .arg(X)
                   .arg(W)
                   .arg(X + W);
    }
    if (Y + 2 * H > 30) {
        Off << QString("Y + 2 × H = %1 > 30").arg(Y + 2 * H);
        Why << QString("Y %1 and H %2 end the list at row %3 of the screen's 30 (each game "
                       "takes two rows).")
                   .arg(Y)
                   .arg(H)
                   .arg(Y + 2 * H);
    }
    LabelListOffScreen->setText(Off.isEmpty() ? QString() : "Off screen: " + Off.join(", "));
    LabelListOffScreen->setToolTip(Why.join('\n'));
    LabelListOffScreen->setVisible(!Off.isEmpty());
}

void TFormMain::ShowMachinePicture() {
    ImageMachine->setPixmap(
        QPixmap::fromImage(LoadMachinePicture(FRomloom->ChunkSource(), uint32_t(FMachine))));
}

void TFormMain::ButtonMachineInfoClick() {
    TFormMachineInfo Dialog(this);
    Dialog.Fill(*FRomloom, uint32_t(FMachine));
    FDesktop.RunModal(Dialog);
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
    return QString("<p><b>%1</b></p><p>Version %2</p><p>%3</p><p>%4</p><p>%5</p>")
        .arg(AppTitle, AppVersion, CreditLine, LicenceLine, Docs);
}

void TFormMain::ButtonAboutClick() {
    FDesktop.ShowAbout(this, QString("About %1").arg(AppTitle), AboutText(DocumentationFile()));
}

// The README that leads to the rest: beside a Windows copy, in the system's
// documentation folder when installed, or at the top of a source build.
QString TFormMain::DocumentationFile() const {
    QDir Program(FDesktop.ProgramFolder());
    for (const char* Candidate :
         {"README.md", "../share/doc/romloom/README.md", "../../../README.md"})
        if (QFileInfo Readme(Program.filePath(Candidate)); Readme.isFile())
            return QDir::cleanPath(Readme.absoluteFilePath());
    return {};
}

void TFormMain::DocumentationClick() {
    QString File = DocumentationFile();
    if (File.isEmpty())
        Fail("the documentation was not found: it comes with the program as README.md");
    FDesktop.OpenDocument(File);
}
