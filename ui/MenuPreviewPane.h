#pragma once

#include "app/Build.h"
#include "app/MenuPreview.h"

#include <QPixmap>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;
struct TPreviewResult;

// The menu as MAME draws it, twice its size, with Page Up and Page Down. Each
// request is drawn a moment after the last one came, in a thread of its own,
// so the window never waits; a newer request ends the MAME of an older one and
// only the newest is shown. Without MAME, or on a machine MAME has no driver
// for, the drawing of the screen stands in, saying why.
class TMenuPreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit TMenuPreviewPane(QWidget* Parent = nullptr);
    ~TMenuPreviewPane() override;

    // Draws Input's menu with Mame (empty: none installed); Drawing is what
    // is shown where MAME cannot draw it.
    void Request(TBuildInput Input, QString Mame, TMenuPreview Drawing);

    // What the pane shows: the picture, and the line under it.
    const QPixmap& Picture() const { return FPicture; }
    QString Caption() const;
    uint32_t Page() const { return FPage; }
    // A request is waiting for its moment or being drawn.
    bool Busy() const;

    // Makes the pane a window of its own beside Main, shown and hidden with it.
    void FollowWindow(QWidget* Main);

    // How long a request waits for the next one.
    static constexpr int DelayMs = 250;
    static constexpr uint32_t Scale = 2;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

signals:
    // A new picture or message is shown.
    void Shown();

private:
    struct TRun {
        uint64_t Generation;
        std::shared_ptr<std::atomic<bool>> Cancel;
        std::thread Thread;
    };
    void Start();
    void Finish(uint64_t Generation, uint32_t Page, std::shared_ptr<TPreviewResult> Result,
                QString Failure);
    void ShowDrawing(const QString& Why);
    void PlaceBeside(QWidget* Main);
    void TurnPage(int By);
    void UpdateButtons();

    QLabel* FPictureLabel = nullptr;
    QLabel* FCaption = nullptr;
    QPushButton* FPageUp = nullptr;
    QPushButton* FPageDown = nullptr;
    QTimer* FDelay = nullptr;
    QPixmap FPicture;

    TBuildInput FInput;
    QString FMame;
    TMenuPreview FDrawing;
    uint32_t FPage = 1;
    uint32_t FPages = 1;
    uint64_t FGeneration = 0;
    std::vector<TRun> FRuns;
};
