// VornForms: the base windows TVornForm (placement kept between runs) and TVornTrayForm (tray).
#include "framework/VornForms.h"

#include "framework/VornScreen.h"
#include "framework/VornSni.h"
#include "lib/VornFiles.h"
#include "lib/VornIni.h"
#include "lib/VornStrNum.h"
#include "lib/VornString.h"
#include "lib/VornWin.h"
#include "rtl/Cp1252.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWindow>

#include <algorithm>

QString ToQ(const std::string& Text) {
    if (Text.empty()) return QString::fromStdString(Text);
    // Each byte is one character of the 16-bit plane: written straight into the string.
    QString Result(static_cast<qsizetype>(Text.size()), Qt::Uninitialized);
    QChar* Out = Result.data();
    for (char Ch : Text) *Out++ = QChar(Cp1252Char(static_cast<unsigned char>(Ch)));
    return Result;
}
std::string FromQ(const QString& Text) { return Utf8ToCp1252(Text.toStdString()); }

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

// ---- the tray picture at any size ----
QImage MaskedTrayImage(const QImage& Image) {
    QImage Masked = Image.convertToFormat(QImage::Format_ARGB32);
    if (Masked.isNull()) return Masked;
    const QRgb Key = Masked.pixel(0, Masked.height() - 1);
    for (int Y = 0; Y < Masked.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Masked.scanLine(Y));
        for (int X = 0; X < Masked.width(); ++X)
            if (Line[X] == Key) Line[X] = 0;
    }
    return Masked;
}

TTrayIconEngine::TTrayIconEngine(TTrayPainter Painter) : Painter_(std::move(Painter)) {}

QList<QSize> TTrayIconEngine::Sizes() { return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}; }

QImage TTrayIconEngine::Picture(int Side) {
    Side = std::max(1, Side);
    for (const QImage& Img : Drawn_)
        if (Img.width() == Side) return Img;
    QImage Img(Side, Side, QImage::Format_RGB32);
    Img.fill(Qt::white);
    Painter_(Img);
    Img = MaskedTrayImage(Img);
    // A tray asks for its size at every paint: the few last sides are kept, never more.
    Drawn_.prepend(Img);
    if (Drawn_.size() > 8) Drawn_.removeLast();
    return Img;
}

QPixmap TTrayIconEngine::pixmap(const QSize& Size, QIcon::Mode, QIcon::State) {
    return QPixmap::fromImage(Picture(std::min(Size.width(), Size.height())));
}

// Size is in device pixels already (as QIcon::pixmap() asks); Scale is the ratio it is shown at.
QPixmap TTrayIconEngine::scaledPixmap(const QSize& Size, QIcon::Mode, QIcon::State, qreal Scale) {
    QPixmap Pm = QPixmap::fromImage(Picture(std::min(Size.width(), Size.height())));
    Pm.setDevicePixelRatio(Scale);
    return Pm;
}

void TTrayIconEngine::paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) {
    const qreal Scale = Painter->device() ? Painter->device()->devicePixelRatio() : 1.0;
    const int Side = std::min(Rect.width(), Rect.height());
    const QRect Square(Rect.x() + (Rect.width() - Side) / 2, Rect.y() + (Rect.height() - Side) / 2, Side, Side);
    Painter->drawPixmap(Square, scaledPixmap(Square.size() * Scale, Mode, State, Scale));
}

QSize TTrayIconEngine::actualSize(const QSize& Size, QIcon::Mode, QIcon::State) {
    const int Side = std::min(Size.width(), Size.height());
    return {Side, Side};
}

QList<QSize> TTrayIconEngine::availableSizes(QIcon::Mode, QIcon::State) { return Sizes(); }

QIconEngine* TTrayIconEngine::clone() const { return new TTrayIconEngine(Painter_); }

QString TTrayIconEngine::key() const { return QStringLiteral("TTrayIconEngine"); }

void TTrayIconEngine::virtual_hook(int Id, void* Data) {
    // QIcon::pixmap() with a device pixel ratio asks here, the size already in device pixels.
    if (Id == QIconEngine::ScaledPixmapHook) {
        auto& Arg = *static_cast<QIconEngine::ScaledPixmapArgument*>(Data);
        Arg.pixmap = QPixmap::fromImage(Picture(std::min(Arg.size.width(), Arg.size.height())));
        return;
    }
    QIconEngine::virtual_hook(Id, Data);
}

