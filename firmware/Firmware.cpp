#include "firmware/Firmware.h"

#include "base/Checksums.h"
#include "base/Error.h"
#include "firmware/FirmwareManifest.h"
#include "machines/OpenMenu.h"
#include "machines/Catalog.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <future>
#include <memory>
#include <thread>

#ifdef _WIN32
#include <cwctype>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const TMachineInfo& CatalogMachine(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    if (!Info)
        Fail("machine %u is not one of the supported machines", Machine);
    return *Info;
}

std::tm TimeParts(std::time_t Now, bool Utc) {
    std::tm Parts{};
#ifdef _WIN32
    Utc ? gmtime_s(&Parts, &Now) : localtime_s(&Parts, &Now);
#else
    Utc ? gmtime_r(&Now, &Parts) : localtime_r(&Now, &Parts);
#endif
    return Parts;
}

std::string TimeText(const char* Pattern, std::time_t Now, bool Utc) {
    std::tm Parts = TimeParts(Now, Utc);
    char Text[64];
    std::strftime(Text, sizeof Text, Pattern, &Parts);
    return Text;
}

// An exclusive lock of the firmware folder, held while one import puts its
// files in place; a second import waits for it up to a limit.
class TFolderLock {
public:
    TFolderLock(const fs::path& Folder, std::chrono::milliseconds Wait) {
#ifdef _WIN32
        // A named mutex per folder: the system releases it when its holder
        // ends, and no lock file is left in the folder.
        FHandle = CreateMutexW(nullptr, FALSE, ImportLockName(Folder).c_str());
        if (!FHandle)
            Fail("cannot lock folder \"%s\". %s", Quoted(Utf8FromPath(Folder)).c_str(),
                 SystemReason(EACCES).c_str());
        DWORD Waited = WaitForSingleObject(FHandle, DWORD(Wait.count()));
        if (Waited == WAIT_OBJECT_0 || Waited == WAIT_ABANDONED)
            return;
        CloseHandle(FHandle);
#else
        // The folder itself is locked, so no lock file is left in it.
        auto Deadline = std::chrono::steady_clock::now() + Wait;
        FFd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (FFd < 0)
            Fail("cannot lock folder \"%s\". %s", Quoted(Utf8FromPath(Folder)).c_str(),
                 SystemReason(errno).c_str());
        for (;;) {
            if (::flock(FFd, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                int Error = errno;
                ::close(FFd);
                Fail("cannot lock folder \"%s\". %s", Quoted(Utf8FromPath(Folder)).c_str(),
                     SystemReason(Error).c_str());
            }
            if (std::chrono::steady_clock::now() >= Deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::close(FFd);
#endif
        Fail("the firmware folder \"%s\" is in use by another import or a build; try again when "
             "it has finished",
             Quoted(Utf8FromPath(Folder)).c_str());
    }
    ~TFolderLock() {
#ifdef _WIN32
        ReleaseMutex(FHandle);
        CloseHandle(FHandle);
#else
        ::close(FFd);
#endif
    }
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

private:
#ifdef _WIN32
    HANDLE FHandle = nullptr;
#else
    int FFd = -1;
#endif
};

bool SameBytes(const fs::path& File, std::span<const uint8_t> Bytes) {
    try {
        std::vector<uint8_t> Old = ReadWholeFile(File);
        return std::equal(Old.begin(), Old.end(), Bytes.begin(), Bytes.end());
    } catch (const TRomloomError&) {
        return false;
    }
}

// A dated folder for the earlier set under a name that is free: one that
// exists is never used, whoever made it.
fs::path CreateBackupFolder(const fs::path& Folder, const std::string& Prefix,
                            const char* Why = "replaced") {
    std::string Base =
        Prefix + "-" + Why + "-" + TimeText("%Y-%m-%d-%H%M%S", std::time(nullptr), false);
    std::error_code Error;
    for (int Attempt = 1; Attempt <= 10000; ++Attempt) {
        fs::path Backup =
            Folder / PathFromUtf8(Attempt == 1 ? Base : Base + Format("-%d", Attempt));
        if (fs::create_directory(Backup, Error))
            return Backup;
        if (Error)
            Fail("cannot create folder \"%s\". %s", Quoted(Utf8FromPath(Backup)).c_str(),
                 Error.message().c_str());
    }
    Fail("cannot create folder \"%s\". Every name of the form %s-N is taken",
         Quoted(Utf8FromPath(Folder / PathFromUtf8(Base))).c_str(), Base.c_str());
}

// Keeps the files of an earlier set in a new folder beside them, as hard links
// where the file system has them (the files stay in place until replaced). A
// file that is a symbolic link is kept as a copy of the bytes it leads to, as
// the import replaces the link, not what it names.
fs::path KeepEarlierSet(const fs::path& Folder, const std::string& Prefix,
                        const std::vector<fs::path>& Files) {
    fs::path Backup = CreateBackupFolder(Folder, Prefix);
    std::error_code Error;
    for (const fs::path& File : Files) {
        fs::path Kept = Backup / File.filename();
        Error.clear();
        if (!fs::is_symlink(fs::symlink_status(File, Error)))
            fs::create_hard_link(File, Kept, Error);
        if (Error || !fs::exists(fs::symlink_status(Kept, Error)))
            fs::copy_file(File, Kept, Error);
        if (Error) {
            // The folder is this run's own: it goes with what was put in it.
            std::error_code Ignored;
            fs::remove_all(Backup, Ignored);
            Fail("cannot keep the earlier firmware in \"%s\". %s",
                 Quoted(Utf8FromPath(Backup)).c_str(), Error.message().c_str());
        }
    }
    return Backup;
}

// Everything of an import after its folder is there: see ImportFirmwareDump.
TFirmwareImport PutImportInPlace(const TMachineInfo& Info, std::span<const uint8_t> Flash,
                                 const fs::path& Dump, const fs::path& Folder,
                                 const TImportOptions& Options) {
    std::error_code Error;
    uint32_t Machine = Info.Number;
    TFirmwareImport Result;
    TFirmwareManifest Manifest;
    Manifest.Machine = Machine;
    // The dump's digest is worked out while the chunks go to disk.
    std::future<std::string> DumpDigest =
        Options.FlashSha256.empty()
            ? std::async(std::launch::async, [Flash] { return Sha256Hex(Flash); })
            : std::async(std::launch::deferred, [&Options] { return Options.FlashSha256; });
    Manifest.Time = TimeText("%Y-%m-%dT%H:%M:%SZ", std::time(nullptr), true);
    for (const TChunkSpec& Chunk : Info.Firmware) {
        std::string File = std::string(Chunk.Name) + ".bin";
        Result.Written.push_back(Folder / PathFromUtf8(File));
        Manifest.Chunks.push_back(
            {File, Chunk.Length, Sha256Hex(Flash.subspan(Chunk.Offset, Chunk.Length))});
    }
    Result.Manifest = Folder / PathFromUtf8(ManifestFileName(Info.Prefix));
    for (const fs::path& Target : Result.Written)
        RefuseWritingOverInputs(Target, {Dump});
    RefuseWritingOverInputs(Result.Manifest, {Dump});

    TFolderLock Lock(Folder, Options.LockWait);

    // Everything on disk before anything is renamed: a full disk or a kill
    // up to here leaves the earlier set as it was.
    TPendingFiles Files(TLinkTarget::Replace);
    std::vector<TPendingFile*> Chunks;
    for (size_t i = 0; i < Info.Firmware.size(); ++i)
        Chunks.push_back(&Files.Add(
            Result.Written[i], Flash.subspan(Info.Firmware[i].Offset, Info.Firmware[i].Length)));
    Manifest.DumpSha256 = DumpDigest.get();
    TPendingFile& Importing = Files.Add(Result.Manifest, FormatManifest(Manifest));
    Manifest.Complete = true;
    TPendingFile& Complete = Files.Add(Result.Manifest, FormatManifest(Manifest));
    Files.Flush();

    std::vector<fs::path> Earlier;
    bool Differs = false;
    for (size_t i = 0; i < Info.Firmware.size(); ++i) {
        if (!fs::is_regular_file(Result.Written[i], Error))
            continue;
        Earlier.push_back(Result.Written[i]);
        const TChunkSpec& Chunk = Info.Firmware[i];
        Differs =
            Differs || !SameBytes(Result.Written[i], Flash.subspan(Chunk.Offset, Chunk.Length));
    }
    if (Differs) {
        if (fs::is_regular_file(Result.Manifest, Error))
            Earlier.push_back(Result.Manifest);
        Result.Backup = KeepEarlierSet(Folder, Info.Prefix, Earlier);
    }
    if (Options.BeforeCommit) {
        try {
            Options.BeforeCommit(Result);
        } catch (...) {
            // The kept copy is this run's own; the earlier set is still in place.
            std::error_code Ignored;
            if (!Result.Backup.empty())
                fs::remove_all(Result.Backup, Ignored);
            throw;
        }
    }

    // While the chunks are renamed one by one, the manifest in place says an
    // import is under way, so a half-replaced set is never built from; the
    // complete manifest comes last.
    Importing.Commit();
    for (TPendingFile* Chunk : Chunks)
        Chunk->Commit();
    Complete.Commit();
    return Result;
}

} // namespace

TFirmwareImport ImportFirmwareDump(uint32_t Machine, std::span<const uint8_t> Flash,
                                   const fs::path& Dump, const fs::path& Folder,
                                   const TImportOptions& Options) {
    const TMachineInfo& Info = CatalogMachine(Machine);
    if (Flash.size() != Info.RomSize)
        Fail("the dump \"%s\" is %s long, but the flash of %s holds %s bytes",
             Quoted(Utf8FromPath(Dump)).c_str(), ByteCount(Flash.size()).c_str(), Info.DisplayName,
             Grouped(Info.RomSize).c_str());
    if (std::all_of(Flash.begin(), Flash.end(), [&](uint8_t Byte) { return Byte == Flash[0]; }))
        Fail("the dump \"%s\" holds the byte 0x%02X and nothing else: that is a failed read, not "
             "firmware; read the flash chip again",
             Quoted(Utf8FromPath(Dump)).c_str(), Flash[0]);
    std::error_code Error;
    bool Created = !fs::exists(fs::symlink_status(Folder, Error));
    fs::create_directories(Folder, Error);
    if (Error)
        Fail("cannot create folder \"%s\". %s", Quoted(Utf8FromPath(Folder)).c_str(),
             Error.message().c_str());
    try {
        return PutImportInPlace(Info, Flash, Dump, Folder, Options);
    } catch (...) {
        // A folder this run created goes again, if nothing else came into it.
        std::error_code Ignored;
        if (Created)
            fs::remove(Folder, Ignored);
        throw;
    }
}

TFirmwareImport ImportFirmware(uint32_t Machine, const fs::path& Dump, const fs::path& Folder,
                               const TImportOptions& Options) {
    CatalogMachine(Machine);
    std::vector<uint8_t> Flash = ReadWholeFile(Dump);
    return ImportFirmwareDump(Machine, Flash, Dump, Folder, Options);
}

fs::path ForgetFirmware(uint32_t Machine, const fs::path& Folder, const TImportOptions& Options) {
    const TMachineInfo& Info = CatalogMachine(Machine);
    std::error_code Error;
    if (!fs::is_directory(Folder, Error))
        return {};
    TFolderLock Lock(Folder, Options.LockWait);
    // The chunks under every name a build finds them by, the manifest last:
    // a run cut short leaves a set that says it is incomplete, never a
    // smaller one that looks whole.
    std::vector<fs::path> Files;
    for (const TChunkSpec& Chunk : Info.Firmware)
        for (const std::string& Name : {std::string(Chunk.Name) + ".bin", std::string(Chunk.Name)})
            if (fs::path File = Folder / PathFromUtf8(Name);
                fs::exists(fs::symlink_status(File, Error)))
                Files.push_back(File);
    if (fs::path Manifest = Folder / PathFromUtf8(ManifestFileName(Info.Prefix));
        fs::exists(fs::symlink_status(Manifest, Error)))
        Files.push_back(Manifest);
    if (Files.empty())
        return {};
    fs::path Backup = CreateBackupFolder(Folder, Info.Prefix, "forgotten");
    for (size_t i = 0; i < Files.size(); ++i) {
        fs::rename(Files[i], Backup / Files[i].filename(), Error);
        if (!Error)
            continue;
        // Each file goes back where it was: nothing is lost, the set stays.
        std::error_code Ignored;
        for (size_t j = 0; j < i; ++j)
            fs::rename(Backup / Files[j].filename(), Files[j], Ignored);
        fs::remove(Backup, Ignored);
        Fail("cannot move \"%s\" into \"%s\". %s", Quoted(Utf8FromPath(Files[i])).c_str(),
             Quoted(Utf8FromPath(Backup)).c_str(), Error.message().c_str());
    }
    return Backup;
}

std::vector<fs::path> ForgottenSets(uint32_t Machine, const fs::path& Folder) {
    const std::string Start = CatalogMachine(Machine).Prefix + std::string("-forgotten-");
    std::vector<fs::path> Sets;
    std::error_code Error;
    for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error))
        if (Utf8FromPath(It->path().filename()).starts_with(Start) &&
            It->is_directory(Error))
            Sets.push_back(It->path());
    std::sort(Sets.begin(), Sets.end());
    return Sets;
}

