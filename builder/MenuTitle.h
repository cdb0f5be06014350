#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The open menu's title block holds up to OpenMenuTitleMax characters (ASCII
// $20-$5F) ended by $FF; from the block's column 2 the menu shows them all.
inline constexpr size_t OpenMenuTitleMax = 28;

// A title in the open menu's characters, fitted as a chosen game name is:
// accented letters become plain ones ("Zoë's" to "ZOE'S"), upper case, only
// the characters of NameChars (what the machine's menu draws), no blank left
// where a character was left out.
struct TMenuTitle {
    std::string Text;                 // what the menu shows: at most OpenMenuTitleMax characters
    size_t Length = 0;                // characters of the fitted title before the cut
    std::vector<std::string> LeftOut; // each character the menu cannot show, once
};
TMenuTitle OpenMenuTitle(const std::string& Title, const std::string& NameChars);

struct TMenuOptions;
struct TBuildMachine;
// True when No Title is set on a machine that has it: its menu shows no title.
bool TitleHidden(const TMenuOptions& Options, const TBuildMachine& Machine);
