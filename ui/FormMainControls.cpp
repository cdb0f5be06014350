// The window's controls: their places, tips, tool strip and focus order.
#include "ui/FormMain.h"

#include "machines/OpenMenu.h"
#include "ui/GameListView.h"
#include "ui/Icons.h"
#include "ui/ScreenPreview.h"
#include "ui/TypedPath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text) {
    auto* Label = new QLabel(Text, Parent);
    Label->setObjectName(Name);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return Label;
}

QComboBox* MakeChoiceBox(QWidget* Parent, const char* Name) {
    auto* Box = new QComboBox(Parent);
    Box->setObjectName(Name);
    Box->setEditable(false);
    return Box;
}

QPushButton* MakeButton(QWidget* Parent, const char* Name, const char* Text) {
    auto* Button = new QPushButton(Text, Parent);
    Button->setObjectName(Name);
    Button->setAutoDefault(false);
    return Button;
}

// A path box takes a typed or pasted path as well as the dialog's choice; the
// path is tidied when the box is left and checked when it is used.
QLineEdit* MakePathBox(QWidget* Parent, const char* Name) {
    auto* Edit = new QLineEdit(Parent);
    Edit->setObjectName(Name);
    QObject::connect(Edit, &QLineEdit::editingFinished, Edit, [Edit] {
        QString Clean = CleanTypedPath(Edit->text());
        if (Clean != Edit->text())
            Edit->setText(Clean);
    });
    return Edit;
}

QCheckBox* MakeCheckBox(QWidget* Parent, const char* Name, const char* Text) {
    auto* Box = new QCheckBox(Text, Parent);
    Box->setObjectName(Name);
    return Box;
}

// A label or check box keeps its designed place but is never narrower than
// its text, since the system's font may be wider than the designed one.
QRect FitText(QWidget* Control, QRect Place) {
    Place.setWidth(std::max(Place.width(), Control->sizeHint().width()));
    return Place;
}

} // namespace

