/*
 * Handles modal windows from inside their own event loop. Opening one blocks the test's code, but
 * timers still fire there, so a zero-interval timer can find the window and answer or close it.
 */
#include "support/ui/dialogs_Input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

ModalAnswer::ModalAnswer(std::function<void(QWidget*)> Action)
    : Action_(std::move(Action)), Timer_(new QTimer), Guard_(new QTimer) {
    Timer_->setInterval(0);
    QObject::connect(Timer_, &QTimer::timeout, [this] {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal || Answered_) return;
        // Marked and stopped before the action runs, because the action may run events itself or
        // open another modal window, and the answer must be given once.
        Answered_ = true;
        Timer_->stop();
        QApplication::setActiveWindow(Modal);
        Action_(Modal);
        // The 5 seconds count from the action's return. If it closed the window, the guard finds
        // none and stays quiet.
        Guard_->start();
    });
    Guard_->setSingleShot(true);
    Guard_->setInterval(5000);
    QObject::connect(Guard_, &QTimer::timeout, [] {
        if (QWidget* Modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the modal window stayed open after its answer";
            Modal->close();
        }
    });
    Timer_->start();
}

ModalAnswer::~ModalAnswer() {
    EXPECT_TRUE(Answered_) << "the expected modal window never opened";
    // Deleting the timers ends their callbacks, so neither fires into a later test, and the first
    // no longer reaches this object.
    delete Timer_;
    delete Guard_;
}

NoModalWindow::NoModalWindow() : Timer_(new QTimer) {
    Timer_->setInterval(0);
    QObject::connect(Timer_, &QTimer::timeout, [] {
        if (QWidget* Modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a modal window opened although none was expected";
            // Closing lets the blocked call return, so the test fails instead of hanging.
            Modal->close();
        }
    });
    Timer_->start();
}

NoModalWindow::~NoModalWindow() { delete Timer_; }
