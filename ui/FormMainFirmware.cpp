// Importing a machine's firmware from a dump of its flash chip, offered when
// a build finds the firmware missing and by the machine information.
#include "ui/FormMain.h"

#include "app/FirmwareState.h"
#include "base/Error.h"
#include "builder/Romloom.h"
#include "firmware/Firmware.h"
#include "firmware/FirmwareCheck.h"
#include "machines/Catalog.h"
#include "machines/OpenMenu.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "ui/Desktop.h"
#include "ui/MachinePanel.h"
#include "ui/OptionsPanel.h"

#include <QDir>
#include <QFileSystemWatcher>

namespace {

std::filesystem::path PathOf(const QString& File) {
    return PathFromUtf8(File.toStdString());
}

bool Failed(const TDumpReport& Report, const char* Check, const char* DetailStart) {
    for (const TFirmwareCheck& Item : Report.Checks)
        if (!Item.Passed && Item.Name == Check && Item.Detail.rfind(DetailStart, 0) == 0)
            return true;
    return false;
}

// What a dump that fails the checks most likely is, in a sentence or two.
QString Diagnosis(const TDumpReport& Report, const QString& Name) {
    if (Failed(Report, "dump content", "every byte"))
        return "This looks like a blank chip: the clip did not reach it. Seat the clip again "
               "and read the chip once more.";
    if (Failed(Report, "dump content", "random data"))
        return "This looks like noise, not firmware: the chip was not read properly. Check the "
               "clip and the programmer's wiring and read the chip once more.";
    if (Report.ByteSwapped)
        return "This is the firmware with the two bytes of every 16-bit word swapped: the "
               "programmer read it that way.";
    for (const std::string& Finding : Report.Findings)
        if (Finding.rfind("it looks like firmware of ", 0) == 0)
            return QString("This looks like the firmware of %1, not of %2: is the right machine "
                           "chosen?")
                .arg(QString::fromStdString(Finding.substr(26)), Name);
    int Failing = 0;
    for (const TFirmwareCheck& Check : Report.Checks)
        Failing += Check.Passed ? 0 : 1;
    return QString("This does not look like the firmware of %1: %2 of its %3 checks fail. It may "
                   "be another version of the firmware or a poor read.")
        .arg(Name)
        .arg(Failing)
        .arg(Report.Checks.size());
}

// The checks that failed, with the offsets they read, for "Show Details".
QString CheckDetails(const TDumpReport& Report) {
    QStringList Lines;
    for (const TFirmwareCheck& Check : Report.Checks)
        if (!Check.Passed)
            Lines << QString::fromStdString(Check.Name + ": " + Check.Detail);
    for (const std::string& Finding : Report.Findings)
        Lines << QString::fromStdString(Finding);
    return Lines.join('\n');
}

} // namespace

// Where Machine's firmware stands, as firmware status says it, with the
// machine's own firmware called "stock firmware imported".
QString TFormMain::FirmwareState(uint32_t Machine) const {
    TFirmwareState State = MachineFirmwareState(Machine, FRomloom->ChunkSource());
    if (State.Kind == TFirmwareKind::Ready)
        return "stock firmware imported";
    return QString::fromStdString(FirmwareStateText(State));
}

// Each entry: the machine's number, its name and where its firmware stands.
// Returns true when the selected machine's entry changed.
bool TFormMain::RefreshMachineEntries() {
    return PanelMachine->ShowFirmwareStates(
        [this](uint32_t Machine) { return FirmwareState(Machine); });
}

// Reads every machine's firmware state again (the store may have changed
// behind the window's back); when the selected machine's changed, what the
// list place, preview and gauges show follows it. Returns whether it changed.
bool TFormMain::RefreshFirmware() {
    WatchFirmwareFolders();
    if (!RefreshMachineEntries())
        return false;
    FOwnListPlace = OwnListPlace(uint32_t(FMachine), FRomloom->ChunkSource());
    PanelOptions->SetOwnPlace(FOwnListPlace);
    // Names fit the columns the firmware now in use shows.
    FRomloom->Input().OpenMenuX = OpenMenuListX(uint32_t(FMachine), FRomloom->ChunkSource());
    UpdateGameNames();
    RefreshScreenPreview();
    RefreshCheck();
    return true;
}

// Each folder of the store, or the nearest folder above it that exists, so
// that an import into a folder not made yet is seen too. Windows keeps a
// watched folder from being removed: there the window reads the store again
// when it is activated, and before each build.
void TFormMain::WatchFirmwareFolders() {
#ifdef _WIN32
    return;
#endif
    if (!FFirmwareWatcher) {
        FFirmwareWatcher = new QFileSystemWatcher(this);
        connect(FFirmwareWatcher, &QFileSystemWatcher::directoryChanged, this,
                [this] { Guarded([this] { RefreshFirmware(); }); });
    }
    QStringList Wanted;
    for (std::filesystem::path Folder : FRomloom->ChunkSource().Folders()) {
        std::error_code Error;
        while (!Folder.empty() && !std::filesystem::is_directory(Folder, Error) &&
               Folder.has_parent_path() && Folder.parent_path() != Folder)
            Folder = Folder.parent_path();
        QString Name = QString::fromStdString(Utf8FromPath(Folder));
        if (!Folder.empty() && !Wanted.contains(Name))
            Wanted << Name;
    }
    QStringList Watched = FFirmwareWatcher->directories();
    for (const QString& Folder : Watched)
        if (!Wanted.contains(Folder))
            FFirmwareWatcher->removePath(Folder);
    for (const QString& Folder : Wanted)
        if (!Watched.contains(Folder))
            FFirmwareWatcher->addPath(Folder);
}

