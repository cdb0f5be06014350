// The shell completion shipped for romloom-cli: bash really completes, run
// in a bash, and both completions know every command and option that the
// program's own --help lists.
#include "support/ChildProcess.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#ifndef _WIN32
namespace {

// Runs the bash completion in a real bash and compares what it offers with a fixed table and with
// the program's own help. One test walks the command tree from the bare program down: help text is
// parsed into options and subcommands, these are looked up in both completions, and each
// subcommand found is queued for the same treatment. The zsh file is only searched as text, not
// run. Both tests create Folder before completing, since the bash script changes into it first.
const std::filesystem::path Completions =
    std::filesystem::path(ROMLOOM_SOURCE_DIR) / "data" / "completion";

// Drops empty lines, which both callers need: ParseHelp reads the first character of each line,
// and an empty COMPREPLY still makes printf print one newline, which must count as no offer.
std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        if (!Line.empty())
            Result.push_back(Line);
    return Result;
}

struct THelp {
    std::vector<std::string> Options; // every name: "-o", "--output"
    std::vector<std::string> Subcommands;
};

// The options and subcommands of one --help text of the argument parser.
THelp ParseHelp(const std::string& Text) {
    THelp Help;
    std::string Section;
    for (const std::string& Line : Lines(Text)) {
        // An unindented line opens a section that holds until the next one; indented lines outside
        // the two known sections are ignored.
        if (Line[0] != ' ') {
            Section = Line;
            continue;
        }
        if (Line.size() < 3 || Line[2] == ' ')
            continue; // a continued description
        // The names end at the first space after the indent, so "  -o,--output FILE" gives
        // "-o,--output", split at the comma below. With no space left, the huge count makes substr
        // take the rest of the line.
        std::string First = Line.substr(2, Line.find(' ', 2) - 2);
        if (Section == "Subcommands:")
            Help.Subcommands.push_back(First);
        else if (Section == "Options:") {
            std::istringstream Names(First);
            for (std::string Name; std::getline(Names, Name, ',');)
                Help.Options.push_back(Name);
        }
    }
    return Help;
}

