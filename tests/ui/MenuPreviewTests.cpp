// The window's Preview pane: the menu as MAME draws it, kept up with the list
// and the options without blocking the window; the drawing and why where
// MAME cannot draw it.
#include "WindowTest.h"

#include "app/FindMame.h"
#include "app/Preview.h"
#include "support/PassingFirmware.h"
#include "ui/MenuPreviewPane.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#ifndef _WIN32
#include <csignal>
#endif

namespace {

// The samples are read from the source tree, so the tests need it at the path the build was given.
const std::filesystem::path Samples = std::filesystem::path(ROMLOOM_SOURCE_DIR) / "data/samples";

// Returns only lines ended by a newline: "123\n45" gives just "123". A process id that is still
// being written is thus never read in part. A file that does not exist yet gives an empty list, so
// callers can poll for it.
std::vector<std::string> Lines(const std::filesystem::path& File) {
    std::vector<std::string> Result;
    std::error_code Error;
    if (!std::filesystem::exists(File, Error))
        return Result;
    std::vector<uint8_t> Bytes = ReadBytes(File);
    std::string Line;
    for (uint8_t Byte : Bytes)
        if (Byte == '\n') {
            Result.push_back(Line);
            Line.clear();
        } else {
            Line += char(Byte);
        }
    return Result;
}

// Repeats the same three files in whole rounds, so 4 copies list twelve games from three files.
QStringList SampleFiles(int Copies = 1) {
    QStringList Files;
    for (int Copy = 0; Copy < Copies; ++Copy)
        for (const char* Name : {"Pixel Garden.nes", "Shuttle Dash.nes", "Star Weaver.nes"})
            Files << ToQt(Samples / Name);
    return Files;
}

} // namespace

class MenuPreviewTest : public TWindowTest {
public:
    TMenuPreviewPane* Pane() const { return Find<TMenuPreviewPane>("MenuPreviewPane"); }

    // Lets the window run until the pane has shown a picture and has nothing
    // more to draw;
    // the longest pause of the window's event loop meanwhile goes to Stall.
    bool WaitForPicture(int Seconds, qint64* Stall = nullptr) {
        QElapsedTimer Since;
        Since.start();
        qint64 Longest = 0;
        QTimer Tick;
        // The timer is due every 5 ms, and restart() returns the time since the last tick. While
        // the event loop is blocked no tick arrives, so the next one measures the whole pause.
        QObject::connect(&Tick, &QTimer::timeout,
                         [&] { Longest = std::max(Longest, Since.restart()); });
        Tick.start(5);
        // The spy counts only pictures shown from here on, so call this straight after the change
        // that asks for one. Requiring the pane to be idle as well keeps an early picture from
        // ending the wait while a newer one is being drawn.
        QSignalSpy Shown(Pane(), &TMenuPreviewPane::Shown);
        bool Done =
            QTest::qWaitFor([&] { return Shown.count() > 0 && !Pane()->Busy(); }, Seconds * 1000);
        if (Stall)
            *Stall = Longest;
        return Done;
    }

    // Gives an empty path in a sanitized build, which makes the test that needs the real MAME skip
    // itself.
    static std::filesystem::path Mame() {
        return SanitizedBuild() ? std::filesystem::path() : FindMame();
    }
};

TEST_F(MenuPreviewTest, WithoutMameTheDrawingStandsInAndSaysWhy) {
    Open();
    struct TCase {
        uint32_t Machine;
        QString Caption;
    };
    // Machine 8 has a driver, so installing MAME would help; machine 1 has none, so the caption
    // must not suggest it.
    const TCase Cases[] = {
        {8, "Install MAME to see the machine's own menu"},
        {1, QString::fromStdString(NoPreviewDriverText(1))},
    };
    for (const TCase& Case : Cases) {
        ChooseMachine(Case.Machine);
        AddGames(SampleFiles());
        ASSERT_TRUE(WaitForPicture(5)) << Case.Machine;
        EXPECT_EQ(Pane()->Caption(), Case.Caption);
        EXPECT_EQ(Pane()->Picture().size(), QSize(512, 480));
        EXPECT_FALSE(Find<QPushButton>("ButtonPreviewPageDown")->isEnabled());
    }
    // The case took its text from the same function the pane may use, so the wording is pinned
    // here as a literal.
    EXPECT_EQ(Cases[1].Caption, "MAME has no driver for Mini/Micro Arcade Machine (240-in-1) "
                                "[black]: there is no picture of its menu");
}

