#include "ui/FormMain.h"

#include "core/Paths.h"
#include "core/Romloom.h"
#include "machines/Catalog.h"
#include "ui/AppIcon.h"
#include "ui/Desktop.h"
#include "ui/FormMachineInfo.h"
#include "ui/GameListView.h"
#include "ui/Icons.h"
#include "ui/MachinePicture.h"
#include "ui/TypedPath.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QToolButton>
#include <clocale>

const char AppVersion[] = ROMLOOM_VERSION;

namespace {

// The window as designed at 96 dpi. Its frame is the window system's business,
// so the smallest outer size, 620 x 460, is kept as the client area it leaves
// inside a standard frame of 16 x 39 pixels.
constexpr QSize DesignSize(604, 461);
constexpr QSize MinimumSize(620 - 16, 460 - 39);

constexpr char CreditLine[] = "Made by Quillfen, 2026.";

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

void FillNumbers(QComboBox* Box, int First, int Last) {
    Box->addItem("default");
    for (int i = First; i <= Last; ++i)
        Box->addItem(QString::number(i));
    Box->setCurrentIndex(0);
}

} // namespace

QFont WindowFont() {
    if (QFontDatabase::hasFamily("Tahoma")) {
        QFont Font("Tahoma");
        Font.setPointSize(8);
        return Font;
    }
    QFont Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    Font.setPointSize(8);
    // The window is laid out for Tahoma, which sets "Game List" in 50 pixels;
    // a wider system font is narrowed so that the labels keep their places.
    int Width = QFontMetrics(Font).horizontalAdvance("Game List");
    if (Width > 50)
        Font.setStretch(std::max(100 * 50 / Width, int(QFont::Condensed)));
    return Font;
}

TFormMain::TFormMain(TDesktop& Desktop, TChunkStore Chunks, QWidget* Parent)
    : QWidget(Parent), FDesktop(Desktop), FAnchors(DesignSize) {
    setObjectName("FormMain");
    setFont(WindowFont());
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowIcon(AppIcon());
    resize(DesignSize);
    setMinimumSize(MinimumSize);
    CreateControls();
    StartUp(std::move(Chunks));
}

TFormMain::~TFormMain() {
    for (void (TFormMain::*Save)() : {&TFormMain::SaveSettings, &TFormMain::KeepGameList}) {
        try {
            (this->*Save)();
        } catch (const std::exception& Error) {
            FDesktop.ShowError(nullptr, AppTitle, ErrorText(QString::fromUtf8(Error.what())));
        }
    }
    FRomloom.reset();
    RemoveMameFolder();
}

TChunkStore TFormMain::DefaultChunkStore() {
    return TChunkStore(TChunkStore::DefaultFolders(
        PathFromUtf8(QCoreApplication::applicationDirPath().toStdString())));
}

void TFormMain::StartUp(TChunkStore Chunks) {
    try {
        setWindowTitle(QString("%1 - %2").arg(AppTitle, AppVersion));
        // The percentage after Make always shows a point, whatever the locale.
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(QLocale::c());
        EditFileOutput->setText(DefaultOutputPath());
        EditFileEmulator->clear();
        FMachine = 0;
        FRomloom = std::make_unique<TRomloom>();
        FRomloom->SetOnLog([this](TRomloom&, const std::string& Text) { BuilderLog(Text); });
        FRomloom->SetChunkStore(std::move(Chunks));
        FillChoiceLists();
        try {
            LoadSettings();
        } catch (const std::exception& Error) {
            // A bad stored value keeps its default; the other values still count.
            ShowError(QString::fromUtf8(Error.what()));
        }
        ComboBoxMachine->setCurrentIndex(std::max(EntryOfMachine(FMachine), 0));
        ApplyOptions();
        RestoreGameList();
    } catch (const std::exception& Error) {
        ShowError(QString::fromUtf8(Error.what()));
    }
    CentreOnScreen();
    UpdateControls();
}

void TFormMain::CentreOnScreen() {
    QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (Screen)
        move(Screen->availableGeometry().center() - rect().center());
}

void TFormMain::BuilderLog(const std::string&) {}

