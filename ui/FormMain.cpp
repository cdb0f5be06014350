/*
 * Brings the main window up, fits its layout to its size and takes it down again. The constructor
 * builds the controls, sizes the window and hands over to StartUp, which makes the builder, loads
 * the settings and brings back the game list. Handlers attached with Connect run through Guarded,
 * so that a std::exception ends in the error box instead of in Qt's event loop.
 */
#include "ui/FormMain.h"

#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "platform/Paths.h"
#include "ui/AppIcon.h"
#include "ui/Desktop.h"
#include "ui/GameListView.h"
#include "ui/MachinePanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <clocale>

namespace {

// The window as designed at 96 dpi. Its frame is the window system's business,
// so the smallest outer size, 620 x 460, is kept as the client area it leaves
// inside a standard frame of 16 x 39 pixels.
constexpr QSize DesignSize(604, 461);
constexpr QSize MinimumSize(620 - 16, 460 - 39);

} // namespace

TFormMain::TFormMain(TDesktop& Desktop, TChunkStore Chunks, QWidget* Parent)
    : QWidget(Parent), FDesktop(Desktop), FAnchors(DesignSize) {
    setObjectName("FormMain");
    setFont(WindowFont());
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowIcon(AppIcon());
    CreateControls();
    // The anchors' top is read only after CreateControls, and is added to both sizes because
    // resizeEvent gives that height to the menu bar.
    QSize MenuBar(0, FAnchors.Top());
    resize(DesignSize + MenuBar);
    setMinimumSize(MinimumSize + MenuBar);
    StartUp(std::move(Chunks));
}

TFormMain::~TFormMain() {
    // Each step has its own try, so a failed save of the settings does not cost the game list, and
    // no std::exception from them leaves the destructor, which would end the program. The builder
    // is released only after both.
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

// applicationDirPath needs a QCoreApplication object, so the application must exist before this is
// called.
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
        FChunks = std::make_shared<TChunkStore>(std::move(Chunks));
        FRomloom->SetChunkSource(FChunks);
        RefreshMachineEntries();
        try {
            LoadSettings();
        } catch (const std::exception& Error) {
            // A bad stored value keeps its default; the other values still count.
            ShowError(QString::fromUtf8(Error.what()));
        }
        PanelMachine->SelectMachine(uint32_t(FMachine));
        ApplyOptions();
        RestoreGameList();
        WatchFirmwareFolders();
    } catch (const std::exception& Error) {
        ShowError(QString::fromUtf8(Error.what()));
    }
    // These stand outside the try, so a start that failed still gives the window its size, place
    // and control states. Widening comes before centring, which works from the final size.
    WidenForTexts();
    CentreOnScreen();
    UpdateControls();
}

void TFormMain::CentreOnScreen() {
    QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (Screen)
        move(Screen->availableGeometry().center() - rect().center());
}

void TFormMain::BuilderLog(const std::string&) {}

// The window opens wide enough for the machine box's longest entry and the
// gauges' longest line, as far as the screen allows.
void TFormMain::WidenForTexts() {
    FAnchors.Apply(size()); // the controls' widths at the size the window opens with
    int Gauges = QFontMetrics(LabelGauges->font())
                     .horizontalAdvance("Games: 600 of 600    Name room: 88,888 of 88,888 bytes");
    int Extra = std::max({0, PanelMachine->MissingWidth(), Gauges - LabelGauges->width()});
    QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    int Room = Screen ? Screen->availableGeometry().width() - 16 : width() + Extra;
    // The window only grows, and not past the screen: at width 604 with 200 more wanted on a
    // screen 800 pixels wide, Room is 784 and so is the new width.
    if (Extra > 0)
        resize(std::min(width() + Extra, std::max(Room, width())), height());
}

void TFormMain::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    MenuBarMain->setGeometry(0, 0, Event->size().width(), FAnchors.Top());
    FAnchors.Apply(Event->size());
}

void TFormMain::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // ActivationChange also comes when the window loses activation, hence isActiveWindow. FRomloom
    // is null until StartUp makes it and again once the destructor has dropped it.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow() && FRomloom)
        Guarded([this] { RefreshFirmware(); });
}

// --- Failures ---

QString TFormMain::ErrorText(const QString& Message) {
    return ErrorBoxText(Message);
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

// Passing this as the context makes Qt drop the connection when the window goes. The lambda leaves
// out the signal's checked argument, which the handlers do not take.
void TFormMain::Connect(QAbstractButton* Button, void (TFormMain::*Handler)()) {
    connect(Button, &QAbstractButton::clicked, this,
            [this, Handler] { Guarded([this, Handler] { (this->*Handler)(); }); });
}

void TFormMain::Connect(QAction* Action, void (TFormMain::*Handler)()) {
    connect(Action, &QAction::triggered, this,
            [this, Handler] { Guarded([this, Handler] { (this->*Handler)(); }); });
}
