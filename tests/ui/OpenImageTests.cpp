// Open image from the window: the games of a built image written into a
// folder the user chooses and listed in place of the old list.
#include "WindowTest.h"

#include <QDir>

#include "builder/MenuOptions.h"
#include "platform/Paths.h"
#include "builder/Romloom.h"

#include <QAction>
#include <QDir>

class OpenImageTest : public TWindowTest {
protected:
    // An image of machine 0 built from games named as the window names them.
    std::vector<uint8_t> BuildImage(const std::filesystem::path& File) {
        TRomloom Builder = MakeBuilder(0, Firmware);
        Builder.AddGame(Game("one.nes").toStdString(), "ONE");
        Builder.AddGame(
            Game(
                "two.nes",
                {.PrgSize = 0x20000, .ChrSize = 0x20000, .Mapper = 4, .Vertical = false, .Seed = 2})
                .toStdString(),
            "TWO");
        Builder.AddGame(Game("three.nes", {.Seed = 3}).toStdString(), "ONE");
        std::vector<uint8_t> Image = Build(Builder);
        WriteBytes(File, Image);
        return Image;
    }

    void OpenImage(const QStringList& ImageAnswer, const QStringList& FolderAnswer,
                   bool Replace = true) {
        Desktop.YesNoAnswers = {Replace};
        Desktop.FileAnswers.push_back(ImageAnswer);
        Desktop.FileAnswers.push_back(FolderAnswer);
        Action("MenuItemOpenImage")->trigger();
    }
};

TEST_F(OpenImageTest, ListsTheImagesGamesFromTheChosenFolder) {
    std::vector<uint8_t> Image = BuildImage(Dir / "rom.bin");
    Open();
    AddGames(Games({"old.nes"}));
    OpenImage({ToQt(Dir / "rom.bin")}, {ToQt(Dir / "games")});

    ASSERT_EQ(Desktop.Dialogs.size(), 3u); // Add, then the image and the folder
    EXPECT_EQ(Desktop.Dialogs[1].Kind, TDialogKind::OpenFile);
    EXPECT_EQ(Desktop.Dialogs[1].Setup.Caption, "Open image");
    EXPECT_EQ(Desktop.Dialogs[1].Setup.Filters,
              QStringList({"ROM Images (*.bin *.nes)", "All Files (*)"}));
    EXPECT_EQ(Desktop.Dialogs[2].Kind, TDialogKind::Folder);
    EXPECT_EQ(Desktop.Dialogs[2].Setup.Caption, "Folder for the image's games");
    EXPECT_EQ(Desktop.Dialogs[2].Setup.Folder, QDir::fromNativeSeparators(ToQt(Dir.Path())));
    // The synthetic firmware's own list values lie beyond the boxes' choices:
    // the boxes stay at default, which keeps them, and the window says so.
    QString List = QDir::toNativeSeparators(ToQt(Dir / "games" / "games.txt"));
    EXPECT_EQ(Desktop.Errors,
              QStringList({"4 options of the game list could not be used:\n\n" + List +
                           ":1: --list-x 129 is beyond the window's choices (0 to 31); the box is "
                           "left at default\n" +
                           List +
                           ":1: --list-y 32 is beyond the window's choices (0 to 31); the box is "
                           "left at default\n" +
                           List +
                           ":1: --list-w 136 is beyond the window's choices (1 to 32); the box is "
                           "left at default\n" +
                           List +
                           ":1: --list-h 69 is beyond the window's choices (1 to 15); the box is "
                           "left at default"}));
    // The list held a game, so the window asked first.
    EXPECT_EQ(Desktop.Questions,
              QStringList({"The games of " + QDir::toNativeSeparators(ToQt(Dir / "rom.bin")) +
                           " will replace the game in the list. Go on?"}));

    auto In = [&](const char* Name) {
        return Utf8FromPath(std::filesystem::absolute(Dir / "games") / Name);
    };
    EXPECT_EQ(RowFiles(), std::vector<std::string>({In("ONE.nes"), In("TWO.nes"), In("ONE_.nes")}));
    EXPECT_EQ(Column(ColumnName), QStringList({"ONE", "TWO", "ONE"}));
    EXPECT_EQ(Column(ColumnMapper), QStringList({"0", "4", "0"}));
    EXPECT_EQ(Column(ColumnMirror), QStringList({"V", "H", "V"}));

    // Make builds the image it came from.
    SetOutput(ToQt(Dir / "again.bin"));
    Button("ButtonMake")->click();
    EXPECT_TRUE(ReadBytes(Dir / "again.bin") == Image);
}

