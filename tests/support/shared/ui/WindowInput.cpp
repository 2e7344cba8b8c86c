/*
 * Drives widgets without a user: keys are sent as events straight to a widget, and waiting keeps
 * the event loop running until a condition holds.
 */
#include "support/WindowInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

void SendKey(QWidget* Target, int Key, Qt::KeyboardModifiers Modifiers, const QString& Text) {
    // A key press that is not spontaneous goes through the shortcut map first (QApplication::notify).
    QKeyEvent Press(QEvent::KeyPress, Key, Modifiers, Text);
    QApplication::sendEvent(Target, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Modifiers, Text);
    QApplication::sendEvent(Target, &Release);
}

void TypeText(QWidget* Target, const QString& Text) {
    for (QChar C : Text) {
        // Qt's key codes for Latin letters are the capitals, so "a" is sent as key 0x41 with the
        // text "a". Other characters, such as a space, go with key 0 and are carried by the text
        // alone.
        const int Key = C.isLetterOrNumber() || C == '.' ? QChar(C).toUpper().unicode() : 0;
        SendKey(Target, Key, Qt::NoModifier, QString(C));
    }
}

void FocusOn(QWidget* Target) { Target->setFocus(Qt::TabFocusReason); }

bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs) {
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        // One last look, since the condition may have come true after the loop's check.
        if (Clock.elapsed() > TimeoutMs) return Done();
        // Without this the awaited timers and window events would not be handled in this thread.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool ActivateWindow(QWidget* Window, int TimeoutMs) {
    Window->show();
    Window->activateWindow();
    return WaitUntil([Window] { return QApplication::activeWindow() == Window; }, TimeoutMs);
}
