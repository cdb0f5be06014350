#pragma once

#include <QIcon>

// The program's own icon (drawn by scripts/make-icon), in every size it ships.
QIcon AppIcon();
