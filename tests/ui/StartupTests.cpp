// Start-up of the main window: defaults, choice lists, stored machine, focus
// order and a failure during start-up.
#include "WindowTest.h"

#include "builder/Romloom.h"
#include "machines/Catalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>

namespace {

// Texts in list order, so an index into the result is also the position that currentIndex and the
// stored options use.
QStringList Entries(QComboBox* Box) {
    QStringList Texts;
    for (int i = 0; i < Box->count(); ++i)
        Texts << Box->itemText(i);
    return Texts;
}

// Both ends are included: Numbered(1, 15) gives "default" and then fifteen numbers, and a Last
// below First gives "default" alone. The real lists add the machine's own value to their first
// entry, so callers compare from the second entry on.
QStringList Numbered(int First, int Last) {
    QStringList Texts{"default"};
    for (int i = First; i <= Last; ++i)
        Texts << QString::number(i);
    return Texts;
}

} // namespace

class StartupTest : public TWindowTest {};

TEST_F(StartupTest, FirstRunOpensOnDefaults) {
    Open();
    EXPECT_EQ(Form->windowTitle(), "Romloom - 1.8.1");
    EXPECT_EQ(Box("ComboBoxMachine")->currentIndex(), 0);
    EXPECT_EQ(Form->Romloom().Input().Machine.Number, 0u);
    EXPECT_EQ(Form->Machine(), 0);
    EXPECT_EQ(Form->MachineName(), "01");
    // Never beside the program: the documents folder, or home where there is none.
    QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString Folder = QFileInfo(Documents).isDir() ? Documents : QDir::homePath();
    EXPECT_EQ(Text("EditFileOutput"),
              QDir::toNativeSeparators(Folder + "/mini-micro-arcade-machine-white.bin"));
    EXPECT_EQ(Text("EditFileEmulator"), "");
    EXPECT_EQ(Form->PathGameAdd(), "");
    for (const char* Name : {"ComboBoxHackMenuGameListX", "ComboBoxHackMenuGameListY",
                             "ComboBoxHackMenuGameListW", "ComboBoxHackMenuGameListH"}) {
        EXPECT_EQ(Box(Name)->currentIndex(), 0) << Name;
        // Only the start is compared, as the brackets hold a value that depends on the machine.
        EXPECT_TRUE(Box(Name)->currentText().startsWith("default (")) << Name;
    }
    for (const char* Name : {"CheckBoxHackNoMenuMusic", "CheckBoxHackNoMenuBackground",
                             "CheckBoxHackNoMenuGameNumbers", "CheckBoxHackNoMenuTitle"})
        EXPECT_FALSE(Check(Name)->isChecked()) << Name;
    const TRomloom& Rom = Form->Romloom();
    // Position 0, the default entry, reaches the builder as -1 in all four options, not as a
    // number of the list.
    EXPECT_EQ(Rom.Input().Options.ListX, -1);
    EXPECT_EQ(Rom.Input().Options.ListY, -1);
    EXPECT_EQ(Rom.Input().Options.ListW, -1);
    EXPECT_EQ(Rom.Input().Options.ListH, -1);
    EXPECT_FALSE(Rom.Input().Options.NoMusic || Rom.Input().Options.NoBackground ||
                 Rom.Input().Options.NoNumbers || Rom.Input().Options.NoTitle);
    EXPECT_EQ(List()->RowCount(), 0);
    EXPECT_FALSE(Button("ButtonMake")->isEnabled());
    EXPECT_FALSE(Button("ButtonTest")->isEnabled());
    EXPECT_TRUE(Button("ToolButtonGameAdd")->isEnabled());
    EXPECT_TRUE(Desktop.Errors.isEmpty());
    // The fixture has written synthetic firmware for machine 0, so the first window already has a
    // picture to show.
    QPixmap Picture = Find<QLabel>("ImageMachine")->pixmap();
    EXPECT_EQ(Picture.size(), QSize(200, 200));
}

