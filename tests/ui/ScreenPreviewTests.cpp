// The drawing of the machine's screen beside the list options: it follows
// the options, the machine and the names.
#include "WindowTest.h"

#include "ui/ScreenPreview.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>

namespace {

std::vector<std::string> Texts(const TMenuPreview& Preview) {
    std::vector<std::string> Lines;
    for (const TPreviewLine& Line : Preview.Lines)
        Lines.push_back(Line.Text);
    return Lines;
}

} // namespace

class ScreenPreviewTest : public TWindowTest {
protected:
    TScreenPreview* Screen() const { return Find<TScreenPreview>("PaintBoxGameList"); }
    const TMenuPreview& Shown() const { return Screen()->Preview(); }
    // The texts of the larger drawing.
    QStringList Captions() const {
        QStringList Texts;
        for (QLabel* Label : Screen()->Magnified()->findChildren<QLabel*>())
            Texts << Label->text();
        return Texts;
    }

    // Whether the drawing shows the list's colour in the middle of tile
    // (Column, Row): the list's fill is warm, the screen around it blue.
    bool ListColourAt(int Column, int Row) const {
        QImage Picture = Screen()->grab().toImage();
        double Tile = std::min(Picture.width() / 32.0, Picture.height() / 30.0);
        QColor Pixel = Picture.pixelColor(int((Column + 0.5) * Tile), int((Row + 0.5) * Tile));
        return Pixel.red() > Pixel.blue();
    }
};

TEST_F(ScreenPreviewTest, FollowsTheListOptionsAndTheNames) {
    Open();
    Form->show();
    ChooseMachine(8); // the BittBoy's open menu: X 6, Y 6, W 20, H 10
    AddGames(Games({"Comet Courier", "Harbor Havoc (U)", "Pixel Pilots"}));
    EXPECT_EQ(Shown().Place.X, 6);
    EXPECT_EQ(Shown().Place.H, 10);
    EXPECT_EQ(Texts(Shown()), (std::vector<std::string>{"1 COMET COURIER", "2 HARBOR HAVOC (U)",
                                                        "3 PIXEL PILOTS"}));
    // Row 20 lies below the three lines, inside the list's ten.
    EXPECT_TRUE(ListColourAt(24, 20));
    EXPECT_FALSE(ListColourAt(3, 20));

    Choose("ComboBoxHackMenuGameListX", 3); // "2"
    EXPECT_EQ(Shown().Place.X, 2);
    EXPECT_TRUE(ListColourAt(3, 20));
    EXPECT_FALSE(ListColourAt(24, 20));
    Choose("ComboBoxHackMenuGameListH", 2); // two lines
    EXPECT_EQ(Shown().Lines.size(), 2u);
    EXPECT_FALSE(ListColourAt(3, 20));
    Choose("ComboBoxHackMenuGameListW", 12);
    EXPECT_EQ(Texts(Shown()), (std::vector<std::string>{"1 COMET COUR", "2 HARBOR HAV"}));

    Form->SetChosenName(1, "Zebra Zone");
    EXPECT_EQ(Shown().Lines.at(1).Text, "2 ZEBRA ZONE");
    Toggle("CheckBoxHackNoMenuGameNumbers");
    EXPECT_EQ(Shown().Lines.at(1).Text, "ZEBRA ZONE");
    // Each line's name is the one the list shows for its row.
    EXPECT_EQ(QString::fromStdString(Shown().Lines.at(0).Name), List()->Cell(0, ColumnName).toString());

    // Another machine brings its own place: the Coolboy honours no list option.
    ChooseMachine(6);
    EXPECT_EQ(Shown().Place.X, 6);
    EXPECT_EQ(Shown().Place.W, 20);
    EXPECT_EQ(Shown().Lines.size(), 3u);
    EXPECT_TRUE(Shown().Guessed);

    ClearList();
    EXPECT_TRUE(Shown().Lines.empty());
}

TEST_F(ScreenPreviewTest, ShowsALargerDrawingWithItsPlaceWhileThePointerRestsOnIt) {
    Open();
    Form->show();
    ChooseMachine(8);
    EXPECT_EQ(Screen()->Magnified(), nullptr);
    QEnterEvent Enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(Screen(), &Enter);
    ASSERT_NE(Screen()->Magnified(), nullptr);
    EXPECT_TRUE(Screen()->Magnified()->isVisible());
    EXPECT_TRUE(Captions().contains("Game list at column 6, row 6: 20 characters wide, 10 lines"))
        << Captions().join(" | ").toStdString();
    Choose("ComboBoxHackMenuGameListY", 5); // "4"
    EXPECT_TRUE(Captions().contains("Game list at column 6, row 4: 20 characters wide, 10 lines"));
    ChooseMachine(6); // the Coolboy: no list bytes the builder knows
    EXPECT_TRUE(Captions().contains("Game list at column 6, row 6: 20 characters wide, 10 lines\n"
                                    "Where this machine's own menu puts its list is not known "
                                    "here: the usual place is drawn"))
        << Captions().join(" | ").toStdString();

    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(Screen(), &Leave);
    EXPECT_FALSE(Screen()->Magnified()->isVisible());
}

// A list that runs off the screen is outlined where the screen cuts it: its
// edge is drawn along the screen's border, not left open past it.
TEST(ScreenPreviewPaint, AListRunningOffAnEdgeIsOutlinedAlongTheBorder) {
    const QColor Edge(0xF0, 0xC0, 0x40);
    auto Painted = [](const TListPlace& Place) {
        QImage Picture(320, 300, QImage::Format_ARGB32);
        Picture.fill(Qt::black);
        TMenuPreview Preview;
        Preview.Place = Place;
        QPainter Painter(&Picture);
        TScreenPreview::Paint(Painter, QRectF(0, 0, 320, 300), Preview);
        Painter.end();
        return Picture;
    };
    // Columns 28 to 39 of rows 4 to 9: cut at the right edge (pixel column 319).
    QImage Right = Painted({28, 4, 12, 3, false});
    EXPECT_EQ(Right.pixelColor(319, 55), Edge);
    EXPECT_EQ(Right.pixelColor(280, 55), Edge);
    EXPECT_NE(Right.pixelColor(300, 55), Edge);
    // Rows 26 to 31: cut at the bottom (pixel row 299).
    QImage Bottom = Painted({2, 26, 10, 3, false});
    EXPECT_EQ(Bottom.pixelColor(60, 299), Edge);
    EXPECT_EQ(Bottom.pixelColor(60, 260), Edge);
    EXPECT_NE(Bottom.pixelColor(60, 280), Edge);
}
