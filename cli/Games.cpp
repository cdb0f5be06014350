#include "cli/Games.h"

#include "cli/Output.h"

#include "app/Games.h"
#include "base/Error.h"
#include "platform/Paths.h"
#include "machines/Catalog.h"

namespace {

// The list's options where the command line gave none of its own.
void TakeListOptions(TBuildRequest& Request, const TListOptions& Listed) {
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
    Take("--no-music", To.NoMusic, true);
    Take("--no-background", To.NoBackground, true);
    Take("--no-numbers", To.NoNumbers, true);
    Take("--no-title", To.NoTitle, true);
    Take("--title", To.Title, From.Title);
    Take("--same-half", To.SameHalf, true);
}

} // namespace

TBuildInput BuildInputOf(TBuildRequest& Request, bool Header) {
    TGameSources Sources;
    Sources.ListFile = Request.GameList;
    Sources.Files = Request.Games;
    Sources.Recursive = Request.Recursive;
    Sources.TidyNames = Request.TidyNames;
    Sources.Sort = Request.Sort;
    const TMachineInfo* Machine = FindMachine(Request.Machine);
    size_t MaxRows = Machine ? size_t(Machine->MaxGames) + 1 : SIZE_MAX;
    TGatheredGames Gathered = GatherGames(Sources, Request.Machine, MaxRows);
    TakeListOptions(Request, Gathered.ListOptions);
    TBuildInput Input;
    Input.Machine = Request.Machine;
    Input.Store = StoreWith(Request.Firmware);
    Input.Options = Request.Options;
    Input.Games = std::move(Gathered.Games);
    Input.Header = Header;
    Input.Notices = ListOptionNotices(Request.GameList, Gathered.ListOptions);
    return Input;
}