void TFormMain::CreateControls() {
    Label1 = MakeLabel(this, "Label1", "Machine");
    FAnchors.Add(Label1, FitText(Label1, {8, 8, 39, 21}));
    ComboBoxMachine = MakeChoiceBox(this, "ComboBoxMachine");
    ComboBoxMachine->setMaxVisibleItems(20);
    FAnchors.Add(ComboBoxMachine, {64, 8, 296, 21}, EdgeLeft | EdgeTop | EdgeRight);
    ButtonMachineInfo = MakeButton(this, "ButtonMachineInfo", "?");
    FAnchors.Add(ButtonMachineInfo, {366, 8, 24, 21}, EdgeTop | EdgeRight);
    ImageMachine = new QLabel(this);
    ImageMachine->setObjectName("ImageMachine");
    ImageMachine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FAnchors.Add(ImageMachine, {396, 8, 200, 200}, EdgeTop | EdgeRight);

    Label2 = MakeLabel(this, "Label2", "Output");
    FAnchors.Add(Label2, FitText(Label2, {8, 35, 34, 21}));
    EditFileOutput = MakePathBox(this, "EditFileOutput");
    FAnchors.Add(EditFileOutput, {64, 35, 296, 21}, EdgeLeft | EdgeTop | EdgeRight);
    ButtonBrowseFileOutput = MakeButton(this, "ButtonBrowseFileOutput", "...");
    FAnchors.Add(ButtonBrowseFileOutput, {366, 35, 24, 21}, EdgeTop | EdgeRight);

    Label3 = MakeLabel(this, "Label3", "Emulator");
    FAnchors.Add(Label3, FitText(Label3, {8, 62, 42, 21}));
    EditFileEmulator = MakePathBox(this, "EditFileEmulator");
    FAnchors.Add(EditFileEmulator, {64, 62, 296, 21}, EdgeLeft | EdgeTop | EdgeRight);
    ButtonBrowseFileEmulator = MakeButton(this, "ButtonBrowseFileEmulator", "...");
    FAnchors.Add(ButtonBrowseFileEmulator, {366, 62, 24, 21}, EdgeTop | EdgeRight);

    Label8 = MakeLabel(this, "Label8", "Game List");
    FAnchors.Add(Label8, FitText(Label8, {8, 89, 50, 21}));
    Label4 = MakeLabel(this, "Label4", "X");
    FAnchors.Add(Label4, FitText(Label4, {64, 89, 10, 21}));
    ComboBoxHackMenuGameListX = MakeChoiceBox(this, "ComboBoxHackMenuGameListX");
    FAnchors.Add(ComboBoxHackMenuGameListX, {80, 89, 65, 21});
    Label6 = MakeLabel(this, "Label6", "W");
    FAnchors.Add(Label6, FitText(Label6, {164, 89, 10, 21}));
    ComboBoxHackMenuGameListW = MakeChoiceBox(this, "ComboBoxHackMenuGameListW");
    FAnchors.Add(ComboBoxHackMenuGameListW, {180, 89, 65, 21});
    Label5 = MakeLabel(this, "Label5", "Y");
    FAnchors.Add(Label5, FitText(Label5, {64, 116, 10, 21}));
    ComboBoxHackMenuGameListY = MakeChoiceBox(this, "ComboBoxHackMenuGameListY");
    FAnchors.Add(ComboBoxHackMenuGameListY, {80, 116, 65, 21});
    Label7 = MakeLabel(this, "Label7", "H");
    FAnchors.Add(Label7, FitText(Label7, {164, 116, 10, 21}));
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
}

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
    QLabel* Labels[] = {Label4, Label5, Label6, Label7};
    for (size_t i = 0; i < std::size(Tips); ++i) {
        QString Tip =
            QString("%1.\n\"default\" keeps the machine's own value.").arg(Tips[i].second);
        Tips[i].first->setToolTip(Tip);
        Labels[i]->setToolTip(Tip);
    }
}

void TFormMain::CreateGameList() {
    ListViewGames = new TGameListView(this);
    ListViewGames->setObjectName("ListViewGames");
    ListViewGames->setContextMenuPolicy(Qt::CustomContextMenu);
    FAnchors.Add(ListViewGames, {8, 214, 558, 208}, EdgesAll);
    connect(ListViewGames, &QTreeWidget::itemSelectionChanged, this,
            [this] { Guarded([this] { UpdateControls(); }); });
    connect(ListViewGames, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guarded([this] { ListViewGamesDblClick(); }); });
    // Queued, so that message boxes never open while the drop is still going on.
    connect(
        ListViewGames, &TGameListView::GamesDropped, this,
        [this](const QStringList& Files) { AddGames(Files); }, Qt::QueuedConnection);
    connect(ListViewGames, &QWidget::customContextMenuRequested, this, [this](QPoint Where) {
        PopupMenuGames->exec(ListViewGames->viewport()->mapToGlobal(Where));
    });
}

