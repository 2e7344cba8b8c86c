// The clock seam: every read of the current local date and time goes through here.
// The program uses the system clock; tests fix and move it (tests/support/FixedClock.h).
#pragma once

#include <cstdint>
#include <functional>

struct TSystemTime {
    uint16_t Year = 0, Month = 0, Day = 0;
    uint16_t Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// The local clock now (GetLocalTime of the platform).
void GetLocalTime(TSystemTime& Time);
TSystemTime LocalTimeNow();

// Replaces the clock; an empty function restores the system clock. Tests only.
using TClockSource = std::function<TSystemTime()>;
void SetClockSource(TClockSource Source);
