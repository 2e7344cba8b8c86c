// VornForms: the base window TVornForm (placement kept between runs), the application's activation.
#include "framework/VornForms.h"

#include "framework/VornScreen.h"
#include "framework/VornText.h"
#include "lib/VornFiles.h"
#include "lib/VornIni.h"
#include "lib/VornStrNum.h"
#include "lib/VornString.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRegion>
#include <QWindow>

#include <algorithm>

// ---- the application's activation handler ----
namespace {
TNotifyHandler& ActivateHandler() {
    static TNotifyHandler Handler;
    return Handler;
}
const QObject* ActivateOwner = nullptr;
bool ActivateConnected = false;
}  // namespace

void SetApplicationOnActivate(const QObject* Owner, TNotifyHandler Handler) {
    ActivateHandler() = std::move(Handler);
    ActivateOwner = Owner;
    if (!ActivateConnected && qApp) {
        ActivateConnected = true;
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp, [](Qt::ApplicationState S) {
            if (S == Qt::ApplicationActive) RunApplicationOnActivate();
        });
    }
}

void RunApplicationOnActivate() {
    if (ActivateHandler()) ActivateHandler()();
}

// ---- who places the windows ----
namespace {
int CompositorOverride = -1;  // -1: ask Qt; 0 or 1: fixed by a test
}  // namespace

void SetCompositorPlacement(int State) { CompositorOverride = State; }

bool CompositorPlacesWindows() {
    if (CompositorOverride >= 0) return CompositorOverride == 1;
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

int CaptionClientWidth(const QString& Caption) {
    if (!CompositorPlacesWindows() || Caption.isEmpty()) return 0;
    // Qt's decoration: a frame of 3 px at the sides; the caption (measured in the application's
    // font, drawn at 14 px) centred over the whole bar; minimise, maximise and close buttons of
    // 18 px, 5 px apart and 8 px from the right edge, the caption cut 5 px left of them.
    constexpr int Side = 3, Buttons = 3 * 18 + 2 * 5 + 8, Spacing = 5;
    QFont Drawn = QGuiApplication::font();
    Drawn.setPixelSize(14);
    const int Text = std::max(QFontMetrics(QGuiApplication::font()).horizontalAdvance(Caption),
                              QFontMetrics(Drawn).horizontalAdvance(Caption));
    // Half the bar on each side of the caption's middle: half the caption and the buttons.
    return Text + 2 * (Buttons + Spacing) - 2 * Side;
}

// ---- TVornForm ----
TVornForm::TVornForm(QWidget* Parent) : QWidget(Parent) {}
TVornForm::~TVornForm() {
    // A later activation must not reach a handler of a window that is gone.
    if (ActivateOwner == this) SetApplicationOnActivate(nullptr, nullptr);
}

std::string TVornForm::Caption() const { return FromQ(windowTitle()); }
void TVornForm::SetCaption(const std::string& Text) { setWindowTitle(ToQ(Text)); }

int TVornForm::Left() const { return x(); }
int TVornForm::Top() const { return y(); }
int TVornForm::Width() const { return width(); }
int TVornForm::Height() const { return height(); }
void TVornForm::SetLeft(int Value) { move(Value, y()); }
void TVornForm::SetTop(int Value) { move(x(), Value); }
void TVornForm::SetWidth(int Value) { SetClientSize(Value, height()); }
void TVornForm::SetHeight(int Value) { SetClientSize(width(), Value); }
void TVornForm::SetClientSize(int Width, int Height) { resize(Width, Height); }
bool TVornForm::IsNormalState() const { return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)); }

void TVornForm::FormClose() {}
void TVornForm::FormShow() {}
void TVornForm::FormActivate() { KeepOnScreen(); }
bool TVornForm::FormCloseQuery() { return true; }

void TVornForm::FormCreate() {
    SetApplicationOnActivate(this, [this] { FormActivate(); });
    LoadPlacement();
}

// The placement is the client area's corner and size. The frame's corner would not do: it is
// not known before the window manager has framed the window, so a stored frame corner applied
// at start became the client's corner, and the window crept up by its title bar at every run.
std::string TVornForm::PlacementText() {
    const QRect Client = geometry();
    int X = Client.x(), Y = Client.y();
    if (ScreenWidth() - (Client.x() + Client.width()) < 250) X = Client.x() - ScreenWidth() - 1000;
    if (ScreenHeight() - (Client.y() + Client.height()) < 250) Y = Client.y() - ScreenHeight() - 1000;
    return std::to_string(X) + "," + std::to_string(Y) + "," + std::to_string(Client.width()) + "," +
           std::to_string(Client.height());
}

