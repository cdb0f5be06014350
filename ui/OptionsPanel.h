#pragma once

#include "app/MenuPreview.h"
#include "builder/MenuOptions.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TScreenPreview;

// The list boxes of the menu's game list and the switches, as one value each.
enum class TListBox { X, Y, W, H };
enum class TOptionSwitch { NoMusic, NoBackground, NoNumbers, NoTitle, SameHalf };

// What a changed option touches beyond the build: the drawing of the screen,
// the fitted names (and with them the drawing), or where games go.
enum class TOptionEffect { None, Drawing, Names, Placement };

// The menu options under the machine box: the list's place and size, the
// switches, the title and the half choice, with the small drawing of the
// screen and the note that says where the chosen list leaves it.
class TOptionsPanel : public QWidget {
    Q_OBJECT
public:
    explicit TOptionsPanel(QWidget* Parent = nullptr);

    // The options as the controls set them; "default" is -1.
    TMenuOptions Options() const;
    // Sets every control; a list value the box does not offer leaves it
    // without an entry (callers check Offers first).
    void SetOptions(const TMenuOptions& Options);
    // Whether the box has an entry for Value (below 0: "default").
    bool Offers(TListBox Which, int32_t Value) const;
    // "0 to 31": the values the box offers besides "default".
    QString Choices(TListBox Which) const;

    // The machine's own list place, which "default" keeps: named in each
    // list box's first entry and tip, and used by the off-screen note.
    void SetOwnPlace(const TListPlace& Place);
    // Enables the controls whose bit is set in SupportFlags (X, Y, W, H, no
    // music, no background, no numbers, no title), and the half choice.
    void EnableFor(uint32_t SupportFlags, bool HasHalves);
    // Shows where the list as chosen runs off the screen, if it does.
    void ShowListOffScreen();

    TScreenPreview* Screen() const { return FScreen; }
    QComboBox* ListBox(TListBox Which) const { return FListBoxes[size_t(Which)]; }
    QCheckBox* Switch(TOptionSwitch Which) const { return FSwitches[size_t(Which)]; }
    QLineEdit* TitleBox() const { return FTitle; }
    // The controls in the order the Tab key visits them.
    std::vector<QWidget*> FocusChain() const;

signals:
    // The user chose a value, or the title's text changed.
    void Chosen(TOptionEffect Effect);
    // A switch or the title changed, also from code: the drawing follows.
    void Shown();

private:
    void CreateListBoxes();
    void CreateSwitches();
    void CreateTitleRow();

    TListPlace FOwnPlace;
    std::vector<QComboBox*> FListBoxes; // by TListBox
    std::vector<QLabel*> FListLabels;   // by TListBox
    std::vector<QCheckBox*> FSwitches;  // by TOptionSwitch
    TScreenPreview* FScreen = nullptr;
    QLineEdit* FTitle = nullptr;
    QLabel* FOffScreen = nullptr;
};
