#include "app/Check.h"

#include "base/Checksums.h"
#include "base/Error.h"
#include "builder/MenuName.h"
#include "builder/NesGame.h"
#include "builder/Romloom.h"
#include "builder/SplitHalves.h"
#include "machines/BuildLimits.h"
#include "machines/Catalog.h"
#include "platform/Paths.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <tuple>

namespace {

constexpr uint32_t TestPrgSize = 0x8000, TestChrSize = 0x2000;
constexpr char TestName[] = "TEST";

bool GivesChrRam(uint32_t Machine) {
    const TMachine* Found = FindMachine(Machine);
    return !Found || Found->ChrRam;
}

// The numbers a supported-mappers text lists ("0, 1, 2, 3 and 4").
std::set<int> ListedMappers(const std::string& Text) {
    std::set<int> Mappers;
    for (size_t i = 0; i < Text.size();) {
        if (Text[i] < '0' || Text[i] > '9') {
            ++i;
            continue;
        }
        int Value = 0;
        for (; i < Text.size() && Text[i] >= '0' && Text[i] <= '9'; ++i)
            Value = std::min(Value * 10 + (Text[i] - '0'), 100000);
        Mappers.insert(Value);
    }
    return Mappers;
}

struct TKindRule {
    TFindingKind Kind;
    TSeverity Severity;
    TRemedy Remedy;
};

using K = TFindingKind;
using S = TSeverity;
using R = TRemedy;
constexpr TKindRule KindRules[] = {
    {K::NoMachine, S::Error, R::None},
    {K::TooManyGames, S::Error, R::RemoveGame},
    {K::GameLimit, S::Error, R::RemoveGame},
    {K::LoadFailed, S::Error, R::RemoveGame},
    {K::RecordRefused, S::Error, R::RemoveGame},
    {K::NoDataRoom, S::Error, R::RemoveGame},
    {K::NoRoomInHalf, S::Error, R::RemoveGame},
    {K::NoNameRoom, S::Error, R::RenameGame},
    {K::UnsupportedMapper, S::Warning, R::None},
    {K::FourScreen, S::Warning, R::None},
    {K::ChrRam, S::Warning, R::None},
    {K::SameData, S::Warning, R::RemoveGame},
    {K::NameLeftOut, S::Warning, R::RenameGame},
    {K::NameEmpty, S::Warning, R::None},
    {K::NameCut, S::Warning, R::RenameGame},
    {K::SplitHalves, S::Warning, R::SameHalf},
};

// What the machine may fail to show of a game that builds: the warnings
// check and Make share.
void AddMachineWarnings(std::vector<TFinding>& Findings, const TMachineInfo& Machine, uint32_t Game,
                        uint16_t Mapper, uint32_t ChrSize, bool FourScreen, bool MapperRefused) {
    if (!ListedMappers(Machine.SupportedMappers).count(Mapper) && !MapperRefused)
        Findings.push_back(MakeFinding(
            K::UnsupportedMapper, Game,
            Format("mapper %d is not among the machine's supported mappers (%s); it may not run",
                   int(Mapper), Machine.SupportedMappers)));
    if (FourScreen)
        Findings.push_back(MakeFinding(
            K::FourScreen, Game,
            "four-screen mirroring: the menu sets only horizontal or vertical mirroring"));
    if (ChrSize == 0 && !GivesChrRam(Machine.Number))
        Findings.push_back(MakeFinding(K::ChrRam, Game,
                                       "the game draws its tiles into CHR RAM, which this "
                                       "machine's chip does not provide: it may show no graphics"));
}

// A game as placed, for the split-halves findings.
struct TPlacedGame {
    uint32_t Game; // whom the finding concerns
    std::string Who;
    std::optional<uint32_t> PrgAddr, ChrAddr;
    uint32_t ChrSize;
};

// One warning per game whose PRG and CHR lie in different halves, and the
// summary of them all for the whole list.
void AddSplitFindings(std::vector<TFinding>& Findings, uint32_t Half,
                      const std::vector<TPlacedGame>& Games) {
    std::vector<std::string> Who;
    for (const TPlacedGame& Game : Games) {
        if (!Game.PrgAddr || !Game.ChrAddr ||
            !InDifferentHalves(Half, *Game.PrgAddr, *Game.ChrAddr, Game.ChrSize))
            continue;
        Findings.push_back(MakeFinding(K::SplitHalves, Game.Game, SplitHalfText(Half)));
        Who.push_back(Game.Who);
    }
    if (!Who.empty())
        Findings.push_back(
            MakeFinding(K::SplitHalves, TFinding::WholeList, SplitHalfSummaryText(Half, Who)));
}

// The menu name of game Index, and what fitting it lost.
void CheckName(TCheckResult& Result, const TRomloom& Rom, uint32_t Index, const TCheckGame& Game,
               std::vector<TFinding>& Later) {
    const std::string NameChars = Rom.Input().Machine.NameChars;
    int MaxLen = int(GameNameMaxLen(Rom.Input(), Index + 1));
    TMenuName Fitted = FitMenuName(Game.Name, Game.NameChosen, NameChars, MaxLen);
    Result.MenuNames[Index] = Fitted.Text;
    size_t Unlimited = FitMenuName(Game.Name, Game.NameChosen, NameChars, INT_MAX).Text.size();
    if (!Fitted.LeftOut.empty())
        Later.push_back(MakeFinding(K::NameLeftOut, Index, LeftOutWarning(Fitted.LeftOut)));
    if (Fitted.Text.empty())
        Later.push_back(MakeFinding(K::NameEmpty, Index, "menu name is empty"));
    else if (Unlimited > Fitted.Text.size())
        Later.push_back(
            MakeFinding(K::NameCut, Index,
                        Format("menu name cut to %zu characters: \"%s\"", Fitted.Text.size(),
                               Fitted.Text.c_str())));
}

using TDataKey = std::tuple<uint32_t, uint32_t, uint32_t>;

// Every finding about one game that loaded, but its placement's; false when
// the game did not load.
bool CheckOneGame(TCheckResult& Result, const TRomloom& Rom, const TMachineInfo& Machine,
                  const TBuildLimits& Limits, uint32_t Index, const TCheckGame& Game,
                  std::map<TDataKey, size_t>& FirstWithData) {
    std::vector<TFinding>& Findings = Result.Findings;
    std::vector<TFinding> NameFindings;
    CheckName(Result, Rom, Index, Game, NameFindings);
    if (Index >= Result.GameLimit)
        Findings.push_back(MakeFinding(K::GameLimit, Index, "maximum game count reached"));
    if (!Game.LoadError.empty()) {
        Findings.push_back(MakeFinding(K::LoadFailed, Index, Game.LoadError));
        return false;
    }
    // A mapper the records cannot hold is refused; the warning would say it twice.
    bool MapperRefused = false;
    for (std::string& Problem :
         RecordProblems(Limits.Records, Game.PrgSize, Game.ChrSize, Game.Mapper)) {
        MapperRefused = MapperRefused || Problem.starts_with("mapper ");
        Findings.push_back(MakeFinding(K::RecordRefused, Index, std::move(Problem)));
    }
    AddMachineWarnings(Findings, Machine, Index, Game.Mapper, Game.ChrSize, Game.FourScreen,
                       MapperRefused);
    auto Key = std::make_tuple(Game.PrgSize, Game.ChrSize, Game.DataCrc);
    if (auto [At, New] = FirstWithData.emplace(Key, Index); !New)
        Findings.push_back(MakeFinding(K::SameData, Index,
                                       Format("the same game data as game %zu", At->second + 1)));
    Findings.insert(Findings.end(), NameFindings.begin(), NameFindings.end());
    return true;
}

// Places the registered games (and the built-in program) with the builder's
// planner and reports what does not fit, the split games and the room left.
void CheckPlacement(TCheckResult& Result, const TRomloom& Rom, const TBuildLimits& Limits,
                    std::span<const TCheckGame> Games) {
    std::vector<TPlanGame> Planned;
    for (uint32_t Index : Result.PlanGames)
        Planned.push_back(Index == TFinding::WholeList
                              ? TPlanGame{TestPrgSize, TestChrSize}
                              : TPlanGame{Games[Index].PrgSize, Games[Index].ChrSize});
    uint32_t Half = SharedLineHalf(Rom.Input().Machine.Number);
    Result.Plan = PlanPlacement(Limits.Windows, Planned, Rom.Input().Options.SameHalf ? Half : 0);
    for (const TPlanRefusal& Refusal : Result.Plan.Refusals)
        Result.Findings.push_back(MakeFinding(
            Refusal.Failure == TPlanFailure::NoRoomInHalf ? K::NoRoomInHalf : K::NoDataRoom,
            Result.PlanGames[Refusal.Game], Result.Plan.Message(Refusal)));
    std::vector<TPlacedGame> Placed;
    for (uint32_t j = 0; j < Result.PlanGames.size(); ++j) {
        uint32_t Index = Result.PlanGames[j];
        std::string Who = Index == TFinding::WholeList ? "\"" + std::string(TestName) + "\""
                                                       : Games[Index].FileName;
        Placed.push_back(
            {Index, Who, Result.Plan.PrgAddr[j], Result.Plan.ChrAddr[j], Planned[j].ChrSize});
    }
    AddSplitFindings(Result.Findings, Half, Placed);
    Result.RomFree = Result.Plan.Free();
    Result.RomSpaceUsed = Result.Plan.SpaceUsed(Result.RomSize);
}

} // namespace

