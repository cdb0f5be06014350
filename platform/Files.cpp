#include "platform/Files.h"

#include "base/Error.h"
#include "platform/Paths.h"

#include "platform/FileCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>

namespace fs = std::filesystem;

namespace {

TWriteProbe GWriteProbe = nullptr;
TFaultHook GFaultHook;

[[noreturn]] void FailCreate(const fs::path& FileName, int Errno) {
    Fail("cannot create file \"%s\". %s", Quoted(Utf8FromPath(FileName)).c_str(),
         SystemReason(Errno).c_str());
}

[[noreturn]] void FailCreate(const fs::path& FileName, const char* Reason) {
    Fail("cannot create file \"%s\". %s", Quoted(Utf8FromPath(FileName)).c_str(), Reason);
}

// Asks the test seam about one system call: 0 to run it, else the errno value
// it fails with.
int Injected(TFileCall Call, size_t& Count) {
    return GFaultHook ? GFaultHook(Call, Count) : 0;
}

int Injected(TFileCall Call) {
    size_t Count = 0;
    return Injected(Call, Count);
}

// --- Temporary files removed when the program is interrupted ---

// The names of the temporary files being written, for the signal handler:
// lock-free atomics, which a handler may read.
using TNameChar = fs::path::value_type;
// Enough for every file one command prepares at once (an extract of a full
// image and its list file).
constexpr int TemporarySlots = 1024;
std::atomic<const TNameChar*> GTemporaries[TemporarySlots];
int GTemporaryCount = 0;

// Run on an interruption: only lock-free reads and the removal itself. A
// registered folder goes once the files and folders in it have gone, so the
// names are gone through as often as folders may nest.
void RemoveRegisteredTemporaries() {
    for (int Pass = 0; Pass < 4; ++Pass)
        for (auto& Slot : GTemporaries)
            if (const TNameChar* Name = Slot.load())
                FileCalls::RemoveNow(Name);
}

// Registering and unregistering may come from several threads (a preview
// running beside a build); the handler only reads the slots.
std::mutex GTemporaryMutex;

} // namespace

int RegisterTemporary(const fs::path& Name) {
    std::lock_guard<std::mutex> Lock(GTemporaryMutex);
    for (int i = 0; i < TemporarySlots; ++i) {
        if (GTemporaries[i].load())
            continue;
        if (GTemporaryCount++ == 0)
            FileCalls::InstallCleanup(RemoveRegisteredTemporaries);
        GTemporaries[i].store(Name.c_str());
        return i;
    }
    return -1; // more than the slots at once: written, but not cleaned up on a signal
}

void UnregisterTemporary(int Slot) {
    if (Slot < 0)
        return;
    std::lock_guard<std::mutex> Lock(GTemporaryMutex);
    GTemporaries[Slot].store(nullptr);
    if (--GTemporaryCount == 0)
        FileCalls::RemoveCleanup();
}

namespace {

// --- Temporary names ---

uint32_t NameHash(const std::string& Text) {
    uint32_t Hash = 2166136261u; // FNV-1a
    for (unsigned char c : Text)
        Hash = (Hash ^ c) * 16777619u;
    return Hash;
}

using FileCalls::ProcessAlive;
using FileCalls::ProcessId;

// ".<hash of the target's name>-<process id>-<attempt>.tmp": a hidden name of
// at most 30 bytes, so any name the folder allows for the target works, and
// one that tells which target and which writer it belongs to.
fs::path TemporaryName(const fs::path& Final, int Attempt) {
    return Final.parent_path() /
           PathFromUtf8(TemporaryPrefix(Final) + Format("%lx-%d.tmp", ProcessId(), Attempt));
}

// The temporary files in Folder of a target whose name gives Prefix (of any
// target: "") that a writer no longer running left: what a writer killed
// outright (kill -9, a power cut) left behind.
std::vector<fs::path> StaleTemporaries(const fs::path& Folder, const std::string& Prefix) {
    // Every prefix is "." and eight hexadecimal digits and "-".
    constexpr size_t PrefixSize = 10;
    std::vector<fs::path> Stale;
    std::error_code Error;
    for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error)) {
        std::string Name = Utf8FromPath(It->path().filename());
        if (!Name.starts_with(Prefix) || !Name.ends_with(".tmp") || Name.size() <= PrefixSize ||
            Name[0] != '.' || Name[PrefixSize - 1] != '-')
            continue;
        size_t IdEnd = Name.find('-', PrefixSize);
        if (IdEnd == std::string::npos)
            continue;
        unsigned long Id =
            std::strtoul(Name.substr(PrefixSize, IdEnd - PrefixSize).c_str(), nullptr, 16);
        if (Id != ProcessId() && !ProcessAlive(Id))
            Stale.push_back(It->path());
    }
    return Stale;
}

