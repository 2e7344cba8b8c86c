// VornInstance: one program per data file: a lock, and a local socket that takes over a second start.
//
// One program per data file. The first start on a data file holds a lock in the user's runtime
// folder, keyed by the file's real path (links resolved), and listens on a local socket beside
// it. A second start on the same file finds the lock held, asks the running program over the
// socket to show its window and ends. Different data files have different keys and run side by
// side. The lock is the kernel's lock on the open lock file, which goes with its holder: a lock
// file that no live program holds is stale whatever it contains (empty, garbage, a link) and is
// taken over. Without a runtime folder of the user's own the lock lies in a private folder in the
// user's cache ($XDG_CACHE_HOME/ormelo), or where that is not the user's own, in the user's
// configuration folder ($XDG_CONFIG_HOME/ormelo); without any, the program runs without a lock.
#pragma once

#include "lib/VornFiles.h"

#include <QObject>

#include <functional>
#include <string>

class QLocalServer;

class TInstanceLock : public QObject {
    Q_OBJECT
public:
    enum TState {
        isHeld,     // this program holds the lock: it is the one program on the data file
        isRunning,  // another running program holds it
        isNoLock    // no lock can be made here (no folder of the user's own, no right to write it)
    };

    // Takes the lock of the data file, waiting a moment for a program that is just ending.
    // RuntimeDir empty: the user's runtime folder, or a private folder of the user's (UserLockFolder).
    explicit TInstanceLock(const std::string& DataFile, const QString& RuntimeDir = QString());
    ~TInstanceLock() override;

    TState State() const { return State_; }
    bool Held() const { return State_ == isHeld; }

    // With the lock held: answers the requests of later starts by running Show (the same
    // showing as a left press on the tray icon). False when the socket cannot be opened.
    bool Listen(std::function<void()> Show);
    // Without the lock: asks the running program to show its window. Waits up to Timeout ms
    // for its socket to come up (it may still be starting); takes the lock instead when the
    // running program ended meanwhile (State() is then isHeld). True when the request was
    // delivered.
    bool AskToShow(int TimeoutMs = 10000);

    // Gives the lock up, once: the socket closes, the lock file goes. Later calls do nothing.
    void Release();

    // The lock file, also when none could be made (the name that was tried).
    const QString& LockFileName() const { return LockName_; }
    const QString& ServerName() const { return ServerName_; }

private:
    void Answer();
    // One try at the lock: held, held by a live program, or impossible.
    TState TryTake();

    QString LockName_;
    QString ServerName_;
    int LockFd_ = -1;
    QLocalServer* Server_ = nullptr;
    std::function<void()> Show_;
    TState State_ = isNoLock;
};
