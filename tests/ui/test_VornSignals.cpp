// SIGTERM and SIGHUP reach the program from its event loop, never in the middle of a step: a
// signal that comes during a long step (a save) is acted on once the step is done.
#include "framework/VornSignals.h"

#include "support/WindowInput.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

TEST(VornSignals, EndSignalsAreHandledFromTheEventLoopAfterTheStep) {
    std::vector<int> Received;
    ASSERT_TRUE(InstallEndSignals([&](int Signal) { Received.push_back(Signal); }));
    // Installed once per program.
    EXPECT_FALSE(InstallEndSignals([](int) {}));
    // A step in progress: the signals come, the step goes on to its end.
    bool StepDone = false;
    [&] {
        raise(SIGTERM);
        raise(SIGHUP);
        EXPECT_TRUE(Received.empty());
        StepDone = true;
    }();
    EXPECT_TRUE(StepDone);
    EXPECT_TRUE(WaitUntil([&] { return Received.size() == 2; }));
    EXPECT_EQ(Received, (std::vector<int>{SIGTERM, SIGHUP}));
    // The test program's own handling of the signals comes back.
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
}

}  // namespace
