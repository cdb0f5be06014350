#include "builder/SplitHalves.h"

#include "base/Error.h"
#include "builder/Romloom.h"

uint32_t SharedLineHalf(uint32_t Machine) {
    switch (Machine) {
    case 7: // FC Pocket, 64 MiB: line A25
        return 0x2000000;
    case 8: // BittBoy, 32 MiB: line A24 ($412C bit 2)
        return 0x1000000;
    }
    return 0;
}

std::vector<uint32_t> SplitHalfGames(const TRomloom& Rom) {
    std::vector<uint32_t> Split;
    uint32_t Half = SharedLineHalf(Rom.Machine());
    if (Half == 0)
        return Split;
    for (uint32_t i = 0; i < Rom.GameCount(); ++i) {
        const TGameInfo& Game = Rom.GameInfo(i);
        if (Game.ChrSize != 0 && Game.PrgAddr / Half != Game.ChrAddr / Half)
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

std::string SplitHalfWarning(const TRomloom& Rom, uint32_t Index) {
    std::string Who = ::Who(Rom.GameInfo(Index));
    return Format("%s: its PRG and CHR data lie in different %u MiB halves of the image; the "
                  "machine may show it without graphics",
                  Who.c_str(), SharedLineHalf(Rom.Machine()) >> 20);
}

std::string SplitHalfSummary(const TRomloom& Rom) {
    std::vector<uint32_t> Split = SplitHalfGames(Rom);
    if (Split.empty())
        return {};
    std::string Names;
    for (size_t i = 0; i < Split.size() && i < SummaryNames; ++i)
        Names += (i ? ", " : "") + Who(Rom.GameInfo(Split[i]));
    if (Split.size() > SummaryNames)
        Names += Format(" and %zu more", Split.size() - SummaryNames);
    bool One = Split.size() == 1;
    std::string Games = One ? "1 game has its" : Format("%zu games have their", Split.size());
    return Format("%s PRG and CHR data in different %u MiB halves of the image, so the machine "
                  "may show %s without graphics (%s); --same-half keeps each game in one half",
                  Games.c_str(), SharedLineHalf(Rom.Machine()) >> 20, One ? "it" : "them",
                  Names.c_str());
}
