#pragma once

#include "app/Build.h"
#include "app/Check.h"
#include "app/MenuPreview.h"
#include "firmware/ChunkStore.h"
#include "ui/Anchors.h"
#include "ui/GameListModel.h"
#include "ui/Window.h"

#include <QFont>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

struct TListOptions;
class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolButton;
enum class TOptionEffect;
class QUndoStack;
class TChipMenu;
class TDesktop;
class TGameListPanel;
class TGameListView;
class TMachinePanel;
class TOptionsPanel;
class TRomloom;
class TScreenPreview;
class TMenuPreviewPane;
struct TDumpReport;
struct TGameListEntry;
struct TFileDialogSetup;
struct TQuestion;
struct TMameDriver;
// The game list as Undo puts it back: its rows, selected rows and current row.
struct TListState {
    std::vector<TListItemData> Rows;
    std::vector<int> Selected;
    int Current = -1;
};

// The main window: machine box, paths, menu options, game list, Make and Test.
// It owns the builder and pushes every machine or option change into it at
// once; the game list reaches the builder only when Make or Test runs.
class TFormMain : public QWidget {
    Q_OBJECT
public:
    // Chunks is where the builder finds firmware and pictures.
    explicit TFormMain(TDesktop& Desktop, TChunkStore Chunks = DefaultChunkStore(),
                       QWidget* Parent = nullptr);
    ~TFormMain() override;

    // The user's firmware folder, then "firmware" beside the program.
    static TChunkStore DefaultChunkStore();

    const TRomloom& Romloom() const { return *FRomloom; }
    int Machine() const { return FMachine; }
    const QString& MachineName() const { return FMachineName; }
    const QString& PathGameAdd() const { return FPathGameAdd; }

    // Adds games as the Add command does once its dialog has returned them.
    void AddGames(const QStringList& Files);
    // Replaces the list with the games of a list file, as Load game list does
    // once its dialog has returned the file.
    void LoadGameList(const QString& FileName);
    // Gives row Row (0-based) the menu name the user typed; an empty text
    // goes back to the name from the file.
    void SetChosenName(int Row, const QString& Name);
    // The verdict of the last check, per row, and the gauges under the list.
    const TCheckResult& LastCheck() const { return FLastCheck; }
    // The notices of the last Make or Test that built its image.
    const std::vector<TNotice>& LastBuildNotices() const { return FLastBuild; }
    // Writes the games of an image of the selected machine into Folder and
    // replaces the list with them, as Open image does once its dialogs have
    // returned the image and the folder; files of the same names in Folder
    // are replaced only when the user says so.
    void OpenImage(const QString& ImageFile, const QString& Folder);

    // The error box's text: Message with a full stop appended when its last
    // character's code is above that of ".".
    static QString ErrorText(const QString& Message);
    // The Chip menu and the command it runs.
    const TChipMenu& ChipMenu() const { return *FChipMenu; }
    // The About box's text, with a link to Documentation (none: where it is).
    static QString AboutText(const QString& Documentation);
    // The README file the documentation starts from, or empty when none is found.
    QString DocumentationFile() const;

    // Where the game list is kept between runs: "last-game-list.txt" beside
    // a portable copy, else beside the user's firmware folder.
    std::filesystem::path LastGameListFile() const;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    // The firmware state is read again whenever the window becomes active.
    void changeEvent(QEvent* Event) override;

private:
    // Start-up and shut-down
    void CreateControls();
    void CreateButtons();
    void ConnectControls();
    void CreateGameList();
    void CreateToolStrip();
    void CreatePopupMenu();
    void CreateMenuBar();
    void FillMenuBar();
    void SetFocusOrder();
    void StartUp(TChunkStore Chunks);
    void CentreOnScreen();
    void WidenForTexts();
    void LoadSettings();
    void SaveSettings();
    [[noreturn]] void SettingsNotWritten() const;
    void BuilderLog(const std::string& Text);
    QString DefaultOutputPath() const;
    static std::optional<uint32_t> OtherMachineOfImage(const std::filesystem::path& File,
                                                       uint32_t Machine);
    // Offers to switch to the machine whose image File holds, when that is
    // another; false when the user keeps the machine.
    bool FollowMachineOfImage(const QString& File);
    QString OutputFolder() const;
    static QString DefaultOutputName(uint32_t Machine);
    void FollowMachineInOutput(uint32_t Previous);
    bool MayReplaceOutput(const QString& Output);
    void RememberOutput(const QString& Output);
    void RestoreGameList();
    void KeepGameList();

