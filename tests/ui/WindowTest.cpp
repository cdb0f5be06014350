/*
 * Drives the main window for the tests and takes the place of the desktop around it. The fake
 * desktop records each dialog, message and program start, and answers from queues the test has
 * filled, so nothing waits for a user. The fixture starts from cleared settings and a folder of
 * synthetic firmware, and its helpers work the controls as a user would. An answer has to be
 * queued before the click that asks for it, and one that is not used goes to the next dialog. The
 * settings helpers open the store afresh on each call.
 */
#include "WindowTest.h"

#include "base/Error.h"

#include "machines/Catalog.h"
#include "ui/SettingsPlace.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSettings>

// The dialog is recorded even when no answer is queued. An empty queue acts as a user who cancels.
QStringList TFakeDesktop::NextAnswer(TDialogKind Kind, const TFileDialogSetup& Setup) {
    Dialogs.push_back({Kind, Setup});
    if (FileAnswers.empty())
        return {};
    QStringList Answer = FileAnswers.front();
    FileAnswers.pop_front();
    return Answer;
}

QStringList TFakeDesktop::OpenFiles(QWidget*, const TFileDialogSetup& Setup) {
    return NextAnswer(TDialogKind::OpenFiles, Setup);
}

QString TFakeDesktop::OpenFile(QWidget*, const TFileDialogSetup& Setup) {
    // value(0) turns a cancelled dialog's empty list into an empty name.
    return NextAnswer(TDialogKind::OpenFile, Setup).value(0);
}

QString TFakeDesktop::SaveFile(QWidget*, const TFileDialogSetup& Setup) {
    return NextAnswer(TDialogKind::SaveFile, Setup).value(0);
}

QString TFakeDesktop::ChooseFolder(QWidget*, const TFileDialogSetup& Setup) {
    return NextAnswer(TDialogKind::Folder, Setup).value(0);
}

void TFakeDesktop::ShowError(QWidget*, const QString& Caption, const QString& Text) {
    ErrorCaptions << Caption;
    Errors << Text;
}

void TFakeDesktop::ShowInformation(QWidget*, const QString& Text) {
    Informations << Text;
}

// With no answer queued the reply is no, so a test has to allow a step explicitly.
bool TFakeDesktop::AskYesNo(QWidget*, const QString&, const QString& Text) {
    Questions << Text;
    if (YesNoAnswers.empty())
        return false;
    bool Answer = YesNoAnswers.front();
    YesNoAnswers.pop_front();
    return Answer;
}

// Keeps the whole question in Asked, then goes through AskYesNo, so both kinds of question share
// one queue of answers and both add to Questions.
bool TFakeDesktop::Ask(QWidget* Parent, const TQuestion& Question) {
    Asked.push_back(Question);
    return AskYesNo(Parent, Question.Caption, Question.Text);
}

void TFakeDesktop::RunModal(QDialog& Dialog) {
    ModalTitles << Dialog.windowTitle();
    // OnModal plays the user while the dialog exists. Without it the call returns at once.
    if (OnModal)
        OnModal(Dialog);
}

void TFakeDesktop::StartProgram(const QString& Program, const QStringList& Arguments) {
    // Recorded before the failure is thrown, so a start that fails can still be checked.
    Started.push_back({Program, Arguments});
    if (!StartFailure.isEmpty())
        throw TRomloomError(StartFailure.toStdString());
}

void ClearSettings() {
    QSettings Store(QSettings::defaultFormat(), QSettings::UserScope, SettingsOrganisation,
                    SettingsApplication);
    Store.clear();
    Store.sync();
    // The last game list is a file outside the store, so clear does not remove it. It is often
    // absent, and the error code keeps remove from throwing, which matters as the fixture's
    // destructor also comes through here.
    std::error_code Error;
    std::filesystem::remove(LastGameListFile(QString()), Error);
}

QVariant StoredValue(const char* Name) {
    QSettings Store(QSettings::defaultFormat(), QSettings::UserScope, SettingsOrganisation,
                    SettingsApplication);
    // A missing key gives an invalid QVariant, which lets tests tell it from a stored empty text.
    return Store.value(Name);
}

void StoreValue(const char* Name, const QVariant& Value) {
    QSettings Store(QSettings::defaultFormat(), QSettings::UserScope, SettingsOrganisation,
                    SettingsApplication);
    Store.setValue(Name, Value);
    Store.sync();
}

