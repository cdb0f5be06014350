#include "cli/FlashCommands.h"

#include "cli/Output.h"
#include "cli/RunProgram.h"
#include "firmware/ChunkStore.h"
#include "base/Error.h"
#include "platform/Files.h"
#include "firmware/FirmwareCheck.h"
#include "machines/OpenMenu.h"
#include "platform/Paths.h"
#include "machines/Catalog.h"
#include "machines/FlashChips.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

namespace {

// A file of our own that is removed at scope exit unless kept.
class TScratchFile {
public:
    TScratchFile(const std::filesystem::path& Folder, const std::string& Purpose) {
        std::random_device Random;
        do
            FPath = Folder / Format(".romloom-%s-%08x.bin", Purpose.c_str(), unsigned(Random()));
        while (std::filesystem::exists(FPath));
    }
    ~TScratchFile() {
        std::error_code Ignored;
        std::filesystem::remove(FPath, Ignored);
    }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

// ROMLOOM_FLASHROM names the program when set; else flashrom on PATH or in
// the system folders Debian installs it to.
std::filesystem::path Flashrom() {
    if (const char* Chosen = std::getenv("ROMLOOM_FLASHROM"); Chosen && *Chosen) {
        std::error_code Error;
        if (!std::filesystem::is_regular_file(PathFromUtf8(Chosen), Error))
            Fail("flashrom was not found at \"%s\" (ROMLOOM_FLASHROM)", Chosen);
        return PathFromUtf8(Chosen);
    }
    std::filesystem::path Found =
        FindProgram("flashrom", {"/usr/local/sbin", "/usr/sbin", "/sbin"});
    if (Found.empty())
        Fail("flashrom was not found: install it (on Debian: apt install flashrom) or put it on "
             "PATH");
    return Found;
}

// Runs flashrom with Operation (-r, -w or -v) on File; its progress shows as it goes.
int Flashrom(const TFlashRequest& Request, const char* Operation,
             const std::filesystem::path& File) {
    std::vector<std::string> Arguments = {"-p", Request.Programmer};
    if (!Request.Chip.empty())
        Arguments.insert(Arguments.end(), {"-c", Request.Chip});
    Arguments.insert(Arguments.end(), {Operation, Utf8FromPath(File)});
    std::filesystem::path Program = Flashrom();
    int Exit = RunProgram(Program, Arguments);
    if (Exit < 0)
        Fail("flashrom (\"%s\") could not be started", Utf8FromPath(Program).c_str());
    return Exit;
}

// The chip names flashrom lists when several of its definitions match the
// chip (its line "Multiple flash chip definitions match ...: "A", "B""), or
// empty. It probes the chip once more, read-only, to see them.
std::string OfferedChips(const TFlashRequest& Request, const std::filesystem::path& Folder) {
    TScratchFile Probe(Folder, "probe");
    if (RunProgram(Flashrom(), {"-p", Request.Programmer}, Probe.Path()) < 0)
        return {};
    std::error_code Error;
    if (!std::filesystem::exists(Probe.Path(), Error))
        return {};
    std::vector<uint8_t> Bytes = ReadWholeFile(Probe.Path());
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

void ReadChip(const TFlashRequest& Request, const std::filesystem::path& File) {
    if (int Exit = Flashrom(Request, "-r", File); Exit != 0) {
        // The one failure a user mends with an option: flashrom cannot tell the chip apart.
        if (Request.Chip.empty())
            if (std::string Chips = OfferedChips(Request, File.parent_path()); !Chips.empty())
                Fail("flashrom cannot tell which chip this is; it offered %s: add --chip NAME "
                     "with the one printed on the chip",
                     Chips.c_str());
        Fail("flashrom failed to read the chip (exit code %d)", Exit);
    }
}

// The machine's chip, which must be one flashrom reaches through an SPI programmer.
const TFlashChip& SpiChip(uint32_t Machine) {
    const TFlashChip& Chip = *FindFlashChip(Machine);
    if (Chip.Bus == TFlashBus::Parallel)
        Fail("%s keeps its firmware in a parallel flash chip (%s), which flashrom cannot reach "
             "through an SPI programmer: read and write it with a parallel NOR flash programmer "
             "(such as a TL866II or T48 with an adapter for the chip's package), then use "
             "\"firmware import\" and \"make\" as usual",
             FindMachine(Machine)->DisplayName, Chip.Name);
    return Chip;
}

std::filesystem::path FolderOf(const std::filesystem::path& File) {
    std::filesystem::path Folder = File.parent_path();
    return Folder.empty() ? std::filesystem::path(".") : Folder;
}

// Backups live beside the user's firmware folder and are never replaced.
std::filesystem::path BackupFolder() {
    return TChunkStore::UserFirmwareFolder().parent_path() / "backups";
}

// Gives File the first free name PREFIX-DATE-TIME[-N].bin in Folder; a
// name that exists is never written over.
std::filesystem::path KeepAsBackup(const std::filesystem::path& File,
                                   const std::filesystem::path& Folder, const char* Prefix) {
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
        std::filesystem::path Name = Folder / (n == 1 ? Format("%s-%s.bin", Prefix, Stamp)
                                                      : Format("%s-%s-%d.bin", Prefix, Stamp, n));
        std::error_code Error;
        if (std::filesystem::exists(Name, Error))
            continue;
        std::filesystem::create_hard_link(File, Name, Error);
        if (Error && !std::filesystem::exists(Name))
            std::filesystem::copy_file(File, Name, std::filesystem::copy_options::none, Error);
        if (!Error)
            return Name;
        if (!std::filesystem::exists(Name))
            Fail("Cannot keep the backup \"%s\". %s", Utf8FromPath(Name).c_str(),
                 Error.message().c_str());
    }
}

} // namespace

void RunDump(const TFlashRequest& Request) {
    const TMachineInfo& Machine = *FindMachine(Request.Machine);
    SpiChip(Request.Machine);
    std::filesystem::path Out = PathFromUtf8(Request.File);
    TScratchFile First(FolderOf(Out), "read"), Second(FolderOf(Out), "read");
    std::printf("Reading the chip of %s...\n", Machine.DisplayName);
    ReadChip(Request, First.Path());
    std::printf("Reading it again to compare...\n");
    ReadChip(Request, Second.Path());
    std::vector<uint8_t> Dump = ReadWholeFile(First.Path());
    std::vector<uint8_t> Again = ReadWholeFile(Second.Path());
    if (Dump.size() != Again.size())
        Fail("the two reads of the chip differ in size (%zu and %zu bytes): the connection is "
             "unreliable; check the clip and read again",
             Dump.size(), Again.size());
    if (Dump != Again) {
        auto Mismatch = std::mismatch(Dump.begin(), Dump.end(), Again.begin());
        size_t Differ = 0;
        for (size_t i = 0; i < Dump.size(); ++i)
            Differ += Dump[i] != Again[i];
        Fail("the two reads of the chip differ at %zu of %zu bytes, the first at 0x%zX: the "
             "connection is unreliable; check the clip and read again",
             Differ, Dump.size(), size_t(Mismatch.first - Dump.begin()));
    }
    WriteFileAtomic(Out, Dump);
    std::printf("wrote %s: both reads agree (%zu bytes)\n", PrintableText(Request.File).c_str(),
                Dump.size());
    try {
        TDumpReport Report = ExamineDump(Request.Machine, Dump, false, Request.File);
        if (Report.Passed())
            std::printf("the dump passes every firmware check of %s\n", Machine.DisplayName);
        else
            WarnLater(Format("the dump is not firmware of %s: %s", Machine.DisplayName,
                             FailureText(Report).c_str()));
    } catch (const TRomloomError& Error) {
        WarnLater(Error.what());
    }
}

void RunFlash(const TFlashRequest& Request) {
    const TMachineInfo& Machine = *FindMachine(Request.Machine);
    SpiChip(Request.Machine);
    std::filesystem::path ImageFile = PathFromUtf8(Request.File);
    std::vector<uint8_t> Image = ReadWholeFile(ImageFile);
    const uint8_t Magic[] = {'N', 'E', 'S', 0x1A};
    if (Image.size() == Machine.RomSize + 16 && std::equal(Magic, Magic + 4, Image.begin()))
        Fail("the image \"%s\" has a 16-byte header: flash the image that make writes without "
             "--header",
             Request.File.c_str());
    if (Image.size() != Machine.RomSize)
        Fail("the image \"%s\" is %zu bytes long, but the flash of %s holds %u bytes",
             Request.File.c_str(), Image.size(), Machine.DisplayName, Machine.RomSize);
    // The list values are the user's choice; code and reset vector must be the
    // machine's, or our own open menu's.
    std::vector<TFirmwareCheck> ImageChecks = CheckFirmware(Request.Machine, Image);
    std::erase_if(ImageChecks,
                  [](const TFirmwareCheck& Check) { return Check.Name.rfind("list ", 0) == 0; });
    if (!AllPassed(ImageChecks) && !HoldsOpenMenu(Request.Machine, Image))
        Fail("the image \"%s\" does not hold firmware of %s: it fails %s", Request.File.c_str(),
             Machine.DisplayName, FailedChecks(ImageChecks).c_str());

    std::filesystem::path Folder = BackupFolder();
    std::error_code Error;
    std::filesystem::create_directories(Folder, Error);
    if (Error)
        Fail("Cannot create folder \"%s\". %s", Utf8FromPath(Folder).c_str(),
             Error.message().c_str());
    std::printf("Reading the chip of %s into a backup first...\n", Machine.DisplayName);
    std::filesystem::path Backup;
    {
        TScratchFile Reading(Folder, "backup");
        ReadChip(Request, Reading.Path());
        Backup = KeepAsBackup(Reading.Path(), Folder, Machine.Prefix);
    }
    std::string BackupName = Utf8FromPath(Backup);
    std::printf("backup of the chip: %s\n", PrintableText(BackupName).c_str());
    std::vector<uint8_t> Old = ReadWholeFile(Backup);
    TDumpReport Report;
    try {
        Report = ExamineDump(Request.Machine, Old, false, BackupName);
    } catch (const TRomloomError& Failure) {
        Fail("%s; nothing was written to the chip", Failure.what());
    }
    // A chip that holds our open menu was flashed by Romloom before: writing
    // it again loses nothing the backup does not keep.
    if (Report.OpenMenu)
        std::printf("the chip holds Romloom's open menu, written earlier\n");
    else if (!Report.Passed())
        Fail("the chip does not hold firmware of %s: %s; nothing was written to the chip",
             Machine.DisplayName, FailureText(Report).c_str());
    if (Old.size() != Image.size())
        Fail("the chip holds %zu bytes, the image %zu; nothing was written to the chip", Old.size(),
             Image.size());

    std::printf("Writing the image...\n");
    if (int Exit = Flashrom(Request, "-w", ImageFile); Exit != 0)
        Fail("flashrom failed to write the chip (exit code %d); its earlier content is kept in "
             "\"%s\"",
             Exit, BackupName.c_str());
    std::printf("Verifying the chip against the image...\n");
    if (int Exit = Flashrom(Request, "-v", ImageFile); Exit != 0)
        Fail("the chip does not read back as the image (flashrom exit code %d); its earlier "
             "content is kept in \"%s\"",
             Exit, BackupName.c_str());
    std::printf("the chip holds %s, written and verified; its earlier content is kept in %s\n",
                PrintableText(Request.File).c_str(), PrintableText(BackupName).c_str());
}
