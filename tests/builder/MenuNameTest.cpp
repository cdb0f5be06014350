/*
 * Checks how a game's name becomes the text a machine's menu can show. A name is reduced to the
 * machine's characters and cut to the room left beside the game number, with the characters it
 * loses reported for a warning. Names chosen by the user are treated more gently than names taken
 * from files, and the tests set the two side by side. The path handling that yields a file's base
 * name is covered as well.
 */
#include "builder/MenuName.h"
#include "builder/Romloom.h"
#include "machines/Profiles.h"

#include <gtest/gtest.h>

namespace {

// Machine 0's characters: A-Z, 0-9, blank and ' ( ) - ! .
const std::string Arcade = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 '()-!.";

// MaxLen is signed because the room left for a name can come out below zero; such a length gives
// an empty text.
struct TFitCase {
    const char* Name;
    std::string Chars;
    int MaxLen;
    std::string Expected;
};

TEST(MenuName, FitsANameToTheCharactersAndLength) {
    // Without a lower-case "a" in the set, letters are raised to upper case first: "abc" fits
    // "ABC". With one, nothing is raised, so "xyz" finds no match in "abcXYZ" and comes out empty.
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
    TRomloom Rom(BuildMachine(0));
    const std::string Name = "Super Long Game Title Number";
    // Each further digit of the game number takes one character from the name, so 9, 10 and 100
    // leave 20, 19 and 18.
    EXPECT_EQ(MakeMenuName(Rom.Input(), Name, 9), "SUPER LONG GAME TITL"); // 20
    EXPECT_EQ(MakeMenuName(Rom.Input(), Name, 10), "SUPER LONG GAME TIT"); // 19
    EXPECT_EQ(MakeMenuName(Rom.Input(), Name, 100), "SUPER LONG GAME TI"); // 18
    // A list width of 5 leaves three characters beside a one-digit number; a width of 1 leaves
    // none and gives an empty name, not an error.
    Rom.Input().Options.ListW = 5;
    EXPECT_EQ(MakeMenuName(Rom.Input(), Name, 1), "SUP");
    Rom.Input().Options.ListW = 1;
    EXPECT_EQ(MakeMenuName(Rom.Input(), Name, 1), "");
    // Machine 13 can show the "&" that machine 0 lacks, but not the parentheses.
    TRomloom Hkb(BuildMachine(13));
    EXPECT_EQ(MakeMenuName(Hkb.Input(), "Rock & Roll (U) !", 1), "ROCK & ROLL U");
}

TEST(MenuName, BaseNameDropsFolderExtensionAndOuterBlanks) {
    struct TCase {
        const char* Path;
        const char* Base;
    };
    // The last slash, backslash or drive colon ends the folder, and only a dot after it starts an
    // extension: the one in "v1.2/game" does not count. Of several dots the last decides. Control
    // bytes such as 0x01 are trimmed with the blanks, while 0x7F stays.
    for (const TCase& Case :
         {TCase{"C:\\Games\\NES\\Tank Hunt (E) [b1].nes", "Tank Hunt (E) [b1]"},
          TCase{"/home/me/games/Tank Hunt.nes", "Tank Hunt"}, TCase{"D:Mario.nes", "Mario"},
          TCase{"Mario.Bros.nes", "Mario.Bros"}, TCase{"v1.2/game", "game"},
          TCase{"v1.2\\game", "game"}, TCase{"noext", "noext"},
          TCase{"  Spaced Out \t.nes", "Spaced Out"}, TCase{"\x01\x1F Ctrl \x7F.nes", "Ctrl \x7F"},
          TCase{"folder/.nes", ""}, TCase{"", ""}})
        EXPECT_EQ(BaseName(Case.Path), Case.Base) << Case.Path;
}

// LeftOut holds whole characters, not bytes, in order of appearance and each once, however often
// the name has it.
struct TChosenCase {
    const char* Name;
    bool Chosen;
    std::string Text;
    std::vector<std::string> LeftOut;
};

// Chosen names get plain letters and lose no blank-closing; names taken from
// file names keep their fitting and only learn what was left out.
TEST(MenuName, ChosenNamesKeepTheirLettersAndNameWhatIsLeftOut) {
    // In "Cats & Dogs &" the first "&" leaves two blanks and the second a blank at the end. A
    // chosen name closes both up to "CATS DOGS"; a file's name keeps them. An accented letter in a
    // chosen name becomes its plain letter and so is not reported, whereas a file's name loses and
    // reports it.
    const TChosenCase Cases[] = {
        {"Z\xC3\xA9lda Quest \xF0\x9F\x8E\xAE Deluxe",
         true,
         "ZELDA QUEST DELUXE",
         {"\xF0\x9F\x8E\xAE"}},
        {"Jard\xC3\xADn \xC3\x89l\xC3\xA9gant", true, "JARDIN ELEGANT", {}},
        {"Stra\xC3\x9F"
         "e",
         true,
         "STRASSE",
         {}},
        {"\xF0\x9F\x8E\xAE Cats & Dogs &", true, "CATS DOGS", {"\xF0\x9F\x8E\xAE", "&"}},
        {"Tom&Jerry", true, "TOMJERRY", {"&"}},
        // Blanks the name had of its own stay; only those a left-out character leaves go.
        {"A  B", true, "A  B", {}},
        {"Cats & Dogs &", false, "CATS  DOGS ", {"&"}},
        {"Z\xC3\xA9lda", false, "ZLDA", {"\xC3\xA9"}},
        {"Tank Hunt (E) [b1]", false, "TANK HUNT (E) B1", {"[", "]"}},
        {"Tank Hunt (E) [b1]", true, "TANK HUNT (E) B1", {"[", "]"}},
    };
    for (const TChosenCase& Case : Cases) {
        TMenuName Fitted = FitMenuName(Case.Name, Case.Chosen, Arcade, 30);
        EXPECT_EQ(Fitted.Text, Case.Text) << Case.Name;
        EXPECT_EQ(Fitted.LeftOut, Case.LeftOut) << Case.Name;
        if (!Case.Chosen) {
            // For names from files both functions must agree, so that the report never changes the
            // text.
            EXPECT_EQ(Fitted.Text, MakeMenuName(Case.Name, Arcade, 30)) << Case.Name;
        }
    }
    // The limit counts characters of the finished text, not bytes of the name.
    EXPECT_EQ(FitMenuName("\xC3\x89l\xC3\xA9gant", true, Arcade, 4).Text, "ELEG");
    EXPECT_EQ(FitMenuName("\xC3\x89l\xC3\xA9gant", true, Arcade, 0).Text, "");
    // A machine with lower-case letters keeps the case the plain letters have.
    EXPECT_EQ(FitMenuName("\xC3\x89t\xC3\xA9", true, "abcdefghijklmnopqrstuvwxyzE ", 10).Text,
              "Ete");
    TRomloom Rom(BuildMachine(0));
    EXPECT_EQ(FitMenuName(Rom.Input(), "Caf\xC3\xA9 Racer", true, 1).Text, "CAFE RACER");
    // The sort key needs the same flag as the text, or the game would be sorted under L while the
    // menu shows it under E. Left out, the flag means a name from a file.
    EXPECT_EQ(MenuSortKey(Rom.Input(), "\xC3\x89lan", true), "ELAN");
    EXPECT_EQ(MenuSortKey(Rom.Input(), "\xC3\x89lan"), "LAN");
}

TEST(MenuName, LeftOutWarningNamesEachCharacter) {
    // The wording follows the count, "it" for one and "them" for more. Characters that cannot be
    // printed are given as a code point, and bytes that are no UTF-8 by their value.
    EXPECT_EQ(LeftOutWarning({"&"}), "menu name leaves out \"&\": the machine cannot show it");
    EXPECT_EQ(LeftOutWarning({"&", "\xC3\xA9", "#"}),
              "menu name leaves out \"&\", \"\xC3\xA9\" and \"#\": the machine cannot show them");
    EXPECT_EQ(LeftOutWarning({"\t", "\xFF"}),
              "menu name leaves out U+0009 and byte 0xFF: the machine cannot show them");
}

} // namespace
