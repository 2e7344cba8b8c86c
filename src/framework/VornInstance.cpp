#include "framework/VornInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <climits>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray ShowRequest = "show\n";
const QByteArray ShowReply = "ok\n";

std::string CurrentDir() {
    std::vector<char> Buf(PATH_MAX);
    return getcwd(Buf.data(), Buf.size()) ? std::string(Buf.data()) : std::string("/");
}

// "." and ".." and repeated "/" folded away, textually.
std::string FoldPath(const std::string& Absolute) {
    std::vector<std::string> Parts;
    size_t Pos = 0;
    while (Pos <= Absolute.size()) {
        size_t Next = Absolute.find('/', Pos);
        if (Next == std::string::npos) Next = Absolute.size();
        std::string Part = Absolute.substr(Pos, Next - Pos);
        if (Part == "..") {
            if (!Parts.empty()) Parts.pop_back();
        } else if (!Part.empty() && Part != ".") {
            Parts.push_back(Part);
        }
        Pos = Next + 1;
    }
    std::string Result;
    for (const auto& P : Parts) Result += "/" + P;
    return Result.empty() ? std::string("/") : Result;
}

std::string Realpath(const std::string& Name) {
    char Buf[PATH_MAX];
    return realpath(Name.c_str(), Buf) ? std::string(Buf) : std::string();
}

std::string DirPart(const std::string& Path) {
    const auto Slash = Path.rfind('/');
    return Slash == 0 ? std::string("/") : Path.substr(0, Slash);
}

}  // namespace

std::string RealDataPath(const std::string& FileName) {
    std::string Name = FileName.empty() || FileName[0] == '/' ? FileName : CurrentDir() + "/" + FileName;
    // A link whose file is not there yet (the first save creates it behind the link) stands
    // for the place it points to, so a start before and a start after that save agree.
    for (int Hops = 0; Hops < 40; ++Hops) {
        struct stat St;
        if (lstat(Name.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) break;
        char Buf[PATH_MAX];
        const ssize_t N = readlink(Name.c_str(), Buf, sizeof Buf - 1);
        if (N <= 0) break;
        const std::string Target(Buf, static_cast<size_t>(N));
        Name = Target[0] == '/' ? Target : DirPart(Name) + "/" + Target;
    }
    const std::string Whole = Realpath(Name);
    if (!Whole.empty()) return Whole;
    const std::string Folded = FoldPath(Name);
    const std::string Dir = Realpath(DirPart(Folded));
    if (Dir.empty()) return Folded;
    return (Dir == "/" ? std::string() : Dir) + "/" + Folded.substr(Folded.rfind('/') + 1);
}

TInstanceLock::TInstanceLock(const std::string& DataFileName, const QString& RuntimeDir) {
    const QString Dir =
        RuntimeDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : RuntimeDir;
    if (Dir.isEmpty()) return;
    const std::string Real = RealDataPath(DataFileName);
    const QByteArray Key = QCryptographicHash::hash(QByteArray(Real.data(), static_cast<qsizetype>(Real.size())),
                                                    QCryptographicHash::Sha256)
                               .toHex()
                               .left(32);
    const QString Base = QDir(Dir).filePath("ormelo-" + QString::fromLatin1(Key));
    LockName_ = Base + ".lock";
    ServerName_ = Base + ".sock";
    Lock_ = std::make_unique<QLockFile>(LockName_);
    // The lock lasts as long as the program, however long: only a dead owner makes it stale.
    Lock_->setStaleLockTime(0);
    // A moment's wait lets a program that is just closing give the lock up.
    if (Lock_->tryLock(200)) {
        State_ = isHeld;
        return;
    }
    State_ = Lock_->error() == QLockFile::LockFailedError ? isRunning : isNoLock;
}

TInstanceLock::~TInstanceLock() {
    if (Server_) {
        Server_->close();
        delete Server_;
    }
    // The lock goes with Lock_.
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
        if (Lock_->tryLock(0)) {
            State_ = isHeld;
            return false;
        }
        if (Lock_->error() != QLockFile::LockFailedError) {
            State_ = isNoLock;
            return false;
        }
        if (Clock.elapsed() >= TimeoutMs) return false;
        QThread::msleep(100);
    }
}
