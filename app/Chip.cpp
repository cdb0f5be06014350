#include "app/Chip.h"

#include "base/Error.h"
#include "firmware/ChunkStore.h"
#include "firmware/FirmwareCheck.h"
#include "machines/Catalog.h"
#include "machines/FlashChips.h"
#include "machines/OpenMenu.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/ScratchFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<uint8_t>;

// ROMLOOM_FLASHROM names the program when set; else flashrom on PATH or in
// the system folders Debian installs it to.
fs::path FlashromProgram() {
    if (const char* Chosen = std::getenv("ROMLOOM_FLASHROM"); Chosen && *Chosen) {
        std::error_code Error;
        if (!fs::is_regular_file(PathFromUtf8(Chosen), Error))
            Fail("flashrom was not found at \"%s\" (ROMLOOM_FLASHROM)", Chosen);
        return PathFromUtf8(Chosen);
    }
    fs::path Found = FindProgram(
        {"flashrom"}, {"/usr/local/sbin/flashrom", "/usr/sbin/flashrom", "/sbin/flashrom"});
    if (Found.empty())
        Fail("flashrom was not found: install it (on Debian: apt install flashrom) or put it on "
             "PATH");
    return Found;
}

// One run of flashrom, its output read as it comes from a scratch file
// beside File and handed on with the stages it starts.
class TFlashromRun {
public:
    TFlashromRun(const TChipEvents& Events, int Runs) : FEvents(Events), FRuns(Runs) {}

    // Runs flashrom with Operation (-r, -w or -v) on File. Returns its exit
    // code; a flashrom that could not be started or was ended by a signal
    // fails, saying so, with Tail ("" or "; ...").
    int operator()(const TFlashRequest& Request, const char* Operation, const fs::path& File,
                   const std::string& Tail) {
        std::vector<std::string> Arguments = {"-p", Request.Programmer};
        if (!Request.Chip.empty())
            Arguments.insert(Arguments.end(), {"-c", Request.Chip});
        Arguments.insert(Arguments.end(), {Operation, Utf8FromPath(File)});
        fs::path Program = FlashromProgram();
        ++FRun;
        TScratchFile Output(File.parent_path(), "flashrom");
        TProcess Process(Program, Arguments, Output.Path());
        TFlashromProgress Progress;
        uint64_t Passed = 0;
        TProcessEnd End;
        do {
            End = Process.Wait(std::chrono::milliseconds(100));
            PassOn(Output.Path(), Passed, Progress);
        } while (End.Kind == TProcessEnd::TKind::Running);
        if (End.Kind == TProcessEnd::TKind::NotStarted)
            Fail("flashrom (\"%s\") could not be started: %s%s", Utf8FromPath(Program).c_str(),
                 End.Reason.c_str(), Tail.c_str());
        if (End.Kind == TProcessEnd::TKind::Signalled)
            Fail("flashrom (\"%s\") was ended by signal %d%s", Utf8FromPath(Program).c_str(),
                 End.Code, Tail.c_str());
        return End.Code;
    }

private:
    // Hands on what flashrom wrote to File after its first Passed bytes.
    void PassOn(const fs::path& File, uint64_t& Passed, TFlashromProgress& Progress) {
        std::ifstream In(File, std::ios::binary);
        In.seekg(std::streamoff(Passed));
        std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        if (Text.empty())
            return;
        Passed += Text.size();
        // flashrom's words and the stages they start, in the order they came.
        size_t From = 0;
        for (const TStageStart& Start : Progress.Feed(Text)) {
            Output(Text.substr(From, Start.At - From));
            From = Start.At;
            if (FEvents.Stage)
                FEvents.Stage(Start.Stage, std::min(FRun, FRuns), FRuns);
        }
        Output(Text.substr(From));
    }

    void Output(const std::string& Text) const {
        if (!Text.empty() && FEvents.FlashromOutput)
            FEvents.FlashromOutput(Text);
    }

    const TChipEvents& FEvents;
    int FRuns;
    int FRun = 0;
};

void Tell(const std::function<void(const std::string&)>& Event, const std::string& Text) {
    if (Event)
        Event(Text);
}

// The chip names flashrom lists when several of its definitions match the
// chip (its line "Multiple flash chip definitions match ...: "A", "B""), or
// empty. It probes the chip once more, read-only, to see them.
std::string OfferedChips(const TFlashRequest& Request, const fs::path& Folder) {
    TScratchFile Probe(Folder, "probe");
    TProcessEnd End = TProcess(FlashromProgram(), {"-p", Request.Programmer}, Probe.Path()).Wait();
    if (End.Kind != TProcessEnd::TKind::Exited)
        return {};
    TBytes Bytes = ReadWholeFile(Probe.Path());
    std::string Text(Bytes.begin(), Bytes.end());
    const std::string Marker = "Multiple flash chip definitions match the detected chip(s): ";
    size_t At = Text.find(Marker);
    if (At == std::string::npos)
        return {};
    At += Marker.size();
    std::string Names = Text.substr(At, Text.find_first_of("\r\n", At) - At);
    for (char& c : Names)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return Names;
}

