#include "cli/Games.h"

#include "core/Error.h"
#include "core/GameList.h"
#include "core/MenuName.h"
#include "core/Paths.h"
#include "core/Romloom.h"
#include "core/TidyName.h"
#include "machines/Catalog.h"

#include <algorithm>

std::vector<TRequestGame> RequestGames(const TBuildRequest& Request) {
    std::vector<TRequestGame> Games;
    auto Source = [&](const std::string& File, bool HasName, const std::string& Name) {
        if (HasName)
            return Name;
        return Request.TidyNames ? TidyName(BaseName(File)) : BaseName(File);
    };
    // Rows past the machine's limit fail the build anyway: one more is kept,
    // for the message that names its line.
    const TMachineInfo* Machine = FindMachine(Request.Machine);
    size_t MaxRows = Machine ? size_t(Machine->MaxGames) + 1 : SIZE_MAX;
    if (!Request.GameList.empty())
        for (const TGameListEntry& Entry :
             ReadGameListEntries(PathFromUtf8(Request.GameList), MaxRows))
            Games.push_back({Entry.FileName, Source(Entry.FileName, Entry.HasName, Entry.Name),
                             Request.GameList, Entry.Line});
    for (const std::string& File : Request.Games)
        Games.push_back({File, Source(File, false, {}), {}, 0});
    if (Request.Sort) {
        TRomloom Rom(Request.Machine);
        std::stable_sort(Games.begin(), Games.end(),
                         [&](const TRequestGame& a, const TRequestGame& b) {
                             return MenuSortKey(Rom, a.Name) < MenuSortKey(Rom, b.Name);
                         });
    }
    return Games;
}

void RegisterRequestGames(TRomloom& Rom, const std::vector<TRequestGame>& Games) {
    Rom.Clear();
    for (size_t i = 0; i < Games.size(); ++i) {
        const TRequestGame& Game = Games[i];
        try {
            Rom.AddGame(PathFromUtf8(Game.FileName), MakeMenuName(Rom, Game.Name, uint32_t(i + 1)));
        } catch (const TRomloomError& Error) {
            // A game of the list file that cannot be added names its line.
            throw TRomloomError(!Game.List.empty()
                                    ? ListLineMessage(Game.List, Game.Line, Error.what())
                                    : GameMessage(Game.FileName, Error.what()));
        }
    }
}

std::string BuildFailureText(const TRomloomError& Error, const std::vector<TRequestGame>& Games) {
    if (Error.Game() < Games.size())
        return GameMessage(Games[Error.Game()].FileName, Error.what());
    return Error.what();
}
