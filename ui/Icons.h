#pragma once

#include <QIcon>

// The seven 16 x 16 icons of the game list's tool strip, drawn here.
enum class TToolIcon { Add, Remove, MoveUp, MoveDown, SaveList, LoadList, ClearList };

QIcon ToolIcon(TToolIcon Icon);