TEST_F(StartupTest, ChoiceListsHoldTheirEntries) {
    Open();
    // Each entry: the machine's own number, its name and where its firmware stands.
    QStringList Shown = Entries(Box("ComboBoxMachine"));
    // Stops the test on a mismatch, since the loop below indexes the entries by catalog position
    // and could run past the end.
    ASSERT_EQ(Shown.size(), int(Machines().size()));
    for (size_t i = 0; i < Machines().size(); ++i) {
        // Only number, name and dash are compared here. What follows the dash depends on the
        // firmware found, and is checked below for a few entries.
        QString Start = QString("%1  %2 \u2014 ")
                            .arg(Machines()[i].Number)
                            .arg(QString::fromUtf8(Machines()[i].DisplayName));
        EXPECT_TRUE(Shown[int(i)].startsWith(Start)) << Shown[int(i)].toStdString();
    }
    // Machine 0 has synthetic firmware in the test's folder, whole but not
    // passing the machine's checks; the BittBoy and the HKB-502 run on the
    // built-in open menu.
    EXPECT_EQ(Shown[0].toStdString(), "0  Mini/Micro Arcade Machine (240-in-1) [white] \u2014 "
                                      "imported, fails 9 of 12 checks");
    // Position 9 holds machine 8 while position 13 holds machine 13, so a position cannot be
    // worked out from a machine's number.
    EXPECT_TRUE(Shown[9].endsWith("8  BittBoy (300-in-1) \u2014 built-in open menu"));
    EXPECT_TRUE(Shown[13].endsWith("13  HKB-502 (268-in-1) \u2014 built-in open menu"));
    // The box's tool tip holds its entry in full.
    EXPECT_EQ(Box("ComboBoxMachine")->toolTip(), Shown[0]);
    EXPECT_FALSE(Box("ComboBoxMachine")->isEditable());
    EXPECT_EQ(Box("ComboBoxMachine")->maxVisibleItems(), 20);
    // "default" names the machine's own value.
    auto Numbers = [&](const char* Name) {
        // Checks the default entry, then returns the rest. value(0) gives an empty text for an
        // empty list, so such a list fails the check instead of reading out of range.
        QStringList Shown = Entries(Box(Name));
        EXPECT_TRUE(Shown.value(0).startsWith("default (")) << Name;
        return Shown.mid(1);
    };
    // H offers 1 to 15, W 1 to 32, and X and Y 0 to 31. The settings tests depend on these ranges
    // for which stored positions are valid, so a change here has to be carried over there.
    EXPECT_EQ(Numbers("ComboBoxHackMenuGameListH"), Numbered(1, 15).mid(1));
    EXPECT_EQ(Numbers("ComboBoxHackMenuGameListW"), Numbered(1, 32).mid(1));
    EXPECT_EQ(Numbers("ComboBoxHackMenuGameListX"), Numbered(0, 31).mid(1));
    EXPECT_EQ(Numbers("ComboBoxHackMenuGameListY"), Numbered(0, 31).mid(1));
}

TEST_F(StartupTest, StoredMachineOutsideTheCatalogSelectsEntryZero) {
    // 14, 15, 16 and 18 lie around machine 17, which does exist, so a check against the highest
    // number alone would let the first three through. -1 and 1000 lie far outside on either side.
    for (int Stored : {14, 15, 16, 18, -1, 1000}) {
        StoreValue("Machine", Stored);
        Open();
        EXPECT_EQ(Box("ComboBoxMachine")->currentIndex(), 0) << Stored;
        EXPECT_EQ(Form->Romloom().Input().Machine.Number, 0u) << Stored;
        // The limit of 240 games shows that the builder got machine 0's data as well as its
        // number.
        EXPECT_EQ(Form->Romloom().Input().Machine.MaxGames, 240u) << Stored;
        Close();
        // Closing replaces the unknown number by the machine actually shown, so the next start
        // finds a valid one.
        EXPECT_EQ(StoredValue("Machine").toInt(), 0) << Stored;
    }
}

