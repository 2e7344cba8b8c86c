/*
 * Measures spans in hundredths of a second from a clock that restarts at midnight.
 */
#include "support/Stopwatch.h"

#include "lib/VornTimes.h"

namespace {
constexpr int32_t HundredthsPerDay = 8640000;
}  // namespace

void TStopwatch::Start() { StartTime = NowHundredths(); }

int32_t TStopwatch::Elapsed() const {
    int32_t Now = NowHundredths();
    // Started at 8639900 and read at 50, the span is -8639850, and one day added makes it 150.
    int32_t Span = Now - StartTime;
    // Midnight has passed once.
    if (Now < StartTime) Span += HundredthsPerDay;
    return Span;
}

int32_t TMeasuredTime::MeasureTime(bool Measure) {
    if (!Measure) {
        Stopwatch.Start();
        return -1;
    }
    if (Stopwatch.Elapsed() > MaxElapsed) MaxElapsed = Stopwatch.Elapsed();
    return Stopwatch.Elapsed();
}
