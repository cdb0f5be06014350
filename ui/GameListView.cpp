#include "ui/GameListView.h"

#include "platform/Paths.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {
// The columns together never shrink below this when the list is made narrower.
constexpr int MinimumTotalWidth = 200;
// The list's width in the window's design, which the columns' widths are laid out for.
constexpr int DesignedWidth = 558;
} // namespace

TGameListView::TGameListView(QWidget* Parent)
    : QTreeView(Parent), FModel(new TGameListModel(this)) {
    setModel(FModel);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are dragged to a new place; files come in from the file manager.
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // A click on a column's caption sorts the list by it (the window does the sorting).
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    for (int i = 0; i < GameColumnCount; ++i)
        setColumnWidth(i, TGameListModel::ColumnWidth(i));
    KeepShares();
    FGap = DesignedWidth - ColumnsWidth();
    // A column the user widens or narrows sets the shares from then on.
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        if (!FSharing)
            KeepShares();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TGameListView::SelectionChanged);
    connect(FModel, &QAbstractItemModel::modelReset, this, &TGameListView::RefreshFilter);
    connect(FModel, &QAbstractItemModel::rowsInserted, this, &TGameListView::RefreshFilter);
}

QVariant TGameListView::Cell(int Row, int Column, int Role) const {
    return FModel->data(FModel->index(Row, Column), Role);
}

// The columns fill the list's width, less the gap the design or the user left
// at their right, each in proportion to its width. A window that opens at a
// stored size gets no earlier size to compare with, so the gap is kept, not
// the gain. The view's own width counts: the event may be its viewport's.
void TGameListView::resizeEvent(QResizeEvent* Event) {
    FitColumns(width());
    QTreeView::resizeEvent(Event);
}

int TGameListView::ColumnsWidth() const {
    int Total = 0;
    for (int i = 0; i < GameColumnCount; ++i)
        Total += columnWidth(i);
    return Total;
}

void TGameListView::KeepShares() {
    FEdges.clear();
    int Total = ColumnsWidth(), Edge = 0;
    for (int i = 0; i < GameColumnCount; ++i) {
        Edge += columnWidth(i);
        FEdges.push_back(Total > 0 ? double(Edge) / Total : 0);
    }
    FGap = width() - Total;
}

void TGameListView::FitColumns(int Width) {
    int Total = ColumnsWidth();
    int NewTotal = std::max(Width - FGap, MinimumTotalWidth);
    if (NewTotal == Total || FEdges.size() != size_t(GameColumnCount))
        return;
    // The shares are those the user last set, and column edges are placed
    // rather than widths summed, so rounding never adds up.
    FSharing = true;
    int Previous = 0;
    for (int i = 0; i < GameColumnCount; ++i) {
        int Edge = int(std::lround(FEdges[size_t(i)] * NewTotal));
        setColumnWidth(i, Edge - Previous);
        Previous = Edge;
    }
    FSharing = false;
}

bool TGameListView::IsSelected(int Index) const {
    return selectionModel()->isRowSelected(Index, {});
}

int TGameListView::SelectedCount() const {
    return int(SelectedRows().size());
}

int TGameListView::FirstSelected() const {
    std::vector<int> Rows = SelectedRows();
    return Rows.empty() ? -1 : Rows.front();
}

std::vector<int> TGameListView::SelectedRows() const {
    std::vector<int> Rows;
    for (const QModelIndex& Index : selectionModel()->selectedRows())
        Rows.push_back(Index.row());
    std::sort(Rows.begin(), Rows.end());
    return Rows;
}

void TGameListView::SelectRows(const std::vector<int>& Rows) {
    QItemSelection Selection;
    for (int Row : Rows)
        if (Row >= 0 && Row < RowCount() && !isRowHidden(Row, {}))
            Selection.select(FModel->index(Row, 0), FModel->index(Row, GameColumnCount - 1));
    selectionModel()->select(Selection, QItemSelectionModel::ClearAndSelect);
}

int TGameListView::CurrentRow() const {
    QModelIndex Current = currentIndex();
    return Current.isValid() ? Current.row() : -1;
}