TFinding MakeFinding(TFindingKind Kind, uint32_t Game, std::string Message) {
    for (const TKindRule& Rule : KindRules)
        if (Rule.Kind == Kind)
            return {Rule.Severity, Kind, Game, Rule.Remedy, std::move(Message)};
    return {TSeverity::Error, Kind, Game, TRemedy::None, std::move(Message)};
}

TCheckGame DescribeGame(const TNesGame& Game, const std::string& FileName) {
    TCheckGame Result;
    Result.FileName = FileName;
    Result.PrgSize = Game.PrgSize();
    Result.ChrSize = Game.ChrSize();
    Result.Mapper = Game.Mapper();
    Result.FourScreen = Game.FourScreen();
    if (!Game.HoldsAnnouncedData()) {
        // The builder refuses a file shorter than its header announces.
        Result.LoadError = Game.ShortDataMessage();
        return Result;
    }
    Result.DataCrc = Crc32(Game.ChrBytes(), Crc32(Game.PrgBytes()));
    return Result;
}

TCheckGame LoadForCheck(const std::string& FileName) {
    try {
        TNesGame Game;
        Game.LoadFromFile(PathFromUtf8(FileName));
        return DescribeGame(Game, FileName);
    } catch (const std::exception& Error) {
        TCheckGame Result;
        Result.FileName = FileName;
        Result.LoadError = Error.what();
        return Result;
    }
}

