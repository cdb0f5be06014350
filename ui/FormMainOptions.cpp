// Menu options, the commands' enabling, the machine box, machine information and About.
#include "ui/FormMain.h"

#include "base/Error.h"
#include "builder/MenuOptions.h"
#include "builder/Romloom.h"
#include "builder/SplitHalves.h"
#include "ui/Desktop.h"
#include "ui/FormMachineInfo.h"
#include "ui/GameListView.h"
#include "ui/MachinePicture.h"
#include "ui/ScreenPreview.h"
#include "machines/Profiles.h"
#include "machines/Catalog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr char CreditLine[] = "Made by Quillfen, 2026.";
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
}

QString TFormMain::AboutText() {
    return QString("%1\n\nVersion %2\n\n%3").arg(AppTitle, AppVersion, CreditLine);
}

void TFormMain::ButtonAboutClick() {
    FDesktop.ShowInformation(this, AboutText());
}