// One read of the whole chip into File, a scratch file of ours; Tail ends
// every failure ("" or "; nothing was written to the chip").
TBytes ReadChip(TFlashromRun& Flashrom, const TFlashRequest& Request, const TMachineInfo& Machine,
                const fs::path& File, const std::string& Tail) {
    if (int Exit = Flashrom(Request, "-r", File, Tail); Exit != 0) {
        // The one failure a user mends with an option: flashrom cannot tell the chip apart.
        if (Request.Chip.empty())
            if (std::string Chips = OfferedChips(Request, File.parent_path()); !Chips.empty())
                throw TRomloomError(Format("flashrom cannot tell which chip this is; it offered "
                                           "%s%s",
                                           Chips.c_str(), Tail.c_str()),
                                    TRomloomError::NoMachine, TRemedy::NameTheChip);
        Fail("flashrom failed to read the chip (exit code %d)%s", Exit, Tail.c_str());
    }
    TBytes Bytes = ReadWholeFile(File);
    if (Bytes.empty())
        Fail("flashrom ended without writing what it read of the chip (exit code 0)%s",
             Tail.c_str());
    if (Bytes.size() != Machine.RomSize)
        throw TRomloomError(Format("flashrom read %s, but the flash of %s holds %s bytes%s",
                                   ByteCount(Bytes.size()).c_str(), Machine.DisplayName,
                                   Grouped(Machine.RomSize).c_str(), Tail.c_str()),
                            TRomloomError::NoMachine, TRemedy::CheckChipName);
    return Bytes;
}

// Reads the chip into the scratch files One and Two and returns what both
// reads agree on; a second read that differs is an unreliable connection.
TBytes ReadChipTwice(TFlashromRun& Flashrom, const TChipEvents& Events,
                     const TFlashRequest& Request, const TMachineInfo& Machine,
                     const TScratchFile& One, const TScratchFile& Two, const std::string& First,
                     const std::string& Tail) {
    Tell(Events.Step, First);
    TBytes Read = ReadChip(Flashrom, Request, Machine, One.Path(), Tail);
    Tell(Events.Step, "Reading it again to compare...");
    TBytes Again = ReadChip(Flashrom, Request, Machine, Two.Path(), Tail);
    if (Read != Again) {
        auto Mismatch = std::mismatch(Read.begin(), Read.end(), Again.begin());
        size_t Differ = 0;
        for (size_t i = 0; i < Read.size(); ++i)
            Differ += Read[i] != Again[i];
        Fail("the two reads of the chip differ at %s of %s bytes, the first at 0x%zX: the "
             "connection is unreliable; check the clip and read again%s",
             Grouped(Differ).c_str(), Grouped(Read.size()).c_str(),
             size_t(Mismatch.first - Read.begin()), Tail.c_str());
    }
    return Read;
}

// The machine's chip, which must be one flashrom reaches through an SPI programmer.
const TFlashChip& SpiChip(uint32_t Machine) {
    const TFlashChip& Chip = *FindFlashChip(Machine);
    if (Chip.Bus == TFlashBus::Parallel)
        throw TRomloomError(
            Format("%s keeps its firmware in a parallel flash chip (%s), which flashrom cannot "
                   "reach through an SPI programmer: read and write it with a parallel NOR flash "
                   "programmer (such as a TL866II or T48 with an adapter for the chip's package)",
                   FindMachine(Machine)->DisplayName, Chip.Name),
            TRomloomError::NoMachine, TRemedy::ParallelFlash);
    return Chip;
}

fs::path FolderOf(const fs::path& File) {
    fs::path Folder = File.parent_path();
    return Folder.empty() ? fs::path(".") : Folder;
}

