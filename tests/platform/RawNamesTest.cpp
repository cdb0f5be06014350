#include "platform/RawNames.h"

#include "base/Error.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD, as a dialog shows a byte that is not UTF-8

TEST(RawNames, ABytesRunThatIsNotUtf8ShowsAsReplacementCharacters) {
    struct TCase {
        std::string Raw, Shown;
        bool Matches;
    };
    const TCase Cases[] = {
        {"caf\xE9.nes", "caf" + R + ".nes", true},
        {"Caf\xC3(U).nes", "Caf" + R + "(U).nes", true},
        // One U+FFFD per byte or per run: both read back.
        {"x\xFF\xFEy.nes", "x" + R + R + "y.nes", true},
        {"x\xFF\xFEy.nes", "x" + R + "y.nes", true},
        {"caf\xC3\xA9.nes", "caf\xC3\xA9.nes", true},
        {"caf\xC3\xA9.nes", "caf" + R + ".nes", false}, // é is text, not a stray byte
        {"caf\xE9.nes", "caf.nes", false},
        {"caf\xE9.nes", "cafe" + R + ".nes", false},
        {"\xED\xA0\x80.nes", R + ".nes", true}, // a surrogate's bytes are no character
        {"\xC0\xAF.nes", R + ".nes", true},     // nor is an overlong "/"
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(ShowsAs(Case.Raw, Case.Shown), Case.Matches) << Case.Raw << " / " << Case.Shown;
}

#ifndef _WIN32
TEST(RawNames, TheShownPathLeadsToTheFileItStandsFor) {
    TTempDir Dir;
    std::filesystem::create_directories(Dir / "d\xFF" / "sub");
    WriteBytes(Dir / "d\xFF" / "sub" / "caf\xE9.nes", {1});
    WriteBytes(Dir / "plain.nes", {1});
    std::string Base = Dir.Path().string();
    struct TCase {
        std::string Shown, Raw;
    };
    const TCase Cases[] = {
        {Base + "/d" + R + "/sub/caf" + R + ".nes", Base + "/d\xFF/sub/caf\xE9.nes"},
        {Base + "/d" + R + "/sub", Base + "/d\xFF/sub"},
        {Base + "/plain.nes", Base + "/plain.nes"},
        // Nothing matches: the name stays, and opening it names the missing file.
        {Base + "/gone" + R + ".nes", Base + "/gone" + R + ".nes"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(RawPathOf(Case.Shown), Case.Raw);
}

TEST(RawNames, TwoFilesThatShowAsOneNameAreNotGuessed) {
    TTempDir Dir;
    WriteBytes(Dir / "a\xE9.nes", {1});
    WriteBytes(Dir / "a\xE8.nes", {1});
    std::string Shown = (Dir / "a").string() + R + ".nes";
    try {
        RawPathOf(Shown);
        FAIL() << "no failure";
    } catch (const TRomloomError& Error) {
        EXPECT_EQ(std::string(Error.what()),
                  Shown + ": 2 files of its folder show as this name (their names are not "
                          "UTF-8); rename all but one");
    }
}
#endif

} // namespace
