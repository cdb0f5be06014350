/*
 * Builds the menu options' controls from two tables and carries their values to and from
 * TMenuOptions. Row i of ListBoxRows goes with label, box and tip i, and row i of SwitchRows with
 * switch i; the enums, the value arrays and the support bits follow the same order, so they must
 * change together. User changes emit Chosen with the option's effect. SetOwnPlace stores the
 * machine's own list values, which ShowListOffScreen uses for boxes left at "default".
 */
#include "ui/OptionsPanel.h"

#include "machines/OpenMenu.h"
#include "ui/Controls.h"
#include "ui/ScreenPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <iterator>

namespace {

// Places in the panel, whose top-left corner the window puts at 8, 89.
struct TListBoxRow {
    const char* Label;
    const char* LabelText;
    const char* Box;
    QPoint At; // the label's; the box starts 16 pixels to its right
    // The lowest and highest number offered, both included; "default" comes before them as entry
    // 0.
    int First, Last;
    // Sent with Chosen when the user picks an entry.
    TOptionEffect Effect;
};

// In the order of TListBox.
constexpr TListBoxRow ListBoxRows[] = {
    {"LabelListX", "X", "ComboBoxHackMenuGameListX", {56, 0}, 0, 31, TOptionEffect::Drawing},
    {"LabelListY", "Y", "ComboBoxHackMenuGameListY", {56, 27}, 0, 31, TOptionEffect::Drawing},
    {"LabelListW", "W", "ComboBoxHackMenuGameListW", {156, 0}, 1, 32, TOptionEffect::Names},
    {"LabelListH", "H", "ComboBoxHackMenuGameListH", {156, 27}, 1, 15, TOptionEffect::Drawing},
};

// In the order of ListBoxRows. The tips have no full stop, as SetOwnPlace adds it together with
// the line about "default".
constexpr const char* ListBoxTips[] = {
    "Moves the menu's game list left or right: its left edge, in 8-pixel character columns "
    "from the left of the screen",
    "Moves the menu's game list up or down: its top edge, in 8-pixel character rows from the "
    "top of the screen",
    "Width of the menu's game list, in characters of 8 pixels; it also limits how long the "
    "game names can be",
    "Height of the menu's game list: how many games it shows at once, each 16 pixels (two "
    "character rows) high",
};

struct TSwitchRow {
    const char* Name;
    const char* Text;
    QRect Place;
    TOptionEffect Effect;
};

// In the order of TOptionSwitch.
const TSwitchRow SwitchRows[] = {
    {"CheckBoxHackNoMenuMusic", "No Music", {266, 0, 108, 21}, TOptionEffect::None},
    {"CheckBoxHackNoMenuBackground", "No Background", {267, 27, 107, 21}, TOptionEffect::None},
    {"CheckBoxHackNoMenuGameNumbers", "No Game Numbers", {267, 54, 107, 21}, TOptionEffect::Names},
    {"CheckBoxHackNoMenuTitle", "No Title Text", {267, 81, 107, 21}, TOptionEffect::None},
    {"CheckBoxSameHalf", "PRG and CHR in One Half", {84, 81, 153, 21}, TOptionEffect::Placement},
};

constexpr int PanelHeight = 122, PanelWidth = 384;

// A list value's entry: "default" first, then the numbers from the row's first.
int EntryOf(const TListBoxRow& Row, int32_t Value) {
    // Negative values mean "default", and -1 comes back for a number not offered. In X (0 to 31)
    // the value 0 is entry 1 and 31 is entry 32; in W (1 to 32) the value 1 is entry 1, while 0
    // and 33 give -1.
    return Value < 0 ? 0 : Value >= Row.First && Value <= Row.Last ? Value - Row.First + 1 : -1;
}

// The reverse of EntryOf, for rows that start at 0 or 1 only: entry 5 is 4 in X but 5 in W. A box
// with nothing selected has index -1 and also gives a negative value, which EntryOf reads as
// "default".
int32_t ValueOf(const QComboBox* Box, const TListBoxRow& Row) {
    int Entry = Box->currentIndex();
    // X and Y count from 0, W and H from 1.
    return Row.First == 0 ? Entry - 1 : Entry != 0 ? Entry : -1;
}

} // namespace

TOptionsPanel::TOptionsPanel(QWidget* Parent) : QWidget(Parent) {
    setObjectName("PanelOptions");
    auto* GameList = MakeLabel(this, "LabelGameList", "Game List");
    GameList->setGeometry(FitText(GameList, {0, 0, 50, 21}));
    CreateListBoxes();
    CreateSwitches();
    CreateTitleRow();
    // Gives the tips and "default" entries their full text from the start; the list boxes must
    // exist by now.
    SetOwnPlace({});
    // As wide as the widest text needs, so that nothing is cut off.
    resize(std::max(PanelWidth, childrenRect().right() + 1), PanelHeight);
}

