/*
 * Keeps the rows of a game list and serves them to a Qt view as text, icons, tool tips and flags.
 * A row starts in TListItemData::Of from a loaded game; its menu name and verdict come later
 * through SetMenuNames and SetVerdicts, so until then the name cell is blank and the verdict is
 * Ok. Edits and drags change no row here: setData emits NameTyped and mimeData hands out row
 * numbers, and the rows change when a caller uses Append or the Set methods, which tell the views
 * what changed.
 */
#include "ui/GameListModel.h"

#include "builder/MenuName.h"
#include "builder/NesGame.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace {

struct TColumn {
    const char* Caption;
    int Width;
};
// Indexed by TGameColumn, so the entries must stay in the enum's order. The widths add up to 510
// pixels, which leaves a gap of 48 in the 558 the view is designed for.
constexpr TColumn Columns[GameColumnCount] = {
    {"#", 35}, {"Name", 250}, {"PRG Size", 65}, {"CHR Size", 65}, {"Mapper", 50}, {"Mirror", 45},
};

// A size as people read it: "32 KiB", "1.5 MiB".
QString SizeCell(uint32_t Size) {
    bool Mebi = Size >= (1u << 20);
    double Units = double(Size) / (Mebi ? 1024.0 * 1024.0 : 1024.0);
    QString Number = QString::number(Units, 'f', 2);
    // Trailing zeros go first, then the point: 32768 gives "32.00" and ends as "32". Once the
    // point is gone the loop stops, so "10.00" becomes "10" and not "1".
    while (Number.contains('.') && (Number.endsWith('0') || Number.endsWith('.')))
        Number.chop(1);
    return Number + (Mebi ? " MiB" : " KiB");
}

// The exact size, for the cell's tool tip.
QString SizeTip(const char* What, uint32_t Size) {
    // 32768 reads "0x00008000 (32,768 bytes)"; the fixed English locale keeps the comma whatever
    // the system's language. The temporary UTF-8 bytes live until asprintf returns.
    return QString::asprintf("%s: 0x%08X (%s bytes)", What, Size,
                             QLocale(QLocale::English).toString(Size).toUtf8().constData());
}

// A 16 x 16 verdict mark: a green tick, an amber triangle or a red disc with a cross.
QIcon DrawVerdictIcon(TVerdict Verdict) {
    QPixmap Pixmap(16, 16);
    Pixmap.fill(Qt::transparent);
    QPainter P(&Pixmap);
    P.setRenderHint(QPainter::Antialiasing);
    if (Verdict == TVerdict::Ok) {
        P.setPen(QPen(QColor(40, 150, 60), 2.5));
        P.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else if (Verdict == TVerdict::Warning) {
        QPainterPath Triangle;
        Triangle.moveTo(8, 1.5);
        Triangle.lineTo(15, 14.5);
        Triangle.lineTo(1, 14.5);
        Triangle.closeSubpath();
        P.fillPath(Triangle, QColor(230, 160, 20));
        P.fillRect(QRectF(7, 5.5, 2, 5), Qt::black);
        P.fillRect(QRectF(7, 11.5, 2, 2), Qt::black);
    } else {
        P.setBrush(QColor(200, 50, 50));
        P.setPen(Qt::NoPen);
        P.drawEllipse(QRectF(1, 1, 14, 14));
        P.setPen(QPen(Qt::white, 2));
        P.drawLine(QPointF(5, 5), QPointF(11, 11));
        P.drawLine(QPointF(11, 5), QPointF(5, 11));
    }
    return QIcon(Pixmap);
}

const QIcon& VerdictIcon(TVerdict Verdict) {
    // Drawn once, on the first call, and shared by the rows after that. A QPixmap needs the GUI
    // application to exist, so these cannot become namespace-level constants.
    static const QIcon Ok = DrawVerdictIcon(TVerdict::Ok),
                       Warning = DrawVerdictIcon(TVerdict::Warning),
                       Refused = DrawVerdictIcon(TVerdict::Refused);
    return Verdict == TVerdict::Ok ? Ok : Verdict == TVerdict::Warning ? Warning : Refused;
}

const char* VerdictName(TVerdict Verdict) {
    return Verdict == TVerdict::Ok ? "ok" : Verdict == TVerdict::Warning ? "warning" : "refused";
}

} // namespace

