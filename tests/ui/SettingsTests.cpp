// The stored settings: written at shut-down, read at start-up.
#include "WindowTest.h"

#include "builder/Romloom.h"

#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QSettings>

namespace {

// What closing the window writes on a first run. FirstRunWritesEveryValueOnClose compares this
// with the store's whole set of keys, so a value added to or dropped from the store fails there
// until this list follows. The order is free, because both sides are sorted before they are
// compared.
const char* const ValueNames[] = {
    "Machine",
    "FileOutput",
    "FileEmulator",
    "FormWidth",
    "FormHeight",
    "FolderGameAdd",
    "HackMenuGameListX",
    "HackMenuGameListY",
    "HackMenuGameListW",
    "HackMenuGameListH",
    "HackNoMenuMusic",
    "HackNoMenuBackground",
    "HackNoMenuGameNumbers",
    "HackNoMenuTitle",
    "SameHalf",
    "MenuTitle",
};

// allKeys also returns keys inside groups, such as "MachineOptions/2", so a group entry written by
// mistake would show up in the comparison too.
QStringList StoredNames() {
    QSettings Store(QSettings::defaultFormat(), QSettings::UserScope, SettingsOrganisation,
                    SettingsApplication);
    QStringList Names = Store.allKeys();
    Names.sort();
    return Names;
}

} // namespace

class SettingsTest : public TWindowTest {};

TEST_F(SettingsTest, FirstRunWritesEveryValueOnClose) {
    // The fixture has just cleared the store. A key left over here would make the comparison after
    // closing say nothing about what closing wrote.
    EXPECT_TRUE(StoredNames().isEmpty());
    Open();
    QString Output = Text("EditFileOutput");
    int Width = Form->width(); // wide enough for the machine box, whatever the font
    Close();
    QStringList Expected;
    for (const char* Name : ValueNames)
        Expected << Name;
    Expected.sort();
    EXPECT_EQ(StoredNames(), Expected);
    EXPECT_EQ(StoredValue("Machine").toString(), "0");
    EXPECT_EQ(StoredValue("FileOutput").toString(), Output);
    EXPECT_EQ(StoredValue("FileEmulator").toString(), "");
    EXPECT_EQ(StoredValue("FormWidth").toString(), QString::number(Width));
    // The width can grow with the font, so only its lower limit is checked, while the height has
    // to match exactly.
    EXPECT_GE(Width, 604);
    EXPECT_EQ(StoredValue("FormHeight").toString(), "461");
    for (const char* Name :
         {"HackMenuGameListX", "HackMenuGameListY", "HackMenuGameListW", "HackMenuGameListH",
          "HackNoMenuMusic", "HackNoMenuBackground", "HackNoMenuGameNumbers", "HackNoMenuTitle",
          "SameHalf"})
        EXPECT_EQ(StoredValue(Name).toString(), "0") << Name;
    EXPECT_EQ(StoredValue("MenuTitle").toString(), "");
}

