// VornDesktop: the program's identity on the desktop: its desktop entry's name and its icon.
#include "framework/VornDesktop.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>

#include "rtl/BackgroundJob.h"

#include <cassert>

const char* const DesktopFileName = "Ormelin";
const char* const IconName = "ormelo";

namespace {
struct TIconsAhead {
    // The lookups, a background job that WaitForIconsAhead takes (its destructor waits too).
    TBackgroundJob<bool> Job;
    bool Started = false;
    bool WindowIconWanted = false;
};

TIconsAhead& IconsAhead() {
    static TIconsAhead Ahead;
    return Ahead;
}

// Whether the platform theme is one of Qt's own: no platform theme plugin is there to be chosen.
bool OwnPlatformTheme() {
    for (const QString& Path : QCoreApplication::libraryPaths())
        if (!QDir(Path + QStringLiteral("/platformthemes")).entryList(QDir::Files).isEmpty()) return false;
    return true;
}
}  // namespace

void AssertIconsLookedUp() { assert(!IconsAhead().Job.Pending() && "an icon asked for before WaitForIconsAhead"); }

QIcon BundledIcon() {
    // Made after the lookups, whoever asks first.
    if (IconsAhead().Job.Pending()) IconsAhead().Job.Take();
    QIcon Icon;
    for (int Size : {16, 22, 24, 32, 48, 64, 128, 256})
        Icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(Size).arg(IconName), QSize(Size, Size));
    return Icon;
}

void LookUpIconsAhead() {
    TIconsAhead& Ahead = IconsAhead();
    if (Ahead.Started) return;
    Ahead.Started = true;
    // The platform's accessibility is set up before the thread: its first question, whether a
    // screen reader listens, asks for the session bus, and without a bus address libdbus then
    // forks to start one. The child would find the thread's locks as they stood at the fork (an
    // allocator without fork handlers, as under the sanitizers, would leave it waiting for good).
    QAccessible::isActive();
    // What the lookups ask of the platform theme is asked here, on the main thread, and kept by Qt.
    const bool Theme = !QIcon::themeName().isEmpty() && OwnPlatformTheme();
    const bool Identity = Theme && Ahead.WindowIconWanted;
    const bool Arrows = Theme && QGuiApplication::desktopSettingsAware();
    if (Theme) {
        QIcon::themeSearchPaths();
        QIcon::fallbackSearchPaths();
        QIcon::fallbackThemeName();
    }
    Ahead.Job = TBackgroundJob<bool>([Identity, Arrows] {
        if (Identity) QIcon::fromTheme(QString::fromLatin1(IconName)).availableSizes();
        // The names that the common style asks the theme for its left and right arrows.
        if (Arrows)
            for (const char* Name : {"go-previous", "go-next"}) QIcon::fromTheme(QString::fromLatin1(Name)).isNull();
        // The first picture read loads the image readers' plugins, whatever the picture.
        QImageReader(QStringLiteral(":/icons/16/%1.png").arg(QString::fromLatin1(IconName))).read();
        return true;
    });
}

void WaitForIconsAhead() {
    TIconsAhead& Ahead = IconsAhead();
    if (Ahead.Job.Pending()) Ahead.Job.Take();
    if (!Ahead.WindowIconWanted) return;
    Ahead.WindowIconWanted = false;
    // The theme's icon, else the bundled one, made only then: adding its files reads every one.
    QIcon Icon = QIcon::fromTheme(IconName);
    if (Icon.isNull() || Icon.availableSizes().isEmpty()) Icon = BundledIcon();
    QGuiApplication::setWindowIcon(Icon);
}

void InstallDesktopIdentity() {
    QGuiApplication::setDesktopFileName(DesktopFileName);
    IconsAhead().WindowIconWanted = true;
    LookUpIconsAhead();
}
