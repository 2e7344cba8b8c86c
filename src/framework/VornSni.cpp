// VornSni: the tray icon as a StatusNotifierItem of our own, over D-Bus.
#include "framework/VornSni.h"

#include "framework/VornTrayIcon.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QImage>
#include <QTimer>
#include <QtEndian>

namespace {
// Puts a tray icon on the session bus. Show exports the adaptor at the item path, takes the item's
// own bus name and registers that name with the watcher; hosts then read the adaptor's properties,
// which are worked out from the item's title and icon at each read. Presses come back as calls of
// the adaptor's slots and go on to Pressed_ as activation reasons. Shown_ and RegisteredWith_ are
// shared by Show, Hide and the delayed retries of Register, which use them to tell that they are
// out of date.
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");
}  // namespace

// One picture of the item: its size and ARGB32 pixels in network byte order.
struct TSniPixmap {
    int Width = 0;
    int Height = 0;
    QByteArray Pixels;
};
using TSniPixmaps = QList<TSniPixmap>;
// The tip: icon name, pictures, title, text.
struct TSniToolTip {
    QString IconName;
    TSniPixmaps Pixmaps;
    QString Title;
    QString Text;
};
// Lets QVariant carry the type, which the adaptor's properties need; sending it also needs the
// registration in the item's constructor.
Q_DECLARE_METATYPE(TSniPixmap)
Q_DECLARE_METATYPE(TSniPixmaps)
Q_DECLARE_METATYPE(TSniToolTip)

QDBusArgument& operator<<(QDBusArgument& A, const TSniPixmap& P) {
    // The order and types of the fields make the D-Bus signature (iiay); a changed order here must
    // be matched in the reader below.
    A.beginStructure();
    A << P.Width << P.Height << P.Pixels;
    A.endStructure();
    return A;
}
const QDBusArgument& operator>>(const QDBusArgument& A, TSniPixmap& P) {
    A.beginStructure();
    A >> P.Width >> P.Height >> P.Pixels;
    A.endStructure();
    return A;
}
QDBusArgument& operator<<(QDBusArgument& A, const TSniToolTip& T) {
    // Goes out as (sa(iiay)ss), the pictures through the operator for TSniPixmap.
    A.beginStructure();
    A << T.IconName << T.Pixmaps << T.Title << T.Text;
    A.endStructure();
    return A;
}
const QDBusArgument& operator>>(const QDBusArgument& A, TSniToolTip& T) {
    A.beginStructure();
    A >> T.IconName >> T.Pixmaps >> T.Title >> T.Text;
    A.endStructure();
    return A;
}

// The item's D-Bus face: org.kde.StatusNotifierItem on /StatusNotifierItem.
class TSniAdaptor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconName READ IconName)
    Q_PROPERTY(TSniPixmaps IconPixmap READ IconPixmap)
    Q_PROPERTY(QString OverlayIconName READ IconName)
    Q_PROPERTY(TSniPixmaps OverlayIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionIconName READ IconName)
    Q_PROPERTY(TSniPixmaps AttentionIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ IconName)
    Q_PROPERTY(TSniToolTip ToolTip READ ToolTip)
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
public:
    explicit TSniAdaptor(TStatusNotifierItem* Item) : QObject(Item), Item_(Item) {}
    QString Category() const { return QStringLiteral("ApplicationStatus"); }
    QString Id() const { return QCoreApplication::applicationName(); }
    QString Title() const { return Item_->Title_; }
    QString Status() const { return QStringLiteral("Active"); }
    int WindowId() const { return 0; }
    // Empty, so that a host turns to the pictures; the overlay, attention and movie names share
    // this getter.
    QString IconName() const { return QString(); }
    TSniPixmaps IconPixmap() const { return Pictures(Item_->Icon_); }
    TSniPixmaps NoPixmaps() const { return {}; }
    TSniToolTip ToolTip() const { return {QString(), {}, Item_->Title_, QString()}; }
    bool ItemIsMenu() const { return false; }

    // Every size the icon has, each drawn at its size.
    static TSniPixmaps Pictures(const QIcon& Icon) {
        TSniPixmaps List;
        if (Icon.isNull()) return List;
        QList<QSize> Sizes = Icon.availableSizes();
        // An icon that draws at any size may list none; the tray engine's sizes are used then.
        if (Sizes.isEmpty()) Sizes = TTrayIconEngine::Sizes();
        for (const QSize& S : Sizes) {
            const QImage Img = Icon.pixmap(S).toImage().convertToFormat(QImage::Format_ARGB32);
            if (Img.isNull()) continue;
            // Four bytes a pixel without padding between rows: a 22 x 22 picture takes 1936 bytes,
            // and row Y starts at Y * 88.
            TSniPixmap P{Img.width(), Img.height(), QByteArray(Img.width() * Img.height() * 4, Qt::Uninitialized)};
            // The conversion fixes the byte order on every machine: the pixel 0xFF112233 is sent
            // as FF 11 22 33.
            for (int Y = 0; Y < Img.height(); ++Y)
                qToBigEndian<quint32>(Img.constScanLine(Y), Img.width(), P.Pixels.data() + Y * Img.width() * 4);
            List << P;
        }
        return List;
    }

