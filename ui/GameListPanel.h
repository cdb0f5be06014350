#pragma once

#include <QWidget>

class QLineEdit;
class TGameListView;

// The game list with what belongs to it: the list, its tool strip at its
// right, and the filter box over it, shown for a long list or on request.
class TGameListPanel : public QWidget {
    Q_OBJECT
public:
    // The filter box shows itself once the list holds this many rows.
    static constexpr int FilterFrom = 20;

    explicit TGameListPanel(QWidget* Parent = nullptr);

    TGameListView* View() const { return FView; }
    QWidget* ToolStrip() const { return FToolStrip; }
    QLineEdit* FilterBox() const { return FFilterBox; }
    // Shows the filter box and gives it the keyboard.
    void StartFilter();
    // Shows the filter box while the list is long, is filtered or was asked for.
    void UpdateFilterBox();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Place();

    TGameListView* FView;
    QWidget* FToolStrip;
    QLineEdit* FFilterBox;
    bool FFilterAsked = false;
};
