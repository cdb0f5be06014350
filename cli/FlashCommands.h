#pragma once

// Reading and writing a machine's SPI flash chip with flashrom.

#include "app/Chip.h"

// dump: DumpChip, printing its steps and flashrom's output on stdout.
void RunDump(const TFlashRequest& Request);

// flash: FlashChip, printing as dump does.
void RunFlash(const TFlashRequest& Request);
