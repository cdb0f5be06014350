// Chosen and tidied names, sorting, each row's verdict, the gauges under the
// list and the report of the last Make (names typed with F2 are among the
// name editing tests).
#include "WindowTest.h"

#include "base/Checksums.h"
#include "base/Error.h"
#include "platform/Paths.h"

#include <cerrno>
#include <ctime>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace {

namespace fs = std::filesystem;

// CPU time the calling thread has used, in ms.
double ThreadCpuMs() {
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return double(Now.tv_sec) * 1e3 + double(Now.tv_nsec) / 1e6;
}

class NamesWindowTest : public TWindowTest {
protected:
    QString Verdict(int Row) const {
        return List()->Cell(Row, ColumnName, VerdictRole).toString();
    }
    QString Gauges() const { return Find<QLabel>("LabelGauges")->text(); }
};

std::string TextOf(const std::vector<uint8_t>& Bytes) {
    return std::string(Bytes.begin(), Bytes.end());
}

// Windows' text files: lists behind the UTF-8 mark, lines ended by CR LF.
#ifdef _WIN32
constexpr char ListMark[] = "\xEF\xBB\xBF";
constexpr char LineEnd[] = "\r\n";
#else
constexpr char ListMark[] = "";
constexpr char LineEnd[] = "\n";
#endif

} // namespace

TEST_F(NamesWindowTest, TidyNamesLeavesTypedNamesAndUnselectedRowsAlone) {
    Open();
    AddGames(Games({"Zelda, The (U) [!].nes", "Puzzle_Time.nes", "Mine.nes", "Skip (E).nes"}));
    Form->SetChosenName(2, "Typed (U)");
    SelectRows({0, 1, 2});
    Action("MenuItemGameTidyNames")->trigger();
    EXPECT_EQ(Column(ColumnName),
              QStringList({"THE ZELDA", "PUZZLE TIME", "TYPED (U)", "SKIP (E)"}));
    // Saved as chosen names, so a list keeps them.
    Desktop.FileAnswers.push_back({ToQt(Dir / "tidy.txt")});
    Button("ToolButtonGameListSave")->click();
    EXPECT_EQ(TextOf(ReadBytes(Dir / "tidy.txt")),
              ListMark + (Dir / "Zelda, The (U) [!].nes").string() + "|The Zelda\r\n" +
                  (Dir / "Puzzle_Time.nes").string() + "|Puzzle Time\r\n" +
                  (Dir / "Mine.nes").string() + "|Typed (U)\r\n" + (Dir / "Skip (E).nes").string() +
                  "\r\n");
}

TEST_F(NamesWindowTest, SortByNameIsStableAndKeepsTheSelection) {
    Open();
    AddGames(Games({"b.nes", "A2.nes", "c.nes", "a2.nes", "Beta.nes"}));
    SelectRows({2});
    Action("MenuItemGameSortByName")->trigger();
    EXPECT_EQ(Column(ColumnName), QStringList({"A2", "A2", "B", "BETA", "C"}));
    std::vector<std::string> Files = RowFiles();
    EXPECT_EQ(fs::path(Files[0]).filename(), "A2.nes"); // equal menu names keep their order
    EXPECT_EQ(fs::path(Files[1]).filename(), "a2.nes");
    EXPECT_EQ(SelectedRows(), std::vector<int>{4});
    EXPECT_EQ(Column(ColumnNumber), QStringList({"1", "2", "3", "4", "5"}));
}

