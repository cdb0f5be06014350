#include "ui/AppIcon.h"
#include "ui/Desktop.h"
#include "ui/FormMain.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
// For scripts/screenshot only: ROMLOOM_SCREENSHOT_LIST names a game list file to
// load at start, ROMLOOM_SCREENSHOT the PNG to save once the window is shown.
void ScheduleScreenshot(TFormMain& Form) {
    QString List = qEnvironmentVariable("ROMLOOM_SCREENSHOT_LIST");
    QString Png = qEnvironmentVariable("ROMLOOM_SCREENSHOT");
    if (!List.isEmpty())
        Form.LoadGameList(List);
    if (Png.isEmpty())
        return;
    QTimer::singleShot(1000, &Form, [&Form, Png] {
        bool Saved = Form.grab().save(Png, "PNG");
        QApplication::exit(Saved ? 0 : 1);
    });
}
#ifdef _WIN32
// Under wine, Qt's GDI font metrics put the text of line edits above their
// boxes; FreeType's metrics are right there.
void UseFreeTypeUnderWine() {
    HMODULE Ntdll = GetModuleHandleW(L"ntdll.dll");
    if (Ntdll && GetProcAddress(Ntdll, "wine_get_version") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
}
#endif
} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    UseFreeTypeUnderWine();
#endif
    QApplication App(argc, argv);
    QApplication::setApplicationName(AppTitle);
    QApplication::setOrganizationName(SettingsOrganisation);
    QApplication::setWindowIcon(AppIcon());
    // Lets the desktop match the window to romloom.desktop and its icon.
    QGuiApplication::setDesktopFileName("romloom");
    TQtDesktop Desktop;
    TFormMain Form(Desktop);
    Form.show();
    ScheduleScreenshot(Form);
    return App.exec();
}
