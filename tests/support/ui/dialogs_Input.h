// Keyboard input and modal answers for window tests of the dialogs.
#pragma once

#include <QString>
#include <Qt>

#include <functional>

class QTimer;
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

// Answers the next modal window that opens: a zero-delay timer waits for
// QApplication::activeModalWidget(), makes it the active window and runs the action on it once.
// A test whose modal window never came fails; one that is still open 5 s after the action is
// closed, and the test fails.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> Action);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;
    bool Answered() const { return Answered_; }

private:
    std::function<void(QWidget*)> Action_;
    QTimer* Timer_;
    QTimer* Guard_;
    bool Answered_ = false;
};

// While it lives no modal window is expected: one that opens is closed at once (a dialog gives
// its cancel result) and fails the test.
class NoModalWindow {
public:
    NoModalWindow();
    ~NoModalWindow();
    NoModalWindow(const NoModalWindow&) = delete;
    NoModalWindow& operator=(const NoModalWindow&) = delete;

private:
    QTimer* Timer_;
};