TEST_F(OpenImageTest, CancellingEitherDialogChangesNothing) {
    BuildImage(Dir / "rom.bin");
    Open();
    AddGames(Games({"old.nes"}));
    for (const auto& [ImageAnswer, FolderAnswer] :
         {std::pair<QStringList, QStringList>{{}, {ToQt(Dir / "games")}},
          std::pair<QStringList, QStringList>{{ToQt(Dir / "rom.bin")}, {}}}) {
        OpenImage(ImageAnswer, FolderAnswer);
        Desktop.FileAnswers.clear();
        EXPECT_EQ(Column(ColumnName), QStringList({"OLD"}));
        EXPECT_FALSE(std::filesystem::exists(Dir / "games"));
        EXPECT_TRUE(Desktop.Errors.isEmpty());
    }
    EXPECT_EQ(Desktop.Dialogs.back().Kind, TDialogKind::Folder);
}

TEST_F(OpenImageTest, AnsweringNoKeepsTheListAndAnEmptyListIsNotAskedAbout) {
    BuildImage(Dir / "rom.bin");
    Open();
    AddGames(Games({"old.nes", "older.nes"}));
    OpenImage({ToQt(Dir / "rom.bin")}, {ToQt(Dir / "games")}, false);
    ASSERT_EQ(Desktop.Questions.size(), 1);
    EXPECT_TRUE(Desktop.Questions[0].contains("will replace the 2 games in the list"));
    EXPECT_EQ(Column(ColumnName), QStringList({"OLD", "OLDER"}));
    EXPECT_EQ(Desktop.Dialogs.back().Kind, TDialogKind::OpenFile); // no folder asked for
    EXPECT_FALSE(std::filesystem::exists(Dir / "games"));
    Desktop.FileAnswers.clear(); // the folder answer that was never asked for

    ClearList();
    OpenImage({ToQt(Dir / "rom.bin")}, {ToQt(Dir / "games")}, false);
    EXPECT_EQ(Desktop.Questions.size(), 1);
    EXPECT_EQ(List()->RowCount(), 3);
}

TEST_F(OpenImageTest, AnImageThatDoesNotReadIsReportedAndTheListStays) {
    WriteBytes(Dir / "short.bin", {1, 2, 3});
    Open();
    AddGames(Games({"old.nes"}));
    OpenImage({ToQt(Dir / "short.bin")}, {ToQt(Dir / "games")});
    EXPECT_EQ(Desktop.Errors,
              QStringList({"the image is 3 bytes long; images of Mini/Micro Arcade Machine "
                           "(240-in-1) [white] are 8,388,608 bytes (8,388,624 with header)"}));
    EXPECT_EQ(Column(ColumnName), QStringList({"OLD"}));
    EXPECT_FALSE(std::filesystem::exists(Dir / "games"));
}

// The image's menu options and its open menu's title come with its games:
// every option control takes them (one set otherwise before is reset), and
// Make builds the image byte for byte, also from a title with characters the
// machine cannot show.
TEST_F(OpenImageTest, TheImagesOptionsAndTitleComeWithItsGames) {
    std::filesystem::create_directory(Dir / "no firmware");
    TRomloom Builder = MakeBuilder(0, Dir / "no firmware");
    Builder.Input().Options = {.ListX = 3, .NoMusic = true, .Title = R"( Say "Hi"; a\b\ )"};
    Builder.AddGame(Game("one.nes").toStdString(), "ONE");
    std::vector<uint8_t> Image = Build(Builder);
    ASSERT_TRUE(Builder.UsedOpenMenu());
    WriteBytes(Dir / "rom.bin", Image);

    Open(TChunkStore({Dir / "no firmware"}));
    ChooseMachine(0);
    Toggle("CheckBoxHackNoMenuGameNumbers");
    OpenImage({ToQt(Dir / "rom.bin")}, {ToQt(Dir / "games")});
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    EXPECT_EQ(Box("ComboBoxHackMenuGameListX")->currentText(), "3");
    EXPECT_TRUE(Check("CheckBoxHackNoMenuMusic")->isChecked());
    EXPECT_FALSE(Check("CheckBoxHackNoMenuGameNumbers")->isChecked());
    // as the menu shows it: the machine has no quotes, ";" or backslash
    EXPECT_EQ(Text("EditMenuTitle"), " SAY HI AB ");

    SetOutput(ToQt(Dir / "again.bin"));
    Button("ButtonMake")->click();
    EXPECT_TRUE(ReadBytes(Dir / "again.bin") == Image);
}