fs::path FolderOf(const fs::path& File) {
    return File.parent_path().empty() ? fs::path(".") : File.parent_path();
}

// Removes the files of Stale that were temporary files of Final.
void RemoveStaleOf(const fs::path& Final, std::vector<fs::path>& Stale) {
    std::string Prefix = TemporaryPrefix(Final);
    std::erase_if(Stale, [&](const fs::path& File) {
        if (!Utf8FromPath(File.filename()).starts_with(Prefix))
            return false;
        std::error_code Ignored;
        fs::remove(File, Ignored);
        return true;
    });
}

// --- What the target is ---

[[noreturn]] void FailNeedsFileName(const fs::path& Target) {
    FailCreate(Target, "A file name is needed, not a folder");
}

// Follows symbolic links to the file that is really written; a dangling
// link leads to the file it names, which is then created.
fs::path FollowLinks(const fs::path& Target) {
    fs::path Current = Target;
    for (int Hop = 0; Hop < 40; ++Hop) {
        std::error_code Error;
        if (!fs::is_symlink(fs::symlink_status(Current, Error)) || Error)
            return Current;
        fs::path Next = fs::read_symlink(Current, Error);
        if (Error)
            return Current;
        Current = Next.is_absolute() ? Next : Current.parent_path() / Next;
    }
    FailCreate(Target, ELOOP);
}

// Refuses what must not be replaced and tells what an existing target had.
FileCalls::TAttributes CheckTarget(const fs::path& Target, const fs::path& Final,
                                    TLinkTarget Links) {
    std::string Text = Utf8FromPath(Target);
    if (Text.empty() || Text.back() == '/' || FileCalls::EndsLikeAFolder(Text) ||
        Final.filename().empty() || Final.filename() == "." || Final.filename() == "..")
        FailNeedsFileName(Target);
    FileCalls::TAttributes Existing;
    std::error_code Error;
    // A link that is replaced is no file of ours to keep attributes of.
    if (Links == TLinkTarget::Replace && fs::is_symlink(fs::symlink_status(Final, Error)))
        return Existing;
    fs::file_status Status = fs::status(Final, Error);
    if (Error || !fs::exists(Status))
        return Existing;
    switch (Status.type()) {
    case fs::file_type::regular:
        break;
    case fs::file_type::directory:
        FailNeedsFileName(Target);
    case fs::file_type::fifo:
        FailCreate(Target, "It is a named pipe, not a regular file");
    case fs::file_type::block:
    case fs::file_type::character:
        FailCreate(Target, "It is a device, not a regular file");
    case fs::file_type::socket:
        FailCreate(Target, "It is a socket, not a regular file");
    default:
        FailCreate(Target, "It is not a regular file");
    }
    if (int Error = FileCalls::MayReplace(Final, Status, Existing))
        FailCreate(Target, Error);
    return Existing;
}

// --- The system calls, each behind the test seam ---

// Creates a new file exclusively, so two writers never share one. Returns a
// file descriptor, or -1 with errno set.
int CreateExclusive(const fs::path& Name) {
    for (;;) {
        int Error = Injected(TFileCall::Create);
        int Fd = -1;
        if (Error == 0)
            Error = FileCalls::CreateExclusive(Name, Fd);
        if (Error == EINTR)
            continue;
        errno = Error;
        return Error == 0 ? Fd : -1;
    }
}

// Writes every byte, going on after short writes and interruptions.
int WriteAll(int Fd, std::span<const uint8_t> Data) {
    constexpr size_t ChunkSize = 1 << 20;
    for (size_t Done = 0; Done < Data.size();) {
        if (GWriteProbe && !GWriteProbe(Done))
            return ENOSPC;
        size_t Count = std::min(ChunkSize, Data.size() - Done);
        if (int Error = Injected(TFileCall::Write, Count)) {
            if (Error == EINTR)
                continue;
            return Error;
        }
        Count = std::clamp<size_t>(Count, 1, Data.size() - Done);
        size_t Written = 0;
        if (int Error = FileCalls::WriteSome(Fd, Data.data() + Done, Count, Written)) {
            if (Error == EINTR)
                continue;
            return Error;
        }
        if (Written == 0)
            return EIO;
        Done += Written;
    }
    return 0;
}