void TFormMain::CreateToolStrip() {
    struct TToolButtonRow {
        QToolButton* TFormMain::*Button;
        const char* Name;
        const char* Hint;
        TToolIcon Icon;
        void (TFormMain::*Handler)();
    };
    static const TToolButtonRow Rows[] = {
        {&TFormMain::ToolButtonGameAdd, "ToolButtonGameAdd", "Add games", TToolIcon::Add,
         &TFormMain::ToolButtonGameAddClick},
        {&TFormMain::ToolButtonGameRemove, "ToolButtonGameRemove", "Remove games",
         TToolIcon::Remove, &TFormMain::ToolButtonGameRemoveClick},
        {&TFormMain::ToolButtonGameMoveUp, "ToolButtonGameMoveUp", "Move games up",
         TToolIcon::MoveUp, &TFormMain::ToolButtonGameMoveUpClick},
        {&TFormMain::ToolButtonGameMoveDown, "ToolButtonGameMoveDown", "Move games down",
         TToolIcon::MoveDown, &TFormMain::ToolButtonGameMoveDownClick},
        {&TFormMain::ToolButtonGameListSave, "ToolButtonGameListSave", "Save game list",
         TToolIcon::SaveList, &TFormMain::ToolButtonGameListSaveClick},
        {&TFormMain::ToolButtonGameListLoad, "ToolButtonGameListLoad", "Load game list",
         TToolIcon::LoadList, &TFormMain::ToolButtonGameListLoadClick},
        {&TFormMain::ToolButtonGameListClear, "ToolButtonGameListClear", "Clear game list",
         TToolIcon::ClearList, &TFormMain::ToolButtonGameListClearClick},
    };
    ToolBarGames = new QWidget(this);
    ToolBarGames->setObjectName("ToolBarGames");
    FAnchors.Add(ToolBarGames, {572, 214, 24, 168}, EdgeTop | EdgeRight);
    int Top = 0;
    for (const TToolButtonRow& Row : Rows) {
        auto* Button = new QToolButton(ToolBarGames);
        Button->setObjectName(Row.Name);
        Button->setToolTip(Row.Hint);
        Button->setIcon(ToolIcon(Row.Icon));
        Button->setIconSize(QSize(16, 16));
        Button->setAutoRaise(true);
        Button->setFocusPolicy(Qt::TabFocus);
        Button->setGeometry(0, Top, 24, 24);
        Top += 24;
        this->*Row.Button = Button;
        Connect(Button, Row.Handler);
    }
}

void TFormMain::CreatePopupMenu() {
    PopupMenuGames = new QMenu(this);
    PopupMenuGames->setObjectName("PopupMenuGames");
    auto Add = [this](const char* Name, const char* Text, QKeySequence Shortcut,
                      void (TFormMain::*Handler)()) {
        QAction* Action = PopupMenuGames->addAction(Text);
        Action->setObjectName(Name);
        Action->setShortcut(Shortcut);
        // The shortcuts act while the list has the keyboard focus.
        Action->setShortcutContext(Qt::WidgetShortcut);
        ListViewGames->addAction(Action);
        Connect(Action, Handler);
        return Action;
    };
    MenuItemSelectAll = Add("MenuItemSelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A),
                            &TFormMain::SelectAllClick);
    MenuItemGameAdd = Add("MenuItemGameAdd", "Add...", QKeySequence(Qt::Key_Insert),
                          &TFormMain::ToolButtonGameAddClick);
    MenuItemGameRemove = Add("MenuItemGameRemove", "Remove", QKeySequence(Qt::Key_Delete),
                             &TFormMain::ToolButtonGameRemoveClick);
    MenuItemGameMoveUp = Add("MenuItemGameMoveUp", "Move Up", QKeySequence(Qt::Key_F6),
                             &TFormMain::ToolButtonGameMoveUpClick);
    MenuItemGameMoveDown = Add("MenuItemGameMoveDown", "Move Down", QKeySequence(Qt::Key_F7),
                               &TFormMain::ToolButtonGameMoveDownClick);
    PopupMenuGames->addSeparator();
    MenuItemGameEditName = Add("MenuItemGameEditName", "Edit Name", QKeySequence(Qt::Key_F2),
                               &TFormMain::EditNameClick);
    MenuItemGameTidyNames =
        Add("MenuItemGameTidyNames", "Tidy Names", QKeySequence(), &TFormMain::TidyNamesClick);
    MenuItemGameSortByName =
        Add("MenuItemGameSortByName", "Sort by Name", QKeySequence(), &TFormMain::SortByNameClick);
    PopupMenuGames->addSeparator();
    MenuItemOpenImage = Add("MenuItemOpenImage", "Open image...",
                            QKeySequence(Qt::CTRL | Qt::Key_O), &TFormMain::MenuItemOpenImageClick);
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

void TFormMain::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FAnchors.Apply(Event->size());
}

