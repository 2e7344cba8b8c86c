// VornClockSet: a wall clock that was set, as the kernel tells it.
//
// A wall clock that was set (by hand, or stepped by a time service), as the kernel tells it: a
// timer on the wall clock that the kernel cancels when the clock is set (timerfd with
// TFD_TIMER_CANCEL_ON_SET), watched by the event loop. The kernel cancels it at a resume from a
// suspend as well: the wall clock has moved on against the monotonic one, which stood still. A
// kernel without it leaves the watch silent, and Watching() says so.
#pragma once

#include <QObject>

class QSocketNotifier;

class TClockSetWatch : public QObject {
    Q_OBJECT
public:
    explicit TClockSetWatch(QObject* Parent);
    ~TClockSetWatch() override;

    bool Watching() const { return Fd_ >= 0; }

signals:
    void ClockSet();

private:
    bool Arm();
    void Readable();

    int Fd_ = -1;
    QSocketNotifier* Notifier_ = nullptr;
};

// Whether the machine's change watches (the clock set, the resume from a suspend) are there: -1
// (the program's default) asks them; 0 or 1 fixes the answer. A hook for tests, as the clock
// seam is: the program never sets it.
void SetChangeWatchAvailability(int State);
// The answer for a watch that reports Watching.
bool ChangeWatchAvailable(bool Watching);
