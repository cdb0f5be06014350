// The main window's Preview pane: the menu as MAME draws it, asked for again
// whenever the list, a name or an option changes.
#include "ui/FormMain.h"

#include "app/Mame.h"
#include "ui/Desktop.h"
#include "ui/MenuPreviewPane.h"
#include "ui/OptionsPanel.h"
#include "ui/ScreenPreview.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

void TFormMain::CreateMenuPreviewPane() {
    MenuPreviewPane = new TMenuPreviewPane(this);
    MenuPreviewPane->FollowWindow(this);
    // Once the handlers have pushed the option into the builder (and a start-up
    // or a list file has set every control): the drawing, then the picture.
    auto Refresh = [this] {
        QTimer::singleShot(0, this, [this] { Guarded([this] { RefreshScreenPreview(); }); });
    };
    connect(PanelOptions, &TOptionsPanel::Shown, this, Refresh);
}

void TFormMain::RequestMenuPicture() {
    if (!MenuPreviewPane)
        return;
    // The MAME in the emulator box, else the one installed.
    QString Mame = EditFileEmulator->text();
    if (!IsMame(Mame.toStdString()) || !QFileInfo(Mame).isFile())
        Mame = FDesktop.FindEmulator();
    MenuPreviewPane->Request(BuildInput(false), Mame, PanelOptions->Screen()->Preview());
}
