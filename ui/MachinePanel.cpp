/*
 * Builds three rows of label, box and button, fills the machine box from the catalogue and
 * translates between its entries and machine numbers. Entry i of the box stands for element i of
 * Machines(), and reading, selecting and relabelling all rest on that match. The places of the
 * controls are registered once in design coordinates, and each resize applies them to the new
 * size.
 */
#include "ui/MachinePanel.h"

#include "machines/Catalog.h"
#include "ui/Controls.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

namespace {
// The panel as designed; the window puts its top-left corner at 8, 8.
constexpr QSize DesignSize(382, 75);
constexpr int BoxFrame = 32; // the machine box's arrow and the frame around its text
} // namespace

TMachinePanel::TMachinePanel(QWidget* Parent)
    : QWidget(Parent), FAnchors(DesignSize), FMachines(MakeChoiceBox(this, "ComboBoxMachine")),
      FInfo(MakeButton(this, "ButtonMachineInfo", "?")),
      FOutput(MakePathBox(this, "EditFileOutput")),
      FBrowseOutput(MakeButton(this, "ButtonBrowseFileOutput", "...")),
      FEmulator(MakePathBox(this, "EditFileEmulator")),
      FBrowseEmulator(MakeButton(this, "ButtonBrowseFileEmulator", "...")) {
    setObjectName("PanelMachine");
    struct TRow {
        const char* Label;
        const char* Text;
        int LabelWidth;
        QWidget* Box;
        QWidget* Button;
    };
    const TRow Rows[] = {
        {"LabelMachine", "Machine", 39, FMachines, FInfo},
        {"LabelOutput", "Output", 34, FOutput, FBrowseOutput},
        {"LabelEmulator", "Emulator", 42, FEmulator, FBrowseEmulator},
    };
    // Rows stand 27 pixels apart, at 0, 27 and 54, so the last one ends at 54 + 21 = 75, the
    // design height.
    int Top = 0;
    for (const TRow& Row : Rows) {
        QLabel* Label = MakeLabel(this, Row.Label, Row.Text);
        FAnchors.Add(Label, FitText(Label, {0, Top, Row.LabelWidth, 21}));
        // Held at both sides, the box takes up a change of width. At the design width it ends at
        // 56 + 296 = 352, which leaves 6 pixels before the button.
        FAnchors.Add(Row.Box, {56, Top, 296, 21}, EdgeLeft | EdgeTop | EdgeRight);
        FAnchors.Add(Row.Button, {358, Top, 24, 21}, EdgeTop | EdgeRight);
        Top += 27;
    }
    FMachines->setMaxVisibleItems(20);
    for (const TMachineInfo& Info : Machines())
        FMachines->addItem(QString::fromUtf8(Info.DisplayName));
    FMachines->setCurrentIndex(0);
    // Qt sends activated only for a choice by the user, so SelectMachine does not set off
    // MachineChosen.
    connect(FMachines, &QComboBox::activated, this, &TMachinePanel::MachineChosen);
    // The entry in full, where the box is too narrow for the firmware state.
    connect(FMachines, &QComboBox::currentTextChanged, FMachines, &QWidget::setToolTip);
    resize(DesignSize);
}

uint32_t TMachinePanel::Machine() const {
    auto List = Machines();
    int Entry = FMachines->currentIndex();
    // An empty box has index -1; that and an index past the list fall back to the first machine,
    // so the catalogue must hold at least one.
    return List[Entry >= 0 && size_t(Entry) < List.size() ? size_t(Entry) : 0].Number;
}

void TMachinePanel::SelectMachine(uint32_t Machine) {
    auto List = Machines();
    auto Found = std::find_if(List.begin(), List.end(), [Machine](const TMachineInfo& Info) {
        return Info.Number == Machine;
    });
    FMachines->setCurrentIndex(Found == List.end() ? 0 : int(Found - List.begin()));
}

bool TMachinePanel::ShowFirmwareStates(const std::function<QString(uint32_t)>& State) {
    auto List = Machines();
    bool Changed = false;
    for (int i = 0; i < FMachines->count() && size_t(i) < List.size(); ++i) {
        const TMachineInfo& Info = List[size_t(i)];
        // The name and the state go in through one arg call, so a "%3" within a name would not be
        // replaced by the state.
        QString Entry = QString("%1  %2 \u2014 %3")
                            .arg(Info.Number)
                            .arg(QString::fromUtf8(Info.DisplayName), State(Info.Number));
        // Compared before setItemText overwrites the old text; a change in an entry that is not
        // selected does not count.
        Changed = Changed || (i == FMachines->currentIndex() && Entry != FMachines->itemText(i));
        FMachines->setItemText(i, Entry);
    }
    // Set outright, so the tip is right even when the selected text stayed the same and nothing
    // was signalled.
    FMachines->setToolTip(FMachines->currentText());
    return Changed;
}

int TMachinePanel::MissingWidth() const {
    FAnchors.Apply(size()); // a hidden panel has not been told its size yet
    QFontMetrics Metrics(FMachines->font());
    int Longest = 0;
    for (int i = 0; i < FMachines->count(); ++i)
        Longest = std::max(Longest, Metrics.horizontalAdvance(FMachines->itemText(i)));
    // Zero or less means that every entry fits. A longest text of 300 pixels in a box of 296 gives
    // 300 + 32 - 296 = 36.
    return Longest + BoxFrame - FMachines->width();
}

std::vector<QWidget*> TMachinePanel::FocusChain() const {
    return {FMachines, FInfo, FOutput, FBrowseOutput, FEmulator, FBrowseEmulator};
}

void TMachinePanel::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FAnchors.Apply(Event->size());
}
