#pragma once

#include "builder/MenuOptions.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Game list files: one game file path per line.

// Decodes a list file's bytes into its lines (UTF-8). A UTF-8 or UTF-16 byte
// order mark selects the encoding; without one, each line that is valid UTF-8
// is taken as it is and any other line as Windows-1252. Lines end at CR LF, LF or CR; a final line
// break adds no empty line; a zero character ends the text.
std::vector<std::string> ParseGameList(std::span<const uint8_t> Bytes);

// Encodes lines as UTF-8, each ending in CR LF; with a byte order mark on
// Windows, where the 8-bit code page cannot hold every path, and wherever the
// first line itself starts with U+FEFF.
std::vector<uint8_t> FormatGameList(const std::vector<std::string>& Lines);

// Reads / writes (atomically) a list file; failures carry the system's reason.
std::vector<std::string> ReadGameList(const std::filesystem::path& FileName);
void WriteGameList(const std::filesystem::path& FileName, const std::vector<std::string>& Lines);

// One game row of a list file.
struct TGameListEntry {
    uint32_t Line = 0;    // 1-based line number in the list file
    std::string FileName; // the game file (UTF-8)
    bool HasName = false; // the line chose the row's menu name
    std::string Name;     // that name, spaces around it removed
};

// The game rows of a list file's lines, in order. A line that names an
// existing file or folder as a whole, or once the blanks around it are
// removed, is that file or folder; else an empty line, a blank one or
// one whose first character is ";" is skipped; else "PATH|NAME" gives the
// row's name (split at the last "|"). A relative path is looked up beside
// ListFile first, then in the current folder; one found in neither stays as
// written, so loading it reports the file that is missing.
std::vector<TGameListEntry> GameListEntries(const std::vector<std::string>& Lines,
                                            const std::filesystem::path& ListFile);

// A list file read as a stream, decoded as ParseGameList decodes (UTF-16
// too, as it comes): its rows, no more than MaxEntries (the rest are still
// read for their faults, and counted; the first KeepPast of them are kept
// apart, so that they can be named), and what its options lines
// ("; romloom-options: ...") set, read as they come. A line that holds a
// zero byte or is longer than MaxListLine bytes fails with "LIST:LINE: REASON".
constexpr size_t MaxListLine = 65536;
struct TGameListFile {
    std::vector<TGameListEntry> Entries;
    TListOptions Options;
    size_t LeftOut = 0;               // the lines past MaxEntries that are no comment or blank
    std::vector<TGameListEntry> Past; // the first of them, up to KeepPast
};
TGameListFile ReadGameListFile(const std::filesystem::path& ListFile, size_t MaxEntries = SIZE_MAX,
                               size_t KeepPast = 0);
// Its rows, all of them.
std::vector<TGameListEntry> ReadGameListEntries(const std::filesystem::path& ListFile);

// False when FileName holds a line break, which would split its list line in
// two: no list file can name that file.
bool FitsListLine(const std::string& FileName);

// The line that stands for a row: the bare path, or "PATH|NAME" when the row
// has a chosen name (without any "|", CR or LF of the name).
std::string GameListLine(const std::string& FileName, bool HasName, const std::string& Name);
