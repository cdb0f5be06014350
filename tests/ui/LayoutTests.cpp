// The window's places and the edges each control follows when it is resized.
#include "WindowTest.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

namespace {

// Checks the position of the window's controls against a table designed for a client area of 604 x
// 461 below the menu bar. Each entry combines these bits to name the window edges its control
// follows. Moved works out where a control belongs after the window has grown or shrunk, and
// ExpectPlaces shifts that by the menu bar's height and compares it with the real geometry. The
// tests open and show the window, resize it and call ExpectPlaces with the change in size. The
// last test looks for overlaps between controls instead.
enum : unsigned { L = 1, T = 2, R = 4, B = 8 };

struct TPlace {
    const char* Name;
    QRect Rect;
    unsigned Follows;           // 0: stays relative to the top-left corner
    bool GrowsWithText = false; // labels and check boxes never clip their text
};

const TPlace Places[] = {
    {"LabelMachine", {8, 8, 39, 21}, 0, true},
    {"ComboBoxMachine", {64, 8, 296, 21}, L | T | R},
    {"ButtonMachineInfo", {366, 8, 24, 21}, T | R},
    {"ImageMachine", {396, 8, 200, 200}, T | R},
    {"LabelOutput", {8, 35, 34, 21}, 0, true},
    {"EditFileOutput", {64, 35, 296, 21}, L | T | R},
    {"ButtonBrowseFileOutput", {366, 35, 24, 21}, T | R},
    {"LabelEmulator", {8, 62, 42, 21}, 0, true},
    {"EditFileEmulator", {64, 62, 296, 21}, L | T | R},
    {"ButtonBrowseFileEmulator", {366, 62, 24, 21}, T | R},
    {"LabelGameList", {8, 89, 50, 21}, 0, true},
    {"LabelListX", {64, 89, 10, 21}, 0, true},
    {"ComboBoxHackMenuGameListX", {80, 89, 65, 21}, 0},
    {"LabelListW", {164, 89, 10, 21}, 0, true},
    {"ComboBoxHackMenuGameListW", {180, 89, 65, 21}, 0},
    {"LabelListY", {64, 116, 10, 21}, 0, true},
    {"ComboBoxHackMenuGameListY", {80, 116, 65, 21}, 0},
    {"LabelListH", {164, 116, 10, 21}, 0, true},
    {"ComboBoxHackMenuGameListH", {180, 116, 65, 21}, 0},
    {"CheckBoxHackNoMenuMusic", {274, 89, 108, 21}, 0, true},
    {"CheckBoxHackNoMenuBackground", {275, 116, 107, 21}, 0, true},
    {"CheckBoxHackNoMenuGameNumbers", {275, 143, 107, 21}, 0, true},
    {"CheckBoxHackNoMenuTitle", {275, 170, 107, 21}, 0, true},
    {"ListViewGames", {8, 214, 558, 208}, L | T | R | B},
    {"ToolBarGames", {572, 214, 24, 168}, T | R},
    {"ButtonMake", {8, 428, 75, 25}, L | B},
    {"ButtonTest", {89, 428, 75, 25}, L | B},
    {"ButtonAbout", {170, 428, 75, 25}, L | B},
    {"ButtonDefault", {251, 428, 75, 25}, L | B},
};

std::string RectText(QRect Rect) {
    return QString("%1, %2, %3 x %4")
        .arg(Rect.x())
        .arg(Rect.y())
        .arg(Rect.width())
        .arg(Rect.height())
        .toStdString();
}

// Where a control designed at Rect is after the client area grew by (Dx, Dy).
QRect Moved(const TPlace& Place, int Dx, int Dy) {
    // A control that follows both opposite edges stretches, and one that follows only the right or
    // bottom edge is shifted. With Dx = 200 the machine box widens from 296 to 496, while the
    // button beside it moves from 366 to 566. A negative change shrinks or shifts back in the same
    // way.
    QRect Rect = Place.Rect;
    if ((Place.Follows & (L | R)) == (L | R))
        Rect.setRight(Rect.right() + Dx);
    else if (Place.Follows & R)
        Rect.moveLeft(Rect.left() + Dx);
    if ((Place.Follows & (T | B)) == (T | B))
        Rect.setBottom(Rect.bottom() + Dy);
    else if (Place.Follows & B)
        Rect.moveTop(Rect.top() + Dy);
    return Rect;
}

} // namespace

class LayoutTest : public TWindowTest {
protected:
    // The designed places lie below the menu bar.
    int MenuBar() const { return Find<QMenuBar>("MenuBarMain")->sizeHint().height(); }
    QSize Client(int Width, int Height) const { return QSize(Width, Height + MenuBar()); }
    // A control's place in the window, also for one inside a panel.
    QRect PlaceOf(const char* Name) const { return PlaceOf(Find<QWidget>(Name)); }
    QRect PlaceOf(QWidget* Control) const {
        return QRect(Control->mapTo(Form.get(), QPoint(0, 0)), Control->size());
    }