int SyncFile(int Fd) {
    for (;;) {
        int Error = Injected(TFileCall::Sync);
        if (Error == 0)
            Error = FileCalls::Sync(Fd);
        if (Error != EINTR)
            return Error;
    }
}

// Closes the descriptor in every case; an interrupted close has closed it.
int CloseFile(int Fd) {
    int Error = Injected(TFileCall::Close);
    int Result = FileCalls::Close(Fd);
    if (Error == 0)
        Error = Result;
    return Error == EINTR ? 0 : Error;
}

int RenameOver(const fs::path& From, const fs::path& To) {
    for (;;) {
        int Error = Injected(TFileCall::Rename);
        if (Error == 0)
            Error = FileCalls::Rename(From, To);
        if (Error != EINTR)
            return Error;
    }
}

} // namespace

TPendingFile::TPendingFile(const fs::path& Target, std::span<const uint8_t> Data, TLinkTarget Links)
    : FTarget(Target), FFinal(Links == TLinkTarget::Replace ? Target : FollowLinks(Target)) {
    Prepare(Data, Links, nullptr);
}

TPendingFile::TPendingFile(const fs::path& Target, std::span<const uint8_t> Data, TLinkTarget Links,
                           std::vector<fs::path>& Stale)
    : FTarget(Target), FFinal(Links == TLinkTarget::Replace ? Target : FollowLinks(Target)) {
    Prepare(Data, Links, &Stale);
}

// Writes Data to a new temporary file, after removing the stale ones of the
// target (looked for in Stale when given, else in the folder). Alone it is on
// disk on return; as one of a set its flush is only started, the file left
// open for Flush.
void TPendingFile::Prepare(std::span<const uint8_t> Data, TLinkTarget Links,
                           std::vector<fs::path>* Stale) {
    FileCalls::TAttributes Existing = CheckTarget(FTarget, FFinal, Links);
    bool Wait = Stale == nullptr;
    std::vector<fs::path> Own;
    if (Wait)
        Own = StaleTemporaries(FolderOf(FFinal), TemporaryPrefix(FFinal));
    RemoveStaleOf(FFinal, Wait ? Own : *Stale);
    int Fd = -1;
    for (int Attempt = 0; Attempt < 16 && Fd < 0; ++Attempt) {
        FTemporary = TemporaryName(FFinal, Attempt);
        // Registered before it exists, so no moment is left in which a
        // signal would leave it behind.
        FSlot = RegisterTemporary(FTemporary);
        Fd = CreateExclusive(FTemporary);
        if (Fd < 0) {
            int Error = errno;
            UnregisterTemporary(FSlot);
            FSlot = -1;
            if (Error != EEXIST)
                FailCreate(FTarget, Error);
        }
    }
    if (Fd < 0)
        FailCreate(FTarget, EEXIST);

    int Error = WriteAll(Fd, Data);
    if (Error == 0 && Wait)
        Error = SyncFile(Fd);
    if (Error == 0)
        FileCalls::KeepAttributes(Fd, Existing);
    if (Error == 0 && !Wait) {
        FileCalls::StartWriteback(Fd);
        FFd = Fd;
        return;
    }
    int CloseError = CloseFile(Fd);
    if (Error == 0)
        Error = CloseError;
    if (Error != 0) {
        Discard();
        FailCreate(FTarget, Error);
    }
}

// Waits until the file written is on disk, and closes it.
void TPendingFile::Flush() {
    if (FFd < 0)
        return;
    int Error = SyncFile(FFd);
    int CloseError = CloseFile(FFd);
    FFd = -1;
    if (Error == 0)
        Error = CloseError;
    if (Error != 0) {
        Discard();
        FailCreate(FTarget, Error);
    }
}

// Removes the temporary file: it is not put in place.
void TPendingFile::Discard() {
    if (FFd >= 0)
        CloseFile(FFd);
    FFd = -1;
    std::error_code Ignored;
    if (!FTemporary.empty())
        fs::remove(FTemporary, Ignored);
    UnregisterTemporary(FSlot);
    FSlot = -1;
    FTemporary.clear();
}

