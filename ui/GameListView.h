#pragma once

#include <QStringList>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "app/Check.h"

// What a row of the game list knows about its game.
struct TListItemData {
    std::string FileName; // the game's iNES file, exactly as chosen (UTF-8)
    std::string Name1;    // base name: file name without folder and extension
    std::string Name2;    // menu name fitted to the machine for the row's number
    bool HasName = false; // the user chose (typed or tidied) the menu name
    std::string Chosen;   // that name, before fitting
    TCheckGame Check;     // what loading the game found, for the check

    // What the menu name is fitted from.
    const std::string& SourceName() const { return HasName ? Chosen : Name1; }
};

enum TGameColumn {
    ColumnNumber,
    ColumnName,
    ColumnPrgSize,
    ColumnChrSize,
    ColumnMapper,
    ColumnMirror,
    GameColumnCount
};

// Where a row keeps its verdict ("ok", "warning" or "refused") for the
// current machine, on its name cell.
inline constexpr int VerdictRole = Qt::UserRole + 1;
// Where a row keeps its game's full path (its tooltip's first line), on its number cell.
inline constexpr int PathRole = Qt::UserRole + 2;
// What a cell adds to its row's tool tip (the exact size, on the size cells).
inline constexpr int SizeTipRole = Qt::UserRole + 3;

// One row; the row owns its data, so it moves with the row.
class TGameItem : public QTreeWidgetItem {
public:
    explicit TGameItem(TListItemData ItemData) : Data(std::move(ItemData)) {}
    // Gives every cell the row's tool tip Tip and what the cell adds to it.
    void SetTips(const QString& Tip);
    TListItemData Data;
};

// The game list: a report view with whole-row, multiple selection that takes
// .nes files dropped from the file manager.
class TGameListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TGameListView(QWidget* Parent = nullptr);

    int RowCount() const { return topLevelItemCount(); }
    TGameItem* Row(int Index) const { return static_cast<TGameItem*>(topLevelItem(Index)); }
    bool IsSelected(int Index) const { return Row(Index)->isSelected(); }
    int SelectedCount() const;
    int FirstSelected() const; // -1 when no row is selected

    // Swaps rows Upper and Upper + 1; both keep their data and selection.
    void SwapRows(int Upper);

    // The row of a model index of the list.
    TGameItem* RowOf(const QModelIndex& Index) const {
        return static_cast<TGameItem*>(itemFromIndex(Index));
    }

    // The local .nes files and folders among dropped URLs, in their order.
    static QStringList DroppedGames(const QMimeData* Data);

    // Shares Gained pixels (negative: given up) among the columns.
    void ShareWidth(int Gained);
    int ColumnsWidth() const;
    void KeepShares();

signals:
    void GamesDropped(const QStringList& Files);

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    std::vector<double> FEdges; // each column's right edge as a share of all columns' width
    bool FSharing = false;
};
