#include "ui/FormChip.h"

#include "ui/Window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Programmers that reach a clip on an SPI chip; any other is typed in.
const char* const KnownProgrammers[] = {"ch341a_spi", "ft2232_spi:type=2232H",
                                        "linux_spi:dev=/dev/spidev0.0", "serprog:dev=/dev/ttyUSB0"};
} // namespace

TFormChipSetup::TFormChipSetup(QWidget* Parent, const QString& Caption, const QString& Programmer,
                               const QString& Chip)
    : QDialog(Parent) {
    setObjectName("FormChipSetup");
    setWindowTitle(Caption);
    setFont(WindowFont());
    ComboBoxProgrammer = new QComboBox(this);
    ComboBoxProgrammer->setObjectName("ComboBoxProgrammer");
    ComboBoxProgrammer->setEditable(true);
    if (!Programmer.isEmpty())
        ComboBoxProgrammer->addItem(Programmer);
    for (const char* Known : KnownProgrammers)
        if (Programmer != Known)
            ComboBoxProgrammer->addItem(Known);
    ComboBoxProgrammer->setCurrentIndex(Programmer.isEmpty() ? -1 : 0);
    ComboBoxProgrammer->setToolTip("flashrom's programmer (its -p option)");
    EditChip = new QLineEdit(Chip, this);
    EditChip->setObjectName("EditChip");
    EditChip->setPlaceholderText("found by flashrom");
    EditChip->setToolTip("flashrom's name of the chip (its -c option), when flashrom cannot tell "
                         "which chip it is");
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setObjectName("ButtonOk");
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto EnableOk = [this, Buttons] {
        Buttons->button(QDialogButtonBox::Ok)->setEnabled(!this->Programmer().isEmpty());
    };
    connect(ComboBoxProgrammer, &QComboBox::editTextChanged, this, EnableOk);
    EnableOk();
    auto* Form = new QFormLayout;
    Form->addRow("&Programmer:", ComboBoxProgrammer);
    Form->addRow("&Chip:", EditChip);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Form);
    Layout->addWidget(Buttons);
    setMinimumWidth(360);
}

QString TFormChipSetup::Programmer() const {
    return ComboBoxProgrammer->currentText().trimmed();
}

QString TFormChipSetup::Chip() const {
    return EditChip->text().trimmed();
}

TFormChipProgress::TFormChipProgress(QWidget* Parent, const QString& Caption) : QDialog(Parent) {
    setObjectName("FormChipProgress");
    setWindowTitle(Caption);
    setFont(WindowFont());
    setWindowModality(Qt::WindowModal);
    LabelStep = new QLabel(this);
    LabelStep->setObjectName("LabelChipStep");
    LabelStage = new QLabel("starting flashrom", this);
    LabelStage->setObjectName("LabelChipStage");
    ProgressBarChip = new QProgressBar(this);
    ProgressBarChip->setObjectName("ProgressBarChip");
    ProgressBarChip->setRange(0, 0); // busy until the first stage is known
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(LabelStep);
    Layout->addWidget(LabelStage);
    Layout->addWidget(ProgressBarChip);
    setMinimumWidth(420);
}

void TFormChipProgress::ShowStep(const QString& Step) {
    LabelStep->setText(Step);
}

void TFormChipProgress::ShowStage(const QString& Stage, int Run, int Runs) {
    LabelStage->setText(QString("flashrom run %1 of %2: %3").arg(Run).arg(Runs).arg(Stage));
    ProgressBarChip->setRange(0, Runs);
    ProgressBarChip->setValue(Run - 1);
}

QString TFormChipProgress::StageText() const {
    return LabelStage->text();
}

void TFormChipProgress::Done() {
    FDone = true;
    accept();
}

void TFormChipProgress::reject() {
    if (FDone)
        QDialog::reject();
}
