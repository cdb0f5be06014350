#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Where a chunk was found: a file in a folder, or the program's own data.
struct TChunkLocation {
    std::filesystem::path File; // empty for a built-in chunk
    std::span<const uint8_t> BuiltIn;
    uint64_t Size = 0;

    // Set when the chunk is there but cannot be used (a folder, a named pipe,
    // a dangling link, a file that cannot be read, a folder that cannot be
    // searched, a set that does not match its manifest): the message to show.
    std::string Problem;
    // The machine whose firmware set is incomplete, or 0xFFFFFFFF: importing
    // its firmware again mends it.
    uint32_t IncompleteMachine = 0xFFFFFFFF;
    // The digest the set's manifest gives the file, checked on every read,
    // and the message a mismatch fails with.
    std::string Sha256;
    std::string Mismatch;
    // The manifests read on the way: files the build reads too.
    std::vector<std::filesystem::path> Manifests;

    bool IsBuiltIn() const { return File.empty(); }
    std::string Origin() const; // the file's path, or "built-in"
};

// Looks data chunks up by name: in each folder in order (as NAME, NAME.bin
// or NAME.jpg), then among the chunks compiled into the program. A folder
// whose manifest lists the chunk (an imported set) must hold it, matching.
class TChunkStore {
public:
    TChunkStore() = default;
    explicit TChunkStore(std::vector<std::filesystem::path> Folders)
        : FFolders(std::move(Folders)) {}
    // A copy looks in the same folders; a reading under way stays with the original.
    TChunkStore(const TChunkStore& Other) : FFolders(Other.FFolders) {}
    TChunkStore& operator=(const TChunkStore& Other) {
        FFolders = Other.FFolders;
        return *this;
    }

    const std::vector<std::filesystem::path>& Folders() const { return FFolders; }

    std::optional<TChunkLocation> Locate(const std::string& Name) const;

    // Copies a located chunk into Data, which holds Location.Size bytes. Fails
    // with Location.Problem, or when the bytes read do not match the set's
    // manifest.
    static void Read(const TChunkLocation& Location, uint8_t* Data);
    static std::vector<uint8_t> Read(const TChunkLocation& Location);

    // The user's firmware folder: $XDG_DATA_HOME/romloom/firmware (default
    // ~/.local/share/romloom/firmware), on Windows %APPDATA%\Romloom\firmware.
    static std::filesystem::path UserFirmwareFolder();

    // The user's folder, then the folder "firmware" beside the program when
    // that folder exists.
    static std::vector<std::filesystem::path>
    DefaultFolders(const std::filesystem::path& ProgramFolder);

    class TFolderLocks;
    // While one is alive, every folder the store looks in stays locked shared,
    // as an import locks it exclusively: the chunks located and read meanwhile
    // come from one set, and a reading that meets an import under way waits
    // for it, as another import does (up to Wait), then reads the new set.
    class TSetReading {
    public:
        ~TSetReading();
        TSetReading(const TSetReading&) = delete;
        TSetReading& operator=(const TSetReading&) = delete;

    private:
        friend class TChunkStore;
        explicit TSetReading(const TChunkStore* Store) : FStore(Store) {}
        const TChunkStore* FStore; // null when an outer reading holds the locks
    };
    [[nodiscard]] TSetReading ReadSets(std::chrono::milliseconds Wait =
                                           std::chrono::milliseconds(10000)) const;

private:
    std::vector<std::filesystem::path> FFolders;
    mutable std::shared_ptr<TFolderLocks> FLocks;
};

// True while a firmware import into Folder holds the folder's lock.
bool ImportUnderWay(const std::filesystem::path& Folder);
#ifdef _WIN32
// The name of the system-wide lock an import into Folder holds.
std::wstring ImportLockName(const std::filesystem::path& Folder);
#endif

// The chunks compiled into the program (pictures and test programs).
std::span<const uint8_t> BuiltInChunk(const std::string& Name);
std::vector<std::string> BuiltInChunkNames();
