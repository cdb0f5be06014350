// The drawing of the machine's screen beside the list options.
#include "ui/ScreenPreview.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Colours shared by the small drawing and the larger one, since both go through Paint.
const QColor Backdrop(0x10, 0x20, 0x3C);
const QColor TileShade(0x17, 0x2B, 0x4E);
// The alpha of 70 out of 255 lets the tile pattern show through the list's area.
const QColor ListFill(0xF0, 0xC0, 0x40, 70);
const QColor ListEdge(0xF0, 0xC0, 0x40);
const QColor NameInk(0xFF, 0xFF, 0xFF);
const QColor NumberInk(0x9F, 0xC3, 0xFF);
const QColor FrameInk(0x4C, 0x8C, 0xF0);
const QColor CursorInk(0xD8, 0xC8, 0x40);

constexpr int MagnifiedTile = 10; // pixels per tile of the larger drawing
constexpr int MagnifiedGap = 8;   // between the drawing and the larger one

// A cell this narrow shows a bar for each character instead of its letter.
constexpr double SmallestLetterCell = 5.0;

// Cells are one tile wide and two high, so the font is sized by height first, at 1.4 tiles, and
// then narrowed if an "M" would fill more than 95% of the width. With Cell 10 the size is 14
// pixels; an advance of 12 gives a stretch of 100 * 10 * 0.95 / 12, cut to 79. The stretch stops
// at 25, and the size at 1 because Qt wants a pixel size above zero.
QFont CellFont(double Cell) {
    QFont Font("Monospace");
    Font.setStyleHint(QFont::TypeWriter);
    Font.setPixelSize(std::max(1, int(Cell * 1.4)));
    double Advance = QFontMetricsF(Font).horizontalAdvance('M');
    if (Advance > Cell * 0.95)
        Font.setStretch(std::max(int(100 * Cell * 0.95 / Advance), 25));
    return Font;
}

// Text in cells two tiles high from Column of Row; the first Marked cells in Marker.
void PaintCells(QPainter& Painter, QPointF Origin, double Tile, int32_t Row, int32_t Column,
                const std::string& Text, QColor Ink, size_t Marked = 0, QColor Marker = {}) {
    bool Letters = Tile >= SmallestLetterCell;
    for (size_t k = 0; k < Text.size(); ++k) {
        char Letter = Text[k];
        // A blank draws nothing but still counts in k, so the text after it keeps its column.
        if (Letter == ' ')
            continue;
        // The conversion of k to double also keeps a negative Column working: added to a size_t it
        // would wrap to a huge number.
        QRectF Cell(Origin.x() + (Column + double(k)) * Tile, Origin.y() + Row * Tile, Tile,
                    2 * Tile);
        QColor Color = k < Marked ? Marker : Ink;
        if (Letters) {
            Painter.setPen(Color);
            Painter.drawText(Cell, Qt::AlignCenter, QString(QChar(Letter)));
        } else {
            // The bar is 0.8 tiles wide and one tile high, in the middle of the cell: at Tile 4
            // that is 3.2 by 4 in a cell of 4 by 8. The gaps keep neighbouring characters apart.
            Painter.fillRect(Cell.adjusted(Tile * 0.1, Tile * 0.5, -Tile * 0.1, -Tile * 0.5),
                             Color);
        }
    }
}

// The number's colour covers the first Number.size() characters of Text, so Text has to begin with
// Number.
void PaintLines(QPainter& Painter, QPointF Origin, double Tile, const TMenuPreview& Preview) {
    for (const TPreviewLine& Line : Preview.Lines)
        PaintCells(Painter, Origin, Tile, Line.Row, Preview.Place.X, Line.Text, NameInk,
                   Line.Number.size(), NumberInk);
}

