// VornResume: the machine's wake-up from a suspend, as logind tells it.
//
// The machine's wake-up from a suspend, as logind tells it (PrepareForSleep(false) on the system
// bus). Where there is no system bus nothing is told and Watching() says so; the kernel's
// clock-set watch (VornClockSet) still catches the new moment then.
#pragma once

#include <QObject>

class TResumeWatch : public QObject {
    Q_OBJECT
public:
    // Listens on the system bus; a machine without one leaves the watch silent.
    explicit TResumeWatch(QObject* Parent);
    // Listening for logind's signal on the system bus.
    bool Watching() const { return Watching_; }

signals:
    void Resumed();

private slots:
    void PrepareForSleep(bool Sleeping);

private:
    bool Watching_ = false;
};
