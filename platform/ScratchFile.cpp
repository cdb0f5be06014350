/*
 * Creates, fills and removes temporary files that stay locked while in use, and clears out stale
 * ones. The constructor picks a random name, locks the file and registers its path; the destructor
 * removes the file before it gives up the registration and the lock. SweepScratchFiles knows such
 * files by the name pattern the constructor writes, so the two must change together, and on POSIX
 * it probes the same flock. WriteNewFile stands apart: it makes a lasting file and deletes it
 * again if writing fails.
 */
#include "platform/ScratchFile.h"

#include "base/Error.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <random>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* ScratchPrefix = ".romloom-";

[[noreturn]] void FailCreate(const fs::path& File, int Errno) {
    Fail("cannot create file \"%s\". %s", Utf8FromPath(File).c_str(), SystemReason(Errno).c_str());
}

// A scratch name: ".romloom-WORD-XXXXXXXX.bin" with WORD of letters.
bool IsScratchName(const std::string& Name) {
    if (!Name.starts_with(ScratchPrefix) || !Name.ends_with(".bin"))
        return false;
    // 9 is the length of ScratchPrefix. In ".romloom-read-0012abcd.bin" Dash is 13 and the size is
    // 13 + 1 + 8 + 4 = 26; an empty WORD would put Dash at 9.
    size_t Dash = Name.find('-', 9);
    if (Dash == std::string::npos || Dash == 9 || Name.size() != Dash + 1 + 8 + 4)
        return false;
    for (size_t i = 9; i < Dash; ++i)
        if (Name[i] < 'a' || Name[i] > 'z')
            return false;
    // The first character that is no hex digit must be the dot of ".bin", which proves that all
    // eight before it are digits.
    return Name.find_first_not_of("0123456789abcdef", Dash + 1) == Dash + 9;
}

#ifndef _WIN32
// True when nobody holds the file locked and it is this user's own.
bool Unheld(const fs::path& File) {
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from hanging on a FIFO
    // that bears a scratch name.
    int Fd = ::open(File.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0)
        return false;
    struct stat Info {};
    // The lock is only a probe: it fails at once while a TScratchFile holds its own, and closing
    // Fd releases it again.
    bool Free = ::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_uid == ::geteuid() &&
                ::flock(Fd, LOCK_EX | LOCK_NB) == 0;
    ::close(Fd);
    return Free;
}
#endif

} // namespace

