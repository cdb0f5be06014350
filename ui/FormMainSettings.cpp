// The main window's stored settings: fourteen values in the per-user store of
// QSettings (the registry on Windows, a settings file elsewhere), or in the
// settings file beside a portable copy; the menu options of the other
// machines used lie in a group of their own.
#include "ui/FormMain.h"

#include "base/Error.h"
#include "builder/MenuOptions.h"
#include "ui/Desktop.h"
#include "ui/GameListView.h"
#include "ui/MachinePanel.h"
#include "ui/OptionsPanel.h"
#include "ui/SettingsPlace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

namespace {

// Reads typed values; a value of another type is remembered as the first
// failure and keeps its default.
class TSettingsReader {
public:
    // Only a reference is kept, so the store must outlive the reader.
    explicit TSettingsReader(const QSettings& Store) : FStore(Store) {}

    // A missing value is no failure and returns nothing quietly; a value that cannot be read as an
    // integer also returns nothing but is recorded.
    std::optional<int> Integer(const char* Name) {
        if (!FStore.contains(Name))
            return std::nullopt;
        QVariant Value = FStore.value(Name);
        bool Ok = false;
        int Result = 0;
        // The type decides how strictly the value is read. A number stored as unsigned 4294967295
        // comes back as -1, while types not listed, such as a boolean or a double, leave Ok false
        // and count as wrong.
        switch (Value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // Stored as a 32-bit value: keep its low 32 bits.
            Result = int(uint32_t(Value.toULongLong(&Ok)));
            break;
        // Text must be a whole number within int's range once spaces are trimmed: " 12 " gives 12,
        // but "12px" and "3000000000" fail.
        case QMetaType::QString:
        case QMetaType::QByteArray:
            // Settings files keep numbers as text.
            Result = Value.toString().trimmed().toInt(&Ok);
            break;
        default:
            break;
        }
        if (!Ok)
            return WrongType(Name), std::nullopt;
        return Result;
    }

    std::optional<QString> Text(const char* Name) {
        if (!FStore.contains(Name))
            return std::nullopt;
        QVariant Value = FStore.value(Name);
        // A number is refused here and not turned into text, though QVariant could convert it.
        if (Value.typeId() != QMetaType::QString && Value.typeId() != QMetaType::QByteArray)
            return WrongType(Name), std::nullopt;
        return Value.toString();
    }

    // Any integer other than 0 is yes.
    std::optional<bool> YesNo(const char* Name) {
        // A wrong type has already been recorded by Integer, so nothing is added here.
        std::optional<int> Value = Integer(Name);
        if (!Value)
            return std::nullopt;
        return *Value != 0;
    }

    void RaiseFirstFailure() const {
        if (!FFirstFailure.empty())
            throw TRomloomError(FFirstFailure);
    }

private:
    // Later failures do not replace the first, so the message names the earliest setting read.
    void WrongType(const char* Name) {
        if (FFirstFailure.empty())
            FFirstFailure = Format("setting %s holds a value of the wrong type", Name);
    }

    const QSettings& FStore;
    std::string FFirstFailure;
};

// An entry position outside the box leaves it without a selection.
void SelectEntry(QComboBox* Box, int Entry) {
    // The box must have its entries by now. With five entries, 0 to 4 are selected, while 5 or -2
    // clears the selection.
    Box->setCurrentIndex(Entry >= 0 && Entry < Box->count() ? Entry : -1);
}

// The group that keeps each machine's menu options but the one in use, as a
// list's options line under the machine's number.
constexpr char MachineOptionsGroup[] = "MachineOptions/";

std::map<uint32_t, TMenuOptions> ReadMachineOptions(const QSettings& Store,
                                                    TSettingsReader& Read) {
    std::map<uint32_t, TMenuOptions> Kept;
    for (const QString& Key : Store.allKeys()) {
        if (!Key.startsWith(MachineOptionsGroup))
            continue;
        bool Number = false;
        uint32_t Machine = Key.mid(int(std::size(MachineOptionsGroup)) - 1).toUInt(&Number);
        if (!Number)
            continue;
        if (auto Line = Read.Text(Key.toUtf8().constData()))
            Kept[Machine] = ListOptions({Line->toStdString()}).Options;
    }
    return Kept;
}

void WriteMachineOptions(QSettings& Store, const std::map<uint32_t, TMenuOptions>& Kept,
                         uint32_t InUse) {
    Store.remove(QString(MachineOptionsGroup).chopped(1));
    for (const auto& [Machine, Options] : Kept) {
        std::string Line = OptionsLine(Options);
        if (Machine != InUse && Line != OptionsLinePrefix)
            Store.setValue(MachineOptionsGroup + QString::number(Machine),
                           QString::fromStdString(Line));
    }
}

} // namespace

