// Clock: the clock seam, through which every read of the current local date and time goes.
//
// The clock seam: every read of the current local date and time goes through here.
// The program uses the system clock; tests fix and move it (tests/support/FixedClock.h).
#pragma once

#include <cstdint>
#include <functional>

struct TSystemTime {
    uint16_t Year = 0, Month = 0, Day = 0;
    uint16_t Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// The local clock now.
TSystemTime LocalTimeNow();

// Milliseconds from the given local time to the start of the next day (local midnight), as
// real time passes: a day with a daylight-saving change is an hour shorter or longer.
int64_t MillisecondsToNextDay(const TSystemTime& Time);

// Replaces the clock (the clock seam); an empty function restores the system clock.
using TClockSource = std::function<TSystemTime()>;
void SetClockSource(TClockSource Source);
