// VornDesktop: the program's identity on the desktop: its desktop entry's name and its icon.
#pragma once

#include <QIcon>

// The desktop entry's name without ".desktop": the Wayland app id and the X11 window class.
extern const char* const DesktopFileName;
// The icon's name in the icon theme (share/icons/hicolor/<size>/apps/ormelo.png).
extern const char* const IconName;

// The icon as bundled in the program, at every size it is installed at.
QIcon BundledIcon();

// Sets QGuiApplication's desktop file name, and its window icon: the theme's icon of that name,
// else the bundled one. Windows and the tray show it until the tray's first day picture.
void InstallDesktopIdentity();
