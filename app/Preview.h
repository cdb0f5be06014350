#pragma once

// The menu as the machine draws it: the image is built into a private
// temporary folder, MAME's driver for the machine runs it headless (no window,
// no sound, at full speed, within a time limit) until the menu's screen stays
// still, and that screen comes back as a PNG. The folder goes on every path.

#include "app/Build.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The screen MAME shows the menu on, in pixels.
inline constexpr uint32_t PreviewWidth = 256;
inline constexpr uint32_t PreviewHeight = 240;
inline constexpr uint32_t PreviewScaleMax = 4;

struct TPreviewInput {
    TBuildInput Build;          // what make takes; Header and TestPatch are not used
    std::filesystem::path Mame; // the MAME to run
    uint32_t Page = 1;          // the page of the game list shown, 1 for the first
    uint32_t Scale = 1;         // the picture is Scale times the screen, 1 to PreviewScaleMax
    std::chrono::seconds Limit = std::chrono::seconds(60); // wall-clock time MAME gets
    // Set by another thread when the picture is no longer wanted: MAME is
    // ended at once and PreviewMenu returns with Cancelled.
    const std::atomic<bool>* Cancel = nullptr;
};

struct TPreviewResult {
    std::vector<uint8_t> Png;        // the screen, Scale times its size
    std::vector<uint8_t> NameTables; // the PPU's $2000-$2FFF then; empty where MAME has no such PPU
    TBuildResult Build;              // the image that was run, its rows and notices
    bool StockMenu = false;          // the machine's own firmware draws the menu, not the open one
    uint32_t Pages = 1;              // pages of the game list, as many lines to a page as it shows
    bool Cancelled = false;          // Cancel was set: nothing else here is filled in
    std::vector<std::string> Warnings; // what the MAME folder lacks (stand-ins written)
};

// The pages of Input's game list, as many games to a page as the menu shows
// lines; 1 for an empty list.
uint32_t PreviewPages(const TBuildInput& Input);

// True when MAME can draw Machine's menu: it has a driver for it.
bool PreviewPossible(uint32_t Machine);

// Builds Input.Build and has MAME draw its menu. A build failure throws as
// BuildGames does. Otherwise fails with NoMameText() when Input.Mame is empty,
// with NoPreviewDriverText() for a machine MAME has no driver for, "page P is
// past the list's last page, N" for a Page beyond the list, and "MAME did not
// draw the menu (REASON)" when MAME ended, or ran past the limit, without
// saving the screen (REASON: "exit code N: LAST LINE OF ITS OUTPUT", "it ran
// past N seconds").
TPreviewResult PreviewMenu(const TPreviewInput& Input);

// "MAME is not installed: install MAME to see the machine's own menu"
std::string NoMameText();
// "MAME has no driver for NAME: there is no picture of its menu"
std::string NoPreviewDriverText(uint32_t Machine);
// What a picture of stock firmware's menu is: "The machine's own menu, from
// the firmware you imported, with your games in it"
std::string StockMenuText();

// The Lua script that has MAME press Down and Up to reach the first line of
// Page (Lines games to a page, Games in all), wait until the screen stays
// still, save it as SnapshotName in the snapshot folder, write the name
// tables as hex to NameTableFile, and end MAME.
std::string PreviewScript(uint32_t Page, uint32_t Lines, size_t Games,
                          const std::string& SnapshotName,
                          const std::filesystem::path& NameTableFile);
