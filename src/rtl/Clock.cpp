// Clock: the clock seam, through which every read of the current local date and time goes.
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

int64_t MillisecondsToNextDay(const TSystemTime& Time) {
    std::tm Now{};
    Now.tm_year = Time.Year - 1900;
    Now.tm_mon = Time.Month - 1;
    Now.tm_mday = Time.Day;
    Now.tm_hour = Time.Hour;
    Now.tm_min = Time.Minute;
    Now.tm_sec = Time.Second;
    Now.tm_isdst = -1;
    std::tm Next{};
    Next.tm_year = Now.tm_year;
    Next.tm_mon = Now.tm_mon;
    Next.tm_mday = Now.tm_mday + 1;  // mktime carries it into the next month or year
    Next.tm_isdst = -1;
    const time_t From = mktime(&Now), To = mktime(&Next);
    const int64_t ClockSeconds = Time.Hour * 3600 + Time.Minute * 60 + Time.Second;
    int64_t Seconds = (From == time_t(-1) || To == time_t(-1)) ? 86400 - ClockSeconds : int64_t(To - From);
    if (Seconds <= 0) Seconds = 86400 - ClockSeconds;  // a time the zone cannot place
    return Seconds * 1000 - Time.Millisecond;
}

void SetClockSource(TClockSource NewSource) { Source() = std::move(NewSource); }