std::vector<TChunkStatus> FirmwareStatus(uint32_t Machine, const TChunkSource& Store) {
    const TMachineInfo& Info = CatalogMachine(Machine);
    std::unique_ptr<TChunkReading> Reading = Store.HoldForReading();
    std::vector<TChunkStatus> Result;
    auto Add = [&](const std::string& Name, uint32_t Expected) {
        TChunkStatus Status;
        Status.Name = Name;
        Status.Expected = Expected;
        if (auto Location = Store.Locate(Name)) {
            Status.Present = true;
            Status.Origin = Location->IsBuiltIn() && IsOpenMenuChunk(Name)
                                ? std::string(OpenMenuOrigin)
                                : Location->Origin();
            Status.Size = Location->Size;
            Status.Problem = Location->Problem;
            Status.Incomplete = !Status.Problem.empty() && Location->IncompleteMachine != NoMachine;
            // Read whole, as a build reads it, so a set that no longer
            // matches its manifest shows here too.
            if (Status.Problem.empty() && !Location->IsBuiltIn() && Status.Size == Expected) {
                try {
                    TChunkStore::Read(*Location);
                } catch (const TRomloomError& Failure) {
                    Status.Problem = Failure.what();
                    Status.Incomplete = Failure.MissingFirmwareOf() != NoMachine;
                }
            }
        }
        Result.push_back(Status);
    };
    for (const TChunkSpec& Chunk : Info.Firmware)
        Add(Chunk.Name, Chunk.Length);
    // As in the build, the open menu never stands in for part of an imported
    // set: beside firmware from a folder, its chunks count as missing.
    auto FromFolder = [](const TChunkStatus& Chunk) {
        return Chunk.Present && Chunk.Origin != OpenMenuOrigin;
    };
    if (std::any_of(Result.begin(), Result.end(), FromFolder))
        for (TChunkStatus& Chunk : Result)
            if (Chunk.Origin == OpenMenuOrigin) {
                Chunk.Present = false;
                Chunk.Origin.clear();
                Chunk.Size = 0;
            }
    if (Info.HasTestProgram)
        Add(TestChunkName(Machine), TestProgramLength);
    return Result;
}
