#pragma once

#include "app/MenuPreview.h"

#include <QWidget>

class QLabel;

// A small drawing of the machine's screen: its tile grid, the menu's game
// list and its first lines as the menu will show them. While the pointer
// rests on it, a larger drawing where the names can be read is shown beside it.
class TScreenPreview : public QWidget {
    Q_OBJECT
public:
    explicit TScreenPreview(QWidget* Parent = nullptr);

    void SetPreview(TMenuPreview Preview);
    const TMenuPreview& Preview() const { return FPreview; }

    // The larger drawing with its caption; nullptr until it was first shown.
    QWidget* Magnified() const { return FMagnified; }
    // What the larger drawing says under the screen.
    static QString Caption(const TMenuPreview& Preview);
    // Draws Preview into Area, keeping the screen's proportions.
    static void Paint(QPainter& Painter, const QRectF& Area, const TMenuPreview& Preview);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void ShowMagnified();
    void RefreshMagnified();

    TMenuPreview FPreview;
    QWidget* FMagnified = nullptr;
    QLabel* FPicture = nullptr;
    QLabel* FCaption = nullptr;
};
