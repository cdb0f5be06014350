// The POSIX half of file handling (the Windows half is FileCallsWindows.cpp).
#ifndef _WIN32

#include "platform/FileCalls.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace FileCalls {

std::FILE* OpenForReading(const fs::path& File) {
    // Opened without waiting, so a named pipe that nobody writes to reads as
    // empty instead of blocking forever; reads block again afterwards.
    int Fd = ::open(File.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0)
        return nullptr;
    ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* Stream = ::fdopen(Fd, "rb");
    if (!Stream) {
        int Error = errno;
        ::close(Fd);
        errno = Error;
    }
    return Stream;
}

int MayReplace(const fs::path& Final, const fs::file_status&, TAttributes& Kept) {
    // As cp does: a file the user may not write is not replaced, even where
    // the folder would allow a new one in its place.
    if (::access(Final.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
        return errno;
    struct stat Info {};
    if (::stat(Final.c_str(), &Info) == 0)
        Kept = {true, uint32_t(Info.st_mode & 07777), uint32_t(Info.st_uid),
                uint32_t(Info.st_gid)};
    return 0;
}

// The replaced file's owner, group and mode go to the new one; an owner the
// process may not give is left as it comes.
void KeepAttributes(int Fd, const TAttributes& Kept) {
    if (!Kept.Known)
        return;
    if (::fchown(Fd, uid_t(Kept.Owner), gid_t(Kept.Group)) != 0 &&
        ::fchown(Fd, uid_t(-1), gid_t(Kept.Group)) != 0) {
        // Neither owner nor group could be given: the new file keeps ours.
    }
    ::fchmod(Fd, mode_t(Kept.Mode));
}

bool EndsLikeAFolder(const std::string&) {
    return false;
}

int CreateExclusive(const fs::path& Name, int& Fd) {
    Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return Fd < 0 ? errno : 0;
}

int WriteSome(int Fd, const uint8_t* Data, size_t Count, size_t& Written) {
    ssize_t Result = ::write(Fd, Data, Count);
    Written = Result > 0 ? size_t(Result) : 0;
    return Result < 0 ? errno : 0;
}

int Sync(int Fd) {
    // A file system that cannot sync (EINVAL) has nothing to flush.
    return ::fsync(Fd) == 0 || errno == EINVAL ? 0 : errno;
}

void StartWriteback(int Fd) {
#ifdef __linux__
    ::sync_file_range(Fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)Fd;
#endif
}

int Close(int Fd) {
    return ::close(Fd) == 0 ? 0 : errno;
}

int Rename(const fs::path& From, const fs::path& To) {
    return std::rename(From.c_str(), To.c_str()) == 0 ? 0 : errno;
}

unsigned long ProcessId() {
    return static_cast<unsigned long>(::getpid());
}

bool ProcessAlive(unsigned long Id) {
    return ::kill(pid_t(Id), 0) == 0 || errno == EPERM;
}

namespace {

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction GPrevious[3];
bool GInstalled[3];
void (*GCleanup)() = nullptr;

void OnSignal(int Signal) {
    if (GCleanup)
        GCleanup();
    // The program then ends as it would have without us.
    for (int i = 0; i < 3; ++i)
        if (CleanupSignals[i] == Signal)
            ::sigaction(Signal, &GPrevious[i], nullptr);
    ::raise(Signal);
}

sigset_t SignalSet() {
    sigset_t Set;
    sigemptyset(&Set);
    for (int Signal : CleanupSignals)
        sigaddset(&Set, Signal);
    return Set;
}

thread_local sigset_t GHeldFrom;
thread_local int GHolds = 0;

} // namespace

// Only where a signal would end the program anyway: a program that ignores
// or handles a signal itself keeps doing so.
void InstallCleanup(void (*Cleanup)()) {
    GCleanup = Cleanup;
    for (int i = 0; i < 3; ++i) {
        struct sigaction Current {};
        GInstalled[i] = false;
        if (::sigaction(CleanupSignals[i], nullptr, &Current) != 0 ||
            Current.sa_handler != SIG_DFL || (Current.sa_flags & SA_SIGINFO))
            continue;
        struct sigaction Ours {};
        Ours.sa_handler = OnSignal;
        Ours.sa_mask = SignalSet();
        GInstalled[i] = ::sigaction(CleanupSignals[i], &Ours, &GPrevious[i]) == 0;
    }
}

void RemoveCleanup() {
    for (int i = 0; i < 3; ++i)
        if (GInstalled[i])
            ::sigaction(CleanupSignals[i], &GPrevious[i], nullptr);
}

void RemoveNow(const TNameChar* Name) {
    if (::unlink(Name) != 0)
        ::rmdir(Name); // an empty folder
}

void HoldInterruptions() {
    if (GHolds++ > 0)
        return;
    sigset_t Set = SignalSet();
    ::pthread_sigmask(SIG_BLOCK, &Set, &GHeldFrom);
}

void ReleaseInterruptions() {
    if (--GHolds == 0)
        ::pthread_sigmask(SIG_SETMASK, &GHeldFrom, nullptr);
}

std::optional<TFileIdentity> Identity(const fs::path& File) {
    struct stat Info {};
    if (::stat(File.c_str(), &Info) != 0)
        return std::nullopt;
    return TFileIdentity{uint64_t(Info.st_dev), uint64_t(Info.st_ino)};
}

intptr_t LockFolder(const fs::path& Folder) {
    // The folder itself is locked, so no lock file is left in it.
    int Fd = ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0)
        return -1;
    // Polled up to a limit: a lock this process holds itself on the folder
    // (a firmware folder being read) must not stop it for good.
    for (int Try = 0; Try < 1000; ++Try) {
        if (::flock(Fd, LOCK_EX | LOCK_NB) == 0)
            return Fd;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        ::usleep(10000);
    }
    ::close(Fd);
    return -1;
}

void UnlockFolder(intptr_t Handle) {
    if (Handle >= 0)
        ::close(int(Handle));
}

} // namespace FileCalls

#endif