public slots:
    // The two numbers are the press's screen position, which is dropped; Pressed_ learns only the
    // kind of press.
    void Activate(int, int) { Item_->Pressed_(QSystemTrayIcon::Trigger); }
    void SecondaryActivate(int, int) { Item_->Pressed_(QSystemTrayIcon::MiddleClick); }
    void ContextMenu(int, int) { Item_->Pressed_(QSystemTrayIcon::Context); }
    // Does nothing, but being there it answers a host's call without an error.
    void Scroll(int, const QString&) {}

signals:
    // The names are those of the D-Bus interface, and ExportAllSignals carries them to the bus;
    // after NewIcon a host reads IconPixmap again.
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& Status);

private:
    // Not owned: the item is this object's parent and deletes it.
    TStatusNotifierItem* Item_;
};

bool StatusNotifierWatcherPresent() {
    QDBusConnection Bus = QDBusConnection::sessionBus();
    // Waits for the bus daemon's answer; a failed query gives false.
    return Bus.isConnected() && Bus.interface() && Bus.interface()->isServiceRegistered(WatcherService).value();
}

TStatusNotifierItem::TStatusNotifierItem(const QString& Title,
                                         std::function<void(QSystemTrayIcon::ActivationReason)> Pressed,
                                         QObject* Parent)
    : QObject(Parent), Title_(Title), Pressed_(std::move(Pressed)) {
    // Has to come before Show exports the adaptor, since QtDBus cannot send types it does not
    // know.
    qDBusRegisterMetaType<TSniPixmap>();
    qDBusRegisterMetaType<TSniPixmaps>();
    qDBusRegisterMetaType<TSniToolTip>();
    Adaptor_ = new TSniAdaptor(this);
    // A bus name of its own: the hosts know an item by it. (Qt's own items count from 1.)
    Service_ = QStringLiteral("org.kde.StatusNotifierItem-%1-0").arg(QCoreApplication::applicationPid());
}

TStatusNotifierItem::~TStatusNotifierItem() { Hide(); }

// Before Show the icon is only stored; hosts fetch it when they read the properties.
void TStatusNotifierItem::SetIcon(const QIcon& Icon) {
    Icon_ = Icon;
    if (Shown_) emit static_cast<TSniAdaptor*>(Adaptor_)->NewIcon();
}

// May be called again while shown: the export is skipped, and only a new watcher is registered
// with. True means the item is on the bus, even when no watcher runs yet.
bool TStatusNotifierItem::Show() {
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (!Bus.isConnected()) return false;
    if (!Shown_) {
        // The object goes out before the name, so a host that sees the name finds the item behind
        // it. On failure Shown_ stays false and a later Show starts afresh.
        if (!Bus.registerObject(ItemPath, Adaptor_,
                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                    QDBusConnection::ExportAllProperties))
            return false;
        Bus.registerService(Service_);
        Shown_ = true;
        RegisteredWith_.clear();
    }
    // The owner is the watcher's unique connection name, so a restarted watcher differs (say
    // :1.20, then :1.57) and is told of the item again. No watcher gives an empty owner.
    const QString Owner = Bus.interface()->serviceOwner(WatcherService).value();
    if (!Owner.isEmpty() && Owner != RegisteredWith_) {
        RegisteredWith_ = Owner;
        Register(0);
    }
    return true;
}

// Asynchronous: a watcher that does not answer never holds the window up. A watcher that took
// its name a moment before its object is there is asked again, a few times.
void TStatusNotifierItem::Register(int Attempt) {
    QDBusMessage Call = QDBusMessage::createMethodCall(WatcherService, WatcherPath, WatcherService,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    Call << Service_;
    auto* Pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(Call, 2000), this);
    // Kept by value, to notice on the reply that Hide or another watcher has since changed
    // RegisteredWith_.
    const QString Watcher = RegisteredWith_;
    connect(Pending, &QDBusPendingCallWatcher::finished, this, [this, Attempt, Watcher](QDBusPendingCallWatcher* W) {
        W->deleteLater();
        // Attempts run from 0 to 4, so at most five calls are made, each retry 500 ms after an
        // error.
        if (!W->isError() || !Shown_ || Watcher != RegisteredWith_ || Attempt >= 4) return;
        QTimer::singleShot(500, this, [this, Attempt, Watcher] {
            // Tested again because Hide or a new watcher may have come during the 500 ms.
            if (Shown_ && Watcher == RegisteredWith_) Register(Attempt + 1);
        });
    });
}

void TStatusNotifierItem::Hide() {
    if (!Shown_) return;
    // Cleared first, so that a late reply or waiting retry stops; the emptied RegisteredWith_
    // makes the next Show register again.
    Shown_ = false;
    RegisteredWith_.clear();
    QDBusConnection Bus = QDBusConnection::sessionBus();
    Bus.unregisterService(Service_);
    Bus.unregisterObject(ItemPath);
}

#include "VornSni.moc"
