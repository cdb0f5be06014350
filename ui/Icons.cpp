/*
 * Paints the tool strip's icons at run time instead of loading image files. ToolIcon prepares a
 * transparent pixmap, hands its painter to the one helper that matches the requested icon, and
 * wraps the result in a QIcon. The helpers work in the pixmap's 16 x 16 coordinates and may leave
 * the pen changed, because each painter serves a single icon.
 */
#include "ui/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor Green(40, 150, 60);
const QColor Red(200, 50, 50);
const QColor Blue(40, 100, 190);
const QColor Dark(60, 60, 70);

void DrawPlus(QPainter& P) {
    P.fillRect(QRect(6, 2, 4, 12), Green);
    P.fillRect(QRect(2, 6, 12, 4), Green);
}

void DrawMinus(QPainter& P) {
    P.fillRect(QRect(2, 6, 12, 4), Red);
}

// The down arrow is the up arrow mirrored top to bottom, each y becoming 16 - y: the tip moves
// from (8, 1) to (8, 15) and the shaft's end from 15 to 1, while the head's base stays at 8.
void DrawArrow(QPainter& P, bool Up) {
    QPainterPath Path;
    if (Up) {
        Path.moveTo(8, 1);
        Path.lineTo(15, 8);
        Path.lineTo(11, 8);
        Path.lineTo(11, 15);
        Path.lineTo(5, 15);
        Path.lineTo(5, 8);
        Path.lineTo(1, 8);
    } else {
        Path.moveTo(8, 15);
        Path.lineTo(15, 8);
        Path.lineTo(11, 8);
        Path.lineTo(11, 1);
        Path.lineTo(5, 1);
        Path.lineTo(5, 8);
        Path.lineTo(1, 8);
    }
    Path.closeSubpath();
    P.fillPath(Path, Blue);
}

void DrawDisk(QPainter& P) {
    P.fillRect(QRect(1, 1, 14, 14), Blue);
    P.fillRect(QRect(4, 1, 8, 5), Qt::white);
    P.fillRect(QRect(9, 2, 2, 3), Dark);
    P.fillRect(QRect(3, 9, 10, 5), QColor(220, 220, 230));
}

void DrawFolder(QPainter& P) {
    P.fillRect(QRect(1, 3, 6, 3), QColor(200, 160, 50));
    P.fillRect(QRect(1, 5, 14, 9), QColor(230, 190, 70));
    P.setPen(QColor(150, 110, 30));
    // An outline reaches one pixel further than the size given, so 13 x 8 fits the 14 x 9 fill
    // above.
    P.drawRect(QRect(1, 5, 13, 8));
}

void DrawCross(QPainter& P) {
    P.setPen(QPen(Red, 3, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(3, 3, 13, 13);
    P.drawLine(13, 3, 3, 13);
}

} // namespace

QIcon ToolIcon(TToolIcon Icon) {
    QPixmap Pixmap(16, 16);
    // A new pixmap's content is undefined until it is filled.
    Pixmap.fill(Qt::transparent);
    QPainter P(&Pixmap);
    P.setRenderHint(QPainter::Antialiasing);
    switch (Icon) {
    case TToolIcon::Add:
        DrawPlus(P);
        break;
    case TToolIcon::Remove:
        DrawMinus(P);
        break;
    case TToolIcon::MoveUp:
        DrawArrow(P, true);
        break;
    case TToolIcon::MoveDown:
        DrawArrow(P, false);
        break;
    case TToolIcon::SaveList:
        DrawDisk(P);
        break;
    case TToolIcon::LoadList:
        DrawFolder(P);
        break;
    case TToolIcon::ClearList:
        DrawCross(P);
        break;
    }
    // P would otherwise still be painting on the pixmap when the icon is made from it.
    P.end();
    return QIcon(Pixmap);
}