// Sets the options through the controls, closes, checks the raw store, then opens a second window
// and checks both its controls and the builder's input.
TEST_F(SettingsTest, ValuesWrittenOnCloseAreReadBack) {
    Open();
    ChooseMachine(7);                        // FC Pocket, list position 8: every option
    // After the default entry at position 0 the X and Y lists count from 0, so position 5 shows 4.
    // W and H count from 1, so there position and number agree, as with 32 and 7.
    Choose("ComboBoxHackMenuGameListX", 5);  // "4"
    Choose("ComboBoxHackMenuGameListY", 1);  // "0"
    Choose("ComboBoxHackMenuGameListW", 32); // "32"
    Choose("ComboBoxHackMenuGameListH", 7);  // "7"
    // Music, title and same-half are switched on and the other two menu boxes left off, so both
    // states make the trip.
    Toggle("CheckBoxHackNoMenuMusic");
    Toggle("CheckBoxHackNoMenuTitle");
    Toggle("CheckBoxSameHalf");
    Find<QLineEdit>("EditMenuTitle")->setText("Quilt Night");
    SetEmulator(ToQt(Dir / "emulator"));
    SetOutput(ToQt(Dir / "image.bin"));
    std::filesystem::create_directory(Dir / "games");
    AddGames({ToQt(WriteNesFile(Dir / "games", "A.nes", {}))});
    // The stored height is the controls' area, below the menu bar.
    int MenuBar = Find<QMenuBar>("MenuBarMain")->sizeHint().height();
    Form->resize(1000, 500 + MenuBar);
    // Read while the window is open, to be compared with the stored value and with the second
    // window's folder.
    QString Folder = Form->PathGameAdd();
    Close();

    // Numbers and yes/no values are stored as integers, list boxes by position.
    EXPECT_EQ(StoredValue("Machine").toString(), "7");
    EXPECT_EQ(StoredValue("HackMenuGameListX").toString(), "5");
    EXPECT_EQ(StoredValue("HackMenuGameListY").toString(), "1");
    EXPECT_EQ(StoredValue("HackMenuGameListW").toString(), "32");
    EXPECT_EQ(StoredValue("HackMenuGameListH").toString(), "7");
    EXPECT_EQ(StoredValue("HackNoMenuMusic").toString(), "1");
    EXPECT_EQ(StoredValue("HackNoMenuBackground").toString(), "0");
    EXPECT_EQ(StoredValue("HackNoMenuTitle").toString(), "1");
    EXPECT_EQ(StoredValue("SameHalf").toString(), "1");
    EXPECT_EQ(StoredValue("MenuTitle").toString(), "Quilt Night");
    EXPECT_EQ(StoredValue("FormWidth").toString(), "1000");
    EXPECT_EQ(StoredValue("FormHeight").toString(), "500");
    EXPECT_EQ(StoredValue("FolderGameAdd").toString(), Folder);

    Open();
    // The store holds the machine's number, 7, while the box goes by position, 8. The start-up has
    // to look the number up in the catalog and must not use it as an index.
    EXPECT_EQ(Box("ComboBoxMachine")->currentIndex(), 8);
    EXPECT_EQ(Form->Romloom().Input().Machine.Number, 7u);
    EXPECT_EQ(Box("ComboBoxHackMenuGameListX")->currentText(), "4");
    EXPECT_EQ(Box("ComboBoxHackMenuGameListY")->currentText(), "0");
    EXPECT_EQ(Box("ComboBoxHackMenuGameListW")->currentText(), "32");
    EXPECT_EQ(Box("ComboBoxHackMenuGameListH")->currentText(), "7");
    EXPECT_TRUE(Check("CheckBoxHackNoMenuMusic")->isChecked());
    EXPECT_FALSE(Check("CheckBoxHackNoMenuBackground")->isChecked());
    EXPECT_FALSE(Check("CheckBoxHackNoMenuGameNumbers")->isChecked());
    EXPECT_TRUE(Check("CheckBoxHackNoMenuTitle")->isChecked());
    EXPECT_TRUE(Check("CheckBoxSameHalf")->isChecked());
    EXPECT_EQ(Text("EditMenuTitle"), "Quilt Night");
    EXPECT_EQ(Form->Romloom().Input().Options.Title, "Quilt Night");
    EXPECT_EQ(Text("EditFileEmulator"), QDir::toNativeSeparators(ToQt(Dir / "emulator")));
    EXPECT_EQ(Text("EditFileOutput"), QDir::toNativeSeparators(ToQt(Dir / "image.bin")));
    EXPECT_EQ(Form->PathGameAdd(), Folder);
    EXPECT_EQ(Form->size(), QSize(1000, 500 + MenuBar));
    // The game list comes back too, kept beside the values, not among them.
    EXPECT_EQ(RowFiles(), std::vector<std::string>{(Dir / "games" / "A.nes").string()});
    // The options reached the builder at start-up.
    const TRomloom& Rom = Form->Romloom();
    // The builder receives the numbers shown, not the positions stored: X position 5 arrives as 4,
    // Y position 1 as 0.
    EXPECT_EQ(Rom.Input().Options.ListX, 4);
    EXPECT_EQ(Rom.Input().Options.ListY, 0);
    EXPECT_EQ(Rom.Input().Options.ListW, 32);
    EXPECT_EQ(Rom.Input().Options.ListH, 7);
    EXPECT_TRUE(Rom.Input().Options.NoMusic);
    EXPECT_TRUE(Rom.Input().Options.NoTitle);
    EXPECT_FALSE(Rom.Input().Options.NoBackground);
    EXPECT_TRUE(Button("ToolButtonGameAdd")->isEnabled());
}

