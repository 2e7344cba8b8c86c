// VornDesktop: the program's identity on the desktop: its desktop entry's name and its icon.
#include "framework/VornDesktop.h"

#include <QGuiApplication>

const char* const DesktopFileName = "Ormelin";
const char* const IconName = "ormelo";

QIcon BundledIcon() {
    QIcon Icon;
    for (int Size : {16, 22, 24, 32, 48, 64, 128, 256})
        Icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(Size).arg(IconName), QSize(Size, Size));
    return Icon;
}

void InstallDesktopIdentity() {
    QGuiApplication::setDesktopFileName(DesktopFileName);
    // The theme's icon, else the bundled one, made only then: adding its files reads every one.
    QIcon Icon = QIcon::fromTheme(IconName);
    if (Icon.isNull() || Icon.availableSizes().isEmpty()) Icon = BundledIcon();
    QGuiApplication::setWindowIcon(Icon);
}