void TFormMain::FillChoiceLists() {
    for (const TMachineInfo& Info : Machines())
        ComboBoxMachine->addItem(QString::fromUtf8(Info.DisplayName));
    ComboBoxMachine->setCurrentIndex(0);
    FillNumbers(ComboBoxHackMenuGameListH, 1, 15);
    FillNumbers(ComboBoxHackMenuGameListW, 1, 32);
    FillNumbers(ComboBoxHackMenuGameListX, 0, 31);
    FillNumbers(ComboBoxHackMenuGameListY, 0, 31);
}

uint32_t TFormMain::MachineOfEntry(int Entry) const {
    auto List = Machines();
    return List[Entry >= 0 && size_t(Entry) < List.size() ? size_t(Entry) : 0].Number;
}

int TFormMain::EntryOfMachine(int Machine) const {
    auto List = Machines();
    for (size_t i = 0; i < List.size(); ++i)
        if (int64_t(List[i].Number) == Machine)
            return int(i);
    return -1;
}

// --- Options ---

void TFormMain::ApplyOptions() {
    ComboBoxMachineChange();
    ComboBoxHackMenuGameListHChange();
    ComboBoxHackMenuGameListWChange();
    ComboBoxHackMenuGameListXChange();
    ComboBoxHackMenuGameListYChange();
    CheckBoxHackNoMenuBackgroundClick();
    CheckBoxHackNoMenuMusicClick();
    CheckBoxHackNoMenuGameNumbersClick();
    CheckBoxHackNoMenuTitleClick();
}

void TFormMain::ComboBoxHackMenuGameListXChange() {
    FRomloom->SetHackMenuGameListX(ComboBoxHackMenuGameListX->currentIndex() - 1);
}

void TFormMain::ComboBoxHackMenuGameListYChange() {
    FRomloom->SetHackMenuGameListY(ComboBoxHackMenuGameListY->currentIndex() - 1);
}

void TFormMain::ComboBoxHackMenuGameListWChange() {
    int Entry = ComboBoxHackMenuGameListW->currentIndex();
    FRomloom->SetHackMenuGameListW(Entry != 0 ? Entry : -1);
    UpdateGameNames();
}

void TFormMain::ComboBoxHackMenuGameListHChange() {
    int Entry = ComboBoxHackMenuGameListH->currentIndex();
    FRomloom->SetHackMenuGameListH(Entry != 0 ? Entry : -1);
}

void TFormMain::CheckBoxHackNoMenuMusicClick() {
    FRomloom->SetHackNoMenuMusic(CheckBoxHackNoMenuMusic->isChecked());
}

void TFormMain::CheckBoxHackNoMenuBackgroundClick() {
    FRomloom->SetHackNoMenuBackground(CheckBoxHackNoMenuBackground->isChecked());
}

void TFormMain::CheckBoxHackNoMenuGameNumbersClick() {
    FRomloom->SetHackNoMenuGameNumbers(CheckBoxHackNoMenuGameNumbers->isChecked());
    UpdateGameNames();
}

void TFormMain::CheckBoxHackNoMenuTitleClick() {
    FRomloom->SetHackNoMenuTitle(CheckBoxHackNoMenuTitle->isChecked());
}

void TFormMain::ButtonDefaultClick() {
    for (QCheckBox* Box : {CheckBoxHackNoMenuMusic, CheckBoxHackNoMenuBackground,
                           CheckBoxHackNoMenuGameNumbers, CheckBoxHackNoMenuTitle})
        Box->setChecked(false);
    for (QComboBox* Box : {ComboBoxHackMenuGameListX, ComboBoxHackMenuGameListY,
                           ComboBoxHackMenuGameListH, ComboBoxHackMenuGameListW})
        Box->setCurrentIndex(0);
    ApplyOptions();
}

