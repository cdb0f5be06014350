/*
 * Shows the facts of one machine in a fixed-size dialog whose widgets are placed by hand, without
 * Qt layouts. The constructor makes a label for each entry of Rows, the buttons and the reason
 * beside the game limit; Fill then sets the texts and decides which firmware buttons show. Both
 * end with FitSize, since positions and the dialog's size follow from the labels' measured sizes.
 * The two firmware buttons just raise a flag and close the dialog, leaving the work to the caller.
 */
#include "ui/FormMachineInfo.h"

#include "app/FirmwareState.h"
#include "base/Error.h"
#include "builder/Romloom.h"
#include "firmware/Firmware.h"
#include "machines/Catalog.h"
#include "machines/FlashChips.h"
#include "machines/MameDrivers.h"
#include "machines/OpenMenu.h"
#include "platform/Paths.h"
#include "ui/Notices.h"
#include "ui/Window.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <iterator>

namespace {
enum TLabelFont { Heading, Normal, Characters };

struct TLabelRow {
    int Top;
    const char* Name;
    const char* Text; // empty for the value labels
    TLabelFont Font;
};

// In the order of TFormMachineInfo::TRow. The MAME driver's and the flash
// chip's rows follow the firmware lines, however many there are.
constexpr TLabelRow Rows[] = {
    {8, "LabelGameLimitHeading", "Maximum number of games", Heading},
    {27, "LabelGameLimit", "", Normal},
    {46, "LabelMappersHeading", "Supported mappers", Heading},
    {65, "LabelMappers", "", Normal},
    {84, "LabelNameCharactersHeading", "Supported game name characters", Heading},
    {103, "LabelNameCharacters", "", Characters},
    {122, "LabelNotesHeading", "Notes", Heading},
    {141, "LabelNotes", "", Normal},
    {160, "LabelFirmwareHeading", "Firmware", Heading},
    {179, "LabelFirmware", "", Normal},
    {198, "LabelMameDriverHeading", "MAME driver", Heading},
    {217, "LabelMameDriver", "", Normal},
    {236, "LabelFlashChipHeading", "Flash chip", Heading},
    {255, "LabelFlashChip", "", Normal},
};

constexpr int Margin = 8;
constexpr QSize ButtonSize(75, 25);
constexpr QSize DesignedSize(416, 164);

QFont LabelFont(const QFont& Base, TLabelFont Kind) {
    QFont Font = Base;
    if (Kind == Heading) {
        Font.setBold(true);
    } else if (Kind == Characters) {
        // Drops the base font altogether; the style hint asks Qt for another typewriter face where
        // Courier is not installed.
        Font = QFont("Courier", 10);
        Font.setStyleHint(QFont::TypeWriter);
    }
    return Font;
}
} // namespace

