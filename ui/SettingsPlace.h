#pragma once

// Where the window keeps what it remembers between runs. A portable copy (a
// program folder holding the portable zip's marker file) keeps its settings
// and last game list beside itself; any other copy, wherever it is installed,
// keeps them in the user's own places (the registry on Windows).

#include <QString>
#include <filesystem>
#include <memory>

class QSettings;

// The file the portable zip carries beside the programs.
inline constexpr char PortableMarker[] = "portable.txt";
// A portable copy's settings file, beside the programs.
inline constexpr char PortableSettingsName[] = "romloom.ini";

bool IsPortableFolder(const QString& ProgramFolder);
// The settings store for the program in ProgramFolder.
std::unique_ptr<QSettings> OpenSettings(const QString& ProgramFolder);
// The settings file of a portable copy; empty for any other.
QString PortableSettingsFile(const QString& ProgramFolder);
// The file that keeps the game list from one run to the next.
std::filesystem::path LastGameListFile(const QString& ProgramFolder);
