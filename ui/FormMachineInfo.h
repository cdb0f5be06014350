#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class TRomloom;

// The machine information dialog: game limit, supported mappers, name
// characters and notes of one machine, where each of its firmware chunks is
// found, and its MAME driver. Closed by its Close button, Escape or its close
// box.
class TFormMachineInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormMachineInfo(QWidget* Parent = nullptr);

    // Fills the value labels: the limit and characters from the builder, the
    // mapper and notes texts of Machine, and the firmware state of Machine in
    // the builder's chunk store, and the MAME driver of Machine; then fits the
    // dialog around them.
    void Fill(const TRomloom& Rom, uint32_t Machine);

    // One line per chunk: "NAME: built in", "NAME: missing", "NAME: PATH" or
    // "NAME: PATH is N bytes long, expected M".
    static QString FirmwareText(const TRomloom& Rom, uint32_t Machine);
    // "NAME, serial (SPI), 8 MiB" (or parallel) and "ROM size: 8,388,608 bytes", as
    // info gives them.
    static QString FlashChipText(uint32_t Machine);
    // Why the machine takes as many games as it does, for the label beside the limit.
    static QString GameLimitReason(uint32_t Machine, uint32_t Limit);

    // The user pressed "Import firmware...": the dialog closed for the import.
    bool ImportAsked() const { return FImportAsked; }
    // The user pressed "Forget firmware...": the dialog closed for it.
    bool ForgetAsked() const { return FForgetAsked; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;

private:
    // The labels from the top: each heading and the value under it.
    enum TRow {
        RowGameLimitHeading,
        RowGameLimit,
        RowMappersHeading,
        RowMappers,
        RowNameCharactersHeading,
        RowNameCharacters,
        RowNotesHeading,
        RowNotes,
        RowFirmwareHeading,
        RowFirmware,
        RowMameDriverHeading,
        RowMameDriver,
        RowFlashChipHeading,
        RowFlashChip,
        RowCount
    };
    std::array<QLabel*, RowCount> FLabels{};
    QPushButton* FButtonClose = nullptr;
    QPushButton* FButtonImport = nullptr;
    QPushButton* FButtonForget = nullptr;
    bool FForgetAsked = false;
    QLabel* FLimitReason = nullptr;
    bool FImportAsked = false;
    void SetText(TRow Label, const QString& Text);
    void FitSize();
};
