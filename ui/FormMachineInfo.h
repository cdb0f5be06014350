#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class TRomloom;

// The machine information dialog: game limit, supported mappers, name
// characters, notes and MAME driver of one machine. Closed by Escape or its
// close box.
class TFormMachineInfo : public QDialog {
    Q_OBJECT
public:
    static constexpr int LabelCount = 10;

    explicit TFormMachineInfo(QWidget* Parent = nullptr);

    // Fills the value labels: the limit and characters from the builder, the
    // mapper and notes texts and the MAME driver of Machine.
    void Fill(const TRomloom& Rom, uint32_t Machine);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;

private:
    std::array<QLabel*, LabelCount> FLabels{};
    void SetText(int Label, const QString& Text);
};
