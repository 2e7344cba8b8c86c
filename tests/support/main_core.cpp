#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "support/ScriptedMsgBox.h"

int main(int argc, char** argv) {
    setenv("TZ", "Europe/Helsinki", 1);
    tzset();
    ::testing::InitGoogleTest(&argc, argv);
    ScriptedMsgBox::InstallStrict();
    return RUN_ALL_TESTS();
}
