// Window tests: the program's application class (its notify reports errors), offscreen,
// Helsinki time, and a message box that nobody expected fails the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "framework/VornApp.h"
#include "framework/VornNotify.h"
#include "support/ScriptedMsgBox.h"

int main(int argc, char** argv) {
    setenv("TZ", "Europe/Helsinki", 1);
    tzset();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    TVornApplication App(argc, argv);
    TVornApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    ScriptedMsgBox::InstallStrict();
    // No window test talks to the desktop's notification service.
    SetNoticeSender([](const TNoticeComposer&, const TNoticeReplies&) {});
    return RUN_ALL_TESTS();
}
