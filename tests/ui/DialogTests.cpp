// The error box, the machine information dialog and the About box.
#include "WindowTest.h"

#include "base/Error.h"
#include "firmware/Firmware.h"
#include "platform/Paths.h"
#include "ui/FormMachineInfo.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>

namespace {

// One machine and the texts its dialog must show, held as the labels print them, so the limit is a
// string too.
struct TInfoCase {
    uint32_t Machine;
    const char* Limit;
    const char* Mappers;
    const char* Characters;
    const char* Notes;
};

const TInfoCase InfoCases[] = {
    {0, "240", "0 and 4", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 '()-!.",
     "Hold A+B during power-on/reset to enter test menu."},
    {13, "227", "0 and 4", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 &'-",
     "Hold A+B+UP during power-on/reset to enter test menu."},
    {7, "600", "0, 1, 2, 3 and 4", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 @'()-!.", "none"},
};

// The machine information's first eight labels, from the top.
const char* const InfoLabels[8] = {"LabelGameLimitHeading",      "LabelGameLimit",
                                   "LabelMappersHeading",        "LabelMappers",
                                   "LabelNameCharactersHeading", "LabelNameCharacters",
                                   "LabelNotesHeading",          "LabelNotes"};

// Labels are found by object name, and the result is used without a check for null, so renaming
// one in the dialog means changing InfoLabels as well. The order of the texts is that of
// InfoLabels.
QStringList LabelTexts(QDialog& Dialog) {
    QStringList Texts;
    for (const char* Name : InfoLabels)
        Texts << Dialog.findChild<QLabel*>(Name)->text();
    return Texts;
}

} // namespace

// Adds nothing to the base fixture. Where a test opens a dialog through its button,
// Desktop.OnModal receives it and copies out what it shows, and the checks follow once the click
// has returned.
class DialogTest : public TWindowTest {};

TEST_F(DialogTest, ErrorBoxAppendsAFullStopAfterCharactersAboveIt) {
    // The last character's code decides: above that of "." (0x2E) a full stop is added, otherwise
    // the text stays. So "/" (0x2F), digits and letters get one, while a closing bracket (0x29), a
    // quote (0x22), a comma (0x2C) and "-" (0x2D) do not. An empty message has no last character
    // and stays empty.
    const std::pair<const char*, const char*> Cases[] = {
        {"too many games for this machine", "too many games for this machine."},
        {"mapper 5 not supported", "mapper 5 not supported."},
        {"already a sentence.", "already a sentence."},
        {"ends in a bracket (x)", "ends in a bracket (x)"},
        {"ends with a quote \"", "ends with a quote \""},
        {"ends in a comma,", "ends in a comma,"},
        {"ends in a hyphen -", "ends in a hyphen -"}, // "-" lies just below "."
        {"ends in a slash /", "ends in a slash /."},  // "/" lies just above it
        {"ends in a digit 0", "ends in a digit 0."},
        {"", ""},
    };
    for (const auto& [Message, Shown] : Cases)
        EXPECT_EQ(TFormMain::ErrorText(Message), Shown) << Message;
}

TEST_F(DialogTest, ErrorBoxIsCaptionedWithTheApplicationTitle) {
    Open();
    WriteBytes(Dir / "Bad.nes", {'x'});
    AddGames({ToQt(Dir / "Bad.nes")});
    EXPECT_EQ(Desktop.ErrorCaptions, QStringList({"Romloom"}));
    // The loader's message ends in "file", and the error box adds the full stop.
    EXPECT_EQ(Desktop.Errors, QStringList({ToQt(Dir / "Bad.nes") + ": nes header missing: not an iNES file."}));
}

TEST_F(DialogTest, MachineInformationShowsTheChosenMachine) {
    Open();
    for (const TInfoCase& Case : InfoCases) {
        ChooseMachine(Case.Machine);
        QStringList Texts;
        QSize Size;
        bool Bold[8] = {};
        QFont Characters;
        QList<QPoint> Places;
        Desktop.OnModal = [&](QDialog& Dialog) {
            Texts = LabelTexts(Dialog);
            Size = Dialog.size();
            for (int i = 0; i < 8; ++i) {
                auto* Label = Dialog.findChild<QLabel*>(InfoLabels[i]);
                Bold[i] = Label->font().bold();
                Places << Label->pos();
                // A label narrower than its size hint would cut off its text.
                EXPECT_GE(Label->width(), Label->sizeHint().width()) << i + 1;
            }
            Characters = Dialog.findChild<QLabel*>("LabelNameCharacters")->font();
        };
        Button("ButtonMachineInfo")->click();
        // Titles add up over the loop, so the last one belongs to this machine; the count is
        // checked after the loop.
        EXPECT_EQ(Desktop.ModalTitles.back(), "Machine Information");
        EXPECT_EQ(Texts, QStringList({"Maximum number of games", Case.Limit, "Supported mappers",
                                      Case.Mappers, "Supported game name characters",
                                      Case.Characters, "Notes", Case.Notes}))
            << Case.Machine;
        // The firmware lines and the Close button lie below the designed 416 x 164.
        EXPECT_GE(Size.width(), 416);
        EXPECT_GT(Size.height(), 164);
        // Each label is 19 pixels below the one before, from 8 to 8 + 7 * 19 = 141.
        const int Tops[8] = {8, 27, 46, 65, 84, 103, 122, 141};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(Places[i], QPoint(8, Tops[i])) << i + 1;
            // Headings stand at the even places and their values at the odd ones, so bold must
            // alternate.
            EXPECT_EQ(Bold[i], i % 2 == 0) << i + 1;
        }
        EXPECT_EQ(Characters.pointSize(), 10);
        // The system may replace Courier with another font. QFontInfo describes the font really
        // used, and any with a fixed pitch will do.
        EXPECT_TRUE(Characters.family().startsWith("Courier") || QFontInfo(Characters).fixedPitch())
            << Characters.family().toStdString();
    }
    EXPECT_EQ(Desktop.ModalTitles.size(), 3);
}

