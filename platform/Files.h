#pragma once

#include "platform/FileIdentity.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Reads a whole file. Fails with "cannot open file "NAME". REASON" when the
// file cannot be opened or read.
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& FileName);

// Reads a whole file as ReadWholeFile does, while each of Followers goes
// through its bytes on a thread of its own, piece by piece, in order, as they
// arrive: work on the bytes (a dump's checksums) is done while the rest is
// read. Returns once every follower has had every byte; what one throws is
// thrown here.
using TReadFollower = std::function<void(std::span<const uint8_t> Piece)>;
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& FileName,
                                   std::span<const TReadFollower> Followers);

// Hands a file to Block piece by piece, as it is read; same failures, and the
// same limit of 256 MiB in all.
void ReadFileInBlocks(const std::filesystem::path& FileName,
                      const std::function<void(std::span<const uint8_t> Bytes)>& Block);

// Reads Count bytes from the start of a file into Data; same failures.
void ReadFileInto(const std::filesystem::path& FileName, uint8_t* Data, size_t Count);

// A regular file opened for reading pieces of it at any offset (a game's PRG
// and CHR data straight into the image). Fails as ReadWholeFile when it
// cannot be opened, and so when it is larger than 256 MiB.
class TFileReader {
public:
    explicit TFileReader(const std::filesystem::path& FileName);
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    uint64_t Size() const { return FSize; } // as the file reported it when opened
    // Reads up to Count bytes from Offset into Data and returns how many were
    // read: fewer only where the file ends. Fails as ReadWholeFile.
    size_t ReadAt(uint64_t Offset, uint8_t* Data, size_t Count);

private:
    std::filesystem::path FName;
    std::FILE* FFile = nullptr;
    uint64_t FSize = 0;
};

// Writes Data to a temporary file beside Target and renames it over Target
// only when every byte is on disk. On failure Target is left as it was, the
// temporary file is removed and "cannot create file "NAME". REASON" is thrown.
//
// A Target that is a symbolic link is written through: its final target is
// replaced and the link stays. A Target naming a folder, a named pipe, a
// device or a socket is refused, and so is an existing file the user may not
// write. A replaced file keeps its permission bits (and, where the process
// may, its owner and group). Stale temporary files that an earlier, killed
// writer left for the same target are removed; SIGINT, SIGTERM and SIGHUP
// (on Windows Ctrl-C and closing the console) during the write remove the
// temporary file before the program ends.
void WriteFileAtomic(const std::filesystem::path& Target, std::span<const uint8_t> Data);

// The first half of WriteFileAtomic: the data is written and flushed to a
// temporary file at construction, and put in place by Commit. Several can be
// prepared and then committed together (a firmware import). One that is
// dropped without Commit removes its temporary file.
// What a target that is a symbolic link gets: written through to the file it
// names (the default), or replaced by a file of its own (the firmware store
// and an extraction's folder, whose files must be their own).
enum class TLinkTarget { WriteThrough, Replace };

class TPendingFiles;

class TPendingFile {
public:
    TPendingFile(const std::filesystem::path& Target, std::span<const uint8_t> Data,
                 TLinkTarget Links = TLinkTarget::WriteThrough);
    ~TPendingFile();
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;

    // Renames the temporary file over the target; fails as WriteFileAtomic.
    void Commit();
    // The file that is replaced: Target with its links followed.
    const std::filesystem::path& FinalTarget() const { return FFinal; }

private:
    friend class TPendingFiles;
    // Written, its flush started but not waited for: Flush finishes it.
    TPendingFile(const std::filesystem::path& Target, std::span<const uint8_t> Data,
                 TLinkTarget Links, std::vector<std::filesystem::path>& Stale);
    void Prepare(std::span<const uint8_t> Data, TLinkTarget Links,
                 std::vector<std::filesystem::path>* Stale);
    void Flush();
    void Discard();

    std::filesystem::path FTarget;
    std::filesystem::path FFinal;
    std::filesystem::path FTemporary;
    int FSlot = -1;
    int FFd = -1; // open until flushed
};

// Many files prepared as TPendingFile prepares one, at less cost: each folder
// is looked through for stale temporary files once, not once per file, and
// the files are flushed in groups, so that the file system commits its
// journal once a group rather than once a file. Files still open when the
// set goes are removed, as a TPendingFile's are.
class TPendingFiles {
public:
    explicit TPendingFiles(TLinkTarget Links = TLinkTarget::WriteThrough) : FLinks(Links) {}
    TPendingFiles(const TPendingFiles&) = delete;
    TPendingFiles& operator=(const TPendingFiles&) = delete;

    // Writes one more file; it is on disk once Flush returns.
    TPendingFile& Add(const std::filesystem::path& Target, std::span<const uint8_t> Data);
    // Waits until every file added is on disk; fails as WriteFileAtomic.
    void Flush();
    // Flushes, then renames every file over its target in the order added.
    void Commit();

private:
    TLinkTarget FLinks;
    std::vector<std::unique_ptr<TPendingFile>> FFiles;
    size_t FFlushed = 0; // the files before this one are on disk
    std::map<std::filesystem::path, std::vector<std::filesystem::path>> FStale; // by folder
};

// Puts prepared files in place as one step, in the order given (null ones
// passed over): under a lock of the first one's folder, so that commands
// committing there at the same time never interleave their files, and with
// interruptions (SIGINT, SIGTERM, SIGHUP; on Windows Ctrl-C and closing the
// console) held off until the last one is renamed. A kill that cannot be
// caught (SIGKILL, a power cut) between two renames can still part them.
void CommitTogether(std::initializer_list<TPendingFile*> Files);

// Empty when the file does not exist or cannot be looked at.
std::optional<TFileIdentity> FileIdentity(const std::filesystem::path& File);

// The file a write to Path replaces: Path with its symbolic links followed,
// a link to a missing file leading to the file it would create. Fails with
// "cannot create file "PATH". REASON" on a loop of links.
std::filesystem::path FinalTarget(const std::filesystem::path& Path);

// True when writes to A and B would replace one file (links followed,
// missing targets included).
bool SameFinalTarget(const std::filesystem::path& A, const std::filesystem::path& B);

// Fails with "cannot create file "OUTPUT". It is the same file as the input
// "INPUT"" when Output is (through any link) one of Inputs.
void RefuseWritingOverInputs(const std::filesystem::path& Output,
                             const std::vector<std::filesystem::path>& Inputs);

// Test seam under the writer: called before each system call it makes. It
// returns 0 to let the call run, or an errno value to make it fail that way
// (EINTR: the writer tries the call again). For a write, Count may be lowered
// (to no less than 1) to make the write short.
enum class TFileCall { Create, Write, Sync, Close, Rename };
using TFaultHook = std::function<int(TFileCall Call, size_t& Count)>;
void SetFaultHook(TFaultHook Hook);

// Test seam: when set, called before each chunk is written with the number of
// bytes written so far; returning false simulates a full disk (ENOSPC).
using TWriteProbe = bool (*)(size_t Written);
void SetWriteProbe(TWriteProbe Probe);

// The beginning that every temporary file name for Target starts with: a
// short hidden name in Target's folder, whatever Target's own length.
std::string TemporaryPrefix(const std::filesystem::path& Target);

// Names a file of this program's own, or a folder (removed once it is empty),
// that SIGINT, SIGTERM and SIGHUP (on Windows Ctrl-C and closing the console)
// remove before the program ends, as they remove the temporary files of the
// writer. Name must stay alive until it is unregistered. Returns its slot, or
// -1 when every slot is taken.
int RegisterTemporary(const std::filesystem::path& Name);
void UnregisterTemporary(int Slot);