void TFormMain::LoadSettings() {
    std::unique_ptr<QSettings> Opened = OpenSettings(FDesktop.ProgramFolder());
    const QSettings& Store = *Opened;
    if (Store.status() != QSettings::NoError || Store.allKeys().isEmpty()) {
        // The first run: an installed MAME is the emulator.
        EditFileEmulator->setText(FDesktop.FindEmulator());
        return;
    }
    TSettingsReader Read(Store);
    if (auto Value = Read.Integer("Machine"))
        FMachine = *Value;
    if (auto Value = Read.Text("FileOutput"))
        EditFileOutput->setText(*Value);
    if (auto Value = Read.Text("FileEmulator"))
        EditFileEmulator->setText(*Value);
    std::optional<int> Width = Read.Integer("FormWidth");
    std::optional<int> Height = Read.Integer("FormHeight");
    // The stored height is that of the controls' area, below the menu bar.
    if (Width || Height)
        resize(Width.value_or(width()), Height ? *Height + FAnchors.Top() : height());
    if (auto Value = Read.Text("FolderGameAdd"))
        FPathGameAdd = *Value;
    if (auto Value = Read.Integer("HackMenuGameListX"))
        SelectEntry(PanelOptions->ListBox(TListBox::X), *Value);
    if (auto Value = Read.Integer("HackMenuGameListY"))
        SelectEntry(PanelOptions->ListBox(TListBox::Y), *Value);
    if (auto Value = Read.Integer("HackMenuGameListW"))
        SelectEntry(PanelOptions->ListBox(TListBox::W), *Value);
    if (auto Value = Read.Integer("HackMenuGameListH"))
        SelectEntry(PanelOptions->ListBox(TListBox::H), *Value);
    if (auto Value = Read.YesNo("HackNoMenuMusic"))
        PanelOptions->Switch(TOptionSwitch::NoMusic)->setChecked(*Value);
    if (auto Value = Read.YesNo("HackNoMenuBackground"))
        PanelOptions->Switch(TOptionSwitch::NoBackground)->setChecked(*Value);
    if (auto Value = Read.YesNo("HackNoMenuGameNumbers"))
        PanelOptions->Switch(TOptionSwitch::NoNumbers)->setChecked(*Value);
    if (auto Value = Read.YesNo("HackNoMenuTitle"))
        PanelOptions->Switch(TOptionSwitch::NoTitle)->setChecked(*Value);
    if (auto Value = Read.YesNo("SameHalf"))
        PanelOptions->Switch(TOptionSwitch::SameHalf)->setChecked(*Value);
    PanelOptions->TitleBox()->setText(Store.value("MenuTitle").toString());
    FMachineOptions = ReadMachineOptions(Store, Read);
    Read.RaiseFirstFailure();
}

// A portable copy's settings file that cannot be written is named; the
// user's store fails as the registry does.
[[noreturn]] void TFormMain::SettingsNotWritten() const {
    QString File = PortableSettingsFile(FDesktop.ProgramFolder());
    if (File.isEmpty())
        throw TRomloomError("registry open key failed");
    Fail("%s: the settings cannot be written there",
         QDir::toNativeSeparators(File).toStdString().c_str());
}

void TFormMain::SaveSettings() {
    std::unique_ptr<QSettings> Opened = OpenSettings(FDesktop.ProgramFolder());
    QSettings& Store = *Opened;
    if (!Store.isWritable())
        SettingsNotWritten();
    Store.setValue("Machine", int(PanelMachine->Machine()));
    Store.setValue("FileOutput", EditFileOutput->text());
    Store.setValue("FileEmulator", EditFileEmulator->text());
    Store.setValue("FormWidth", width());
    Store.setValue("FormHeight", height() - FAnchors.Top());
    Store.setValue("FolderGameAdd", FPathGameAdd);
    Store.setValue("HackMenuGameListX", PanelOptions->ListBox(TListBox::X)->currentIndex());
    Store.setValue("HackMenuGameListY", PanelOptions->ListBox(TListBox::Y)->currentIndex());
    Store.setValue("HackMenuGameListW", PanelOptions->ListBox(TListBox::W)->currentIndex());
    Store.setValue("HackMenuGameListH", PanelOptions->ListBox(TListBox::H)->currentIndex());
    Store.setValue("HackNoMenuMusic",
                   PanelOptions->Switch(TOptionSwitch::NoMusic)->isChecked() ? 1 : 0);
    Store.setValue("HackNoMenuBackground",
                   PanelOptions->Switch(TOptionSwitch::NoBackground)->isChecked() ? 1 : 0);
    Store.setValue("HackNoMenuGameNumbers",
                   PanelOptions->Switch(TOptionSwitch::NoNumbers)->isChecked() ? 1 : 0);
    Store.setValue("HackNoMenuTitle",
                   PanelOptions->Switch(TOptionSwitch::NoTitle)->isChecked() ? 1 : 0);
    Store.setValue("SameHalf", PanelOptions->Switch(TOptionSwitch::SameHalf)->isChecked() ? 1 : 0);
    Store.setValue("MenuTitle", PanelOptions->TitleBox()->text());
    WriteMachineOptions(Store, FMachineOptions, PanelMachine->Machine());
    // QSettings opens its store only now; a store it cannot create fails here.
    Store.sync();
    if (Store.status() != QSettings::NoError)
        SettingsNotWritten();
}