TListItemData TListItemData::Of(const TNesGame& Loaded, const std::string& FileName, bool HasName,
                                const std::string& Name) {
    TListItemData Data;
    Data.Game.FileName = FileName;
    // The leading :: is needed because the member BaseName hides the free function inside this
    // struct.
    Data.BaseName = ::BaseName(FileName);
    // Must follow the line that sets BaseName, since Choose falls back to it. Without HasName the
    // passed Name is ignored and the row counts as not chosen.
    Data.Choose(HasName ? Name : std::string());
    Data.Check = DescribeGame(Loaded, FileName);
    Data.Mapper = Loaded.SubMapper() != 0
                      ? QString::asprintf("%d.%d", Loaded.Mapper(), Loaded.SubMapper())
                      : QString::asprintf("%d", Loaded.Mapper());
    Data.Vertical = Loaded.Mirroring() != 0;
    Data.FullPath =
        QDir::toNativeSeparators(QFileInfo(QString::fromStdString(FileName)).absoluteFilePath());
    return Data;
}

void TListItemData::Choose(const std::string& Name) {
    // Chosen records whether the name came from the user, so a fallback to the base name can be
    // told from the same text typed in.
    Game.Chosen = !Name.empty();
    Game.Name = Game.Chosen ? Name : BaseName;
}

const char* TGameListModel::ColumnCaption(int Column) {
    return Columns[Column].Caption;
}

int TGameListModel::ColumnWidth(int Column) {
    return Columns[Column].Width;
}

int TGameListModel::rowCount(const QModelIndex& Parent) const {
    // A valid parent is a row, and rows have no children; a tree view asks this for them, and a
    // nonzero answer would make it nest the list in itself.
    return Parent.isValid() ? 0 : RowCount();
}

int TGameListModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : GameColumnCount;
}

QString TGameListModel::Cell(const TListItemData& Data, int Row, int Column) const {
    switch (Column) {
    case ColumnNumber:
        // The number comes from the row's position and is not stored, so row 0 shows "1" and
        // nothing needs renumbering when the order changes.
        return QString::number(Row + 1);
    case ColumnName:
        return QString::fromStdString(Data.MenuName);
    case ColumnPrgSize:
        return SizeCell(Data.Check.PrgSize);
    case ColumnChrSize:
        return SizeCell(Data.Check.ChrSize);
    case ColumnMapper:
        return Data.Mapper;
    default:
        return Data.Vertical ? "V" : "H";
    }
}

// The row tells which file it is and its verdict's reasons wherever the
// pointer rests on it; a size cell adds the exact size.
QString TGameListModel::ToolTip(const TListItemData& Data, int Column) const {
    QString Tip = Data.FullPath;
    if (!Data.Reasons.isEmpty())
        Tip += "\n" + Data.Reasons;
    if (Column == ColumnPrgSize)
        Tip += "\n" + SizeTip("PRG size", Data.Check.PrgSize);
    if (Column == ColumnChrSize)
        Tip += "\n" + SizeTip("CHR size", Data.Check.ChrSize);
    return Tip;
}

QVariant TGameListModel::data(const QModelIndex& Index, int Role) const {
    // The row is checked before Row() is called, as that indexes the vector without a check.
    if (!Index.isValid() || Index.row() >= RowCount())
        return {};
    const TListItemData& Data = Row(Index.row());
    switch (Role) {
    case Qt::DisplayRole:
        return Cell(Data, Index.row(), Index.column());
    case Qt::EditRole:
        // The editor starts from the name the menu name is fitted from.
        return QString::fromStdString(Data.Game.Name);
    case Qt::ToolTipRole:
        return ToolTip(Data, Index.column());
    case Qt::DecorationRole:
        if (Index.column() == ColumnName)
            return VerdictIcon(Data.Verdict);
        return {};
    case VerdictRole:
        return QString(VerdictName(Data.Verdict));
    case PathRole:
        return Data.FullPath;
    default:
        return {};
    }
}

QVariant TGameListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    // The range check guards the array access; vertical headers and other roles get the base
    // class's answer.
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 &&
        Section < GameColumnCount)
        return QString(Columns[Section].Caption);
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

