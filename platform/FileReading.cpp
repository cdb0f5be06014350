// Reading files whole, in blocks or at offsets, each read bounded in size.
#include "platform/Files.h"

#include "base/Error.h"
#include "platform/FileCalls.h"
#include "platform/Memory.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

// More than any game (16 bytes + 96 MiB), list file or flash dump holds; an
// endless file such as /dev/zero stops here instead of filling the memory.
constexpr uint64_t MaxReadSize = uint64_t{256} << 20;

[[noreturn]] void FailOpen(const fs::path& FileName, int Errno) {
    Fail("cannot open file \"%s\". %s", Quoted(Utf8FromPath(FileName)).c_str(),
         SystemReason(Errno).c_str());
}

struct TFileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

TFilePtr OpenForReading(const fs::path& FileName) {
    std::error_code Error;
    if (fs::is_directory(FileName, Error))
        FailOpen(FileName, EISDIR);
    std::FILE* File = FileCalls::OpenForReading(FileName);
    if (!File)
        FailOpen(FileName, errno);
    return TFilePtr(File);
}

// The threads that go through a file's bytes while it is read: each takes
// what has arrived, up to where the reader has got, and waits for more.
class TReadAlongside {
public:
    explicit TReadAlongside(std::span<const TReadFollower> Followers)
        : FSeen(Followers.size(), 0) {
        for (size_t i = 0; i < Followers.size(); ++i)
            FThreads.emplace_back([this, i, &Follower = Followers[i]] { Follow(i, Follower); });
    }
    ~TReadAlongside() { Stop(); }
    TReadAlongside(const TReadAlongside&) = delete;
    TReadAlongside& operator=(const TReadAlongside&) = delete;

    // The data, at Base, now holds Size bytes.
    void Arrived(const uint8_t* Base, size_t Size) {
        std::lock_guard Lock(FMutex);
        FBase = Base;
        FSize = Size;
        FChanged.notify_all();
    }
    // Waits until no follower reads the data: before it moves in memory.
    void CatchUp() {
        std::unique_lock Lock(FMutex);
        FChanged.wait(Lock, [&] {
            return std::all_of(FSeen.begin(), FSeen.end(), [&](size_t Seen) { return Seen >= FSize; });
        });
    }
    // Waits until every follower has seen every byte; throws what one threw.
    void Finish() {
        Stop();
        if (FError)
            std::rethrow_exception(FError);
    }

private:
    void Follow(size_t Index, const TReadFollower& Follower) {
        std::unique_lock Lock(FMutex);
        for (;;) {
            FChanged.wait(Lock, [&] { return FSize > FSeen[Index] || FDone; });
            if (FSize <= FSeen[Index])
                return;
            std::span<const uint8_t> Piece(FBase + FSeen[Index], FSize - FSeen[Index]);
            Lock.unlock();
            try {
                Follower(Piece);
            } catch (...) {
                Lock.lock();
                if (!FError)
                    FError = std::current_exception();
                FSeen[Index] = SIZE_MAX; // takes no more
                FChanged.notify_all();
                return;
            }
            Lock.lock();
            FSeen[Index] += Piece.size();
            FChanged.notify_all();
        }
    }
    void Stop() {
        {
            std::lock_guard Lock(FMutex);
            FDone = true;
            FChanged.notify_all();
        }
        for (std::thread& Thread : FThreads)
            if (Thread.joinable())
                Thread.join();
    }

    std::mutex FMutex;
    const uint8_t* FBase = nullptr;
    std::condition_variable FChanged;
    size_t FSize = 0;
    bool FDone = false;
    std::vector<size_t> FSeen;
    std::exception_ptr FError;
    std::vector<std::thread> FThreads;
};


