// The check of the game list in the main window: each row's verdict for the
// current machine, the gauges under the list, chosen and tidied names,
// sorting, and the report of the last Make.
#include "ui/FormMain.h"

#include "app/BuildReport.h"
#include "base/Error.h"
#include "base/TidyName.h"
#include "builder/MenuName.h"
#include "builder/Romloom.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "ui/Desktop.h"
#include "ui/GameListView.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

const char NameRoomHelp[] = "The menu names need more room than the machine has: Tidy Names "
                            "shortens them, and a smaller W cuts them to fewer characters.";

// The reasons of a verdict, one line each.
QString Reasons(const std::vector<TFinding>& Findings) {
    // Without findings the result is an empty text, which RefreshCheck uses to clear the gauges'
    // tip.
    QStringList Lines;
    for (const TFinding& Finding : Findings)
        Lines << QString(Finding.Severity == TSeverity::Error ? "error: %1" : "warning: %1")
                     .arg(QString::fromStdString(Finding.Message));
    return Lines.join('\n');
}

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
    // click still runs the game. The typed name reaches the list as a change of its own.
    ListViewGames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ListViewGames->Model(), &TGameListModel::NameTyped, this,
            [this](int Row, const QString& Name) { Guarded([&] { SetChosenName(Row, Name); }); });
}

void TFormMain::RefreshCheck() {
    const TGameListModel& Model = *ListViewGames->Model();
    std::vector<TCheckGame> Games;
    Games.reserve(size_t(Model.RowCount()));
    for (const TListItemData& Data : Model.Rows()) {
        Games.push_back(Data.Check);
        Games.back().Name = Data.Game.Name;
        Games.back().NameChosen = Data.Game.Chosen;
    }
    FLastCheck = CheckGames(*FRomloom, Games);
    std::vector<TVerdict> Verdicts;
    QStringList AllReasons;
    for (int i = 0; i < Model.RowCount(); ++i) {
        uint32_t Game = uint32_t(i);
        Verdicts.push_back(FLastCheck.Refused(Game)  ? TVerdict::Refused
                           : FLastCheck.Warned(Game) ? TVerdict::Warning
                                                     : TVerdict::Ok);
        AllReasons << Reasons(FLastCheck.FindingsOf(Game));
    }
    ListViewGames->Model()->SetVerdicts(Verdicts, AllReasons);
    ShowGauges();
}

// The gauges under the list; a name room the names overflow is red, and its
// tip says what helps.
void TFormMain::ShowGauges() {
    QString NameRoom = QString("Name room: %1 of %2 bytes")
                           .arg(QString::fromStdString(Grouped(FLastCheck.NameBytes)),
                                QString::fromStdString(Grouped(FLastCheck.NameRoom)));
    bool Full = FLastCheck.NameBytes > FLastCheck.NameRoom;
    QString Games =
        QString("Games: %1 of %2    ").arg(ListViewGames->RowCount()).arg(FLastCheck.GameLimit);
    QString Space =
        QString("ROM space: %1% used").arg(QString::asprintf("%.2f", FLastCheck.RomSpaceUsed));
    if (Full) {
        LabelGauges->setTextFormat(Qt::RichText);
        LabelGauges->setText(Games.toHtmlEscaped().replace(" ", "&nbsp;") +
                             "<span style=\"color:#c00000\">" + NameRoom.toHtmlEscaped() +
                             "</span><br>" + Space.toHtmlEscaped());
    } else {
        LabelGauges->setTextFormat(Qt::PlainText);
        LabelGauges->setText(Games + NameRoom + "\n" + Space);
    }
    QStringList Tip;
    if (Full)
        Tip << NameRoomHelp;
    QString Problems = Reasons(FLastCheck.FindingsOf(TFinding::WholeList));
    if (!Problems.isEmpty())
        Tip << Problems;
    LabelGauges->setToolTip(Tip.join('\n'));
    MenuItemRemoveRefused->setEnabled(!FLastCheck.BuildWouldSucceed());
}

void TFormMain::SetChosenName(int Row, const QString& Name) {
    if (Row < 0 || Row >= ListViewGames->RowCount())
        return;
    std::string Text = Name.trimmed().toStdString();
    TListItemData Data = ListViewGames->Row(Row);
    Data.Choose(Text);
    if (Data.Game.Name == ListViewGames->Row(Row).Game.Name &&
        Data.Game.Chosen == ListViewGames->Row(Row).Game.Chosen)
        return;
    ChangeList("Rename", [&] { ListViewGames->Model()->SetRow(Row, std::move(Data)); });
}

void TFormMain::EditNameClick() {
    // The current row when it is selected, else the first selected one.
    int Row = ListViewGames->CurrentRow();
    if (Row < 0 || !ListViewGames->IsSelected(Row)) {
        Row = ListViewGames->FirstSelected();
        if (Row < 0)
            return;
    }
    QModelIndex Name = ListViewGames->Model()->index(Row, ColumnName);
    ListViewGames->selectionModel()->setCurrentIndex(Name, QItemSelectionModel::NoUpdate);
    ListViewGames->scrollTo(Name);
    ListViewGames->edit(Name);
}

void TFormMain::TidyNamesClick() {
    // The selected rows, or every row when none is selected.
    bool All = ListViewGames->SelectedCount() == 0;
    ChangeList("Tidy Names", [&] {
        std::vector<TListItemData> Rows = ListViewGames->Model()->Rows();
        for (size_t i = 0; i < Rows.size(); ++i) {
            // A name the user chose stays as it is.
            if ((!All && !ListViewGames->IsSelected(int(i))) || Rows[i].Game.Chosen)
                continue;
            Rows[i].Choose(TidyName(Rows[i].BaseName));
        }
        std::vector<int> Selected = ListViewGames->SelectedRows();
        int Current = ListViewGames->CurrentRow();
        ListViewGames->Model()->SetRows(std::move(Rows));
        RestoreSelection(Selected, Current);
    });
}

void TFormMain::SortByNameClick() {
    ChangeList("Sort by Name", [this] { SortRows(ColumnName, Qt::AscendingOrder); });
}

void TFormMain::ButtonSaveReportClick() {
    // Empty until a Make has succeeded.
    if (FLastReport.empty())
        return;
    TFileDialogSetup Setup;
    Setup.Caption = "Save build report";
    Setup.Filters = {"Text Files (*.txt)", "All Files (*)"};
    Setup.DefaultSuffix = "txt";
    // Proposed beside the image it tells of: rom.bin gives rom-report.txt.
    QFileInfo Image(FLastImage);
    Setup.Folder = Image.absolutePath();
    // completeBaseName drops only the last ending: rom.v2.bin gives rom.v2-report.txt.
    Setup.FileName = QDir::toNativeSeparators(
        Image.absoluteDir().filePath(Image.completeBaseName() + "-report.txt"));
    QString File = FDesktop.SaveFile(this, Setup);
    if (File.isEmpty())
        return;
    // This is the text stored by the last Make, so changes made to the list or options since then
    // do not show in it.
    WriteFileAtomic(PathFromUtf8(File.toStdString()), ReportFileBytes(FLastReport));
}