void TFormMain::CreateControls() {
    CreateMenuBar();
    LabelMachine = MakeLabel(this, "LabelMachine", "Machine");
    FAnchors.Add(LabelMachine, FitText(LabelMachine, {8, 8, 39, 21}));
    ComboBoxMachine = MakeChoiceBox(this, "ComboBoxMachine");
    ComboBoxMachine->setMaxVisibleItems(20);
    FAnchors.Add(ComboBoxMachine, {64, 8, 296, 21}, EdgeLeft | EdgeTop | EdgeRight);
    ButtonMachineInfo = MakeButton(this, "ButtonMachineInfo", "?");
    FAnchors.Add(ButtonMachineInfo, {366, 8, 24, 21}, EdgeTop | EdgeRight);
    ImageMachine = new QLabel(this);
    ImageMachine->setObjectName("ImageMachine");
    ImageMachine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FAnchors.Add(ImageMachine, {396, 8, 200, 200}, EdgeTop | EdgeRight);

    LabelOutput = MakeLabel(this, "LabelOutput", "Output");
    FAnchors.Add(LabelOutput, FitText(LabelOutput, {8, 35, 34, 21}));
    EditFileOutput = MakePathBox(this, "EditFileOutput");
    FAnchors.Add(EditFileOutput, {64, 35, 296, 21}, EdgeLeft | EdgeTop | EdgeRight);
    ButtonBrowseFileOutput = MakeButton(this, "ButtonBrowseFileOutput", "...");
    FAnchors.Add(ButtonBrowseFileOutput, {366, 35, 24, 21}, EdgeTop | EdgeRight);

    LabelEmulator = MakeLabel(this, "LabelEmulator", "Emulator");
    FAnchors.Add(LabelEmulator, FitText(LabelEmulator, {8, 62, 42, 21}));
    EditFileEmulator = MakePathBox(this, "EditFileEmulator");
    FAnchors.Add(EditFileEmulator, {64, 62, 296, 21}, EdgeLeft | EdgeTop | EdgeRight);
    ButtonBrowseFileEmulator = MakeButton(this, "ButtonBrowseFileEmulator", "...");
    FAnchors.Add(ButtonBrowseFileEmulator, {366, 62, 24, 21}, EdgeTop | EdgeRight);

    LabelGameList = MakeLabel(this, "LabelGameList", "Game List");
    FAnchors.Add(LabelGameList, FitText(LabelGameList, {8, 89, 50, 21}));
    LabelListX = MakeLabel(this, "LabelListX", "X");
    FAnchors.Add(LabelListX, FitText(LabelListX, {64, 89, 10, 21}));
    ComboBoxHackMenuGameListX = MakeChoiceBox(this, "ComboBoxHackMenuGameListX");
    FAnchors.Add(ComboBoxHackMenuGameListX, {80, 89, 65, 21});
    LabelListW = MakeLabel(this, "LabelListW", "W");
    FAnchors.Add(LabelListW, FitText(LabelListW, {164, 89, 10, 21}));
    ComboBoxHackMenuGameListW = MakeChoiceBox(this, "ComboBoxHackMenuGameListW");
    FAnchors.Add(ComboBoxHackMenuGameListW, {180, 89, 65, 21});
    LabelListY = MakeLabel(this, "LabelListY", "Y");
    FAnchors.Add(LabelListY, FitText(LabelListY, {64, 116, 10, 21}));
    ComboBoxHackMenuGameListY = MakeChoiceBox(this, "ComboBoxHackMenuGameListY");
    FAnchors.Add(ComboBoxHackMenuGameListY, {80, 116, 65, 21});
    LabelListH = MakeLabel(this, "LabelListH", "H");
    FAnchors.Add(LabelListH, FitText(LabelListH, {164, 116, 10, 21}));
    ComboBoxHackMenuGameListH = MakeChoiceBox(this, "ComboBoxHackMenuGameListH");
    FAnchors.Add(ComboBoxHackMenuGameListH, {180, 116, 65, 21});

    CheckBoxHackNoMenuMusic = MakeCheckBox(this, "CheckBoxHackNoMenuMusic", "No Music");
    FAnchors.Add(CheckBoxHackNoMenuMusic, FitText(CheckBoxHackNoMenuMusic, {274, 89, 108, 21}));
    CheckBoxHackNoMenuBackground =
        MakeCheckBox(this, "CheckBoxHackNoMenuBackground", "No Background");
    FAnchors.Add(CheckBoxHackNoMenuBackground,
                 FitText(CheckBoxHackNoMenuBackground, {275, 116, 107, 21}));
    CheckBoxHackNoMenuGameNumbers =
        MakeCheckBox(this, "CheckBoxHackNoMenuGameNumbers", "No Game Numbers");
    FAnchors.Add(CheckBoxHackNoMenuGameNumbers,
                 FitText(CheckBoxHackNoMenuGameNumbers, {275, 143, 107, 21}));
    CheckBoxHackNoMenuTitle = MakeCheckBox(this, "CheckBoxHackNoMenuTitle", "No Title Text");
    FAnchors.Add(CheckBoxHackNoMenuTitle, FitText(CheckBoxHackNoMenuTitle, {275, 170, 107, 21}));
    // The screen under the list options, with the title and the half choice beside it.
    PaintBoxGameList = new TScreenPreview(this);
    PaintBoxGameList->setObjectName("PaintBoxGameList");
    FAnchors.Add(PaintBoxGameList, {8, 141, 75, 70});
    LabelMenuTitle = MakeLabel(this, "LabelMenuTitle", "Title");
    QRect TitlePlace = FitText(LabelMenuTitle, {92, 143, 30, 21});
    FAnchors.Add(LabelMenuTitle, TitlePlace);
    EditMenuTitle = new QLineEdit(this);
    EditMenuTitle->setObjectName("EditMenuTitle");
    EditMenuTitle->setMaxLength(int(OpenMenuTitleMax));
    EditMenuTitle->setToolTip("A title of your own, shown by Romloom's open menu (stock firmware "
                              "shows its own)");
    // The box starts after the label, however wide the font sets it.
    int EditLeft = std::max(124, TitlePlace.right() + 3);
    FAnchors.Add(EditMenuTitle, {EditLeft, 143, 245 - EditLeft, 21});
    CheckBoxSameHalf = MakeCheckBox(this, "CheckBoxSameHalf", "PRG and CHR in One Half");
    CheckBoxSameHalf->setToolTip("Keep each game's PRG and CHR in the same half of the image, "
                                 "which one address line selects for both (BittBoy: 16 MiB, "
                                 "FC Pocket: 32 MiB)");
    FAnchors.Add(CheckBoxSameHalf, FitText(CheckBoxSameHalf, {92, 170, 153, 21}));
    LabelListOffScreen = MakeLabel(this, "LabelListOffScreen", "");
    LabelListOffScreen->setStyleSheet("color: #c00000");
    LabelListOffScreen->setVisible(false);
    FAnchors.Add(LabelListOffScreen, {92, 193, 300, 18});

    SetListOptionTips();
    CreateGameList();
    CreateToolStrip();

    ButtonMake = MakeButton(this, "ButtonMake", "&Make");
    FAnchors.Add(ButtonMake, {8, 428, 75, 25}, EdgeLeft | EdgeBottom);
    ButtonTest = MakeButton(this, "ButtonTest", "&Test");
    FAnchors.Add(ButtonTest, {89, 428, 75, 25}, EdgeLeft | EdgeBottom);
    ButtonAbout = MakeButton(this, "ButtonAbout", "&About");
    FAnchors.Add(ButtonAbout, {170, 428, 75, 25}, EdgeLeft | EdgeBottom);
    ButtonDefault = MakeButton(this, "ButtonDefault", "Default");
    FAnchors.Add(ButtonDefault, {251, 428, 75, 25}, EdgeLeft | EdgeBottom);
    ButtonDefault->setVisible(false);

    CreatePopupMenu();
    CreateCheckControls();
    FillMenuBar();
    SetFocusOrder();

    connect(ComboBoxMachine, &QComboBox::activated, this,
            [this] { Guarded([this] { ComboBoxMachineChange(); }); });
    connect(ComboBoxHackMenuGameListX, &QComboBox::activated, this,
            [this] { Guarded([this] { ComboBoxHackMenuGameListXChange(); }); });
    connect(ComboBoxHackMenuGameListY, &QComboBox::activated, this,
            [this] { Guarded([this] { ComboBoxHackMenuGameListYChange(); }); });
    connect(ComboBoxHackMenuGameListW, &QComboBox::activated, this,
            [this] { Guarded([this] { ComboBoxHackMenuGameListWChange(); }); });
    connect(ComboBoxHackMenuGameListH, &QComboBox::activated, this,
            [this] { Guarded([this] { ComboBoxHackMenuGameListHChange(); }); });
    Connect(CheckBoxHackNoMenuMusic, &TFormMain::CheckBoxHackNoMenuMusicClick);
    Connect(CheckBoxHackNoMenuBackground, &TFormMain::CheckBoxHackNoMenuBackgroundClick);
    Connect(CheckBoxHackNoMenuGameNumbers, &TFormMain::CheckBoxHackNoMenuGameNumbersClick);
    Connect(CheckBoxHackNoMenuTitle, &TFormMain::CheckBoxHackNoMenuTitleClick);
    Connect(CheckBoxSameHalf, &TFormMain::CheckBoxSameHalfClick);
    connect(EditMenuTitle, &QLineEdit::textChanged, this,
            [this] { Guarded([this] { EditMenuTitleChange(); }); });
    Connect(ButtonMachineInfo, &TFormMain::ButtonMachineInfoClick);
    Connect(ButtonBrowseFileOutput, &TFormMain::ButtonBrowseFileOutputClick);
    Connect(ButtonBrowseFileEmulator, &TFormMain::ButtonBrowseFileEmulatorClick);
    Connect(ButtonMake, &TFormMain::ButtonMakeClick);
    Connect(ButtonTest, &TFormMain::ButtonTestClick);
    Connect(ButtonAbout, &TFormMain::ButtonAboutClick);
    Connect(ButtonDefault, &TFormMain::ButtonDefaultClick);
    // A typed emulator path enables Test as a chosen one does.
    connect(EditFileEmulator, &QLineEdit::textChanged, this,
            [this] { Guarded([this] { UpdateControls(); }); });
    CreateMenuPreviewPane();
}

