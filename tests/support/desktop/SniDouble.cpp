// A StatusNotifierWatcher of our own for the desktop tests, and a probe of the items that
// register with it, on the session bus (a private one: the tests start it with dbus-run-session).
//
//   SniDouble watcher           be org.kde.StatusNotifierWatcher with a host registered; print
//                               "registered SERVICE" and "unregistered SERVICE" as items come and go
//   SniDouble props SERVICE     print the item's Title, Id, Status, ToolTip (its title) and
//                               IconPixmap (the sizes, WxH, in the order given), one "Key=value" a line
//   SniDouble call SERVICE M    call the item's method M (Activate, ContextMenu) at 0,0
//   SniDouble pixmaps SERVICE DIR   save each IconPixmap as DIR/icon-WxH.png
//   SniDouble notifications [silent]   be org.freedesktop.Notifications: print each Notify as
//                               "notify ID|APP|ICON|SUMMARY|BODY|ACTIONS|IMAGE" (the body's line feeds
//                               as "\n", actions joined by ",", the image-data hint as WxH); silent:
//                               never answer
//   SniDouble invoke ID KEY     make the notification double send ActionInvoked(ID, KEY)
//   SniDouble answer            make a silent notification double answer from now on
//   SniDouble resume            on the system bus (DBUS_SYSTEM_BUS_ADDRESS), be org.freedesktop.login1
//                               and send PrepareForSleep(false), as logind does after a suspend
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QtEndian>

#include <cstdio>

namespace {
const char* const WatcherService = "org.kde.StatusNotifierWatcher";
const char* const WatcherPath = "/StatusNotifierWatcher";
const char* const ItemInterface = "org.kde.StatusNotifierItem";
const char* const ItemPath = "/StatusNotifierItem";

void Say(const QString& Line) {
    std::printf("%s\n", qPrintable(Line));
    std::fflush(stdout);
}
}  // namespace

class TWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
public:
    explicit TWatcher(QDBusConnection Bus)
        : Bus_(Bus), Owners_(QString(), Bus, QDBusServiceWatcher::WatchForUnregistration) {
        connect(&Owners_, &QDBusServiceWatcher::serviceUnregistered, this, &TWatcher::Gone);
    }
    QStringList RegisteredStatusNotifierItems() const { return Items_; }
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& Service) {
        // An item names its bus name, or only its object path on the caller's connection.
        const QString Name = Service.startsWith('/') ? message().service() : Service;
        if (!Items_.contains(Name)) Items_ << Name;
        Owners_.addWatchedService(Name);
        Say("registered " + Name);
        emit StatusNotifierItemRegistered(Name);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& Service);
    void StatusNotifierItemUnregistered(const QString& Service);
    void StatusNotifierHostRegistered();

private:
    void Gone(const QString& Name) {
        Items_.removeAll(Name);
        Owners_.removeWatchedService(Name);
        Say("unregistered " + Name);
        emit StatusNotifierItemUnregistered(Name);
    }
    QDBusConnection Bus_;
    QDBusServiceWatcher Owners_;
    QStringList Items_;
};

// The notification service's double. Its test interface makes it send ActionInvoked.
class TNotifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit TNotifications(bool Silent) : Silent_(Silent) {}
    void Answer() { Silent_ = false; }

public slots:
    QStringList GetCapabilities() {
        if (Silent_) setDelayedReply(true);
        return {"body", "body-markup", "actions"};
    }
    uint Notify(const QString& App, uint, const QString& Icon, const QString& Summary, const QString& Body,
                const QStringList& Actions, const QVariantMap& Hints, int) {
        if (Silent_) {
            setDelayedReply(true);
            return 0;
        }
        QString Image = "none";
        if (Hints.contains("image-data")) {
            const QDBusArgument A = Hints["image-data"].value<QDBusArgument>();
            int W = 0, H = 0, Stride = 0, Bits = 0, Channels = 0;
            bool Alpha = false;
            QByteArray Data;
            A.beginStructure();
            A >> W >> H >> Stride >> Alpha >> Bits >> Channels >> Data;
            A.endStructure();
            Image = QString("%1x%2").arg(W).arg(H);
            if (Data.size() != Stride * H) Image += "-bad";
        }
        Say(QString("notify %1|%2|%3|%4|%5|%6|%7")
                .arg(++Last_)
                .arg(App, Icon, Summary, QString(Body).replace('\n', "\\n"), Actions.join(','), Image));
        return Last_;
    }
    void CloseNotification(uint) {}
    QString GetServerInformation(QString& Vendor, QString& Version, QString& ProtocolVersion) {
        Vendor = "test";
        Version = "1";
        ProtocolVersion = "1.2";
        return "SniDouble";
    }

signals:
    void ActionInvoked(uint Id, const QString& Key);
    void NotificationClosed(uint Id, uint Reason);

private:
    bool Silent_;
    uint Last_ = 0;
};

class TNotificationsControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.ormelo.Test")
public:
    explicit TNotificationsControl(TNotifications* N) : N_(N) {}
public slots:
    void Invoke(uint Id, const QString& Key) {
        emit N_->ActionInvoked(Id, Key);
        emit N_->NotificationClosed(Id, 2);
    }
    void Answer() { N_->Answer(); }

private:
    TNotifications* N_;
};

