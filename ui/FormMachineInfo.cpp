#include "ui/FormMachineInfo.h"

#include "core/Romloom.h"
#include "machines/Catalog.h"
#include "machines/MameDrivers.h"
#include "ui/FormMain.h"

#include <QKeyEvent>
#include <QLabel>

namespace {
enum TLabelFont { Heading, Normal, Characters };

struct TLabelRow {
    int Top;
    const char* Text; // empty for the value labels
    TLabelFont Font;
};

constexpr TLabelRow Rows[TFormMachineInfo::LabelCount] = {
    {8, "Maximum number of games", Heading},
    {27, "", Normal},
    {46, "Supported mappers", Heading},
    {65, "", Normal},
    {84, "Supported game name characters", Heading},
    {103, "", Characters},
    {122, "Notes", Heading},
    {141, "", Normal},
    {160, "MAME driver", Heading},
    {179, "", Normal},
};

QFont LabelFont(const QFont& Base, TLabelFont Kind) {
    QFont Font = Base;
    if (Kind == Heading) {
        Font.setBold(true);
    } else if (Kind == Characters) {
        Font = QFont("Courier", 10);
        Font.setStyleHint(QFont::TypeWriter);
    }
    return Font;
}
} // namespace

TFormMachineInfo::TFormMachineInfo(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Machine Information");
    setFont(WindowFont());
    setFixedSize(416, 202);
    setSizeGripEnabled(false);
    for (int i = 0; i < LabelCount; ++i) {
        auto* Label = new QLabel(QString::fromLatin1(Rows[i].Text), this);
        Label->setObjectName(QString("Label%1").arg(i + 1));
        Label->setFont(LabelFont(font(), Rows[i].Font));
        Label->move(8, Rows[i].Top);
        Label->adjustSize();
        FLabels[i] = Label;
    }
}

void TFormMachineInfo::Fill(const TRomloom& Rom, uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    const TMachineInfo& Shown = Info ? *Info : UnknownMachine();
    SetText(1, QString::number(Rom.GetMaxGameCount()));
    SetText(3, QString::fromUtf8(Shown.SupportedMappers));
    SetText(5, QString::fromStdString(Rom.GetGameNameChars()));
    SetText(7, QString::fromUtf8(Shown.Notes));
    const TMameDriver* Driver = FindMameDriver(Machine);
    SetText(9, Driver && Driver->Driver
                   ? QString("%1 (driver status: %2)")
                         .arg(QString::fromUtf8(Driver->Driver), QString::fromUtf8(Driver->Status))
                   : QString("none"));
}

void TFormMachineInfo::SetText(int Label, const QString& Text) {
    FLabels[Label]->setText(Text);
    FLabels[Label]->adjustSize();
}

void TFormMachineInfo::keyPressEvent(QKeyEvent* Event) {
    // The dialog closes when Escape is released, not when it is pressed.
    if (Event->key() == Qt::Key_Escape)
        Event->accept();
    else
        QDialog::keyPressEvent(Event);
}

void TFormMachineInfo::keyReleaseEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && !Event->isAutoRepeat())
        reject();
    else
        QDialog::keyReleaseEvent(Event);
}
