#pragma once

// The window's controls as its panels make them: named, in the window's
// font, and placed where the design puts them.

#include <QRect>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// A label whose text sits at the left, centred vertically.
QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text);
// A list box that offers its entries only.
QComboBox* MakeChoiceBox(QWidget* Parent, const char* Name);
// A button that never takes Enter for its own.
QPushButton* MakeButton(QWidget* Parent, const char* Name, const char* Text);
// A path box takes a typed or pasted path as well as the dialog's choice; the
// path is tidied when the box is left and checked when it is used.
QLineEdit* MakePathBox(QWidget* Parent, const char* Name);
QCheckBox* MakeCheckBox(QWidget* Parent, const char* Name, const char* Text);

// A label or check box keeps its designed place but is never narrower than
// its text, since the system's font may be wider than the designed one.
QRect FitText(QWidget* Control, QRect Place);