void TOptionsPanel::CreateListBoxes() {
    for (const TListBoxRow& Row : ListBoxRows) {
        QLabel* Label = MakeLabel(this, Row.Label, Row.LabelText);
        Label->setGeometry(FitText(Label, {Row.At, QSize(10, 21)}));
        QComboBox* Box = MakeChoiceBox(this, Row.Box);
        Box->setGeometry(Row.At.x() + 16, Row.At.y(), 65, 21);
        Box->addItem("default");
        for (int i = Row.First; i <= Row.Last; ++i)
            Box->addItem(QString::number(i));
        Box->setCurrentIndex(0);
        // activated comes only from the user's choice, so filling the boxes in SetOptions does not
        // emit Chosen.
        connect(Box, &QComboBox::activated, this,
                [this, Effect = Row.Effect] { emit Chosen(Effect); });
        FListLabels.push_back(Label);
        FListBoxes.push_back(Box);
    }
}

void TOptionsPanel::CreateSwitches() {
    for (const TSwitchRow& Row : SwitchRows) {
        QCheckBox* Box = MakeCheckBox(this, Row.Name, Row.Text);
        Box->setGeometry(FitText(Box, Row.Place));
        // clicked comes only from the user, whereas toggled below also follows setChecked.
        // SetOptions thus emits Shown for a switch it changes, but not Chosen.
        connect(Box, &QCheckBox::clicked, this,
                [this, Effect = Row.Effect] { emit Chosen(Effect); });
        connect(Box, &QCheckBox::toggled, this, &TOptionsPanel::Shown);
        FSwitches.push_back(Box);
    }
    Switch(TOptionSwitch::SameHalf)
        ->setToolTip("Keep each game's PRG and CHR in the same half of the image, which one "
                     "address line selects for both (BittBoy: 16 MiB, FC Pocket: 32 MiB)");
}

// The screen under the list options, with the title and the half choice beside it.
void TOptionsPanel::CreateTitleRow() {
    FScreen = new TScreenPreview(this);
    FScreen->setObjectName("PaintBoxGameList");
    FScreen->setGeometry(0, 52, 75, 70);
    QLabel* Label = MakeLabel(this, "LabelMenuTitle", "Title");
    QRect LabelPlace = FitText(Label, {84, 54, 30, 21});
    Label->setGeometry(LabelPlace);
    FTitle = new QLineEdit(this);
    FTitle->setObjectName("EditMenuTitle");
    FTitle->setMaxLength(int(OpenMenuTitleMax));
    FTitle->setToolTip("A title of your own, shown by Romloom's open menu (stock firmware "
                       "shows its own)");
    // The box starts after the label, however wide the font sets it.
    int Left = std::max(116, LabelPlace.right() + 3);
    // The right end stays at 237 wherever the box starts: 121 pixels wide from 116, or 117 from
    // 120.
    FTitle->setGeometry(Left, 54, 237 - Left, 21);
    // textChanged also follows setText, so SetOptions emits both signals when it brings a
    // different title.
    connect(FTitle, &QLineEdit::textChanged, this, [this] {
        emit Chosen(TOptionEffect::None);
        emit Shown();
    });
    FOffScreen = MakeLabel(this, "LabelListOffScreen", "");
    FOffScreen->setStyleSheet("color: #c00000");
    FOffScreen->setVisible(false);
    FOffScreen->setGeometry(84, 104, 300, 18);
}

TMenuOptions TOptionsPanel::Options() const {
    TMenuOptions Options;
    // Pointers to the fields in the order of ListBoxRows, so that one loop can fill them; the
    // switches below do the same in the order of SwitchRows.
    int32_t* Values[] = {&Options.ListX, &Options.ListY, &Options.ListW, &Options.ListH};
    for (size_t i = 0; i < std::size(ListBoxRows); ++i)
        *Values[i] = ValueOf(FListBoxes[i], ListBoxRows[i]);
    bool* Switches[] = {&Options.NoMusic, &Options.NoBackground, &Options.NoNumbers,
                        &Options.NoTitle, &Options.SameHalf};
    for (size_t i = 0; i < std::size(Switches); ++i)
        *Switches[i] = FSwitches[i]->isChecked();
    Options.Title = FTitle->text().toStdString();
    return Options;
}

void TOptionsPanel::SetOptions(const TMenuOptions& Options) {
    const int32_t Values[] = {Options.ListX, Options.ListY, Options.ListW, Options.ListH};
    // A value the box does not offer gives entry -1 and leaves the box with nothing selected;
    // Offers tells beforehand whether that would happen.
    for (size_t i = 0; i < std::size(ListBoxRows); ++i)
        FListBoxes[i]->setCurrentIndex(EntryOf(ListBoxRows[i], Values[i]));
    const bool Switches[] = {Options.NoMusic, Options.NoBackground, Options.NoNumbers,
                             Options.NoTitle, Options.SameHalf};
    for (size_t i = 0; i < std::size(Switches); ++i)
        FSwitches[i]->setChecked(Switches[i]);
    FTitle->setText(QString::fromStdString(Options.Title));
}

