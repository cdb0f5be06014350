#include "ui/Window.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>

const char AppVersion[] = ROMLOOM_VERSION;

QFont WindowFont() {
    if (QFontDatabase::hasFamily("Tahoma")) {
        QFont Font("Tahoma");
        Font.setPointSize(8);
        return Font;
    }
    QFont Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    Font.setPointSize(8);
    // The window is laid out for Tahoma, which sets "Game List" in 50 pixels;
    // a wider system font is narrowed so that the labels keep their places.
    int Width = QFontMetrics(Font).horizontalAdvance("Game List");
    if (Width > 50)
        Font.setStretch(std::max(100 * 50 / Width, int(QFont::Condensed)));
    return Font;
}

QString ErrorBoxText(const QString& Message) {
    if (!Message.isEmpty() && Message.back().unicode() > u'.')
        return Message + '.';
    return Message;
}

QString Capitalised(const QString& Text) {
    return Text.left(1).toUpper() + Text.mid(1);
}

QString Sentence(const QString& Text) {
    return Capitalised(Text) + ".";
}
