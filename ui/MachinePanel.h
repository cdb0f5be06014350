#pragma once

#include "ui/Anchors.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

// The machine box with its information button, and the two paths a build
// needs: the image it writes and the emulator Test opens it in. The boxes
// grow with the window, the buttons stay at their right.
class TMachinePanel : public QWidget {
    Q_OBJECT
public:
    explicit TMachinePanel(QWidget* Parent = nullptr);

    // The machine of the selected entry (the first one's when none is).
    uint32_t Machine() const;
    // Selects Machine's entry, or the first entry for a machine not listed.
    void SelectMachine(uint32_t Machine);
    // Each entry: the machine's number, its name and State(number). Returns
    // true when the selected entry's text changed.
    bool ShowFirmwareStates(const std::function<QString(uint32_t)>& State);
    // How many pixels wider the machine box must be to show its longest entry.
    int MissingWidth() const;

    QPushButton* InfoButton() const { return FInfo; }
    QLineEdit* OutputBox() const { return FOutput; }
    QPushButton* OutputButton() const { return FBrowseOutput; }
    QLineEdit* EmulatorBox() const { return FEmulator; }
    QPushButton* EmulatorButton() const { return FBrowseEmulator; }
    // The controls in the order the Tab key visits them.
    std::vector<QWidget*> FocusChain() const;

signals:
    // The user chose a machine.
    void MachineChosen();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    TAnchors FAnchors;
    QComboBox* FMachines;
    QPushButton* FInfo;
    QLineEdit* FOutput;
    QPushButton* FBrowseOutput;
    QLineEdit* FEmulator;
    QPushButton* FBrowseEmulator;
};
