// A portable copy (a program folder with the zip's marker file) keeps its
// settings, recent lists, last game list and default output beside itself;
// any other folder, the user's own choice of install folder too, keeps them
// in the user's places. Runs on Linux and under wine alike.
#include "WindowTest.h"

#include "app/ImageFile.h"
#include "ui/SettingsPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// A program folder whose name is not ASCII, as users name them.
QString ProgramFolderIn(const std::filesystem::path& Dir, bool Marked) {
    QString Folder = ToQt(Dir) + QString::fromUtf8("/Spiele f\u00fcr Oma/Romloom");
    QDir().mkpath(Folder);
    if (Marked) {
        QFile Marker(Folder + "/" + PortableMarker);
        Marker.open(QIODevice::WriteOnly);
        Marker.write("portable\n");
    }
    return Folder;
}

QString ImageName(uint32_t Machine) {
    return QString::fromStdString(DefaultImageName(Machine));
}

QStringList Entries(const QString& Folder) {
    return QDir(Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

} // namespace

class PortableTest : public TWindowTest {};

TEST_F(PortableTest, MarkedFolderKeepsSettingsListAndOutputBesideItself) {
    QString Folder = ProgramFolderIn(Dir.Path(), true);
    Desktop.ProgramFolderPath = Folder;
    EXPECT_TRUE(IsPortableFolder(Folder));
    Open();
    const QString Output = QDir::toNativeSeparators(Folder + "/" + ImageName(0));
    EXPECT_EQ(Text("EditFileOutput"), Output);
    ChooseMachine(1);
    AddGames(Games({"Alpha.nes", "Beta.nes"}));
    Toggle("CheckBoxHackNoMenuMusic");
    Close();
    EXPECT_TRUE(Desktop.Errors.isEmpty()) << Desktop.Errors.join(' ').toStdString();
    EXPECT_EQ(Entries(Folder),
              QStringList({"last-game-list.txt", PortableMarker, PortableSettingsName}));
    QSettings Beside(Folder + "/" + PortableSettingsName, QSettings::IniFormat);
    EXPECT_EQ(Beside.value("Machine").toString(), "1");
    EXPECT_EQ(Beside.value("HackNoMenuMusic").toString(), "1");
    EXPECT_EQ(Beside.value("FileOutput").toString(),
              QDir::toNativeSeparators(Folder + "/" + ImageName(1)));
    // Nothing went to the user's own settings or folder.
    EXPECT_FALSE(StoredValue("Machine").isValid());
    EXPECT_FALSE(std::filesystem::exists(LastGameListFile(QString())));

    // The next start reads them back from there.
    Open();
    EXPECT_EQ(Form->Romloom().Input().Machine.Number, 1u);
    EXPECT_TRUE(Check("CheckBoxHackNoMenuMusic")->isChecked());
    EXPECT_EQ(Column(ColumnName), QStringList({"ALPHA", "BETA"}));
}

// An install folder of the user's choice, or an unpacked copy without the
// marker, is no portable copy: the user's places, the output in Documents.
TEST_F(PortableTest, FolderWithoutTheMarkerKeepsNothingBesideItself) {
    QString Folder = ProgramFolderIn(Dir.Path(), false);
    Desktop.ProgramFolderPath = Folder;
    EXPECT_FALSE(IsPortableFolder(Folder));
    // A folder named like the marker is no marker.
    QDir().mkpath(Folder + "/" + PortableMarker);
    EXPECT_FALSE(IsPortableFolder(Folder));
    std::filesystem::create_directories(Dir / "home" / "Documents");
    TScopedEnv Home("HOME", (Dir / "home").string()); // where Documents is, but on Windows
    Open();
    QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(QFileInfo(QDir::fromNativeSeparators(Text("EditFileOutput"))).absolutePath(),
              Documents);
    ChooseMachine(1);
    AddGames(Games({"Alpha.nes"}));
    Close();
    EXPECT_EQ(Entries(Folder), QStringList({PortableMarker}));
    EXPECT_EQ(StoredValue("Machine").toString(), "1");
    EXPECT_TRUE(std::filesystem::exists(LastGameListFile(QString())));
}

TEST_F(PortableTest, SettingsFileThatCannotBeWrittenIsNamedOnClose) {
    QString Folder = ProgramFolderIn(Dir.Path(), true);
    Desktop.ProgramFolderPath = Folder;
    // A folder where the settings file would be.
    QDir().mkpath(Folder + "/" + PortableSettingsName);
    Open();
    Close();
    EXPECT_EQ(Desktop.Errors,
              QStringList({QDir::toNativeSeparators(Folder + "/" + PortableSettingsName) +
                           ": the settings cannot be written there."}));
    EXPECT_FALSE(StoredValue("Machine").isValid());
}