class Completion : public testing::Test {
protected:
    // What bash offers for Line (the cursor at its end) in Folder.
    std::set<std::string> Complete(const std::string& Line) const {
        // Sets up by hand the variables bash would fill. read drops a trailing space, so an empty
        // word is added for it: "romloom-cli make " becomes three words with COMP_CWORD 2, while
        // "romloom-cli ma" keeps two with COMP_CWORD 1.
        const char* Script = R"(cd "$2" && source "$3" || exit 9
read -ra COMP_WORDS <<< "$1"
[[ $1 == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_romloom_cli
printf '%s\n' "${COMPREPLY[@]}")";
        TChildResult Run = RunChild("/bin/bash",
                                    {"-c", Script, "bash", Line, Folder.string(),
                                     (Completions / "romloom-cli.bash").string()},
                                    Dir.Path());
        EXPECT_EQ(Run.ExitCode, 0) << Run.Stderr;
        // The exit code is that of the final printf, so an error inside the completion function
        // may show up only here.
        EXPECT_EQ(Run.Stderr, "") << Line;
        std::vector<std::string> Offered = Lines(Run.Stdout);
        return {Offered.begin(), Offered.end()};
    }

    THelp Help(const std::vector<std::string>& Command) const {
        std::vector<std::string> Args = Command;
        Args.push_back("--help");
        TChildResult Run = RunCli(Args, Dir.Path());
        EXPECT_EQ(Run.ExitCode, 0) << Run.Stderr;
        return ParseHelp(Run.Stdout);
    }

    // Must stay above Folder, whose initializer uses it.
    TTempDir Dir;
    std::filesystem::path Folder = Dir / "here";
};

TEST_F(Completion, KnowsEveryCommandAndOptionTheProgramHas) {
    std::string Zsh;
    {
        std::vector<uint8_t> Bytes = ReadBytes(Completions / "_romloom-cli");
        Zsh.assign(Bytes.begin(), Bytes.end());
    }
    std::filesystem::create_directories(Folder);
    // Starts with one empty word list, standing for the program without a subcommand.
    std::vector<std::vector<std::string>> Commands = {{}};
    for (size_t i = 0; i < Commands.size(); ++i) {
        // A copy, because the push_back below can reallocate Commands and leave a reference
        // dangling.
        const std::vector<std::string> Command = Commands[i];
        std::string Words = "romloom-cli";
        for (const std::string& Word : Command)
            Words += " " + Word;
        SCOPED_TRACE(Words);
        THelp Listed = Help(Command);
        // Without this, help that parsed to nothing would pass the loops below unchecked.
        ASSERT_FALSE(Listed.Options.empty());
        std::set<std::string> Offered = Complete(Words + " -");
        for (const std::string& Option : Listed.Options) {
            EXPECT_TRUE(Offered.count(Option))
                << Option << " is missing from data/completion/romloom-cli.bash";
            EXPECT_NE(Zsh.find(Option), std::string::npos)
                << Option << " is missing from data/completion/_romloom-cli";
        }
        Offered = Complete(Words + " ");
        for (const std::string& Sub : Listed.Subcommands) {
            EXPECT_TRUE(Offered.count(Sub))
                << Sub << " is missing from data/completion/romloom-cli.bash";
            // The opening quote and colon tie the match to an entry such as 'make:, so the bare
            // word elsewhere does not count.
            EXPECT_NE(Zsh.find("'" + Sub + ":"), std::string::npos)
                << Sub << " is missing from data/completion/_romloom-cli";
            std::vector<std::string> Deeper = Command;
            Deeper.push_back(Sub);
            Commands.push_back(Deeper);
        }
    }
    // The count includes the bare program, so at least six subcommands must have been found.
    EXPECT_GE(Commands.size(), 7u) << "the program lists fewer commands than it has";
}

TEST_F(Completion, BashCompletesEachValueFromItsKind) {
    std::filesystem::create_directories(Folder / "games");
    for (const char* File : {"a.nes", "B.NES", "list.txt", "rom.bin", "dump.rom", "notes"})
        WriteBytes(Folder / File, {1});
    using TSet = std::set<std::string>;
    const TSet Machines = {"0",   "1",   "2",   "3",   "4",   "5",   "6",   "7",   "8",   "9",
                           "10",  "11",  "12",  "13",  "17",  "M01", "M02", "M03", "M04", "M05",
                           "M06", "M07", "M08", "M09", "M10", "M11", "M12", "M13", "M14", "M18"};
    // A trailing space asks for the next word; without one the last word is a prefix, so "M1"
    // keeps M10 to M14 and M18. The sets are compared whole, so an extra offer such as "notes"
    // fails too.
    const std::pair<std::string, TSet> Cases[] = {
        {"romloom-cli ma", {"machines", "make"}},
        {"romloom-cli firmware ", {"import", "status", "verify", "forget", "-h", "--help"}},
        {"romloom-cli info ", Machines},
        {"romloom-cli make --machine ", Machines},
        {"romloom-cli make --machine M1", {"M10", "M11", "M12", "M13", "M14", "M18"}},
        {"romloom-cli make --machine 0 ", {"games", "a.nes", "B.NES"}},
        {"romloom-cli make --machine 0 -o ", {"games", "rom.bin"}},
        {"romloom-cli make --machine 0 --game-list ", {"games", "list.txt"}},
        {"romloom-cli make --firmware ", {"games"}},
        {"romloom-cli extract --machine 0 rom.bin -o ", {"games"}},
        {"romloom-cli inspect --machine 0 ", {"games", "rom.bin", "dump.rom"}},
        {"romloom-cli firmware import --machine 0 ", {"games", "rom.bin", "dump.rom"}},
        {"romloom-cli firmware status --", {"--firmware", "--json", "--help"}},
        {"romloom-cli make --list-w ", {}},
        {"romloom-cli make --no-m", {"--no-music"}},
        {"romloom-cli flash --programmer ch", {"ch341a_spi"}},
    };
    for (const auto& [Line, Expected] : Cases)
        EXPECT_EQ(Complete(Line), Expected) << Line;
}

} // namespace
#endif
