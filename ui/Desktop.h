#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// How a file dialog is set up for one command.
struct TFileDialogSetup {
    QString Caption;
    QStringList Filters;           // Qt filter strings; the first is selected
    QString DefaultSuffix;         // appended when a typed name has none; no dot
    QString Folder;                // the folder the dialog opens in
    QString FileName;              // preset in the file name box
    bool ExecutablesFirst = false; // the first filter lists only executable files
};

// A question with Yes and No: what the user reads first, the particulars
// behind "Show Details...", and which answer Enter gives.
struct TQuestion {
    QString Caption;
    QString Text;
    QString Details;
    bool DefaultNo = false;
};

// Everything the main window asks of the desktop: file dialogs, message boxes,
// modal dialogs and starting another program. Tests give their own answers.
class TDesktop {
public:
    virtual ~TDesktop() = default;

    // Each returns the chosen file(s), or nothing when the user cancelled.
    virtual QStringList OpenFiles(QWidget* Parent, const TFileDialogSetup& Setup) = 0;
    virtual QString OpenFile(QWidget* Parent, const TFileDialogSetup& Setup) = 0;
    virtual QString SaveFile(QWidget* Parent, const TFileDialogSetup& Setup) = 0;
    // A folder (Setup.Caption and Setup.Folder apply), or nothing when cancelled.
    virtual QString ChooseFolder(QWidget* Parent, const TFileDialogSetup& Setup) = 0;

    // Stop icon and OK button.
    virtual void ShowError(QWidget* Parent, const QString& Caption, const QString& Text) = 0;
    // Caption "Information", information icon and OK button.
    virtual void ShowInformation(QWidget* Parent, const QString& Text) = 0;
    // Caption "Warning", warning icon and OK button.
    virtual void ShowWarning(QWidget* Parent, const QString& Text) = 0;
    // The program's icon, Caption and Html (links open in the browser) with OK.
    virtual void ShowAbout(QWidget* Parent, const QString& Caption, const QString& Html) = 0;
    // Opens File in the program the desktop has for it.
    virtual void OpenDocument(const QString& File) = 0;
    // Question icon with Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* Parent, const QString& Caption, const QString& Text) = 0;
    virtual bool Ask(QWidget* Parent, const TQuestion& Question) = 0;

    // Shows a dialog until the user closes it.
    virtual void RunModal(QDialog& Dialog) = 0;

    // Starts Program with Arguments handed over as a list, never through a
    // shell. Throws TRomloomError naming the program and the reason when it
    // cannot be started or ends with an error within its first second.
    virtual void StartProgram(const QString& Program, const QStringList& Arguments) = 0;

    // The folder the program file lies in.
    virtual QString ProgramFolder() const;
    // An installed MAME (PATH, then its usual places), or nothing.
    virtual QString FindEmulator() const;
};

// The real desktop: Qt's dialogs and message boxes; programs start through
// the core's StartEmulator.
class TQtDesktop : public TDesktop {
public:
    QStringList OpenFiles(QWidget* Parent, const TFileDialogSetup& Setup) override;
    QString OpenFile(QWidget* Parent, const TFileDialogSetup& Setup) override;
    QString SaveFile(QWidget* Parent, const TFileDialogSetup& Setup) override;
    QString ChooseFolder(QWidget* Parent, const TFileDialogSetup& Setup) override;
    void ShowError(QWidget* Parent, const QString& Caption, const QString& Text) override;
    void ShowInformation(QWidget* Parent, const QString& Text) override;
    void ShowWarning(QWidget* Parent, const QString& Text) override;
    void ShowAbout(QWidget* Parent, const QString& Caption, const QString& Html) override;
    void OpenDocument(const QString& File) override;
    bool AskYesNo(QWidget* Parent, const QString& Caption, const QString& Text) override;
    bool Ask(QWidget* Parent, const TQuestion& Question) override;
    void RunModal(QDialog& Dialog) override;
    void StartProgram(const QString& Program, const QStringList& Arguments) override;
};
