/*
 * Exercises sign, power, minimum, rounding and decimal counting at values where floating point
 * needs care. Rounding to a whole number runs from a table, one named test per row; the other
 * functions are called directly. Exact comparison is used where the result must be one particular
 * double.
 */
#include "lib/VornNumber.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SignOf, GivesMinusOneZeroOrOne) {
    EXPECT_EQ(SignOf(-0.001L), -1);
    EXPECT_EQ(SignOf(0.0L), 0);
    EXPECT_EQ(SignOf(-0.0L), 0);
    EXPECT_EQ(SignOf(3.0L), 1);
}

TEST(PowerOf, ZeroBaseGivesZeroEvenForExponentZero) {
    EXPECT_EQ(PowerOf(0, 0), 0);
    EXPECT_EQ(PowerOf(0, 3), 0);
    EXPECT_EQ(PowerOf(10, 0), 1);
    EXPECT_NEAR(PowerOf(10, 3), 1000, 1e-9);
    EXPECT_NEAR(PowerOf(10, -2), 0.01, 1e-15);
}

// Ten to the 22nd is the largest power of ten a double holds exactly, so up to there the result
// must equal the parsed literal.
TEST(PowerOf, PowersOfTenADoubleHoldsAreExact) {
    for (int N = 0; N <= 22; ++N) EXPECT_EQ(PowerOf(10, N), std::stod("1e" + std::to_string(N))) << N;
}

TEST(MinOf, GivesTheSmaller) {
    EXPECT_EQ(MinOf(3, -4), -4);
    EXPECT_EQ(MinOf(-4, 3), -4);
    EXPECT_EQ(MinOf(INT32_MIN, INT32_MAX), INT32_MIN);
}

struct RoundCase {
    const char* Name;
    long double Value;
    int64_t Expected;
};

// A half goes away from zero, with a small tolerance: 2.49999999999 lies 1e-11 under the half and
// still gives 3, while 2.4999 gives 2. Values outside int64_t stop at its limits.
const RoundCase RoundCases[] = {
    {"HalfUp", 2.5L, 3},
    {"HalfDownNegative", -2.5L, -3},
    {"BelowHalf", 2.4999L, 2},
    {"SmallNegative", -0.4L, 0},
    {"HairBelowHalf", 2.49999999999L, 3},
    {"HairBelowHalfAsDouble", 2.49999999999, 3},
    {"Zero", 0.0L, 0},
    {"Large", 5000000000.5L, 5000000001},
    {"BeyondRangeStops", 1e30L, INT64_MAX},
    {"BeyondRangeNegative", -1e30L, INT64_MIN},
};

class RoundOffCases : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundOffCases, RoundsHalfAwayFromZero) { EXPECT_EQ(RoundOff(GetParam().Value), GetParam().Expected); }

INSTANTIATE_TEST_SUITE_P(Values, RoundOffCases, ::testing::ValuesIn(RoundCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(RoundToDecimals, RoundsHalfAwayFromZeroAtTheDecimal) {
    // The double nearest to 2.675 lies slightly below it, so rounding its exact value would give
    // 2.67.
    EXPECT_EQ(RoundToDecimals(2, 2.675), 2.68);
    EXPECT_EQ(RoundToDecimals(2, -2.675), -2.68);
    EXPECT_DOUBLE_EQ(RoundToDecimals(0, 2.5), 3);
    EXPECT_DOUBLE_EQ(RoundToDecimals(1, 0.04), 0);
}

TEST(DecimalsOf, CountsTheDecimalsTheValueNeeds) {
    EXPECT_EQ(DecimalsOf(3.0), 0);
    EXPECT_EQ(DecimalsOf(0.25), 2);
    EXPECT_EQ(DecimalsOf(1.1), 1);
    EXPECT_EQ(DecimalsOf(-0.125), 3);
    EXPECT_EQ(DecimalsOf(1.0 / 3.0), 15);
    EXPECT_EQ(DecimalsOf(912.23294686608), 11);
}

}  // namespace
