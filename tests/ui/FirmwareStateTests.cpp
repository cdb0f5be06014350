// The machine box says where each machine's firmware stands, as firmware
// status does, and follows the store when it changes behind the window.
#include "WindowTest.h"

#include "firmware/ChunkStore.h"
#include "firmware/Firmware.h"
#include "machines/Catalog.h"
#include "support/PassingFirmware.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <filesystem>

namespace {

class FirmwareStateTest : public TWindowTest {
public:
    FirmwareStateTest() {
        std::filesystem::create_directory(Dir / "empty");
        std::filesystem::remove_all(TChunkStore::UserFirmwareFolder());
    }
    ~FirmwareStateTest() override {
        std::filesystem::remove_all(TChunkStore::UserFirmwareFolder());
    }
    void OpenOnFreshHome() {
        Open(TChunkStore({Dir / "empty", TChunkStore::UserFirmwareFolder()}));
    }
    QString Entry(uint32_t Machine) const {
        auto List = Machines();
        for (size_t i = 0; i < List.size(); ++i)
            if (List[i].Number == Machine)
                return Box("ComboBoxMachine")->itemText(int(i));
        return {};
    }
    // Puts a whole synthetic set of Machine that passes its checks into the
    // user's folder, as an import from the command line would while the
    // window is open.
    void ImportBehindTheWindow(uint32_t Machine) {
        std::filesystem::create_directories(TChunkStore::UserFirmwareFolder());
        MakePassingFirmware(Machine).WriteTo(TChunkStore::UserFirmwareFolder());
    }
    // Shows the window and makes it the active one, as the user's click on it would.
    bool Activate() {
        Form->show();
        QApplication::setActiveWindow(Form.get());
        return WaitFor([this] { return Form->isActiveWindow(); });
    }
    // What the window does when it comes to the front again.
    void ComeBack() {
        QEvent Activated(QEvent::ActivationChange);
        QApplication::sendEvent(Form.get(), &Activated);
    }
};

// On a fresh home every machine but one runs on the open menu, those with a
// built-in test program beside it (2, 5, 10, 11, 12, 17) included.
TEST_F(FirmwareStateTest, FreshHomeShowsWhatFirmwareStatusSays) {
    OpenOnFreshHome();
    const std::pair<uint32_t, const char*> Cases[] = {
        {0, "0  Mini/Micro Arcade Machine (240-in-1) [white] \u2014 built-in open menu"},
        {1, "1  Mini/Micro Arcade Machine (240-in-1) [black] \u2014 firmware missing"},
        {2, "2  My Arcade Retro Machine (200-in-1) [v1] \u2014 built-in open menu"},
        {5, "5  Retro TV Games (200-in-1) \u2014 built-in open menu"},
        {8, "8  BittBoy (300-in-1) \u2014 built-in open menu"},
        {10, "10  Lexibook Cyber Arcade (200-in-1) \u2014 built-in open menu"},
        {11, "11  My Arcade Retro Machine (200-in-1) [v2] \u2014 built-in open menu"},
        {12, "12  RED5 Retro Mini Arcade (240-in-1) \u2014 built-in open menu"},
        {17, "17  Gaming Tech CT-885 (200-in-1) \u2014 built-in open menu"},
    };
    for (const auto& [Machine, Shown] : Cases)
        EXPECT_EQ(Entry(Machine), QString::fromUtf8(Shown)) << Machine;
}

#ifndef _WIN32
// The store's folders are watched (not on Windows, which would keep them from
// being removed).
TEST_F(FirmwareStateTest, ImportBehindTheWindowReachesTheBox) {
    for (uint32_t Machine : {1u, 2u, 8u}) {
        OpenOnFreshHome();
        ChooseMachine(Machine);
        ImportBehindTheWindow(Machine);
        EXPECT_TRUE(WaitFor(
            [&] { return Entry(Machine).endsWith("\u2014 stock firmware imported"); }, 5000))
            << Entry(Machine).toStdString();
        EXPECT_EQ(Box("ComboBoxMachine")->toolTip(), Entry(Machine));
        Restart();
        std::filesystem::remove_all(TChunkStore::UserFirmwareFolder());
    }
}
#endif

// The window reads the store again when it becomes the active window.
TEST_F(FirmwareStateTest, ActivationReadsTheStoreAgain) {
    OpenOnFreshHome();
    ChooseMachine(8);
    ASSERT_TRUE(Activate());
    ImportBehindTheWindow(8);
    EXPECT_TRUE(Entry(8).endsWith("\u2014 built-in open menu")) << "nothing handled yet";
    ComeBack();
    EXPECT_TRUE(Entry(8).endsWith("\u2014 stock firmware imported")) << Entry(8).toStdString();
}

// Make finds the store changed before the window saw it: it builds nothing,
// says what the machine now uses, and builds on the next press.
TEST_F(FirmwareStateTest, MakeNeverUsesFirmwareTheBoxDoesNotShow) {
    OpenOnFreshHome();
    ChooseMachine(2);
    AddGames(Games({"Game.nes"}));
    std::filesystem::path Rom = Dir / "out.bin";
    SetOutput(ToQt(Rom));
    ImportBehindTheWindow(2); // no event is handled before the click
    Button("ButtonMake")->click();
    ASSERT_EQ(Desktop.Warnings.size(), 1);
    EXPECT_EQ(Desktop.Warnings[0],
              "The firmware of My Arcade Retro Machine (200-in-1) [v1] has changed since the "
              "window showed it: it is now stock firmware imported.\n\nCheck the options and "
              "press Make again.");
    EXPECT_FALSE(std::filesystem::exists(Rom));
    EXPECT_TRUE(Entry(2).endsWith("\u2014 stock firmware imported"));
    Button("ButtonMake")->click();
    EXPECT_TRUE(std::filesystem::exists(Rom));
    for (int i = 1; i < Desktop.Warnings.size(); ++i)
        EXPECT_FALSE(Desktop.Warnings[i].contains("has changed")) << "told once";
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join("\n").toStdString();
}

// The machine information offers to forget an imported set; the set goes
// aside only after a Yes (No is the default) and the machine is back on the
// open menu.
TEST_F(FirmwareStateTest, MachineInformationForgetsTheImportedFirmware) {
    OpenOnFreshHome();
    ChooseMachine(8);
    bool Offered = false;
    auto ClickForget = [&](QDialog& Dialog) {
        auto* Forget = Dialog.findChild<QPushButton*>("ButtonForgetFirmware");
        Offered = Forget && !Forget->isHidden();
        if (Offered)
            Forget->click();
    };
    Desktop.OnModal = ClickForget;
    Button("ButtonMachineInfo")->click();
    EXPECT_FALSE(Offered) << "nothing imported to forget";

    ASSERT_TRUE(Activate());
    ImportBehindTheWindow(8);
    ComeBack();
    ASSERT_TRUE(Entry(8).endsWith("\u2014 stock firmware imported")) << Entry(8).toStdString();
    QString Folder = QDir::toNativeSeparators(ToQt(TChunkStore::UserFirmwareFolder()));
    for (bool Yes : {false, true}) {
        Desktop.YesNoAnswers = {Yes};
        Button("ButtonMachineInfo")->click();
        ASSERT_TRUE(Offered);
        ASSERT_FALSE(Desktop.Asked.empty());
        EXPECT_TRUE(Desktop.Asked.back().DefaultNo);
        EXPECT_EQ(Desktop.Asked.back().Text,
                  "Forget the firmware of BittBoy (300-in-1) imported into " + Folder +
                      "?\n\nIt is moved aside into a dated folder there, and the machine goes "
                      "back to Romloom's open menu.");
        EXPECT_EQ(Entry(8).endsWith("\u2014 built-in open menu"), Yes) << Entry(8).toStdString();
    }
    auto Kept = ForgottenSets(8, TChunkStore::UserFirmwareFolder());
    ASSERT_EQ(Kept.size(), 1u);
    EXPECT_EQ(Desktop.Informations.back(),
              "The firmware of BittBoy (300-in-1) was moved into " +
                  QDir::toNativeSeparators(ToQt(Kept[0])) + ".");
}

} // namespace
