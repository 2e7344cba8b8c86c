// VornNumber: numbers: sign, power, minimum and rounding half away from zero.
#include "lib/VornNumber.h"

#include <cmath>
#include <limits>

namespace {

// Truncates toward zero into 64 bits; values beyond the range stop at its ends, NaN gives 0.
int64_t TruncTo64(long double Value) {
    if (std::isnan(Value)) return 0;
    if (Value >= 9223372036854775807.0L) return std::numeric_limits<int64_t>::max();
    if (Value <= -9223372036854775808.0L) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(Value);
}

}  // namespace

int32_t SignOf(long double Value) {
    if (Value < 0) return -1;
    if (Value > 0) return 1;
    return 0;
}

double PowerOf(double Base, double Exponent) {
    if (Base == 0) return 0;
    if (Exponent == 0) return 1;
    // In extended precision: a power of ten that a double can hold comes out exact, not a few
    // units off in the last place (which shifts roundings and decimal counts).
    return static_cast<double>(std::exp(static_cast<long double>(Exponent) * std::log(static_cast<long double>(Base))));
}

int32_t MinOf(int32_t A, int32_t B) { return A < B ? A : B; }

// The hair above one half is the double nearest 0.50000000001, added in extended precision: so
// every value from the double nearest 2.49999999999 up gives 3.
int64_t RoundOff(long double Value) {
    return TruncTo64(Value + SignOf(Value) * static_cast<long double>(0.50000000001));
}

double RoundToDecimals(int32_t Decimals, double Value) {
    double Scale = PowerOf(10, Decimals);
    double P = Scale * Value;
    P = std::trunc(P + SignOf(P) * 0.50000000001);
    return P / Scale;
}

int32_t DecimalsOf(double Value) {
    for (int32_t I = 0; I <= 14; ++I) {
        double Scaled = std::fabs(PowerOf(10, I) * Value);
        double F = Scaled - std::trunc(Scaled);
        if (F < 0.0000001 || F > 0.9999999) return I;
    }
    return 15;
}
