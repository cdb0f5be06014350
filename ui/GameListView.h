#pragma once

#include "ui/GameListModel.h"

#include <QStringList>
#include <QTreeView>
#include <QUrl>
#include <string>
#include <vector>

// The game list: a report view over its model with whole-row, multiple
// selection that takes .nes files dropped from the file manager, moves rows
// dragged within it, and hides the rows a filter leaves out.
class TGameListView : public QTreeView {
    Q_OBJECT
public:
    explicit TGameListView(QWidget* Parent = nullptr);

    TGameListModel* Model() const { return FModel; }
    int RowCount() const { return FModel->RowCount(); }
    const TListItemData& Row(int Index) const { return FModel->Row(Index); }
    // A cell's text, tool tip (Qt::ToolTipRole) or other role, as the view shows it.
    QVariant Cell(int Row, int Column, int Role = Qt::DisplayRole) const;

    bool IsSelected(int Index) const;
    int SelectedCount() const;
    int FirstSelected() const; // -1 when no row is selected
    std::vector<int> SelectedRows() const;
    // Selects exactly Rows (visible ones), keeping the current row where it is.
    void SelectRows(const std::vector<int>& Rows);
    int CurrentRow() const; // -1 when there is none
    // Makes Row current and the only selected row, and shows it.
    void SetCurrentRow(int Row);
    QRect RowRect(int Row) const { return visualRect(FModel->index(Row, 0)); }

    // Shows only the rows whose menu name or file name holds Text (all when
    // it is empty); hidden rows leave the selection.
    void SetFilter(const QString& Text);
    const QString& Filter() const { return FFilter; }
    // Applies the filter again after the rows changed.
    void RefreshFilter();

    // The local .nes files and folders among dropped URLs, in their order,
    // each path as the file system has it.
    static std::vector<std::string> DroppedGames(const QMimeData* Data);
    static std::string DroppedPath(const QUrl& Url);
    // The rows a drag within the list carries.
    static std::vector<int> DraggedRows(const QMimeData* Data);

    // Widens or narrows the columns, keeping their shares, so that they fill a
    // list Width pixels wide but for the gap at their right.
    void FitColumns(int Width);
    int ColumnsWidth() const;
    // The columns' widths as they are now set the shares and the gap.
    void KeepShares();

signals:
    void GamesDropped(const std::vector<std::string>& Files);
    // Rows dragged within the list to stand before row Before (RowCount: at the end).
    void RowsDragged(const std::vector<int>& Rows, int Before);
    void SelectionChanged();

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    bool Takes(const QMimeData* Data) const;
    int DropRow(QPoint Where) const;

    TGameListModel* FModel;
    QString FFilter;
    std::vector<double> FEdges; // each column's right edge as a share of all columns' width
    bool FSharing = false;
    int FGap = 0; // between the last column and the list's right edge
};
