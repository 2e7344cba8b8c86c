// VornInstance: one program per data file: a lock, and a local socket that takes over a second start.
#include "framework/VornInstance.h"

#include "rtl/FileIdentity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray ShowRequest = "show\n";
const QByteArray ShowReply = "ok\n";

std::string Realpath(const std::string& Name) {
    char Buf[PATH_MAX];
    return realpath(Name.c_str(), Buf) ? std::string(Buf) : std::string();
}

QByteArray Local(const QString& Name) { return QFile::encodeName(Name); }

// Where the locks lie: the user's runtime folder; without one of the user's own (not set, and
// Qt's fallback refused, say because another user made it first) a private folder of the user's
// own, in the cache or else in the configuration folder (UserLockFolder). Usable is false when
// none is the user's alone; the cache's folder is then named as the one tried.
QString LockFolder(bool& Usable) {
    const QString Run = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    Usable = true;
    if (!Run.isEmpty()) return Run;
    const std::string Own = UserLockFolder();
    Usable = !Own.empty();
    if (Usable) return QFile::decodeName(QByteArray::fromStdString(Own));
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/ormelo";
}

// What the lock file tells a reader: the holder's process, program and machine, in the form
// that Qt's lock files use, so that an older Ormelo sees a live holder too.
QByteArray HolderText() {
    char Host[256] = {};
    gethostname(Host, sizeof Host - 1);
    const std::string Exe = Realpath("/proc/self/exe");
    return QByteArray::number(getpid()) + "\n" + QByteArray::fromStdString(Exe.substr(Exe.rfind('/') + 1)) + "\n" +
           QByteArray(Host) + "\n";
}

}  // namespace

TInstanceLock::TInstanceLock(const std::string& DataFile, const QString& RuntimeDir) {
    bool Usable = true;
    const QString Dir = RuntimeDir.isEmpty() ? LockFolder(Usable) : RuntimeDir;
    const std::string Real = RealDataPath(DataFile);
    const QByteArray Key = QCryptographicHash::hash(QByteArray(Real.data(), static_cast<qsizetype>(Real.size())),
                                                    QCryptographicHash::Sha256)
                               .toHex()
                               .left(32);
    const QString Base = QDir(Dir).filePath("ormelo-" + QString::fromLatin1(Key));
    LockName_ = Base + ".lock";
    ServerName_ = Base + ".sock";
    if (!Usable) return;
    // A moment's wait lets a program that is just closing give the lock up.
    QElapsedTimer Clock;
    Clock.start();
    while ((State_ = TryTake()) == isRunning && Clock.elapsed() < 200) QThread::msleep(20);
}

TInstanceLock::~TInstanceLock() { Release(); }

void TInstanceLock::Release() {
    if (Server_) {
        Server_->close();
        delete Server_;
        Server_ = nullptr;
    }
    if (LockFd_ < 0) return;
    // The file goes while it is still locked, and only when it is still ours under that name:
    // a start that opened it meanwhile finds it gone after its lock and makes a new one.
    const QByteArray Name = Local(LockName_);
    if (TFileIdentity::OfDescriptor(LockFd_).SameFile(TFileIdentity::OfEntry(Name.toStdString())))
        ::unlink(Name.constData());
    ::close(LockFd_);
    LockFd_ = -1;
    State_ = isNoLock;
}

TInstanceLock::TState TInstanceLock::TryTake() {
    if (LockFd_ >= 0) return isHeld;
    const QByteArray Name = Local(LockName_);
    // A few rounds: each one that finds a stale entry removes it and tries again.
    for (int Round = 0; Round < 5; ++Round) {
        int Fd = ::open(Name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        if (Fd < 0 && errno == EACCES) Fd = ::open(Name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        struct stat Named;
        if (Fd < 0) {
            // A link (to nowhere or anywhere), some other entry that is no file, or a file that
            // cannot be opened at all stands at the lock's place: no program of ours holds it.
            const bool Foreign = errno == ELOOP || errno == EACCES || errno == ENXIO || errno == EOPNOTSUPP;
            if (Foreign && lstat(Name.constData(), &Named) == 0 && !S_ISDIR(Named.st_mode) &&
                ::unlink(Name.constData()) == 0)
                continue;
            return isNoLock;
        }
        struct stat Open;
        if (fstat(Fd, &Open) != 0) {
            ::close(Fd);
            return isNoLock;
        }
        if (flock(Fd, LOCK_EX | LOCK_NB) != 0) {
            const int Error = errno;
            ::close(Fd);
            return Error == EWOULDBLOCK ? isRunning : isNoLock;
        }
        // Locked: an entry that is no plain file of ours for writing, or that its last holder
        // removed between our opening and our lock, is not the lock: away with it and again.
        const bool Current = TFileIdentity::FromStat(Open).SameFile(TFileIdentity::OfEntry(Name.toStdString()));
        if (!Current || !S_ISREG(Open.st_mode) || (fcntl(Fd, F_GETFL) & O_ACCMODE) != O_RDWR) {
            if (Current) ::unlink(Name.constData());
            ::close(Fd);
            continue;
        }
        // What the file tells is for people and older versions; the lock is the kernel's, so a
        // failed write changes nothing.
        const QByteArray Text = HolderText();
        [[maybe_unused]] const bool Told =
            ftruncate(Fd, 0) == 0 && ::write(Fd, Text.constData(), static_cast<size_t>(Text.size())) == Text.size();
        LockFd_ = Fd;
        return isHeld;
    }
    return isNoLock;
}

bool TInstanceLock::Listen(std::function<void()> Show) {
    if (State_ != isHeld) return false;
    Show_ = std::move(Show);
    if (!Server_) {
        // A socket file left by a killed program: the lock says it is nobody's now.
        QLocalServer::removeServer(ServerName_);
        Server_ = new QLocalServer(this);
        Server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(Server_, &QLocalServer::newConnection, this, &TInstanceLock::Answer);
    }
    return Server_->isListening() || Server_->listen(ServerName_);
}

void TInstanceLock::Answer() {
    while (QLocalSocket* Peer = Server_->nextPendingConnection()) {
        connect(Peer, &QLocalSocket::disconnected, Peer, &QObject::deleteLater);
        connect(Peer, &QLocalSocket::readyRead, this, [this, Peer] {
            // Only the one short request is understood; anything else is dropped unread.
            if (Peer->bytesAvailable() > 64) {
                Peer->abort();
                return;
            }
            if (!Peer->canReadLine()) return;
            const bool Show = Peer->readLine() == ShowRequest;
            if (Show) Peer->write(ShowReply);
            Peer->disconnectFromServer();
            // The showing may open a box with its own event loop: it runs from the main loop
            // once this connection is done with.
            if (Show)
                QTimer::singleShot(0, this, [this] {
                    if (Show_) Show_();
                });
        });
    }
}

bool TInstanceLock::AskToShow(int TimeoutMs) {
    if (State_ != isRunning) return false;
    QElapsedTimer Clock;
    Clock.start();
    for (;;) {
        QLocalSocket Socket;
        Socket.connectToServer(ServerName_);
        if (Socket.waitForConnected(1000)) {
            Socket.write(ShowRequest);
            if (Socket.waitForBytesWritten(1000)) {
                // The reply tells that the request was read; a program busy in a long step may
                // answer late, and the request still stands.
                Socket.waitForReadyRead(5000);
                Socket.disconnectFromServer();
                return true;
            }
        }
        // The running program may be starting (no socket yet) or just ending (the lock free).
        State_ = TryTake();
        if (State_ != isRunning) return false;
        if (Clock.elapsed() >= TimeoutMs) return false;
        QThread::msleep(100);
    }
}
