/*
 * Collects the game files of a folder, and on request of the folders below it, into one sorted
 * list. ListFolder reads a single folder and queues its subfolders; GamesInFolder empties that
 * queue and sorts once at the end, so the order in which folders are visited doesn't matter.
 * Failures travel as error codes until GamesInFolder decides whether they end the call.
 */
#include "app/GameFolder.h"

#include "base/Error.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string Text) {
    // The cast matters: tolower is undefined for a negative char, which a UTF-8 byte above 127 can
    // be.
    for (char& c : Text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return Text;
}

bool IsGameFile(const std::filesystem::directory_entry& Entry) {
    std::error_code Error;
    return Entry.is_regular_file(Error) && Lower(Utf8FromPath(Entry.path().extension())) == ".nes";
}

// The games of one folder, and the subfolders to look into next.
void ListFolder(const std::filesystem::path& Folder, std::vector<std::filesystem::path>& Games,
                std::vector<std::filesystem::path>* Subfolders, std::error_code& Error) {
    // A failed open or step sets Error and ends the loop, so the caller must test Error to tell a
    // broken listing from a finished one.
    std::filesystem::directory_iterator Listing(Folder, Error), End;
    for (; !Error && Listing != End; Listing.increment(Error)) {
        std::error_code Ignored;
        if (IsGameFile(*Listing))
            Games.push_back(Listing->path());
        else if (Subfolders && Listing->is_directory(Ignored) && !Listing->is_symlink(Ignored))
            Subfolders->push_back(Listing->path());
    }
}

} // namespace

bool IsFolder(const std::filesystem::path& Path) {
    std::error_code Error;
    return std::filesystem::is_directory(Path, Error);
}

std::vector<std::filesystem::path> GamesInFolder(const std::filesystem::path& Folder,
                                                 bool Recursive,
                                                 std::vector<std::string>* Unreadable) {
    std::error_code Error;
    std::vector<std::filesystem::path> Games, Pending;
    // A null Subfolders leaves Pending empty, so the loop below doesn't run without Recursive.
    ListFolder(Folder, Games, Recursive ? &Pending : nullptr, Error);
    if (Error)
        Fail("cannot read the folder: %s", Error.message().c_str());
    while (!Pending.empty()) {
        std::filesystem::path Subfolder = std::move(Pending.back());
        Pending.pop_back();
        ListFolder(Subfolder, Games, &Pending, Error);
        if (Error && Unreadable)
            Unreadable->push_back(Format("the subfolder \"%s\" cannot be read (%s); its games are "
                                         "left out",
                                         Quoted(Utf8FromPath(Subfolder)).c_str(),
                                         Error.message().c_str()));
        Error.clear();
    }
    // The pair compares the lowered path first and the exact one only on a tie: "a.nes" sorts
    // before "B.nes", and "A.nes" before "a.nes". Backslashes become slashes so that both
    // separators sort alike.
    auto Key = [&](const std::filesystem::path& Game) {
        std::string Below = Utf8FromPath(Game.lexically_relative(Folder));
        std::replace(Below.begin(), Below.end(), '\\', '/');
        return std::make_pair(Lower(Below), Below);
    };
    std::sort(Games.begin(), Games.end(),
              [&](const auto& a, const auto& b) { return Key(a) < Key(b); });
    return Games;
}
