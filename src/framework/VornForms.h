// VornForms: the base window TVornForm (placement kept between runs), the application's activation.
//
// TVornForm keeps a window's placement in the settings file (SettingsFileName) between runs. The
// tray's window is TVornTrayForm (framework/VornTrayForm.h).
#pragma once

#include <QWidget>

#include "lib/VornTimes.h"

#include <cstdint>
#include <functional>
#include <string>

// The application's single activation handler: the form that installed it last holds it, until
// that form is destroyed. It runs whenever the application becomes active
// (QGuiApplication::applicationStateChanged).
using TNotifyHandler = std::function<void()>;
void SetApplicationOnActivate(const QObject* Owner, TNotifyHandler Handler);
// Runs the installed activation handler now, as the application's activation does.
void RunApplicationOnActivate();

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