// The other machines' menu options outlive the window, each as a list's
// options line; the machine in use keeps the values of the table.
TEST_F(SettingsTest, EachMachineKeepsItsMenuOptionsFromOneRunToTheNext) {
    Open();
    ChooseMachine(2);
    // Each option is set while its own machine is selected: 2 gets a width and a title, 7 only the
    // music switch, 13 only a height. Anything more in a stored line would have leaked from
    // another machine.
    Choose("ComboBoxHackMenuGameListW", 12);
    // Both a letter outside ASCII and the quotes are there on purpose: the quotes have to be
    // escaped in the options line, and the title has to come back unchanged.
    Find<QLineEdit>("EditMenuTitle")->setText("Zoë \"Best\"");
    ChooseMachine(7);
    Toggle("CheckBoxHackNoMenuMusic");
    ChooseMachine(13);
    Choose("ComboBoxHackMenuGameListH", 5);
    Close();
    EXPECT_EQ(StoredValue("Machine").toString(), "13");
    EXPECT_EQ(StoredValue("HackMenuGameListH").toString(), "5");
    // Only options that differ from the default appear in the line, and each quote inside the
    // title is stored with a backslash before it.
    EXPECT_EQ(StoredValue("MachineOptions/2").toString(),
              QString::fromUtf8("; romloom-options: --list-w 12 --title \"Zoë \\\"Best\\\"\""));
    EXPECT_EQ(StoredValue("MachineOptions/7").toString(), "; romloom-options: --no-music");
    EXPECT_FALSE(StoredValue("MachineOptions/13").isValid()) << "the machine in use";

    Open();
    EXPECT_EQ(Box("ComboBoxHackMenuGameListH")->currentIndex(), 5);
    // Nothing has been set in this second window, so what machine 2 shows now can only come from
    // its stored options line.
    ChooseMachine(2);
    EXPECT_EQ(Box("ComboBoxHackMenuGameListW")->currentIndex(), 12);
    EXPECT_EQ(Find<QLineEdit>("EditMenuTitle")->text(), QString::fromUtf8("Zoë \"Best\""));
    EXPECT_EQ(Form->Romloom().Input().Options.ListW, 12);
    EXPECT_EQ(Form->Romloom().Input().Options.Title, "Zoë \"Best\"");
    ChooseMachine(7);
    EXPECT_TRUE(Check("CheckBoxHackNoMenuMusic")->isChecked());
    // Machine 2 had width 12 a moment ago. Position 0 here shows that choosing a machine also
    // resets the options its own line does not name.
    EXPECT_EQ(Box("ComboBoxHackMenuGameListW")->currentIndex(), 0);
    // Machine 13 was left and is now chosen again, so its options were put aside and brought back
    // within one run. It also has to be the machine in use when the window closes, for the checks
    // on the group below.
    ChooseMachine(13);
    EXPECT_EQ(Box("ComboBoxHackMenuGameListH")->currentIndex(), 5);
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
    Close();
    // Machine 13 is in use again: its options are the table's, not the group's.
    EXPECT_FALSE(StoredValue("MachineOptions/13").isValid());
    EXPECT_TRUE(StoredValue("MachineOptions/2").isValid());
}

// With their default entry the X, Y and W lists have positions 0 to 32 and H has 0 to 15. So 33
// and 16 are the first positions past the end, while 40 and -3 lie further out on either side.
TEST_F(SettingsTest, PositionOutsideAListBoxLeavesItEmptyAndWritesBackMinusOne) {
    StoreValue("HackMenuGameListX", 40);
    StoreValue("HackMenuGameListY", -3);
    StoreValue("HackMenuGameListW", 33);
    StoreValue("HackMenuGameListH", 16);
    Open();
    for (const char* Name : {"ComboBoxHackMenuGameListX", "ComboBoxHackMenuGameListY",
                             "ComboBoxHackMenuGameListW", "ComboBoxHackMenuGameListH"})
        EXPECT_EQ(Box(Name)->currentIndex(), -1) << Name;
    // The builder treats these as its defaults.
    EXPECT_EQ(Form->Romloom().Input().Options.ListX, -2);
    // For X and Y the number is the position less one: 5 gives 4, the default at 0 gives -1, and
    // an empty box at -1 gives -2. For W and H the default and the empty box both give -1.
    EXPECT_EQ(Form->Romloom().Input().Options.ListY, -2);
    EXPECT_EQ(Form->Romloom().Input().Options.ListW, -1);
    EXPECT_EQ(Form->Romloom().Input().Options.ListH, -1);
    EXPECT_TRUE(Desktop.Errors.isEmpty());
    Close();
    // The value out of range is not kept: a stored 40 comes back as -1, the position of an empty
    // box.
    for (const char* Name :
         {"HackMenuGameListX", "HackMenuGameListY", "HackMenuGameListW", "HackMenuGameListH"})
        EXPECT_EQ(StoredValue(Name).toString(), "-1") << Name;
}