TEST_F(NamesWindowTest, EachRowShowsItsVerdictForTheCurrentMachine) {
    Open();
    AddGames({Game("Good.nes"), Game("Axrom.nes", {.Mapper = 7, .Seed = 2}), Game("Copy.nes")});
    EXPECT_EQ(Verdict(0), "ok");
    EXPECT_EQ(Verdict(1), "refused");
    EXPECT_EQ(Verdict(2), "warning");
    for (int Row = 0; Row < 3; ++Row)
        EXPECT_FALSE(List()->Cell(Row, ColumnName, Qt::DecorationRole).value<QIcon>().isNull()) << Row;
    QString Path = ToQt(Dir / "Axrom.nes");
    EXPECT_EQ(List()->Cell(1, ColumnMapper, Qt::ToolTipRole).toString(), Path + "\nerror: mapper 7 not supported");
    EXPECT_EQ(List()->Cell(2, ColumnName, Qt::ToolTipRole).toString(),
              ToQt(Dir / "Copy.nes") + "\nwarning: the same game data as game 1");
    EXPECT_EQ(List()->Cell(0, ColumnName, Qt::ToolTipRole).toString(), ToQt(Dir / "Good.nes"));
    // The launch records of machine 2 take mapper 7: only the warning is left.
    ChooseMachine(2);
    EXPECT_EQ(Verdict(1), "warning");
    EXPECT_FALSE(Form->LastCheck().Refused(1));
}

// Thirty 512 KiB PRG games fill the BittBoy's first 16 MiB half, so the last
// game's CHR lands above it. The marks and the ROM space gauge follow "PRG
// and CHR in One Half" at once, with the ROM space Make then reports.
TEST_F(NamesWindowTest, MarksAndGaugesFollowPrgAndChrInOneHalfAsMakeDoes) {
    Open();
    ChooseMachine(8);
    QString Filler = Game("Filler.nes", {.PrgSize = 0x80000, .ChrSize = 0});
    QString Split = Game("Split.nes", {.PrgSize = 0x80000, .ChrSize = 0x40000, .Mapper = 4});
    QStringList Files;
    for (int i = 0; i < 30; ++i)
        Files << Filler;
    AddGames(Files << Split);
    SetOutput(ToQt(Dir / "rom.bin"));
    auto GaugeSpace = [&] {
        QString Text = Gauges();
        return Text.mid(Text.indexOf("ROM space: ") + 11).section('%', 0, 0);
    };
    // What Make's box says, with the warning icon or without.
    auto MakeSpace = [&] {
        Desktop.Informations.clear();
        Desktop.Warnings.clear();
        Button("ButtonMake")->click();
        QStringList Shown = Desktop.Informations + Desktop.Warnings;
        EXPECT_FALSE(Shown.isEmpty()) << Desktop.Errors.join("\n").toStdString();
        if (Shown.isEmpty())
            return QString();
        return Shown[0].section('\n', 0, 0).mid(16).section('%', 0, 0);
    };
    EXPECT_EQ(Verdict(30), "warning");
    EXPECT_TRUE(List()->Cell(30, ColumnName, Qt::ToolTipRole).toString().endsWith(
        "\nwarning: its PRG and CHR data lie in different 16 MiB halves of the image; the "
        "machine may show it without graphics"));
    QString Default = GaugeSpace();
    EXPECT_EQ(MakeSpace(), Default);

    Toggle("CheckBoxSameHalf");
    EXPECT_EQ(Verdict(30), "ok");
    QString SameHalf = GaugeSpace();
    EXPECT_NE(SameHalf, Default);
    EXPECT_EQ(MakeSpace(), SameHalf);
}

TEST_F(NamesWindowTest, GaugesShowGamesNameRoomAndRomSpace) {
    Open();
    AddGames(Games({"Alpha.nes", "Beta.nes"}));
    // Names: "ALPHA" and "BETA", an end byte each. ROM: machine 0's 8 MiB less
    // its windows' 0x7DA000 bytes, and two games of 40 KiB: 237,568 bytes.
    EXPECT_EQ(Gauges(), "Games: 2 of 240    Name room: 11 of 2,518 bytes\nROM space: 2.83% used");
    // The FC Pocket: 64 MiB, of which 0xE0000 bytes lie outside its windows.
    ChooseMachine(7);
    EXPECT_EQ(Gauges(), "Games: 2 of 600    Name room: 11 of 8,192 bytes\nROM space: 1.49% used");
    SelectRows({0, 1});
    Action("MenuItemGameRemove")->trigger();
    EXPECT_EQ(Gauges(), "Games: 0 of 600    Name room: 0 of 8,192 bytes\nROM space: 1.37% used");
}

