#pragma once

// What every window of the program shares: its title, version, settings
// place, font and the wording of its error box. The main window and its
// dialogs include this, not one another.

#include <QFont>
#include <QString>

inline constexpr char AppTitle[] = "Romloom";
extern const char AppVersion[];
// Where the settings live: QSettings(organisation, application).
inline constexpr char SettingsOrganisation[] = "Quillfen";
inline constexpr char SettingsApplication[] = "Romloom";

// Tahoma at 8 points where the system has it, else its sans-serif at 8 points.
QFont WindowFont();

// The error box's text: Message with a full stop appended when its last
// character's code is above that of ".".
QString ErrorBoxText(const QString& Message);

// Text with its first letter upper-case, as the window's own lines begin.
QString Capitalised(const QString& Text);

// Text as the window's own sentence: its first letter upper-case and a full
// stop at the end ("wrote a.bin" becomes "Wrote a.bin.").
QString Sentence(const QString& Text);
