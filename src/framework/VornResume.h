// VornResume: the machine's wake-up from a suspend, as logind tells it.
//
// The machine's wake-up from a suspend, as logind tells it (PrepareForSleep(false) on the system
// bus). Where there is no system bus or no logind nothing is told: the clock's coarse check (once
// a minute) catches the new moment then.
#pragma once

#include <QObject>

class TResumeWatch : public QObject {
    Q_OBJECT
public:
    // Listens on the system bus; a machine without one leaves the watch silent.
    explicit TResumeWatch(QObject* Parent);

signals:
    void Resumed();

private slots:
    void PrepareForSleep(bool Sleeping);
};