std::vector<uint8_t> ReadWholeFileOrThrow(const fs::path& FileName,
                                          std::span<const TReadFollower> Followers) {
    TFilePtr File = OpenForReading(FileName);
    // Room for the size the file reports; then whatever arrives (a pipe, a
    // growing file) is appended, up to MaxReadSize.
    std::error_code SizeError;
    uint64_t Reported = fs::file_size(FileName, SizeError);
    if (!SizeError && Reported > MaxReadSize)
        FailOpen(FileName, EFBIG);
    std::vector<uint8_t> Data = ReservedBuffer(SizeError ? 0 : size_t(Reported));
    // Through a page-aligned block: the system copies into it several times
    // faster than into the result's unaligned memory, and each byte of the
    // result is written once.
    const size_t BlockSize = Reported > (64u << 10) ? (1u << 20) : (64u << 10);
    auto Storage = std::make_unique_for_overwrite<uint8_t[]>(BlockSize + 4096);
    uint8_t* Block = Storage.get() + (4096 - reinterpret_cast<uintptr_t>(Storage.get()) % 4096);
    TReadAlongside Alongside(Followers);
    size_t Count;
    while ((Count = std::fread(Block, 1, BlockSize, File.get())) > 0) {
        if (Data.size() + Count > MaxReadSize)
            FailOpen(FileName, EFBIG);
        if (Data.size() + Count > Data.capacity())
            Alongside.CatchUp(); // the data moves
        Data.insert(Data.end(), Block, Block + Count);
        Alongside.Arrived(Data.data(), Data.size());
    }
    if (std::ferror(File.get()))
        FailOpen(FileName, errno ? errno : EIO);
    Alongside.Finish();
    return Data;
}

} // namespace

std::vector<uint8_t> ReadWholeFile(const fs::path& FileName) {
    return ReadWholeFile(FileName, {});
}

std::vector<uint8_t> ReadWholeFile(const fs::path& FileName,
                                   std::span<const TReadFollower> Followers) {
    try {
        return ReadWholeFileOrThrow(FileName, Followers);
    } catch (const std::bad_alloc&) {
        FailOpen(FileName, ENOMEM);
    }
}

void ReadFileInBlocks(const fs::path& FileName,
                      const std::function<void(std::span<const uint8_t> Bytes)>& Block) {
    TFilePtr File = OpenForReading(FileName);
    std::vector<uint8_t> Buffer(1 << 16);
    uint64_t Total = 0;
    size_t Count;
    while ((Count = std::fread(Buffer.data(), 1, Buffer.size(), File.get())) > 0) {
        Total += Count;
        if (Total > MaxReadSize)
            FailOpen(FileName, EFBIG);
        try {
            Block(std::span<const uint8_t>(Buffer.data(), Count));
        } catch (const std::bad_alloc&) {
            FailOpen(FileName, ENOMEM);
        }
    }
    if (std::ferror(File.get()))
        FailOpen(FileName, errno ? errno : EIO);
}

void ReadFileInto(const fs::path& FileName, uint8_t* Data, size_t Count) {
    TFilePtr File = OpenForReading(FileName);
    if (std::fread(Data, 1, Count, File.get()) != Count)
        FailOpen(FileName, std::ferror(File.get()) && errno ? errno : EIO);
}

TFileReader::TFileReader(const fs::path& FileName) : FName(FileName) {
    TFilePtr File = OpenForReading(FileName);
    // A file past the limit (or past what a long counts on Windows) is too large.
    errno = 0;
    long End = std::fseek(File.get(), 0, SEEK_END) == 0 ? std::ftell(File.get()) : -1;
    if (End < 0 && errno != 0 && errno != EOVERFLOW)
        FailOpen(FileName, errno);
    if (End < 0 || uint64_t(End) > MaxReadSize)
        FailOpen(FileName, EFBIG);
    FSize = uint64_t(End);
    FFile = File.release();
}

TFileReader::~TFileReader() {
    std::fclose(FFile);
}

size_t TFileReader::ReadAt(uint64_t Offset, uint8_t* Data, size_t Count) {
    if (Count == 0)
        return 0;
    // Offsets stay within the 256 MiB limit, which a long holds everywhere.
    if (Offset > FSize || std::fseek(FFile, long(Offset), SEEK_SET) != 0)
        return 0;
    size_t Read = std::fread(Data, 1, Count, FFile);
    if (Read < Count && std::ferror(FFile))
        FailOpen(FName, errno ? errno : EIO);
    return Read;
}

