#include "ui/GameListView.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>

namespace {
struct TColumn {
    const char* Caption;
    int Width;
};
// The Name column never shrinks below this when the list is made narrower.
constexpr int MinimumNameWidth = 60;
constexpr TColumn Columns[GameColumnCount] = {
    {"#", 35}, {"Name", 250}, {"PRG Size", 65}, {"CHR Size", 65}, {"Mapper", 50}, {"Mirror", 45},
};
} // namespace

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
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setColumnCount(GameColumnCount);
    QStringList Captions;
    for (const TColumn& Column : Columns)
        Captions << Column.Caption;
    setHeaderLabels(Captions);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    for (int i = 0; i < GameColumnCount; ++i)
        setColumnWidth(i, Columns[i].Width);
}

void TGameListView::resizeEvent(QResizeEvent* Event) {
    int Gained = Event->size().width() - Event->oldSize().width();
    if (Event->oldSize().isValid() && Gained != 0)
        setColumnWidth(ColumnName, std::max(columnWidth(ColumnName) + Gained, MinimumNameWidth));
    QTreeWidget::resizeEvent(Event);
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

void TGameListView::SwapRows(int Upper) {
    QTreeWidgetItem* Lower = topLevelItem(Upper + 1);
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
        if (!File.isEmpty() && File.endsWith(".nes", Qt::CaseInsensitive))
            Files << File;
    }
    return Files;
}

void TGameListView::dragEnterEvent(QDragEnterEvent* Event) {
    if (DroppedGames(Event->mimeData()).isEmpty())
        Event->ignore();
    else
        Event->acceptProposedAction();
}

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