// A set that no longer matches its manifest says so in the machine
// information, with the dialog's own button to mend it, not a command.
TEST_F(DialogTest, MachineInformationTellsHowToMendAnIncompleteSet) {
    std::vector<uint8_t> Flash(0x800000);
    for (uint32_t i = 0; i < Flash.size(); ++i)
        Flash[i] = SyntheticByte(i);
    // The import has to come before the removal: it writes the chunk files together with their
    // manifest, which then still lists the file deleted below.
    ImportFirmwareDump(0, Flash, Dir / "flash.bin", Dir / "fw");
    std::filesystem::remove(Dir / "fw" / "M01_007FA000.bin");
    // FirmwareText needs no dialog. It is split into lines so that the state of this one chunk can
    // be found whatever the others say.
    QStringList Lines = TFormMachineInfo::FirmwareText(MakeBuilder(0, Dir / "fw"), 0).split('\n');
    QString Folder = QString::fromStdString(Utf8FromPath(Dir / "fw"));
    EXPECT_TRUE(Lines.contains("M01_007FA000: the firmware of Mini/Micro Arcade Machine (240-in-1) "
                               "[white] in \"" + Folder + "\" is incomplete: M01_007FA000.bin is "
                               "missing; \"Import firmware...\" imports it again"))
        << Lines.join('\n').toStdString();
}

TEST_F(DialogTest, MachineInformationClosesWhenEscapeIsReleased) {
    Open();
    // The starting values are the opposite of what is expected, so the test fails if the handler
    // does not run.
    bool ShownAfterPress = false, ShownAfterRelease = true;
    int Result = -1;
    Desktop.OnModal = [&](QDialog& Dialog) {
        Dialog.show();
        // A plain QDialog closes on the press. Sending press and release apart shows that this one
        // stays open until the key is let go.
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&Dialog, &Press);
        ShownAfterPress = Dialog.isVisible();
        QKeyEvent Release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&Dialog, &Release);
        ShownAfterRelease = Dialog.isVisible();
        Result = Dialog.result();
    };
    Button("ButtonMachineInfo")->click();
    EXPECT_TRUE(ShownAfterPress);
    EXPECT_FALSE(ShownAfterRelease);
    EXPECT_EQ(Result, QDialog::Rejected);
}

TEST_F(DialogTest, AboutShowsTitleVersionCreditLicenceAndDocumentation) {
    // The program folder does not exist, and the expected text points to the README and docs of
    // the source.
    Desktop.ProgramFolderPath = ToQt(Dir / "nowhere");
    Open();
    Button("ButtonAbout")->click();
    EXPECT_EQ(Desktop.AboutCaptions, QStringList("About Romloom"));
    // The text is compared whole, so a new version number or year has to be changed here too.
    EXPECT_EQ(Desktop.Abouts,
              QStringList("<p><b>Romloom</b></p><p>Version 1.8.1</p><p>Made by Quillfen, "
                          "2026.</p><p>Released under the MIT License: free to use, copy, change "
                          "and pass on, without any warranty. The LICENSE file beside the "
                          "program holds its words.</p><p>The documentation is the README and "
                          "the docs folder of Romloom's source.</p>"));
}

// The "?" window names the flash chip and the ROM size as info does, and
// offers Import on the open menu's machines too.
TEST_F(DialogTest, MachineInformationNamesTheFlashChipAndOffersImport) {
    // The store looks in a folder that is not there, so no firmware files are found and the
    // machines fall back to the open menu.
    Open(TChunkStore({Dir / "none"}));
    // 32 MiB is 32 * 1,048,576 = 33,554,432 bytes, and 8 MiB is 8,388,608. Machine 0 shows no chip
    // name, so its line starts with the kind of chip.
    const std::pair<uint32_t, const char*> Cases[] = {
        {8, "S29GL256N, parallel, 32 MiB\nROM size: 33,554,432 bytes"},
        {4, "W25Q64, serial (SPI), 8 MiB\nROM size: 8,388,608 bytes"},
        {0, "serial (SPI), 8 MiB\nROM size: 8,388,608 bytes"},
    };
    for (const auto& [Machine, Chip] : Cases) {
        ChooseMachine(Machine);
        QString Heading, Shown;
        bool Import = false;
        Desktop.OnModal = [&](QDialog& Dialog) {
            Heading = Dialog.findChild<QLabel*>("LabelFlashChipHeading")->text();
            Shown = Dialog.findChild<QLabel*>("LabelFlashChip")->text();
            // The handler does not show the dialog, so isVisible() would be false for its
            // children. isHidden() tells whether the button itself was hidden.
            Import = !Dialog.findChild<QPushButton*>("ButtonImportFirmware")->isHidden();
        };
        Button("ButtonMachineInfo")->click();
        EXPECT_EQ(Heading, "Flash chip");
        EXPECT_EQ(Shown, Chip) << Machine;
        EXPECT_TRUE(Import) << Machine << " runs on the open menu";
    }
}