    void ExpectPlaces(int Dx, int Dy) {
        EXPECT_EQ(Find<QMenuBar>("MenuBarMain")->geometry(), QRect(0, 0, Form->width(), MenuBar()));
        for (const TPlace& Place : Places) {
            QRect Want = Moved(Place, Dx, Dy).translated(0, MenuBar());
            QRect Have = PlaceOf(Place.Name);
            if (Place.GrowsWithText) {
                EXPECT_EQ(Have.topLeft(), Want.topLeft()) << Place.Name;
                EXPECT_EQ(Have.height(), Want.height()) << Place.Name;
                EXPECT_GE(Have.width(), Want.width()) << Place.Name;
            } else {
                EXPECT_EQ(Have, Want) << Place.Name << " after growing by " << Dx << ", " << Dy;
            }
        }
    }
};

TEST_F(LayoutTest, ControlsSitAtTheirDesignedPlaces) {
    Open();
    Form->show();
    EXPECT_GT(MenuBar(), 0);
    // It opens as designed, only wider where the machine box's entries need it.
    EXPECT_EQ(Form->height(), Client(604, 461).height());
    EXPECT_GE(Form->width(), 604);
    Form->resize(Client(604, 461));
    ExpectPlaces(0, 0);
}

TEST_F(LayoutTest, WindowOpensInTheMiddleOfTheScreen) {
    // The stored height leaves out the menu bar: 520 here gives a window of 520 plus the bar's
    // height.
    StoreValue("FormWidth", 800);
    StoreValue("FormHeight", 520);
    Open();
    QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    QPoint Offset = Form->geometry().center() - Screen.center();
    // Halving odd sizes can put the centre a pixel off in each direction, so a total of 2 is
    // allowed.
    EXPECT_LE(Offset.manhattanLength(), 2) << Offset.x() << ", " << Offset.y();
    EXPECT_EQ(Form->size(), Client(800, 520));
}

TEST_F(LayoutTest, ResizingKeepsEachControlsFollowedEdges) {
    Open();
    Form->show();
    // Grows both ways, then only in width, then only in height, and finally shrinks the height by
    // 40, which gives a negative Dy.
    for (QSize Size : {Client(804, 561), Client(700, 461), Client(604, 600), Client(604, 421)}) {
        Form->resize(Size);
        ASSERT_EQ(Form->size(), Size);
        ExpectPlaces(Size.width() - 604, Size.height() - MenuBar() - 461);
    }
    // Going back to the designed size shows that the resizes leave no error behind that would add
    // up.
    Form->resize(Client(604, 461));
    ExpectPlaces(0, 0);
}

TEST_F(LayoutTest, WindowCannotBeMadeSmallerThanItsMinimum) {
    Open();
    Form->show();
    Form->resize(QSize(300, 200));
    EXPECT_EQ(Form->size(), Client(604, 421));
    EXPECT_EQ(PlaceOf("ListViewGames"), QRect(8, 214 + MenuBar(), 558, 168));
}

TEST_F(LayoutTest, LabelsAreCentredVerticallyAndUseTheWindowFont) {
    Open();
    for (const char* Name :
         {"LabelMachine", "LabelOutput", "LabelEmulator", "LabelListX", "LabelListY", "LabelListW", "LabelListH", "LabelGameList"})
        EXPECT_TRUE(Find<QLabel>(Name)->alignment() & Qt::AlignVCenter) << Name;
    EXPECT_EQ(Form->font().pointSize(), 8);
    QFont Font = WindowFont();
    EXPECT_EQ(Font.pointSize(), 8);
    EXPECT_EQ(Find<QCheckBox>("CheckBoxHackNoMenuMusic")->font().pointSize(), 8);
}

// The screen drawing and the two controls beside it share the option rows
// with the list boxes and check boxes: none of them may cover another control.
TEST_F(LayoutTest, ScreenDrawingTitleAndHalfChoiceCoverNoOtherControl) {
    Open();
    Form->show();
    // Labels and check boxes grow with their text; the window is laid out for
    // fonts that set "Game List" in about 50 pixels.
    int GameList = Find<QLabel>("LabelGameList")->sizeHint().width();
    if (GameList > 60)
        GTEST_SKIP() << "this platform sets \"Game List\" in " << GameList
                     << " pixels, wider than any font the window is laid out for";
    // The controls of the window and of its panels, in the window's coordinates.
    std::vector<QWidget*> Controls;
    for (QWidget* Control : Form->findChildren<QWidget*>()) {
        QWidget* Parent = Control->parentWidget();
        bool InPanel = Parent && Parent->objectName().startsWith("Panel");
        if ((Parent == Form.get() || InPanel) && !Control->objectName().startsWith("Panel") &&
            !Control->isWindow())
            Controls.push_back(Control);
    }
    for (QSize Size : {Client(604, 461), Client(804, 561)}) {
        Form->resize(Size);
        for (const char* Name :
             {"PaintBoxGameList", "LabelMenuTitle", "EditMenuTitle", "CheckBoxSameHalf"}) {
            QWidget* Placed = Find<QWidget>(Name);
            for (QWidget* Other : Controls) {
                if (Other != Placed && Other->isVisibleTo(Form.get())) {
                    EXPECT_FALSE(PlaceOf(Placed).intersects(PlaceOf(Other)))
                        << Name << " " << RectText(PlaceOf(Placed)) << " and "
                        << Other->objectName().toStdString() << " " << RectText(PlaceOf(Other));
                }
            }
        }
    }
}
