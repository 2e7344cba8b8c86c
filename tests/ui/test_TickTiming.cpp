// When the tick runs, through the clock seam: hidden it sleeps until the tray picture changes at
// midnight, the kernel's word of a set clock (where it is missing, a coarse check) catches a clock
// that jumped, and showing the window ticks at once.
// The timers are not waited for: a test moves the clock by the countdown and runs the timer's
// handler, as its expiry would.
#include "forms/OrmelinU.h"
#include "framework/VornClockSet.h"
#include "framework/VornResume.h"
#include "support/ui/MainFormFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QLabel>
#include <QMetaObject>
#include <QTimer>

namespace {
constexpr int64_t Hour = 3600000;

class TickTimingTest : public MainFormFixture {
protected:
    void TearDown() override {
        MainFormFixture::TearDown();
        SetChangeWatchAvailability(-1);
    }
    static std::string Text(QLabel* L) { return L->text().toStdString(); }
    // The window's wake-ups per minute from all of its timers, as they run now.
    static double WakeUpsPerMinute(const TMainForm& F) {
        double N = 0;
        for (const QTimer* T : F.findChildren<QTimer*>())
            if (T->isActive()) N += 60000.0 / std::max(1, T->interval());
        return N;
    }
};

TEST_F(TickTimingTest, HiddenOverMidnightThePictureChangesInTheFirstSecondOfTheNewDay) {
    Clock.Set(2024, 6, 15, 23, 59, 30);
    TMainForm& F = MakeForm();  // hidden in the tray
    ASSERT_TRUE(Timer()->isActive());
    const int Countdown = Timer()->interval();
    EXPECT_GE(Countdown, 30000);
    EXPECT_LT(Countdown, 31000);
    EXPECT_EQ(Timer()->timerType(), Qt::PreciseTimer);
    const int Changes = F.TrayIconChanges();
    const QImage Saturday = F.ShownTrayImage();

    Clock.Advance(Countdown);
    Tick();  // the timer's expiry
    EXPECT_EQ(Clock.Get().Day, 16);
    EXPECT_EQ(Clock.Get().Hour * 3600 + Clock.Get().Minute * 60 + Clock.Get().Second, 0);
    EXPECT_EQ(F.TrayIconChanges(), Changes + 1);
    EXPECT_NE(F.ShownTrayImage(), Saturday);
    // The next tick waits for the next midnight.
    EXPECT_GT(Timer()->interval(), 24 * Hour - 1000);
    EXPECT_LE(Timer()->interval(), 24 * Hour + 1000);
}

// Where the kernel's clock-set watch is missing.
TEST_F(TickTimingTest, HiddenTheTimersWakeAtMostTwiceAMinute) {
    SetChangeWatchAvailability(0);
    TMainForm& F = MakeForm();
    F.TrayIconMessage(QSystemTrayIcon::Trigger);
    EXPECT_GE(WakeUpsPerMinute(F), 60);  // shown: the clock's second
    F.TrayIconMessage(QSystemTrayIcon::Context);
    EXPECT_TRUE(ClockCheck()->isActive());
    EXPECT_LE(ClockCheck()->interval(), 60000);  // a jumped clock is seen within a minute
    EXPECT_LE(WakeUpsPerMinute(F), 2.0);
}

// The tray is followed on the desktop's notices: no timer of the window runs for it, docked or
// waiting for a tray.
TEST_F(TickTimingTest, NoTimerWatchesTheTray) {
    TMainForm& F = MakeForm();
    auto TrayTimers = [&] {
        int N = 0;
        for (const QTimer* T : F.findChildren<QTimer*>())
            if (T->isActive() && T != Timer() && T != ClockCheck()) ++N;
        return N;
    };
    EXPECT_EQ(TrayTimers(), 0) << "docked";
    SetTrayAvailability(0);
    F.FollowTray();
    EXPECT_TRUE(F.isVisible());
    EXPECT_EQ(TrayTimers(), 0) << "waiting for a tray";
    SetTrayAvailability(1);
    F.FollowTray();
    F.TrayIconMessage(QSystemTrayIcon::Context);
    EXPECT_EQ(TrayTimers(), 0) << "docked again";
}

TEST_F(TickTimingTest, AClockJumpWhileHiddenIsCaughtAtTheNextCoarseCheck) {
    const struct {
        const char* Name;
        int64_t Jump;
        bool NewDay;
        int64_t ToMidnight;  // the countdown aimed again after the check
    } Cases[] = {
        {"set a day forward", 24 * Hour, true, 14 * Hour},
        {"set a day back", -24 * Hour, true, 14 * Hour},
        {"woken from a suspend later the same day", 13 * Hour, false, 1 * Hour},
    };
    SetChangeWatchAvailability(0);  // where the kernel's watch is missing
    for (const auto& C : Cases) {
        Clock.Set(2024, 6, 15, 10, 0, 0);
        TMainForm& F = MakeForm();
        const int Changes = F.TrayIconChanges();
        Clock.Advance(C.Jump);
        Expire(ClockCheck());  // the coarse check's expiry
        EXPECT_EQ(F.TrayIconChanges(), Changes + (C.NewDay ? 1 : 0)) << C.Name;
        EXPECT_GE(Timer()->interval(), C.ToMidnight) << C.Name;
        EXPECT_LT(Timer()->interval(), C.ToMidnight + 1000) << C.Name;
        EXPECT_TRUE(ClockCheck()->isActive()) << C.Name;
        DropForms();
    }
}

// Where the kernel tells of a set clock and logind of a resume, the hidden tick wakes only at
// midnight and on those events, which catch a jump as the coarse check does elsewhere.
class WatchedTickTimingTest : public TickTimingTest {
protected:
    void SetUp() override {
        TickTimingTest::SetUp();
        SetChangeWatchAvailability(1);
    }
};

TEST_F(WatchedTickTimingTest, HiddenOnlyMidnightWakesAndTheDayStillRolls) {
    Clock.Set(2024, 6, 15, 23, 59, 30);
    TMainForm& F = MakeForm();
    EXPECT_FALSE(ClockCheck()->isActive());
    EXPECT_LE(WakeUpsPerMinute(F), 60000.0 / Timer()->interval());  // the midnight countdown alone
    const int Changes = F.TrayIconChanges();
    Clock.Advance(Timer()->interval());
    Tick();
    EXPECT_EQ(Clock.Get().Day, 16);
    EXPECT_EQ(F.TrayIconChanges(), Changes + 1);
    EXPECT_GT(Timer()->interval(), 24 * Hour - 1000);
    EXPECT_FALSE(ClockCheck()->isActive());
}

TEST_F(WatchedTickTimingTest, ASetClockOrAResumeIsCaughtWhenItHappens) {
    const struct {
        const char* Name;
        int64_t Jump;
        bool Resume;  // logind's resume, else the kernel's set clock
        bool NewDay;
        int64_t ToMidnight;
    } Cases[] = {
        {"clock set forward across midnight", 24 * Hour, false, true, 14 * Hour},
        {"clock set back a day", -24 * Hour, false, true, 14 * Hour},
        {"clock set forward the same day", 5 * Hour, false, false, 9 * Hour},
        {"woken from a suspend the next day", 20 * Hour, true, true, 18 * Hour},
        {"woken from a suspend later the same day", 13 * Hour, true, false, 1 * Hour},
    };
    for (const auto& C : Cases) {
        Clock.Set(2024, 6, 15, 10, 0, 0);
        TMainForm& F = MakeForm();
        const int Changes = F.TrayIconChanges();
        Clock.Advance(C.Jump);
        if (C.Resume)
            QMetaObject::invokeMethod(Part<TResumeWatch>(&F, "ResumeWatch"), "PrepareForSleep", Q_ARG(bool, false));
        else
            emit Part<TClockSetWatch>(&F, "ClockSetWatch")->ClockSet();
        EXPECT_EQ(F.TrayIconChanges(), Changes + (C.NewDay ? 1 : 0)) << C.Name;
        EXPECT_GE(Timer()->interval(), C.ToMidnight) << C.Name;
        EXPECT_LT(Timer()->interval(), C.ToMidnight + 1000) << C.Name;
        EXPECT_FALSE(ClockCheck()->isActive()) << C.Name;
        DropForms();
    }
}

// This kernel has the timer that a set clock (and a resume) cancels; with it, and whether or not
// logind is on a system bus, the hidden tick needs no coarse check.
TEST_F(TickTimingTest, TheKernelsTimerIsThereAndAloneSparesTheCoarseCheck) {
    TClockSetWatch Watch(nullptr);
    EXPECT_TRUE(Watch.Watching());
    MakeForm();
    EXPECT_FALSE(ClockCheck()->isActive());
}

TEST_F(TickTimingTest, ComingIntoViewTicksAtOnceAndAtTheSecondRate) {
    const struct {
        const char* Name;
        void (*Hide)(TMainForm&);
        void (*Show)(TMainForm&);
    } Cases[] = {
        {"shown from the tray", [](TMainForm& F) { F.TrayIconMessage(QSystemTrayIcon::Context); },
         [](TMainForm& F) { F.TrayIconMessage(QSystemTrayIcon::Trigger); }},
        {"restored from minimised without a tray",
         [](TMainForm& F) {
             SetTrayAvailability(0);
             F.setWindowState(Qt::WindowMinimized);
         },
         [](TMainForm& F) { F.setWindowState(Qt::WindowNoState); }},
    };
    for (const auto& C : Cases) {
        Clock.Set(2024, 6, 15, 10, 0, 0);
        TMainForm& F = MakeForm();
        F.show();
        C.Hide(F);
        EXPECT_FALSE((F.isVisible() && !F.isMinimized())) << C.Name;
        EXPECT_GT(Timer()->interval(), 13 * Hour) << C.Name;
        Clock.Advance(5 * Hour + 7000);
        EXPECT_EQ(Text(Label("LabelTime")), "10:00:00") << C.Name;  // asleep
        C.Show(F);
        EXPECT_TRUE((F.isVisible() && !F.isMinimized())) << C.Name;
        EXPECT_EQ(Text(Label("LabelTime")), "15:00:07") << C.Name;
        EXPECT_EQ(Timer()->interval(), 1000) << C.Name;
        EXPECT_TRUE(Timer()->isActive()) << C.Name;
        EXPECT_FALSE(ClockCheck()->isActive()) << C.Name;
        DropForms();
        SetTrayAvailability(1);
    }
}
}  // namespace
