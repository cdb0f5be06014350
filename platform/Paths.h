#pragma once

#include <filesystem>
#include <string>

// Paths travel through Romloom as UTF-8 strings; these convert at the edge so
// that no path is lost on Windows, whose narrow strings use the ANSI code page.
std::filesystem::path PathFromUtf8(const std::string& Utf8);
std::string Utf8FromPath(const std::filesystem::path& Path);

// The system's reason for the last failed C library call (errno).
std::string SystemReason(int Errno);
