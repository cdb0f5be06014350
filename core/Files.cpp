/*
 * Reads files whole or in part and replaces files through a temporary neighbour. Both readers open
 * through OpenForReading, so they refuse directories and report errors alike. WriteFileAtomic
 * chains the writing helpers: create an exclusive temporary file, write and flush it, close it,
 * then rename it over the target. The helpers hand back error codes or leave errno set, and the
 * public functions turn these into exceptions.
 */
#include "core/Files.h"

#include "core/Error.h"
#include "core/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Shared by all writes in the process; null means no probe is consulted.
TWriteProbe GWriteProbe = nullptr;

// More than any game (16 bytes + 96 MiB), list file or flash dump holds; an
// endless file such as /dev/zero stops here instead of filling the memory.
constexpr uint64_t MaxReadSize = uint64_t{256} << 20;

// Takes the error number as an argument, so that the calls that build the message cannot change it
// first.
[[noreturn]] void FailOpen(const std::filesystem::path& FileName, int Errno) {
    Fail("Cannot open file \"%s\". %s", Quoted(Utf8FromPath(FileName)).c_str(),
         SystemReason(Errno).c_str());
}

[[noreturn]] void FailCreate(const std::filesystem::path& FileName, int Errno) {
    Fail("Cannot create file \"%s\". %s", Quoted(Utf8FromPath(FileName)).c_str(),
         SystemReason(Errno).c_str());
}

struct TFileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

TFilePtr OpenForReading(const std::filesystem::path& FileName) {
    // Checked up front because on POSIX systems a directory can be opened read-only and would fail
    // only at the first read.
    std::error_code Error;
    if (std::filesystem::is_directory(FileName, Error))
        FailOpen(FileName, EISDIR);
#ifdef _WIN32
    std::FILE* File = _wfopen(FileName.c_str(), L"rb");
#else
    // Opened without waiting, so a named pipe that nobody writes to reads as
    // empty instead of blocking forever; reads block again afterwards.
    int Fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd >= 0)
        ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* File = Fd >= 0 ? ::fdopen(Fd, "rb") : nullptr;
    if (Fd >= 0 && !File) {
        // close may overwrite errno, which the check below still needs for its message.
        int Error = errno;
        ::close(Fd);
        errno = Error;
    }
#endif
    if (!File)
        FailOpen(FileName, errno);
    return TFilePtr(File);
}

// The temporary file sits in the target's own folder because a rename cannot cross file systems.
// The mask keeps the suffix to eight hex digits, as in "game.nes.tmp-0012abcd".
std::filesystem::path TemporaryName(const std::filesystem::path& Target) {
    static std::mt19937_64 Random{std::random_device{}()};
    auto Name = Target.filename();
    Name += Format(".tmp-%08llx", static_cast<unsigned long long>(Random() & 0xFFFFFFFF));
    return Target.parent_path() / Name;
}

// Opens a new file exclusively, so two writers never share a temporary file.
TFilePtr CreateExclusive(const std::filesystem::path& FileName) {
#ifdef _WIN32
    std::FILE* File = _wfopen(FileName.c_str(), L"wbx");
#else
    int Fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    std::FILE* File = Fd >= 0 ? ::fdopen(Fd, "wb") : nullptr;
    if (Fd >= 0 && !File)
        ::close(Fd);
#endif
    return TFilePtr(File);
}

// Returns 0 or an errno value instead of throwing, so the caller can close and remove the
// temporary file first.
int WriteAll(std::FILE* File, std::span<const uint8_t> Data) {
    constexpr size_t ChunkSize = 1 << 20;
    for (size_t Done = 0; Done < Data.size();) {
        // Asked before each 1 MiB piece: for 2.5 MiB it sees 0, 1048576 and 2097152. Empty data
        // never reaches it.
        if (GWriteProbe && !GWriteProbe(Done))
            return ENOSPC;
        size_t Count = std::min(ChunkSize, Data.size() - Done);
        if (std::fwrite(Data.data() + Done, 1, Count, File) != Count)
            return errno ? errno : EIO;
        Done += Count;
    }
    // fsync covers only what the kernel has received, so the stdio buffer must be emptied first.
    if (std::fflush(File) != 0)
        return errno ? errno : EIO;
#ifndef _WIN32
    // EINVAL means this kind of file cannot be synced, which is not a failed write.
    if (::fsync(::fileno(File)) != 0 && errno != EINVAL)
        return errno;
#endif
    return 0;
}

