// The program's identity on the desktop: the desktop entry's name, and the icon that the
// windows and the tray show until the tray's first day picture.
#include "framework/VornDesktop.h"

#include "framework/VornTrayForm.h"
#include "lib/VornFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>

namespace {
TEST(DesktopIdentityTest, DesktopFileNameAndBundledIconAtEverySize) {
    InstallDesktopIdentity();
    WaitForIconsAhead();
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "Ormelin");
    const QIcon Icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(Icon.isNull());
    for (int Size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage Image = BundledIcon().pixmap(Size).toImage();
        EXPECT_EQ(Image.size(), QSize(Size, Size)) << Size;
        // The page's title bar is the calendar's green; the corner outside the page is clear.
        EXPECT_EQ(Image.pixelColor(Size * 3 / 8, Size * 5 / 16), QColor(0, 128, 0)) << Size;
        EXPECT_EQ(Image.pixelColor(0, Size - 1).alpha(), 0) << Size;
    }
    QGuiApplication::setWindowIcon(QIcon());
    QGuiApplication::setDesktopFileName(QString());
}

TEST(DesktopIdentityTest, WindowAndTrayShowTheIconUntilTheFirstDayPicture) {
    TempDir Dir;
    const std::string SavedSettings = SettingsFileName;
    SettingsFileName = Dir.File("Ormelin.ini");
    SetTrayAvailability(0);
    InstallDesktopIdentity();
    WaitForIconsAhead();
    const QImage Expected = QGuiApplication::windowIcon().pixmap(16).toImage();
    {
        TVornTrayForm Form;
        Form.FormCreate();
        EXPECT_EQ(Form.windowIcon().pixmap(16).toImage(), Expected);
        EXPECT_EQ(Form.TrayIcon->icon().pixmap(16).toImage(), Expected);
        Form.RefreshTrayIcon();
        EXPECT_NE(Form.TrayIcon->icon().pixmap(16).toImage(), Expected);
        EXPECT_EQ(Form.windowIcon().pixmap(16).toImage(), Expected);
    }
    QGuiApplication::setWindowIcon(QIcon());
    QGuiApplication::setDesktopFileName(QString());
    SetTrayAvailability(-1);
    SettingsFileName = SavedSettings;
}
}  // namespace
