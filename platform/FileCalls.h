#pragma once

// The system's half of file handling, under platform/Files.cpp: what POSIX
// and Windows do differently, each in a file of its own (FileCallsPosix.cpp,
// FileCallsWindows.cpp). Functions that return int give 0 on success or an
// errno value; EINTR means the caller tries again.

#include "platform/FileIdentity.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace FileCalls {

using TNameChar = std::filesystem::path::value_type;

// Opens File for reading in binary mode; null with errno set. A named pipe
// that nobody writes to reads as empty instead of blocking forever.
std::FILE* OpenForReading(const std::filesystem::path& File);

// What a replaced file had that the file put in its place keeps.
struct TAttributes {
    bool Known = false;
    uint32_t Mode = 0, Owner = 0, Group = 0;
};
// Whether the existing regular file Final may be replaced (as cp decides:
// not when the user may not write it); fills Kept.
int MayReplace(const std::filesystem::path& Final, const std::filesystem::file_status& Status,
               TAttributes& Kept);
void KeepAttributes(int Fd, const TAttributes& Kept);

// True when Text ends as only a folder's name can (a drive, a separator of
// the system's own besides '/').
bool EndsLikeAFolder(const std::string& Text);

// One attempt each, so that the caller's test seam sees every call.
int CreateExclusive(const std::filesystem::path& Name, int& Fd);
int WriteSome(int Fd, const uint8_t* Data, size_t Count, size_t& Written);
int Sync(int Fd);
// Starts writing the file's data to disk without waiting, where the system
// offers it (Linux); a later Sync then mostly finds it written.
void StartWriteback(int Fd);
int Close(int Fd); // the descriptor is closed whatever it returns
int Rename(const std::filesystem::path& From, const std::filesystem::path& To);

unsigned long ProcessId();
bool ProcessAlive(unsigned long Id);

// Runs Cleanup when the program is interrupted (SIGINT, SIGTERM, SIGHUP
// where they would end it; Ctrl-C and closing the console on Windows), then
// lets the program end as it would have.
void InstallCleanup(void (*Cleanup)());
void RemoveCleanup();
// Removes a file, or an empty folder, from within Cleanup.
void RemoveNow(const TNameChar* Name);

// Holds those interruptions off until ReleaseInterruptions (same thread).
void HoldInterruptions();
void ReleaseInterruptions();

std::optional<TFileIdentity> Identity(const std::filesystem::path& File);

// An exclusive lock of Folder among the programs that take it, waited for;
// no lock file is left. Returns a handle for UnlockFolder, or -1 when the
// folder cannot be locked (then nothing is held).
intptr_t LockFolder(const std::filesystem::path& Folder);
void UnlockFolder(intptr_t Handle);

} // namespace FileCalls
