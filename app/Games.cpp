/*
 * Turns the user's sources, a list file and single paths, into one flat list of games to build.
 * Each source goes through the same steps in GatherGames: ExpandGameFile replaces a folder by its
 * games, then each game gets its menu name and a note of the list line it came from. List rows
 * come before the single files, and sorting, if asked for, happens last over them all.
 */
#include "app/Games.h"

#include "base/Error.h"
#include "app/GameFolder.h"
#include "app/GameList.h"
#include "builder/MenuName.h"
#include "platform/Paths.h"
#include "builder/Romloom.h"
#include "base/TidyName.h"
#include "machines/Profiles.h"

#include <algorithm>

std::vector<std::string> ExpandGameFile(const std::string& FileName, bool Recursive,
                                        std::vector<std::string>* Unreadable) {
    if (!IsFolder(PathFromUtf8(FileName)))
        return {FileName};
    std::vector<std::string> Games;
    for (const auto& Game : GamesInFolder(PathFromUtf8(FileName), Recursive, Unreadable))
        Games.push_back(Utf8FromPath(Game));
    // A build that silently left the folder out would not be what was asked for.
    if (Games.empty())
        throw TRomloomError("the folder holds no .nes file", TRomloomError::NoMachine,
                            Recursive ? TRemedy::None : TRemedy::LookInSubfolders);
    return Games;
}

std::vector<TNotice> ListOptionNotices(const std::string& ListFile, const TListOptions& Options) {
    std::vector<TNotice> Notices;
    for (const auto& [Line, Problem] : Options.Problems)
        Notices.emplace_back(TNoticeKind::ListOption, ListLineMessage(ListFile, Line, Problem));
    return Notices;
}

TGatheredGames GatherGames(const TGameSources& Sources, uint32_t Machine, size_t MaxGames) {
    TGatheredGames Result;
    auto Add = [&](const std::string& File, bool HasName, const std::string& Name,
                   const std::string& List, uint32_t Line) {
        // An empty List marks a path given directly, so the message names the file; otherwise it
        // names the list and line.
        auto Where = [&](const std::string& Message) {
            return List.empty() ? GameMessage(File, Message) : ListLineMessage(List, Line, Message);
        };
        std::vector<std::string> Files, Unreadable;
        try {
            Files = ExpandGameFile(File, Sources.Recursive, &Unreadable);
        } catch (const TRomloomError& Error) {
            // The error is thrown again with its place added; passing the remedy on keeps the hint
            // to look in subfolders.
            throw TRomloomError(Where(Error.what()), TRomloomError::NoMachine, Error.Remedy());
        }
        for (const std::string& Warning : Unreadable)
            Result.Notices.emplace_back(TNoticeKind::FolderUnreadable, Where(Warning));
        // ExpandGameFile returns a plain file's path unchanged, so any difference means a folder.
        // The count alone isn't enough: "games" holding only "a.nes" also gives one entry, but its
        // path differs.
        bool Folder = Files.size() != 1 || Files[0] != File;
        for (const std::string& Game : Files) {
            // A name chosen in the list names its file, not a folder's games.
            bool Chosen = HasName && !Folder;
            std::string Base = BaseName(Game);
            std::string Source = Chosen ? Name : Sources.TidyNames ? TidyName(Base) : Base;
            Result.Games.push_back({Game, Source, Chosen || Sources.TidyNames, List, Line});
        }
    };
    if (!Sources.ListFile.empty()) {
        // MaxGames limits the rows taken from the list, not the games: a folder row may add
        // several, and Sources.Files come on top.
        TGameListFile List = ReadGameListFile(PathFromUtf8(Sources.ListFile), MaxGames);
        Result.ListOptions = List.Options;
        Result.LeftOut = List.LeftOut;
        for (const TGameListEntry& Entry : List.Entries)
            Add(Entry.FileName, Entry.HasName, Entry.Name, Sources.ListFile, Entry.Line);
    }
    for (const std::string& File : Sources.Files)
        Add(File, false, {}, {}, 0);
    if (Sources.Sort) {
        TRomloom Rom(BuildMachine(Machine));
        // The sort is stable, so games with equal keys keep the order in which they were gathered.
        std::stable_sort(Result.Games.begin(), Result.Games.end(),
                         [&](const TBuildGame& a, const TBuildGame& b) {
                             return MenuSortKey(Rom.Input(), a.Name, a.Chosen) <
                                    MenuSortKey(Rom.Input(), b.Name, b.Chosen);
                         });
    }
    return Result;
}
