#pragma once

// Scratch files of our own that another program fills (a read of a flash
// chip, a copy handed to a writer): created new and private, removed when
// dropped or when a signal ends the program, and swept when a killed run left
// one behind.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

class TScratchFile {
public:
    // Creates the empty file ".romloom-PURPOSE-XXXXXXXX.bin" in Folder, under
    // a name nobody holds; fails with "cannot create file "NAME". REASON".
    // While it lives the file is locked, so a sweep leaves it alone.
    TScratchFile(const std::filesystem::path& Folder, const std::string& Purpose);
    ~TScratchFile();
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // Writes Data as the file's whole content; returns 0 or the errno of the
    // failure (ENOSPC: the disk is full).
    int Fill(std::span<const uint8_t> Data);

private:
    std::filesystem::path FPath;
    int FSlot = -1;
#ifdef _WIN32
    void* FHandle = nullptr;
#else
    int FFd = -1;
#endif
};

// Removes the scratch files in Folder that earlier runs left: older than
// StaleAfter, this user's own, regular files, and held by no running program.
void SweepScratchFiles(const std::filesystem::path& Folder,
                       std::chrono::minutes StaleAfter = std::chrono::minutes(10));

// Writes Data to a new file Target, never over one that exists. Returns 0, or
// the errno of the failure (EEXIST: Target exists; ENOSPC: the disk is full),
// after which no part of the file is left behind.
int WriteNewFile(const std::filesystem::path& Target, std::span<const uint8_t> Data);