// Writes Bytes under the first free name PREFIX-DATE-TIME[-N].bin in Folder;
// a name that exists is never written over.
fs::path KeepAsBackup(const TBytes& Bytes, const fs::path& Folder, const char* Prefix) {
    std::time_t Now = std::time(nullptr);
    std::tm Local{};
#ifdef _WIN32
    localtime_s(&Local, &Now);
#else
    localtime_r(&Now, &Local);
#endif
    char Stamp[32];
    std::strftime(Stamp, sizeof Stamp, "%Y%m%d-%H%M%S", &Local);
    for (int n = 1;; ++n) {
        fs::path Name = Folder / (n == 1 ? Format("%s-%s.bin", Prefix, Stamp)
                                         : Format("%s-%s-%d.bin", Prefix, Stamp, n));
        int Error = WriteNewFile(Name, Bytes);
        if (Error == 0)
            return Name;
        if (Error != EEXIST)
            Fail("cannot keep the backup \"%s\". %s; nothing was written to the chip",
                 Utf8FromPath(Name).c_str(), SystemReason(Error).c_str());
    }
}

// The image to flash, read once and checked: the machine's size, no header,
// and the machine's firmware or our open menu in it.
TBytes CheckedImage(const TFlashRequest& Request, const TMachineInfo& Machine,
                    const TChipEvents& Events) {
    TBytes Image = ReadWholeFile(PathFromUtf8(Request.File));
    const uint8_t Magic[] = {'N', 'E', 'S', 0x1A};
    if (Image.size() == Machine.RomSize + 16 && std::equal(Magic, Magic + 4, Image.begin()))
        throw TRomloomError(Format("the image \"%s\" has a 16-byte header", Request.File.c_str()),
                            TRomloomError::NoMachine, TRemedy::FlashWithoutHeader);
    if (Image.size() != Machine.RomSize)
        Fail("the image \"%s\" is %s long, but the flash of %s holds %s bytes",
             Request.File.c_str(), ByteCount(Image.size()).c_str(), Machine.DisplayName,
             Grouped(Machine.RomSize).c_str());
    // The firmware part must pass the machine's checks, or be our own open menu.
    std::vector<TFirmwareCheck> ImageChecks = CheckImageFirmware(Request.Machine, Image);
    if (AllPassed(ImageChecks) || HoldsOpenMenu(Request.Machine, Image))
        return Image;
    if (!Request.Force)
        throw TRomloomError(Format("the image \"%s\" does not hold firmware of %s: it fails %s; "
                                   "nothing was written to the chip",
                                   Request.File.c_str(), Machine.DisplayName,
                                   FailedChecks(ImageChecks).c_str()),
                            TRomloomError::NoMachine, TRemedy::ForceFlash);
    Tell(Events.Warn, Format("flashed the image \"%s\" although it does not hold firmware of %s "
                             "(--force): it fails %s",
                             Request.File.c_str(), Machine.DisplayName,
                             FailedChecks(ImageChecks).c_str()));
    return Image;
}

// The backups folder, made where missing and swept of scratch files a killed
// run left there.
fs::path ReadyBackupFolder() {
    fs::path Folder = ChipBackupFolder();
    std::error_code Error;
    fs::create_directories(Folder, Error);
    if (Error)
        Fail("cannot create folder \"%s\". %s", Utf8FromPath(Folder).c_str(),
             Error.message().c_str());
    SweepScratchFiles(Folder);
    return Folder;
}

// The chip read twice and kept as a new backup; refused unless it holds
// firmware of the machine or our open menu. Returns the backup's path.
fs::path BackUpChip(TFlashromRun& Flashrom, const TChipEvents& Events, const TFlashRequest& Request,
                    const TMachineInfo& Machine) {
    fs::path Folder = ReadyBackupFolder();
    const std::string Nothing = "; nothing was written to the chip";
    TScratchFile One(Folder, "backup"), Two(Folder, "backup");
    TBytes Old = ReadChipTwice(
        Flashrom, Events, Request, Machine, One, Two,
        Format("Reading the chip of %s into a backup first...", Machine.DisplayName), Nothing);
    fs::path Backup = KeepAsBackup(Old, Folder, Machine.Prefix);
    std::string BackupName = Utf8FromPath(Backup);
    Tell(Events.Done,
         "nothing was written to the chip; its content is kept in \"" + BackupName + "\"");
    Tell(Events.Say, "backup of the chip: " + PrintableText(BackupName));
    TDumpReport Report;
    try {
        Report = ExamineDump(Request.Machine, Old, false, BackupName);
        if (Events.WordReport)
            Events.WordReport(Report);
    } catch (const TRomloomError& Failure) {
        Fail("%s%s", Failure.what(), Nothing.c_str());
    }
    // A chip that holds our open menu was flashed by Romloom before: writing
    // it again loses nothing the backup does not keep.
    if (Report.OpenMenu)
        Tell(Events.Say, "the chip holds Romloom's open menu, written earlier");
    else if (!Report.Passed())
        Fail("the chip does not hold firmware of %s: %s%s", Machine.DisplayName,
             FailureText(Report).c_str(), Nothing.c_str());
    return Backup;
}

} // namespace

