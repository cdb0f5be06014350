#pragma once

// The report of one build: where every game went, how full each write
// window is, the image's checksums, the machine, options and version.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TRomloom;

// One write window after a build.
struct TWindowUse {
    int Number;     // 1, 2 or 3
    uint32_t Start; // as the profile set it
    uint32_t End;   // exclusive
    uint32_t Next;  // first offset placement left free
    uint32_t Size() const { return End - Start; }
    uint32_t Used() const { return Next - Start; } // alignment gaps included
    uint32_t Free() const { return End - Next; }
    // The largest power-of-two block (8 KiB at least) that would still fit,
    // aligned to its own length as placement aligns; 0 when none does.
    uint32_t LargestFit() const;
};

// The windows of Rom's machine after its last Make, empty ones left out.
std::vector<TWindowUse> WindowsAfterBuild(const TRomloom& Rom);

// The window (1 to 3) that holds image offset Offset, or 0.
int WindowOf(const std::vector<TWindowUse>& Windows, uint32_t Offset);

// The menu options of Rom as one line ("list W 20, no music"), "none" when
// none is set.
std::string OptionsText(const TRomloom& Rom);

// The report as its file holds it: the text, with CR LF line ends on Windows.
std::vector<uint8_t> ReportFileBytes(const std::string& Text);

// The plain text report of Rom's last Make, whose written image (header
// included when it has one) is Image. SameHalfOption is the front end's name
// for the option that keeps each game in one half.
std::string BuildReportText(const TRomloom& Rom, std::span<const uint8_t> Image,
                            const std::string& SameHalfOption);
