#include "machines/FlashChips.h"

namespace {

constexpr uint32_t MiB = 0x100000;

// The 4 and 8 MiB machines keep their firmware in serial flash, except
// machine 5, whose chip MAME names as a parallel S29GL064N.
constexpr TFlashChip Chips[] = {
    {0, "", TFlashBus::Spi, 8 * MiB},
    {1, "", TFlashBus::Spi, 8 * MiB},
    {2, "", TFlashBus::Spi, 8 * MiB},
    {3, "F25Q32", TFlashBus::Spi, 4 * MiB},
    {4, "W25Q64", TFlashBus::Spi, 8 * MiB},
    {5, "S29GL064N", TFlashBus::Parallel, 8 * MiB},
    {6, "W25Q32", TFlashBus::Spi, 4 * MiB},
    {7, "S29GL01GP", TFlashBus::Parallel, 128 * MiB},
    {8, "S29GL256N", TFlashBus::Parallel, 32 * MiB},
    {9, "S29GL256P", TFlashBus::Parallel, 32 * MiB},
    {10, "", TFlashBus::Spi, 8 * MiB},
    {11, "", TFlashBus::Spi, 8 * MiB},
    {12, "", TFlashBus::Spi, 8 * MiB},
    {13, "", TFlashBus::Spi, 4 * MiB},
    {17, "G25Q64C", TFlashBus::Spi, 8 * MiB},
};

} // namespace

const TFlashChip* FindFlashChip(uint32_t Machine) {
    for (const TFlashChip& Chip : Chips)
        if (Chip.Machine == Machine)
            return &Chip;
    return nullptr;
}