#ifndef _WIN32
// A stand-in MAME that notes its process id and waits: a newer request must
// end it, and the window keeps running meanwhile.
TEST_F(MenuPreviewTest, ANewerRequestEndsTheRunningMame) {
    std::filesystem::path Pids = Dir / "pids";
    std::filesystem::create_directories(Dir / "bin");
    // "$$" is the shell's own process id, and exec lets sleep take over that process, so the noted
    // id is the one that must end. Appending gives one line for each start.
    std::filesystem::path Fake =
        Script(Dir, "bin/mame", "echo $$ >> '" + Pids.string() + "'\nexec sleep 30");
    Desktop.FoundEmulator = ToQt(Fake);
    Open();
    ChooseMachine(8);
    AddGames(SampleFiles());
    auto Started = [&](size_t Count) {
        return QTest::qWaitFor([&] { return Lines(Pids).size() >= Count; }, 5000);
    };
    ASSERT_TRUE(Started(1));
    Toggle("CheckBoxHackNoMenuGameNumbers");
    ASSERT_TRUE(Started(2));
    int First = std::stoi(Lines(Pids)[0]);
    // Signal 0 sends nothing and only asks whether the process exists. A child that has ended but
    // was not waited for still exists, so this also needs the window to collect it. The 30 second
    // sleep cannot run out within these waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return kill(First, 0) != 0; }, 2000))
        << "the older MAME still runs";
    int Second = std::stoi(Lines(Pids)[1]);
    EXPECT_EQ(kill(Second, 0), 0);
    EXPECT_TRUE(Pane()->Busy());
    Close(); // closing the window ends the last one
    EXPECT_TRUE(QTest::qWaitFor([&] { return kill(Second, 0) != 0; }, 2000));
}
#endif

TEST_F(MenuPreviewTest, ShowsTheMenuAsMameDrawsItAndKeepsUp) {
    if (Mame().empty())
        GTEST_SKIP() << "MAME is not installed here (or this build is sanitized)";
    Desktop.FoundEmulator = ToQt(Mame());
    Open();
    // isVisible() is true only once the window itself is shown.
    Form->show();
    EXPECT_TRUE(Pane()->isVisible()) << "the pane shows with the window";
    ChooseMachine(8);
    AddGames(SampleFiles(4)); // twelve games: two pages
    qint64 Stall = 0;
    ASSERT_TRUE(WaitForPicture(10, &Stall)) << Pane()->Caption().toStdString();
    EXPECT_LT(Stall, 500) << "the window stopped while MAME ran";
    EXPECT_EQ(Pane()->Caption(), "Page 1 of 2");
    EXPECT_EQ(Pane()->Picture().size(), QSize(512, 480));
    // Kept to prove below that the picture really changed with the title.
    QImage First = Pane()->Picture().toImage();

    // Two changes in a row: the picture is the last one's.
    Find<QLineEdit>("EditMenuTitle")->setText("Loom");
    // No events run between the two calls, so the second title arrives before the window can show
    // anything for the first.
    Find<QLineEdit>("EditMenuTitle")->setText("Quilt Night");
    ASSERT_TRUE(WaitForPicture(10));
    // Draws the expected picture directly, without the window. Machine, title, games, their order
    // and their names must equal what the window uses; "Pixel Garden.nes" is named "Pixel Garden".
    TPreviewInput Input;
    Input.Build.Machine = 8;
    Input.Build.Options.Title = "Quilt Night";
    for (const QString& File : SampleFiles(4))
        Input.Build.Games.push_back(
            {File.toStdString(), QFileInfo(File).completeBaseName().toStdString(), false, {}, 0});
    Input.Mame = Mame();
    // Must match the pane's scale: 256 by 240 doubled is the 512 by 480 checked above.
    Input.Scale = 2;
    TPreviewResult Expected = PreviewMenu(Input);
    QImage Wanted;
    Wanted.loadFromData(Expected.Png.data(), int(Expected.Png.size()), "PNG");
    QImage Shown = Pane()->Picture().toImage();
    // QImage treats images of different formats as unequal, and a trip through a pixmap may change
    // the format, so both sides are converted first.
    EXPECT_EQ(Shown.convertToFormat(QImage::Format_RGB32),
              Wanted.convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(Shown, First);

    // Turning the page asks for a new picture, hence the second wait. On the last of two pages
    // only the way back stays enabled.
    Find<QPushButton>("ButtonPreviewPageDown")->click();
    ASSERT_TRUE(WaitForPicture(10));
    EXPECT_EQ(Pane()->Caption(), "Page 2 of 2");
    EXPECT_FALSE(Find<QPushButton>("ButtonPreviewPageDown")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("ButtonPreviewPageUp")->isEnabled());
}

#ifndef _WIN32
// On the machine's own firmware the picture is its stock menu, and the pane says so.
TEST_F(MenuPreviewTest, SaysWhenThePictureIsTheStockMenu) {
    MakePassingFirmware(8).WriteTo(Firmware);
    // One plain colour makes any pixel a valid probe: dark green at (100, 100) shows that the pane
    // displays this file and not its own drawing.
    QImage Screen(512, 480, QImage::Format_RGB32);
    Screen.fill(Qt::darkGreen);
    ASSERT_TRUE(Screen.save(ToQt(Dir / "screen.png"), "PNG"));
    std::filesystem::path Fake = SnapshotMame(Dir, Dir / "screen.png");
    Desktop.FoundEmulator = ToQt(Fake);
    Open();
    ChooseMachine(8);
    AddGames(SampleFiles());
    ASSERT_TRUE(WaitForPicture(10));
    // Three games fit on one page, and the note on the stock menu follows the page number on a
    // line of its own.
    EXPECT_EQ(Pane()->Caption(), "Page 1 of 1\nThe machine's own menu, from the firmware you "
                                 "imported, with your games in it");
    EXPECT_EQ(Pane()->Picture().toImage().pixelColor(100, 100), QColor(Qt::darkGreen));
}
#endif
