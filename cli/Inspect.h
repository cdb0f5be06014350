#pragma once

#include <cstdint>
#include <string>

// Prints what an image holds: its games as the menu tables list them and the
// menu options its bytes show (JSON: the field names of make's report).
void RunInspect(uint32_t Machine, const std::string& Image, bool Json);

// Writes the image's games as iNES files and the list file games.txt into
// Folder; files of those names already there are replaced only with Force.
void RunExtract(uint32_t Machine, const std::string& Image, const std::string& Folder,
                bool Force = false);
