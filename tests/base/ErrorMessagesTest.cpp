/*
 * Pins the wording of error messages: how long names are shortened, how a game or list line is put
 * in front, and which game number a failure keeps when calls are nested.
 */
#include "base/Error.h"

#include <gtest/gtest.h>

TEST(ErrorMessages, QuoteAtMost200Characters) {
    EXPECT_EQ(Quoted(std::string(200, 'a')), std::string(200, 'a'));
    // Longer: the first 98 and the last 99 characters around "...".
    std::string Long = std::string(150, 'b') + std::string(150, 'e');
    std::string Cut = Quoted(Long);
    EXPECT_EQ(Cut, std::string(98, 'b') + "..." + std::string(99, 'e'));
    EXPECT_EQ(Cut.size(), 200u);
    // Characters, not bytes: "é" is two bytes and is never split.
    std::string Accents;
    // 201 characters in 402 bytes: one character over the limit is enough to cut.
    for (int i = 0; i < 201; ++i)
        Accents += "\xC3\xA9";
    std::string Short;
    for (int i = 0; i < 98; ++i)
        Short += "\xC3\xA9";
    std::string Tail;
    for (int i = 0; i < 99; ++i)
        Tail += "\xC3\xA9";
    EXPECT_EQ(Quoted(Accents), Short + "..." + Tail);
    std::string Exactly;
    // 200 characters fit although they take 400 bytes.
    for (int i = 0; i < 200; ++i)
        Exactly += "\xC3\xA9";
    EXPECT_EQ(Quoted(Exactly), Exactly);
}

TEST(ErrorMessages, NameTheGameOrTheListLine) {
    EXPECT_EQ(GameMessage("games/a.nes", "mapper 7 not supported"),
              "games/a.nes: mapper 7 not supported");
    EXPECT_EQ(ListLineMessage("my list.txt", 12, "nes header missing"),
              "my list.txt:12: nes header missing");
    // Only the name is shortened; the reason after it does not count towards the 200.
    EXPECT_EQ(GameMessage(std::string(300, 'x'), "m"),
              std::string(98, 'x') + "..." + std::string(99, 'x') + ": m");
}

TEST(ErrorMessages, ForGameMarksOnlyAnUnmarkedFailure) {
    try {
        // The inner call marks the failure with 7, and the outer one must pass it on without
        // putting 3 in its place.
        ForGame(3, [] { ForGame(7, [] { Fail("inner"); }); });
        FAIL() << "no failure";
    } catch (const TRomloomError& Error) {
        EXPECT_EQ(Error.Game(), 7u);
        EXPECT_STREQ(Error.what(), "inner");
    }
    EXPECT_EQ(TRomloomError("plain").Game(), TRomloomError::NoGame);
}
