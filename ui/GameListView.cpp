/*
 * Shows the games as a flat table of rows, keeps the columns in proportion while the list is
 * resized, and takes files dropped on it. Column widths travel in a loop: a change by the user is
 * stored by KeepShares in FEdges, and resizeEvent has ShareWidth place the columns from those
 * stored edges. FSharing marks the widths the code sets itself, so that they are not stored as the
 * user's choice. The drag and drop handlers share one filter, DroppedGames, and a drop adds no row
 * here: it is only passed on through the GamesDropped signal.
 */
#include "ui/GameListView.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>
#include <cmath>
#include <vector>

namespace {
struct TColumn {
    const char* Caption;
    int Width;
};
// The columns together never shrink below this when the list is made narrower.
constexpr int MinimumTotalWidth = 200;
constexpr TColumn Columns[GameColumnCount] = {
    {"#", 35}, {"Name", 250}, {"PRG Size", 65}, {"CHR Size", 65}, {"Mapper", 50}, {"Mirror", 45},
};
} // namespace

// Each cell's own addition is read from SizeTipRole at the time of the call, so that role has to
// be set first, and a later change to it needs another call. A cell without an addition shows Tip
// alone.
void TGameItem::SetTips(const QString& Tip) {
    for (int Column = 0; Column < GameColumnCount; ++Column) {
        QString Own = data(Column, SizeTipRole).toString();
        setToolTip(Column, Own.isEmpty() ? Tip : Tip + "\n" + Own);
    }
}

TGameListView::TGameListView(QWidget* Parent) : QTreeWidget(Parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setAcceptDrops(true);
    // A scroll area receives its drag events through the viewport, so the viewport has to accept
    // drops too.
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setColumnCount(GameColumnCount);
    QStringList Captions;
    for (const TColumn& Column : Columns)
        Captions << Column.Caption;
    setHeaderLabels(Captions);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A stretched last section would be widened by the header itself, and its width would then no
    // longer follow the stored shares.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    for (int i = 0; i < GameColumnCount; ++i)
        setColumnWidth(i, Columns[i].Width);
    KeepShares();
    // A column the user widens or narrows sets the shares from then on.
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        // ShareWidth's own setColumnWidth calls raise this signal too. Storing shares then would
        // clear FEdges while ShareWidth is still reading it, and would replace the user's
        // proportions with half-updated, rounded ones.
        if (!FSharing)
            KeepShares();
    });
}

// Every column takes its share of the width the list gains or gives up, in
// proportion to its width, so the columns keep their proportions.
void TGameListView::resizeEvent(QResizeEvent* Event) {
    int Gained = Event->size().width() - Event->oldSize().width();
    // Without a valid old size there is no earlier width to compare with, and a change of height
    // alone leaves the columns as they are.
    if (Event->oldSize().isValid() && Gained != 0)
        ShareWidth(Gained);
    QTreeWidget::resizeEvent(Event);
}

int TGameListView::ColumnsWidth() const {
    int Total = 0;
    for (int i = 0; i < GameColumnCount; ++i)
        Total += columnWidth(i);
    return Total;
}

// Stores running totals rather than single widths. Widths of 35, 250, 65, 65, 50 and 45 total 510,
// so the first edges are 35/510 = 0.069 and 285/510 = 0.559, and the last is exactly 1. A total of
// zero stores zeros instead of dividing by it.
void TGameListView::KeepShares() {
    FEdges.clear();
    int Total = ColumnsWidth(), Edge = 0;
    for (int i = 0; i < GameColumnCount; ++i) {
        Edge += columnWidth(i);
        FEdges.push_back(Total > 0 ? double(Edge) / Total : 0);
    }
}

void TGameListView::ShareWidth(int Gained) {
    int Total = ColumnsWidth();
    // A total of 210 that should give up 50 pixels stops at 200, not 160.
    int NewTotal = std::max(Total + Gained, MinimumTotalWidth);
    if (NewTotal == Total || FEdges.size() != size_t(GameColumnCount))
        return;
    // The shares are those the user last set, and column edges are placed
    // rather than widths summed, so rounding never adds up.
    FSharing = true;
    int Previous = 0;
    for (int i = 0; i < GameColumnCount; ++i) {
        // With a stored edge of 0.559 and a new total of 600 the second column ends at 335. If the
        // first ends at 41, the second is 294 wide. The last edge is 1, so the widths add up to
        // NewTotal.
        int Edge = int(std::lround(FEdges[size_t(i)] * NewTotal));
        setColumnWidth(i, Edge - Previous);
        Previous = Edge;
    }
    FSharing = false;
}

int TGameListView::SelectedCount() const {
    int Count = 0;
    for (int i = 0; i < RowCount(); ++i)
        Count += IsSelected(i) ? 1 : 0;
    return Count;
}

int TGameListView::FirstSelected() const {
    for (int i = 0; i < RowCount(); ++i)
        if (IsSelected(i))
            return i;
    return -1;
}

// Moves only the lower row: it is taken out and put back at Upper, which pushes the other row
// down. Upper + 1 must be an existing row, as the item is used unchecked.
void TGameListView::SwapRows(int Upper) {
    QTreeWidgetItem* Lower = topLevelItem(Upper + 1);
    // Taking an item out of the tree loses its selection, so it is read before and set again after
    // the insertion.
    bool Selected = Lower->isSelected();
    takeTopLevelItem(Upper + 1);
    insertTopLevelItem(Upper, Lower);
    Lower->setSelected(Selected);
}

QStringList TGameListView::DroppedGames(const QMimeData* Data) {
    QStringList Files;
    if (!Data || !Data->hasUrls())
        return Files;
    for (const QUrl& Url : Data->urls()) {
        QString File = Url.toLocalFile();
        // Addresses that are not local files give an empty path and are dropped. The disk is asked
        // about a folder only when the name does not end in .nes, and a folder is passed on as it
        // is, not searched.
        if (!File.isEmpty() &&
            (File.endsWith(".nes", Qt::CaseInsensitive) || QFileInfo(File).isDir()))
            Files << File;
    }
    return Files;
}

// One usable entry is enough to accept a mixed drag; the others are left out on the drop.
void TGameListView::dragEnterEvent(QDragEnterEvent* Event) {
    if (DroppedGames(Event->mimeData()).isEmpty())
        Event->ignore();
    else
        Event->acceptProposedAction();
}

// Repeats the test of dragEnterEvent instead of calling the base class, which would decide by what
// the item model accepts.
void TGameListView::dragMoveEvent(QDragMoveEvent* Event) {
    if (DroppedGames(Event->mimeData()).isEmpty())
        Event->ignore();
    else
        Event->acceptProposedAction();
}

void TGameListView::dropEvent(QDropEvent* Event) {
    QStringList Files = DroppedGames(Event->mimeData());
    if (Files.isEmpty()) {
        Event->ignore();
        return;
    }
    Event->acceptProposedAction();
    emit GamesDropped(Files);
}
