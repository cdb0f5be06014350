#include "ui/Desktop.h"

#include "app/Emulator.h"
#include "app/FindMame.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QUrl>

namespace {

// Hides files that cannot be run while the dialog's first filter is chosen,
// for systems whose programs carry no ".exe" ending.
class TExecutableFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Rows are filtered again at once; without invalidateFilter the list would keep the result for
    // the previous filter.
    void SetActive(bool Active) {
        FActive = Active;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int Row, const QModelIndex& Parent) const override {
        auto* Files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!FActive || !Files)
            return true;
        // Folders pass whatever their contents, so the user can still walk to a program elsewhere.
        QFileInfo Info = Files->fileInfo(Files->index(Row, 0, Parent));
        return Info.isDir() || Info.isExecutable();
    }

private:
    bool FActive = true;
};

void SetUp(QFileDialog& Dialog, const TFileDialogSetup& Setup) {
    Dialog.setWindowTitle(Setup.Caption);
    Dialog.setNameFilters(Setup.Filters);
    if (!Setup.Filters.isEmpty())
        Dialog.selectNameFilter(Setup.Filters.first());
    Dialog.setDefaultSuffix(Setup.DefaultSuffix);
    if (!Setup.Folder.isEmpty())
        Dialog.setDirectory(Setup.Folder);
    if (!Setup.FileName.isEmpty())
        Dialog.selectFile(Setup.FileName);
    if (Setup.ExecutablesFirst) {
        // A native dialog does not show its files through a Qt model, so the proxy needs Qt's own
        // dialog.
        Dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* Filter = new TExecutableFilter(&Dialog);
        Dialog.setProxyModel(Filter);
        QString First = Setup.Filters.value(0);
        // The filter starts active, matching the first entry selected above; choosing another
        // entry turns it off, and going back to the first turns it on again.
        QObject::connect(
            &Dialog, &QFileDialog::filterSelected, Filter,
            [Filter, First](const QString& Chosen) { Filter->SetActive(Chosen == First); });
    }
}

// A cancel gives an empty list, so value(0) in the single-file methods yields an empty string
// instead of reading out of range.
QStringList Run(QFileDialog& Dialog) {
    return Dialog.exec() == QDialog::Accepted ? Dialog.selectedFiles() : QStringList();
}

} // namespace

QString TDesktop::FindEmulator() const {
    std::filesystem::path Mame = FindMame();
    // An empty path stays an empty string, which tells the caller that no MAME was found.
    return Mame.empty() ? QString()
                        : QDir::toNativeSeparators(QString::fromStdString(Utf8FromPath(Mame)));
}

QString TDesktop::ProgramFolder() const {
    return QCoreApplication::applicationDirPath();
}

QStringList TQtDesktop::OpenFiles(QWidget* Parent, const TFileDialogSetup& Setup) {
    QFileDialog Dialog(Parent);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    Dialog.setFileMode(QFileDialog::ExistingFiles);
    SetUp(Dialog, Setup);
    return Run(Dialog);
}

QString TQtDesktop::OpenFile(QWidget* Parent, const TFileDialogSetup& Setup) {
    QFileDialog Dialog(Parent);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name need not exist: the command that reads it reports the reason.
    Dialog.setFileMode(QFileDialog::AnyFile);
    SetUp(Dialog, Setup);
    return Run(Dialog).value(0);
}

QString TQtDesktop::SaveFile(QWidget* Parent, const TFileDialogSetup& Setup) {
    QFileDialog Dialog(Parent);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file's name comes back without a question, so asking before overwriting is left
    // to the caller.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite);
    SetUp(Dialog, Setup);
    return Run(Dialog).value(0);
}

QString TQtDesktop::ChooseFolder(QWidget* Parent, const TFileDialogSetup& Setup) {
    QFileDialog Dialog(Parent);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    Dialog.setFileMode(QFileDialog::Directory);
    Dialog.setOption(QFileDialog::ShowDirsOnly);
    Dialog.setWindowTitle(Setup.Caption);
    if (!Setup.Folder.isEmpty())
        Dialog.setDirectory(Setup.Folder);
    return Run(Dialog).value(0);
}

void TQtDesktop::ShowError(QWidget* Parent, const QString& Caption, const QString& Text) {
    QMessageBox Box(QMessageBox::Critical, Caption, Text, QMessageBox::Ok, Parent);
    Box.exec();
}

void TQtDesktop::ShowInformation(QWidget* Parent, const QString& Text) {
    QMessageBox Box(QMessageBox::Information, "Information", Text, QMessageBox::Ok, Parent);
    Box.exec();
}

void TQtDesktop::ShowWarning(QWidget* Parent, const QString& Text) {
    QMessageBox Box(QMessageBox::Warning, "Warning", Text, QMessageBox::Ok, Parent);
    Box.exec();
}

void TQtDesktop::ShowAbout(QWidget* Parent, const QString& Caption, const QString& Html) {
    QMessageBox::about(Parent, Caption, Html);
}

void TQtDesktop::OpenDocument(const QString& File) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(File));
}

bool TQtDesktop::AskYesNo(QWidget* Parent, const QString& Caption, const QString& Text) {
    QMessageBox Box(QMessageBox::Question, Caption, Text, QMessageBox::Yes | QMessageBox::No,
                    Parent);
    return Box.exec() == QMessageBox::Yes;
}

bool TQtDesktop::Ask(QWidget* Parent, const TQuestion& Question) {
    QMessageBox Box(QMessageBox::Question, Question.Caption, Question.Text,
                    QMessageBox::Yes | QMessageBox::No, Parent);
    if (!Question.Details.isEmpty())
        Box.setDetailedText(Question.Details);
    // Enter answers No when DefaultNo is set and Yes otherwise; Escape answers No in both cases.
    Box.setDefaultButton(Question.DefaultNo ? QMessageBox::No : QMessageBox::Yes);
    Box.setEscapeButton(QMessageBox::No);
    return Box.exec() == QMessageBox::Yes;
}

void TQtDesktop::RunModal(QDialog& Dialog) {
    Dialog.exec();
}

void TQtDesktop::StartProgram(const QString& Program, const QStringList& Arguments) {
    // Each argument stays a string of its own, so a path with spaces remains one argument.
    std::vector<std::string> List;
    for (const QString& Argument : Arguments)
        List.push_back(Argument.toStdString());
    // The start is watched for a second: show that the window is busy meanwhile.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // The destructor restores the cursor on every way out, also when StartEmulator throws; a plain
    // call after it would then be skipped and leave the busy cursor on.
    struct TRestore {
        ~TRestore() { QGuiApplication::restoreOverrideCursor(); }
    } Restore;
    StartEmulator(Program.toStdString(), List);
}
