#pragma once

// Reading, writing and checking a machine's SPI flash chip with flashrom:
// dump, flash and verify, for both front ends. Each fails with the message
// the user reads; what it did on the way is told through TChipEvents.

#include "app/FlashromProgress.h"
#include "firmware/FirmwareCheck.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

struct TFlashRequest {
    uint32_t Machine = 0;
    std::string Programmer; // flashrom's -p
    std::string Chip;       // flashrom's -c, when given
    std::string File;       // the dump to write, or the image to flash or verify against
    bool Force = false;     // take an image whose firmware fails the machine's checks
};

// Every member may be left empty.
struct TChipEvents {
    // A step begins: "Reading the chip of NAME...".
    std::function<void(const std::string&)> Step;
    // A finding or result, one line: "backup of the chip: FILE".
    std::function<void(const std::string&)> Say;
    // flashrom's own output, as it comes.
    std::function<void(const std::string&)> FlashromOutput;
    // flashrom began Stage in its Run-th run of Runs (both from 1).
    std::function<void(TChipStage Stage, int Run, int Runs)> Stage;
    // What has been done to files and the chip so far, for a failure that
    // follows: "the dump "FILE" was written".
    std::function<void(const std::string&)> Done;
    // A warning about a result that stands.
    std::function<void(const std::string&)> Warn;
    // Words a read's findings in the front end's terms before they are told
    // (the command line names --byte-swap); may be empty.
    std::function<void(TDumpReport&)> WordReport;
};

// Fails, saying how to reach it instead, unless Machine keeps its firmware in
// an SPI chip that flashrom reaches through an SPI programmer.
void RequireSpiChip(uint32_t Machine);

// dump: reads the chip twice, each read the chip's whole size, compares the
// reads and writes the dump to File; warns when the dump is not firmware of
// the machine.
void DumpChip(const TFlashRequest& Request, const TChipEvents& Events);

// flash: checks the image File (its firmware must pass the machine's checks
// unless Force), reads the chip twice and keeps what both reads agree on as a
// new backup file in the user's data folder, refuses unless that backup is
// firmware of the machine, then has flashrom write and verify a private copy
// of the checked bytes.
void FlashChip(const TFlashRequest& Request, const TChipEvents& Events);

// verify: checks the image File as flash does and has flashrom compare the
// chip with it; fails unless the chip reads back as the image.
void VerifyChip(const TFlashRequest& Request, const TChipEvents& Events);

// Where flash keeps its backups: "backups" beside the user's firmware folder.
std::filesystem::path ChipBackupFolder();
