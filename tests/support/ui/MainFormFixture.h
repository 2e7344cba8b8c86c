// The main window's test fixture: the clock at 15.06.2024 10:00, a screen of 1920 x 1080, a tray
// host, the settings and data files in a temporary folder and no mirror. The window (and the
// task dialog) are made on request and deleted after the test.
#pragma once

#include "forms/OrmelinU.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

class MainFormFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main window over the data file (written first when Data is not empty), not shown.
    TMainForm& MakeForm(const std::string& Data = "");
    // The main window and the task dialog, the window shown and active (so its shortcuts work)
    // and the data file's tasks loaded.
    TMainForm& MakeActiveForm(const std::string& Data = "");
    // Deletes the window and the task dialog, for a table's row that makes its own.
    void DropForms();
    // A key as the window system gives it: to the focused control, the shortcuts first.
    void Key(int Code, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, const QString& Text = QString());

    FixedClock Clock{2024, 6, 15, 10, 0, 0};
    TempDir Dir;
    TMainForm* Form = nullptr;
};
