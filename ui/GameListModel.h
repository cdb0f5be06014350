#pragma once

// The window's game list as a table: one row per game in menu order, each
// holding the game as the build takes it, what loading it found, and the
// cells and marks the list shows.

#include "app/Build.h"
#include "app/Check.h"

#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

class TNesGame;

enum TGameColumn {
    ColumnNumber,
    ColumnName,
    ColumnPrgSize,
    ColumnChrSize,
    ColumnMapper,
    ColumnMirror,
    GameColumnCount
};

// What a row's verdict for the current machine is.
enum class TVerdict { Ok, Warning, Refused };

// What a row of the game list knows about its game.
struct TListItemData {
    TBuildGame Game;      // file (UTF-8 as chosen), the name the menu name is fitted from, chosen
    std::string BaseName; // file name without folder and extension
    std::string MenuName; // fitted to the machine for the row's number
    TCheckGame Check;     // what loading the game found, for the check
    QString FullPath;     // the game's full path as the window shows it
    QString Mapper;       // "4", or "260.2" with a submapper
    bool Vertical = false;
    TVerdict Verdict = TVerdict::Ok;
    QString Reasons; // the verdict's reasons, one line each

    // The row of a loaded game; its menu name is fitted later.
    static TListItemData Of(const TNesGame& Loaded, const std::string& FileName, bool HasName,
                            const std::string& Name);
    // Gives the row the name the user chose; an empty one goes back to the base name.
    void Choose(const std::string& Name);
};

// Where a row's verdict ("ok", "warning" or "refused") is read, on its name cell.
inline constexpr int VerdictRole = Qt::UserRole + 1;
// Where a row's game's full path (its tool tip's first line) is read.
inline constexpr int PathRole = Qt::UserRole + 2;
// The type of the data a drag of rows within the list carries: their numbers.
inline constexpr char RowsMimeType[] = "application/x-romloom-rows";

class TGameListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    // A typed name is not taken here: NameTyped tells the window, which keeps it undoable.
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& Indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    static const char* ColumnCaption(int Column);
    static int ColumnWidth(int Column);

    int RowCount() const { return int(FRows.size()); }
    const TListItemData& Row(int Index) const { return FRows[size_t(Index)]; }
    const std::vector<TListItemData>& Rows() const { return FRows; }
    // The games as the build takes them, in list order.
    std::vector<TBuildGame> BuildGames() const;

    void SetRows(std::vector<TListItemData> Rows);
    void Append(TListItemData Row);
    void SetRow(int Index, TListItemData Row);
    // Menu names (one per row, fitted for its number) and verdicts; only changed cells repaint.
    void SetMenuNames(const std::vector<std::string>& Names);
    void SetVerdicts(const std::vector<TVerdict>& Verdicts, const QStringList& Reasons);

signals:
    void NameTyped(int Row, const QString& Name);

private:
    QString Cell(const TListItemData& Data, int Row, int Column) const;
    QString ToolTip(const TListItemData& Data, int Column) const;

    std::vector<TListItemData> FRows;
};
