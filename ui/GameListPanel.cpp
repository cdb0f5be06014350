/*
 * Passes the filter box's text to the game list and decides when that box is on screen. Typing,
 * Esc, StartFilter and the model's row signals lead to UpdateFilterBox, which calls Place when the
 * box appears or goes away; a resize calls Place directly.
 */
#include "ui/GameListPanel.h"

#include "ui/GameListView.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>

namespace {
// The places as designed: the strip of 24-pixel buttons 6 pixels right of
// the list, the filter box a row over it.
constexpr int StripWidth = 24, StripGap = 6, StripHeight = 168;
constexpr int FilterHeight = 21, FilterGap = 3;
} // namespace

TGameListPanel::TGameListPanel(QWidget* Parent)
    : QWidget(Parent), FView(new TGameListView(this)), FToolStrip(new QWidget(this)),
      FFilterBox(new QLineEdit(this)) {
    setObjectName("PanelGames");
    FView->setObjectName("ListViewGames");
    FToolStrip->setObjectName("ToolBarGames");
    FFilterBox->setObjectName("EditGameFilter");
    FFilterBox->setPlaceholderText("Filter: part of a name or path");
    FFilterBox->setToolTip("Shows only the games whose menu name or path holds this text; "
                           "Esc shows them all again");
    FFilterBox->setClearButtonEnabled(true);
    FFilterBox->hide();
    connect(FFilterBox, &QLineEdit::textChanged, this, [this](const QString& Text) {
        FView->SetFilter(Text);
        UpdateFilterBox();
    });
    // Esc empties the box, and a box that is not needed goes away.
    auto* Clear = new QAction(FFilterBox);
    Clear->setShortcut(Qt::Key_Escape);
    // Esc is taken only while the filter box itself has the keyboard, so it keeps its meaning
    // elsewhere in the window.
    Clear->setShortcutContext(Qt::WidgetShortcut);
    FFilterBox->addAction(Clear);
    connect(Clear, &QAction::triggered, this, [this] {
        // Reset before clear(), whose textChanged signal already runs UpdateFilterBox.
        FFilterAsked = false;
        FFilterBox->clear();
        // Needed when the box was already empty: clear() then sends no textChanged.
        UpdateFilterBox();
        FView->setFocus();
    });
    for (auto Signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(FView->Model(), Signal, this, &TGameListPanel::UpdateFilterBox);
    connect(FView->Model(), &QAbstractItemModel::modelReset, this,
            &TGameListPanel::UpdateFilterBox);
}

void TGameListPanel::StartFilter() {
    // Without the flag, a short unfiltered list would keep the box hidden.
    FFilterAsked = true;
    UpdateFilterBox();
    FFilterBox->setFocus();
    FFilterBox->selectAll();
}

void TGameListPanel::UpdateFilterBox() {
    bool Shown = FFilterAsked || !FFilterBox->text().isEmpty() || FView->RowCount() >= FilterFrom;
    // isHidden() tells the box's own state; isVisible() would also be false while the window is
    // not shown yet.
    if (Shown == !FFilterBox->isHidden())
        return;
    FFilterBox->setVisible(Shown);
    Place();
}

void TGameListPanel::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    Place();
}

void TGameListPanel::Place() {
    int ListWidth = width() - StripWidth - StripGap;
    // With the box shown the list starts at 21 + 3 = 24 pixels, otherwise at the top. A panel 588
    // wide gives a list of 558 and a strip at 564.
    int Top = FFilterBox->isHidden() ? 0 : FilterHeight + FilterGap;
    FFilterBox->setGeometry(0, 0, ListWidth, FilterHeight);
    FView->setGeometry(0, Top, ListWidth, height() - Top);
    FToolStrip->setGeometry(width() - StripWidth, 0, StripWidth, StripHeight);
}
