/*
 * Checks the comment line in a game list that carries the menu options, in both directions.
 * OptionsLine writes the options that are set, and ListOptions reads them back from all the lines
 * of a list, noting which were given and what it could not use. TListOptionsReader does the same
 * line by line, with Finish giving the result. Faulty words never stop the reading; they become
 * problems with a line number.
 */
#include "builder/MenuOptions.h"
#include "base/Error.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuOptions, TheLineCarriesWhatIsSetAndReadsBack) {
    EXPECT_EQ(OptionsLine({}), "; romloom-options:");
    // ListH = 0 has to appear in the line: 0 is a value like others, and -1 is what stands for an
    // option not set.
    TMenuOptions Set{
        .ListX = 4, .ListH = 0, .NoMusic = true, .NoTitle = true, .Title = "QUILT NIGHT"};
    std::string Line = OptionsLine(Set);
    EXPECT_EQ(Line, "; romloom-options: --list-x 4 --list-h 0 --no-music --no-title --title "
                    "\"QUILT NIGHT\"");
    // The lines around it are games and must be passed over.
    TListOptions Read = ListOptions({"a.nes", Line, "b.nes"});
    EXPECT_TRUE(Read.Found);
    // Writing the options again must give the same line, which compares all of them at once.
    EXPECT_EQ(OptionsLine(Read.Options), Line);
    EXPECT_EQ(Read.Given,
              (std::vector<std::string>{"--list-x", "--list-h", "--no-music", "--no-title",
                                        "--title"}));
    EXPECT_EQ(Read.Options.Title, "QUILT NIGHT");
    EXPECT_EQ(OptionsLine({.NoTitle = true, .SameHalf = true}),
              "; romloom-options: --no-title --same-half");
    EXPECT_TRUE(ListOptions({"; romloom-options: --same-half"}).Options.SameHalf);
    EXPECT_TRUE(Read.Sets("--list-x"));
    EXPECT_FALSE(Read.Sets("--list-y"));
    EXPECT_TRUE(Read.Problems.empty());
    EXPECT_FALSE(ListOptions({"a.nes", "; a comment"}).Found);
}

// Every title the menu can show comes back whole, whatever quotes,
// backslashes, semicolons and blanks it holds.
TEST(MenuOptions, AwkwardTitlesReadBackExactly) {
    // Inside the quotes a quote or backslash gets a backslash in front, so the title \" is written
    // as \\\". Blanks at the ends and semicolons need no mark, as the quotes hold them.
    const std::pair<std::string, std::string> Cases[] = {
        {"SAY \"HI\"", R"(--title "SAY \"HI\"")"},
        {"A\\B", R"(--title "A\\B")"},
        {"ENDS IN \\", R"(--title "ENDS IN \\")"},
        {"\\\"", R"(--title "\\\"")"},
        {"  SPACED  ", R"(--title "  SPACED  ")"},
        {"ONE; TWO", R"(--title "ONE; TWO")"},
        {"\"", R"(--title "\"")"},
    };
    for (const auto& [Title, Written] : Cases) {
        std::string Line = OptionsLine({.NoMusic = true, .Title = Title});
        EXPECT_EQ(Line, "; romloom-options: --no-music " + Written);
        TListOptions Read = ListOptions({Line});
        EXPECT_EQ(Read.Options.Title, Title) << Line;
        EXPECT_TRUE(Read.Options.NoMusic) << Line;
        EXPECT_TRUE(Read.Problems.empty()) << Line;
    }
    // A backslash before anything else is itself, as lines written by hand have it.
    EXPECT_EQ(ListOptions({R"(; romloom-options: --title "C:\GAMES\N")"}).Options.Title,
              R"(C:\GAMES\N)");
}

TEST(MenuOptions, WordsThatAreNoOptionArePassedOverAndNamed) {
    // 300 is out of range but still used up as the value, so it is not reported as a word of its
    // own. --list-w has nothing after it and gets the same message. The quoted "--no music" is one
    // word, blank included.
    TListOptions Read = ListOptions({"; romloom-options: --list-x 300 --bogus --list-y 7 --list-w",
                                     "x.nes", "; romloom-options: --list-y 9 \"--no music\""});
    EXPECT_EQ(Read.Options.ListX, -1);
    EXPECT_EQ(Read.Options.ListY, 9); // the later line wins
    EXPECT_EQ(Read.Options.ListW, -1);
    using TProblem = std::pair<uint32_t, std::string>;
    // Lines are counted from 1 over the whole list, so the second options line, after the game, is
    // number 3.
    EXPECT_EQ(
        Read.Problems,
        (std::vector<TProblem>{{1, "--list-x needs a value from -1 to 255; the option is ignored"},
                               {1, "\"--bogus\" is not a menu option; it is ignored"},
                               {1, "--list-w needs a value from -1 to 255; the option is ignored"},
                               {3, "\"--no music\" is not a menu option; it is ignored"}}));
}

// However many lines come, each problem is told once with a count, and at
// most sixteen kinds one by one.
TEST(MenuOptions, ProblemsAreCountedNotRepeated) {
    // The 1000 lines give two kinds of problem, the numbered words 20 more and the open quote one,
    // 23 kinds in all.
    TListOptionsReader Reader;
    for (uint32_t Line = 1; Line <= 1000; ++Line)
        Reader.Add(Line, "; romloom-options: --bogus --no-music --list-x 300");
    for (uint32_t Word = 0; Word < 20; ++Word)
        Reader.Add(2000 + Word, "; romloom-options: --other" + std::to_string(Word));
    Reader.Add(3000, "; romloom-options: --title \"open --no-title");
    TListOptions Read = Reader.Finish();
    EXPECT_TRUE(Read.Options.NoMusic);
    EXPECT_FALSE(Read.Options.NoTitle); // the line with the open quote is not taken
    // An option is listed once, though 1000 lines set it.
    EXPECT_EQ(Read.Given, std::vector<std::string>{"--no-music"});
    // A line that is not taken still counts as the last options line.
    EXPECT_EQ(Read.LastLine, 3000u);
    // Sixteen kinds and one closing line for the rest. It must stop the test if wrong, since the
    // checks below index up to 16.
    ASSERT_EQ(Read.Problems.size(), 17u);
    using TProblem = std::pair<uint32_t, std::string>;
    EXPECT_EQ(Read.Problems[0],
              (TProblem{1, "\"--bogus\" is not a menu option; it is ignored (and 999 more times)"}));
    EXPECT_EQ(Read.Problems[1],
              (TProblem{1, "--list-x needs a value from -1 to 255; the option is ignored (and 999 "
                           "more times)"}));
    EXPECT_EQ(Read.Problems[2], (TProblem{2000, "\"--other0\" is not a menu option; it is ignored"}));
    // The sixteen told are the first two kinds and --other0 to --other13. The other seven are
    // --other14 to --other19 and the open quote, and the line given is that of the first of them,
    // 2000 + 14.
    EXPECT_EQ(Read.Problems[16],
              (TProblem{2014, "and 7 more problems of other kinds in options lines"}));
}

} // namespace