// ---- TVornTrayForm ----
namespace {
int TrayOverride = -1;  // -1: ask Qt; 0 or 1: fixed by a test
}  // namespace

void SetTrayAvailability(int State) { TrayOverride = State; }

TVornTrayForm::TVornTrayForm(QWidget* Parent) : TVornForm(Parent) {}
TVornTrayForm::~TVornTrayForm() = default;

bool TVornTrayForm::TrayAvailable() const {
    if (TrayOverride >= 0) return TrayOverride == 1;
    return WatcherPresent_ || XEmbedTrayAvailable();
}

// Asked only while no watcher is on the bus (and so Qt's icon, made then, is of the XEmbed kind).
bool TVornTrayForm::XEmbedTrayAvailable() const {
    return TrayIcon && !QtTrayIsDBus_ && QSystemTrayIcon::isSystemTrayAvailable();
}

void TVornTrayForm::FormCreate() {
    TVornForm::FormCreate();
    // The application's minimise handler is changeEvent() below.
    // A D-Bus tray host shows the application's name as the item's title: the title, as the tip.
    QCoreApplication::setApplicationName(ToQ(ApplicationTitle()));
    ShownIcon_ = QApplication::windowIcon();
    if (ShownIcon_.isNull()) {
        QImage Plain(16, 16, QImage::Format_RGB32);
        TVornTrayForm::TrayPicture()(Plain);
        ShownIcon_ = QIcon(QPixmap::fromImage(Plain));
    }
    TrayItem_ = new TStatusNotifierItem(
        ToQ(ApplicationTitle()), [this](QSystemTrayIcon::ActivationReason Reason) { TrayIconMessage(Reason); }, this);
    TrayItem_->SetIcon(ShownIcon_);
    WatcherPresent_ = StatusNotifierWatcherPresent();
    // With the tray fixed by a test, Qt's icon stands for the tray from the start.
    if (TrayOverride >= 0) MakeQtTrayIcon();
    FollowTray();
    WatchTrayHost();
}

// Qt picks its kind of tray at its first icon, once: a D-Bus one when a watcher is on the bus
// then, else XEmbed for good. Made only while no watcher is there, its icon serves the XEmbed
// trays, and every D-Bus host, also one that comes later, gets our own item. (Should a watcher
// have come meanwhile, Qt's icon is of the D-Bus kind and is never shown.)
void TVornTrayForm::MakeQtTrayIcon() {
    if (TrayIcon) return;
    TrayIcon = new QSystemTrayIcon(this);
    QtTrayIsDBus_ = StatusNotifierWatcherPresent();
    TrayIcon->setObjectName("TrayIcon");
    TrayIcon->setToolTip(ToQ(ApplicationTitle()));
    TrayIcon->setIcon(ShownIcon_);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, &TVornTrayForm::TrayIconMessage);
}

void TVornTrayForm::WatchTrayHost() {
    WatchTrayWindow();
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (!Bus.isConnected()) return;
    auto* Watcher = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"), Bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    // A panel that starts (or restarts) takes the name: the item registers with it at once.
    connect(Watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& NewOwner) {
                WatcherPresent_ = !NewOwner.isEmpty();
                FollowTray();
            });
}

// The X11 platform tells when the tray's window comes (its MANAGER message on the root window)
// or goes (the window's end), once Qt's icon has asked for the tray; other platforms have no
// XEmbed tray. (The interface is a QObject; its class is not public, so the pointer is taken as
// one.)
void TVornTrayForm::WatchTrayWindow() {
    if (TrayWindowWatched_) return;
    TrayWindowWatched_ = true;
    QObject* Native = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
    if (Native && Native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0)
        connect(Native, SIGNAL(systemTrayWindowChanged(QScreen*)), this, SLOT(FollowTrayNow()));
}

