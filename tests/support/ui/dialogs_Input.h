// Modal answers for window tests of the dialogs (GoogleTest: a missed or unanswered modal window
// fails the test). The keyboard input and WaitUntil come from the shared support, without GoogleTest.
#pragma once

#include "support/WindowInput.h"

#include <functional>

class QTimer;
class QWidget;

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