// The open menu's frame, title, counter and the cursor on the first line.
void PaintFrame(QPainter& Painter, QPointF Origin, double Tile, const TMenuPreview& Preview) {
    const TMenuFrame& Frame = Preview.Frame;
    if (!Frame.Shown)
        return;
    // Frame edges and the cursor are measured in screen pixels, eight to a tile, while rows and
    // columns count tiles.
    double Pixel = Tile / 8;
    Painter.setPen(QPen(FrameInk, std::max(1.0, 2 * Pixel)));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(QRectF(Origin.x() + Frame.FrameLeft * Pixel,
                            Origin.y() + Frame.FrameTop * Pixel,
                            (Frame.FrameRight - Frame.FrameLeft) * Pixel,
                            (Frame.FrameBottom - Frame.FrameTop) * Pixel));
    PaintCells(Painter, Origin, Tile, Frame.TitleRow, Frame.TitleColumn, Frame.Title, NameInk);
    // CounterEnd is the last column the counter fills, so it is right-aligned: with CounterEnd 28
    // and "1/20" it starts at 25 and covers 25 to 28. The size is cast so that the subtraction
    // stays signed.
    PaintCells(Painter, Origin, Tile, Frame.CounterRow,
               Frame.CounterEnd + 1 - int32_t(Frame.Counter.size()), Frame.Counter, NameInk);
    if (Preview.Lines.empty())
        return;
    double Left = Origin.x() + Frame.CursorPixel * Pixel;
    double Top = Origin.y() + Preview.Lines.front().Row * Tile;
    // The arrow is eight pixels wide and high, pointing right, centred in the line's sixteen
    // pixels: from 4 to 12 with its tip at 8.
    QPolygonF Arrow({QPointF(Left, Top + 4 * Pixel), QPointF(Left + 8 * Pixel, Top + 8 * Pixel),
                     QPointF(Left, Top + 12 * Pixel)});
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(CursorInk);
    Painter.drawPolygon(Arrow);
    Painter.setBrush(Qt::NoBrush);
}

} // namespace

TScreenPreview::TScreenPreview(QWidget* Parent) : QWidget(Parent) {
    setAttribute(Qt::WA_Hover);
    setAccessibleName("Screen of the machine with the menu's game list");
}

// Assistive tools get the same caption and lines that a sighted user reads. A larger drawing that
// already exists is redrawn too, so it follows the options while it is open.
void TScreenPreview::SetPreview(TMenuPreview Preview) {
    FPreview = std::move(Preview);
    QStringList Lines;
    for (const TPreviewLine& Line : FPreview.Lines)
        Lines << QString::fromStdString(Line.Text);
    setAccessibleDescription(Caption(FPreview) + "\n" + Lines.join('\n'));
    update();
    RefreshMagnified();
}

QString TScreenPreview::Caption(const TMenuPreview& Preview) {
    const TListPlace& Place = Preview.Place;
    QString Text = QString("Game list at column %1, row %2: %3 characters wide, %4 lines")
                       .arg(Place.X)
                       .arg(Place.Y)
                       .arg(Place.W)
                       .arg(Place.H);
    if (Preview.Guessed)
        Text += "\nWhere this machine's own menu puts its list is not known here: the usual "
                "place is drawn";
    return Text;
}

