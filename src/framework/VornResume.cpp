// VornResume: the machine's wake-up from a suspend, as logind tells it.
#include "framework/VornResume.h"

#include <QDBusConnection>

// Turns logind's PrepareForSleep signal into Resumed; without a system bus the constructor returns
// before subscribing, so the slot is not called.
TResumeWatch::TResumeWatch(QObject* Parent) : QObject(Parent) {
    setObjectName("ResumeWatch");
    QDBusConnection Bus = QDBusConnection::systemBus();
    if (!Bus.isConnected()) return;
    Bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                SLOT(PrepareForSleep(bool)));
}

// logind sends true before the sleep and false after it, so only false is a wake-up.
void TResumeWatch::PrepareForSleep(bool Sleeping) {
    if (!Sleeping) emit Resumed();
}
