#pragma once

#include <QString>

// A path as the user typed or pasted it, tidied: blanks around it and one
// pair of enclosing quotes removed (as file managers copy paths), a file://
// address turned into its local path, and the system's separators.
QString CleanTypedPath(const QString& Text);
