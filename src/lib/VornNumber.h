// VornNumber: numbers: sign, power, minimum and rounding half away from zero.
#pragma once

#include <cstdint>

// -1, 0 or 1.
int32_t SignOf(long double Value);
// Base raised to the exponent; a base of 0 gives 0, an exponent of 0 gives 1. Powers of ten
// that a double can hold (10^0 to 10^22) are exact.
double PowerOf(double Base, double Exponent);
int32_t MinOf(int32_t A, int32_t B);
// Rounds half away from zero (adds a hair more than one half, so 2.49999999999 gives 3).
int64_t RoundOff(long double Value);
// Rounds half away from zero to the given number of decimals.
double RoundToDecimals(int32_t Decimals, double Value);
// How many decimals (0..15) the value needs.
int32_t DecimalsOf(double Value);
