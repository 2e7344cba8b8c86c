// OrmelinU, tick timing: when the clock tick runs.
//
// When the clock tick runs. What a tick does is in DatePanel.cpp; here is only its timing.
// Shown with the date panel in view the clock needs a tick a second. Hidden, nothing the user
// can see changes but the tray picture, once a day at midnight: the tick sleeps until then. The
// timer's countdown runs on the monotonic clock, which stands still during a suspend and does not
// follow a clock that was set: the kernel's word of a set clock aims it again, and the kernel
// tells a resume the same way (logind's word of it comes beside). Only where the kernel's watch
// is missing does a coarse check once a minute do it instead.
#include "forms/OrmelinU.h"

#include "framework/VornApp.h"
#include "lib/VornTimes.h"
#include "rtl/Clock.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {
// A countdown to the next local midnight, a little past it so that the tick reads the new day.
int UntilNextDay() {
    const int64_t Ms = MillisecondsToNextDay(LocalTimeNow()) + 20;
    return static_cast<int>(std::min<int64_t>(Ms, INT_MAX));
}

// Starts the timer unless it already runs at that rate and type (the running countdown stays).
void Run(QTimer* Timer, int Rate, Qt::TimerType Type) {
    if (Timer->isActive() && Timer->interval() == Rate && Timer->timerType() == Type) return;
    Timer->setTimerType(Type);
    Timer->start(Rate);
}
}  // namespace

bool TMainForm::WindowShowing() const { return isVisible() && !isHidden() && !isMinimized(); }

void TMainForm::SetTimerRate() {
    // Every tick and every layout and view operation end here: the focus holder's name follows.
    NameFocusHolder();
    if (!Timer || !ClockCheck) return;
    if (WindowShowing() && (LayoutMode != lmCompact || PanelDateVisible())) {
        ClockCheck->stop();
        Run(Timer, FastTick, Qt::CoarseTimer);
        return;
    }
    // Slow: never past the next midnight, so the tray picture shows the new day at once. A
    // precise timer: a coarse one of this length may end up to half a second early.
    AimDay_ = TodayText();
    const int Rate = WindowShowing() ? std::min(SlowTick, UntilNextDay()) : UntilNextDay();
    Run(Timer, Rate, Qt::PreciseTimer);
    if (ChangesWatched_)
        ClockCheck->stop();
    else if (!ClockCheck->isActive())
        ClockCheck->start(ClockCheckInterval);
}

void TMainForm::TickNow() {
    SafeCall([this] { TimerTimer(); });
    SetTimerRate();
}

void TMainForm::ClockCheckTimer() {
    if (TodayText() != AimDay_) {
        TickNow();
        return;
    }
    // Set forward or woken from a suspend on the same day: the countdown would end after midnight.
    if (Timer->isActive() && Timer->remainingTime() > UntilNextDay() + 1000) {
        Timer->stop();
        SetTimerRate();
    }
}

void TMainForm::hideEvent(QHideEvent* Event) {
    TVornTrayForm::hideEvent(Event);
    SetTimerRate();
}

void TMainForm::changeEvent(QEvent* Event) {
    TVornTrayForm::changeEvent(Event);
    if (Event->type() != QEvent::WindowStateChange) return;
    // Restored from minimised: the labels show the moment of the last fast tick until a fresh one.
    if (WindowShowing())
        TickNow();
    else
        SetTimerRate();
}
