// The check of the game list in the main window: each row's verdict for the
// current machine, the gauges under the list, chosen and tidied names,
// sorting, and the report of the last Make.
#include "ui/FormMain.h"

#include "app/BuildReport.h"
#include "base/Error.h"
#include "platform/Files.h"
#include "builder/MenuName.h"
#include "platform/Paths.h"
#include "builder/Romloom.h"
#include "base/TidyName.h"
#include "ui/Desktop.h"
#include "ui/GameListView.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// A 16 x 16 verdict mark: a green tick, an amber triangle or a red disc with a cross.
QIcon DrawVerdictIcon(const char* Verdict) {
    QPixmap Pixmap(16, 16);
    Pixmap.fill(Qt::transparent);
    QPainter P(&Pixmap);
    P.setRenderHint(QPainter::Antialiasing);
    std::string Kind = Verdict;
    if (Kind == "ok") {
        P.setPen(QPen(QColor(40, 150, 60), 2.5));
        P.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else if (Kind == "warning") {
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

const QIcon& VerdictIcon(const char* Verdict) {
    static const QIcon Ok = DrawVerdictIcon("ok"), Warning = DrawVerdictIcon("warning"),
                       Refused = DrawVerdictIcon("refused");
    std::string Kind = Verdict;
    return Kind == "ok" ? Ok : Kind == "warning" ? Warning : Refused;
}

const char* VerdictOf(const TCheckResult& Result, uint32_t Game) {
    return Result.Refused(Game) ? "refused" : Result.Warned(Game) ? "warning" : "ok";
}

// The reasons of a verdict, one line each.
QString Reasons(const std::vector<TFinding>& Findings) {
    QStringList Lines;
    for (const TFinding& Finding : Findings)
        Lines << QString(Finding.Severity == TSeverity::Error ? "error: %1" : "warning: %1")
                     .arg(QString::fromStdString(Finding.Message));
    return Lines.join('\n');
}

// Edits a row's menu name in place: the editor starts from the name the menu
// name is fitted from (chosen or from the file), and the window takes the text.
class TNameDelegate : public QStyledItemDelegate {
public:
    TNameDelegate(TGameListView* List, std::function<void(int, const QString&)> Commit)
        : QStyledItemDelegate(List), FList(List), FCommit(std::move(Commit)) {}

    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
        if (auto* Line = qobject_cast<QLineEdit*>(Editor))
            if (TGameItem* Row = FList->RowOf(Index))
                Line->setText(QString::fromStdString(Row->Data.SourceName()));
    }

    void setModelData(QWidget* Editor, QAbstractItemModel*,
                      const QModelIndex& Index) const override {
        if (auto* Line = qobject_cast<QLineEdit*>(Editor))
            FCommit(Index.row(), Line->text());
    }

private:
    TGameListView* FList;
    std::function<void(int, const QString&)> FCommit;
};

} // namespace

void TFormMain::CreateCheckControls() {
    LabelGauges = new QLabel(this);
    LabelGauges->setObjectName("LabelGauges");
    LabelGauges->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FAnchors.Add(LabelGauges, {251, 424, 251, 33}, EdgeLeft | EdgeRight | EdgeBottom);
    ButtonSaveReport = new QPushButton("Save report...", this);
    ButtonSaveReport->setObjectName("ButtonSaveReport");
    ButtonSaveReport->setToolTip("Save the report of the last Make: where each game went, the "
                                 "room left and the image's checksums");
    ButtonSaveReport->setEnabled(false);
    FAnchors.Add(ButtonSaveReport, {506, 428, 90, 25}, EdgeRight | EdgeBottom);
    Connect(ButtonSaveReport, &TFormMain::ButtonSaveReportClick);
    // Names are edited only on request (F2 or the pop-up menu): a double
    // click still runs the game.
    ListViewGames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewGames->setItemDelegateForColumn(
        ColumnName, new TNameDelegate(ListViewGames, [this](int Row, const QString& Name) {
            Guarded([&] { SetChosenName(Row, Name); });
        }));
}

void TFormMain::RefreshCheck() {
    std::vector<TCheckGame> Games;
    Games.reserve(size_t(ListViewGames->RowCount()));
    for (int i = 0; i < ListViewGames->RowCount(); ++i) {
        const TListItemData& Data = ListViewGames->Row(i)->Data;
        Games.push_back(Data.Check);
        Games.back().Name = Data.SourceName();
        Games.back().NameChosen = Data.HasName;
    }
    FLastCheck = CheckGames(*FRomloom, Games);
    for (int i = 0; i < ListViewGames->RowCount(); ++i) {
        TGameItem* Row = ListViewGames->Row(i);
        std::vector<TFinding> Findings = FLastCheck.FindingsOf(uint32_t(i));
        const char* Verdict = VerdictOf(FLastCheck, uint32_t(i));
        QString Kind = Verdict;
        QString Tip = Row->data(ColumnNumber, PathRole).toString();
        if (!Findings.empty())
            Tip += "\n" + Reasons(Findings);
        // Only what changed is set again, so a long list stays quick.
        if (Row->data(ColumnName, VerdictRole).toString() != Kind) {
            Row->setData(ColumnName, VerdictRole, Kind);
            Row->setIcon(ColumnName, VerdictIcon(Verdict));
        }
        if (Row->toolTip(ColumnName) != Tip)
            Row->SetTips(Tip);
    }
    QString Gauges = QString("Games: %1 of %2    Name room: %3 of %4 bytes\nROM space: %5% used")
                         .arg(ListViewGames->RowCount())
                         .arg(FLastCheck.GameLimit)
                         .arg(FLastCheck.NameBytes)
                         .arg(FLastCheck.NameRoom)
                         .arg(QString::asprintf("%.2f", FLastCheck.RomSpaceUsed));
    LabelGauges->setText(Gauges);
    QString Problems = Reasons(FLastCheck.FindingsOf(TFinding::WholeList));
    LabelGauges->setToolTip(Problems.isEmpty() ? QString() : Problems);
}

void TFormMain::SetChosenName(int Row, const QString& Name) {
    if (Row < 0 || Row >= ListViewGames->RowCount())
        return;
    TListItemData& Data = ListViewGames->Row(Row)->Data;
    std::string Text = Name.trimmed().toStdString();
    Data.HasName = !Text.empty();
    Data.Chosen = Text;
    UpdateGameNames();
}

void TFormMain::EditNameClick() {
    // The current row when it is selected, else the first selected one.
    QTreeWidgetItem* Row = ListViewGames->currentItem();
    if (!Row || !Row->isSelected()) {
        int First = ListViewGames->FirstSelected();
        if (First < 0)
            return;
        Row = ListViewGames->Row(First);
        ListViewGames->setCurrentItem(Row, ColumnName, QItemSelectionModel::NoUpdate);
    }
    ListViewGames->scrollToItem(Row);
    ListViewGames->editItem(Row, ColumnName);
}

void TFormMain::TidyNamesClick() {
    AfterListChange([this] {
        for (int i = 0; i < ListViewGames->RowCount(); ++i) {
            TListItemData& Data = ListViewGames->Row(i)->Data;
            // A name the user chose stays as it is.
            if (!ListViewGames->IsSelected(i) || Data.HasName)
                continue;
            Data.HasName = true;
            Data.Chosen = TidyName(Data.BaseName);
        }
    });
}

void TFormMain::SortByNameClick() {
    AfterListChange([this] {
        QTreeWidgetItem* Current = ListViewGames->currentItem();
        QSignalBlocker Quiet(ListViewGames);
        std::vector<std::pair<TGameItem*, bool>> Rows;
        while (ListViewGames->RowCount() > 0) {
            bool Selected = ListViewGames->IsSelected(0);
            Rows.emplace_back(static_cast<TGameItem*>(ListViewGames->takeTopLevelItem(0)),
                              Selected);
        }
        std::stable_sort(Rows.begin(), Rows.end(), [this](const auto& A, const auto& B) {
            return MenuSortKey(FRomloom->Input(), A.first->Data.SourceName(),
                               A.first->Data.HasName) < MenuSortKey(FRomloom->Input(),
                                                                    B.first->Data.SourceName(),
                                                                    B.first->Data.HasName);
        });
        for (const auto& [Row, Selected] : Rows) {
            ListViewGames->addTopLevelItem(Row);
            Row->setSelected(Selected);
        }
        if (Current)
            ListViewGames->setCurrentItem(Current, 0, QItemSelectionModel::NoUpdate);
    });
}

void TFormMain::ButtonSaveReportClick() {
    if (FLastReport.empty())
        return;
    TFileDialogSetup Setup;
    Setup.Caption = "Save build report";
    Setup.Filters = {"Text Files (*.txt)", "All Files (*)"};
    Setup.DefaultSuffix = "txt";
    // Proposed beside the image it tells of: rom.bin gives rom-report.txt.
    QFileInfo Image(FLastImage);
    Setup.Folder = Image.absolutePath();
    Setup.FileName = QDir::toNativeSeparators(
        Image.absoluteDir().filePath(Image.completeBaseName() + "-report.txt"));
    QString File = FDesktop.SaveFile(this, Setup);
    if (File.isEmpty())
        return;
    WriteFileAtomic(PathFromUtf8(File.toStdString()), ReportFileBytes(FLastReport));
}
