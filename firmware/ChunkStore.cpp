/*
 * Finds chunks by name in an ordered list of folders and then among the built-in ones, and says
 * why a found file cannot be used. For each folder LocateIn takes the lock, reads the set's
 * manifest through TFolderSet, and checks the chunk's file with Examine. Problems travel in the
 * returned TChunkLocation instead of being thrown. While a set reading lives, the store keeps its
 * folder locks in FLocks, so that lookups made one after another see the same set; without one,
 * Locate works unlocked.
 */
#include "firmware/ChunkStore.h"

#include "base/Checksums.h"
#include "base/Error.h"
#include "firmware/FirmwareManifest.h"
#include "machines/OpenMenu.h"
#include "machines/Catalog.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>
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

// "firmware chunk" for a chunk of a machine's firmware, else "data chunk".
const char* KindOf(const std::string& Name) {
    for (const TMachineInfo& Machine : Machines())
        for (const TChunkSpec& Chunk : Machine.Firmware)
            if (Name == Chunk.Name)
                return "firmware chunk";
    return "data chunk";
}

const TMachineInfo* MachineOfChunk(const std::string& Name) {
    // The part before the first underscore must equal a machine's prefix in full. A name that
    // matches no machine has no manifest to be checked against.
    size_t Underscore = Name.find('_');
    if (Underscore == std::string::npos)
        return nullptr;
    for (const TMachineInfo& Machine : Machines())
        if (Name.compare(0, Underscore, Machine.Prefix) == 0 &&
            std::string(Machine.Prefix).size() == Underscore)
            return &Machine;
    return nullptr;
}

// The reason the system gives for not opening File for reading, or 0.
int ReadError(const fs::path& File) {
#ifdef _WIN32
    std::FILE* Opened = _wfopen(File.c_str(), L"rb");
    if (!Opened)
        return errno ? errno : EACCES;
    std::fclose(Opened);
    return 0;
#else
    // O_NONBLOCK keeps the call from waiting for a writer should the path be a named pipe.
    int Fd = ::open(File.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0)
        return errno;
    ::close(Fd);
    return 0;
#endif
}

// What an imported set in one folder says about one of its chunks.
class TFolderSet {
public:
    TFolderSet(const fs::path& Folder, const std::string& Name)
        : FFolder(Folder), FMachine(MachineOfChunk(Name)) {
        if (!FMachine)
            return;
        fs::path File = Folder / PathFromUtf8(ManifestFileName(FMachine->Prefix));
        std::error_code Error;
        if (!fs::is_regular_file(File, Error))
            return;
        FPresent = true;
        FFile = File;
        // A manifest that cannot be read leaves FManifest empty while FPresent is true; SetProblem
        // recognises the unreadable manifest by that pair.
        try {
            FManifest = ParseManifest(ReadWholeFile(File));
        } catch (const TRomloomError&) {
        }
    }

    // The entry of the manifest for a file of the folder, if any.
    const TManifestChunk* Entry(const std::string& FileName) const {
        return FManifest ? FManifest->Find(FileName) : nullptr;
    }

    // Why the set cannot be used whatever the chunk's own file is, or "".
    std::string SetProblem(const std::string& Name) const {
        if (!FPresent)
            return "";
        if (!FManifest)
            return ManifestFileName(FMachine->Prefix) + " cannot be read";
        // An unfinished import counts only against chunks its manifest lists; another file in the
        // same folder is judged on its own.
        bool Listed = Entry(Name + ".bin") || Entry(Name);
        if (Listed && !FManifest->Complete)
            return ImportUnderWay(FFolder) ? UnderWay : "an import into it did not finish";
        return "";
    }

    // The reason while the import that writes the set still runs.
    static constexpr const char* UnderWay = "an import is under way";

    TChunkLocation Incomplete(const fs::path& File, const std::string& Reason) const {
        TChunkLocation Location;
        Location.File = File;
        // This compares the text, not the pointer. IncompleteMachine stays unset here, so the
        // result does not ask for a new import while one is running.
        if (Reason == UnderWay) {
            // Nothing to mend: the set is whole once that import is done.
            Location.Problem =
                Format("the firmware of %s in \"%s\" is being imported: %s; try again when it "
                       "has finished",
                       FMachine->DisplayName, Quoted(Utf8FromPath(FFolder)).c_str(), UnderWay);
            return Location;
        }
        Location.Problem = Message(Reason);
        Location.IncompleteMachine = FMachine->Number;
        return Location;
    }

