#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Starts Program with Arguments as an argument list (never through a shell),
// its output going straight to ours (with OutputTo: its standard output and
// error both into that file instead), and waits for it. Returns its exit
// code, or -1 when it could not be started or did not end normally.
int RunProgram(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
               const std::filesystem::path& OutputTo = {});

// The first Name found in the folders of PATH and then in Extra, or empty.
std::filesystem::path FindProgram(const std::string& Name,
                                  const std::vector<std::filesystem::path>& Extra);
