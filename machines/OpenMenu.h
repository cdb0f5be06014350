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


// The title the open menu on Flash draws (cut where the menu stops, a code it
// has no glyph for as a blank), or nullopt when Flash does not hold Machine's
// open menu.
std::optional<std::string> ReadOpenMenuTitle(uint32_t Machine, std::span<const uint8_t> Flash);

class TChunkSource;

// The chunks compiled into the program as a build may use them: a firmware
// chunk of ours only as part of a machine's whole open menu (no folders).
const TChunkSource& BuiltInChunks();

class TRomloom;
// Why the last Make of Rom showed no title of the user's own: "the image
// carries the firmware of NAME, whose menu shows its own title"; empty when
// there was no title or the menu shows it.
std::string TitleIgnoredReason(const TRomloom& Rom);
// Which characters of the title the open menu of the last Make cannot show:
// title leaves out "ë": the machine cannot show it
// empty when it shows them all (or ignored the title).
std::string MenuTitleWarning(const TRomloom& Rom);
// How much of a long title the open menu of the last Make shows:
// the menu shows 28 of the title's 35 characters: "MY OWN ..."
// empty when it shows the whole title (or ignored it).
std::string MenuTitleCutWarning(const TRomloom& Rom);

// What a build that used the open menu tells the user, once.
std::string OpenMenuNotice(uint32_t Machine);
