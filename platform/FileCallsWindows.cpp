// The Windows half of file handling (the POSIX half is FileCallsPosix.cpp).
#ifdef _WIN32

#include "platform/FileCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace fs = std::filesystem;

namespace FileCalls {

namespace {

// Codes not listed become EACCES, so a failure never comes back as 0. EEXIST must stay distinct:
// it alone makes TPendingFile::Prepare try the next temporary name.
int ErrnoFromWindows(DWORD Code) {
    switch (Code) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    default:
        return EACCES;
    }
}

} // namespace

std::FILE* OpenForReading(const fs::path& File) {
    return _wfopen(File.c_str(), L"rb");
}

// Decides from the owner-write bit in Status, which reflects the read-only attribute here. The
// attributes are left unfilled, as KeepAttributes has nothing to apply.
int MayReplace(const fs::path&, const fs::file_status& Status, TAttributes&) {
    return (Status.permissions() & fs::perms::owner_write) == fs::perms::none ? EACCES : 0;
}

void KeepAttributes(int, const TAttributes&) {}

// Covers "out\" and "C:"; CheckTarget tests for '/' itself.
bool EndsLikeAFolder(const std::string& Text) {
    return !Text.empty() && (Text.back() == '\\' || Text.back() == ':');
}

int CreateExclusive(const fs::path& Name, int& Fd) {
    // Shared for deletion, so the console handler can remove it while open.
    HANDLE File = CreateFileW(Name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE)
        return ErrnoFromWindows(GetLastError());
    // On success the descriptor owns the handle, and Close releases both; on failure the handle is
    // still ours to close. Binary mode keeps newline bytes from being translated.
    Fd = _open_osfhandle(reinterpret_cast<intptr_t>(File), _O_WRONLY | _O_BINARY);
    if (Fd < 0) {
        CloseHandle(File);
        return EMFILE;
    }
    return 0;
}

// Count is narrowed to 32 bits and the result is an int, so chunks must stay below 2 GiB. WriteAll
// starts from at most 1 MiB and goes on after short writes.
int WriteSome(int Fd, const uint8_t* Data, size_t Count, size_t& Written) {
    int Result = _write(Fd, Data, unsigned(Count));
    Written = Result > 0 ? size_t(Result) : 0;
    return Result < 0 ? errno : 0;
}

int Sync(int Fd) {
    return _commit(Fd) == 0 ? 0 : errno;
}

// Nothing is started early, so the later Sync does the whole flush.
void StartWriteback(int) {}

int Close(int Fd) {
    return _close(Fd) == 0 ? 0 : errno;
}

int Rename(const fs::path& From, const fs::path& To) {
    // Without the replace flag an existing target would make the move fail. Moves to another
    // volume are not allowed for, which suits temporary files made in the target's own folder.
    if (MoveFileExW(From.c_str(), To.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return ErrnoFromWindows(GetLastError());
}

unsigned long ProcessId() {
    return GetCurrentProcessId();
}

bool ProcessAlive(unsigned long Id) {
    HANDLE Process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(Id));
    // Being denied access still proves that the process exists.
    if (!Process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    // An ended process can still be opened while someone holds a handle to it. Its object is then
    // signalled, so only a timeout of the zero wait means it is running.
    bool Running = WaitForSingleObject(Process, 0) == WAIT_TIMEOUT;
    CloseHandle(Process);
    return Running;
}

namespace {

void (*GCleanup)() = nullptr;

// Held while interruptions wait: the console handler runs on a thread of
// its own and waits for it.
struct THeld {
    CRITICAL_SECTION Section;
    THeld() { InitializeCriticalSection(&Section); }
};

// Created on first use, and never deleted, so the handler's thread can still enter it while the
// program exits.
CRITICAL_SECTION& Held() {
    static THeld Once;
    return Once.Section;
}

BOOL WINAPI OnConsoleEvent(DWORD Event) {
    if (Event == CTRL_C_EVENT || Event == CTRL_BREAK_EVENT || Event == CTRL_CLOSE_EVENT ||
        Event == CTRL_LOGOFF_EVENT || Event == CTRL_SHUTDOWN_EVENT) {
        // Blocks while another thread is between HoldInterruptions and ReleaseInterruptions, so
        // cleanup cannot cut into the renames of CommitTogether.
        EnterCriticalSection(&Held());
        // The files are open with FILE_SHARE_DELETE: they go when the
        // process has ended and closed them.
        if (GCleanup)
            GCleanup();
        LeaveCriticalSection(&Held());
    }
    return FALSE; // the next handler ends the program as before
}

} // namespace

void InstallCleanup(void (*Cleanup)()) {
    GCleanup = Cleanup;
    // Sets the section up before the handler is registered and could need it.
    Held();
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void RemoveCleanup() {
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

void RemoveNow(const TNameChar* Name) {
    if (!DeleteFileW(Name))
        RemoveDirectoryW(Name); // an empty folder
}

// A thread may enter the section again while it holds it, so holds nest; each needs its own
// release on the same thread.
void HoldInterruptions() {
    EnterCriticalSection(&Held());
}

void ReleaseInterruptions() {
    LeaveCriticalSection(&Held());
}

std::optional<TFileIdentity> Identity(const fs::path& File) {
    // Asks for no read or write access, only enough to query the file, and shares everything so as
    // not to disturb other users. The backup flag is what lets folders be opened too.
    HANDLE Handle =
        CreateFileW(File.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (Handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION Info{};
    bool Known = GetFileInformationByHandle(Handle, &Info);
    CloseHandle(Handle);
    if (!Known)
        return std::nullopt;
    return TFileIdentity{Info.dwVolumeSerialNumber,
                         (uint64_t{Info.nFileIndexHigh} << 32) | Info.nFileIndexLow};
}

intptr_t LockFolder(const fs::path& Folder) {
    // A named mutex per folder: the system releases it when its holder ends,
    // and no lock file is left in the folder.
    std::error_code Error;
    std::wstring Path = fs::weakly_canonical(Folder.empty() ? fs::path(".") : Folder, Error);
    // Folding the case gives C:\Out and c:\out the same mutex. Two folders whose hashes collide
    // merely wait for each other.
    uint32_t Hash = 2166136261u; // FNV-1a over the folder's name, case folded
    for (wchar_t c : Path)
        Hash = (Hash ^ uint32_t(towlower(c))) * 16777619u;
    wchar_t Name[64];
    swprintf(Name, 64, L"Local\\romloom-output-%08x", Hash);
    HANDLE Mutex = CreateMutexW(nullptr, FALSE, Name);
    if (!Mutex)
        return -1;
    DWORD Waited = WaitForSingleObject(Mutex, 10000);
    // An abandoned mutex, whose holder ended without releasing it, now belongs to this thread and
    // counts as locked. After ten seconds the wait gives up with -1, and CommitTogether then goes
    // on without the lock.
    if (Waited == WAIT_OBJECT_0 || Waited == WAIT_ABANDONED)
        return reinterpret_cast<intptr_t>(Mutex);
    CloseHandle(Mutex);
    return -1;
}

void UnlockFolder(intptr_t Handle) {
    if (Handle == -1)
        return;
    // Must run on the thread that locked, since a mutex belongs to a thread. Closing the handle
    // alone would not give up ownership.
    ReleaseMutex(reinterpret_cast<HANDLE>(Handle));
    CloseHandle(reinterpret_cast<HANDLE>(Handle));
}

} // namespace FileCalls

#endif
