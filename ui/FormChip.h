#pragma once

// The two small windows of the Chip menu: the programmer and chip to use,
// and the progress of flashrom's work.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

// flashrom's programmer (-p) and chip (-c, may stay empty), filled with the
// ones used last; OK is enabled once a programmer is given.
class TFormChipSetup : public QDialog {
    Q_OBJECT
public:
    TFormChipSetup(QWidget* Parent, const QString& Caption, const QString& Programmer,
                   const QString& Chip);
    QString Programmer() const;
    QString Chip() const;

private:
    QComboBox* ComboBoxProgrammer = nullptr;
    QLineEdit* EditChip = nullptr;
};

// What the running command does: its last step, and flashrom's run and stage
// with a bar over the runs. It cannot be closed while flashrom works: a write
// stopped half-way leaves the chip unusable.
class TFormChipProgress : public QDialog {
    Q_OBJECT
public:
    TFormChipProgress(QWidget* Parent, const QString& Caption);
    void ShowStep(const QString& Step);
    void ShowStage(const QString& Stage, int Run, int Runs);
    QString StageText() const;
    void Done();

protected:
    void reject() override;

private:
    QLabel* LabelStep = nullptr;
    QLabel* LabelStage = nullptr;
    QProgressBar* ProgressBarChip = nullptr;
    bool FDone = false;
};
