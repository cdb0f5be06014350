#pragma once

#include "builder/ChunkSource.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Looks data chunks up by name: in each folder in order (as NAME, NAME.bin
// or NAME.jpg), then among the chunks compiled into the program. A folder
// whose manifest lists the chunk (an imported set) must hold it, matching.
class TChunkStore : public TChunkSource {
public:
    TChunkStore() = default;
    // Named: the user gave these folders (--firmware), so they are used or refused.
    explicit TChunkStore(std::vector<std::filesystem::path> Folders, bool Named = false)
        : FFolders(std::move(Folders)), FNamed(Named) {}
    // A copy looks in the same folders; a reading under way stays with the original.
    TChunkStore(const TChunkStore& Other) : FFolders(Other.FFolders), FNamed(Other.FNamed) {}
    TChunkStore& operator=(const TChunkStore& Other) {
        FFolders = Other.FFolders;
        FNamed = Other.FNamed;
        return *this;
    }

    const std::vector<std::filesystem::path>& Folders() const override { return FFolders; }
    bool FoldersNamed() const override { return FNamed; }

    std::optional<TChunkLocation> Locate(const std::string& Name) const override;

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
    // ReadSets with its default wait, for the builder.
    std::unique_ptr<TChunkReading> HoldForReading() const override;

private:
    std::vector<std::filesystem::path> FFolders;
    bool FNamed = false;
    mutable std::shared_ptr<TFolderLocks> FLocks;
};

// True while a firmware import into Folder holds the folder's lock.
bool ImportUnderWay(const std::filesystem::path& Folder);
#ifdef _WIN32
// The name of the system-wide lock an import into Folder holds.
std::wstring ImportLockName(const std::filesystem::path& Folder);
#endif
