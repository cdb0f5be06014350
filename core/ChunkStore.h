#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Where a chunk was found: a file in a folder, or the program's own data.
struct TChunkLocation {
    std::filesystem::path File; // empty for a built-in chunk
    std::span<const uint8_t> BuiltIn;
    uint64_t Size = 0;

    bool IsBuiltIn() const { return File.empty(); }
    std::string Origin() const; // the file's path, or "built-in"
};

// Looks data chunks up by name: in each folder in order (as NAME, NAME.bin
// or NAME.jpg), then among the chunks compiled into the program.
class TChunkStore {
public:
    TChunkStore() = default;
    explicit TChunkStore(std::vector<std::filesystem::path> Folders)
        : FFolders(std::move(Folders)) {}

    const std::vector<std::filesystem::path>& Folders() const { return FFolders; }

    std::optional<TChunkLocation> Locate(const std::string& Name) const;

    // Copies a located chunk into Data, which holds Location.Size bytes.
    static void Read(const TChunkLocation& Location, uint8_t* Data);
    static std::vector<uint8_t> Read(const TChunkLocation& Location);

    // The user's firmware folder: $XDG_DATA_HOME/romloom/firmware (default
    // ~/.local/share/romloom/firmware), on Windows %APPDATA%\Romloom\firmware.
    static std::filesystem::path UserFirmwareFolder();

    // The user's folder, then the folder "firmware" beside the program when
    // that folder exists.
    static std::vector<std::filesystem::path>
    DefaultFolders(const std::filesystem::path& ProgramFolder);

private:
    std::vector<std::filesystem::path> FFolders;
};

// The chunks compiled into the program (pictures and test programs).
std::span<const uint8_t> BuiltInChunk(const std::string& Name);
std::vector<std::string> BuiltInChunkNames();
