#include "core/MenuName.h"
#include "core/Romloom.h"

#include <gtest/gtest.h>

namespace {

// Machine 0's characters: A-Z, 0-9, blank and ' ( ) - ! .
const std::string Arcade = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 '()-!.";

struct TFitCase {
    const char* Name;
    std::string Chars;
    int MaxLen;
    std::string Expected;
};

TEST(MenuName, FitsANameToTheCharactersAndLength) {
    const TFitCase Cases[] = {
        {"Tank Hunt (E) [b1]", Arcade, 20, "TANK HUNT (E) B1"},
        {"Tank Hunt (E) [b1]", Arcade, 9, "TANK HUNT"},
        {"Tank Hunt (E) [b1]", Arcade, 0, ""},
        {"Tank Hunt (E) [b1]", Arcade, -4, ""},
        // Dropped characters leave their blanks: two in a row, one at the end.
        {"Cats & Dogs &", Arcade, 30, "CATS  DOGS "},
        {"Caf\xc3\xa9 Racer", Arcade, 30, "CAF RACER"},
        {"abc", "ABC", 10, "ABC"},
        // A set with a lower-case "a" keeps the case as it is.
        {"aBc", "abcABC", 10, "aBc"},
        {"xyz", "abcXYZ", 10, ""},
        {"123456", Arcade, 6, "123456"},
        {"", Arcade, 10, ""},
    };
    for (const TFitCase& Case : Cases)
        EXPECT_EQ(MakeMenuName(Case.Name, Case.Chars, Case.MaxLen), Case.Expected)
            << Case.Name << " / " << Case.MaxLen;
}

TEST(MenuName, UsesTheBuildersCharactersAndLengthForTheGameNumber) {
    TRomloom Rom(0);
    const std::string Name = "Super Long Game Title Number";
    // The list is 22 cells wide here. Game 9 uses one for its digit and one for a blank, which
    // leaves 20 for the name; 10 leaves 19 and 100 leaves 18.
    EXPECT_EQ(MakeMenuName(Rom, Name, 9), "SUPER LONG GAME TITL"); // 20
    EXPECT_EQ(MakeMenuName(Rom, Name, 10), "SUPER LONG GAME TIT"); // 19
    EXPECT_EQ(MakeMenuName(Rom, Name, 100), "SUPER LONG GAME TI"); // 18
    // Five cells less one digit and one blank leave three letters.
    Rom.SetHackMenuGameListW(5);
    EXPECT_EQ(MakeMenuName(Rom, Name, 1), "SUP");
    // One cell less two is -1, which gives an empty name and not an error.
    Rom.SetHackMenuGameListW(1);
    EXPECT_EQ(MakeMenuName(Rom, Name, 1), "");
    // Machine 13 has a character set of its own: the & that machine 0 drops stays, while the
    // parentheses go.
    TRomloom Hkb(13);
    EXPECT_EQ(MakeMenuName(Hkb, "Rock & Roll (U) !", 1), "ROCK & ROLL U");
}

TEST(MenuName, BaseNameDropsFolderExtensionAndOuterBlanks) {
    struct TCase {
        const char* Path;
        const char* Base;
    };
    // The folder ends at the last slash, backslash or colon, so the dot in v1.2/game starts no
    // extension. Of several dots in the name itself the last one counts. Blanks and control
    // characters are then trimmed from both ends, though 0x7F stays, and a name that is only an
    // extension comes out empty.
    for (const TCase& Case :
         {TCase{"C:\\Games\\NES\\Tank Hunt (E) [b1].nes", "Tank Hunt (E) [b1]"},
          TCase{"/home/me/games/Tank Hunt.nes", "Tank Hunt"}, TCase{"D:Mario.nes", "Mario"},
          TCase{"Mario.Bros.nes", "Mario.Bros"}, TCase{"v1.2/game", "game"},
          TCase{"v1.2\\game", "game"}, TCase{"noext", "noext"},
          TCase{"  Spaced Out \t.nes", "Spaced Out"}, TCase{"\x01\x1F Ctrl \x7F.nes", "Ctrl \x7F"},
          TCase{"folder/.nes", ""}, TCase{"", ""}})
        EXPECT_EQ(BaseName(Case.Path), Case.Base) << Case.Path;
}

} // namespace
