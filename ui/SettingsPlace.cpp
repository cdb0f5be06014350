/*
 * Chooses between a portable copy's own folder and the user's places; each function asks
 * IsPortableFolder anew, directly or through PortableSettingsFile, so adding or removing the
 * marker file takes effect at the next call.
 */
#include "ui/SettingsPlace.h"

#include "firmware/ChunkStore.h"
#include "platform/Paths.h"
#include "ui/Window.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

// An empty folder is refused first, since QDir would take it for the current directory.
bool IsPortableFolder(const QString& ProgramFolder) {
    return !ProgramFolder.isEmpty() &&
           QFileInfo(QDir(ProgramFolder).filePath(PortableMarker)).isFile();
}

QString PortableSettingsFile(const QString& ProgramFolder) {
    return IsPortableFolder(ProgramFolder) ? QDir(ProgramFolder).filePath(PortableSettingsName)
                                           : QString();
}

std::unique_ptr<QSettings> OpenSettings(const QString& ProgramFolder) {
    QString File = PortableSettingsFile(ProgramFolder);
    // An empty name means the copy is not portable.
    if (!File.isEmpty())
        return std::make_unique<QSettings>(File, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                       SettingsOrganisation, SettingsApplication);
}

std::filesystem::path LastGameListFile(const QString& ProgramFolder) {
    const char Name[] = "last-game-list.txt";
    if (IsPortableFolder(ProgramFolder))
        return PathFromUtf8(ProgramFolder.toStdString()) / Name;
    return TChunkStore::UserFirmwareFolder().parent_path() / Name;
}
