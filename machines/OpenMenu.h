#pragma once

#include "builder/MenuTitle.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Our own open menu: menu programs compiled into Romloom that stand in for a
// machine's firmware chunks when no folder holds that firmware.

// The origin that firmware status shows for such a chunk.
inline constexpr const char* OpenMenuOrigin = "built-in open menu";

// What a dump or chip that holds our open menu is called instead of firmware.
inline constexpr const char* OpenMenuDumpText =
    "this chip holds Romloom's open menu, not the machine's firmware";

// True for a machine our open menu may stand in for: one that MAME runs (so
// the menu can be proven there). Every other machine needs its firmware.
bool OpenMenuMachine(uint32_t Machine);

// True when Romloom carries an open menu for every firmware chunk of Machine.
bool HasOpenMenu(uint32_t Machine);

// True for the name of a firmware chunk of any catalog machine.
bool IsFirmwareChunk(const std::string& Name);

// True for a firmware chunk that Romloom carries as part of a machine's
// whole open menu; a chunk of an incomplete set never counts.
bool IsOpenMenuChunk(const std::string& Name);

// True when Flash, laid out as Machine's whole flash, holds our open menu:
// its reset vector and nearly every byte of the menu's code and data (the
// builder writes its tables and options over a few).
bool HoldsOpenMenu(uint32_t Machine, std::span<const uint8_t> Flash);

// The title block of Machine's open menu: row, column, then up to
// OpenMenuTitleMax characters (ASCII $20-$5F) ended by $FF. The menu holds
// "ROMLOOM" there; a title of the user's own replaces the characters.
// The block's flash offset, found in the menu's chunks; nullopt without one.
std::optional<uint32_t> OpenMenuTitleBlock(uint32_t Machine);


// The title the open menu on Flash shows, or nullopt when Flash does not hold
// Machine's open menu.
std::optional<std::string> ReadOpenMenuTitle(uint32_t Machine, std::span<const uint8_t> Flash);

class TRomloom;
class TChunkSource;

// The chunks compiled into the program as a build may use them: a firmware
// chunk of ours only as part of a machine's whole open menu (no folders).
const TChunkSource& BuiltInChunks();
// What the last Make of Rom has to say about its title: that stock firmware
// ignored it, or which characters the menu cannot show; empty otherwise.
std::string MenuTitleWarning(const TRomloom& Rom);

// What a build that used the open menu tells the user, once.
std::string OpenMenuNotice(uint32_t Machine);
