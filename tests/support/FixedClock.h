// Fixes the clock seam for the life of the object and restores the system clock after.
#pragma once

#include "rtl/Clock.h"

#include <cstdint>

class FixedClock {
public:
    // Default: 15.06.2024 10:00:00.000.
    FixedClock(uint16_t Year = 2024, uint16_t Month = 6, uint16_t Day = 15, uint16_t Hour = 10, uint16_t Minute = 0,
               uint16_t Second = 0, uint16_t Millisecond = 0);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void Set(uint16_t Year, uint16_t Month, uint16_t Day, uint16_t Hour = 0, uint16_t Minute = 0, uint16_t Second = 0,
             uint16_t Millisecond = 0);
    // Moves the clock on by a number of milliseconds (may cross midnight and New Year).
    void Advance(int64_t Milliseconds);
    TSystemTime Get() const { return Now_; }

private:
    TSystemTime Now_;
};