TEST_F(StartupTest, StoredMachineSelectsItsEntry) {
    struct TCase {
        int Machine;
        int Entry;
        const char* Name;
    };
    // Number, position and name all differ: machine 17 is entry 14 and is called "18", machine 8
    // is entry 9 and is called "09". The name is the number plus one, in two digits.
    for (TCase Case :
         {TCase{17, 14, "18"}, TCase{11, 3, "12"}, TCase{8, 9, "09"}, TCase{9, 10, "10"}}) {
        StoreValue("Machine", Case.Machine);
        Open();
        EXPECT_EQ(Box("ComboBoxMachine")->currentIndex(), Case.Entry) << Case.Machine;
        EXPECT_EQ(Form->Romloom().Input().Machine.Number, uint32_t(Case.Machine));
        EXPECT_EQ(Form->MachineName(), Case.Name);
        Close();
    }
}

TEST_F(StartupTest, HiddenDefaultButtonIsNotShown) {
    Open();
    // No child of an unshown window counts as visible, so without this the check on the default
    // button would pass whatever its state. The make button below confirms that the window really
    // is up.
    Form->show();
    EXPECT_FALSE(Button("ButtonDefault")->isVisible());
    EXPECT_EQ(Button("ButtonDefault")->text(), "Default");
    EXPECT_TRUE(Button("ButtonMake")->isVisible());
}

TEST_F(StartupTest, FocusMovesInTheDesignedOrder) {
    Open();
    const QStringList Expected = {"ComboBoxMachine",
                                  "ButtonMachineInfo",
                                  "EditFileOutput",
                                  "ButtonBrowseFileOutput",
                                  "EditFileEmulator",
                                  "ButtonBrowseFileEmulator",
                                  "ComboBoxHackMenuGameListX",
                                  "ComboBoxHackMenuGameListY",
                                  "ComboBoxHackMenuGameListW",
                                  "ComboBoxHackMenuGameListH",
                                  "CheckBoxHackNoMenuMusic",
                                  "CheckBoxHackNoMenuBackground",
                                  "CheckBoxHackNoMenuGameNumbers",
                                  "CheckBoxHackNoMenuTitle",
                                  "ListViewGames",
                                  "ToolButtonGameAdd",
                                  "ToolButtonGameRemove",
                                  "ToolButtonGameMoveUp",
                                  "ToolButtonGameMoveDown",
                                  "ToolButtonGameListSave",
                                  "ToolButtonGameListLoad",
                                  "ToolButtonGameListClear",
                                  "ButtonMake",
                                  "ButtonTest",
                                  "ButtonAbout"};
    QStringList Order;
    QWidget* Start = Find<QWidget>("ComboBoxMachine");
    QWidget* Widget = Start;
    // The focus chain is a ring, so the walk ends when it comes back to its start. The test comes
    // after the step because the walk begins on that same widget.
    do {
        // The chain also holds labels and inner parts of controls, so only the listed names are
        // collected, each once. A listed control missing from the chain makes Order shorter and
        // fails the comparison.
        if (Expected.contains(Widget->objectName()) && !Order.contains(Widget->objectName()))
            Order << Widget->objectName();
        Widget = Widget->nextInFocusChain();
    } while (Widget != Start);
    EXPECT_EQ(Order, Expected);
}