namespace {
QDBusMessage Call(const QString& Service, const QString& Interface, const QString& Method, const QVariantList& Args) {
    QDBusMessage M = QDBusMessage::createMethodCall(Service, ItemPath, Interface, Method);
    M.setArguments(Args);
    return QDBusConnection::sessionBus().call(M, QDBus::Block, 5000);
}

// A property of the item; a D-Bus error ends the probe with status 1.
QVariant Property(const QString& Service, const QString& Name) {
    const QDBusMessage R = Call(Service, "org.freedesktop.DBus.Properties", "Get", {QString(ItemInterface), Name});
    if (R.type() != QDBusMessage::ReplyMessage || R.arguments().isEmpty()) {
        Say("error " + Name + ": " + R.errorMessage());
        std::exit(1);
    }
    return R.arguments().at(0).value<QDBusVariant>().variant();
}

// a(iiay): each picture's size and its ARGB32 pixels in network byte order.
QList<QImage> ReadPictures(const QDBusArgument& A) {
    QList<QImage> Images;
    A.beginArray();
    while (!A.atEnd()) {
        int W = 0, H = 0;
        QByteArray Data;
        A.beginStructure();
        A >> W >> H >> Data;
        A.endStructure();
        QImage Img(W, H, QImage::Format_ARGB32);
        if (Data.size() == W * H * 4) qFromBigEndian<quint32>(Data.constData(), W * H, Img.bits());
        Images << Img;
    }
    A.endArray();
    return Images;
}
QList<QImage> Pixmaps(const QVariant& Value) { return ReadPictures(Value.value<QDBusArgument>()); }

// (sa(iiay)ss): icon name, pictures, title, text.
QString ToolTipTitle(const QVariant& Value) {
    const QDBusArgument A = Value.value<QDBusArgument>();
    QString Icon, Title, Text;
    A.beginStructure();
    A >> Icon;
    ReadPictures(A);
    A >> Title >> Text;
    A.endStructure();
    return Title;
}

int Props(const QString& Service) {
    for (const char* Name : {"Title", "Id", "Status"}) Say(QString(Name) + "=" + Property(Service, Name).toString());
    Say("ToolTip=" + ToolTipTitle(Property(Service, "ToolTip")));
    QStringList Sizes;
    for (const QImage& Img : Pixmaps(Property(Service, "IconPixmap")))
        Sizes << QString("%1x%2").arg(Img.width()).arg(Img.height());
    Say("IconPixmap=" + Sizes.join(' '));
    return 0;
}

int SavePixmaps(const QString& Service, const QString& Dir) {
    QDir().mkpath(Dir);
    for (const QImage& Img : Pixmaps(Property(Service, "IconPixmap")))
        if (!Img.save(QString("%1/icon-%2x%3.png").arg(Dir).arg(Img.width()).arg(Img.height()))) return 1;
    return 0;
}

int CallMethod(const QString& Service, const QString& Method) {
    const QDBusMessage R = Call(Service, ItemInterface, Method, {0, 0});
    if (R.type() == QDBusMessage::ErrorMessage) {
        Say("error " + Method + ": " + R.errorMessage());
        return 1;
    }
    return 0;
}

int Watch() {
    QDBusConnection Bus = QDBusConnection::sessionBus();
    auto* W = new TWatcher(Bus);
    if (!Bus.registerObject(WatcherPath, W,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !Bus.registerService(WatcherService)) {
        Say("error: cannot become the watcher: " + Bus.lastError().message());
        return 1;
    }
    Say("watching");
    return QCoreApplication::exec();
}
int Notifications(bool Silent) {
    QDBusConnection Bus = QDBusConnection::sessionBus();
    auto* N = new TNotifications(Silent);
    auto* Control = new TNotificationsControl(N);
    if (!Bus.registerObject("/org/freedesktop/Notifications", N,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !Bus.registerObject("/Test", Control, QDBusConnection::ExportAllSlots) ||
        !Bus.registerService("org.freedesktop.Notifications")) {
        Say("error: cannot be the notification service: " + Bus.lastError().message());
        return 1;
    }
    Say("notifying");
    return QCoreApplication::exec();
}

// Calls a method of the notification double's test interface.
int Control(const QString& Method, const QVariantList& Args) {
    QDBusMessage M =
        QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/Test", "org.ormelo.Test", Method);
    M.setArguments(Args);
    const QDBusMessage R = QDBusConnection::sessionBus().call(M, QDBus::Block, 5000);
    if (R.type() == QDBusMessage::ErrorMessage) {
        Say("error " + Method + ": " + R.errorMessage());
        return 1;
    }
    return 0;
}

int Resume() {
    QDBusConnection Bus = QDBusConnection::systemBus();
    if (!Bus.isConnected() || !Bus.registerService("org.freedesktop.login1")) {
        Say("error: cannot be logind on the system bus");
        return 1;
    }
    // A moment for the listeners to hear of the name's new owner.
    QTimer::singleShot(500, [Bus]() mutable {
        QDBusMessage S =
            QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
        S << false;
        Bus.send(S);
        QTimer::singleShot(500, [] { QCoreApplication::quit(); });
    });
    return QCoreApplication::exec();
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    const QStringList Args = App.arguments();
    if (Args.value(1) == "resume") return Resume();
    if (!QDBusConnection::sessionBus().isConnected()) {
        Say("error: no session bus");
        return 1;
    }
    const QString Mode = Args.value(1);
    if (Mode == "watcher") return Watch();
    if (Mode == "notifications") return Notifications(Args.value(2) == "silent");
    if (Mode == "invoke" && Args.size() == 4) return Control("Invoke", {Args[2].toUInt(), Args[3]});
    if (Mode == "answer") return Control("Answer", {});
    if (Mode == "props" && Args.size() == 3) return Props(Args[2]);
    if (Mode == "call" && Args.size() == 4) return CallMethod(Args[2], Args[3]);
    if (Mode == "pixmaps" && Args.size() == 4) return SavePixmaps(Args[2], Args[3]);
    Say("usage: SniDouble watcher | props SERVICE | call SERVICE METHOD | pixmaps SERVICE DIR | notifications "
        "[silent] | invoke ID KEY | answer | resume");
    return 2;
}

#include "SniDouble.moc"
