// The clock seam's distance to the next local midnight (TZ=Europe/Helsinki).
#include "rtl/Clock.h"

#include <gtest/gtest.h>

namespace {
TEST(Clock, MillisecondsToNextDay) {
    const struct {
        const char* Name;
        // Filled in the order year, month, day, hour, minute, second, millisecond.
        TSystemTime Time;
        // Time that really passes, not the clock-face difference: from 01:00 the clock shows 23
        // hours to midnight, but 22 pass on 30 March and 24 on 26 October. Midnight itself expects
        // the whole day ahead, not 0.
        int64_t Ms;
    } Cases[] = {
        {"ten in the morning", {2024, 6, 15, 10, 0, 0, 0}, 14 * 3600000LL},
        {"the last millisecond of a day", {2024, 6, 15, 23, 59, 59, 999}, 1},
        {"the first moment of a day", {2024, 6, 16, 0, 0, 0, 0}, 86400000LL},
        {"New Year's Eve", {2024, 12, 31, 23, 59, 30, 500}, 29500},
        {"29 February", {2024, 2, 29, 12, 0, 0, 0}, 12 * 3600000LL},
        {"the spring day is an hour shorter", {2025, 3, 30, 1, 0, 0, 0}, 22 * 3600000LL},
        {"the autumn day is an hour longer", {2025, 10, 26, 1, 0, 0, 0}, 24 * 3600000LL},
    };
    for (const auto& C : Cases) EXPECT_EQ(MillisecondsToNextDay(C.Time), C.Ms) << C.Name;
}
}  // namespace
