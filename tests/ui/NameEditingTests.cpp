// Names typed into the list with F2, and a double click that runs the game
// instead: the window tests that type and click through Qt Test.
#include "WindowTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class NameEditingTest : public TWindowTest {
protected:
    void ShowActive() {
        Form->show();
        QApplication::setActiveWindow(Form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    // Opens the name editor with F2 on row Row and returns it.
    QLineEdit* StartEditing(int Row) {
        ShowActive();
        SelectRows({Row});
        List()->SetCurrentRow(Row);
        List()->setFocus();
        QTest::keyClick(List(), Qt::Key_F2);
        return List()->viewport()->findChild<QLineEdit*>();
    }

    // Types Text into the editor and presses Enter, as the user does.
    void Type(QLineEdit* Editor, const QString& Text) {
        Editor->setFocus();
        Editor->selectAll();
        if (Text.isEmpty())
            QTest::keyClick(Editor, Qt::Key_Delete);
        else
            QTest::keyClicks(Editor, Text);
        QTest::keyClick(Editor, Qt::Key_Return);
        // The view commits the text through a queued call, and the closed
        // editor goes only once deferred deletions run.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(NameEditingTest, F2EditsTheNameWhichStaysFittedThroughMovesAndMachines) {
    Open();
    AddGames(Games({"Alpha (U) [!].nes", "Beta.nes"}));
    QLineEdit* Editor = StartEditing(0);
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->text(), "Alpha (U) [!]"); // the name the menu name comes from
    Type(Editor, "my own_name which is rather long");
    EXPECT_EQ(Column(ColumnName), QStringList({"MY OWNNAME WHICH IS ", "BETA"}));
    // Moved to number 2, the same text, refitted.
    SelectRows({0});
    Action("MenuItemGameMoveDown")->trigger();
    EXPECT_EQ(Column(ColumnName), QStringList({"BETA", "MY OWNNAME WHICH IS "}));
    // The HKB-502 has 13 characters for game 2 and no "_".
    ChooseMachine(13);
    EXPECT_EQ(Column(ColumnName), QStringList({"BETA", "MY OWNNAME WH"}));
    // Editing again starts from the typed text; an empty text goes back to the file's name.
    Editor = StartEditing(1);
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->text(), "my own_name which is rather long");
    Type(Editor, "");
    EXPECT_EQ(Column(ColumnName), QStringList({"BETA", "ALPHA U "}));
}

TEST_F(NameEditingTest, DoubleClickStillRunsTheGameAndEditsNothing) {
    Open();
    AddGames(Games({"Alpha.nes"}));
    Form->show();
    QRect Cell = List()->RowRect(0);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, Cell.center());
    SetEmulator(ToQt(Dir / "emulator"));
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, Cell.center());
    EXPECT_EQ(Desktop.Started.size(), 1u);
    EXPECT_EQ(List()->viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(Column(ColumnName), QStringList({"ALPHA"}));
}
