#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "support/ScriptedMsgBox.h"
#include "support/TempDir.h"

int main(int argc, char** argv) {
    setenv("TZ", "Europe/Helsinki", 1);
    tzset();
    // The user's cache folder (the calendar's base, the journals) is one of the run's own, so
    // that no test leaves files in the home folder.
    TempDir Cache;
    setenv("XDG_CACHE_HOME", Cache.File("cache").c_str(), 0);
    ::testing::InitGoogleTest(&argc, argv);
    ScriptedMsgBox::InstallStrict();
    return RUN_ALL_TESTS();
}
