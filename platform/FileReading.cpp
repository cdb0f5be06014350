// Reading files whole, in blocks or at offsets, each read bounded in size.
#include "platform/Files.h"

#include "base/Error.h"
#include "platform/FileCalls.h"
#include "platform/Memory.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <memory>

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

std::vector<uint8_t> ReadWholeFileOrThrow(const fs::path& FileName) {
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
    size_t Count;
    while ((Count = std::fread(Block, 1, BlockSize, File.get())) > 0) {
        if (Data.size() + Count > MaxReadSize)
            FailOpen(FileName, EFBIG);
        Data.insert(Data.end(), Block, Block + Count);
    }
    if (std::ferror(File.get()))
        FailOpen(FileName, errno ? errno : EIO);
    return Data;
}

} // namespace

std::vector<uint8_t> ReadWholeFile(const fs::path& FileName) {
    try {
        return ReadWholeFileOrThrow(FileName);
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