TEST_F(StartupTest, PictureThatCannotBeDecodedIsReportedAndStartUpGoesOn) {
    WriteBytes(Firmware / "M01_IMAGE.jpg", {'n', 'o', 't', ' ', 'j', 'p', 'g'});
    // These options are stored to show that the failed picture does not stop start-up before they
    // are applied.
    StoreValue("HackMenuGameListX", 5);
    StoreValue("HackNoMenuTitle", 1);
    Open();
    // Must stop the test if there is no message, since the next lines read the first one.
    ASSERT_EQ(Desktop.Errors.size(), 1);
    EXPECT_EQ(Desktop.Errors[0], QString("machine picture M01_IMAGE (%1) cannot be decoded.")
                                     .arg(ToQt(Firmware / "M01_IMAGE.jpg")));
    EXPECT_EQ(Desktop.ErrorCaptions[0], "Romloom");
    EXPECT_TRUE(Find<QLabel>("ImageMachine")->pixmap().isNull());
    // The options shown still reached the builder, and the commands are enabled.
    EXPECT_EQ(Form->Romloom().Input().Machine.Number, 0u);
    // Stored position 5 is the entry "4", as the default entry and 0 come before 1.
    EXPECT_EQ(Form->Romloom().Input().Options.ListX, 4);
    EXPECT_TRUE(Form->Romloom().Input().Options.NoTitle);
    EXPECT_TRUE(Button("ToolButtonGameAdd")->isEnabled());
    // Another machine's picture still shows, and the old one is not left behind.
    ChooseMachine(1);
    EXPECT_EQ(Find<QLabel>("ImageMachine")->pixmap().size(), QSize(200, 200));
    ChooseMachine(0);
    EXPECT_TRUE(Find<QLabel>("ImageMachine")->pixmap().isNull());
    // Coming back to machine 0 tries its picture again and reports it again, so the failure is not
    // remembered from the first time.
    EXPECT_EQ(Desktop.Errors.size(), 2);
}

TEST_F(StartupTest, FirstRunFillsTheEmulatorBoxWithAnInstalledMame) {
    // Set before the window opens, because the box is filled during start-up.
    Desktop.FoundEmulator = "/usr/games/mame";
    Open();
    EXPECT_EQ(Text("EditFileEmulator"), "/usr/games/mame");
    Close();
    // Later runs keep what the user left there, an empty box too.
    StoreValue("FileEmulator", "");
    // The key now exists with an empty text, unlike on a first run where it is absent.
    // FoundEmulator is still set, so an empty box shows that the search result was not used again.
    Open();
    EXPECT_EQ(Text("EditFileEmulator"), "");
}

// Removes one obstacle at a time, games first and then the emulator, so each tool tip is seen with
// exactly its own cause left.
TEST_F(StartupTest, ADisabledTestSaysWhatItWaitsFor) {
    Open();
    QAbstractButton* Test = Button("ButtonTest");
    EXPECT_FALSE(Test->isEnabled());
    EXPECT_EQ(Test->toolTip(), "Test needs games: add them to the list first");
    AddGames(Games({"Game.nes"}));
    EXPECT_FALSE(Test->isEnabled());
    EXPECT_TRUE(Test->toolTip().startsWith("Test needs an emulator: choose one with the"));
    SetEmulator(ToQt(Dir / "emulator"));
    EXPECT_TRUE(Test->isEnabled());
    EXPECT_EQ(Test->toolTip(), "Build the test image and open it in the emulator");
}

// The window opens wide enough that no machine entry and no gauge line is
// cut, or as wide as the screen where that is too narrow for them.
TEST_F(StartupTest, OpensWideEnoughForTheMachineBoxAndTheGauges) {
    Open();
    // The layout gives the controls their final widths only when the window is shown, and those
    // widths are measured below.
    Form->show();
    // A window within 16 pixels of the screen's usable width counts as filling it, and then cut
    // texts are accepted.
    bool WholeScreen = Form->width() >= Form->screen()->availableGeometry().width() - 16;
    QComboBox* Machines = Box("ComboBoxMachine");
    QFontMetrics Metrics(Machines->font());
    // Every entry is measured, not just the selected one, since the user may choose any of them.
    // The 24 pixels are room the box needs beyond the text itself.
    for (int i = 0; i < Machines->count(); ++i)
        EXPECT_TRUE(Metrics.horizontalAdvance(Machines->itemText(i)) + 24 <= Machines->width() ||
                    WholeScreen)
            << Machines->itemText(i).toStdString() << " in " << Machines->width();
    auto* Gauges = Find<QLabel>("LabelGauges");
    // Measured in the label's own font with full counts, so the check does not depend on the short
    // line an empty list would show.
    int Line = QFontMetrics(Gauges->font())
                   .horizontalAdvance("Games: 300 of 300    Name room: 5,894 of 5,894 bytes");
    EXPECT_TRUE(Line <= Gauges->width() || WholeScreen) << Line << " in " << Gauges->width();
}
