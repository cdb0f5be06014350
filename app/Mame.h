#pragma once

#include "firmware/ChunkStore.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct TMameDriver;

// True when Program's file name is MAME's: "mame", "mame64", "mame.exe" or
// "mame64.exe", in any case, in any folder.
bool IsMame(const std::string& Program);

// A fresh, private folder for one MAME start, named "romloom-mame-XXXXXX" in
// the system's temporary folder, with a marker file of ours that this
// program, and the MAME it starts, hold locked while they run. MAME reads its
// ROM files when it starts, so the folder is not removed when the start is
// over; instead each call first removes the earlier such folders that are
// older than StaleAfter, belong to this user, hold our marker and are locked
// by no running session, so old runs never pile up and nobody else's go.
std::filesystem::path
CreateMameRomFolder(std::chrono::minutes StaleAfter = std::chrono::minutes(10));

// Lets go of the marker this program holds in RomFolder, so that the folder
// can be removed; a MAME started on it keeps its own hold while it runs.
void ReleaseMameRomFolder(const std::filesystem::path& RomFolder);

// Writes what Driver loads into RomFolder: DRIVER/ROMFILE holding Image (the
// flat image without header), zero-padded to the driver's file size, and each
// extra file. An extra file is copied from DRIVER/NAME in one of Store's
// folders when one of the right size is there; otherwise a required one gets
// a zero-filled stand-in and a warning saying so. Returns the warnings. Fails
// with "cannot create file "NAME". REASON".
std::vector<std::string> WriteMameRomFolder(const std::filesystem::path& RomFolder,
                                            const TMameDriver& Driver,
                                            std::span<const uint8_t> Image,
                                            const TChunkSource& Store);

// MAME's arguments for running Driver from RomFolder: the driver, then
// "-rompath" and the folder.
std::vector<std::string> MameArguments(const TMameDriver& Driver,
                                       const std::filesystem::path& RomFolder);

// A MAME run with no window and no sound, at full speed, that reads no
// settings and keeps its cfg, nvram and snapshot folders in Work.
struct THeadlessMame {
    std::string Driver;
    std::filesystem::path RomFolder; // holds DRIVER/ROMFILE
    std::filesystem::path Work;      // cfg/, nvram/ and snap/ lie here
    int Seconds = 1;                 // emulated seconds before MAME ends
    std::filesystem::path Script;    // run from the start when not empty
};

// MAME's arguments for Run: the driver, -rompath ROMFOLDER, -video none
// -sound none -nothrottle -skip_gameinfo -noreadconfig -noplugins,
// -cfg_directory WORK/cfg, -nvram_directory WORK/nvram, -snapshot_directory
// WORK/snap, -seconds_to_run SECONDS, then -autoboot_script SCRIPT.
std::vector<std::string> HeadlessMameArguments(const THeadlessMame& Run);

// "MAME has no driver for MACHINE; Test starts it on the headered test file."
std::string NoMameDriverText(uint32_t Machine);
