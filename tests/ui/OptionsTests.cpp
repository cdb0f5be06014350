// The machine box and the menu-option controls: what reaches the builder,
// which controls are enabled, and how menu names follow.
#include "WindowTest.h"

#include "builder/Romloom.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Ties a position in the machine box to the machine that must be chosen by it. Position and number
// are not interchangeable: entry 3 holds machine 11 and entry 4 holds machine 3, so a test that
// mixes them up checks the wrong machine.
struct TMachineRow {
    int Entry;
    uint32_t Machine;
    // Bit n tells whether OptionControls[n] is enabled. 0xFB clears only bit 2, the list width;
    // 0x7F clears only bit 7, the title check box; 0x00 disables all eight.
    uint32_t Flags;
    // Compared with MachineName(): the machine's number plus one in two digits, so machine 11 is
    // "12".
    const char* Name;
};

// The machine list with each machine's support flags.
constexpr TMachineRow MachineRows[] = {
    {0, 0, 0x7F, "01"},   {1, 1, 0x7F, "02"},   {2, 2, 0xFF, "03"},   {3, 11, 0xFF, "12"},
    {4, 3, 0x7F, "04"},   {5, 4, 0x00, "05"},   {6, 5, 0xFF, "06"},   {7, 6, 0x00, "07"},
    {8, 7, 0xFF, "08"},   {9, 8, 0x7F, "09"},   {10, 9, 0x7F, "10"},  {11, 10, 0xFF, "11"},
    {12, 12, 0xFF, "13"}, {13, 13, 0xFB, "14"}, {14, 17, 0xFF, "18"},
};

// Option controls in the order of their support-flag bits.
const char* const OptionControls[8] = {
    "ComboBoxHackMenuGameListX",     "ComboBoxHackMenuGameListY", "ComboBoxHackMenuGameListW",
    "ComboBoxHackMenuGameListH",     "CheckBoxHackNoMenuMusic",   "CheckBoxHackNoMenuBackground",
    "CheckBoxHackNoMenuGameNumbers", "CheckBoxHackNoMenuTitle",
};

// Longer than the widest fit tested here (28 characters), so each refit cuts it and the length of
// the result shows the room a name has.
const std::string LongName = "Quantum Harbor Expedition Deluxe Edition"; // 40 characters
// Letters and blanks only, so no machine's character set drops anything and left(n) is the exact
// expected name. The cut ignores words: left(8) is "QUANTUM " with its blank.
const QString LongMenuName = "QUANTUM HARBOR EXPEDITION DELUXE EDITION";

} // namespace

// Adds nothing to the window fixture; it gives these tests a suite name of their own.
class OptionsTest : public TWindowTest {};

TEST_F(OptionsTest, MachineChangeEnablesExactlyTheFlaggedOptions) {
    Open();
    for (const TMachineRow& Row : MachineRows) {
        // Chosen by position, not by number, so that the box's own order is checked against the
        // table too.
        Choose("ComboBoxMachine", Row.Entry);
        EXPECT_EQ(Form->Romloom().Input().Machine.Number, Row.Machine) << Row.Entry;
        EXPECT_EQ(Form->Machine(), int(Row.Machine));
        EXPECT_EQ(Form->MachineName(), Row.Name);
        // The shift binds tighter than the &, so each turn tests one bit: 0x7F gives true for bits
        // 0 to 6 and false for bit 7.
        for (int Bit = 0; Bit < 8; ++Bit)
            EXPECT_EQ(Find<QWidget>(OptionControls[Bit])->isEnabled(), bool(Row.Flags >> Bit & 1))
                << "entry " << Row.Entry << " " << OptionControls[Bit];
    }
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
}

