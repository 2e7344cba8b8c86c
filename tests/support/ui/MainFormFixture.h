// The main window's test fixture: the clock at 15.06.2024 10:00, a screen of 1920 x 1080, a tray
// host, the settings and data files in a temporary folder and no mirror. The window (and the
// task dialog) are made on request and deleted after the test.
#pragma once

#include "forms/MonthGrid.h"
#include "forms/OrmelinU.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"
#include "support/ui/WindowParts.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QString>
#include <QTimer>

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

    // The window's parts by object name.
    QListView* ListBox() const { return Part<QListView>(Form, "ListBox"); }
    QCalendarWidget* MonthCalendar() const { return Part<QCalendarWidget>(Form, "MonthCalendar"); }
    TMonthGrid* MonthGrid() const { return Part<TMonthGrid>(Form, "MonthGrid"); }
    QLineEdit* EditBox() const { return Part<QLineEdit>(Form, "EditBox"); }  // the month view's focus holder
    QFrame* PanelDate() const { return Part<QFrame>(Form, "PanelDate"); }
    QFrame* PanelTodo() const { return Part<QFrame>(Form, "PanelTodo"); }
    QLabel* Label(const char* Name) const { return Part<QLabel>(Form, Name); }
    QMenu* PopupMenu() const { return Part<QMenu>(Form, "PopupMenu"); }
    QAction* Item(const char* Name) const { return Part<QAction>(Form, Name); }
    QTimer* Timer() const { return Part<QTimer>(Form, "Timer"); }
    QTimer* ClockCheck() const { return Part<QTimer>(Form, "ClockCheck"); }
    // "Visible" as the panel's own flag, also while the window is hidden.
    bool PanelDateShown() const { return !PanelDate()->isHidden(); }
    bool PanelTodoShown() const { return !PanelTodo()->isHidden(); }
    // The window's command by its action's name (fails when missing or disabled).
    void Command(const char* Name) const { ::Command(Form, Name); }
    // The clock timer's expiry: a tick, the next one aimed.
    void Tick() const { Expire(Timer()); }
    // The compact layout's views, reached as the user does: "Vaihda näkymä" steps date panel,
    // month, task list.
    void ShowTaskList();
    void ShowMonth();
    void ShowDatePanel();
    // Sets the calendar control's selected date.
    void SelectDate(TDateTime Date);

    FixedClock Clock{2024, 6, 15, 10, 0, 0};
    TempDir Dir;
    TMainForm* Form = nullptr;

private:
    std::string SavedSettingsFileName_;
};
