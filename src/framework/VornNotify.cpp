// VornNotify: desktop notifications over D-Bus, and the sender seam that tests replace.
#include "framework/VornNotify.h"

#include "framework/VornDesktop.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QHash>
#include <QImage>

#include <vector>

namespace {
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// A service that has not answered by then is taken as missing.
constexpr int AnswerTimeout = 2000;
// The picture's side in the notice.
constexpr int PictureSide = 48;

TNoticeSender& Sender() {
    static TNoticeSender S;
    return S;
}
}  // namespace

// The "image-data" hint: width, height, row stride, alpha, bits per sample, channels, RGBA bytes.
struct TNoticeImage {
    QImage Image;
};
Q_DECLARE_METATYPE(TNoticeImage)

QDBusArgument& operator<<(QDBusArgument& A, const TNoticeImage& N) {
    const QImage Img = N.Image.convertToFormat(QImage::Format_RGBA8888);
    A.beginStructure();
    A << Img.width() << Img.height() << int(Img.bytesPerLine()) << true << 8 << 4
      << QByteArray(reinterpret_cast<const char*>(Img.constBits()), int(Img.sizeInBytes()));
    A.endStructure();
    return A;
}
const QDBusArgument& operator>>(const QDBusArgument& A, TNoticeImage&) { return A; }

namespace {
// Talks to the service: asks what it can do, sends the notice, and follows its action.
class TNotifications : public QObject {
    Q_OBJECT
public:
    static TNotifications& Instance() {
        static auto* N = new TNotifications(QCoreApplication::instance());
        return *N;
    }

    void Send(const TNoticeComposer& Compose, const TNoticeReplies& Replies) {
        QDBusConnection Bus = QDBusConnection::sessionBus();
        if (!Bus.isConnected()) {
            if (Replies.Done) Replies.Done();
            return;
        }
        Listen(Bus);
        // What it can do decides whether the body is markup.
        QDBusMessage Ask = QDBusMessage::createMethodCall(Service, Path, Interface, "GetCapabilities");
        auto* Pending = new QDBusPendingCallWatcher(Bus.asyncCall(Ask, AnswerTimeout), this);
        connect(Pending, &QDBusPendingCallWatcher::finished, this,
                [this, Compose, Replies](QDBusPendingCallWatcher* W) {
                    W->deleteLater();
                    const QDBusPendingReply<QStringList> Caps = *W;
                    if (Caps.isError()) {
                        NotTaken(Replies);
                        return;
                    }
                    TDesktopNotice Notice;
                    const bool Any = Compose(Notice);
                    if (Notice.Closes != 0) Close(Notice.Closes);
                    if (!Any) {
                        if (Replies.Done) Replies.Done();
                        return;
                    }
                    Notify(Notice, Replies, Caps.value());
                });
    }

private:
    explicit TNotifications(QObject* Parent) : QObject(Parent) { qDBusRegisterMetaType<TNoticeImage>(); }

    void Listen(QDBusConnection& Bus) {
        if (Listening_) return;
        Listening_ = true;
        Bus.connect(Service, Path, Interface, "ActionInvoked", this, SLOT(ActionInvoked(uint, QString)));
        Bus.connect(Service, Path, Interface, "NotificationClosed", this, SLOT(NotificationClosed(uint, uint)));
        // A service that comes after us (a desktop whose notification daemon starts late).
        auto* Watch = new QDBusServiceWatcher(Service, Bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(Watch, &QDBusServiceWatcher::serviceRegistered, this, [this] {
            std::vector<std::function<void()>> Waiting;
            Waiting.swap(Waiting_);
            for (const auto& Appeared : Waiting) Appeared();
        });
    }

    // No service took the notice: the sender hears of the next one to come.
    void NotTaken(const TNoticeReplies& Replies) {
        if (Replies.Appeared) Waiting_.push_back(Replies.Appeared);
        if (Replies.Done) Replies.Done();
    }

    void Close(uint32_t Id) {
        QDBusMessage Call = QDBusMessage::createMethodCall(Service, Path, Interface, "CloseNotification");
        Call << uint(Id);
        // A notice that is gone already gives an error, which tells nothing.
        QDBusConnection::sessionBus().asyncCall(Call, AnswerTimeout);
    }

    void Notify(const TDesktopNotice& Notice, const TNoticeReplies& Replies, const QStringList& Caps) {
        const QString Body = Caps.contains("body-markup") ? Notice.Body.toHtmlEscaped() : Notice.Body;
        QStringList Actions;
        if (!Notice.Action.isEmpty()) Actions << "default" << Notice.Action;
        QVariantMap Hints;
        Hints["desktop-entry"] = QString::fromLatin1(DesktopFileName);
        if (!Notice.Icon.isNull()) {
            const QImage Picture = Notice.Icon.pixmap(PictureSide).toImage();
            if (!Picture.isNull()) Hints["image-data"] = QVariant::fromValue(TNoticeImage{Picture});
        }
        QDBusMessage Call = QDBusMessage::createMethodCall(Service, Path, Interface, "Notify");
        Call << QCoreApplication::applicationName() << uint(0) << QString::fromLatin1(IconName) << Notice.Summary
             << Body << Actions << Hints << int(-1);
        auto* Pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(Call, AnswerTimeout), this);
        connect(Pending, &QDBusPendingCallWatcher::finished, this, [this, Replies](QDBusPendingCallWatcher* W) {
            W->deleteLater();
            const QDBusPendingReply<uint> Id = *W;
            if (Id.isError()) {
                NotTaken(Replies);
                return;
            }
            if (Replies.Action) Actions_.insert(Id.value(), Replies.Action);
            if (Replies.Shown) Replies.Shown(Id.value());
            if (Replies.Done) Replies.Done();
        });
    }

private slots:
    void ActionInvoked(uint Id, const QString& Key) {
        const auto It = Actions_.find(Id);
        if (It == Actions_.end() || Key != "default") return;
        const std::function<void()> Action = It.value();
        Action();
    }
    void NotificationClosed(uint Id, uint) { Actions_.remove(Id); }

private:
    bool Listening_ = false;
    QHash<uint, std::function<void()>> Actions_;
    // The senders of notices that no service took, waiting for one to appear.
    std::vector<std::function<void()>> Waiting_;
};
}  // namespace

void SetNoticeSender(TNoticeSender S) { Sender() = std::move(S); }

void SendNotice(TNoticeComposer Compose, TNoticeReplies Replies) {
    if (Sender()) {
        Sender()(Compose, Replies);
        return;
    }
    TNotifications::Instance().Send(Compose, Replies);
}

#include "VornNotify.moc"