// The check runs on every change; for 600 rows it takes under 50 ms.
TEST_F(NamesWindowTest, SixHundredRowsAreCheckedQuickly) {
    Open();
    ChooseMachine(7);
    QStringList Many;
    for (int i = 0; i < 600; ++i)
        Many << Game("game " + std::to_string(i) + ".nes",
                     {.PrgSize = 0x4000, .ChrSize = 0x2000, .Seed = uint8_t(i)});
    AddGames(Many);
    ASSERT_EQ(List()->RowCount(), 600);
    // CPU time of this thread, which runs the check: a loaded machine's other work does not count.
    double Quickest = 1e9;
    for (int Round = 0; Round < 6; ++Round) {
        double Start = ThreadCpuMs();
        Toggle("CheckBoxHackNoMenuGameNumbers"); // refits every name and checks again
        Quickest = std::min(Quickest, ThreadCpuMs() - Start);
    }
    EXPECT_LT(Quickest, 50) << "ms of CPU time for one refit and check of 600 rows";
    EXPECT_TRUE(Gauges().startsWith("Games: 600 of 600"));
}

TEST_F(NamesWindowTest, SaveReportHoldsTheLastMakesImage) {
    Open();
    AddGames(Games({"Alpha.nes", "Beta.nes"}));
    SetOutput(ToQt(Dir / "rom.bin"));
    EXPECT_FALSE(Button("ButtonSaveReport")->isEnabled());
    Button("ButtonMake")->click();
    ASSERT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    EXPECT_TRUE(Button("ButtonSaveReport")->isEnabled());
    Desktop.FileAnswers.push_back({ToQt(Dir / "report.txt")});
    Button("ButtonSaveReport")->click();
    ASSERT_FALSE(Desktop.Dialogs.empty());
    EXPECT_EQ(Desktop.Dialogs.back().Setup.Caption, "Save build report");
    // The proposed name lies beside the image.
    EXPECT_EQ(Desktop.Dialogs.back().Setup.FileName,
              QDir::toNativeSeparators(ToQt(std::filesystem::absolute(Dir / "rom-report.txt"))));
    EXPECT_EQ(Desktop.Dialogs.back().Setup.Folder,
              QDir::fromNativeSeparators(ToQt(std::filesystem::absolute(Dir.Path()))));
    std::vector<uint8_t> Image = ReadBytes(Dir / "rom.bin");
    std::string Report = TextOf(ReadBytes(Dir / "report.txt"));
    EXPECT_NE(Report.find(Format("CRC32:          %08X", Crc32(Image)) + LineEnd),
              std::string::npos)
        << Report;
    EXPECT_NE(Report.find("SHA-256:        " + HexDigits(Sha256(Image)) + LineEnd),
              std::string::npos);
    EXPECT_NE(Report.find("   1  ALPHA  "), std::string::npos);
}