TFormMachineInfo::TFormMachineInfo(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Machine Information");
    setFont(WindowFont());
    setSizeGripEnabled(false);
    // Checks the number of rows, not their order. FLabels is filled by position and read by TRow,
    // so two swapped entries would compile and put texts in the wrong place.
    static_assert(std::size(Rows) == RowCount);
    for (int i = 0; i < RowCount; ++i) {
        auto* Label = new QLabel(QString::fromLatin1(Rows[i].Text), this);
        Label->setObjectName(Rows[i].Name);
        Label->setFont(LabelFont(font(), Rows[i].Font));
        Label->move(8, Rows[i].Top);
        Label->adjustSize();
        FLabels[i] = Label;
    }
    FButtonClose = new QPushButton("Close", this);
    FButtonClose->setObjectName("ButtonClose");
    FButtonClose->setDefault(true);
    connect(FButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    FButtonImport = new QPushButton("Import firmware...", this);
    FButtonImport->setObjectName("ButtonImportFirmware");
    FButtonImport->setToolTip("Import the machine's firmware from a dump of its flash chip");
    FButtonImport->setVisible(false);
    // The flag is set before accept, so it is ready once the dialog has closed and the caller asks
    // ImportAsked. No method clears it, so one dialog object serves one showing.
    connect(FButtonImport, &QPushButton::clicked, this, [this] {
        FImportAsked = true;
        accept();
    });
    FButtonForget = new QPushButton("Forget firmware...", this);
    FButtonForget->setObjectName("ButtonForgetFirmware");
    FButtonForget->setToolTip("Move the imported firmware aside, so that the machine goes back "
                              "to Romloom's open menu");
    FButtonForget->setVisible(false);
    connect(FButtonForget, &QPushButton::clicked, this, [this] {
        FForgetAsked = true;
        accept();
    });
    // Kept outside FLabels because it stands beside a value, not in the column; FitSize places and
    // measures it separately.
    FLimitReason = new QLabel(this);
    FLimitReason->setObjectName("LabelGameLimitReason");
    FLimitReason->setWordWrap(false);
    FitSize();
}

// The labels as designed, then the firmware lines and the Close button under
// them at the right; the dialog is as wide as its widest line.
void TFormMachineInfo::FitSize() {
    QLabel* Firmware = FLabels[RowFirmware];
    QLabel* Driver = FLabels[RowMameDriver];
    FLabels[RowMameDriverHeading]->move(Margin, Firmware->y() + Firmware->height() + 6);
    Driver->move(Margin, FLabels[RowMameDriverHeading]->y() + 19);
    FLabels[RowFlashChipHeading]->move(Margin, Driver->y() + Driver->height() + 6);
    FLabels[RowFlashChip]->move(Margin, FLabels[RowFlashChipHeading]->y() + 19);
    QLabel* Limit = FLabels[RowGameLimit];
    FLimitReason->move(Limit->x() + Limit->width() + 6, Limit->y());
    FLimitReason->adjustSize();
    int Width = DesignedSize.width();
    for (QLabel* Label : FLabels)
        Width = std::max(Width, Label->x() + Label->width() + Margin);
    Width = std::max(Width, FLimitReason->x() + FLimitReason->width() + Margin);
    // The last label is the flash chip's value, so the order of TRow also decides the height: at y
    // 255 and 26 pixels high it gives 255 + 26 + 8 + 25 + 8 = 322.
    QLabel* Last = FLabels.back();
    int Height = Last->y() + Last->height() + Margin + ButtonSize.height() + Margin;
    FButtonClose->setGeometry(Width - Margin - ButtonSize.width(),
                              Height - Margin - ButtonSize.height(), ButtonSize.width(),
                              ButtonSize.height());
    FButtonImport->adjustSize();
    FButtonImport->setGeometry(Margin, Height - Margin - ButtonSize.height(),
                               std::max(FButtonImport->width(), 110), ButtonSize.height());
    FButtonForget->adjustSize();
    // QRect's right() is the last pixel inside the rectangle, so an Import button at 8 and 110
    // wide ends at 117 and this one starts at 123. It keeps that place when Import is hidden.
    FButtonForget->setGeometry(FButtonImport->geometry().right() + 6,
                               Height - Margin - ButtonSize.height(),
                               std::max(FButtonForget->width(), 110), ButtonSize.height());
    setFixedSize(Width, Height);
}

QString TFormMachineInfo::GameLimitReason(uint32_t Machine, uint32_t Limit) {
    const TMachineInfo* Info = FindMachine(Machine);
    if (!Info)
        return QString();
    // The count in the name, "(300-in-1)", is what the stock menu lists.
    QString Name = QString::fromUtf8(Info->DisplayName);
    // For "X (300-in-1)" In is 6 and Open is 2, so three characters are taken from position 3:
    // "300". A name without "-in-1)" gives In = -1, and Count stays empty whatever the second
    // search finds.
    int In = Name.indexOf("-in-1)");
    int Open = Name.lastIndexOf('(', In);
    QString Count = In > 0 && Open >= 0 ? Name.mid(Open + 1, In - Open - 1) : QString();
    QString Tables = QString("as many as the menu's tables have records and names room for");
    if (Count.isEmpty())
        return "(" + Tables + ")";
    if (Count.toUInt() == Limit)
        return QString("(%1; the \"%2-in-1\" is the stock menu's count)").arg(Tables, Count);
    return QString("(%1; the \"%2-in-1\" counts the stock menu's games, repeats and variants "
                   "included)")
        .arg(Tables, Count);
}

QString TFormMachineInfo::FlashChipText(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    if (!Info)
        return "none";
    // Stays empty when no chip is found for the machine, leaving the ROM size as the only line.
    // Shifting by 20 turns bytes into whole MiB: 8,388,608 becomes 8.
    QString Chip;
    if (const TFlashChip* Found = FindFlashChip(Machine))
        Chip = QString("%1%2, %3 MiB\n")
                   .arg(*Found->Name ? QString::fromUtf8(Found->Name) + ", " : QString(),
                        Found->Bus == TFlashBus::Spi ? "serial (SPI)" : "parallel")
                   .arg(Found->Size >> 20);
    return Chip + QString("ROM size: %1 bytes").arg(QString::fromStdString(Grouped(Info->RomSize)));
}

QString TFormMachineInfo::FirmwareText(const TRomloom& Rom, uint32_t Machine) {
    if (!FindMachine(Machine))
        return "none";
    QStringList Lines;
    // The first test that fits decides a chunk's line, so their order matters: a missing chunk is
    // not judged by its size, and a reported problem comes before the origin and a wrong length.
    for (const TChunkStatus& Chunk : FirmwareStatus(Machine, Rom.ChunkSource())) {
        QString Name = QString::fromStdString(Chunk.Name);
        QString Origin = QDir::toNativeSeparators(QString::fromStdString(Chunk.Origin));
        if (!Chunk.Present)
            Lines << Name + ": missing";
        else if (!Chunk.Problem.empty())
            Lines << Name + ": " + WindowChunkProblem(Chunk);
        else if (Chunk.Origin == "built-in")
            Lines << Name + ": built in";
        else if (Chunk.Size != Chunk.Expected)
            Lines << QString("%1: %2 is %3 bytes long, expected %4")
                         .arg(Name, Origin)
                         .arg(QString::fromStdString(Grouped(Chunk.Size)),
                              QString::fromStdString(Grouped(Chunk.Expected)));
        else
            Lines << Name + ": " + Origin;
    }
    return Lines.join('\n');
}

void TFormMachineInfo::Fill(const TRomloom& Rom, uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    const TMachineInfo& Shown = Info ? *Info : UnknownMachine();
    // The limit and the characters are the builder's current ones, so Rom must already be set to
    // Machine, or the dialog mixes the facts of two machines.
    SetText(RowGameLimit, QString::number(Rom.Input().Machine.MaxGames));
    SetText(RowMappers, QString::fromUtf8(Shown.SupportedMappers));
    SetText(RowNameCharacters, QString::fromStdString(Rom.Input().Machine.NameChars));
    SetText(RowNotes, QString::fromUtf8(Shown.Notes));
    SetText(RowFirmware, FirmwareText(Rom, Machine));
    FLimitReason->setText(GameLimitReason(Machine, uint32_t(Rom.Input().Machine.MaxGames)));
    // Import is offered until the machine's own firmware is found whole;
    // imported firmware replaces the open menu standing in for it.
    bool Missing =
        Info && MachineFirmwareState(Machine, Rom.ChunkSource()).Kind != TFirmwareKind::Ready;
    FButtonImport->setVisible(Missing);
    // Forget is offered where the user's own folder holds a chunk of the machine.
    bool Imported = false;
    std::filesystem::path Own = TChunkStore::UserFirmwareFolder();
    // The chunk's folder must equal the user's folder; a chunk in a folder below it does not
    // count. Both buttons can show together, when one chunk is imported but the state is not
    // Ready.
    if (Info)
        for (const TChunkStatus& Chunk : FirmwareStatus(Machine, Rom.ChunkSource()))
            Imported =
                Imported || (Chunk.Present && PathFromUtf8(Chunk.Origin).parent_path() == Own);
    FButtonForget->setVisible(Imported);
    // An entry can exist with a null driver name; that reads "none" as well.
    const TMameDriver* Driver = FindMameDriver(Machine);
    SetText(RowMameDriver, Driver && Driver->Driver
                    ? QString("%1 (driver status: %2)")
                          .arg(QString::fromUtf8(Driver->Driver), QString::fromUtf8(Driver->Status))
                    : QString("none"));
    SetText(RowFlashChip, FlashChipText(Machine));
    FitSize();
}

// Resizes the label but moves nothing, so FitSize must run once the texts are set, as at the end
// of Fill.
void TFormMachineInfo::SetText(TRow Label, const QString& Text) {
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

// A held key can send repeated releases, and only the real one closes the dialog. reject leaves
// both flags as they were, so Escape asks for neither import nor forgetting.
void TFormMachineInfo::keyReleaseEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && !Event->isAutoRepeat())
        reject();
    else
        QDialog::keyReleaseEvent(Event);
}
