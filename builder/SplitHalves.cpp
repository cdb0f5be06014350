#include "builder/SplitHalves.h"

#include "base/Error.h"
#include "builder/Romloom.h"

bool InDifferentHalves(uint32_t Half, uint32_t PrgAddr, uint32_t ChrAddr, uint32_t ChrSize) {
    return Half != 0 && ChrSize != 0 && PrgAddr / Half != ChrAddr / Half;
}

std::vector<uint32_t> SplitHalfGames(const TRomloom& Rom) {
    std::vector<uint32_t> Split;
    uint32_t Half = Rom.SharedLineHalf();
    for (uint32_t i = 0; i < Rom.GameCount(); ++i) {
        const TGameInfo& Game = Rom.GameInfo(i);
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
    return Format("its PRG and CHR data lie in different %u MiB halves of the image; the machine "
                  "may show it without graphics",
                  Half >> 20);
}

std::string SplitHalfWarning(const TRomloom& Rom, uint32_t Index) {
    return Who(Rom.GameInfo(Index)) + ": " + SplitHalfText(Rom.SharedLineHalf());
}

std::string SplitHalfSummaryText(uint32_t Half, const std::vector<std::string>& Who) {
    if (Who.empty())
        return {};
    std::string Names;
    for (size_t i = 0; i < Who.size() && i < SummaryNames; ++i)
        Names += (i ? ", " : "") + Who[i];
    if (Who.size() > SummaryNames)
        Names += Format(" and %zu more", Who.size() - SummaryNames);
    bool One = Who.size() == 1;
    std::string Games = One ? "1 game has its" : Format("%zu games have their", Who.size());
    return Format("%s PRG and CHR data in different %u MiB halves of the image, so the machine "
                  "may show %s without graphics (%s)",
                  Games.c_str(), Half >> 20, One ? "it" : "them", Names.c_str());
}

std::string SplitHalfSummary(const TRomloom& Rom) {
    std::vector<std::string> Names;
    for (uint32_t Index : SplitHalfGames(Rom))
        Names.push_back(Who(Rom.GameInfo(Index)));
    return SplitHalfSummaryText(Rom.SharedLineHalf(), Names);
}
