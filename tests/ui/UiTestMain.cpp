// Runs the window tests inside a Qt application. Settings and the user's
// firmware folder point at temporary places, so the user's own are never read
// or written.
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir Home;
    if (!Home.isValid())
        return 2;
    qputenv("XDG_DATA_HOME", (Home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (Home.path() + "/config").toUtf8());
    qputenv("APPDATA", QDir::toNativeSeparators(Home.path() + "/appdata").toUtf8());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // Tests that move the settings elsewhere put them back here.
    qputenv("ROMLOOM_TEST_SETTINGS", (Home.path() + "/settings").toUtf8());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Home.path() + "/settings");
    QApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
