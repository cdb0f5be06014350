// The Preview pane: the machine's menu as MAME draws it.
#include "ui/MenuPreviewPane.h"

#include "app/Preview.h"
#include "platform/Paths.h"
#include "ui/Notices.h"
#include "ui/ScreenPreview.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QSize PictureSize() {
    return QSize(int(PreviewWidth * TMenuPreviewPane::Scale),
                 int(PreviewHeight * TMenuPreviewPane::Scale));
}

} // namespace

TMenuPreviewPane::TMenuPreviewPane(QWidget* Parent) : QWidget(Parent) {
    setObjectName("MenuPreviewPane");
    setWindowTitle("Menu Preview");
    FPictureLabel = new QLabel(this);
    FPictureLabel->setObjectName("MenuPreviewPicture");
    FPictureLabel->setFixedSize(PictureSize());
    FPictureLabel->setAlignment(Qt::AlignCenter);
    FPictureLabel->setAccessibleName("The menu as the machine draws it");
    FCaption = new QLabel(this);
    FCaption->setObjectName("MenuPreviewCaption");
    FCaption->setWordWrap(true);
    FCaption->setFixedWidth(PictureSize().width());
    FPageUp = new QPushButton("Page &Up", this);
    FPageUp->setObjectName("ButtonPreviewPageUp");
    FPageDown = new QPushButton("Page &Down", this);
    FPageDown->setObjectName("ButtonPreviewPageDown");
    connect(FPageUp, &QPushButton::clicked, this, [this] { TurnPage(-1); });
    connect(FPageDown, &QPushButton::clicked, this, [this] { TurnPage(+1); });

    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(FPageUp);
    Buttons->addWidget(FPageDown);
    Buttons->addStretch();
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(4, 4, 4, 4);
    Layout->addWidget(FPictureLabel);
    Layout->addWidget(FCaption);
    Layout->addLayout(Buttons);
    Layout->addStretch();

    FDelay = new QTimer(this);
    // Starting a running timer begins its interval anew, so a burst of requests and page turns
    // ends in a single Start, DelayMs after the last of them.
    FDelay->setSingleShot(true);
    FDelay->setInterval(DelayMs);
    connect(FDelay, &QTimer::timeout, this, &TMenuPreviewPane::Start);
    UpdateButtons();
}

TMenuPreviewPane::~TMenuPreviewPane() {
    // MAME is ended at once; each run then only returns.
    for (TRun& Run : FRuns)
        Run.Cancel->store(true);
    // Destroying a thread that can still be joined would end the program, and a run uses the pane
    // to post its result, so each must be over before the members go. The flags are all raised
    // before the first join, so the runs wind down side by side.
    for (TRun& Run : FRuns)
        Run.Thread.join();
}

// Only stores the request; Start reads whatever was stored last. These members belong to the
// window's thread and have no lock, as a run works on its own copy of the input.
void TMenuPreviewPane::Request(TBuildInput Input, QString Mame, TMenuPreview Drawing) {
    FInput = std::move(Input);
    FMame = std::move(Mame);
    FDrawing = std::move(Drawing);
    FDelay->start();
}

QString TMenuPreviewPane::Caption() const {
    return FCaption->text();
}

// A cancelled run counts as busy until Finish has joined it and taken it out of FRuns.
bool TMenuPreviewPane::Busy() const {
    return FDelay->isActive() || !FRuns.empty();
}

void TMenuPreviewPane::Start() {
    // Raised even when only the drawing will be shown, so that a run still on its way cannot
    // replace that drawing.
    ++FGeneration;
    // An older picture is no longer wanted: its MAME ends now.
    for (TRun& Run : FRuns)
        Run.Cancel->store(true);
    if (!PreviewPossible(FInput.Machine))
        return ShowDrawing(QString::fromStdString(NoPreviewDriverText(FInput.Machine)));
    if (FMame.isEmpty())
        return ShowDrawing("Install MAME to see the machine's own menu");
    // Shared by the pane, which raises the flag, and the thread. Input holds only a bare pointer
    // to it, so the thread's lambda keeps its own share to be sure the flag outlives the run.
    auto Cancel = std::make_shared<std::atomic<bool>>(false);
    TPreviewInput Input;
    Input.Build = FInput;
    Input.Mame = PathFromUtf8(FMame.toStdString());
    Input.Scale = Scale;
    Input.Cancel = Cancel.get();
    Input.Page = FPage;
    // Copied here because the thread must not read FGeneration, which a later Start changes.
    uint64_t Generation = FGeneration;
    std::thread Thread([this, Input, Generation, Cancel]() mutable {
        auto Result = std::make_shared<TPreviewResult>();
        QString Failure;
        try {
            // The list may have shrunk since the page was chosen.
            Input.Page = std::min(Input.Page, PreviewPages(Input.Build));
            *Result = PreviewMenu(Input);
        } catch (const std::exception& Error) {
            // An exception that left the thread would end the program, so its text travels to
            // Finish instead.
            Failure = WindowFailureText(Error);
        }
        // Widgets may be touched only in the window's thread, so the result is queued to run
        // there. The page sent along is the one really drawn: with page 5 chosen and 3 left, it is
        // 3.
        QMetaObject::invokeMethod(
            this,
            [this, Generation, Page = Input.Page, Result, Failure] {
                Finish(Generation, Page, Result, Failure);
            },
            Qt::QueuedConnection);
    });
    // Finish cannot come before this entry exists, however fast the run: its queued call waits
    // until the window's thread is back in the event loop.
    FRuns.push_back({Generation, std::move(Cancel), std::move(Thread)});
}

