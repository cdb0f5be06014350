#pragma once

// Reading and writing a machine's SPI flash chip with flashrom.

#include <cstdint>
#include <string>

struct TFlashRequest {
    uint32_t Machine = 0;
    std::string Programmer; // flashrom's -p
    std::string Chip;       // flashrom's -c, when given
    std::string File;       // the dump to write, or the image to flash
    bool Force = false;     // flash an image whose firmware fails the machine's checks
};

// dump: reads the chip twice, each read the chip's whole size, compares the
// reads and writes the dump to File; warns when the dump is not firmware of
// the machine.
void RunDump(const TFlashRequest& Request);

// flash: checks the image File (its firmware must pass the machine's checks
// unless Force), reads the chip twice and keeps what both
// reads agree on as a new backup file in the user's data folder, refuses
// unless that backup is firmware of the machine, then has flashrom write and
// verify a private copy of the checked bytes.
void RunFlash(const TFlashRequest& Request);
