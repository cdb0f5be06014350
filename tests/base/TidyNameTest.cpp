#include "base/TidyName.h"
#include "builder/MenuName.h"
#include "builder/Romloom.h"
#include "machines/Profiles.h"

#include <gtest/gtest.h>

namespace {

struct TTidyCase {
    const char* Name;
    const char* Tidied;
};

} // namespace

TEST(TidyName, CleansCommonFileNames) {
    const TTidyCase Cases[] = {
        {"Super Tank (U) [!]", "Super Tank"},
        {"Àccented Ñame", "Accented Name"},
        {"Über Straße", "Uber Strasse"},
        {"Łódź Ćwiczenie ŒUVRE Ĳssel", "Lodz Cwiczenie OEUVRE IJssel"},
        {"Puzzle_Time", "Puzzle Time"},
        {"Legend of Zelda, The (Europe) (Rev A)", "The Legend of Zelda"},
        {"Legend of Zelda, the", "the Legend of Zelda"},
        {"Tank Hunt (E) [b1]", "Tank Hunt"},
        {"  Double   Spaced__Name  ", "Double Spaced Name"},
        {"Rock ’n’ Roll – Racing", "Rock 'n' Roll - Racing"},
        {"Unclosed (tag", "Unclosed (tag"},
        {"(Prototype) Game", "Game"},
        {"Mario(U)Bros", "Mario Bros"}, // a tag between words leaves them apart
        {"Theme Park, Theme", "Theme Park, Theme"}, // only ", The" at the very end moves
        {"The", "The"},
        {", The", ", The"}, // nothing in front to move it before
        {"", ""},
        {"Café", "Cafe"}, // an accent as the last character
        // Characters without a plain letter stay, for the menu to drop.
        {"ゼルダ (J)", "ゼルダ"},
        // Bytes that are no UTF-8 pass through unchanged.
        {"Bad\xFF"
         "Byte",
         "Bad\xFF"
         "Byte"},
        // A lead byte whose sequence breaks off stays a byte: no letter made of it.
        {"Caf\xC3(U)", "Caf\xC3"},
    };
    for (const TTidyCase& Case : Cases)
        EXPECT_EQ(TidyName(Case.Name), Case.Tidied) << Case.Name;
}

TEST(TidyName, TidiedNamesReachTheMenuAsUsersExpect) {
    TRomloom Rom(BuildMachine(0)); // A-Z, 0-9, space and '()-!.
    EXPECT_EQ(MakeMenuName(Rom.Input(), TidyName("Super Tank (U) [!]"), 1), "SUPER TANK");
    EXPECT_EQ(MakeMenuName(Rom.Input(), TidyName("Àccented Ñame"), 1), "ACCENTED NAME");
    EXPECT_EQ(MakeMenuName(Rom.Input(), TidyName("Puzzle_Time"), 1), "PUZZLE TIME");
    EXPECT_EQ(MakeMenuName(Rom.Input(), TidyName("Mario(U)Bros"), 1), "MARIO BROS");
    EXPECT_EQ(MakeMenuName(Rom.Input(), TidyName("Caf\xC3(U)"), 1), "CAF");
    // Without tidying the names stay what they always were.
    EXPECT_EQ(MakeMenuName(Rom.Input(), "Super Tank (U) [!]", 1), "SUPER TANK (U) !");
    EXPECT_EQ(MakeMenuName(Rom.Input(), "Puzzle_Time", 1), "PUZZLETIME");
}

TEST(TidyName, IsIdempotent) {
    for (const char* Name : {"Legend of Zelda, The (U)", "Àb_c [x] (y)", "A , The"})
        EXPECT_EQ(TidyName(TidyName(Name)), TidyName(Name)) << Name;
}