Qt::ItemFlags TGameListModel::flags(const QModelIndex& Index) const {
    Qt::ItemFlags Flags = QAbstractTableModel::flags(Index);
    // An invalid index stands for the empty area of the list, which must accept drops too so that
    // something can be dropped past the last row.
    if (!Index.isValid())
        return Flags | Qt::ItemIsDropEnabled;
    Flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (Index.column() == ColumnName)
        Flags |= Qt::ItemIsEditable;
    return Flags;
}

bool TGameListModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
    if (Role != Qt::EditRole || !Index.isValid() || Index.column() != ColumnName)
        return false;
    // The row still holds its old name when this returns true. The receiver of NameTyped has to
    // bring the new one back into the model, for example with SetRow.
    emit NameTyped(Index.row(), Value.toString());
    return true;
}

QStringList TGameListModel::mimeTypes() const {
    return {RowsMimeType};
}

QMimeData* TGameListModel::mimeData(const QModelIndexList& Indexes) const {
    QStringList Numbers;
    std::vector<int> Seen;
    // A selected row arrives as one index for each of its cells, so each row number is kept once.
    for (const QModelIndex& Index : Indexes)
        if (std::find(Seen.begin(), Seen.end(), Index.row()) == Seen.end())
            Seen.push_back(Index.row());
    // Puts the rows in list order whatever order they were selected in: rows 4 and 1 travel as
    // "1,4", which TGameListView::DraggedRows splits again.
    std::sort(Seen.begin(), Seen.end());
    for (int Row : Seen)
        Numbers << QString::number(Row);
    auto* Data = new QMimeData;
    Data->setData(RowsMimeType, Numbers.join(',').toLatin1());
    return Data;
}

std::vector<TBuildGame> TGameListModel::BuildGames() const {
    std::vector<TBuildGame> Games;
    Games.reserve(FRows.size());
    for (const TListItemData& Data : FRows)
        Games.push_back(Data.Game);
    return Games;
}

void TGameListModel::SetRows(std::vector<TListItemData> Rows) {
    // The reset makes views drop their selection and current row, and the list view applies its
    // filter again on modelReset.
    beginResetModel();
    FRows = std::move(Rows);
    endResetModel();
}

void TGameListModel::Append(TListItemData Row) {
    // The new row's number is the count before the push, given as both first and last; the begin
    // call must come before the vector changes.
    beginInsertRows({}, RowCount(), RowCount());
    FRows.push_back(std::move(Row));
    endInsertRows();
}

void TGameListModel::SetRow(int Index, TListItemData Row) {
    // Index must be an existing row, as nothing checks it. The whole row is replaced, menu name
    // and verdict included.
    FRows[size_t(Index)] = std::move(Row);
    emit dataChanged(index(Index, 0), index(Index, GameColumnCount - 1));
}

void TGameListModel::SetMenuNames(const std::vector<std::string>& Names) {
    // Stops at the shorter of the two lists, so rows without a new name keep theirs.
    for (size_t i = 0; i < FRows.size() && i < Names.size(); ++i) {
        if (FRows[i].MenuName == Names[i])
            continue;
        FRows[i].MenuName = Names[i];
        QModelIndex Name = index(int(i), ColumnName);
        emit dataChanged(Name, Name, {Qt::DisplayRole});
    }
}

void TGameListModel::SetVerdicts(const std::vector<TVerdict>& Verdicts,
                                 const QStringList& Reasons) {
    for (size_t i = 0; i < FRows.size() && i < Verdicts.size(); ++i) {
        TListItemData& Data = FRows[i];
        // Reasons is read at the same index as Verdicts, so it needs an entry for every verdict
        // that has a row.
        if (Data.Verdict == Verdicts[i] && Data.Reasons == Reasons[qsizetype(i)])
            continue;
        Data.Verdict = Verdicts[i];
        Data.Reasons = Reasons[qsizetype(i)];
        // The whole row is announced, because the icon sits in the name cell but the reasons are
        // in the tool tip of every cell.
        emit dataChanged(index(int(i), 0), index(int(i), GameColumnCount - 1));
    }
}
