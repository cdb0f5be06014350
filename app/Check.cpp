#include "app/Check.h"

#include "base/Checksums.h"
#include "base/Error.h"
#include "builder/MenuName.h"
#include "builder/NesGame.h"
#include "platform/Paths.h"
#include "builder/Romloom.h"
#include "machines/BuildLimits.h"
#include "machines/Catalog.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <tuple>

namespace {

constexpr uint32_t TestPrgSize = 0x8000, TestChrSize = 0x2000;
constexpr char TestName[] = "TEST";

// Machines whose chip has no CHR RAM for a game (the BittBoy's VT09-class
// chip lacks the $411D register that maps it in on later chips).
constexpr uint32_t WithoutChrRam[] = {8};

bool GivesChrRam(uint32_t Machine) {
    return std::find(std::begin(WithoutChrRam), std::end(WithoutChrRam), Machine) ==
           std::end(WithoutChrRam);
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

// A block to place: its length and which game (or none: the built-in program).
struct TBlock {
    uint32_t Size;
    size_t Game; // index into the list; SIZE_MAX for the built-in program
};

// First fit over the windows, each block aligned to its own length, largest
// blocks first and, among equal lengths, in table order: as the builder
// places. A block that fits nowhere is left out and reported.
std::vector<size_t> Place(std::array<TRomloom::TWindow, 3>& Windows, std::vector<TBlock> Blocks) {
    std::stable_sort(Blocks.begin(), Blocks.end(),
                     [](const TBlock& a, const TBlock& b) { return a.Size > b.Size; });
    std::vector<size_t> Unplaced;
    for (const TBlock& Block : Blocks) {
        bool Placed = false;
        for (TRomloom::TWindow& Window : Windows) {
            uint64_t Candidate =
                (uint64_t{Window.Start} + Block.Size - 1) / Block.Size * Block.Size;
            if (Candidate + Block.Size <= Window.End) {
                Window.Start = uint32_t(Candidate + Block.Size);
                Placed = true;
                break;
            }
        }
        if (!Placed)
            Unplaced.push_back(Block.Game);
    }
    return Unplaced;
}

void Add(std::vector<TFinding>& Findings, TSeverity Severity, std::string Message) {
    Findings.push_back({Severity, std::move(Message)});
}

} // namespace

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

bool TGameVerdict::Refused() const {
    return std::any_of(Findings.begin(), Findings.end(),
                       [](const TFinding& F) { return F.Severity == TSeverity::Error; });
}

bool TGameVerdict::Warned() const {
    return std::any_of(Findings.begin(), Findings.end(),
                       [](const TFinding& F) { return F.Severity == TSeverity::Warning; });
}

bool TCheckResult::BuildWouldSucceed() const {
    if (std::any_of(Games.begin(), Games.end(), [](const TGameVerdict& V) { return V.Refused(); }))
        return false;
    return std::none_of(ListFindings.begin(), ListFindings.end(),
                        [](const TFinding& F) { return F.Severity == TSeverity::Error; });
}

TCheckResult CheckGames(const TRomloom& Rom, std::span<const TCheckGame> Games) {
    TCheckResult Result;
    Result.Games.resize(Games.size());
    const TMachineInfo* Machine = FindMachine(Rom.Machine());
    const TBuildLimits* Limits = FindBuildLimits(Rom.Machine());
    if (!Machine || !Limits) {
        Add(Result.ListFindings, TSeverity::Error,
            Rom.Machine() == NoMachine
                ? "no machine selected"
                : Format("machine %u is not one of the supported machines", Rom.Machine()));
        return Result;
    }
    Result.GameLimit = Rom.GetMaxGameCount();
    Result.NameRoom = Limits->NameRoom;
    Result.RomSize = Machine->RomSize;
    const std::string NameChars = Rom.GetGameNameChars();
    const std::set<int> Supported = ListedMappers(Machine->SupportedMappers);

    std::vector<TBlock> Blocks;
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, size_t> FirstWithData;
    for (size_t i = 0; i < Games.size(); ++i) {
        const TCheckGame& Game = Games[i];
        TGameVerdict& Verdict = Result.Games[i];
        auto Error = [&](std::string Text) { Add(Verdict.Findings, TSeverity::Error, Text); };
        auto Warning = [&](std::string Text) { Add(Verdict.Findings, TSeverity::Warning, Text); };
        int MaxLen = int(Rom.GetGameNameMaxLen(uint32_t(i + 1)));
        TMenuName Fitted = FitMenuName(Game.Name, Game.NameChosen, NameChars, MaxLen);
        Verdict.MenuName = Fitted.Text;
        bool WithinLimit = i < Result.GameLimit;
        if (!WithinLimit)
            Error("maximum game count reached");
        if (!Game.LoadError.empty()) {
            Error(Game.LoadError);
            continue;
        }
        // A mapper the records cannot hold is refused; the warning would say it twice.
        bool MapperRefused = false;
        for (std::string& Problem :
             RecordProblems(Limits->Records, Game.PrgSize, Game.ChrSize, Game.Mapper)) {
            MapperRefused = MapperRefused || Problem.starts_with("mapper ");
            Error(std::move(Problem));
        }
        if (!Supported.count(Game.Mapper) && !MapperRefused)
            Warning(Format("mapper %d is not among the machine's supported mappers (%s); it may "
                           "not run",
                           int(Game.Mapper), Machine->SupportedMappers));
        if (Game.FourScreen)
            Warning("four-screen mirroring: the menu sets only horizontal or vertical mirroring");
        if (Game.ChrSize == 0 && !GivesChrRam(Machine->Number))
            Warning("the game draws its tiles into CHR RAM, which this machine's chip does not "
                    "provide: it may show no graphics");
        auto Key = std::make_tuple(Game.PrgSize, Game.ChrSize, Game.DataCrc);
        if (auto [At, New] = FirstWithData.emplace(Key, i); !New)
            Warning(Format("the same game data as game %zu", At->second + 1));
        size_t Unlimited = FitMenuName(Game.Name, Game.NameChosen, NameChars, INT_MAX).Text.size();
        if (!Fitted.LeftOut.empty())
            Warning(LeftOutWarning(Fitted.LeftOut));
        if (Verdict.MenuName.empty())
            Warning("menu name is empty");
        else if (Unlimited > Verdict.MenuName.size())
            Warning(Format("menu name cut to %d characters", MaxLen));
        if (!WithinLimit)
            continue;
        // Registered: its blocks are placed and its name takes room.
        for (uint32_t Size : {Game.PrgSize, Game.ChrSize})
            if (Size > 0)
                Blocks.push_back({Size, i});
        uint64_t End = Result.NameBytes + Verdict.MenuName.size() + 1;
        if (End > Result.NameRoom)
            Error("not enough room to store game name");
        Result.NameBytes = End;
    }
    if (Limits->TestProgram) {
        Blocks.push_back({TestPrgSize, SIZE_MAX});
        Blocks.push_back({TestChrSize, SIZE_MAX});
        Result.NameBytes += sizeof(TestName);
        if (Result.NameBytes > Result.NameRoom)
            Add(Result.ListFindings, TSeverity::Error, "not enough room to store game name");
    }
    if (Games.size() > Result.GameLimit)
        Add(Result.ListFindings, TSeverity::Error,
            Format("%zu games, but the machine takes at most %u", Games.size(), Result.GameLimit));

    std::array<TRomloom::TWindow, 3> Windows = Limits->Windows;
    std::set<size_t> Reported;
    for (size_t Game : Place(Windows, Blocks)) {
        if (Game == SIZE_MAX)
            Add(Result.ListFindings, TSeverity::Error, "not enough room to store prg/chr data");
        else if (Reported.insert(Game).second)
            Add(Result.Games[Game].Findings, TSeverity::Error,
                "not enough room to store prg/chr data");
    }
    for (const TRomloom::TWindow& Window : Windows)
        Result.RomFree += Window.End > Window.Start ? Window.End - Window.Start : 0;
    Result.RomSpaceUsed = double(Result.RomSize - Result.RomFree) / double(Result.RomSize) * 100.0;
    return Result;
}
