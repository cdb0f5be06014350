#pragma once

#include "builder/BuildMachine.h"
#include "builder/MenuOptions.h"
#include "builder/NesGame.h"

#include <cstdint>
#include <string>
#include <vector>

// One registered game inside the builder.
struct TGameInfo {
    uint32_t Number = 0; // menu slot
    std::string Name;    // menu name, already fitted to the machine
    uint32_t PrgSize = 0;
    uint32_t ChrSize = 0;
    uint32_t PrgAddr = 0; // image offsets, set by placement
    uint32_t ChrAddr = 0;
    // Where placement reads the PRG and CHR data from, straight into the image.
    TGameSource Source;
    bool Mirroring = false; // vertical mirroring
    bool FourScreen = false;
    uint16_t ResetAddr = 0;
    uint8_t Mapper = 0;      // low 8 bits of the mapper number
    uint16_t FileMapper = 0; // the whole number the file holds (12 bits in NES 2.0)
    bool Visible = false;    // false for built-in programs
    std::string FileName;    // empty for built-in programs
};

// What an image is made of: the machine, its menu options as one value and
// the games in table order (built-in programs a profile adds included).
struct TImageInput {
    TBuildMachine Machine; // none chosen until set
    TMenuOptions Options;
    std::vector<TGameInfo> Games;
    // When the firmware is our open menu, the column its own list starts at
    // (its list X byte), else -1: that menu draws no cell from column
    // OpenMenuLineEnd on, so names are fitted to the columns before it.
    int32_t OpenMenuX = -1;
};

// The first column our open menu leaves blank, for a television's edge.
inline constexpr int32_t OpenMenuLineEnd = 30;