void RequireSpiChip(uint32_t Machine) {
    SpiChip(Machine);
}

fs::path ChipBackupFolder() {
    return TChunkStore::UserFirmwareFolder().parent_path() / "backups";
}

void DumpChip(const TFlashRequest& Request, const TChipEvents& Events) {
    const TMachineInfo& Machine = *FindMachine(Request.Machine);
    SpiChip(Request.Machine);
    fs::path Out = PathFromUtf8(Request.File);
    SweepScratchFiles(FolderOf(Out));
    TScratchFile One(FolderOf(Out), "read"), Two(FolderOf(Out), "read");
    TFlashromRun Flashrom(Events, 2);
    TBytes Dump = ReadChipTwice(Flashrom, Events, Request, Machine, One, Two,
                                Format("Reading the chip of %s...", Machine.DisplayName), "");
    WriteFileAtomic(Out, Dump);
    Tell(Events.Done, "the dump \"" + Request.File + "\" was written");
    Tell(Events.Say, Format("wrote %s: both reads agree (%s bytes)",
                            PrintableText(Request.File).c_str(), Grouped(Dump.size()).c_str()));
    try {
        TDumpReport Report = ExamineDump(Request.Machine, Dump, false, Request.File);
        if (Events.WordReport)
            Events.WordReport(Report);
        if (Report.Passed())
            Tell(Events.Say,
                 Format("the dump passes every firmware check of %s", Machine.DisplayName));
        else
            Tell(Events.Warn, Format("the dump is not firmware of %s: %s", Machine.DisplayName,
                                     FailureText(Report).c_str()));
    } catch (const TRomloomError& Error) {
        Tell(Events.Warn, Error.what());
    }
}

// A private copy of Image beside Backup that flashrom writes or compares:
// exactly the bytes checked, whatever becomes of the image file meanwhile.
static void FillCopy(TScratchFile& Copy, const TBytes& Image, const char* Nothing) {
    if (int Error = Copy.Fill(Image); Error != 0)
        Fail("cannot create file \"%s\". %s%s", Utf8FromPath(Copy.Path()).c_str(),
             SystemReason(Error).c_str(), Nothing);
}

void FlashChip(const TFlashRequest& Request, const TChipEvents& Events) {
    const TMachineInfo& Machine = *FindMachine(Request.Machine);
    SpiChip(Request.Machine);
    TBytes Image = CheckedImage(Request, Machine, Events);
    TFlashromRun Flashrom(Events, 4);
    fs::path Backup = BackUpChip(Flashrom, Events, Request, Machine);
    std::string BackupName = Utf8FromPath(Backup);
    const std::string Kept = "; its earlier content is kept in \"" + BackupName + "\"";
    TScratchFile Copy(Backup.parent_path(), "image");
    FillCopy(Copy, Image, "; nothing was written to the chip");
    Tell(Events.Step, "Writing the image...");
    Tell(Events.Done,
         "the chip may be partly written; its earlier content is kept in \"" + BackupName + "\"");
    if (int Exit = Flashrom(Request, "-w", Copy.Path(), Kept); Exit != 0)
        Fail("flashrom failed to write the chip (exit code %d)%s", Exit, Kept.c_str());
    Tell(Events.Step, "Verifying the chip against the image...");
    if (int Exit = Flashrom(Request, "-v", Copy.Path(), Kept); Exit != 0)
        Fail("the chip does not read back as the image (flashrom exit code %d)%s", Exit,
             Kept.c_str());
    Tell(Events.Done, "the chip holds \"" + Request.File + "\", written and verified" + Kept);
    Tell(Events.Say, "the chip holds " + PrintableText(Request.File) +
                         ", written and verified; its earlier content is kept in " +
                         PrintableText(BackupName));
}

void VerifyChip(const TFlashRequest& Request, const TChipEvents& Events) {
    const TMachineInfo& Machine = *FindMachine(Request.Machine);
    SpiChip(Request.Machine);
    TBytes Image = CheckedImage(Request, Machine, Events);
    fs::path Folder = ReadyBackupFolder();
    TScratchFile Copy(Folder, "image");
    FillCopy(Copy, Image, "");
    TFlashromRun Flashrom(Events, 1);
    Tell(Events.Step, "Verifying the chip against the image...");
    if (int Exit = Flashrom(Request, "-v", Copy.Path(), ""); Exit != 0)
        Fail("the chip does not read back as the image (flashrom exit code %d)", Exit);
    Tell(Events.Say, "the chip holds " + PrintableText(Request.File) + ", verified");
}
