// The main window's Preview pane: the menu as MAME draws it, asked for again
// whenever the list, a name or an option changes.
#include "ui/FormMain.h"

#include "app/Mame.h"
#include "ui/Desktop.h"
#include "ui/MenuPreviewPane.h"
#include "ui/ScreenPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

void TFormMain::CreateMenuPreviewPane() {
    MenuPreviewPane = new TMenuPreviewPane(this);
    MenuPreviewPane->FollowWindow(this);
    // After the handlers that push the option into the builder: the drawing and the picture.
    for (QCheckBox* Box :
         {CheckBoxHackNoMenuMusic, CheckBoxHackNoMenuBackground, CheckBoxHackNoMenuGameNumbers,
          CheckBoxHackNoMenuTitle, CheckBoxSameHalf})
        connect(Box, &QCheckBox::toggled, this, [this] { RefreshScreenPreview(); });
    connect(EditMenuTitle, &QLineEdit::textChanged, this, [this] { RefreshScreenPreview(); });
}

void TFormMain::RequestMenuPicture() {
    if (!MenuPreviewPane)
        return;
    // The MAME in the emulator box, else the one installed.
    QString Mame = EditFileEmulator->text();
    if (!IsMame(Mame.toStdString()) || !QFileInfo(Mame).isFile())
        Mame = FDesktop.FindEmulator();
    MenuPreviewPane->Request(BuildInput(false), Mame, PaintBoxGameList->Preview());
}
