#include "rtl/Clock.h"

#include <ctime>
#include <utility>

namespace {

TClockSource& Source() {
    static TClockSource S;
    return S;
}

TSystemTime SystemLocalTime() {
    timespec Ts{};
    clock_gettime(CLOCK_REALTIME, &Ts);
    std::tm Tm{};
    time_t Secs = Ts.tv_sec;
    localtime_r(&Secs, &Tm);
    TSystemTime T;
    T.Year = static_cast<uint16_t>(Tm.tm_year + 1900);
    T.Month = static_cast<uint16_t>(Tm.tm_mon + 1);
    T.Day = static_cast<uint16_t>(Tm.tm_mday);
    T.Hour = static_cast<uint16_t>(Tm.tm_hour);
    T.Minute = static_cast<uint16_t>(Tm.tm_min);
    // A leap second (60) is shown as the last second of its minute.
    T.Second = static_cast<uint16_t>(Tm.tm_sec > 59 ? 59 : Tm.tm_sec);
    T.Millisecond = static_cast<uint16_t>(Ts.tv_nsec / 1000000);
    return T;
}

}  // namespace

TSystemTime LocalTimeNow() {
    const TClockSource& S = Source();
    return S ? S() : SystemLocalTime();
}

void GetLocalTime(TSystemTime& Time) { Time = LocalTimeNow(); }

void SetClockSource(TClockSource NewSource) { Source() = std::move(NewSource); }
