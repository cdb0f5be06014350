// The window with the system's own desktop, as it runs on Linux and on
// Windows: its title, rows and verdicts from a list file, the image Make
// writes against romloom-cli's, the real error box and machine information
// window, and the folders it starts with on Windows.
#include "WindowTest.h"

#include "firmware/ChunkStore.h"
#include "support/ChildProcess.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <memory>

namespace {

// Once a modal dialog is up and on the screen, hands it to Look and closes
// it; Look sees it inside the dialog's own event loop. A dialog that is not
// on the screen within five seconds is closed without Look.
void WhenModalShows(const std::function<void(QDialog&)>& Look) {
    auto* Poll = new QTimer;
    auto Clock = std::make_shared<QElapsedTimer>();
    Clock->start();
    QObject::connect(Poll, &QTimer::timeout, [Poll, Look, Clock] {
        auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        bool OnScreen = Dialog && Dialog->isVisible() && Dialog->windowHandle() &&
                        Dialog->windowHandle()->isExposed();
        bool TooLate = Clock->elapsed() > 5000;
        if (!OnScreen && !(TooLate && Dialog))
            return;
        Poll->stop();
        Poll->deleteLater();
        if (OnScreen)
            Look(*Dialog);
        Dialog->reject();
    });
    Poll->start(20);
}

#ifdef _WIN32
// The folder of a file shown in a path box, with Qt's separators.
QString FolderOf(const QString& Shown) {
    return QFileInfo(QDir::fromNativeSeparators(Shown)).absolutePath();
}
#endif

} // namespace

class PlatformTest : public TWindowTest {
public:
    // The window on the real desktop: real message boxes and dialogs.
    void OpenOnTheDesktop() {
        Form = std::make_unique<TFormMain>(RealDesktop, TChunkStore({Firmware}));
    }

    QString Verdict(int Row) const {
        return List()->Cell(Row, ColumnName, VerdictRole).toString();
    }

    TQtDesktop RealDesktop;
};

TEST_F(PlatformTest, StartsToItsWindowWithTitleAndVersion) {
    OpenOnTheDesktop();
    Form->show();
    ASSERT_TRUE(WaitFor([&] {
        return Form->isVisible() && Form->windowHandle() && Form->windowHandle()->isExposed();
    }));
    EXPECT_EQ(Form->windowTitle(), "Romloom - 1.8.1");
    EXPECT_FALSE(Form->windowIcon().isNull());
}

TEST_F(PlatformTest, ListFileAddsItsGamesWithTheirVerdicts) {
    Open();
    QString Good = Game("Good.nes");
    QString Refused = Game("Axrom.nes", {.Mapper = 7, .Seed = 2});
    WriteBytes(Dir / "list.txt", [&] {
        std::string Text = Good.toStdString() + "\r\n" + Refused.toStdString() + " | Box Fort\r\n";
        return std::vector<uint8_t>(Text.begin(), Text.end());
    }());
    Desktop.FileAnswers.push_back({ToQt(Dir / "list.txt")});
    Button("ToolButtonGameListLoad")->click();
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    ASSERT_EQ(List()->RowCount(), 2);
    EXPECT_EQ(Column(ColumnName), QStringList({"GOOD", "BOX FORT"}));
    EXPECT_EQ(Verdict(0), "ok");
    EXPECT_EQ(Verdict(1), "refused");
}

TEST_F(PlatformTest, MakeWritesTheSameImageAsTheCommandLine) {
    Open();
    ChooseMachine(1);
    QStringList Files = Games({"Sky Lark.nes", "Deep Mine (U).nes", "Tiny Tank.nes"});
    AddGames(Files);
    Toggle("CheckBoxHackNoMenuMusic");
    Toggle("CheckBoxHackNoMenuTitle");
    std::filesystem::path Window = Dir / "window.bin", Cli = Dir / "cli.bin";
    SetOutput(ToQt(Window));
    Button("ButtonMake")->click();
    ASSERT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();

    std::vector<std::string> Arguments = {
        "make",       "--machine",  "1",  "--firmware", Firmware.string(),
        "--no-music", "--no-title", "-o", Cli.string()};
    for (const QString& File : Files)
        Arguments.push_back(File.toStdString());
    std::filesystem::create_directory(Dir / "scratch");
    TChildResult Result = RunCli(Arguments, Dir / "scratch");
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    std::vector<uint8_t> FromWindow = ReadBytes(Window);
    EXPECT_FALSE(FromWindow.empty());
    EXPECT_TRUE(FromWindow == ReadBytes(Cli)) << "the window's and romloom-cli's images differ";
}