bool TOptionsPanel::Offers(TListBox Which, int32_t Value) const {
    // A negative value counts as offered, since it selects "default".
    return EntryOf(ListBoxRows[size_t(Which)], Value) >= 0;
}

QString TOptionsPanel::Choices(TListBox Which) const {
    const TListBoxRow& Row = ListBoxRows[size_t(Which)];
    return QString("%1 to %2").arg(Row.First).arg(Row.Last);
}

// Each list box's "default" entry names the machine's own value, and its tip
// the unit; set whenever the machine or its firmware changes.
void TOptionsPanel::SetOwnPlace(const TListPlace& Place) {
    // Kept because ShowListOffScreen needs the numbers behind "default".
    FOwnPlace = Place;
    const int32_t Own[] = {Place.X, Place.Y, Place.W, Place.H};
    for (size_t i = 0; i < std::size(ListBoxRows); ++i) {
        QString Tip = QString("%1.\n\"default\" keeps the machine's own value, %2.")
                          .arg(ListBoxTips[i])
                          .arg(Own[i]);
        FListBoxes[i]->setToolTip(Tip);
        FListLabels[i]->setToolTip(Tip);
        // Only the text of entry 0 changes, so the selection stays. An own X of 3 reads "default
        // (3)".
        FListBoxes[i]->setItemText(0, QString("default (%1)").arg(Own[i]));
    }
}

void TOptionsPanel::EnableFor(uint32_t SupportFlags, bool HasHalves) {
    // Bits 0 to 3 stand for X, Y, W and H, bits 4 to 7 for the first four switches; flags of 0x0F
    // enable the four boxes and none of those switches.
    std::vector<QWidget*> ByBit(FListBoxes.begin(), FListBoxes.end());
    // The last switch is left out because HasHalves decides about it, so SameHalf must stay at the
    // end of SwitchRows.
    ByBit.insert(ByBit.end(), FSwitches.begin(), FSwitches.end() - 1);
    for (size_t Bit = 0; Bit < ByBit.size(); ++Bit)
        ByBit[Bit]->setEnabled((SupportFlags >> Bit) & 1);
    Switch(TOptionSwitch::SameHalf)->setEnabled(HasHalves);
}

// The screen is 32 character columns by 30 rows; each game takes two rows.
void TOptionsPanel::ShowListOffScreen() {
    // The number a box stands for, or the machine's own when the box is disabled or at "default".
    // Entry 1 is the row's first number, so entry 5 is 5 - 1 + 0 = 4 for X and 5 - 1 + 1 = 5 for
    // W.
    auto Value = [this](TListBox Which, int32_t Own, int First) {
        QComboBox* Box = ListBox(Which);
        return Box->isEnabled() && Box->currentIndex() > 0 ? Box->currentIndex() - 1 + First : Own;
    };
    int X = Value(TListBox::X, FOwnPlace.X, 0);
    int W = Value(TListBox::W, FOwnPlace.W, 1);
    int Y = Value(TListBox::Y, FOwnPlace.Y, 0);
    int H = Value(TListBox::H, FOwnPlace.H, 1);
    QStringList Off, Why;
    // X + W is the first column after the list, so 32 still fits: X 2 with W 30 is fine, X 4 with
    // W 30 gives 34 and is reported.
    if (X + W > 32) {
        Off << QString("X + W = %1 > 32").arg(X + W);
        Why << QString("X %1 and W %2 end the list at column %3 of the screen's 32.")
                   .arg(X)
                   .arg(W)
                   .arg(X + W);
    }
    // Likewise for rows: Y 20 with H 5 ends at 30 and fits, while H 6 ends at 32.
    if (Y + 2 * H > 30) {
        Off << QString("Y + 2 × H = %1 > 30").arg(Y + 2 * H);
        Why << QString("Y %1 and H %2 end the list at row %3 of the screen's 30 (each game "
                       "takes two rows).")
                   .arg(Y)
                   .arg(H)
                   .arg(Y + 2 * H);
    }
    // Both findings can stand together. When neither applies, the text and tip are cleared and the
    // label is hidden, so no old warning remains.
    FOffScreen->setText(Off.isEmpty() ? QString() : "Off screen: " + Off.join(", "));
    FOffScreen->setToolTip(Why.join('\n'));
    FOffScreen->setVisible(!Off.isEmpty());
}

std::vector<QWidget*> TOptionsPanel::FocusChain() const {
    // This order follows the places on the panel rather than the enum: the title box stands above
    // the half choice, so it comes first.
    return {ListBox(TListBox::X),
            ListBox(TListBox::Y),
            ListBox(TListBox::W),
            ListBox(TListBox::H),
            Switch(TOptionSwitch::NoMusic),
            Switch(TOptionSwitch::NoBackground),
            Switch(TOptionSwitch::NoNumbers),
            Switch(TOptionSwitch::NoTitle),
            FTitle,
            Switch(TOptionSwitch::SameHalf)};
}