// Purpose should be lowercase letters only, since IsScratchName accepts nothing else and a sweep
// would pass the file over.
TScratchFile::TScratchFile(const fs::path& Folder, const std::string& Purpose) {
    std::random_device Random;
    // Only a name already taken leads to another try, with a new random number; any other error,
    // or the 101st collision, fails.
    for (int Attempt = 0;; ++Attempt) {
        FPath = Folder / PathFromUtf8(Format("%s%s-%08x.bin", ScratchPrefix, Purpose.c_str(),
                                             unsigned(Random())));
#ifdef _WIN32
        // Shared for reading and writing, so the program it is handed to can
        // fill it; held open, so a sweep cannot remove it meanwhile.
        HANDLE File = CreateFileW(FPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (File != INVALID_HANDLE_VALUE) {
            FHandle = File;
            break;
        }
        if (GetLastError() != ERROR_FILE_EXISTS || Attempt == 100)
            FailCreate(FPath, GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT);
#else
        // O_EXCL makes the call fail rather than open an existing file, and mode 0600 keeps other
        // users out.
        int Fd = ::open(FPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (Fd >= 0) {
            ::flock(Fd, LOCK_EX);
            FFd = Fd;
            break;
        }
        if (errno != EEXIST || Attempt == 100)
            FailCreate(FPath, errno);
#endif
    }
    FSlot = RegisterTemporary(FPath);
}

// The path stays registered until the file is gone, and the handle that carries the lock is closed
// last, so a sweep finds the file held for as long as it has a name.
TScratchFile::~TScratchFile() {
    std::error_code Ignored;
    fs::remove(FPath, Ignored);
    UnregisterTemporary(FSlot);
#ifdef _WIN32
    CloseHandle(FHandle);
#else
    ::close(FFd);
#endif
}

int TScratchFile::Fill(std::span<const uint8_t> Data) {
#ifdef _WIN32
    for (size_t Done = 0; Done < Data.size();) {
        DWORD Count = DWORD(std::min<size_t>(Data.size() - Done, size_t(1) << 20)), Wrote = 0;
        if (!WriteFile(FHandle, Data.data() + Done, Count, &Wrote, nullptr) || Wrote == 0)
            return GetLastError() == ERROR_DISK_FULL ? ENOSPC : EIO;
        Done += Wrote;
    }
    return FlushFileBuffers(FHandle) ? 0 : EIO;
#else
    // A write may take fewer bytes than asked, so Done advances by what was really written. An
    // interrupted call matches neither branch and is simply repeated.
    for (size_t Done = 0; Done < Data.size();) {
        ssize_t Wrote = ::write(FFd, Data.data() + Done,
                                std::min<size_t>(Data.size() - Done, size_t(1) << 20));
        if (Wrote > 0)
            Done += size_t(Wrote);
        else if (Wrote == 0 || errno != EINTR)
            return Wrote == 0 ? EIO : errno;
    }
    // Syncing brings out errors that the system reports only when the data reaches the disk.
    return ::fsync(FFd) == 0 ? 0 : errno;
#endif
}

void SweepScratchFiles(const fs::path& Folder, std::chrono::minutes StaleAfter) {
    std::error_code Error;
    auto Now = fs::file_time_type::clock::now();
    // A folder that cannot be opened or read further ends the sweep quietly, as Error is tested
    // before each entry.
    for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error)) {
        std::error_code Ignored;
        // symlink_status looks at the link itself, so a link to a regular file is not taken for
        // one.
        if (!IsScratchName(Utf8FromPath(It->path().filename())) ||
            !fs::is_regular_file(It->symlink_status(Ignored)))
            continue;
        auto Written = fs::last_write_time(It->path(), Ignored);
        // A file whose time cannot be read is kept, and so is one dated in the future, whose age
        // comes out negative.
        if (Ignored || Now - Written <= StaleAfter)
            continue;
#ifndef _WIN32
        if (!Unheld(It->path()))
            continue;
#endif
        // On Windows a file still open in a running program cannot be removed.
        fs::remove(It->path(), Ignored);
    }
}

int WriteNewFile(const fs::path& Target, std::span<const uint8_t> Data) {
#ifdef _WIN32
    int Fd = -1;
    if (_wsopen_s(&Fd, Target.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYWR,
                  _S_IREAD | _S_IWRITE) != 0)
        return errno ? errno : EACCES;
#else
    // An existing Target makes this fail with EEXIST and return before the cleanup at the end,
    // which therefore only removes a file this call created.
    int Fd = ::open(Target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (Fd < 0)
        return errno;
#endif
    int Error = 0;
    for (size_t Done = 0; Done < Data.size() && Error == 0;) {
        size_t Count = std::min<size_t>(Data.size() - Done, size_t(1) << 20);
#ifdef _WIN32
        int Wrote = _write(Fd, Data.data() + Done, unsigned(Count));
#else
        ssize_t Wrote = ::write(Fd, Data.data() + Done, Count);
#endif
        if (Wrote > 0)
            Done += size_t(Wrote);
        else if (Wrote == 0 || errno != EINTR)
            Error = Wrote == 0 ? EIO : errno;
    }
#ifdef _WIN32
    if (Error == 0 && _commit(Fd) != 0)
        Error = errno;
    if (_close(Fd) != 0 && Error == 0)
        Error = errno;
#else
    if (Error == 0 && ::fsync(Fd) != 0)
        Error = errno;
    // The file is closed even after a failure, but an earlier error is the one reported.
    if (::close(Fd) != 0 && Error == 0)
        Error = errno;
#endif
    if (Error != 0) {
        std::error_code Ignored;
        fs::remove(Target, Ignored);
    }
    return Error;
}