bool WaitFor(const std::function<bool()>& Done, int Milliseconds) {
    QElapsedTimer Clock;
    Clock.start();
    // The condition is tested before the clock, so one that already holds succeeds even with no
    // time allowed.
    while (!Done()) {
        if (Clock.elapsed() > Milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QString ToQt(const std::filesystem::path& Path) {
    return QString::fromStdString(Path.string());
}

// Dir has to be constructed before Firmware, whose path is built from it. Only machines 0 and 1
// get firmware files.
TWindowTest::TWindowTest() : Firmware(Dir / "firmware") {
    ClearSettings();
    std::filesystem::create_directory(Firmware);
    TSyntheticFirmware(0).WriteTo(Firmware);
    TSyntheticFirmware(1).WriteTo(Firmware);
}

TWindowTest::~TWindowTest() {
    // The window goes first, so that anything it stores on its way out is cleared as well.
    Form.reset();
    ClearSettings();
}

void TWindowTest::TearDown() {
    EXPECT_EQ(int(QGuiApplication::keyboardModifiers()), int(Qt::NoModifier))
        << "a modifier key is still held";
}

void TWindowTest::Open() {
    Open(TChunkStore({Firmware}));
}

void TWindowTest::Open(TChunkStore Chunks) {
    // The new window is built before the assignment drops an old one, so a test that needs the old
    // one's settings written has to close it first.
    Form = std::make_unique<TFormMain>(Desktop, std::move(Chunks));
}

void TWindowTest::Choose(const char* ComboBox, int Entry) {
    QComboBox* Control = Box(ComboBox);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so it is
    // emitted by hand.
    Control->setCurrentIndex(Entry);
    emit Control->activated(Entry);
}

void TWindowTest::ChooseMachine(uint32_t Machine) {
    auto List = Machines();
    // Turns the number into a list position: machine 7 is entry 8.
    for (size_t i = 0; i < List.size(); ++i)
        if (List[i].Number == Machine)
            return Choose("ComboBoxMachine", int(i));
    throw std::runtime_error("no such machine");
}

void TWindowTest::Toggle(const char* CheckBox) {
    Check(CheckBox)->click();
}

void TWindowTest::AddGames(const QStringList& Files) {
    Desktop.FileAnswers.push_back(Files);
    Button("ToolButtonGameAdd")->click();
}

void TWindowTest::SetEmulator(const QString& Program) {
    Desktop.FileAnswers.push_back({Program});
    Button("ButtonBrowseFileEmulator")->click();
}

void TWindowTest::SetOutput(const QString& File) {
    Desktop.FileAnswers.push_back({File});
    Button("ButtonBrowseFileOutput")->click();
}

void TWindowTest::SelectRows(const std::vector<int>& Rows) {
    List()->SelectRows(Rows);
}

void TWindowTest::ClearList() {
    // The yes is queued only if there are rows to ask about, or it would answer a later question.
    // The question is then removed, so that Questions keeps only what the test itself caused.
    bool Asks = List()->RowCount() > 0;
    if (Asks)
        Desktop.YesNoAnswers.push_back(true);
    Button("ToolButtonGameListClear")->click();
    if (Asks && !Desktop.Questions.isEmpty())
        Desktop.Questions.removeLast();
}

QString TWindowTest::Game(const std::string& Name, const TNesSpec& Spec) {
    return ToQt(WriteNesFile(Dir.Path(), Name, Spec));
}

QStringList TWindowTest::Games(const std::vector<std::string>& Names) {
    QStringList Files;
    // Seeds run 1, 2, 3 in the order of the names, and would repeat after 256 games.
    uint8_t Seed = 1;
    for (const std::string& Name : Names) {
        TNesSpec Spec;
        Spec.Seed = Seed++;
        Files << Game(Name, Spec);
    }
    return Files;
}

QStringList TWindowTest::Column(int Column) const {
    QStringList Cells;
    for (int i = 0; i < List()->RowCount(); ++i)
        Cells << List()->Cell(i, Column).toString();
    return Cells;
}

// Rows come back in ascending order, whatever order they were selected in.
std::vector<int> TWindowTest::SelectedRows() const {
    std::vector<int> Rows;
    for (int i = 0; i < List()->RowCount(); ++i)
        if (List()->IsSelected(i))
            Rows.push_back(i);
    return Rows;
}

std::vector<std::string> TWindowTest::RowFiles() const {
    std::vector<std::string> Files;
    for (int i = 0; i < List()->RowCount(); ++i)
        Files.push_back(List()->Row(i).Game.FileName);
    return Files;
}