// Each list box's "default" entry names the machine's own value, and its tip
// the unit; called whenever the machine or its firmware changes.
void TFormMain::SetListOptionTips() {
    const std::pair<QWidget*, const char*> Tips[] = {
        {ComboBoxHackMenuGameListX,
         "Moves the menu's game list left or right: its left edge, in 8-pixel character "
         "columns from the left of the screen"},
        {ComboBoxHackMenuGameListY,
         "Moves the menu's game list up or down: its top edge, in 8-pixel character rows "
         "from the top of the screen"},
        {ComboBoxHackMenuGameListW,
         "Width of the menu's game list, in characters of 8 pixels; it also limits how long "
         "the game names can be"},
        {ComboBoxHackMenuGameListH,
         "Height of the menu's game list: how many games it shows at once, each 16 pixels "
         "(two character rows) high"},
    };
    QLabel* Labels[] = {LabelListX, LabelListY, LabelListW, LabelListH};
    const int32_t Own[] = {FOwnListPlace.X, FOwnListPlace.Y, FOwnListPlace.W, FOwnListPlace.H};
    for (size_t i = 0; i < std::size(Tips); ++i) {
        QString Tip = QString("%1.\n\"default\" keeps the machine's own value, %2.")
                          .arg(Tips[i].second)
                          .arg(Own[i]);
        Tips[i].first->setToolTip(Tip);
        Labels[i]->setToolTip(Tip);
        auto* Box = static_cast<QComboBox*>(Tips[i].first);
        if (Box->count() > 0)
            Box->setItemText(0, QString("default (%1)").arg(Own[i]));
    }
}

void TFormMain::SetFocusOrder() {
    QWidget* Order[] = {ComboBoxMachine,
                        ButtonMachineInfo,
                        EditFileOutput,
                        ButtonBrowseFileOutput,
                        EditFileEmulator,
                        ButtonBrowseFileEmulator,
                        ComboBoxHackMenuGameListX,
                        ComboBoxHackMenuGameListY,
                        ComboBoxHackMenuGameListW,
                        ComboBoxHackMenuGameListH,
                        CheckBoxHackNoMenuMusic,
                        CheckBoxHackNoMenuBackground,
                        CheckBoxHackNoMenuGameNumbers,
                        CheckBoxHackNoMenuTitle,
                        EditMenuTitle,
                        CheckBoxSameHalf,
                        ListViewGames,
                        ToolButtonGameAdd,
                        ToolButtonGameRemove,
                        ToolButtonGameMoveUp,
                        ToolButtonGameMoveDown,
                        ToolButtonGameListSave,
                        ToolButtonGameListLoad,
                        ToolButtonGameListClear,
                        ButtonMake,
                        ButtonTest,
                        ButtonAbout,
                        ButtonSaveReport};
    for (size_t i = 1; i < std::size(Order); ++i)
        setTabOrder(Order[i - 1], Order[i]);
}