TEST_F(OptionsTest, MachineChangeShowsThatMachinesPicture) {
    Open();
    QImage First = Find<QLabel>("ImageMachine")->pixmap().toImage();
    ChooseMachine(13);
    QImage Other = Find<QLabel>("ImageMachine")->pixmap().toImage();
    EXPECT_EQ(Other.size(), QSize(200, 200));
    EXPECT_NE(First, Other);
    // Going back must bring the first picture again, which also shows that the window starts on
    // machine 0.
    ChooseMachine(0);
    EXPECT_EQ(Find<QLabel>("ImageMachine")->pixmap().toImage(), First);
}

TEST_F(OptionsTest, MachineChangeRefitsEveryNameAndKeepsTheRows) {
    Open();
    AddGames({Game(LongName + ".nes"), Game("Short.nes")});
    // Machine 0: 22 cells less the number and a blank.
    EXPECT_EQ(Column(ColumnName), QStringList({LongMenuName.left(20), "SHORT"}));
    // 16 cells less two for the number and one for the blank leave 13.
    ChooseMachine(13); // HKB-502: 16 cells, numbers take at least two
    EXPECT_EQ(Column(ColumnName), QStringList({LongMenuName.left(13), "SHORT"}));
    // 26 visible cells less one digit and a blank leave 24; counting all 30 cells would give 28.
    ChooseMachine(3); // SY-888B: 30 cells, of which its open menu at X 4 shows 26
    EXPECT_EQ(Column(ColumnName), QStringList({LongMenuName.left(24), "SHORT"}));
    // The name grows from 13 and 24 characters back to 20 because each fit starts from the whole
    // name. Fitting the text already cut would lose letters for good.
    ChooseMachine(0);
    EXPECT_EQ(Column(ColumnName), QStringList({LongMenuName.left(20), "SHORT"}));
    // The row's stored name must follow as well, not just the text the column shows.
    EXPECT_EQ(List()->Row(0).MenuName, LongMenuName.left(20).toStdString());
}

TEST_F(OptionsTest, MachineChangeRefitsTheCharacterSet) {
    Open();
    // A character the machine lacks is dropped while the blanks around it stay, hence the double
    // blanks expected below.
    AddGames({Game("Cat & Dog @ Home.nes")});
    EXPECT_EQ(Column(ColumnName), QStringList({"CAT  DOG  HOME"})); // machine 0: no & or @
    ChooseMachine(8);                                               // BittBoy has &
    EXPECT_EQ(Column(ColumnName), QStringList({"CAT & DOG  HOME"}));
    // The "@" was dropped on machines 0 and 8 and returns here, so the fit works from the file's
    // name and not from the last menu name.
    ChooseMachine(3); // SY-888B has @
    EXPECT_EQ(Column(ColumnName), QStringList({"CAT  DOG @ HOME"}));
}

TEST_F(OptionsTest, ListBoxesPushTheirValueIntoTheBuilder) {
    struct TCase {
        const char* Control;
        int Entry;
        int Value;
        // A pointer to member, so that one loop can read a different option for each case.
        int32_t TMenuOptions::*Read;
    };
    // Entry 0 is the default and stores -1. The X and Y boxes count from 0, so entry 32 means 31;
    // the W and H boxes count from 1, so entry 32 means 32.
    const TCase Cases[] = {
        {"ComboBoxHackMenuGameListX", 0, -1, &TMenuOptions::ListX},
        {"ComboBoxHackMenuGameListX", 1, 0, &TMenuOptions::ListX},
        {"ComboBoxHackMenuGameListX", 32, 31, &TMenuOptions::ListX},
        {"ComboBoxHackMenuGameListY", 0, -1, &TMenuOptions::ListY},
        {"ComboBoxHackMenuGameListY", 6, 5, &TMenuOptions::ListY},
        {"ComboBoxHackMenuGameListW", 0, -1, &TMenuOptions::ListW},
        {"ComboBoxHackMenuGameListW", 1, 1, &TMenuOptions::ListW},
        {"ComboBoxHackMenuGameListW", 32, 32, &TMenuOptions::ListW},
        {"ComboBoxHackMenuGameListH", 0, -1, &TMenuOptions::ListH},
        {"ComboBoxHackMenuGameListH", 1, 1, &TMenuOptions::ListH},
        {"ComboBoxHackMenuGameListH", 15, 15, &TMenuOptions::ListH},
    };
    Open();
    for (const TCase& Case : Cases) {
        // Moves the box off the tested entry first, so the next choice is a real change. Without
        // it, the entry 0 cases could pass on the initial -1 with nothing pushed.
        Choose(Case.Control, Case.Entry == 0 ? 3 : 0);
        Choose(Case.Control, Case.Entry);
        EXPECT_EQ(Form->Romloom().Input().Options.*Case.Read, Case.Value)
            << Case.Control << " entry " << Case.Entry;
    }
}

