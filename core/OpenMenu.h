#pragma once

#include <cstdint>
#include <string>

// Our own open menu: menu programs compiled into Romloom that stand in for a
// machine's firmware chunks when no folder holds that firmware.

// The origin that firmware status shows for such a chunk.
inline constexpr const char* OpenMenuOrigin = "built-in open menu";

// True for a firmware chunk of the catalog that Romloom carries itself.
bool IsOpenMenuChunk(const std::string& Name);

// True when every firmware chunk of Machine is one of ours.
bool HasOpenMenu(uint32_t Machine);

// What a build that used the open menu tells the user, once.
std::string OpenMenuNotice(uint32_t Machine);
