/*
 * Finds the games whose PRG and CHR blocks start in different halves of the image and words the
 * warnings about them. SplitHalfGames tests the addresses in the input, so a build must have set
 * them; the warning and summary functions turn its indices into names and text.
 */
#include "builder/SplitHalves.h"

#include "base/Error.h"

// With Half 0x1000000, PRG at 0xFF0000 falls in half 0 and CHR at 0x1000000 in half 1, so the
// answer is true. Testing Half first keeps the divisions from dividing by zero.
bool InDifferentHalves(uint32_t Half, uint32_t PrgAddr, uint32_t ChrAddr, uint32_t ChrSize) {
    return Half != 0 && ChrSize != 0 && PrgAddr / Half != ChrAddr / Half;
}

std::vector<uint32_t> SplitHalfGames(const TImageInput& Input) {
    std::vector<uint32_t> Split;
    uint32_t Half = Input.Machine.SharedLineHalf;
    for (uint32_t i = 0; i < Input.Games.size(); ++i) {
        const TGameInfo& Game = Input.Games[i];
        if (InDifferentHalves(Half, Game.PrgAddr, Game.ChrAddr, Game.ChrSize))
            Split.push_back(i);
    }
    return Split;
}

namespace {

constexpr size_t SummaryNames = 3;

std::string Who(const TGameInfo& Game) {
    return Game.FileName.empty() ? "\"" + Game.Name + "\"" : Game.FileName;
}

} // namespace

std::string SplitHalfText(uint32_t Half) {
    // Half is in bytes; the shift by 20 makes it MiB, so 0x1000000 prints as 16.
    return Format("its PRG and CHR data lie in different %u MiB halves of the image; the machine "
                  "may show it without graphics",
                  Half >> 20);
}

std::string SplitHalfWarning(const TImageInput& Input, uint32_t Index) {
    return Who(Input.Games[Index]) + ": " + SplitHalfText(Input.Machine.SharedLineHalf);
}

std::string SplitHalfSummaryText(uint32_t Half, const std::vector<std::string>& Who) {
    if (Who.empty())
        return {};
    std::string Names;
    for (size_t i = 0; i < Who.size() && i < SummaryNames; ++i)
        Names += (i ? ", " : "") + Who[i];
    // Five names end up as "a, b, c and 2 more"; the test also keeps the unsigned subtraction from
    // wrapping.
    if (Who.size() > SummaryNames)
        Names += Format(" and %zu more", Who.size() - SummaryNames);
    bool One = Who.size() == 1;
    std::string Games = One ? "1 game has its" : Format("%zu games have their", Who.size());
    return Format("%s PRG and CHR data in different %u MiB halves of the image, so the machine "
                  "may show %s without graphics (%s)",
                  Games.c_str(), Half >> 20, One ? "it" : "them", Names.c_str());
}

std::string SplitHalfSummary(const TImageInput& Input) {
    std::vector<std::string> Names;
    for (uint32_t Index : SplitHalfGames(Input))
        Names.push_back(Who(Input.Games[Index]));
    return SplitHalfSummaryText(Input.Machine.SharedLineHalf, Names);
}