bool ReplaceFile(const std::filesystem::path& From, const std::filesystem::path& To) {
#ifdef _WIN32
    return MoveFileExW(From.c_str(), To.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return std::rename(From.c_str(), To.c_str()) == 0;
#endif
}

} // namespace

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& FileName) {
    TFilePtr File = OpenForReading(FileName);
    // Straight into the result: first the size the file reports, then
    // whatever more arrives (a pipe, a growing file), up to MaxReadSize.
    std::error_code SizeError;
    uint64_t Reported = std::filesystem::file_size(FileName, SizeError);
    if (!SizeError && Reported > MaxReadSize)
        FailOpen(FileName, EFBIG);
    // When no size can be told, as for a pipe, the vector starts empty and the loop below collects
    // everything.
    std::vector<uint8_t> Data(SizeError ? 0 : size_t(Reported));
    // Cuts the vector to the bytes really read, in case the file became shorter after its size was
    // taken.
    Data.resize(std::fread(Data.data(), 1, Data.size(), File.get()));
    uint8_t Buffer[1 << 16];
    size_t Count;
    while ((Count = std::fread(Buffer, 1, sizeof Buffer, File.get())) > 0) {
        // Tested before appending, so Data never exceeds the limit; exactly MaxReadSize bytes
        // still pass.
        if (Data.size() + Count > MaxReadSize)
            FailOpen(FileName, EFBIG);
        Data.insert(Data.end(), Buffer, Buffer + Count);
    }
    if (std::ferror(File.get()))
        FailOpen(FileName, errno ? errno : EIO);
    return Data;
}

void ReadFileInto(const std::filesystem::path& FileName, uint8_t* Data, size_t Count) {
    TFilePtr File = OpenForReading(FileName);
    // A file shorter than Count is a failure too. It sets no stream error, so it is reported as
    // EIO.
    if (std::fread(Data, 1, Count, File.get()) != Count)
        FailOpen(FileName, std::ferror(File.get()) && errno ? errno : EIO);
}

void WriteFileAtomic(const std::filesystem::path& Target, std::span<const uint8_t> Data) {
    std::filesystem::path Temporary;
    TFilePtr File;
    // Only a name that is already taken is worth another try with a new random suffix; any other
    // error ends the loop at once.
    for (int Attempt = 0; Attempt < 16 && !File; ++Attempt) {
        Temporary = TemporaryName(Target);
        File = CreateExclusive(Temporary);
        if (!File && errno != EEXIST)
            break;
    }
    // The message names the target, the file the user knows, rather than the temporary one.
    if (!File)
        FailCreate(Target, errno);

    int Error = WriteAll(File.get(), Data);
    // release keeps the smart pointer from closing the file again. The close comes before the
    // rename and can itself report a failed write, but an earlier error takes precedence.
    if (std::fclose(File.release()) != 0 && Error == 0)
        Error = errno ? errno : EIO;
    // Clears leftovers so that only the rename's own error is reported. MoveFileExW does not
    // report through errno, so EACCES serves as the fallback.
    errno = 0;
    if (Error == 0 && !ReplaceFile(Temporary, Target))
        Error = errno ? errno : EACCES;
    if (Error != 0) {
        std::error_code Ignored;
        std::filesystem::remove(Temporary, Ignored);
        FailCreate(Target, Error);
    }
}

void SetWriteProbe(TWriteProbe Probe) {
    GWriteProbe = Probe;
}
