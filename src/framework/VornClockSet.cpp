// VornClockSet: a wall clock that was set, as the kernel tells it.
#include "framework/VornClockSet.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include <sys/timerfd.h>
#include <unistd.h>

namespace {
int WatchOverride = -1;  // -1: ask the watch; 0 or 1: fixed by a test
}  // namespace

void SetChangeWatchAvailability(int State) { WatchOverride = State; }

bool ChangeWatchAvailable(bool Watching) { return WatchOverride < 0 ? Watching : WatchOverride == 1; }

TClockSetWatch::TClockSetWatch(QObject* Parent) : QObject(Parent) {
    setObjectName("ClockSetWatch");
    Fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (Fd_ < 0) return;
    if (!Arm()) {
        close(Fd_);
        Fd_ = -1;
        return;
    }
    Notifier_ = new QSocketNotifier(Fd_, QSocketNotifier::Read, this);
    connect(Notifier_, &QSocketNotifier::activated, this, [this] { Readable(); });
}

TClockSetWatch::~TClockSetWatch() {
    delete Notifier_;
    if (Fd_ >= 0) close(Fd_);
}

// A timer far ahead on the wall clock: it never runs out, the kernel only cancels it.
bool TClockSetWatch::Arm() {
    itimerspec Deadline{};
    timespec Now{};
    clock_gettime(CLOCK_REALTIME, &Now);
    Deadline.it_value.tv_sec = Now.tv_sec + 100LL * 366 * 24 * 3600;
    return timerfd_settime(Fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &Deadline, nullptr) == 0;
}

void TClockSetWatch::Readable() {
    uint64_t Expiries = 0;
    const ssize_t N = read(Fd_, &Expiries, sizeof Expiries);
    if (N < 0 && errno == EAGAIN) return;
    // Cancelled by a set clock (ECANCELED), or run out after all: aimed again either way.
    const bool Set = N < 0 && errno == ECANCELED;
    Arm();
    if (Set) emit ClockSet();
}