    // Options and commands
    void ApplyOptions();
    // Pushes every menu option control (not the machine) into the builder.
    void ApplyMenuOptionControls();
    // Sets the option controls from a list file's options lines; what cannot
    // be used is added to Problems as "LIST:LINE: ..." texts.
    void TakeListOptions(const TListOptions& Listed, const std::string& List,
                         QStringList& Problems);
    void UpdateControls();
    // Draws the list's place and first names as the options put them.
    void RefreshScreenPreview();
    // The Preview pane: made beside the window; asked for the menu again.
    void CreateMenuPreviewPane();
    void RequestMenuPicture();
    void ShowMachinePicture();

    // Handlers
    void ComboBoxMachineChange();
    // Each machine keeps the menu options chosen for it: From's are put
    // aside and To's come back (the machine's own values the first time).
    void SwitchMenuOptions(uint32_t From, uint32_t To);
    // A menu option the user chose reaches the builder, and what it touches follows.
    void MenuOptionChosen(TOptionEffect Effect);
    void ButtonDefaultClick();
    void ButtonMachineInfoClick();
    void ButtonAboutClick();
    void DocumentationClick();
    void ButtonMakeClick();
    void ButtonTestClick();
    void ButtonBrowseFileOutputClick();
    void ButtonBrowseFileEmulatorClick();
    void ToolButtonGameAddClick();
    void ToolButtonGameRemoveClick();
    void ToolButtonGameMoveUpClick();
    void ToolButtonGameMoveDownClick();
    void ToolButtonGameListSaveClick();
    void ToolButtonGameListLoadClick();
    void ToolButtonGameListClearClick();
    void SelectAllClick();
    void ListViewGamesDblClick();
    void EditNameClick();
    void TidyNamesClick();
    void SortByNameClick();
    void ButtonSaveReportClick();
    void MenuItemOpenImageClick();
    void QuitClick();
    void AddFolderClick();

    // Game list
    void AddGameFiles(const std::vector<std::string>& Files);
    std::vector<std::string> ExpandFolders(const std::vector<std::string>& Files,
                                           QStringList& Problems);
    void LoadListEntry(const TGameListEntry& Entry, const std::string& List, QStringList& LeftOut,
                       QStringList& Problems);
    static QString GameProblem(const std::string& File, const std::exception& Failure);
    void ShowProblems(const QStringList& Problems, const char* One, const char* Many);
    void AddGameToList(const std::string& File, bool HasName = false, const std::string& Name = {});
    // Checks the list for the machine and options: every row's verdict icon
    // and reasons, and the gauges.
    void RefreshCheck();
    void CreateCheckControls();
    void UpdateGameNames();
    void MoveSelectedRows(bool Up);
    void AfterListChange(const std::function<void()>& Command);
    // Every change of the rows goes through here, so that Undo can take it back.
    void ChangeList(const char* What, const std::function<void()>& Command);
    TListState ListState() const;
    void RestoreListState(const TListState& State);
    void RestoreSelection(const std::vector<int>& Selected, int Current);
    void KeepRows(const std::function<bool(int)>& Keep);
    void ReorderRows(const std::vector<int>& Order);
    void SortRows(int Column, Qt::SortOrder Order);
    void ColumnHeaderClick(int Column);
    void MoveRowsBefore(std::vector<int> Rows, int Before);
    void RemoveRefusedClick();
    void ShowGauges();
    std::vector<std::string> ListFileLines(const std::filesystem::path& File) const;
    QString ProposedListFile() const;
    // The list's items of the menu bar and pop-up menu: Undo, Redo, Remove
    // Refused Rows, File > Recent Lists.
    void AddListMenuItems();
    void CreateRecentLists();
    QStringList RecentLists() const;
    void FillRecentLists();
    void OpenRecentList(const QString& File);
    void RememberList(const QString& File);

    // Make and Test
    QString OutputFile();
    TBuildInput BuildInput(bool NesHeader) const;
    TBuildResult BuildImage(const TBuildInput& Input);
    QString RowFile(uint32_t Row) const; // the row's file as the window shows it
    QString NoticesText(const TBuildResult& Result, bool SplitHalves) const;
    void RunBuild(const char* Command, const std::function<void()>& Build);
    void ShowSplitGames(const TBuildResult& Result);
    void ShowOutcome(const TBuildResult& Result, const QString& Text);
    void ShowBuildNotices(const TBuildResult& Result);
    void TestInMame(const TMameDriver& Driver);
    void RemoveMameFolder();
    void OfferFirmwareImport(uint32_t Machine, const char* Command);
    void ImportFirmware(uint32_t Machine, const char* Command);
    void ForgetImportedFirmware(uint32_t Machine);
    QString FirmwareState(uint32_t Machine) const;
    bool RefreshMachineEntries();
    bool RefreshFirmware();
    void WatchFirmwareFolders();
    static TQuestion SwapBackQuestion(const TDumpReport& Report, const QString& Name);
    static TQuestion ImportAnywayQuestion(const TDumpReport& Report, const QString& Dump,
                                          const QString& Name);

