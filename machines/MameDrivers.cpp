/*
 * Maps machine numbers to the MAME driver, ROM file and extra files that emulate them, as a
 * constant table searched row by row. Machine numbers are not row indexes: 11 follows 2, whose
 * driver and ROM file it shares, and 14 to 16 are absent, so a lookup has to compare the number.
 */
#include "machines/MameDrivers.h"

#include <array>

namespace {

constexpr uint32_t MiB = 0x100000;

// The Extras spans of the driver rows point into these arrays, which must outlive them.
constexpr TMameExtraFile InternalRom[] = {{"internal.bin", 4096, true}};
constexpr TMameExtraFile Red5Chip[] = {{"mystery chip.bin", 256, false}};
// Same file name and size as Red5Chip, but here the file is required.
constexpr TMameExtraFile Ct885Chip[] = {{"mystery chip.bin", 256, true}};

// Measured with MAME 0.251: the names come from "mame -listroms DRIVER".
constexpr std::array<TMameDriver, 15> Drivers = {{
    // Machine, driver, ROM file, file size, extra files, driver status
    {0, "tup240", "mini_arcade240.bin", 8 * MiB, InternalRom, "preliminary"},
    {1, nullptr, nullptr, 0, {}, nullptr},
    {2, "dgun2577", "blackarcade_dump_dreambook-my_arcade.bin", 8 * MiB, {}, "preliminary"},
    {11, "dgun2577", "blackarcade_dump_dreambook-my_arcade.bin", 8 * MiB, {}, "preliminary"},
    {3, "sy888b", "sy888b_f25q32.bin", 4 * MiB, {}, "good"},
    {4, "sy889", "sy889_w25q64.bin", 8 * MiB, {}, "good"},
    {5, "mc_tv200", "s29gl064n90.bin", 8 * MiB, {}, "good"},
    {6, "mc_cb280", "w25q32.u5", 4 * MiB, {}, "good"},
    // The 64 MiB image goes into the driver's 128 MiB flash file, zero-padded.
    {7, "fcpocket", "s29gl01gp.bin", 128 * MiB, {}, "good"},
    {8, "bittboy", "bittboy_flash_read_s29gl256n-tf-v2.bin", 32 * MiB, {}, "good"},
    {9, "dgun2573", "myarcadegamerportable_s29gl256p10tfi01_0001227e.bin", 32 * MiB, {}, "good"},
    {10, "lxcyber", "lexibook_dump_correct.bin", 8 * MiB, {}, "preliminary"},
    {12, "rd5_240", "red5.bin", 8 * MiB, Red5Chip, "preliminary, protected"},
    {13, "hkb502", "red console.bin", 4 * MiB, InternalRom, "preliminary"},
    {17, "gtct885", "ct-885 g25q64c.bin", 8 * MiB, Ct885Chip, "preliminary, protected"},
}};

} // namespace

// The span views static data and stays valid for the whole run.
std::span<const TMameDriver> MameDrivers() {
    return Drivers;
}

const TMameDriver* FindMameDriver(uint32_t Machine) {
    for (const TMameDriver& Row : Drivers)
        if (Row.Machine == Machine)
            return &Row;
    return nullptr;
}
