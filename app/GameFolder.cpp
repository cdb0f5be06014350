#include "app/GameFolder.h"

#include "base/Error.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string Text) {
    for (char& c : Text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return Text;
}

bool IsGameFile(const std::filesystem::directory_entry& Entry) {
    std::error_code Error;
    return Entry.is_regular_file(Error) && Lower(Utf8FromPath(Entry.path().extension())) == ".nes";
}

template <class TIterator>
std::vector<std::filesystem::path> Collect(TIterator Listing, std::error_code& Error) {
    std::vector<std::filesystem::path> Games;
    for (auto End = TIterator(); !Error && Listing != End; Listing.increment(Error))
        if (IsGameFile(*Listing))
            Games.push_back(Listing->path());
    return Games;
}

} // namespace

bool IsFolder(const std::filesystem::path& Path) {
    std::error_code Error;
    return std::filesystem::is_directory(Path, Error);
}

std::vector<std::filesystem::path> GamesInFolder(const std::filesystem::path& Folder,
                                                 bool Recursive) {
    std::error_code Error;
    // Subfolders that cannot be read are passed over; the folder itself must be readable.
    std::filesystem::directory_iterator Probe(Folder, Error);
    if (Error)
        Fail("cannot read the folder: %s", Error.message().c_str());
    std::vector<std::filesystem::path> Games =
        Recursive ? Collect(std::filesystem::recursive_directory_iterator(
                                Folder, std::filesystem::directory_options::skip_permission_denied,
                                Error),
                            Error)
                  : Collect(std::filesystem::directory_iterator(Folder, Error), Error);
    if (Error)
        Fail("cannot read the folder: %s", Error.message().c_str());
    auto Key = [&](const std::filesystem::path& Game) {
        std::string Below = Utf8FromPath(Game.lexically_relative(Folder));
        std::replace(Below.begin(), Below.end(), '\\', '/');
        return std::make_pair(Lower(Below), Below);
    };
    std::sort(Games.begin(), Games.end(),
              [&](const auto& a, const auto& b) { return Key(a) < Key(b); });
    return Games;
}