bool TVornForm::ApplyPlacement(const std::string& Text) {
    std::string Field[4];
    for (int I = 0; I < 4; ++I) {
        Field[I] = NthField(Text, ',', I + 1).substr(0, 8);
        if (!StartsWithNumber(Field[I])) return false;
    }
    // Where the compositor places the windows the size is kept and the position left to it.
    if (CompositorPlacesWindows()) {
        SetWidth(TextToInt(Field[2]));
        SetHeight(TextToInt(Field[3]));
        return true;
    }
    int X = TextToInt(Field[0]);
    int Y = TextToInt(Field[1]);
    SetWidth(TextToInt(Field[2]));
    SetHeight(TextToInt(Field[3]));
    // An edge-coded corner keeps its distance from the right or bottom edge of this screen.
    if (X < -1000) X = ScreenWidth() + X + 1000;
    if (Y < -1000) Y = ScreenHeight() + Y + 1000;
    MoveClientTo(X, Y);
    return true;
}

bool TVornForm::LoadPlacement() {
    SavedCaption = Caption();
    std::string Value;
    bool Found = ReadIniString(SavedCaption, "Paikka", "", SettingsFileName, Value);
    ApplyPlacement(Value);
    // A window placed while it is on screen is showing now with that placement.
    if (isVisible()) KeepReachable();
    return Found;
}

void TVornForm::SavePlacement() {
    SetCaption(SavedCaption);
    std::string Text = PlacementText();
    // Where the compositor places the windows their position is unknown: the stored position
    // stays (nothing written moves the window at the next start elsewhere), only the size is new.
    if (CompositorPlacesWindows()) {
        std::string Stored;
        if (!ReadIniString(SavedCaption, "Paikka", "", SettingsFileName, Stored) ||
            !StartsWithNumber(NthField(Stored, ',', 1)) || !StartsWithNumber(NthField(Stored, ',', 2)))
            return;
        Text = NthField(Stored, ',', 1) + "," + NthField(Stored, ',', 2) + "," + std::to_string(Width()) + "," +
               std::to_string(Height());
    }
    if (IsNormalState()) WriteIniString(SavedCaption, "Paikka", Text, SettingsFileName);
}

void TVornForm::MoveClientTo(int X, int Y) { setGeometry(QRect(QPoint(X, Y), size())); }

QMargins TVornForm::FrameMargins() const { return windowHandle() ? windowHandle()->frameMargins() : QMargins(); }

QRect TVornForm::ReachableArea() const {
    const QRect Outer = geometry().marginsAdded(FrameMargins());
    const std::vector<QRect> Screens = ScreenRects();
    QRect Target = Screens.front();
    int64_t Most = 0;
    for (const QRect& S : Screens) {
        const QRect Common = S.intersected(Outer);
        const int64_t Area = int64_t(Common.width()) * Common.height();
        if (!Common.isEmpty() && Area > Most) {
            Most = Area;
            Target = S;
        }
    }
    return Target;
}

void TVornForm::KeepReachable() {
    if (CompositorPlacesWindows()) return;  // the compositor keeps its windows on its screens
    const QRect Client = geometry();
    const QRect Outer = Client.marginsAdded(FrameMargins());
    QRegion Desktop;
    for (const QRect& S : ScreenRects()) Desktop += S;
    if (QRegion(Outer).subtracted(Desktop).isEmpty()) return;
    // Onto the screen that holds most of the window; the primary one when none holds any.
    const QRect Target = ReachableArea();
    // The whole window where it fits; otherwise its left and top edges, with the title bar.
    int X = std::min(Outer.x(), Target.x() + Target.width() - Outer.width());
    int Y = std::min(Outer.y(), Target.y() + Target.height() - Outer.height());
    X = std::max(X, Target.x());
    Y = std::max(Y, Target.y());
    if (X != Outer.x() || Y != Outer.y()) MoveClientTo(Client.x() + X - Outer.x(), Client.y() + Y - Outer.y());
}

void TVornForm::KeepOnScreen() {
    if (CompositorPlacesWindows()) return;  // the compositor keeps its windows on its screens
    if (Left() > ScreenWidth() - 10) SetLeft(ScreenWidth() - Width() - 2);
    if (Top() > ScreenHeight() - 10) SetTop(ScreenHeight() - Height() - 2);
}

namespace {
// Runs a handler when a window is exposed: by then the window manager has framed it.
class TExposeWatch : public QObject {
public:
    TExposeWatch(QObject* Parent, std::function<void()> OnExpose) : QObject(Parent), OnExpose_(std::move(OnExpose)) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Expose && static_cast<QWindow*>(Watched)->isExposed()) OnExpose_();
        return false;
    }

private:
    std::function<void()> OnExpose_;
};
}  // namespace

void TVornForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (Event->spontaneous()) return;
    FormShow();
    // Each showing brings the window within reach; once the frame is known (the first exposure
    // after the showing) the title bar is checked again with the frame's real size.
    KeepReachable();
    if (QWindow* Handle = windowHandle()) {
        FrameCheckPending_ = true;
        if (!ExposeWatch_) {
            ExposeWatch_ = new TExposeWatch(this, [this] {
                if (!FrameCheckPending_) return;
                FrameCheckPending_ = false;
                KeepReachable();
            });
            Handle->installEventFilter(ExposeWatch_);
        }
    }
}

void TVornForm::closeEvent(QCloseEvent* Event) {
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    FormClose();
    Event->accept();
}
