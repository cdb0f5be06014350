#include "app/FindMame.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

#ifdef _WIN32
constexpr char Separator = ';';
const std::string Mame = "mame.exe", Mame64 = "mame64.exe";
#else
constexpr char Separator = ':';
const std::string Mame = "mame", Mame64 = "mame64";
#endif

// The content hardly matters, as nothing runs the file; the permissions decide whether the search
// accepts it.
std::filesystem::path Program(const std::filesystem::path& File, bool Runnable = true) {
    std::filesystem::create_directories(File.parent_path());
    WriteBytes(File, {'#', '!'});
    std::filesystem::permissions(File, Runnable ? std::filesystem::perms::owner_all
                                                : std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_write);
    return File;
}

TEST(FindMame, LooksOnPathFirstThenInTheUsualPlaces) {
    TTempDir Dir;
    std::filesystem::path Usual = Program(Dir / "usual" / Mame);
    // The doubled separator puts an empty entry between the two folders, which the search has to
    // step over. Neither folder exists yet, so only the usual place can match at first.
    std::string Path = (Dir / "a").string() + Separator + Separator + (Dir / "b").string();
    EXPECT_EQ(FindMame(Path, {Dir / "missing" / Mame, Usual}), Usual);
    EXPECT_EQ(FindMame(Path, {}), std::filesystem::path());

    std::filesystem::path OnPath = Program(Dir / "b" / Mame64);
    EXPECT_EQ(FindMame(Path, {Usual}), OnPath);
    // "mame" wins over "mame64", in any folder of PATH.
    std::filesystem::path Plain = Program(Dir / "b" / Mame);
    EXPECT_EQ(FindMame(Path, {Usual}), Plain);
    // A folder of that name is no program.
    std::filesystem::create_directories(Dir / "a" / Mame);
    EXPECT_EQ(FindMame(Path, {Usual}), Plain);
}

#ifndef _WIN32
TEST(FindMame, AFileThatMayNotBeRunIsPassedOver) {
    TTempDir Dir;
    // The file has the right name and lies on PATH but lacks the execute permission, so the search
    // must go on to the usual place.
    Program(Dir / "a" / "mame", false);
    std::filesystem::path Usual = Program(Dir / "usual" / "mame");
    EXPECT_EQ(FindMame((Dir / "a").string(), {Usual}), Usual);
}
#endif

TEST(FindMame, TheUsualPlacesAreWhereMameInstallsItself) {
    std::vector<std::filesystem::path> Places = UsualMamePlaces();
    ASSERT_FALSE(Places.empty());
#ifdef _WIN32
    EXPECT_EQ(Places.front(), std::filesystem::path("C:\\mame\\mame.exe"));
#else
    EXPECT_EQ(Places.front(), std::filesystem::path("/usr/games/mame"));
#endif
}

} // namespace
