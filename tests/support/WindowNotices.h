// WindowNotices: stands in for the main window as the core's notices' receiver: each notice is
// shown in the box the window shows it in (an information, or a failure in the error box), so
// that a core test answers and reads it with its ScriptedMsgBox.
#pragma once

#include "lib/VornWin.h"
#include "tasks/TaskList.h"

#include <vector>

struct WindowNotices : TTaskListObserver {
    std::vector<TTaskNotice> Told;
    void Tell(const TTaskNotice& Notice) override {
        Told.push_back(Notice);
        if (Notice.Failure())
            ShowMsgBox("", Notice.Text, MB_OK | MB_ICONHAND);
        else
            ShowInfo("", Notice.Text);
    }
};
