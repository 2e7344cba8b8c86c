// A stopwatch on the clock seam, for measuring in tests and benchmarks: hundredths of a second
// since a start, a day or more coming out as its remainder below one day; and a measure that
// keeps the largest span it gave.
#pragma once

#include <cstdint>

struct TStopwatch {
    int32_t StartTime = 0;
    void Start();
    int32_t Elapsed() const;
};

struct TMeasuredTime {
    // Restarts the stopwatch (false, gives -1) or gives its hundredths (true).
    int32_t MeasureTime(bool Measure);
    int32_t MaxElapsed = 0;
    TStopwatch Stopwatch;
};
