#include "cli/Games.h"

#include "cli/Output.h"

#include "base/Error.h"
#include "app/GameFolder.h"
#include "app/GameList.h"
#include "builder/MenuName.h"
#include "builder/MenuOptions.h"
#include "platform/Paths.h"
#include "builder/Romloom.h"
#include "base/TidyName.h"
#include "machines/Catalog.h"
#include "machines/Profiles.h"

#include <algorithm>
#include <set>

namespace {

// The list's options where the command line gave none of its own.
void TakeListOptions(TBuildRequest& Request, const TListOptions& Listed) {
    for (const auto& [Line, Problem] : Listed.Problems)
        WarnLater(ListLineMessage(Request.GameList, Line, Problem));
    auto Take = [&](const char* Option, auto& Field, auto Value) {
        if (Listed.Sets(Option) && !Request.Given(Option))
            Field = Value;
    };
    const TMenuOptions& From = Listed.Options;
    Take("--list-x", Request.ListX, From.ListX);
    Take("--list-y", Request.ListY, From.ListY);
    Take("--list-w", Request.ListW, From.ListW);
    Take("--list-h", Request.ListH, From.ListH);
    Take("--no-music", Request.NoMusic, true);
    Take("--no-background", Request.NoBackground, true);
    Take("--no-numbers", Request.NoNumbers, true);
    Take("--no-title", Request.NoTitle, true);
    Take("--title", Request.Title, From.Title);
    Take("--same-half", Request.SameHalf, true);
}

// "LIST:LINE: MESSAGE" for a row of the list file, else "FILE: MESSAGE".
std::string RowMessage(const TRequestGame& Game, const std::string& Message) {
    return !Game.List.empty() ? ListLineMessage(Game.List, Game.Line, Message)
                              : GameMessage(Game.FileName, Message);
}

} // namespace

std::vector<TRequestGame> RequestGames(TBuildRequest& Request) {
    std::vector<TRequestGame> Games;
    auto Add = [&](const std::string& File, bool HasName, const std::string& Name,
                   const std::string& List, uint32_t Line) {
        // Where a failure about this row points.
        auto Where = [&](const std::string& Message) {
            return List.empty() ? GameMessage(File, Message) : ListLineMessage(List, Line, Message);
        };
        if (!IsFolder(PathFromUtf8(File))) {
            std::string Source = HasName             ? Name
                                 : Request.TidyNames ? TidyName(BaseName(File))
                                                     : BaseName(File);
            Games.push_back({File, Source, HasName || Request.TidyNames, List, Line});
            return;
        }
        std::vector<std::filesystem::path> Found;
        std::vector<std::string> Unreadable;
        try {
            Found = GamesInFolder(PathFromUtf8(File), Request.Recursive, &Unreadable);
        } catch (const TRomloomError& Error) {
            throw TRomloomError(Where(Error.what()));
        }
        for (const std::string& Warning : Unreadable)
            WarnLater(Where(Warning));
        // A build that silently left the folder out would not be what was asked for.
        if (Found.empty())
            throw TRomloomError(Where(Request.Recursive
                                          ? "the folder holds no .nes file"
                                          : "the folder holds no .nes file (--recursive looks "
                                            "into its subfolders)"));
        for (const auto& Game : Found) {
            std::string Path = Utf8FromPath(Game);
            std::string Base = BaseName(Path);
            Games.push_back(
                {Path, Request.TidyNames ? TidyName(Base) : Base, Request.TidyNames, List, Line});
        }
    };
    if (!Request.GameList.empty()) {
        // Rows past the machine's limit fail the build anyway: one more is
        // kept, for the message that names its line.
        const TMachineInfo* Machine = FindMachine(Request.Machine);
        size_t MaxRows = Machine ? size_t(Machine->MaxGames) + 1 : SIZE_MAX;
        TGameListFile List = ReadGameListFile(PathFromUtf8(Request.GameList), MaxRows);
        TakeListOptions(Request, List.Options);
        for (const TGameListEntry& Entry : List.Entries)
            Add(Entry.FileName, Entry.HasName, Entry.Name, Request.GameList, Entry.Line);
    }
    for (const std::string& File : Request.Games)
        Add(File, false, {}, {}, 0);
    if (Request.Sort) {
        TRomloom Rom(BuildMachine(Request.Machine));
        std::stable_sort(
            Games.begin(), Games.end(), [&](const TRequestGame& a, const TRequestGame& b) {
                return MenuSortKey(Rom, a.Name, a.Chosen) < MenuSortKey(Rom, b.Name, b.Chosen);
            });
    }
    return Games;
}

void RegisterRequestGames(TRomloom& Rom, const std::vector<TRequestGame>& Games) {
    Rom.Clear();
    for (size_t i = 0; i < Games.size(); ++i) {
        const TRequestGame& Game = Games[i];
        TMenuName Name = FitMenuName(Rom, Game.Name, Game.Chosen, uint32_t(i + 1));
        try {
            Rom.AddGame(PathFromUtf8(Game.FileName), Name.Text);
        } catch (const TRomloomError& Error) {
            // A game of the list file that cannot be added names its line.
            TRomloomError Named(RowMessage(Game, Error.what()));
            Named.SetGame(uint32_t(i));
            throw Named;
        }
        if (!Name.LeftOut.empty())
            WarnLater(GameMessage(Game.FileName, LeftOutWarning(Name.LeftOut)));
    }
}

std::string BuildFailureText(const TRomloomError& Error, const std::vector<TRequestGame>& Games) {
    if (Error.Game() < Games.size())
        return GameMessage(Games[Error.Game()].FileName, Error.what());
    return Error.what();
}

std::vector<TCheckGame> CheckedGames(const std::vector<TRequestGame>& Games) {
    std::vector<TCheckGame> Checked;
    for (const TRequestGame& Game : Games) {
        Checked.push_back(LoadForCheck(Game.FileName));
        Checked.back().Name = Game.Name;
        Checked.back().NameChosen = Game.Chosen;
    }
    return Checked;
}

void NameOtherRefusedGames(const TRomloom& Rom, const std::vector<TRequestGame>& Games,
                           uint32_t Failed) {
    TCheckResult Result = CheckGames(Rom, CheckedGames(Games));
    std::set<std::string> Named = {Games[Failed].FileName};
    for (uint32_t i = 0; i < Games.size(); ++i) {
        // A game's own fault, once per file; room and the game limit concern
        // the whole list, and Make's own line names where it ran out.
        auto Own = [](const TFinding& F) {
            return F.Kind == TFindingKind::LoadFailed || F.Kind == TFindingKind::RecordRefused;
        };
        std::vector<TFinding> Findings = Result.FindingsOf(i);
        auto Fault = std::find_if(Findings.begin(), Findings.end(), Own);
        if (Fault == Findings.end() || !Named.insert(Games[i].FileName).second)
            continue;
        // What adding the game fails with names its list line, as Make does.
        AlsoRefused(Fault->Kind == TFindingKind::LoadFailed
                        ? RowMessage(Games[i], Fault->Message)
                        : GameMessage(Games[i].FileName, Fault->Message));
    }
}