void TMenuPreviewPane::Finish(uint64_t Generation, uint32_t Page,
                              std::shared_ptr<TPreviewResult> Result, QString Failure) {
    // The run is joined and removed before its result is judged, so that outdated and cancelled
    // runs leave FRuns too.
    auto Done = std::find_if(FRuns.begin(), FRuns.end(),
                             [&](const TRun& Run) { return Run.Generation == Generation; });
    if (Done != FRuns.end()) {
        Done->Thread.join(); // it has posted its result and only returns
        FRuns.erase(Done);
    }
    // Result is set even after a failure, so it can be read here; an outdated failure is dropped
    // in the same way as an outdated picture.
    if (Generation != FGeneration || Result->Cancelled)
        return;
    if (!Failure.isEmpty()) {
        ShowDrawing(Failure);
        return;
    }
    FPages = Result->Pages;
    FPage = Page;
    FPicture.loadFromData(Result->Png.data(), uint32_t(Result->Png.size()), "PNG");
    FPictureLabel->setPixmap(FPicture);
    QString Text = QString("Page %1 of %2").arg(FPage).arg(FPages);
    if (Result->StockMenu)
        Text += "\n" + QString::fromStdString(StockMenuText());
    FCaption->setText(Text);
    UpdateButtons();
    emit Shown();
}

// The drawing of the screen at the picture's size, with why MAME did not draw it.
void TMenuPreviewPane::ShowDrawing(const QString& Why) {
    FPicture = QPixmap(PictureSize());
    FPicture.fill(palette().color(QPalette::Window));
    QPainter Painter(&FPicture);
    TScreenPreview::Paint(Painter, QRectF(QPointF(0, 0), QSizeF(PictureSize())), FDrawing);
    // The painter must let go of the pixmap before the label takes it.
    Painter.end();
    FPictureLabel->setPixmap(FPicture);
    FCaption->setText(Why);
    // A drawing has one page, which turns Page Down off.
    FPages = 1;
    UpdateButtons();
    emit Shown();
}

void TMenuPreviewPane::FollowWindow(QWidget* Main) {
    // setParent hides the pane, so it appears with Main's next Show event, which the filter sees.
    setParent(Main, Qt::Tool);
    Main->installEventFilter(this);
}

bool TMenuPreviewPane::eventFilter(QObject* Watched, QEvent* Event) {
    auto* Main = qobject_cast<QWidget*>(Watched);
    if (Main && Main == parentWidget()) {
        if (Event->type() == QEvent::Show)
            show();
        else if (Event->type() == QEvent::Hide)
            hide();
        if (Event->type() == QEvent::Show || Event->type() == QEvent::Move ||
            Event->type() == QEvent::Resize)
            PlaceBeside(Main);
    }
    // The event is passed on, so Main still handles it itself.
    return QWidget::eventFilter(Watched, Event);
}

// Right of Main, or left of it where the screen ends first.
void TMenuPreviewPane::PlaceBeside(QWidget* Main) {
    QRect Frame = Main->frameGeometry();
    QPoint At = Frame.topRight() + QPoint(8, 0);
    if (QScreen* Screen = Main->screen()) {
        QRect Room = Screen->availableGeometry();
        // With the screen's right edge at 1919, Main from 1000 to 1700 and a pane 520 wide, 1708 +
        // 520 is too far, so the pane goes to 1000 - 8 - 520 = 472. The left edge of the screen is
        // the limit.
        if (At.x() + frameGeometry().width() > Room.right())
            At.setX(std::max(Room.left(), Frame.left() - 8 - frameGeometry().width()));
    }
    move(At);
}

void TMenuPreviewPane::TurnPage(int By) {
    // Reckoned in signed 64 bits: page 1 turned by -1 gives 0 and is held at 1, where unsigned
    // arithmetic would wrap to a huge page. clamp needs FPages to be at least 1.
    FPage = uint32_t(std::clamp<int64_t>(int64_t(FPage) + By, 1, FPages));
    // The buttons follow at once while the drawing waits, so three quick clicks move three pages
    // but draw only the last.
    UpdateButtons();
    FDelay->start();
}

void TMenuPreviewPane::UpdateButtons() {
    FPageUp->setEnabled(FPage > 1);
    FPageDown->setEnabled(FPage < FPages);
}