void TVornTrayForm::FollowTray() {
    if (!TrayItem_ || TrayClosed_) return;
    // Where the icon goes: a D-Bus host takes our item, else an XEmbed tray takes Qt's icon.
    // (With the tray fixed by a test, Qt's icon stands for the tray.)
    const bool Fixed = TrayOverride >= 0;
    const bool ToItem = !Fixed && WatcherPresent_;
    if (!ToItem) MakeQtTrayIcon();
    const bool ToQt = Fixed ? TrayOverride == 1 : !ToItem && XEmbedTrayAvailable();
    if (ToItem) {
        // Registers again with a watcher that is another one than before (a panel restart).
        if (!TrayItem_->Show()) WatcherPresent_ = false;
    } else {
        TrayItem_->Hide();
    }
    if (ToQt && !QtIconShown_) {
        // Shown anew so that Qt docks the icon into the tray that is there now.
        TrayIcon->hide();
        TrayIcon->show();
        QtIconShown_ = true;
    } else if (!ToQt && QtIconShown_) {
        QtIconShown_ = false;
        if (ToItem && TrayIcon) TrayIcon->hide();
    }
    const bool Available = (ToItem && TrayItem_->Shown()) || ToQt;
    if (Available && !IconAdded_) {
        IconAdded_ = true;
    } else if (!Available && IconAdded_) {
        // The tray went away (its panel ended): a window hidden in it could not be reached.
        IconAdded_ = false;
        if (isHidden()) TrayIconMessage(QSystemTrayIcon::Trigger);
    }
}

void TVornTrayForm::FollowTrayNow() {
    if (!TrayClosed_) FollowTray();
}

void TVornTrayForm::FormShow() {
    // Application.Restore: a window shown from the tray is never left minimised.
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
}

void TVornTrayForm::FormClose() {
    if (TrayIcon) TrayIcon->hide();
    QtIconShown_ = false;
    TrayClosed_ = true;
    if (TrayItem_) TrayItem_->Hide();
    IconAdded_ = false;
    TVornForm::FormClose();
}

TTrayPainter TVornTrayForm::TrayPicture() {
    // A yellow page in a black frame, column 0 left yellow; the frame one sixteenth of the side.
    return [](QImage& Bitmap) {
        const int Side = std::min(Bitmap.width(), Bitmap.height());
        const int Unit = std::max(1, Side / 16);
        QPainter P(&Bitmap);
        P.fillRect(0, 0, Side, Side, QColor(255, 255, 0));
        P.fillRect(Unit, 0, Side - Unit, Side, Qt::black);
        P.fillRect(2 * Unit, Unit, Side - 3 * Unit, Side - 2 * Unit, QColor(255, 255, 0));
    };
}

std::string TVornTrayForm::TrayPictureWords() { return "plain"; }

void TVornTrayForm::RefreshTrayIcon() {
    // A new QIcon every tick grows the pixmap cache without end: hand over only a change.
    std::string Words = TrayPictureWords();
    if (IconChanges_ > 0 && Words == ShownWords_) return;
    ShownWords_ = std::move(Words);
    ShownPainter_ = TrayPicture();
    Bitmap_ = QImage();
    ShownImage_ = QImage();
    ++IconChanges_;
    // The tray and the host get the picture drawn at the size they ask for.
    ShownIcon_ = QIcon(new TTrayIconEngine(ShownPainter_));
    if (TrayIcon) TrayIcon->setIcon(ShownIcon_);
    if (TrayItem_) TrayItem_->SetIcon(ShownIcon_);
}

const QImage& TVornTrayForm::TrayBitmap() const {
    if (Bitmap_.isNull() && ShownPainter_) {
        Bitmap_ = QImage(16, 16, QImage::Format_RGB32);
        Bitmap_.fill(Qt::white);
        ShownPainter_(Bitmap_);
    }
    return Bitmap_;
}

const QImage& TVornTrayForm::ShownTrayImage() const {
    // The colour of the bottom-left pixel becomes transparent, as with a masked image list.
    if (ShownImage_.isNull() && ShownPainter_) ShownImage_ = MaskedTrayImage(TrayBitmap());
    return ShownImage_;
}

void TVornTrayForm::TrayIconMessage(QSystemTrayIcon::ActivationReason Reason) {
    if (Reason == QSystemTrayIcon::Trigger) {
        show();
        if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    } else if (Reason == QSystemTrayIcon::Context) {
        hide();
    }
}

void TVornTrayForm::AppMinimize() { hide(); }

void TVornTrayForm::changeEvent(QEvent* Event) {
    TVornForm::changeEvent(Event);
    // Minimising leaves only the tray icon; without a tray the window stays on the task bar.
    if (Event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && TrayAvailable())
        QTimer::singleShot(0, this, [this] {
            if (windowState() & Qt::WindowMinimized) AppMinimize();
        });
}
