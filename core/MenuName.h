#pragma once

#include <string>

class TRomloom;

// The file name without folder and extension, with leading and trailing
// characters of code 32 or less removed. "/", "\" and ":" end a folder part.
std::string BaseName(const std::string& FileName);

// Fits a base name to a machine's menu: upper-cases a-z when the set has no
// lower-case letters, keeps only characters of NameChars, cuts to MaxLen.
std::string MakeMenuName(const std::string& Name, const std::string& NameChars, int MaxLen);

// The same with the builder's character set and length for GameNumber (1-based).
std::string MakeMenuName(const TRomloom& Rom, const std::string& Name, uint32_t GameNumber);

// What "Sort by name" orders by: the menu name fitted to the machine's
// characters but not yet cut to a length, so it does not depend on the
// game's position.
std::string MenuSortKey(const TRomloom& Rom, const std::string& Name);
