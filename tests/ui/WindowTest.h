#pragma once

// Shared pieces of the window tests: a desktop that answers dialogs from a
// script and records what the window showed, and a fixture that opens the
// main window on a temporary folder.

#include "support/Fixtures.h"
#include "ui/Desktop.h"
#include "ui/FormMain.h"
#include "ui/GameListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}

enum class TDialogKind { OpenFiles, OpenFile, SaveFile, Folder };

struct TAskedDialog {
    TDialogKind Kind;
    TFileDialogSetup Setup;
};

struct TStartedProgram {
    QString Program;
    QStringList Arguments;
};

class TFakeDesktop : public TDesktop {
public:
    // Answers for the file dialogs, in order; an empty answer is a cancel.
    std::deque<QStringList> FileAnswers;
    std::deque<bool> YesNoAnswers;
    // Called with every modal dialog; the default only records its title.
    std::function<void(QDialog&)> OnModal;
    // The program's folder the window sees; empty: the test program's own.
    QString ProgramFolderPath;

    std::vector<TAskedDialog> Dialogs;
    QStringList ErrorCaptions;
    QStringList Errors;
    QStringList Informations;
    QStringList Warnings;
    QStringList AboutCaptions;
    QStringList Abouts;
    QStringList Documents; // the files opened for the user
    QStringList Questions;
    std::vector<TQuestion> Asked;
    QStringList ModalTitles;
    std::vector<TStartedProgram> Started;
    // When set, StartProgram records the start and then fails with this message.
    QString StartFailure;

    QStringList OpenFiles(QWidget*, const TFileDialogSetup& Setup) override;
    QString OpenFile(QWidget*, const TFileDialogSetup& Setup) override;
    QString SaveFile(QWidget*, const TFileDialogSetup& Setup) override;
    QString ChooseFolder(QWidget*, const TFileDialogSetup& Setup) override;
    void ShowError(QWidget*, const QString& Caption, const QString& Text) override;
    void ShowInformation(QWidget*, const QString& Text) override;
    void ShowWarning(QWidget*, const QString& Text) override { Warnings << Text; }
    void ShowAbout(QWidget*, const QString& Caption, const QString& Html) override {
        AboutCaptions << Caption;
        Abouts << Html;
    }
    void OpenDocument(const QString& File) override { Documents << File; }
    bool AskYesNo(QWidget*, const QString& Caption, const QString& Text) override;
    // Recorded in Questions (its Text) and in Asked (whole).
    bool Ask(QWidget*, const TQuestion& Question) override;
    void RunModal(QDialog& Dialog) override;
    void StartProgram(const QString& Program, const QStringList& Arguments) override;
    // The MAME the window finds on first run; none unless a test says so.
    QString FoundEmulator;
    QString FindEmulator() const override { return FoundEmulator; }
    QString ProgramFolder() const override {
        return ProgramFolderPath.isEmpty() ? TDesktop::ProgramFolder() : ProgramFolderPath;
    }

private:
    QStringList NextAnswer(TDialogKind Kind, const TFileDialogSetup& Setup);
};

// Where the tests keep their settings; they never touch the user's.
// ClearSettings also forgets the game list kept from the last run.
void ClearSettings();
QVariant StoredValue(const char* Name);
void StoreValue(const char* Name, const QVariant& Value);

QString ToQt(const std::filesystem::path& Path);

// Waits until Done holds, handling the window's events meanwhile; false when
// Milliseconds went by first.
bool WaitFor(const std::function<bool()>& Done, int Milliseconds = 5000);

class TWindowTest : public ::testing::Test {
public:
    TWindowTest();
    ~TWindowTest() override;
    // Fails a test that leaves a modifier key held: the next test of the same
    // process would click and select with it.
    void TearDown() override;

    // Opens the window on chunk folder Folder (default: Dir/firmware, which
    // holds synthetic firmware of machines 0 and 1).
    void Open();
    void Open(TChunkStore Chunks);
    void Close() { Form.reset(); }
    // Closes the window and forgets the settings and what the desktop saw,
    // for tests that open the window once per case.
    void Restart() {
        Close();
        ClearSettings();
        Desktop = TFakeDesktop();
    }

    template <class T> T* Find(const char* Name) const {
        T* Control = Form->findChild<T*>(Name);
        if (!Control)
            throw std::runtime_error(std::string("no control named ") + Name);
        return Control;
    }
    QComboBox* Box(const char* Name) const { return Find<QComboBox>(Name); }
    QCheckBox* Check(const char* Name) const { return Find<QCheckBox>(Name); }
    QAbstractButton* Button(const char* Name) const { return Find<QAbstractButton>(Name); }
    QAction* Action(const char* Name) const { return Find<QAction>(Name); }
    TGameListView* List() const { return Find<TGameListView>("ListViewGames"); }
    QString Text(const char* LineEdit) const { return Find<QLineEdit>(LineEdit)->text(); }

    // What the user does.
    void Choose(const char* ComboBox, int Entry);
    void ChooseMachine(uint32_t Machine);
    void Toggle(const char* CheckBox);
    void AddGames(const QStringList& Files);
    void SetEmulator(const QString& Program);
    void SetOutput(const QString& File);
    void SelectRows(const std::vector<int>& Rows);
    // Clears the list with its tool button, answering Yes to its question,
    // which is then forgotten with the rest of what the desktop saw of it.
    void ClearList();

    // A small game file in Dir; returns its path.
    QString Game(const std::string& Name, const TNesSpec& Spec = {});
    QStringList Games(const std::vector<std::string>& Names);

    QStringList Column(int Column) const;
    std::vector<int> SelectedRows() const;
    std::vector<std::string> RowFiles() const;

    TTempDir Dir;
    std::filesystem::path Firmware;
    TFakeDesktop Desktop;
    std::unique_ptr<TFormMain> Form;
};