TEST_F(SettingsTest, AnyNonZeroIntegerReadsAsYes) {
    StoreValue("HackNoMenuMusic", 2);
    StoreValue("HackNoMenuBackground", -1);
    StoreValue("HackNoMenuGameNumbers", 0);
    StoreValue("HackNoMenuTitle", 255);
    Open();
    EXPECT_TRUE(Check("CheckBoxHackNoMenuMusic")->isChecked());
    EXPECT_TRUE(Check("CheckBoxHackNoMenuBackground")->isChecked());
    EXPECT_FALSE(Check("CheckBoxHackNoMenuGameNumbers")->isChecked());
    EXPECT_TRUE(Check("CheckBoxHackNoMenuTitle")->isChecked());
    EXPECT_TRUE(Form->Romloom().Input().Options.NoMusic);
    EXPECT_TRUE(Form->Romloom().Input().Options.NoTitle);
    Close();
    // Closing writes plain 1 for a ticked box, so the 2, -1 and 255 stored before do not survive
    // the run.
    EXPECT_EQ(StoredValue("HackNoMenuMusic").toString(), "1");
    EXPECT_EQ(StoredValue("HackNoMenuBackground").toString(), "1");
    EXPECT_EQ(StoredValue("HackNoMenuTitle").toString(), "1");
}

TEST_F(SettingsTest, ValueOfTheWrongTypeIsReportedAndKeepsItsDefault) {
    // The default size depends on the font, so a first window supplies it instead of a fixed
    // number.
    Open();
    QSize Fresh = Form->size();
    Restart();
    StoreValue("Machine", 1);
    StoreValue("FormWidth", "wide");
    // Two strings read back as a list, not as one text. The folder is then expected to be empty,
    // with no message of its own.
    StoreValue("FolderGameAdd", QStringList({"a", "b"}));
    StoreValue("HackNoMenuMusic", 1);
    Open();
    // The whole list is compared, so a second message, for the folder say, would fail here.
    EXPECT_EQ(Desktop.Errors, QStringList({"setting FormWidth holds a value of the wrong type."}));
    EXPECT_EQ(Form->size(), Fresh);
    EXPECT_EQ(Form->PathGameAdd(), "");
    // The other values still count, and start-up went on.
    EXPECT_EQ(Form->Romloom().Input().Machine.Number, 1u);
    EXPECT_TRUE(Check("CheckBoxHackNoMenuMusic")->isChecked());
    EXPECT_TRUE(Form->Romloom().Input().Options.NoMusic);
}

TEST_F(SettingsTest, StoredSizeIsAppliedWithinTheMinimum) {
    StoreValue("FormWidth", 900);
    StoreValue("FormHeight", 300);
    Open();
    int MenuBar = Find<QMenuBar>("MenuBarMain")->sizeHint().height();
    // The width of 900 is taken as stored, but the height of 300 is raised to the minimum of 421.
    // The menu bar is added because stored heights leave it out.
    EXPECT_EQ(Form->size(), QSize(900, 421 + MenuBar));
}

TEST_F(SettingsTest, StoreThatCannotBeWrittenIsReportedOnClose) {
    TTempDir Blocked;
    // A file where the organisation's folder would have to be.
    WriteBytes(Blocked / SettingsOrganisation, {'x'});
    // The path applies to QSettings objects made from now on. Below this folder the settings file
    // cannot be created, as a plain file has the name its directory would need.
    QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, ToQt(Blocked.Path()));
    Open();
    Close();
    // The path holds for the whole process. It is put back before the fixture clears the settings,
    // or that clearing and the later tests would still use the blocked folder.
    QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope,
                       qEnvironmentVariable("ROMLOOM_TEST_SETTINGS"));
    // One message for the whole store, not one for each value that could not be written.
    EXPECT_EQ(Desktop.Errors, QStringList({"registry open key failed."}));
    EXPECT_EQ(Desktop.ErrorCaptions, QStringList({"Romloom"}));
}
