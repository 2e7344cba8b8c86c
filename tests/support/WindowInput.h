// Keyboard input, window activation and waiting with the event loop, for window tests and
// window benchmarks alike (no GoogleTest here).
#pragma once

#include <QString>
#include <Qt>

#include <functional>

class QWidget;

// A key press and release sent to the widget as the window system would send them: the
// window's shortcuts first, then the widget and, when it ignores the key, its parents.
void SendKey(QWidget* Target, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier,
             const QString& Text = QString());
// Each character as a key press with its text.
void TypeText(QWidget* Target, const QString& Text);
// Gives the focus to the widget within its window, as a Tab or a click would.
void FocusOn(QWidget* Target);

// Runs the event loop until Done gives true or the time is up; gives Done's last answer.
// A button's shortcut clicks it with a short animation, so its click comes a moment later.
bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs = 3000);

// Shows the window, asks for it to become the active window and runs the event loop until it is
// (so its shortcuts work); gives whether it became active within the time.
bool ActivateWindow(QWidget* Window, int TimeoutMs = 3000);
