/*
 * Turns a build request into the input of a build, runs the build and words its failures.
 * BuildInputOf gathers the games, merges the list file's options into the request and, when asked,
 * leaves refused games out. Build hands that input to BuildGames; if the error points at a game,
 * the whole list goes through the check so that other faulty games are named as well, and then an
 * error with the final text is thrown. The request is changed on the way: after BuildInputOf its
 * options are the merged ones.
 */
#include "cli/Games.h"

#include "cli/ChunkStores.h"
#include "cli/Notices.h"
#include "cli/Output.h"

#include "app/Games.h"
#include "app/SkipRefused.h"
#include "base/Error.h"
#include "builder/MenuOptions.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "machines/Profiles.h"
#include "platform/Paths.h"

#include <algorithm>
#include <set>

namespace {

// The list's options where the command line gave none of its own.
void TakeListOptions(TBuildRequest& Request, const TListOptions& Listed) {
    // The command line wins: with --list-x 3 given there and 5 in the list file, 3 stays. The
    // option's name is the key for both lookups, so it must be spelled as both sides know it.
    auto Take = [&](const char* Option, auto& Field, auto Value) {
        if (Listed.Sets(Option) && !Request.Given(Option))
            Field = Value;
    };
    const TMenuOptions& From = Listed.Options;
    TMenuOptions& To = Request.Options;
    Take("--list-x", To.ListX, From.ListX);
    Take("--list-y", To.ListY, From.ListY);
    Take("--list-w", To.ListW, From.ListW);
    Take("--list-h", To.ListH, From.ListH);
    // For the switches a list can only add a true; it has no value here that would turn one off.
    Take("--no-music", To.NoMusic, true);
    Take("--no-background", To.NoBackground, true);
    Take("--no-numbers", To.NoNumbers, true);
    Take("--no-title", To.NoTitle, true);
    Take("--title", To.Title, From.Title);
    Take("--same-half", To.SameHalf, true);
}

// "LIST:LINE: MESSAGE" for a row of the list file, else "FILE: MESSAGE".
std::string RowMessage(const TBuildGame& Game, const std::string& Message) {
    return !Game.List.empty() ? ListLineMessage(Game.List, Game.Line, Message)
                              : GameMessage(Game.FileName, Message);
}

} // namespace

TBuildInput BuildInputOf(TBuildRequest& Request, bool Header) {
    TGameSources Sources;
    Sources.ListFile = Request.GameList;
    Sources.Files = Request.Games;
    Sources.Recursive = Request.Recursive;
    Sources.TidyNames = Request.TidyNames;
    Sources.Sort = Request.Sort;
    // The pointer is null for a machine that is not found; the row limit is then SIZE_MAX, as it
    // is with SkipRefused. A machine with MaxGames 100 gives 101.
    const TMachineInfo* Machine = FindMachine(Request.Machine);
    // One row past the limit shows that the list is too long; leaving the
    // refused out names every row past it.
    size_t MaxRows =
        Machine && !Request.SkipRefused ? size_t(Machine->MaxGames) + 1 : SIZE_MAX;
    TGatheredGames Gathered = GatherGames(Sources, Request.Machine, MaxRows);
    // Has to come before Input.Options is copied from the request, or the list's options would not
    // reach the build.
    TakeListOptions(Request, Gathered.ListOptions);
    TBuildInput Input;
    Input.Machine = Request.Machine;
    Input.Chunks = std::make_shared<TChunkStore>(StoreWith(Request.Firmware));
    Input.Options = Request.Options;
    Input.Games = std::move(Gathered.Games);
    Input.Header = Header;
    Input.Notices = ListOptionNotices(Request.GameList, Gathered.ListOptions);
    Input.Notices.insert(Input.Notices.end(), Gathered.Notices.begin(), Gathered.Notices.end());
    // Done last, because LeaveOutRefused is given the input with its machine, chunks, options and
    // games filled in.
    if (Request.SkipRefused)
        for (const TRefusedGame& Refused : LeaveOutRefused(Input))
            WarnLater("left out " + (Refused.Kind == TFindingKind::LoadFailed
                                         ? RowMessage(Refused.Game, Refused.Reason)
                                         : GameMessage(Refused.Game.FileName, Refused.Reason)));
    return Input;
}

// Gives one entry per game in the same order, so an index into the check's result is also an index
// into Games.
std::vector<TCheckGame> CheckedGames(const std::vector<TBuildGame>& Games) {
    std::vector<TCheckGame> Checked;
    for (const TBuildGame& Game : Games) {
        Checked.push_back(LoadForCheck(Game.FileName));
        Checked.back().Name = Game.Name;
        Checked.back().NameChosen = Game.Chosen;
    }
    return Checked;
}

// Failed must be an index into Input.Games; Build tests that before it calls.
void NameOtherRefusedGames(const TBuildInput& Input, uint32_t Failed) {
    const std::vector<TBuildGame>& Games = Input.Games;
    std::shared_ptr<TRomloom> Builder = BuilderFor(Input);
    const TRomloom& Rom = *Builder;
    TCheckResult Result = CheckGames(Rom, CheckedGames(Games));
    // Starts with the file that stopped the build, so another row with the same file is not named
    // again.
    std::set<std::string> Named = {Games[Failed].FileName};
    for (uint32_t i = 0; i < Games.size(); ++i) {
        // A game's own fault, once per file; room and the game limit concern
        // the whole list, and Make's own line names where it ran out.
        auto Own = [](const TFinding& F) {
            return F.Kind == TFindingKind::LoadFailed || F.Kind == TFindingKind::RecordRefused;
        };
        std::vector<TFinding> Findings = Result.FindingsOf(i);
        auto Fault = std::find_if(Findings.begin(), Findings.end(), Own);
        // The insert runs only when a fault was found, so a row without one does not use up its
        // file's name for a later row that has one.
        if (Fault == Findings.end() || !Named.insert(Games[i].FileName).second)
            continue;
        // What adding the game fails with names its list line, as Make does.
        AlsoRefused(Fault->Kind == TFindingKind::LoadFailed
                        ? RowMessage(Games[i], Fault->Message)
                        : GameMessage(Games[i].FileName, Fault->Message));
    }
}

TBuildResult Build(const TBuildInput& Input) {
    try {
        return BuildGames(Input);
    } catch (const TRomloomError& Error) {
        // An error whose index lies outside the list concerns no single game, and the extra check
        // is skipped. With an empty list that is the case for any index.
        if (Error.Game() < Input.Games.size())
            NameOtherRefusedGames(Input, Error.Game());
        throw TRomloomError(BuildFailureText(Error, Input.Games));
    }
}

// The list file goes last, and only if the request names one.
std::vector<std::filesystem::path> InputsOf(const TBuildResult& Result,
                                            const TBuildRequest& Request) {
    std::vector<std::filesystem::path> Inputs = Result.Inputs;
    if (!Request.GameList.empty())
        Inputs.push_back(PathFromUtf8(Request.GameList));
    return Inputs;
}
