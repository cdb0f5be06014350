#pragma once

#ifdef _WIN32
#include <filesystem>
#include <string>
#include <vector>

// The command line CreateProcessW takes for Program and its Arguments (UTF-8),
// each quoted so that the C runtime's parser gives it back unchanged.
std::wstring WindowsCommandLine(const std::filesystem::path& Program,
                                const std::vector<std::string>& Arguments);
#endif
