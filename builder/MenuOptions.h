#pragma once

// A build's menu options (and --same-half) and the list-file line that
// carries them, so that a list can rebuild the image it was taken from:
//   ; romloom-options: --list-x 4 --no-music
// Older readers skip it as a comment.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TMenuOptions {
    int32_t ListX = -1, ListY = -1, ListW = -1, ListH = -1; // -1 = the machine's own
    bool NoMusic = false, NoBackground = false, NoNumbers = false, NoTitle = false;
    std::string Title = ""; // the open menu's title; empty = the menu's own
    bool SameHalf = false;  // each game's PRG and CHR in one half of the image
};

constexpr const char* OptionsLinePrefix = "; romloom-options:";

// The line for Options: each list value that is not -1 and each switch that
// is on, as make's options, in make's order; a title in double quotes, with
// \" for each " and \\ for each \ in it, so every title reads back whole.
std::string OptionsLine(const TMenuOptions& Options);

// What the options lines of a list file set.
struct TListOptions {
    bool Found = false;             // the list has an options line
    uint32_t LastLine = 0;          // the number of its last options line
    TMenuOptions Options;           // the options the lines set, defaults elsewhere
    std::vector<std::string> Given; // the option names they set ("--list-x")
    // "LIST:LINE: ..."-ready texts for words that are no menu option, a
    // value out of range or a quote left open; those words (for an open
    // quote, the line) are passed over. Each text comes once, at its first
    // line, with "(and N more times)" when it came again.
    std::vector<std::pair<uint32_t, std::string>> Problems;
    bool Sets(const std::string& Option) const;
};

// Reads options lines one at a time, as a list file streams by: a later
// line's value wins, and only what the result holds is kept, however many
// lines come.
class TListOptionsReader {
public:
    TListOptionsReader();
    ~TListOptionsReader();
    // Line is the whole line, "; romloom-options:" included; others are passed over.
    void Add(uint32_t Line, const std::string& Text);
    TListOptions Finish();

private:
    class TTally;
    void Given(const std::string& Option);
    TListOptions FResult;
    std::unique_ptr<TTally> FTally;
};

// Reads every options line of a list file's lines (a later line wins).
TListOptions ListOptions(const std::vector<std::string>& Lines);
// The same from lines given with their numbers.
TListOptions
NumberedListOptions(const std::vector<std::pair<uint32_t, std::string>>& NumberedLines);
