// The window's controls: its panels and buttons, their places and focus order.
#include "ui/FormMain.h"

#include "ui/Controls.h"
#include "ui/GameListView.h"
#include "ui/MachinePanel.h"
#include "ui/OptionsPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <vector>

// Builds the main window's child widgets, gives each a rectangle and the edges it keeps to through
// FAnchors, and joins their signals to the window's handlers. The output and emulator boxes belong
// to the machine panel; the window keeps pointers to them, which Make and Test read directly. The
// order of the calls matters: CreateCheckControls uses the game list, and SetFocusOrder and
// ConnectControls use widgets that must exist by then.
void TFormMain::CreateControls() {
    CreateMenuBar();
    PanelMachine = new TMachinePanel(this);
    FAnchors.Add(PanelMachine, {8, 8, 382, 75}, EdgeLeft | EdgeTop | EdgeRight);
    EditFileOutput = PanelMachine->OutputBox();
    EditFileEmulator = PanelMachine->EmulatorBox();
    ImageMachine = new QLabel(this);
    ImageMachine->setObjectName("ImageMachine");
    ImageMachine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FAnchors.Add(ImageMachine, {396, 8, 200, 200}, EdgeTop | EdgeRight);
    PanelOptions = new TOptionsPanel(this);
    // The panel keeps its own size; its top of 89 leaves 6 pixels below the machine panel, which
    // ends at 8 + 75 = 83.
    FAnchors.Add(PanelOptions, {{8, 89}, PanelOptions->size()});
    CreateGameList();
    CreateToolStrip();
    CreateButtons();
    CreatePopupMenu();
    CreateCheckControls();
    FillMenuBar();
    SetFocusOrder();
    ConnectControls();
    CreateMenuPreviewPane();
}

// The buttons stand 81 pixels apart, 75 of width and a gap of 6: 8, 89, 170, 251.
void TFormMain::CreateButtons() {
    ButtonMake = MakeButton(this, "ButtonMake", "&Make");
    FAnchors.Add(ButtonMake, {8, 428, 75, 25}, EdgeLeft | EdgeBottom);
    ButtonTest = MakeButton(this, "ButtonTest", "&Test");
    FAnchors.Add(ButtonTest, {89, 428, 75, 25}, EdgeLeft | EdgeBottom);
    ButtonAbout = MakeButton(this, "ButtonAbout", "&About");
    FAnchors.Add(ButtonAbout, {170, 428, 75, 25}, EdgeLeft | EdgeBottom);
    ButtonDefault = MakeButton(this, "ButtonDefault", "Default");
    FAnchors.Add(ButtonDefault, {251, 428, 75, 25}, EdgeLeft | EdgeBottom);
    // Hidden, since the gauges label starts at the same left edge, 251, and covers this place.
    ButtonDefault->setVisible(false);
}

void TFormMain::ConnectControls() {
    connect(PanelMachine, &TMachinePanel::MachineChosen, this,
            [this] { Guarded([this] { ComboBoxMachineChange(); }); });
    connect(PanelOptions, &TOptionsPanel::Chosen, this,
            [this](TOptionEffect Effect) { Guarded([&] { MenuOptionChosen(Effect); }); });
    Connect(PanelMachine->InfoButton(), &TFormMain::ButtonMachineInfoClick);
    Connect(PanelMachine->OutputButton(), &TFormMain::ButtonBrowseFileOutputClick);
    Connect(PanelMachine->EmulatorButton(), &TFormMain::ButtonBrowseFileEmulatorClick);
    Connect(ButtonMake, &TFormMain::ButtonMakeClick);
    Connect(ButtonTest, &TFormMain::ButtonTestClick);
    Connect(ButtonAbout, &TFormMain::ButtonAboutClick);
    Connect(ButtonDefault, &TFormMain::ButtonDefaultClick);
    // A typed emulator path enables Test as a chosen one does.
    connect(EditFileEmulator, &QLineEdit::textChanged, this,
            [this] { Guarded([this] { UpdateControls(); }); });
}

// Joins the panels' own chains and the window's widgets into one list; ButtonDefault, being
// hidden, is left out.
void TFormMain::SetFocusOrder() {
    std::vector<QWidget*> Order = PanelMachine->FocusChain();
    std::vector<QWidget*> Options = PanelOptions->FocusChain();
    Order.insert(Order.end(), Options.begin(), Options.end());
    Order.insert(Order.end(),
                 {ListViewGames, ToolButtonGameAdd, ToolButtonGameRemove, ToolButtonGameMoveUp,
                  ToolButtonGameMoveDown, ToolButtonGameListSave, ToolButtonGameListLoad,
                  ToolButtonGameListClear, ButtonMake, ButtonTest, ButtonAbout, ButtonSaveReport});
    // Starts at 1 because each step links a widget to the one before it: A, B, C gives A to B,
    // then B to C.
    for (size_t i = 1; i < Order.size(); ++i)
        setTabOrder(Order[i - 1], Order[i]);
}