void TFormMain::UpdateControls() {
    int Rows = ListViewGames->RowCount();
    int Selected = ListViewGames->SelectedCount();
    int64_t MaxGames = FRomloom ? FRomloom->GetMaxGameCount() : 0;
    ToolButtonGameAdd->setEnabled(Rows < MaxGames);
    MenuItemGameAdd->setEnabled(Rows < MaxGames);
    ToolButtonGameRemove->setEnabled(Selected > 0);
    MenuItemGameRemove->setEnabled(Selected > 0);
    ToolButtonGameMoveUp->setEnabled(Selected > 0);
    ToolButtonGameMoveDown->setEnabled(Selected > 0);
    ToolButtonGameListSave->setEnabled(Rows > 0);
    ToolButtonGameListLoad->setEnabled(true);
    ToolButtonGameListClear->setEnabled(Rows > 0);
    MenuItemSelectAll->setEnabled(Rows > 0);
    ButtonMake->setEnabled(Rows > 0);
    ButtonTest->setEnabled(Rows > 0 && !EditFileEmulator->text().isEmpty());
    MenuItemGameEditName->setEnabled(Selected > 0);
    MenuItemGameTidyNames->setEnabled(Selected > 0);
    MenuItemGameSortByName->setEnabled(Rows > 1);
    if (ButtonSaveReport)
        ButtonSaveReport->setEnabled(!FLastReport.empty());
}

// --- Machine ---

void TFormMain::ComboBoxMachineChange() {
    FMachine = int(MachineOfEntry(ComboBoxMachine->currentIndex()));
    FMachineName = QString::asprintf("%.2d", FMachine + 1);
    FRomloom->SetMachine(uint32_t(FMachine));
    EnableOptionControls(FRomloom->GetSupportFlags());
    // A picture that cannot be shown is reported, but the machine change
    // still finishes, so the window and the builder never disagree.
    QString PictureFailure;
    try {
        ShowMachinePicture();
    } catch (const std::exception& Error) {
        ImageMachine->clear();
        PictureFailure = QString::fromUtf8(Error.what());
    }
    UpdateGameNames();
    if (!PictureFailure.isEmpty())
        ShowError(PictureFailure);
}

void TFormMain::EnableOptionControls(uint32_t SupportFlags) {
    QWidget* ByBit[] = {ComboBoxHackMenuGameListX,     ComboBoxHackMenuGameListY,
                        ComboBoxHackMenuGameListW,     ComboBoxHackMenuGameListH,
                        CheckBoxHackNoMenuMusic,       CheckBoxHackNoMenuBackground,
                        CheckBoxHackNoMenuGameNumbers, CheckBoxHackNoMenuTitle};
    for (size_t Bit = 0; Bit < std::size(ByBit); ++Bit)
        ByBit[Bit]->setEnabled((SupportFlags >> Bit) & 1);
}

void TFormMain::ShowMachinePicture() {
    ImageMachine->setPixmap(
        QPixmap::fromImage(LoadMachinePicture(FRomloom->ChunkStore(), uint32_t(FMachine))));
}

void TFormMain::ButtonMachineInfoClick() {
    TFormMachineInfo Dialog(this);
    Dialog.Fill(*FRomloom, uint32_t(FMachine));
    FDesktop.RunModal(Dialog);
}

QString TFormMain::AboutText() {
    return QString("%1\n\nVersion %2\n\n%3").arg(AppTitle, AppVersion, CreditLine);
}

void TFormMain::ButtonAboutClick() {
    FDesktop.ShowInformation(this, AboutText());
}

// --- Failures ---

QString TFormMain::ErrorText(const QString& Message) {
    if (!Message.isEmpty() && Message.back().unicode() > u'.')
        return Message + '.';
    return Message;
}

void TFormMain::ShowError(const QString& Message) {
    FDesktop.ShowError(this, AppTitle, ErrorText(Message));
}

void TFormMain::Guarded(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const std::exception& Error) {
        ShowError(QString::fromUtf8(Error.what()));
    }
}

void TFormMain::Connect(QAbstractButton* Button, void (TFormMain::*Handler)()) {
    connect(Button, &QAbstractButton::clicked, this,
            [this, Handler] { Guarded([this, Handler] { (this->*Handler)(); }); });
}

void TFormMain::Connect(QAction* Action, void (TFormMain::*Handler)()) {
    connect(Action, &QAction::triggered, this,
            [this, Handler] { Guarded([this, Handler] { (this->*Handler)(); }); });
}
