// Where the command line looks for chunks, and where the program lives.
#include "cli/ChunkStores.h"

#include "platform/Paths.h"

#ifdef _WIN32
#include <windows.h>
#endif

// The --firmware folders are put first, ahead of the default ones. The second argument tells the
// store whether any such folder was given.
TChunkStore StoreWith(const std::vector<std::filesystem::path>& Firmware) {
    std::vector<std::filesystem::path> Folders = Firmware;
    for (auto& Folder : TChunkStore::DefaultFolders(ProgramFolder()))
        Folders.push_back(Folder);
    return TChunkStore(Folders, !Firmware.empty());
}

std::filesystem::path ProgramFolder() {
#ifdef _WIN32
    wchar_t Buffer[32768];
    // A null module means the running program; Length leaves out the terminating zero.
    DWORD Length = GetModuleFileNameW(nullptr, Buffer, 32768);
    return std::filesystem::path(std::wstring(Buffer, Length)).parent_path();
#else
    std::error_code Error;
    auto Self = std::filesystem::read_symlink("/proc/self/exe", Error);
    // If the link cannot be read, the current folder stands in for the program's.
    return Error ? std::filesystem::current_path() : Self.parent_path();
#endif
}
