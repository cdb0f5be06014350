/*
 * Registers one bundled PNG per size, from 16 to 512 pixels.
 */
#include "ui/AppIcon.h"

QIcon AppIcon() {
    QIcon Icon;
    for (int Size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        Icon.addFile(QString(":/icon/hicolor/%1x%1/apps/romloom.png").arg(Size), QSize(Size, Size));
    return Icon;
}
