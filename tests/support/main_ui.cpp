// Window tests: the program's application class (its notify reports errors), offscreen,
// Helsinki time, and a message box that nobody expected fails the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "framework/VornApp.h"
#include "framework/VornNotify.h"
#include "support/ScriptedMsgBox.h"
#include "support/TempDir.h"

int main(int argc, char** argv) {
    setenv("TZ", "Europe/Helsinki", 1);
    tzset();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The user's cache folder (the calendar's base, the journals) is one of the run's own, so
    // that no test leaves files in the home folder.
    TempDir Cache;
    setenv("XDG_CACHE_HOME", Cache.File("cache").c_str(), 0);
    ::testing::InitGoogleTest(&argc, argv);
    TVornApplication App(argc, argv);
    TVornApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    ScriptedMsgBox::InstallStrict();
    // No window test talks to the desktop's notification service.
    SetNoticeSender([](const TNoticeComposer&, const TNoticeReplies&) {});
    return RUN_ALL_TESTS();
}