TEST_F(OptionsTest, CheckBoxesPushTheirStateIntoTheBuilder) {
    struct TCase {
        const char* Control;
        bool TMenuOptions::*Read;
    };
    const TCase Cases[] = {
        {"CheckBoxHackNoMenuMusic", &TMenuOptions::NoMusic},
        {"CheckBoxHackNoMenuBackground", &TMenuOptions::NoBackground},
        {"CheckBoxHackNoMenuGameNumbers", &TMenuOptions::NoNumbers},
        {"CheckBoxHackNoMenuTitle", &TMenuOptions::NoTitle},
    };
    Open();
    ChooseMachine(2); // every option enabled
    for (const TCase& Case : Cases) {
        Toggle(Case.Control);
        EXPECT_TRUE(Form->Romloom().Input().Options.*Case.Read) << Case.Control;
        // The second toggle checks that clearing is pushed too.
        Toggle(Case.Control);
        EXPECT_FALSE(Form->Romloom().Input().Options.*Case.Read) << Case.Control;
    }
}

// Setting a control from code must leave the builder's options alone. Qt emits currentIndexChanged
// and toggled for such changes as well, but activated and clicked only for the user's, so a
// handler that pushes values on the former would fail here.
TEST_F(OptionsTest, SelectingFromCodeIsNotAChange) {
    Open();
    Box("ComboBoxHackMenuGameListX")->setCurrentIndex(5);
    Check("CheckBoxHackNoMenuMusic")->setChecked(true);
    EXPECT_EQ(Form->Romloom().Input().Options.ListX, -1);
    EXPECT_FALSE(Form->Romloom().Input().Options.NoMusic);
}

TEST_F(OptionsTest, ListWidthRefitsNames) {
    Open();
    AddGames({Game(LongName + ".nes")});
    // Width 10 less one digit and a blank leaves 8.
    Choose("ComboBoxHackMenuGameListW", 10);
    EXPECT_EQ(Column(ColumnName), QStringList({LongMenuName.left(8)}));
    // One cell cannot hold even the number and its blank; the name becomes empty and the row
    // stays.
    Choose("ComboBoxHackMenuGameListW", 1); // no room left beside the number
    EXPECT_EQ(Column(ColumnName), QStringList({""}));
    // 30 cells less 2 leave 28, not the 30 that an uncapped width of 32 would give.
    Choose("ComboBoxHackMenuGameListW", 32); // capped at 30 cells
    EXPECT_EQ(Column(ColumnName), QStringList({LongMenuName.left(28)}));
    Choose("ComboBoxHackMenuGameListW", 0);
    EXPECT_EQ(Column(ColumnName), QStringList({LongMenuName.left(20)}));
}

TEST_F(OptionsTest, NoGameNumbersRefitsNames) {
    Open();
    AddGames({Game(LongName + ".nes")});
    Toggle("CheckBoxHackNoMenuGameNumbers");
    // Without numbers the blank after them goes too, so the name gets all 22 cells.
    EXPECT_EQ(Column(ColumnName), QStringList({LongMenuName.left(22)}));
    Toggle("CheckBoxHackNoMenuGameNumbers");
    EXPECT_EQ(Column(ColumnName), QStringList({LongMenuName.left(20)}));
}

