// The window and the command line on the same input: the same menu names,
// the same notices (each in its own words) and the same image bytes.
#include "WindowTest.h"

#include "cli/Notices.h"
#include "machines/Catalog.h"
#include "platform/Paths.h"
#include "support/ChildProcess.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct TParityCase {
    const char* What;
    uint32_t Machine;
    std::vector<std::string> Games;
    bool Tidy;                      // Tidy names on every row; --tidy-names
    std::string Title;              // the title box; --title
    std::vector<TNoticeKind> Kinds; // the notices both get, in the window's order
};

const TParityCase Cases[] = {
    // No firmware of the BittBoy: the open menu stands in, with the title.
    {"open menu, tidied names, a name that loses a character",
     8,
     {"Zélda Adventure, The (E).nes", "Rock ~ Roll.nes"},
     true,
     "Mine",
     {TNoticeKind::NameLeftOut, TNoticeKind::OpenMenuUsed}},
    // The synthetic firmware of machine 0 fails its checks; it shows its own title.
    {"stock firmware that fails its checks, a title it ignores",
     0,
     {"Zélda Adventure, The (E).nes", "Second.nes"},
     false,
     "Mine",
     {TNoticeKind::NameLeftOut, TNoticeKind::FirmwareFailsChecks, TNoticeKind::TitleIgnored}},
    // No firmware of the SY-888B: its open menu shows 26 of a line's 30 cells.
    {"open menu, a name fitted to the columns it shows",
     3,
     {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123.nes", "Short.nes"},
     false,
     "",
     {TNoticeKind::OpenMenuUsed}},
};

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);) {
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        Result.push_back(Line);
    }
    return Result;
}

class ParityTest : public TWindowTest {};

} // namespace

TEST_F(ParityTest, WindowAndCommandLineGiveTheSameNamesNoticesAndBytes) {
    for (const TParityCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Open();
        ChooseMachine(Case.Machine);
        QStringList Files = Games(Case.Games);
        AddGames(Files);
        if (Case.Tidy) {
            Action("MenuItemSelectAll")->trigger();
            Action("MenuItemGameTidyNames")->trigger();
        }
        Find<QLineEdit>("EditMenuTitle")->setText(QString::fromStdString(Case.Title));
        fs::path Built = Dir / (std::to_string(Case.Machine) + "-window.bin");
        SetOutput(ToQt(Built));
        Button("ButtonMake")->click();
        ASSERT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
        std::vector<TNotice> Notices = Form->LastBuildNotices();
        std::vector<TNoticeKind> Kinds;
        for (const TNotice& Notice : Notices)
            Kinds.push_back(Notice.Kind);
#ifndef _WIN32
        // Under Windows the test's narrow file names carry other characters, so other notices.
        EXPECT_EQ(Kinds, Case.Kinds);
#endif

        std::vector<std::string> Args = {"make",
                                         "--machine",
                                         std::to_string(Case.Machine),
                                         "-o",
                                         (Dir / "cli.bin").string(),
                                         "--json"};
        // A folder named with --firmware must hold the machine's chunks; without any,
        // both front ends stand the open menu in.
        std::string FirstChunk = FindMachine(Case.Machine)->Firmware.front().Name;
        if (fs::exists(Firmware / (FirstChunk + ".bin")))
            Args.insert(Args.end(), {"--firmware", Firmware.string()});
        if (Case.Tidy)
            Args.push_back("--tidy-names");
        Args.insert(Args.end(), {"--title", Case.Title});
        std::vector<TBuildGame> Games;
        for (const QString& File : Files) {
            Args.push_back(File.toStdString());
            Games.push_back({File.toStdString(), "", false, "", 0});
        }
        fs::create_directories(Dir / "scratch");
        TChildResult Cli = RunCli(Args, Dir / "scratch");
        ASSERT_EQ(Cli.ExitCode, 0) << Cli.Stderr;

        // The same image, byte for byte.
        std::vector<uint8_t> Window = ReadBytes(Built), Made = ReadBytes(Dir / "cli.bin");
        ASSERT_EQ(Window.size(), Made.size());
        auto Differ = std::mismatch(Window.begin(), Window.end(), Made.begin());
        EXPECT_TRUE(Differ.first == Window.end())
            << "first difference at " << (Differ.first - Window.begin());
        // The same menu names.
        QStringList CliNames;
        nlohmann::json Json = nlohmann::json::parse(Cli.Stdout);
        for (const auto& Game : Json["games"])
            if (Game["visible"].get<bool>())
                CliNames << QString::fromStdString(Game["name"].get<std::string>());
        EXPECT_EQ(Column(ColumnName), CliNames);
        // The same notices: each of the window's, in the command line's words,
        // is one of its warning lines, and it has no other.
        std::vector<std::string> Expected;
        for (const TNotice& Notice : Notices)
            Expected.push_back("romloom-cli: warning: " +
                               PrintableText(NoticeText(Notice, Games, Case.Machine)));
        std::vector<std::string> Printed = Lines(Cli.Stderr);
        std::sort(Expected.begin(), Expected.end());
        std::sort(Printed.begin(), Printed.end());
        EXPECT_EQ(Printed, Expected);
        Restart();
    }
}

// The window shows every notice of the build in its own words: the remedy as
// a button or a check box, never as a command.
TEST_F(ParityTest, MakeShowsTheFirmwareThatFailsItsChecksInTheWindowsWords) {
    Open();
    AddGames(Games({"Game.nes"}));
    Find<QLineEdit>("EditMenuTitle")->setText("Mine");
    SetOutput(ToQt(Dir / "rom.bin"));
    Button("ButtonMake")->click();
    EXPECT_TRUE(Desktop.Informations.isEmpty());
    ASSERT_EQ(Desktop.Warnings.size(), 1);
    QStringList Paragraphs = Desktop.Warnings[0].split("\n\n");
    ASSERT_EQ(Paragraphs.size(), 3) << Desktop.Warnings[0].toStdString();
    EXPECT_EQ(Paragraphs[1],
              "The firmware of Mini/Micro Arcade Machine (240-in-1) [white] in use fails 9 of its "
              "12 checks, so flash will refuse this image. It was found in " +
                  QDir::toNativeSeparators(ToQt(Firmware)) + ".");
    EXPECT_EQ(Paragraphs[2], "The title is ignored: the image carries the firmware of Mini/Micro "
                             "Arcade Machine (240-in-1) [white], whose menu shows its own title.");
}
