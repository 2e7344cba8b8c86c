// VornForms: the base windows TVornForm (placement kept between runs) and TVornTrayForm (tray).
//
// Base windows: TVornForm keeps a window's placement in the settings file (SettingsFileName)
// between runs; TVornTrayForm lives in the system tray with a picture drawn by the derived form
// at any size.
#pragma once

#include <QIconEngine>
#include <QImage>
#include <QSystemTrayIcon>
#include <QWidget>

#include "lib/VornTimes.h"

#include <cstdint>
#include <functional>
#include <string>

class QTimer;
class TStatusNotifierItem;

// The application's single activation handler: the form that installed it last holds it, until
// that form is destroyed. It runs whenever the application becomes active
// (QGuiApplication::applicationStateChanged).
using TNotifyHandler = std::function<void()>;
void SetApplicationOnActivate(const QObject* Owner, TNotifyHandler Handler);
// Runs the installed activation handler now, as the application's activation does.
void RunApplicationOnActivate();

// Texts cross the Qt edge here: code page 1252 bytes <-> QString.
QString ToQ(const std::string& Text);
std::string FromQ(const QString& Text);

// Whether a tray host is there: -1 (the program's default) asks Qt; 0 or 1 fixes the answer. A
// hook for tests, as the clock seam is: the program never sets it.
void SetTrayAvailability(int State);

// Whether the compositor places the windows (Wayland): a window there cannot place itself, so
// the placement keeps only its size. -1 (the program's default) asks Qt; 0 or 1 fixes the
// answer, a hook that only tests set.
bool CompositorPlacesWindows();
void SetCompositorPlacement(int State);

// The least client width at which a title bar that Qt draws itself shows Caption whole: under
// Wayland (where the compositor places the windows) Qt's own decoration centres the caption
// over the bar and cuts it at the three buttons on the right. 0 where the window manager draws
// the bar.
int CaptionClientWidth(const QString& Caption);

class TVornForm : public QWidget {
    Q_OBJECT
public:
    explicit TVornForm(QWidget* Parent = nullptr);
    ~TVornForm() override;

    // The caption in code page 1252 (the window title).
    std::string Caption() const;
    void SetCaption(const std::string& Text);

    // Position is the window's frame corner, size the client area, in pixels. (The stored
    // placement is the client area's corner and size: see PlacementText.)
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int Value);
    void SetTop(int Value);
    void SetWidth(int Value);
    void SetHeight(int Value);
    bool IsNormalState() const;  // neither minimised nor maximised

    // Event handlers. The constructor runs none of them: a derived form whose design connects
    // FormCreate calls it at the end of its own constructor. FormShow runs on each showing,
    // FormClose when a close request was allowed by FormCloseQuery.
    virtual void FormClose();
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormActivate();
    virtual bool FormCloseQuery();

    virtual std::string PlacementText();
    virtual bool ApplyPlacement(const std::string& Text);
    virtual bool LoadPlacement();
    virtual void SavePlacement();
    virtual void KeepOnScreen();
    // Moves a window that lies wholly or partly off the screens onto the screen that holds most
    // of it (the primary one when none does): the whole window where it fits, else its left and
    // top edges, so the title bar is always within reach. Runs at each showing.
    void KeepReachable();
    // The usable area of the screen that holds most of the window (the primary one when none
    // holds any), and the frame the window manager puts around the client area (none before it
    // has framed the window).
    QRect ReachableArea() const;
    QMargins FrameMargins() const;

    std::string SavedCaption;

protected:
    // Sets the client size; SetWidth and SetHeight go through here (a form with a fixed
    // size of its own overrides it).
    virtual void SetClientSize(int Width, int Height);
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // Places the client area's corner, keeping its size.
    void MoveClientTo(int X, int Y);
    QObject* ExposeWatch_ = nullptr;
    bool FrameCheckPending_ = false;
};

// Paints a tray picture into an image at the image's size (device pixels).
using TTrayPainter = std::function<void(QImage&)>;

// Turns the colour of Image's bottom-left pixel transparent, as a masked image list does.
QImage MaskedTrayImage(const QImage& Image);

// The tray icon's picture drawn afresh at whatever size and device pixel ratio the tray or host
// asks for, never scaled from another size; the bottom-left colour is transparent.
class TTrayIconEngine : public QIconEngine {
public:
    explicit TTrayIconEngine(TTrayPainter Painter);
    // The sizes a host that takes a list of pictures gets, each drawn at its size.
    static QList<QSize> Sizes();
    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override;
    QPixmap scaledPixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State, qreal Scale) override;
    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override;
    QSize actualSize(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override;
    QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override;
    QIconEngine* clone() const override;
    QString key() const override;
    void virtual_hook(int Id, void* Data) override;

private:
    // The picture at a side of Side device pixels (the last few sides drawn are kept).
    QImage Picture(int Side);
    TTrayPainter Painter_;
    QList<QImage> Drawn_;
};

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
    // A press on the icon: Trigger (left) shows and raises the window, Context (right) hides it.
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