    // Runs Action and shows a failure in the error box.
    void Guarded(const std::function<void()>& Action);
    void ShowError(const QString& Message);
    void Connect(QAbstractButton* Button, void (TFormMain::*Handler)());
    void Connect(QAction* Action, void (TFormMain::*Handler)());

    TDesktop& FDesktop;
    int FMachine = 0;
    QString FMachineName;
    QString FPathGameAdd;
    TCheckResult FLastCheck;
    std::vector<TNotice> FLastBuild;
    std::string FLastReport;                 // of the last Make that succeeded
    QString FLastImage;                      // the file that Make wrote
    std::map<QString, uint32_t> FWrittenFor; // each file Make wrote, and for which machine
    std::unique_ptr<TRomloom> FRomloom;
    std::shared_ptr<const TChunkSource> FChunks; // the builder's, which every build uses
    std::filesystem::path FMameFolder;           // the rom folder of the last Test in MAME
    TAnchors FAnchors;
    TListPlace FOwnListPlace;                         // the selected machine's own list place
    std::map<uint32_t, TMenuOptions> FMachineOptions; // of the machines chosen before
    QUndoStack* FUndo = nullptr;                      // the game list's changes
    QString FListFile;                                // the list last opened or saved
    QFileSystemWatcher* FFirmwareWatcher = nullptr;   // the store's folders
    TChipMenu* FChipMenu = nullptr;

    TMachinePanel* PanelMachine = nullptr;
    QLineEdit* EditFileOutput = nullptr;   // the machine panel's
    QLineEdit* EditFileEmulator = nullptr; // the machine panel's
    QLabel* ImageMachine = nullptr;
    TOptionsPanel* PanelOptions = nullptr;
    TMenuPreviewPane* MenuPreviewPane = nullptr;
    TGameListPanel* PanelGames = nullptr;
    TGameListView* ListViewGames = nullptr;
    QWidget* ToolBarGames = nullptr;
    QToolButton* ToolButtonGameAdd = nullptr;
    QToolButton* ToolButtonGameRemove = nullptr;
    QToolButton* ToolButtonGameMoveUp = nullptr;
    QToolButton* ToolButtonGameMoveDown = nullptr;
    QToolButton* ToolButtonGameListSave = nullptr;
    QToolButton* ToolButtonGameListLoad = nullptr;
    QToolButton* ToolButtonGameListClear = nullptr;
    QPushButton* ButtonMake = nullptr;
    QPushButton* ButtonTest = nullptr;
    QPushButton* ButtonAbout = nullptr;
    QPushButton* ButtonDefault = nullptr;
    QLabel* LabelGauges = nullptr;
    QPushButton* ButtonSaveReport = nullptr;
    QMenu* PopupMenuGames = nullptr;
    QAction* MenuItemSelectAll = nullptr;
    QAction* MenuItemGameAdd = nullptr;
    QAction* MenuItemGameRemove = nullptr;
    QAction* MenuItemGameMoveUp = nullptr;
    QAction* MenuItemGameMoveDown = nullptr;
    QAction* MenuItemGameEditName = nullptr;
    QAction* MenuItemGameTidyNames = nullptr;
    QAction* MenuItemGameSortByName = nullptr;
    QAction* MenuItemOpenImage = nullptr;
    QMenuBar* MenuBarMain = nullptr;
    QMenu* MenuFile = nullptr;
    QMenu* MenuGames = nullptr;
    QMenu* MenuHelp = nullptr;
    QAction* MenuItemGameListLoad = nullptr;
    QAction* MenuItemGameListSave = nullptr;
    QAction* MenuItemSaveReport = nullptr;
    QAction* MenuItemQuit = nullptr;
    QAction* MenuItemMachineInfo = nullptr;
    QAction* MenuItemAbout = nullptr;
    QAction* MenuItemDocumentation = nullptr;
    QAction* MenuItemGameAddFolder = nullptr;
    QAction* MenuItemGameSubfolders = nullptr;
    QAction* MenuItemUndo = nullptr;
    QAction* MenuItemRedo = nullptr;
    QAction* MenuItemRemoveRefused = nullptr;
    QAction* MenuItemGameFilter = nullptr;
    QMenu* MenuRecentLists = nullptr;
};
