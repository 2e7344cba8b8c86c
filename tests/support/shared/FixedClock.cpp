/*
 * Puts a settable time behind the program's clock source, so that date-dependent code gives the
 * same result at each run. The time stands still between calls of Set and Advance.
 */
#include "support/FixedClock.h"

#include "rtl/SysUtils.h"

#include <cmath>

FixedClock::FixedClock(uint16_t Year, uint16_t Month, uint16_t Day, uint16_t Hour, uint16_t Minute, uint16_t Second,
                       uint16_t Millisecond) {
    // The time is filled in before the callback is installed, so the first reader already gets a
    // valid one.
    Set(Year, Month, Day, Hour, Minute, Second, Millisecond);
    SetClockSource([this] { return Now_; });
}

// The callback holds this object's address, so it has to go before the object does.
FixedClock::~FixedClock() { SetClockSource(nullptr); }

void FixedClock::Set(uint16_t Year, uint16_t Month, uint16_t Day, uint16_t Hour, uint16_t Minute, uint16_t Second,
                     uint16_t Millisecond) {
    Now_ = TSystemTime{Year, Month, Day, Hour, Minute, Second, Millisecond};
}

void FixedClock::Advance(int64_t Milliseconds) {
    // Whole milliseconds since day 0, so no rounding drift accumulates.
    int64_t Days = static_cast<int64_t>(std::floor(EncodeDate(Now_.Year, Now_.Month, Now_.Day)));
    // The LL factors keep the sum in 64 bits. Example: 15.6.2024 23:59:59.500 plus 600 ms gives
    // the next day number and a rest of 100, so 16.6.2024 00:00:00.100.
    int64_t Ms = Days * 86400000LL + ((Now_.Hour * 60LL + Now_.Minute) * 60LL + Now_.Second) * 1000LL +
                 Now_.Millisecond + Milliseconds;
    int64_t NewDays = Ms / 86400000LL;
    int64_t Rest = Ms % 86400000LL;
    uint16_t Y, M, D;
    DecodeDate(static_cast<double>(NewDays), Y, M, D);
    Now_ = TSystemTime{Y,
                       M,
                       D,
                       static_cast<uint16_t>(Rest / 3600000),
                       static_cast<uint16_t>(Rest / 60000 % 60),
                       static_cast<uint16_t>(Rest / 1000 % 60),
                       static_cast<uint16_t>(Rest % 1000)};
}
