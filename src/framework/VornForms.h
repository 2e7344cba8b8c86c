// Base windows: TVornForm keeps a window's placement in the settings file between runs;
// TVornTrayForm lives in the system tray with a 16 x 16 picture drawn by the derived form.
// Also the unit's globals: the data, mirror and placement file names.
#pragma once

#include <QImage>
#include <QSystemTrayIcon>
#include <QWidget>

#include "lib/VornTimes.h"
#include "tasks/Mirror.h"

#include <cstdint>
#include <functional>
#include <string>

class QTimer;

// Full file names fixed at start. DataFileName and MirrorFileName live beside the mirror
// routines in the core (tasks/Mirror.h); PlacementFileName is SettingsFileName, copied in by
// InitPlacementFileName() once the file names are fixed and before the first window is made.
extern std::string PlacementFileName;
void InitPlacementFileName();

// The application's single activation handler: the form that installed it last holds it.
// It runs whenever the application becomes active (QGuiApplication::applicationStateChanged).
using TNotifyHandler = std::function<void()>;
void SetApplicationOnActivate(TNotifyHandler Handler);
// Runs the installed activation handler now (the application's activation; tests call it).
void RunApplicationOnActivate();

// Texts cross the Qt edge here: code page 1252 bytes <-> QString.
QString ToQ(const std::string& Text);
std::string FromQ(const QString& Text);

// Whether a tray host is there: -1 asks Qt (the program), 0 or 1 fixes the answer (tests).
void SetTrayAvailability(int State);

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
    virtual void ShowOrFocus();
    virtual bool LoadPlacement();
    virtual void SavePlacement();
    virtual void KeepOnScreen();
    // Moves a window that lies wholly or partly off the screens onto the screen that holds most
    // of it (the primary one when none does): the whole window where it fits, else its left and
    // top edges, so the title bar is always within reach. Runs at each showing.
    void KeepReachable();
    // Restarts the stopwatch (false, gives -1) or gives its hundredths (true).
    virtual int32_t MeasureTime(bool Measure);

    // Mirror synchronisation of the data file (1 mirror -> data, -1 data -> mirror, 0 nothing).
    int32_t MirrorDirection();
    void SyncMirror();

    std::string SavedCaption;
    int32_t MaxElapsed = 0;
    TStopwatch Stopwatch;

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

class TVornTrayForm : public TVornForm {
    Q_OBJECT
public:
    explicit TVornTrayForm(QWidget* Parent = nullptr);
    ~TVornTrayForm() override;

    void FormClose() override;
    void FormCreate() override;
    void FormShow() override;
    virtual void FormDestroy();
    // Paints the icon's 16 x 16 picture.
    virtual void DrawTrayImage(QImage& Bitmap);
    // Redraws the picture; hands it to the tray only when it differs from the last one.
    virtual void RefreshTrayIcon();
    // A press on the icon: Trigger (left) shows and raises the window, Context (right) hides it.
    void TrayIconMessage(QSystemTrayIcon::ActivationReason Reason);
    // Minimising hides the window while a tray holds the icon.
    void AppMinimize();

    // Whether a tray host shows the icon now.
    bool TrayAvailable() const;
    // Follows the tray host: docks the icon into a tray that has appeared, and shows the window
    // when the tray holding it has gone, so the window can always be reached. Run every 2 s.
    void FollowTray();
    // The picture last handed to the tray (transparent where the bottom-left colour was).
    const QImage& ShownTrayImage() const { return ShownImage_; }
    // How many times a new picture was handed to the tray.
    int TrayIconChanges() const { return IconChanges_; }

    QImage TrayBitmap;
    QSystemTrayIcon* TrayIcon = nullptr;
    std::string TipText;

protected:
    void changeEvent(QEvent* Event) override;

private:
    QImage ShownImage_;
    int IconChanges_ = 0;
    bool IconAdded_ = false;
    QTimer* TrayPoll_ = nullptr;
};