TQuestion TFormMain::SwapBackQuestion(const TDumpReport& Report, const QString& Name) {
    TQuestion Question;
    Question.Caption = AppTitle;
    Question.Text =
        Diagnosis(Report, Name) + "\n\nImport it with the two bytes of every word swapped back?";
    Question.Details = CheckDetails(Report);
    return Question;
}

TQuestion TFormMain::ImportAnywayQuestion(const TDumpReport& Report, const QString& Dump,
                                          const QString& Name) {
    TQuestion Question;
    Question.Caption = AppTitle;
    Question.Text = Diagnosis(Report, Name) +
                    QString("\n\nThe dump %1 does not pass the checks of the firmware of %2. "
                            "Import it anyway?")
                        .arg(QDir::toNativeSeparators(Dump), Name);
    Question.Details = CheckDetails(Report);
    Question.DefaultNo = true;
    return Question;
}

void TFormMain::OfferFirmwareImport(uint32_t Machine, const char* Command) {
    const TMachineInfo* Info = FindMachine(Machine);
    if (!Info)
        Fail("machine %u is not one of the supported machines", Machine);
    QString Name = QString::fromUtf8(Info->DisplayName);
    QString Question = QString("The firmware of %1 is missing, so its image cannot be built.\n\n"
                               "Import the firmware now from a dump of the machine's flash chip "
                               "(a file of exactly %2 bytes)?")
                           .arg(Name, QString::fromStdString(Grouped(Info->RomSize)));
    if (FDesktop.AskYesNo(this, AppTitle, Question))
        ImportFirmware(Machine, Command);
}

// Command is the button to press again afterwards; none from the machine information.
void TFormMain::ImportFirmware(uint32_t Machine, const char* Command) {
    const TMachineInfo* Info = FindMachine(Machine);
    if (!Info)
        Fail("machine %u is not one of the supported machines", Machine);
    QString Name = QString::fromUtf8(Info->DisplayName);
    TFileDialogSetup Setup;
    Setup.Caption = "Flash dump of " + Name;
    Setup.Filters = {"Flash Dumps (*.bin *.rom)", "All Files (*)"};
    QString Dump = FDesktop.OpenFile(this, Setup);
    if (Dump.isEmpty())
        return;
    // The same checks as the command line's import: a dump that is not this
    // machine's firmware is imported only when the user says so.
    std::vector<uint8_t> Bytes = ReadWholeFile(PathOf(Dump));
    TDumpReport Report = ExamineDump(Machine, Bytes, false, Dump.toStdString());
    // A dump read with its words' bytes swapped is offered swapped back.
    if (Report.ByteSwapped && FDesktop.Ask(this, SwapBackQuestion(Report, Name)))
        Report = ExamineDump(Machine, std::move(Bytes), true, Dump.toStdString());
    if (!Report.Passed() && !FDesktop.Ask(this, ImportAnywayQuestion(Report, Dump, Name)))
        return;
    std::filesystem::path Folder = TChunkStore::UserFirmwareFolder();
    TFirmwareImport Import = ImportFirmwareDump(Machine, Report.Flash, PathOf(Dump), Folder);
    auto Native = [](const std::filesystem::path& Path) {
        return QDir::toNativeSeparators(QString::fromStdString(Utf8FromPath(Path)));
    };
    QString Kept; // what was done to the dump, and where an earlier set went
    for (const std::string& Note : Report.Notes)
        Kept += "\n\n" + QString::fromStdString(Note);
    if (!Import.Backup.empty())
        Kept += QString("\n\nThe firmware that was there before held other bytes; it is kept in "
                        "%1.")
                    .arg(Native(Import.Backup));
    RefreshFirmware();
    QString Next =
        Command ? QString("\n\nPress %1 again to build the image.").arg(Command) : QString();
    FDesktop.ShowInformation(this, QString("The firmware of %1 has been imported into %2.%3%4")
                                       .arg(Name, Native(Folder), Kept, Next));
}

// The imported set goes aside into a dated folder, after the user says so.
void TFormMain::ForgetImportedFirmware(uint32_t Machine) {
    QString Name = QString::fromUtf8(FindMachine(Machine)->DisplayName);
    std::filesystem::path Folder = TChunkStore::UserFirmwareFolder();
    QString Where = QDir::toNativeSeparators(QString::fromStdString(Utf8FromPath(Folder)));
    TQuestion Question;
    Question.Caption = AppTitle;
    Question.Text = QString("Forget the firmware of %1 imported into %2?\n\nIt is moved aside "
                            "into a dated folder there, and the machine goes back to %3.")
                        .arg(Name, Where,
                             HasOpenMenu(Machine) ? QString("Romloom's open menu")
                                                  : QString("needing its firmware"));
    Question.DefaultNo = true;
    if (!FDesktop.Ask(this, Question))
        return;
    std::filesystem::path Kept = ForgetFirmware(Machine, Folder);
    RefreshFirmware();
    FDesktop.ShowInformation(
        this,
        Kept.empty()
            ? QString("%1 holds no firmware of %2.").arg(Where, Name)
            : QString("The firmware of %1 was moved into %2.")
                  .arg(Name, QDir::toNativeSeparators(QString::fromStdString(Utf8FromPath(Kept)))));
}
