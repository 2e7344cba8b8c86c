// VornTrayForm: TVornTrayForm, the base window that lives in the system tray.
#include "framework/VornTrayForm.h"

#include "framework/VornSni.h"
#include "framework/VornText.h"
#include "lib/VornWin.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

#include <algorithm>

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
    } else if (Reason == QSystemTrayIcon::MiddleClick) {
        // The middle press hides a shown window and shows a hidden one: a panel that keeps the
        // right press for its own menu (Xfce's) hides the window through it.
        TrayIconMessage(isVisible() && !(windowState() & Qt::WindowMinimized) ? QSystemTrayIcon::Context
                                                                              : QSystemTrayIcon::Trigger);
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
