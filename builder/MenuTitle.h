#pragma once

#include <cstddef>
#include <string>

// The open menu's title block holds up to OpenMenuTitleMax characters (ASCII
// $20-$5F) ended by $FF.
inline constexpr size_t OpenMenuTitleMax = 28;

// A title as the menu shows it: upper case, cut to OpenMenuTitleMax
// characters; a character the menu cannot show becomes a space and lands in
// Dropped (UTF-8, each once).
std::string OpenMenuTitleText(const std::string& Title, std::string* Dropped = nullptr);