std::vector<TFinding> TCheckResult::FindingsOf(uint32_t Game) const {
    std::vector<TFinding> Of;
    for (const TFinding& Finding : Findings)
        if (Finding.Game == Game)
            Of.push_back(Finding);
    return Of;
}

bool TCheckResult::Refused(uint32_t Game) const {
    return std::any_of(Findings.begin(), Findings.end(), [&](const TFinding& F) {
        return F.Game == Game && F.Severity == TSeverity::Error;
    });
}

bool TCheckResult::Warned(uint32_t Game) const {
    return std::any_of(Findings.begin(), Findings.end(), [&](const TFinding& F) {
        return F.Game == Game && F.Severity == TSeverity::Warning;
    });
}

bool TCheckResult::BuildWouldSucceed() const {
    return std::none_of(Findings.begin(), Findings.end(),
                        [](const TFinding& F) { return F.Severity == TSeverity::Error; });
}

TCheckResult CheckGames(const TRomloom& Rom, std::span<const TCheckGame> Games) {
    TCheckResult Result;
    Result.MenuNames.resize(Games.size());
    const TMachineInfo* Machine = FindMachine(Rom.Input().Machine.Number);
    const TBuildLimits* Limits = FindBuildLimits(Rom.Input().Machine.Number);
    if (!Machine || !Limits) {
        Result.Findings.push_back(
            MakeFinding(K::NoMachine, TFinding::WholeList,
                        Rom.Input().Machine.Number == NoMachine
                            ? "no machine selected"
                            : Format("machine %u is not one of the supported machines",
                                     Rom.Input().Machine.Number)));
        return Result;
    }
    Result.GameLimit = Rom.Input().Machine.MaxGames;
    Result.NameRoom = Limits->NameRoom;
    Result.RomSize = Machine->RomSize;
    std::map<TDataKey, size_t> FirstWithData;
    for (uint32_t i = 0; i < Games.size(); ++i) {
        if (!CheckOneGame(Result, Rom, *Machine, *Limits, i, Games[i], FirstWithData) ||
            i >= Result.GameLimit)
            continue;
        // Registered: its blocks are placed and its name takes room.
        Result.PlanGames.push_back(i);
        Result.NameBytes += Result.MenuNames[i].size() + 1;
        if (Result.NameBytes > Result.NameRoom)
            Result.Findings.push_back(
                MakeFinding(K::NoNameRoom, i, "not enough room to store game name"));
    }
    if (Limits->TestProgram) {
        Result.PlanGames.push_back(TFinding::WholeList);
        Result.NameBytes += sizeof(TestName);
        if (Result.NameBytes > Result.NameRoom)
            Result.Findings.push_back(MakeFinding(K::NoNameRoom, TFinding::WholeList,
                                                  "not enough room to store game name"));
    }
    if (Games.size() > Result.GameLimit)
        Result.Findings.push_back(MakeFinding(
            K::TooManyGames, TFinding::WholeList,
            Format("%zu games, but the machine takes at most %u", Games.size(), Result.GameLimit)));
    CheckPlacement(Result, Rom, *Limits, Games);
    std::stable_sort(Result.Findings.begin(), Result.Findings.end(),
                     [](const TFinding& a, const TFinding& b) { return a.Game < b.Game; });
    return Result;
}

std::vector<TFinding> BuildFindings(const TRomloom& Rom) {
    std::vector<TFinding> Findings;
    const TMachineInfo* Machine = FindMachine(Rom.Input().Machine.Number);
    if (!Machine)
        return Findings;
    std::vector<TPlacedGame> Placed;
    for (uint32_t i = 0; i < Rom.Input().Games.size(); ++i) {
        const TGameInfo& Game = Rom.Input().Games[i];
        // Built-in programs are the machine's own.
        if (!Game.FileName.empty())
            AddMachineWarnings(Findings, *Machine, i, Game.FileMapper, Game.ChrSize,
                               Game.FourScreen, false);
        std::string Who = Game.FileName.empty() ? "\"" + Game.Name + "\"" : Game.FileName;
        Placed.push_back({i, Who, Game.PrgAddr, Game.ChrAddr, Game.ChrSize});
    }
    AddSplitFindings(Findings, SharedLineHalf(Rom.Input().Machine.Number), Placed);
    std::stable_sort(Findings.begin(), Findings.end(),
                     [](const TFinding& a, const TFinding& b) { return a.Game < b.Game; });
    return Findings;
}
