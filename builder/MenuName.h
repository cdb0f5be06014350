#pragma once

#include "builder/ImageInput.h"

#include <cstdint>
#include <string>
#include <vector>

// The file name without folder and extension, with leading and trailing
// characters of code 32 or less removed. "/", "\" and ":" end a folder part.
std::string BaseName(const std::string& FileName);

// Fits a base name to a machine's menu: upper-cases a-z when the set has no
// lower-case letters, keeps only characters of NameChars, cuts to MaxLen.
std::string MakeMenuName(const std::string& Name, const std::string& NameChars, int MaxLen);

// How many characters the name of game GameNumber (1-based) may have on the
// input's machine with its menu options: the line width less the number. On
// our open menu the line ends before column OpenMenuLineEnd.
uint32_t GameNameMaxLen(const TImageInput& Input, uint32_t GameNumber);

// The same with the input's character set and length for GameNumber.
std::string MakeMenuName(const TImageInput& Input, const std::string& Name, uint32_t GameNumber);

// A menu name fitted to a machine, and what of it the machine cannot show.
struct TMenuName {
    std::string Text;                 // what the menu shows
    std::vector<std::string> LeftOut; // each character left out, once, in order of appearance
};

// Fits Name as the builder gets it. A name taken from a file name (Chosen
// false) is fitted by MakeMenuName exactly. A chosen or tidied name (Chosen
// true) first gets plain letters for accented ones (as TidyName: "é" to "e",
// "ß" to "SS" on an upper-case machine), and the blanks the characters left
// out leave behind are closed: no two in a row, none at either end.
TMenuName FitMenuName(const std::string& Name, bool Chosen, const std::string& NameChars,
                      int MaxLen);
TMenuName FitMenuName(const TImageInput& Input, const std::string& Name, bool Chosen,
                      uint32_t GameNumber);

// The warning for a game whose name (or another text What) lost characters:
// menu name leaves out "&" and "é": the machine cannot show them
std::string LeftOutWarning(const std::vector<std::string>& LeftOut,
                           const std::string& What = "menu name");

// What "Sort by name" orders by: the menu name fitted to the machine's
// characters but not yet cut to a length, so it does not depend on the
// game's position.
std::string MenuSortKey(const TImageInput& Input, const std::string& Name, bool Chosen = false);