// The smaller of the two ratios makes the whole screen fit with square tiles, and what is left of
// Area is split evenly on both sides. The painter's state is saved and restored because the clip,
// pen, brush and font change on the way.
void TScreenPreview::Paint(QPainter& Painter, const QRectF& Area, const TMenuPreview& Preview) {
    double Tile = std::min(Area.width() / ScreenColumns, Area.height() / ScreenRows);
    QSizeF Size(Tile * ScreenColumns, Tile * ScreenRows);
    QPointF Origin = Area.center() - QPointF(Size.width() / 2, Size.height() / 2);
    QRectF Screen(Origin, Size);
    Painter.save();
    // A list or name that runs past the screen is cut at its edge instead of spilling into the
    // rest of Area.
    Painter.setClipRect(Screen);
    Painter.fillRect(Screen, Backdrop);
    for (int Row = 0; Row < ScreenRows; ++Row)
        for (int Column = Row % 2; Column < ScreenColumns; Column += 2)
            Painter.fillRect(
                QRectF(Origin.x() + Column * Tile, Origin.y() + Row * Tile, Tile, Tile), TileShade);
    // Place.H counts lines, each two tiles high, so a list of H 10 covers 20 rows.
    const TListPlace& Place = Preview.Place;
    QRectF List(Origin.x() + Place.X * Tile, Origin.y() + Place.Y * Tile, Place.W * Tile,
                2 * Place.H * Tile);
    // Only the part on the screen is outlined, so a list that runs off still shows a closed edge
    // along the border.
    QRectF Shown = List.intersected(Screen);
    if (!Shown.isEmpty()) {
        Painter.fillRect(Shown, ListFill);
        Painter.setPen(QPen(ListEdge, 0));
        Painter.drawRect(Shown.adjusted(0, 0, -0.5, -0.5));
    }
    // PaintCells draws bars below the same limit and needs no font then.
    if (Tile >= SmallestLetterCell)
        Painter.setFont(CellFont(Tile));
    PaintLines(Painter, Origin, Tile, Preview);
    PaintFrame(Painter, Origin, Tile, Preview);
    Painter.restore();
}

void TScreenPreview::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Paint(Painter, rect(), FPreview);
}

void TScreenPreview::enterEvent(QEnterEvent* Event) {
    QWidget::enterEvent(Event);
    ShowMagnified();
}

void TScreenPreview::leaveEvent(QEvent* Event) {
    QWidget::leaveEvent(Event);
    if (FMagnified)
        FMagnified->hide();
}

// The larger drawing is a window of its own, so hiding this widget has to hide it explicitly.
void TScreenPreview::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    if (FMagnified)
        FMagnified->hide();
}

// The frame is built on first use and owned by this widget. FMagnified is set after both labels,
// so wherever it is not null they exist as well.
void TScreenPreview::ShowMagnified() {
    if (!FMagnified) {
        auto* Frame = new QFrame(this, Qt::ToolTip);
        Frame->setObjectName("ScreenPreviewMagnified");
        Frame->setFrameShape(QFrame::Box);
        auto* Layout = new QVBoxLayout(Frame);
        Layout->setContentsMargins(4, 4, 4, 4);
        FPicture = new QLabel(Frame);
        FCaption = new QLabel(Frame);
        FCaption->setWordWrap(true);
        FCaption->setFixedWidth(ScreenColumns * MagnifiedTile);
        Layout->addWidget(FPicture);
        Layout->addWidget(FCaption);
        FMagnified = Frame;
    }
    // Comes before the placing, which needs the frame's final width and height.
    RefreshMagnified();
    QPoint At = mapToGlobal(QPoint(width() + MagnifiedGap, 0));
    if (QScreen* Screen = screen()) {
        QRect Room = Screen->availableGeometry();
        At.setX(std::min(At.x(), Room.right() - FMagnified->width()));
        // The bottom limit is applied last, so it wins over the top one when the frame is taller
        // than the room.
        At.setY(std::min(std::max(At.y(), Room.top()), Room.bottom() - FMagnified->height()));
    }
    FMagnified->move(At);
    FMagnified->show();
}

void TScreenPreview::RefreshMagnified() {
    if (!FMagnified)
        return;
    QSize Size(ScreenColumns * MagnifiedTile, ScreenRows * MagnifiedTile);
    qreal Ratio = devicePixelRatioF();
    // The pixmap holds device pixels while Paint works in logical ones: at a ratio of 2 it has
    // twice the width and height, which keeps the letters sharp.
    QPixmap Picture(Size * Ratio);
    Picture.setDevicePixelRatio(Ratio);
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    Paint(Painter, QRectF(QPointF(0, 0), QSizeF(Size)), FPreview);
    Painter.end();
    FPicture->setPixmap(Picture);
    FCaption->setText(Caption(FPreview));
    // The caption's height changes with its text, for instance when the guessed place adds lines.
    FMagnified->adjustSize();
}
