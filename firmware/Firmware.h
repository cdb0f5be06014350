#pragma once

#include "firmware/ChunkStore.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct TFirmwareImport;

struct TImportOptions {
    // How long an import waits for another one into the same folder to end.
    std::chrono::milliseconds LockWait{10000};
    // Called with what the import will have done once every file is ready
    // and before the first is put in place (a front end prints its report
    // there); when it throws, the import ends with the folder as it was.
    std::function<void(const TFirmwareImport&)> BeforeCommit = nullptr;
    // The SHA-256 of the flash imported when reading it worked it out
    // (TDumpReport::FlashSha256); else the import works it out.
    std::string FlashSha256 = {};
};

struct TFirmwareImport {
    std::vector<std::filesystem::path> Written; // the chunk files, in catalog order
    std::filesystem::path Manifest;             // the set's manifest
    std::filesystem::path Backup; // where the earlier, different set was kept; empty if none
};

// Cuts every firmware chunk of Machine out of Flash, the bytes of a dump of
// its flash chip (named Dump in messages; never written over), and puts them
// as NAME.bin into Folder (created when missing), as one unit: every chunk is
// written and flushed to a temporary file first, then all are renamed into
// place under an exclusive lock of the folder, and the set's manifest last.
// An earlier set of other bytes is first kept in a dated folder inside Folder.
// The dump must be exactly the machine's ROM size and not one byte value
// throughout (a failed read).
TFirmwareImport ImportFirmwareDump(uint32_t Machine, std::span<const uint8_t> Flash,
                                   const std::filesystem::path& Dump,
                                   const std::filesystem::path& Folder,
                                   const TImportOptions& Options = {});

// Reads the dump file, then imports it as above.
TFirmwareImport ImportFirmware(uint32_t Machine, const std::filesystem::path& Dump,
                               const std::filesystem::path& Folder,
                               const TImportOptions& Options = {});

// Moves Machine's firmware set out of Folder (its chunk files and manifest)
// into a new dated folder PREFIX-forgotten-DATE inside it, under the folder's
// import lock, so that builds no longer find it; each file is renamed, and a
// rename that fails puts the moved ones back. Returns that folder, or empty
// when Folder holds no file of the set.
std::filesystem::path ForgetFirmware(uint32_t Machine, const std::filesystem::path& Folder,
                                     const TImportOptions& Options = {});

// The folders ForgetFirmware made for Machine in Folder, oldest first.
std::vector<std::filesystem::path> ForgottenSets(uint32_t Machine,
                                                 const std::filesystem::path& Folder);

struct TChunkStatus {
    std::string Name;
    uint32_t Expected = 0; // length the machine needs
    bool Present = false;
    std::string Origin; // file path or "built-in"
    uint64_t Size = 0;
    // Why a present chunk cannot be used (unreadable, not a file, its set
    // incomplete), as a build would say it; empty when it can.
    std::string Problem;
    bool Incomplete = false; // the problem is an incomplete imported set
    bool Usable() const { return Present && Problem.empty() && Size == Expected; }
};

// Where each firmware and test chunk of Machine is found; every file found is
// read and checked against its set's manifest.
std::vector<TChunkStatus> FirmwareStatus(uint32_t Machine, const TChunkSource& Store);