TEST_F(NamesWindowTest, MakeFailureSelectsTheGameAndNamesItsFile) {
    Open();
    AddGames({Game("Good.nes"), Game("Axrom.nes", {.Mapper = 7, .Seed = 2}),
              Game("Last.nes", {.Seed = 3})});
    SetOutput(ToQt(Dir / "rom.bin"));
    SelectRows({0});
    Button("ButtonMake")->click();
    EXPECT_EQ(Desktop.Errors, QStringList({ToQt(Dir / "Axrom.nes") + ": mapper 7 not supported."}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(List()->CurrentRow(), 1);
    EXPECT_FALSE(Button("ButtonSaveReport")->isEnabled());
}

TEST_F(NamesWindowTest, MakeNamesTheFirstRefusedRowAndCountsTheOthers) {
    Open();
    AddGames({Game("Good.nes"), Game("Axrom.nes", {.Mapper = 7, .Seed = 2}),
              Game("Fine.nes", {.Seed = 3}), Game("Mmc2.nes", {.Mapper = 9, .Seed = 4}),
              Game("Mmc5.nes", {.Mapper = 5, .Seed = 5})});
    SetOutput(ToQt(Dir / "rom.bin"));
    Button("ButtonMake")->click();
    EXPECT_EQ(Desktop.Errors,
              QStringList({ToQt(Dir / "Axrom.nes") +
                           ": mapper 7 not supported.\n\nGame 2 is the first refused row; 2 more "
                           "are refused, marked in red in the list."}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
    EXPECT_FALSE(std::filesystem::exists(Dir / "rom.bin"));
}

TEST_F(NamesWindowTest, ListMessageNamesOneLineOrTwentyAndCountsTheRest) {
    Open();
    AddGames(Games({"Good.nes"}));
    std::string Good = (Dir / "Good.nes").string();
    WriteBytes(Dir / "one.txt", std::vector<uint8_t>{'x', '.', 'n', 'e', 's', '\n'});
    std::string Lines = Good + "\n";
    for (int i = 0; i < 23; ++i)
        Lines += "gone" + std::to_string(i) + ".nes\n";
    WriteBytes(Dir / "many.txt", std::vector<uint8_t>(Lines.begin(), Lines.end()));

    Form->LoadGameList(ToQt(Dir / "one.txt"));
    ASSERT_EQ(Desktop.Errors.size(), 1);
    EXPECT_EQ(Desktop.Errors[0], "1 line of the game list could not be used:\n\n" +
                                     ToQt(Dir / "one.txt") + ":1: cannot open file \"x.nes\". " +
                                     QString::fromStdString(SystemReason(ENOENT)));
    Form->LoadGameList(ToQt(Dir / "many.txt"));
    ASSERT_EQ(Desktop.Errors.size(), 2);
    QStringList Shown = Desktop.Errors[1].split('\n');
    EXPECT_EQ(Shown.front(), "23 lines of the game list could not be used:");
    EXPECT_EQ(Shown.size(), 2 + 20 + 1);
    EXPECT_TRUE(Shown[2].startsWith(ToQt(Dir / "many.txt") + ":2: ")) << Shown[2].toStdString();
    EXPECT_EQ(Shown.back(), "and 3 more");
    EXPECT_EQ(Column(ColumnName), QStringList({"GOOD"}));
}

TEST_F(NamesWindowTest, SaveReportTellsTheLastMakesResult) {
    Open();
    AddGames(Games({"Alpha.nes"}));
    SetOutput(ToQt(Dir / "rom.bin"));
    Button("ButtonMake")->click();
    // A warning: the test's firmware fails its checks.
    ASSERT_EQ(Desktop.Warnings.size(), 1);
    QString Result = Desktop.Warnings[0].section('\n', 0, 0); // "ROM Space Used: 2.37%"
    EXPECT_EQ(Button("ButtonSaveReport")->toolTip(),
              "Save the report of the last Make (" + Result + ")");
}

TEST_F(NamesWindowTest, ARowNamesTheCharactersItsMenuNameLeavesOut) {
    Open();
    AddGames(Games({"Tom & Jerry.nes", "Plain.nes"}));
    // A file's name keeps its fitting byte for byte, with the warning.
    EXPECT_EQ(Column(ColumnName)[0], "TOM  JERRY");
    EXPECT_EQ(Verdict(0), "warning");
    EXPECT_TRUE(List()->Cell(0, ColumnName, Qt::ToolTipRole).toString().contains(
        "warning: menu name leaves out \"&\": the machine cannot show"))
        << List()->Cell(0, ColumnName, Qt::ToolTipRole).toString().toStdString();
    // A chosen name gets plain letters and no double blank; what is left out is named.
    Form->SetChosenName(1, QString::fromUtf8("Zélda Quest \xF0\x9F\x8E\xAE Deluxe"));
    EXPECT_EQ(Column(ColumnName)[1], "ZELDA QUEST DELUXE");
    EXPECT_EQ(Verdict(1), "warning");
    EXPECT_TRUE(List()->Cell(1, ColumnName, Qt::ToolTipRole).toString().contains("menu name leaves out"));
}
