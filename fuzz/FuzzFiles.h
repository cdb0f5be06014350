#pragma once

// The fuzz targets' own folder (in memory where the system has one) and
// small file helpers. The folder goes when the run ends.

#include "FuzzInput.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

inline std::filesystem::path FuzzFolder() {
    static const std::filesystem::path Folder = [] {
        std::error_code Error;
        std::filesystem::path Base = std::filesystem::is_directory("/dev/shm", Error)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        return Base / ("romloom-fuzz-" + std::to_string(::getpid()));
    }();
    return Folder;
}

inline void RemoveFuzzFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(FuzzFolder(), Ignored);
}

// Call from LLVMFuzzerInitialize: the folder is removed at exit.
inline void UseFuzzFolder() {
    FuzzFolder();
    std::atexit(RemoveFuzzFolder);
}

// An empty folder below the fuzz folder.
inline std::filesystem::path FreshFolder(const std::string& Name) {
    std::filesystem::path Folder = FuzzFolder() / Name;
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
    std::filesystem::create_directories(Folder);
    return Folder;
}

inline void WriteFuzzFile(const std::filesystem::path& File, const std::vector<uint8_t>& Bytes) {
    std::ofstream Out(File, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    Require(bool(Out), "the fuzz harness can write its files");
}

inline std::vector<uint8_t> ReadFuzzFile(const std::filesystem::path& File) {
    std::ifstream In(File, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(In)),
                                std::istreambuf_iterator<char>());
}