// Files of the names the image's games and list get are replaced only when
// the user says so: the question names them, No is the default, and No
// writes nothing and keeps the list.
TEST_F(OpenImageTest, FilesOfTheSameNamesAreReplacedOnlyWhenTheUserSaysSo) {
    std::vector<uint8_t> Image = BuildImage(Dir / "rom.bin");
    const std::vector<uint8_t> Mine = {'m', 'i', 'n', 'e'};
    std::filesystem::create_directory(Dir / "games");
    WriteBytes(Dir / "games" / "games.txt", Mine);
    Open();
    QString Folder = QDir::toNativeSeparators(ToQt(Dir / "games"));
    auto Native = [&](const char* Name) {
        return QDir::toNativeSeparators(ToQt(std::filesystem::absolute(Dir / "games") / Name));
    };

    OpenImage({ToQt(Dir / "rom.bin")}, {ToQt(Dir / "games")}, false);
    ASSERT_EQ(Desktop.Asked.size(), 1u);
    EXPECT_EQ(Desktop.Asked[0].Text, Folder + " already holds a file named games.txt. Replace it?");
    EXPECT_EQ(Desktop.Asked[0].Details, Native("games.txt"));
    EXPECT_TRUE(Desktop.Asked[0].DefaultNo);
    EXPECT_EQ(List()->RowCount(), 0);
    EXPECT_EQ(ReadBytes(Dir / "games" / "games.txt"), Mine);
    EXPECT_FALSE(std::filesystem::exists(Dir / "games" / "ONE.nes"));

    WriteBytes(Dir / "games" / "ONE.nes", Mine);
    OpenImage({ToQt(Dir / "rom.bin")}, {ToQt(Dir / "games")}, true);
    ASSERT_EQ(Desktop.Asked.size(), 2u);
    EXPECT_EQ(Desktop.Asked[1].Text, Folder + " already holds 2 files of the same names: "
                                              "ONE.nes, games.txt. Replace them?");
    EXPECT_EQ(Desktop.Asked[1].Details, Native("ONE.nes") + "\n" + Native("games.txt"));
    // Only the note on the synthetic firmware's list values (see above).
    ASSERT_EQ(Desktop.Errors.size(), 1) << Desktop.Errors.join("\n").toStdString();
    EXPECT_TRUE(Desktop.Errors[0].startsWith("4 options of the game list"))
        << Desktop.Errors[0].toStdString();
    EXPECT_EQ(Column(ColumnName), QStringList({"ONE", "TWO", "ONE"}));
    EXPECT_NE(ReadBytes(Dir / "games" / "ONE.nes"), Mine);
    SetOutput(ToQt(Dir / "again.bin"));
    Button("ButtonMake")->click();
    EXPECT_TRUE(ReadBytes(Dir / "again.bin") == Image);
}

// The image's machine is known before anything is asked; the window offers
// to switch to it, and the dialog starts in the output's folder.
TEST_F(OpenImageTest, AnImageOfAnotherMachineOffersToSwitchFirst) {
    BuildImage(Dir / "rom.bin");
    for (bool Switch : {false, true}) {
        Open();
        SetOutput(ToQt(Dir / "out" / "bittboy.bin"));
        ChooseMachine(8);
        Desktop.YesNoAnswers = {Switch};
        Desktop.FileAnswers = {{ToQt(Dir / "rom.bin")}, {ToQt(Dir / "games")}};
        Action("MenuItemOpenImage")->trigger();
        // Dialogs[0] chose the output.
        EXPECT_EQ(Desktop.Dialogs[1].Setup.Folder, QDir::fromNativeSeparators(ToQt(Dir / "out")));
        ASSERT_EQ(Desktop.Asked.size(), 1u);
        EXPECT_EQ(Desktop.Asked[0].Text,
                  QDir::toNativeSeparators(ToQt(Dir / "rom.bin")) +
                      " holds an image of Mini/Micro Arcade Machine (240-in-1) [white], not of "
                      "BittBoy (300-in-1).\n\nSwitch to Mini/Micro Arcade Machine (240-in-1) "
                      "[white] and open it?");
        EXPECT_EQ(Form->Machine(), Switch ? 0 : 8);
        EXPECT_EQ(Desktop.Dialogs.size(), Switch ? 3u : 2u) << "the folder is asked after";
        EXPECT_EQ(List()->RowCount(), Switch ? 3 : 0);
        Restart();
    }
}
