#include "ui/ChipMenu.h"

#include "app/Chip.h"
#include "machines/Catalog.h"
#include "ui/Desktop.h"
#include "ui/FormChip.h"
#include "ui/Notices.h"
#include "ui/SettingsPlace.h"
#include "ui/Window.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QThread>
#include <memory>

namespace {

QString MachineName(uint32_t Machine) {
    return QString::fromUtf8(FindMachine(Machine)->DisplayName);
}

} // namespace

TChipMenu::TChipMenu(QWidget& Window, TDesktop& Desktop, QMenuBar& MenuBar, QAction* Before,
                     std::function<uint32_t()> Machine, std::function<QString()> OutputFolder)
    : QObject(&Window), FWindow(Window), FDesktop(Desktop), FMachine(std::move(Machine)),
      FOutputFolder(std::move(OutputFolder)) {
    FMenu = new QMenu("&Chip", &MenuBar);
    FMenu->setObjectName("MenuChip");
    MenuBar.insertMenu(Before, FMenu);
    const std::pair<const char*, const char*> Items[] = {
        {"MenuItemChipDump", "&Dump..."},
        {"MenuItemChipFlash", "&Flash..."},
        {"MenuItemChipVerify", "&Verify..."},
    };
    const TCommand Commands[] = {TCommand::Dump, TCommand::Flash, TCommand::Verify};
    for (size_t i = 0; i < std::size(Items); ++i) {
        QAction* Action = FMenu->addAction(Items[i].second);
        Action->setObjectName(Items[i].first);
        connect(Action, &QAction::triggered, this,
                [this, Command = Commands[i]] { Start(Command); });
    }
}

TChipMenu::~TChipMenu() {
    // flashrom is never stopped half-way: a chip half written does not start.
    if (FThread)
        FThread->wait();
}

void TChipMenu::Start(TCommand Command) {
    if (FThread)
        return;
    TFlashRequest Request;
    Request.Machine = FMachine();
    try {
        RequireSpiChip(Request.Machine);
    } catch (const std::exception& Error) {
        FDesktop.ShowError(&FWindow, AppTitle, ErrorBoxText(WindowFailureText(Error)));
        return;
    }
    if (!AskProgrammer(Request))
        return;
    QString File = AskFile(Command, Request.Machine);
    if (File.isEmpty())
        return;
    Request.File = File.toStdString();
    if (Command == TCommand::Flash) {
        TQuestion Question;
        Question.Caption = AppTitle;
        Question.Text =
            QString("Write %1 to the flash chip of %2?\n\nThe chip is read twice into a "
                    "backup first; nothing is written unless it holds firmware of the "
                    "machine.")
                .arg(QDir::toNativeSeparators(File), MachineName(Request.Machine));
        Question.DefaultNo = true;
        if (!FDesktop.Ask(&FWindow, Question))
            return;
    }
    Run(Command, Request);
}

// The programmer and chip of the last command that ran are offered first.
bool TChipMenu::AskProgrammer(TFlashRequest& Request) {
    std::unique_ptr<QSettings> Store = OpenSettings(FDesktop.ProgramFolder());
    TFormChipSetup Setup(&FWindow, "Flash Chip of " + MachineName(Request.Machine),
                         Store->value("ChipProgrammer").toString(),
                         Store->value("ChipName").toString());
    FDesktop.RunModal(Setup);
    if (Setup.result() != QDialog::Accepted || Setup.Programmer().isEmpty())
        return false;
    Request.Programmer = Setup.Programmer().toStdString();
    Request.Chip = Setup.Chip().toStdString();
    Store->setValue("ChipProgrammer", Setup.Programmer());
    Store->setValue("ChipName", Setup.Chip());
    return true;
}

QString TChipMenu::AskFile(TCommand Command, uint32_t Machine) {
    TFileDialogSetup Setup;
    Setup.Folder = FOutputFolder();
    if (Command == TCommand::Dump) {
        Setup.Caption = "Save Dump of " + MachineName(Machine);
        Setup.Filters = {"Flash Dumps (*.bin)", "All Files (*)"};
        Setup.DefaultSuffix = "bin";
        Setup.FileName = QString("%1-dump.bin").arg(FindMachine(Machine)->Prefix);
        return FDesktop.SaveFile(&FWindow, Setup);
    }
    Setup.Caption = Command == TCommand::Flash ? "Image to Flash" : "Image to Verify Against";
    Setup.Filters = {"Images (*.bin)", "All Files (*)"};
    return FDesktop.OpenFile(&FWindow, Setup);
}

// Each event of the command's thread is handed to the window's thread.
TChipEvents TChipMenu::Events() {
    auto Post = [this](std::function<void()> Action) {
        QMetaObject::invokeMethod(this, std::move(Action), Qt::QueuedConnection);
    };
    TChipEvents Events;
    Events.Step = [this, Post](const std::string& Line) {
        Post([this, Text = QString::fromStdString(Line)] { FProgress->ShowStep(Text); });
    };
    Events.Say = [this, Post](const std::string& Line) {
        Post([this, Text = QString::fromStdString(Line)] { FSaid << Sentence(Text); });
    };
    Events.Warn = [this, Post](const std::string& Line) {
        Post([this, Text = QString::fromStdString(Line)] { FWarnings << Sentence(Text); });
    };
    Events.Stage = [this, Post](TChipStage Stage, int Run, int Runs) {
        Post([this, Stage, Run, Runs] { FProgress->ShowStage(ChipStageText(Stage), Run, Runs); });
    };
    return Events;
}

void TChipMenu::Run(TCommand Command, const TFlashRequest& Request) {
    FSaid.clear();
    FWarnings.clear();
    const char* Captions[] = {"Dumping the Chip", "Flashing the Chip", "Verifying the Chip"};
    FProgress = new TFormChipProgress(&FWindow, Captions[int(Command)]);
    FProgress->show();
    auto Failure = std::make_shared<QString>();
    FThread = QThread::create([Command, Request, Events = Events(), Failure] {
        try {
            if (Command == TCommand::Dump)
                DumpChip(Request, Events);
            else if (Command == TCommand::Flash)
                FlashChip(Request, Events);
            else
                VerifyChip(Request, Events);
        } catch (const std::exception& Error) {
            *Failure = WindowFailureText(Error);
        }
    });
    connect(
        FThread, &QThread::finished, this, [this, Failure] { Finish(*Failure); },
        Qt::QueuedConnection);
    FThread->start();
}

void TChipMenu::Finish(const QString& Failure) {
    FThread->wait();
    delete FThread;
    FThread = nullptr;
    FProgress->Done();
    FProgress->deleteLater();
    FProgress = nullptr;
    if (!Failure.isEmpty())
        FDesktop.ShowError(&FWindow, AppTitle, ErrorBoxText(Failure));
    else if (!FWarnings.isEmpty())
        FDesktop.ShowWarning(&FWindow, (FSaid + FWarnings).join('\n'));
    else
        FDesktop.ShowInformation(&FWindow, FSaid.join('\n'));
}