    std::string Message(const std::string& Reason) const {
        // Importing again mends it (TChunkLocation::IncompleteMachine).
        return Format("the firmware of %s in \"%s\" is incomplete: %s", FMachine->DisplayName,
                      Quoted(Utf8FromPath(FFolder)).c_str(), Reason.c_str());
    }

    uint32_t MachineNumber() const { return FMachine->Number; }
    // The manifest file when there is one.
    const fs::path& File() const { return FFile; }

private:
    fs::path FFolder;
    fs::path FFile;
    // Null when the chunk's prefix belongs to no machine. The methods that dereference it are
    // reached only after a manifest was found, which needs a machine.
    const TMachineInfo* FMachine;
    bool FPresent = false;
    std::optional<TFirmwareManifest> FManifest;
};

// A chunk file that exists: usable, or with the reason it is not.
TChunkLocation Examine(const std::string& Name, const fs::path& File) {
    TChunkLocation Location;
    Location.File = File;
    auto Refuse = [&](const std::string& Reason) {
        Location.Problem = Format("%s %s (%s) %s", KindOf(Name), Name.c_str(),
                                  Quoted(Utf8FromPath(File)).c_str(), Reason.c_str());
        return Location;
    };
    std::error_code Error;
    // This follows links, whereas the caller's symlink_status did not. The caller has already seen
    // the name in the folder, so a missing target here means a dangling link.
    fs::file_status Status = fs::status(File, Error);
    if (Error == std::errc::permission_denied)
        return Refuse("cannot be read: " + SystemReason(EACCES));
    if (Error == std::errc::too_many_symbolic_link_levels)
        return Refuse("is a loop of symbolic links");
    if (Error || !fs::exists(Status))
        return Refuse("is a link to a missing file");
    switch (Status.type()) {
    case fs::file_type::regular:
        break;
    case fs::file_type::directory:
        return Refuse("is a folder, not a file");
    case fs::file_type::fifo:
        return Refuse("is a named pipe, not a file");
    case fs::file_type::block:
    case fs::file_type::character:
        return Refuse("is a device, not a file");
    case fs::file_type::socket:
        return Refuse("is a socket, not a file");
    default:
        return Refuse("is not a regular file");
    }
    // The file's type says nothing about access, so the file is opened once to learn the system's
    // reason now and not in the middle of a build.
    if (int Reason = ReadError(File))
        return Refuse("cannot be read: " + SystemReason(Reason));
    Location.Size = fs::file_size(File, Error);
    if (Error)
        return Refuse("cannot be read: " + Error.message());
    return Location;
}

} // namespace

bool ImportUnderWay(const fs::path& Folder) {
#ifdef _WIN32
    // Opening, unlike creating, fails when nobody has the mutex, which already answers the
    // question.
    HANDLE Lock = OpenMutexW(SYNCHRONIZE, FALSE, ImportLockName(Folder).c_str());
    if (!Lock)
        return false;
    DWORD Waited = WaitForSingleObject(Lock, 0);
    // Both results make this thread the owner, so the mutex must be given back; an abandoned one
    // was left by a thread that ended without releasing it.
    if (Waited == WAIT_OBJECT_0 || Waited == WAIT_ABANDONED)
        ReleaseMutex(Lock);
    CloseHandle(Lock);
    return Waited == WAIT_TIMEOUT;
#else
    int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0)
        return false;
    // Shared locks do not exclude each other, so other readers do not count as an import; only an
    // exclusive lock makes this fail with EWOULDBLOCK. If the lock is granted, closing the
    // descriptor drops it again.
    bool Held = ::flock(Fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(Fd);
    return Held;
#endif
}

#ifdef _WIN32
std::wstring ImportLockName(const fs::path& Folder) {
    std::error_code Error;
    // Importer and readers must arrive at the same name, so the path is made absolute and
    // canonical, and its letters are lowered, before hashing. The hash also keeps backslashes out,
    // which a mutex name may not hold after its "Local\" prefix.
    std::wstring Key = fs::weakly_canonical(fs::absolute(Folder, Error), Error).wstring();
    uint32_t Hash = 2166136261u;
    for (wchar_t c : Key)
        Hash = (Hash ^ uint32_t(towlower(c))) * 16777619u;
    return L"Local\\romloom-firmware-import-" + std::to_wstring(Hash);
}
#endif

