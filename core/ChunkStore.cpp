/*
 * Finds named data chunks in a list of folders or among the built-in data, and reads them. Locate
 * settles the source and size without loading a file; Read then fills a buffer from that location,
 * so callers can reserve space in between. The folder list, which DefaultFolders can supply, sets
 * the precedence.
 */
#include "core/ChunkStore.h"

#include "core/Files.h"
#include "core/Paths.h"

#include <algorithm>
#include <cstdlib>

std::string TChunkLocation::Origin() const {
    return IsBuiltIn() ? std::string("built-in") : Utf8FromPath(File);
}

std::optional<TChunkLocation> TChunkStore::Locate(const std::string& Name) const {
    // Folders are the outer loop, so NAME.jpg in an earlier folder wins over a plain NAME in a
    // later one.
    for (const auto& Folder : FFolders) {
        for (const char* Ending : {"", ".bin", ".jpg"}) {
            std::filesystem::path File = Folder / PathFromUtf8(Name + Ending);
            std::error_code Error;
            if (std::filesystem::is_regular_file(File, Error)) {
                // A file whose size cannot be read is passed over like an absent one, and the
                // search goes on.
                uint64_t Size = std::filesystem::file_size(File, Error);
                if (!Error)
                    return TChunkLocation{File, {}, Size};
            }
        }
    }
    std::span<const uint8_t> Data = BuiltInChunk(Name);
    if (!Data.empty())
        return TChunkLocation{{}, Data, Data.size()};
    return std::nullopt;
}

// Data must have room for Location.Size bytes. A file that has shrunk since Locate makes
// ReadFileInto fail; one that has grown is read only up to the recorded size.
void TChunkStore::Read(const TChunkLocation& Location, uint8_t* Data) {
    if (Location.IsBuiltIn())
        std::copy(Location.BuiltIn.begin(), Location.BuiltIn.end(), Data);
    else
        ReadFileInto(Location.File, Data, Location.Size);
}

std::vector<uint8_t> TChunkStore::Read(const TChunkLocation& Location) {
    std::vector<uint8_t> Data(Location.Size);
    Read(Location, Data.data());
    return Data;
}

std::filesystem::path TChunkStore::UserFirmwareFolder() {
#ifdef _WIN32
    // An empty variable counts as unset; otherwise the folder would silently become a relative
    // path.
    if (const wchar_t* AppData = _wgetenv(L"APPDATA"); AppData && *AppData)
        return std::filesystem::path(AppData) / "Romloom" / "firmware";
    return std::filesystem::path("Romloom") / "firmware";
#else
    if (const char* DataHome = std::getenv("XDG_DATA_HOME"); DataHome && *DataHome)
        return std::filesystem::path(DataHome) / "romloom" / "firmware";
    const char* Home = std::getenv("HOME");
    return std::filesystem::path(Home ? Home : ".") / ".local" / "share" / "romloom" / "firmware";
#endif
}

std::vector<std::filesystem::path>
TChunkStore::DefaultFolders(const std::filesystem::path& ProgramFolder) {
    // An installed program has no folder of its own for firmware: it is
    // looked in only where it has been made.
    std::vector<std::filesystem::path> Folders = {UserFirmwareFolder()};
    std::error_code Error;
    if (std::filesystem::is_directory(ProgramFolder / "firmware", Error))
        Folders.push_back(ProgramFolder / "firmware");
    return Folders;
}
