#pragma once

// The Chip menu: Dump..., Flash... and Verify... of the machine's SPI flash
// chip with flashrom, as the command line does them. flashrom runs in a
// thread of its own while a progress window shows its run and stage; the
// main window keeps painting and answering meanwhile.

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QThread;
class QWidget;
class TDesktop;
class TFormChipProgress;
struct TFlashRequest;
struct TChipEvents;

class TChipMenu : public QObject {
    Q_OBJECT
public:
    // Machine tells the selected machine; OutputFolder the folder that file
    // dialogs open in.
    // The menu goes into MenuBar before the menu of Before.
    TChipMenu(QWidget& Window, TDesktop& Desktop, QMenuBar& MenuBar, QAction* Before,
              std::function<uint32_t()> Machine, std::function<QString()> OutputFolder);
    ~TChipMenu() override;

    // True while flashrom runs.
    bool Busy() const { return FThread != nullptr; }
    // The progress window of the running command, or none.
    const TFormChipProgress* Progress() const { return FProgress; }

private:
    enum class TCommand { Dump, Flash, Verify };
    void Start(TCommand Command);
    bool AskProgrammer(TFlashRequest& Request);
    QString AskFile(TCommand Command, uint32_t Machine);
    void Run(TCommand Command, const TFlashRequest& Request);
    void Finish(const QString& Failure);
    TChipEvents Events();

    QWidget& FWindow;
    TDesktop& FDesktop;
    std::function<uint32_t()> FMachine;
    std::function<QString()> FOutputFolder;
    QMenu* FMenu = nullptr;
    QThread* FThread = nullptr;
    TFormChipProgress* FProgress = nullptr;
    QStringList FSaid;     // the findings and results of the running command
    QStringList FWarnings; // its warnings
};