// The folders a set reading holds, each locked shared once, at its first look.
class TChunkStore::TFolderLocks {
public:
    // The limit applies to each folder separately, not to the reading as a whole.
    explicit TFolderLocks(std::chrono::milliseconds Wait) : FWait(Wait) {}
    ~TFolderLocks() {
        for (auto& [Folder, Lock] : FHeld)
            Release(Lock);
    }
    // A copy would release the same locks a second time.
    TFolderLocks(const TFolderLocks&) = delete;
    TFolderLocks& operator=(const TFolderLocks&) = delete;

    // Waits while an import holds Folder, up to the limit; past it, or for a
    // folder that cannot be opened, the reading goes on without the lock and
    // the set's manifest says what state it is in.
    void Hold(const fs::path& Folder) {
        if (FHeld.count(Folder))
            return;
        // A failed attempt is stored as well, so a folder that timed out is not waited for again
        // at every further chunk.
        FHeld[Folder] = Take(Folder);
    }

private:
#ifdef _WIN32
    using TLock = HANDLE;
    TLock Take(const fs::path& Folder) const {
        HANDLE Mutex = CreateMutexW(nullptr, FALSE, ImportLockName(Folder).c_str());
        if (!Mutex)
            return nullptr;
        // A mutex belongs to the thread that waited for it, so a set reading must end on the
        // thread that took its locks.
        DWORD Waited = WaitForSingleObject(Mutex, DWORD(FWait.count()));
        if (Waited == WAIT_OBJECT_0 || Waited == WAIT_ABANDONED)
            return Mutex;
        CloseHandle(Mutex);
        return nullptr;
    }
    static void Release(TLock Lock) {
        if (Lock) {
            ReleaseMutex(Lock);
            CloseHandle(Lock);
        }
    }
#else
    using TLock = int;
    TLock Take(const fs::path& Folder) const {
        int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd < 0)
            return -1;
        auto Deadline = std::chrono::steady_clock::now() + FWait;
        for (;;) {
            // flock has no time limit of its own, so the lock is tried without blocking and polled
            // every 20 ms. The try comes before the deadline check, so even a wait of zero gets
            // one attempt.
            if (::flock(Fd, LOCK_SH | LOCK_NB) == 0)
                return Fd;
            // Being refused or interrupted is worth another try; any other error will not pass by
            // waiting.
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() >= Deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::close(Fd);
        return -1;
    }
    static void Release(TLock Lock) {
        // Closing the descriptor also gives up its flock.
        if (Lock >= 0)
            ::close(Lock);
    }
#endif
    std::chrono::milliseconds FWait;
    std::map<fs::path, TLock> FHeld;
};

TChunkStore::TSetReading TChunkStore::ReadSets(std::chrono::milliseconds Wait) const {
    // Readings may nest: the inner one gets no store, so its end leaves the locks alone and the
    // outer one releases them. The inner Wait has no effect.
    if (FLocks)
        return TSetReading(nullptr);
    FLocks = std::make_shared<TFolderLocks>(Wait);
    return TSetReading(this);
}

TChunkStore::TSetReading::~TSetReading() {
    if (FStore)
        FStore->FLocks.reset();
}

namespace {
// A set reading as the builder holds it, through its chunk source.
class THeldSets : public TChunkReading {
public:
    explicit THeldSets(const TChunkStore& Store) : FReading(Store.ReadSets()) {}

private:
    // It keeps a pointer to the store, which must therefore outlive this object.
    TChunkStore::TSetReading FReading;
};
} // namespace

std::unique_ptr<TChunkReading> TChunkStore::HoldForReading() const {
    return std::make_unique<THeldSets>(*this);
}