// Options chosen for one machine do not follow the user to the next one:
// each machine gets back its own, and starts with the machine's own values.
TEST_F(OptionsTest, EachMachineKeepsItsOwnMenuOptions) {
    Open();
    ChooseMachine(2);
    Toggle("CheckBoxHackNoMenuTitle");
    Choose("ComboBoxHackMenuGameListW", 12);
    Find<QLineEdit>("EditMenuTitle")->setText("Mine");
    // Compares each control with the builder's option, since either could be restored without the
    // other. W and H are box entries; they equal the stored values except that entry 0 stands for
    // -1.
    auto Expect = [this](int W, int H, bool NoTitle, const char* Title, const char* Where) {
        const TMenuOptions& Options = Form->Romloom().Input().Options;
        EXPECT_EQ(Box("ComboBoxHackMenuGameListW")->currentIndex(), W) << Where;
        EXPECT_EQ(Options.ListW, W == 0 ? -1 : W) << Where;
        EXPECT_EQ(Box("ComboBoxHackMenuGameListH")->currentIndex(), H) << Where;
        EXPECT_EQ(Options.ListH, H == 0 ? -1 : H) << Where;
        EXPECT_EQ(Check("CheckBoxHackNoMenuTitle")->isChecked(), NoTitle) << Where;
        EXPECT_EQ(Options.NoTitle, NoTitle) << Where;
        EXPECT_EQ(Find<QLineEdit>("EditMenuTitle")->text(), Title) << Where;
        EXPECT_EQ(Options.Title, Title) << Where;
    };
    ChooseMachine(13); // HKB-502 lacks only the list width
    EXPECT_FALSE(Box("ComboBoxHackMenuGameListW")->isEnabled());
    // The width of 12 set on machine 2 must not reach the builder here, even though the width box
    // is disabled.
    Expect(0, 0, false, "", "first on machine 13");
    Choose("ComboBoxHackMenuGameListH", 5);
    ChooseMachine(2);
    // Height entry 0 shows that the 5 chosen on machine 13 stayed there.
    Expect(12, 0, true, "Mine", "back on machine 2");
    ChooseMachine(13);
    Expect(0, 5, false, "", "back on machine 13");
    ChooseMachine(0); // never chosen before: its own values
    Expect(0, 0, false, "", "first on machine 0");
}

TEST_F(OptionsTest, DefaultButtonResetsEveryOptionButNotTheMachine) {
    Open();
    // Machine 2 has all eight options enabled, so each can be moved off its default before the
    // reset.
    ChooseMachine(2);
    for (const char* Name : {"CheckBoxHackNoMenuMusic", "CheckBoxHackNoMenuBackground",
                             "CheckBoxHackNoMenuGameNumbers", "CheckBoxHackNoMenuTitle"})
        Toggle(Name);
    Choose("ComboBoxHackMenuGameListX", 3);
    Choose("ComboBoxHackMenuGameListY", 4);
    Choose("ComboBoxHackMenuGameListW", 5);
    Choose("ComboBoxHackMenuGameListH", 6);
    Button("ButtonDefault")->click();
    const TRomloom& Rom = Form->Romloom();
    EXPECT_EQ(Rom.Input().Machine.Number, 2u);
    EXPECT_EQ(Box("ComboBoxMachine")->currentIndex(), 2);
    EXPECT_EQ(Rom.Input().Options.ListX, -1);
    EXPECT_EQ(Rom.Input().Options.ListY, -1);
    EXPECT_EQ(Rom.Input().Options.ListW, -1);
    EXPECT_EQ(Rom.Input().Options.ListH, -1);
    EXPECT_FALSE(Rom.Input().Options.NoMusic || Rom.Input().Options.NoBackground ||
                 Rom.Input().Options.NoNumbers || Rom.Input().Options.NoTitle);
    for (const char* Name : {"ComboBoxHackMenuGameListX", "ComboBoxHackMenuGameListY",
                             "ComboBoxHackMenuGameListW", "ComboBoxHackMenuGameListH"})
        EXPECT_EQ(Box(Name)->currentIndex(), 0) << Name;
    EXPECT_FALSE(Check("CheckBoxHackNoMenuTitle")->isChecked());
}

