#include "support/ui/dialogs_Input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QKeyEvent>
#include <QTimer>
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
        const int Key = C.isLetterOrNumber() || C == '.' ? QChar(C).toUpper().unicode() : 0;
        SendKey(Target, Key, Qt::NoModifier, QString(C));
    }
}

void FocusOn(QWidget* Target) { Target->setFocus(Qt::TabFocusReason); }

bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs) {
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        if (Clock.elapsed() > TimeoutMs) return Done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

ModalAnswer::ModalAnswer(std::function<void(QWidget*)> Action)
    : Action_(std::move(Action)), Timer_(new QTimer), Guard_(new QTimer) {
    Timer_->setInterval(0);
    QObject::connect(Timer_, &QTimer::timeout, [this] {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal || Answered_) return;
        Answered_ = true;
        Timer_->stop();
        QApplication::setActiveWindow(Modal);
        Action_(Modal);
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
    delete Timer_;
    delete Guard_;
}

NoModalWindow::NoModalWindow() : Timer_(new QTimer) {
    Timer_->setInterval(0);
    QObject::connect(Timer_, &QTimer::timeout, [] {
        if (QWidget* Modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a modal window opened although none was expected";
            Modal->close();
        }
    });
    Timer_->start();
}

NoModalWindow::~NoModalWindow() { delete Timer_; }
