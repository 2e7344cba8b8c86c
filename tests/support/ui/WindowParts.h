// A window's parts as a test reaches them: widgets and timers by object name, commands by
// triggering their action by name, as the menu or its key would.
#pragma once

#include <gtest/gtest.h>

#include <QObject>

class QTimer;

// The window's child of that type and object name; fails the test when there is none.
template <class T>
T* Part(const QObject* Window, const char* Name) {
    T* Found = Window->findChild<T*>(Name);
    if (!Found) ADD_FAILURE() << "no " << Name << " in " << Window->objectName().toStdString();
    return Found;
}

// Triggers the window's action by name, as its menu item or key does. Fails the test, and
// triggers nothing, when the action is missing or disabled.
void Command(const QObject* Window, const char* Name);

// Runs the timer's expiry now, as its timeout does.
void Expire(QTimer* Timer);
