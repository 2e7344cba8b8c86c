#include "support/ui/WindowParts.h"

#include <QAction>
#include <QMetaObject>
#include <QTimer>

void Command(const QObject* Window, const char* Name) {
    QAction* Action = Part<QAction>(Window, Name);
    if (!Action) return;
    if (!Action->isEnabled()) {
        ADD_FAILURE() << "the command " << Name << " is disabled";
        return;
    }
    Action->trigger();
}

void Expire(QTimer* Timer) {
    ASSERT_NE(Timer, nullptr);
    // The timeout signal's private tag is dropped by the meta-object system.
    QMetaObject::invokeMethod(Timer, "timeout");
}
