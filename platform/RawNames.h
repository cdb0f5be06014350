#pragma once

#include <string>

// File names that are not text. A name that went through a layer that shows
// names as Unicode (a file dialog, a URL) comes back with U+FFFD where the
// name's bytes were not UTF-8; these find the file it stands for.

// Whether the name Raw (the file system's bytes) shows as Shown (UTF-8):
// each run of bytes of Raw that are not UTF-8 stands for one or more U+FFFD.
bool ShowsAs(const std::string& Raw, const std::string& Shown);

// The path that Shown stands for: each of its parts that holds U+FFFD is
// matched against the entries of the folder before it. Shown itself where it
// holds no U+FFFD, names a file as it is, or no entry matches (so opening it
// names the missing file); on Windows, whose names reach here whole, always.
// Fails with "PATH: N files of its folder show as this name (...)" when several match.
std::string RawPathOf(const std::string& Shown);