TPendingFile::~TPendingFile() {
    Discard();
}

void TPendingFile::Commit() {
    Flush();
    if (FTemporary.empty())
        return;
    int Error = RenameOver(FTemporary, FFinal);
    if (Error != 0) {
        std::error_code Ignored;
        fs::remove(FTemporary, Ignored);
    }
    FTemporary.clear();
    UnregisterTemporary(FSlot);
    FSlot = -1;
    if (Error != 0)
        FailCreate(FTarget, Error);
}

// A group this large is flushed together, and at most this many files of a
// set are open at once (well below the usual limit of 1,024).
constexpr size_t FlushGroup = 64;

TPendingFile& TPendingFiles::Add(const fs::path& Target, std::span<const uint8_t> Data) {
    if (FFiles.size() - FFlushed >= FlushGroup)
        Flush();
    fs::path Final = FLinks == TLinkTarget::Replace ? Target : FollowLinks(Target);
    fs::path Folder = FolderOf(Final);
    auto Stale = FStale.find(Folder);
    if (Stale == FStale.end())
        Stale = FStale.emplace(Folder, StaleTemporaries(Folder, "")).first;
    FFiles.push_back(
        std::unique_ptr<TPendingFile>(new TPendingFile(Target, Data, FLinks, Stale->second)));
    return *FFiles.back();
}

void TPendingFiles::Flush() {
    // Each file's writing was started as it was added; the first flush of a
    // group mostly commits the journal for all of them.
    for (; FFlushed < FFiles.size(); ++FFlushed)
        FFiles[FFlushed]->Flush();
}

void TPendingFiles::Commit() {
    Flush();
    for (auto& File : FFiles)
        File->Commit();
}

namespace {

// The lock and the held interruptions of CommitTogether, let go in every case.
class TCommitting {
public:
    explicit TCommitting(const fs::path& Folder) : FLock(FileCalls::LockFolder(Folder)) {
        FileCalls::HoldInterruptions();
    }
    ~TCommitting() {
        FileCalls::ReleaseInterruptions();
        FileCalls::UnlockFolder(FLock);
    }
    TCommitting(const TCommitting&) = delete;
    TCommitting& operator=(const TCommitting&) = delete;

private:
    intptr_t FLock;
};

} // namespace

void CommitTogether(std::initializer_list<TPendingFile*> Files) {
    auto First = std::find_if(Files.begin(), Files.end(),
                              [](TPendingFile* File) { return File != nullptr; });
    if (First == Files.end())
        return;
    TCommitting Committing((*First)->FinalTarget().parent_path());
    for (TPendingFile* File : Files)
        if (File)
            File->Commit();
}

void WriteFileAtomic(const fs::path& Target, std::span<const uint8_t> Data) {
    TPendingFile(Target, Data).Commit();
}

std::optional<TFileIdentity> FileIdentity(const fs::path& File) {
    return FileCalls::Identity(File);
}

void RefuseWritingOverInputs(const fs::path& Output, const std::vector<fs::path>& Inputs) {
    std::optional<TFileIdentity> Written = FileIdentity(Output);
    if (!Written)
        return;
    for (const fs::path& Input : Inputs)
        if (FileIdentity(Input) == Written)
            Fail("cannot create file \"%s\". It is the same file as the input \"%s\"",
                 Quoted(Utf8FromPath(Output)).c_str(), Quoted(Utf8FromPath(Input)).c_str());
}

fs::path FinalTarget(const fs::path& Path) {
    return FollowLinks(Path);
}

bool SameFinalTarget(const fs::path& A, const fs::path& B) {
    fs::path FinalA = FollowLinks(A), FinalB = FollowLinks(B);
    std::optional<TFileIdentity> IdA = FileIdentity(FinalA), IdB = FileIdentity(FinalB);
    if (IdA && IdB)
        return *IdA == *IdB;
    std::error_code Error;
    return fs::weakly_canonical(FinalA, Error).lexically_normal() ==
           fs::weakly_canonical(FinalB, Error).lexically_normal();
}

std::string TemporaryPrefix(const fs::path& Target) {
    return Format(".%08x-", NameHash(Utf8FromPath(Target.filename())));
}

void SetFaultHook(TFaultHook Hook) {
    GFaultHook = std::move(Hook);
}

void SetWriteProbe(TWriteProbe Probe) {
    GWriteProbe = Probe;
}
