// VornDesktop: the program's identity on the desktop: its desktop entry's name and its icon.
#pragma once

#include <QIcon>

// The desktop entry's name without ".desktop": the Wayland app id and the X11 window class.
extern const char* const DesktopFileName;
// The icon's name in the icon theme (share/icons/hicolor/<size>/apps/ormelo.png).
extern const char* const IconName;

// The icon as bundled in the program, at every size it is installed at (after the lookups
// ahead, which it waits for).
QIcon BundledIcon();

// Sets QGuiApplication's desktop file name now, and its window icon (the theme's icon of that
// name, else the bundled one) once the icons looked up ahead are there: at WaitForIconsAhead, which
// the main window calls while it is made, before anything is shown. Windows and the tray show it
// until the tray's first day picture.
void InstallDesktopIdentity();

// Starts looking up, in a background job (rtl/BackgroundJob.h), the icons that a start asks Qt for, while the start
// goes on: the program's icon in the icon theme (when InstallDesktopIdentity has asked for the
// window icon), the arrows that the style gives the calendar's month buttons, and the image
// readers' plugins that read the style's own pictures. Qt keeps what it finds, so the start's own
// requests find it made. The theme is looked up on the thread only under one of Qt's own platform
// themes: a plugin's icon engines may be made on the main thread only. The first call starts the
// lookups, later ones do nothing. Until WaitForIconsAhead nothing else may ask Qt for an icon of
// the theme: BundledIcon and the message boxes wait for them first, and any other asker calls
// AssertIconsLookedUp, which stops a debug build while the lookups run.
void LookUpIconsAhead();

// Waits for the lookups (at once when none runs), and sets the window icon if
// InstallDesktopIdentity asked for it.
void WaitForIconsAhead();
// A debug assertion that no lookup ahead runs (an icon may be asked for now).
void AssertIconsLookedUp();