namespace {

// The first folder with something to say about the chunk decides, even if its file is unusable: a
// damaged copy is reported, not passed over for a later folder. Manifests collects the manifest
// files met on the way.
std::optional<TChunkLocation> LocateIn(const std::vector<fs::path>& Folders,
                                        std::vector<fs::path>& Manifests,
                                        const std::string& Name,
                                        const std::function<void(const fs::path&)>& Hold) {
    // Folder by folder; in each folder every ending before the next folder.
    for (const auto& Folder : Folders) {
        // The lock comes before the manifest is read; otherwise an import could change the files
        // between reading the manifest and checking them.
        Hold(Folder);
        TFolderSet Set(Folder, Name);
        if (!Set.File().empty())
            Manifests.push_back(Set.File());
        std::string SetProblem = Set.SetProblem(Name);
        for (const char* Ending : {"", ".bin", ".jpg"}) {
            std::string FileName = Name + Ending;
            fs::path File = Folder / PathFromUtf8(FileName);
            std::error_code Error;
            // Looking at the link itself lets a dangling one count as found, so that Examine
            // reports it instead of the search skipping it.
            fs::file_status Link = fs::symlink_status(File, Error);
            if (Error == std::errc::permission_denied) {
                TChunkLocation Location;
                Location.File = File;
                Location.Problem =
                    Format("the firmware folder \"%s\" cannot be read: %s",
                           Quoted(Utf8FromPath(Folder)).c_str(), SystemReason(EACCES).c_str());
                return Location;
            }
            if (Error || !fs::exists(Link))
                continue;
            if (!SetProblem.empty())
                return Set.Incomplete(File, SetProblem);
            TChunkLocation Location = Examine(Name, File);
            if (const TManifestChunk* Entry = Set.Entry(FileName);
                Entry && Location.Problem.empty()) {
                // If the manifest says 262144 bytes and the file has 131072, the set is reported
                // as incomplete without reading the data.
                if (Entry->Length != Location.Size)
                    return Set.Incomplete(File, FileName + " does not match its manifest");
                // No hash is computed here: the expected value and the message for a mismatch go
                // along with the location.
                Location.Sha256 = Entry->Sha256;
                Location.Mismatch = Set.Message(FileName + " does not match its manifest");
                Location.IncompleteMachine = Set.MachineNumber();
            }
            return Location;
        }
        // The manifest names a file of the set that is not there.
        for (const char* Ending : {".bin", ""})
            if (Set.Entry(Name + Ending))
                return Set.Incomplete(Folder / PathFromUtf8(Name + Ending),
                                      Name + Ending + " is missing");
        // With an unreadable manifest nothing tells whether the chunk belongs to this set, so the
        // search stops here and does not fall back to a later folder or a built-in chunk.
        if (!SetProblem.empty())
            return Set.Incomplete(Folder / PathFromUtf8(Name + ".bin"), SetProblem);
    }
    // A firmware chunk of ours only counts as part of a machine's whole open menu.
    return BuiltInChunks().Locate(Name);
}

} // namespace

std::optional<TChunkLocation> TChunkStore::Locate(const std::string& Name) const {
    std::vector<fs::path> Manifests;
    auto Hold = [this](const fs::path& Folder) {
        if (FLocks)
            FLocks->Hold(Folder);
    };
    std::optional<TChunkLocation> Location = LocateIn(FFolders, Manifests, Name, Hold);
    // The manifests are attached to a built-in chunk too, since the folders were searched before
    // it.
    if (Location)
        Location->Manifests = std::move(Manifests);
    return Location;
}

void TChunkStore::Read(const TChunkLocation& Location, uint8_t* Data) {
    ReadChunkInto(Location, Data);
}

std::vector<uint8_t> TChunkStore::Read(const TChunkLocation& Location) {
    return ReadChunkData(Location);
}

std::filesystem::path TChunkStore::UserFirmwareFolder() {
#ifdef _WIN32
    if (const wchar_t* AppData = _wgetenv(L"APPDATA"); AppData && *AppData)
        return std::filesystem::path(AppData) / "Romloom" / "firmware";
    return std::filesystem::path("Romloom") / "firmware";
#else
    // An empty variable counts as unset. Without HOME the path starts at the current folder.
    if (const char* DataHome = std::getenv("XDG_DATA_HOME"); DataHome && *DataHome)
        return std::filesystem::path(DataHome) / "romloom" / "firmware";
    const char* Home = std::getenv("HOME");
    return std::filesystem::path(Home ? Home : ".") / ".local" / "share" / "romloom" / "firmware";
#endif
}

std::vector<std::filesystem::path>
TChunkStore::DefaultFolders(const std::filesystem::path& ProgramFolder) {
    // An installed program has no folder of its own for firmware: it is
    // looked in only where it has been made.
    std::vector<std::filesystem::path> Folders = {UserFirmwareFolder()};
    std::error_code Error;
    if (std::filesystem::is_directory(ProgramFolder / "firmware", Error))
        Folders.push_back(ProgramFolder / "firmware");
    return Folders;
}
