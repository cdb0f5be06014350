/*
 * Checks which files of a folder count as games, in what order they are listed and what is said
 * when the folder cannot be read. The files are empty, so the listing is tested by name and kind
 * alone.
 */
#include "app/GameFolder.h"
#include "platform/Paths.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// Makes the paths relative to Dir with "/" between the parts, so one expected list serves every
// platform.
std::vector<std::string> Below(const TTempDir& Dir,
                               const std::vector<std::filesystem::path>& Files) {
    std::vector<std::string> Names;
    for (const auto& File : Files)
        Names.push_back(File.lexically_relative(Dir.Path()).generic_string());
    return Names;
}

TEST(GameFolder, ListsTheGamesSortedByNameAndGoesDownOnlyWhenAsked) {
    TTempDir Dir;
    // Upper case ".NES" must count as a game, while "a.nes.bak" must not, since ".nes" is not its
    // ending.
    for (const char* Name :
         {"b.nes", "A.NES", "c.txt", "sub/z.nes", "sub/deeper/a.nes", "a.nes.bak"}) {
        std::filesystem::create_directories((Dir / Name).parent_path());
        WriteBytes(Dir / Name, {});
    }
    std::filesystem::create_directories(Dir / "empty.nes"); // a folder, not a game
    EXPECT_EQ(Below(Dir, GamesInFolder(Dir.Path(), false)),
              (std::vector<std::string>{"A.NES", "b.nes"}));
    EXPECT_EQ(Below(Dir, GamesInFolder(Dir.Path(), true)),
              (std::vector<std::string>{"A.NES", "b.nes", "sub/deeper/a.nes", "sub/z.nes"}));
    EXPECT_TRUE(IsFolder(Dir / "sub"));
    EXPECT_FALSE(IsFolder(Dir / "b.nes"));
    EXPECT_FALSE(IsFolder(Dir / "gone"));
}

TEST(GameFolder, AFolderThatCannotBeListedSaysWhy) {
    TTempDir Dir;
    std::string Message = MessageOf([&] { GamesInFolder(Dir / "gone", false); });
    // rfind from position 0 tests only the beginning, leaving the system's own wording of the
    // reason open.
    EXPECT_EQ(Message.rfind("cannot read the folder: ", 0), 0u) << Message;
}

} // namespace