void TGameListView::SetCurrentRow(int Row) {
    if (Row < 0 || Row >= RowCount())
        return;
    QModelIndex Index = FModel->index(Row, 0);
    selectionModel()->setCurrentIndex(Index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(Index);
}

void TGameListView::SetFilter(const QString& Text) {
    FFilter = Text.trimmed();
    RefreshFilter();
}

void TGameListView::RefreshFilter() {
    std::vector<int> Kept;
    for (int Row = 0; Row < RowCount(); ++Row) {
        const TListItemData& Data = this->Row(Row);
        bool Shown = FFilter.isEmpty() ||
                     QString::fromStdString(Data.MenuName).contains(FFilter, Qt::CaseInsensitive) ||
                     Data.FullPath.contains(FFilter, Qt::CaseInsensitive);
        if (isRowHidden(Row, {}) == Shown)
            setRowHidden(Row, {}, !Shown);
    }
    // A command never acts on a row the user cannot see.
    for (int Row : SelectedRows())
        if (!isRowHidden(Row, {}))
            Kept.push_back(Row);
    if (Kept.size() != size_t(SelectedCount()))
        SelectRows(Kept);
}

// A dropped file's path as the file system has it: on POSIX the URL's
// percent-encoded bytes, which keep a name that is not UTF-8 whole.
std::string TGameListView::DroppedPath(const QUrl& Url) {
    if (!Url.isLocalFile())
        return {};
#ifdef _WIN32
    return Url.toLocalFile().toStdString();
#else
    return QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
#endif
}

std::vector<std::string> TGameListView::DroppedGames(const QMimeData* Data) {
    std::vector<std::string> Files;
    if (!Data || !Data->hasUrls())
        return Files;
    for (const QUrl& Url : Data->urls()) {
        std::string File = DroppedPath(Url);
        std::error_code Error;
        bool Game = File.size() > 4 && QString::fromStdString(File.substr(File.size() - 4))
                                               .compare(".nes", Qt::CaseInsensitive) == 0;
        if (!File.empty() && (Game || std::filesystem::is_directory(PathFromUtf8(File), Error)))
            Files.push_back(File);
    }
    return Files;
}

std::vector<int> TGameListView::DraggedRows(const QMimeData* Data) {
    std::vector<int> Rows;
    if (!Data || !Data->hasFormat(RowsMimeType))
        return Rows;
    for (const QByteArray& Number : Data->data(RowsMimeType).split(',')) {
        bool Ok = false;
        int Row = Number.toInt(&Ok);
        if (Ok)
            Rows.push_back(Row);
    }
    return Rows;
}

bool TGameListView::Takes(const QMimeData* Data) const {
    return !DroppedGames(Data).empty() || !DraggedRows(Data).empty();
}

// The row a drop at Where goes before: below a row's middle, the next one.
int TGameListView::DropRow(QPoint Where) const {
    QModelIndex At = indexAt(Where);
    if (!At.isValid())
        return RowCount();
    QRect Rect = visualRect(At);
    return Where.y() > Rect.center().y() ? At.row() + 1 : At.row();
}

void TGameListView::dragEnterEvent(QDragEnterEvent* Event) {
    if (!Takes(Event->mimeData()))
        Event->ignore();
    else
        Event->acceptProposedAction();
}

void TGameListView::dragMoveEvent(QDragMoveEvent* Event) {
    if (!DraggedRows(Event->mimeData()).empty()) {
        // The view draws where the rows would go.
        QTreeView::dragMoveEvent(Event);
        Event->acceptProposedAction();
    } else if (!DroppedGames(Event->mimeData()).empty()) {
        Event->acceptProposedAction();
    } else {
        Event->ignore();
    }
}

void TGameListView::dropEvent(QDropEvent* Event) {
    std::vector<int> Rows = DraggedRows(Event->mimeData());
    std::vector<std::string> Files = DroppedGames(Event->mimeData());
    if (Rows.empty() && Files.empty()) {
        Event->ignore();
        return;
    }
    // The rows stay in the model until the window moves them; nothing is removed here.
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
    setState(NoState);
    viewport()->update();
    if (!Rows.empty())
        emit RowsDragged(Rows, DropRow(Event->position().toPoint()));
    else
        emit GamesDropped(Files);
}