TEST_F(PlatformTest, FailingMakeShowsTheErrorBoxNamingTheGame) {
    OpenOnTheDesktop();
    Form->show();
    QString Good = Game("Good.nes", {.Seed = 2});
    QString Refused = Game("Axrom.nes", {.Mapper = 7});
    // The real desktop's Add opens a file dialog: the rows come from a list file.
    WriteBytes(Dir / "list.txt", [&] {
        std::string Text = Good.toStdString() + "\r\n" + Refused.toStdString() + "\r\n";
        return std::vector<uint8_t>(Text.begin(), Text.end());
    }());
    Form->LoadGameList(ToQt(Dir / "list.txt"));
    ASSERT_EQ(List()->RowCount(), 2);
    Find<QLineEdit>("EditFileOutput")->setText(ToQt(Dir / "rom.bin"));
    QString Caption, Text;
    bool Shown = false;
    WhenModalShows([&](QDialog& Dialog) {
        auto* Box = qobject_cast<QMessageBox*>(&Dialog);
        ASSERT_NE(Box, nullptr);
        Shown = Box->isVisible();
        Caption = Box->windowTitle();
        Text = Box->text();
    });
    Button("ButtonMake")->click();
    EXPECT_TRUE(Shown);
    EXPECT_EQ(Caption, "Romloom");
    EXPECT_EQ(Text, Refused + ": mapper 7 not supported.");
    EXPECT_FALSE(std::filesystem::exists(Dir / "rom.bin"));
}

TEST_F(PlatformTest, MachineInformationWindowOpensForTheChosenMachine) {
    OpenOnTheDesktop();
    Form->show();
    ChooseMachine(1);
    QString Title;
    bool Shown = false;
    WhenModalShows([&](QDialog& Dialog) {
        Shown = true;
        Title = Dialog.windowTitle();
    });
    Button("ButtonMachineInfo")->click();
    EXPECT_TRUE(Shown);
    EXPECT_FALSE(Title.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

#ifdef _WIN32
// Firmware in %APPDATA%\Romloom\firmware and the output in Documents, as
// Windows programs keep them; the test program's environment points APPDATA
// at a temporary folder.
TEST_F(PlatformTest, WindowsFoldersAreTheDefaults) {
    QString AppData = qEnvironmentVariable("APPDATA");
    ASSERT_FALSE(AppData.isEmpty());
    std::filesystem::path UserFirmware =
        std::filesystem::path(AppData.toStdWString()) / "Romloom" / "firmware";
    EXPECT_EQ(TChunkStore::UserFirmwareFolder(), UserFirmware);
    std::filesystem::create_directories(UserFirmware);
    TSyntheticFirmware(0).WriteTo(UserFirmware);

    // An installed copy writes no output beside itself: it goes to Documents.
    Desktop.ProgramFolderPath = qEnvironmentVariable("ProgramFiles") + "\\Romloom";
    Form = std::make_unique<TFormMain>(Desktop);
    QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_TRUE(Documents.endsWith("/Documents", Qt::CaseInsensitive)) << Documents.toStdString();
    EXPECT_EQ(FolderOf(Text("EditFileOutput")), Documents);

    // The window found machine 0's firmware in the user's folder.
    QString Lines;
    Desktop.OnModal = [&](QDialog& Shown) { Lines = Shown.findChild<QLabel*>("LabelFirmware")->text(); };
    ChooseMachine(0);
    Button("ButtonMachineInfo")->click();
    QString Chunk = QString::fromStdWString((UserFirmware / "M01_00060000.bin").wstring());
    EXPECT_TRUE(Lines.contains("M01_00060000: " + Chunk)) << Lines.toStdString();
    std::filesystem::remove_all(UserFirmware.parent_path());
}

TEST_F(PlatformTest, UnpackedCopyLooksForFirmwareBesideItself) {
    std::filesystem::path Unpacked = Dir / "Romloom";
    std::filesystem::create_directories(Unpacked / "firmware");
    auto Folders = TChunkStore::DefaultFolders(Unpacked);
    ASSERT_EQ(Folders.size(), 2u);
    EXPECT_EQ(Folders[1], Unpacked / "firmware");
    // The output goes into Documents, never beside an unpacked copy.
    Desktop.ProgramFolderPath = ToQt(Unpacked);
    Open();
    EXPECT_EQ(FolderOf(Text("EditFileOutput")),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}
#endif