// Same half exists where one address line selects the half for PRG and CHR
// alike; the title box feeds the open menu's title.
TEST_F(OptionsTest, SameHalfAndTitleReachTheBuilder) {
    Open();
    for (const TMachineRow& Row : MachineRows) {
        ChooseMachine(Row.Machine);
        EXPECT_EQ(Check("CheckBoxSameHalf")->isEnabled(), Row.Machine == 7 || Row.Machine == 8)
            << Row.Machine;
    }
    // The loop ends on machine 17, where the box is disabled, so a machine that has it must be
    // chosen first.
    ChooseMachine(8);
    Toggle("CheckBoxSameHalf");
    EXPECT_TRUE(Form->Romloom().Input().Options.SameHalf);
    // Unlike the list and check boxes, the title reaches the builder even when set from code;
    // setText does not emit textEdited, so a handler on that signal alone would miss it.
    Find<QLineEdit>("EditMenuTitle")->setText("My Games");
    EXPECT_EQ(Form->Romloom().Input().Options.Title, "My Games");
    Button("ButtonDefault")->click();
    EXPECT_FALSE(Form->Romloom().Input().Options.SameHalf);
    EXPECT_EQ(Form->Romloom().Input().Options.Title, "");
    EXPECT_TRUE(Find<QLineEdit>("EditMenuTitle")->text().isEmpty());
}

// The list boxes name the machine's own value in their "default" entry, and
// a list that leaves the screen is warned of under the options.
TEST_F(OptionsTest, ListBoxesNameTheDefaultAndWarnOfAListOffScreen) {
    Open();
    ChooseMachine(8);
    const char* Boxes[] = {"ComboBoxHackMenuGameListX", "ComboBoxHackMenuGameListY",
                           "ComboBoxHackMenuGameListW", "ComboBoxHackMenuGameListH"};
    for (const char* Name : Boxes) {
        EXPECT_TRUE(Box(Name)->itemText(0).startsWith("default (")) << Name;
        // "default (" is 9 characters long, so mid(9) starts at the value and chopped(1) removes
        // the closing bracket: "default (7)" would give "7".
        EXPECT_TRUE(Box(Name)->toolTip().endsWith("\"default\" keeps the machine's own value, " +
                                                  Box(Name)->itemText(0).mid(9).chopped(1) + "."))
            << Box(Name)->toolTip().toStdString();
    }
    auto* Warning = Find<QLabel>("LabelListOffScreen");
    // isHidden reads the label's own state; isVisible would also be false whenever the window
    // itself is not shown.
    EXPECT_TRUE(Warning->isHidden());
    Choose("ComboBoxHackMenuGameListX", 32); // 31
    Choose("ComboBoxHackMenuGameListW", 32); // 32
    EXPECT_FALSE(Warning->isHidden());
    EXPECT_EQ(Warning->text(), "Off screen: X + W = 63 > 32");
    EXPECT_EQ(Warning->toolTip(), "X 31 and W 32 end the list at column 63 of the screen's 32.");
    Choose("ComboBoxHackMenuGameListY", 21); // 20
    // Each list row counts as two screen lines: 20 + 2 × 15 = 50, past the limit of 30.
    Choose("ComboBoxHackMenuGameListH", 15); // 15
    EXPECT_EQ(Warning->text(),
              QString::fromUtf8("Off screen: X + W = 63 > 32, Y + 2 × H = 50 > 30"));
    // 0 + 32 = 32 ends exactly at the screen's edge, which still counts as fitting.
    Choose("ComboBoxHackMenuGameListX", 1); // 0: the list fits across again
    Choose("ComboBoxHackMenuGameListY", 1);
    // 0 + 2 × 5 = 10 fits down as well, and with both excesses gone the label must hide again.
    Choose("ComboBoxHackMenuGameListH", 5);
    EXPECT_TRUE(Warning->isHidden()) << Warning->text().toStdString();
}
