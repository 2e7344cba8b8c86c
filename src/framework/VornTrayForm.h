// VornTrayForm: TVornTrayForm, the base window that lives in the system tray.
//
// TVornTrayForm lives in the system tray with a picture drawn by the derived form at any size:
// a StatusNotifierItem of our own for the D-Bus hosts, Qt's icon for the XEmbed trays.
#pragma once

#include "framework/VornForms.h"
#include "framework/VornTrayIcon.h"

#include <QIcon>
#include <QImage>
#include <QSystemTrayIcon>

#include <string>

class TStatusNotifierItem;

// Whether a tray host is there: -1 (the program's default) asks Qt; 0 or 1 fixes the answer. A
// hook for tests, as the clock seam is: the program never sets it.
void SetTrayAvailability(int State);

class TVornTrayForm : public TVornForm {
    Q_OBJECT
public:
    explicit TVornTrayForm(QWidget* Parent = nullptr);
    ~TVornTrayForm() override;

    void FormClose() override;
    void FormCreate() override;
    void FormShow() override;
    // The picture of this moment, as a painter that draws it at any size later on.
    virtual TTrayPainter TrayPicture();
    // What the picture of this moment shows, in a few words: two moments of the same words have
    // the same picture (the base form's picture never changes).
    virtual std::string TrayPictureWords();
    // Hands the picture of this moment to the tray when its words differ from the last one's;
    // the tray and the host draw it at their sizes, so nothing is drawn here.
    virtual void RefreshTrayIcon();
    // A press on the icon: Trigger (left) shows and raises the window, Context (right) hides it,
    // MiddleClick hides a shown window and shows a hidden one.
    void TrayIconMessage(QSystemTrayIcon::ActivationReason Reason);
    // Minimising hides the window while a tray holds the icon.
    void AppMinimize();

    // Whether a tray host shows the icon now: a StatusNotifierItem host on the session bus, or an
    // XEmbed tray on X11.
    bool TrayAvailable() const;
    // Follows the tray host: docks the icon into a tray that has appeared, and shows the window
    // when the tray holding it has gone, so the window can always be reached. Run when a tray
    // comes or goes, as the desktop tells it (no poll): the StatusNotifierWatcher's name on the
    // session bus changing hands, and on X11 the platform's notice of a changed tray window (the
    // tray's MANAGER message, its window's end). A D-Bus host gets the item of our own
    // (StatusNotifierItem), an XEmbed tray Qt's icon.
    void FollowTray();
    // Listens for those notices: the watcher's name and the X11 tray window. Run once at creation.
    void WatchTrayHost();
    // The picture last handed to the tray at 16 x 16 (transparent where the bottom-left colour
    // was), drawn when asked for.
    const QImage& ShownTrayImage() const;
    // The same picture as drawn, before its bottom-left colour turned transparent.
    const QImage& TrayBitmap() const;
    // How many times a new picture was handed to the tray.
    int TrayIconChanges() const { return IconChanges_; }

    // Qt's icon, for the XEmbed trays; made once no watcher is on the bus (see MakeQtTrayIcon).
    QSystemTrayIcon* TrayIcon = nullptr;

protected:
    void changeEvent(QEvent* Event) override;

private slots:
    // The X11 platform's notice of a tray window that came or went.
    void FollowTrayNow();

private:
    // Whether an XEmbed tray is there that Qt's icon can dock into.
    bool XEmbedTrayAvailable() const;
    // Makes Qt's icon (the XEmbed trays') unless it is there: at the first moment no watcher is on
    // the bus, or at creation when a test fixed the tray.
    void MakeQtTrayIcon();
    void WatchTrayWindow();
    bool TrayWindowWatched_ = false;  // the X11 platform's notice is connected
    // The picture last handed to the tray: its words, its painter, and its 16 x 16 drawing once
    // asked for (as drawn, and with the bottom-left colour transparent).
    std::string ShownWords_;
    TTrayPainter ShownPainter_;
    mutable QImage Bitmap_;
    mutable QImage ShownImage_;
    int IconChanges_ = 0;
    bool IconAdded_ = false;
    TStatusNotifierItem* TrayItem_ = nullptr;
    bool WatcherPresent_ = false;  // a StatusNotifierWatcher holds its name
    bool QtTrayIsDBus_ = false;    // Qt made its icon of the D-Bus kind (a watcher came at its making)
    QIcon ShownIcon_;              // the picture the tray shows now
    bool QtIconShown_ = false;
    bool TrayClosed_ = false;  // the window closed: no tray is followed any more
};
