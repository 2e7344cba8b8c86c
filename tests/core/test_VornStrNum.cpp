/*
 * Checks conversion in both directions between text and numbers: lenient reading of a leading
 * integer, padded integer text, and doubles written with fixed or chosen decimals. Rows in tables
 * feed parameterized tests, so a new edge case is usually a new row. Reading text without a usable
 * number gives 0, whereas formatting a double whose integer part leaves the 32-bit range raises
 * ERangeError.
 */
#include "lib/VornStrNum.h"

#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct IntCase {
    const char* Name;
    std::string Text;
    int32_t Expected;
};

// Overflow depends on the notation: decimal 2147483648 clamps to INT32_MAX, but $1FFFFFFFF keeps
// its low 32 bits, all ones, and gives -1. Reading stops at the first character that does not fit,
// so 0x1G gives 1, and a sign before a hexadecimal prefix gives 0. The no-break space literal is
// split in two because a 5 directly after \xA0 would be read as part of the escape.
const IntCase IntCases[] = {
    {"Plain", "42", 42},
    {"TabThenNegative", "\t-7x", -7},
    {"PlusAlone", "+", 0},
    {"MinusAlone", "-", 0},
    {"Empty", "", 0},
    {"BlanksOnly", " \t ", 0},
    {"DollarHex", "$1F", 31},
    {"LowerXHex", "x1F", 31},
    {"UpperXHex", "X1f", 31},
    {"ZeroXHex", "0x10", 16},
    {"ZeroUpperXHex", "0X10", 16},
    {"HexStopsAtNonHex", "0x1G", 1},
    {"ZeroXAlone", "0x", 0},
    {"DollarAlone", "$", 0},
    {"HexAllOnes", "$FFFFFFFF", -1},
    {"HexMinimum", "$80000000", INT32_MIN},
    {"HexBeyond32BitsKeepsLowBits", "$1FFFFFFFF", -1},
    {"NoSignOnHex", "-$10", 0},
    {"LeadingZero", "08", 8},
    {"StopsAtSpace", "1 2", 1},
    {"DateText", "12.11.2020", 12},
    {"WithUnit", "-7 kpl", -7},
    {"Word", "kello", 0},
    {"PlusSign", "+15", 15},
    {"NoBreakSpaceIsNoBlank",
     "\xA0"
     "5",
     0},
    {"Maximum", "2147483647", INT32_MAX},
    {"Minimum", "-2147483648", INT32_MIN},
    {"AboveMaximumClamps", "2147483648", INT32_MAX},
    {"BelowMinimumClamps", "-2147483649", INT32_MIN},
    {"HugeClamps", "99999999999999999999999999999999", INT32_MAX},
    {"HugeNegativeClamps", "-99999999999999999999999999999999", INT32_MIN},
};

class TextToIntCases : public ::testing::TestWithParam<IntCase> {};

TEST_P(TextToIntCases, ReadsTheLeadingNumber) { EXPECT_EQ(TextToInt(GetParam().Text), GetParam().Expected); }

// GoogleTest builds the test name from Name, so the names in a table must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Forms, TextToIntCases, ::testing::ValuesIn(IntCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Stricter at the front than TextToInt, which skips leading blanks: a 5 after a space is refused
// here. What follows the first digit does not matter.
TEST(StartsWithNumber, NeedsADigitPossiblyAfterOneSign) {
    for (const char* Yes : {"12", "-3", "+0x", "7 kpl"}) EXPECT_TRUE(StartsWithNumber(Yes)) << Yes;
    for (const char* No : {"-", "", " 5", "x1", "+-1", "--1"}) EXPECT_FALSE(StartsWithNumber(No)) << No;
}

TEST(IsDigitChar, OnlyAsciiDigits) {
    EXPECT_TRUE(IsDigitChar('0'));
    EXPECT_TRUE(IsDigitChar('9'));
    EXPECT_FALSE(IsDigitChar('a'));
    // This byte is negative where char is signed, and must still be refused.
    EXPECT_FALSE(IsDigitChar('\xB2'));  // superscript two
}

TEST(IntToText, WritesMinusBeforeNegatives) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-15), "-15");
    EXPECT_EQ(IntToText(INT32_MIN), "-2147483648");
    EXPECT_EQ(IntToText(INT32_MAX), "2147483647");
}

// A negative width means something different to each function: for 7 and -3, IntToTextWidth puts
// its blanks on the right, while IntToTextFilled keeps them on the left and uses blanks instead of
// zeros. Zeros go in front of the sign, so -5 in width 3 becomes 0-5.
struct PadCase {
    const char* Name;
    int32_t Value, Width;
    const char *Width_, *Filled;
};

// Columns: IntToTextWidth and IntToTextFilled of the same value and width.
const PadCase PadCases[] = {
    {"PositiveWidth", 7, 3, "  7", "007"},           {"NegativeWidth", 7, -3, "7  ", "  7"},
    {"LongerThanWidth", 12345, 3, "12345", "12345"}, {"TwoDigits", 5, 2, " 5", "05"},
    {"TwoDigitsNegativeWidth", 5, -2, "5 ", " 5"},   {"Exact", 123, 2, "123", "123"},
    {"NegativeValueZeroFill", -5, 3, " -5", "0-5"},  {"ZeroWidth", 5, 0, "5", "5"},
};

// The trailing underscore keeps the fixture apart from the PadCases array.
class PadCases_ : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadCases_, PadsWithoutCutting) {
    const PadCase& C = GetParam();
    EXPECT_EQ(IntToTextWidth(C.Value, C.Width), C.Width_);
    EXPECT_EQ(IntToTextFilled(C.Value, C.Width), C.Filled);
}

INSTANTIATE_TEST_SUITE_P(Widths, PadCases_, ::testing::ValuesIn(PadCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Width covers the integer part with its sign; the dot and the decimals come on top, so 5 and 2
// make a field of 5 + 1 + 2 = 8 characters. A negative Width fills with zeros. Negative Decimals
// set an upper limit: -3 writes 0.25 in full, -1 rounds it to 0.3.
struct DecimalsCase {
    const char* Name;
    int32_t Width, Decimals;
    double Value;
    const char* Expected;
};

const DecimalsCase DecimalsCases[] = {
    {"FieldOfEight", 5, 2, 3.14159, "    3.14"},
    {"NegativeHalf", 3, 1, -2.5, " -2.5"},
    {"NegativeExactFit", 2, 1, -2.5, "-2.5"},
    {"MinusZeroKeepsSign", 1, 1, -0.5, "-0.5"},
    {"ZeroFill", -4, 2, 3.14159, "0003.14"},
    {"AtMostThreeDecimals", 0, -3, 0.25, "0.25"},
    {"AtMostDecimalsTaken", 0, -1, 0.25, "0.3"},
    {"NoDecimalsRounds", 3, 0, 2.5, "  3"},
    {"RoundsUpToWhole", 0, 2, 9.999, "10.00"},
    {"NegativeRoundsUpToWhole", 0, 2, -9.999, "-10.00"},
    {"SmallNegativeRoundsUpToWhole", 0, 1, -0.96, "-1.0"},
    {"DecimalsCappedAtEight", 0, 12, 0.123456789123, "0.12345679"},
    {"ZeroFillBeforeSign", -4, 1, -2.5, "00-2.5"},
    {"Maximum", 0, 0, 2147483647.0, "2147483647"},
    {"Minimum", 0, 1, -2147483648.0, "-2147483648.0"},
};

class FormatDecimalsCases : public ::testing::TestWithParam<DecimalsCase> {};

TEST_P(FormatDecimalsCases, WritesTheField) {
    const DecimalsCase& C = GetParam();
    EXPECT_EQ(FormatDecimals(C.Width, C.Decimals, C.Value), C.Expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FormatDecimalsCases, ::testing::ValuesIn(DecimalsCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Width is the whole field here, unlike in FormatDecimals: a third in width 4 gives 0.33, and
// width 0 rounds to an integer. Longer text is not cut, as the 13 characters of the ElevenWide row
// show.
struct NumberCase {
    const char* Name;
    int32_t Width;
    double Value;
    const char* Expected;
};

const NumberCase NumberCases[] = {
    {"ZeroWidthRounds", 0, 3.7, "4"},   {"ZeroWidthNegative", 0, -0.584, "-1"},
    {"Quarter", 6, 0.25, "  0.25"},     {"Third", 4, 1.0 / 3.0, "0.33"},
    {"Whole", 5, 42, "   42"},          {"NegativeThird", 5, -1.0 / 3.0, "-0.33"},
    {"DayDifference", 0, -125, "-125"}, {"ElevenWide", 11, 1832.4560079949988, "1832.45600799"},
};

class NumberToTextCases : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberToTextCases, ChoosesTheDecimals) {
    const NumberCase& C = GetParam();
    EXPECT_EQ(NumberToText(C.Width, C.Value), C.Expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, NumberToTextCases, ::testing::ValuesIn(NumberCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The first two values lie one step outside the int32_t range. NaN compares false with both
// limits, so a check that only looks for too large or too small would let it pass.
TEST(NumberFormatting, IntegerPartBeyond32BitsRaisesRangeError) {
    for (double Value : {2147483648.0, -2147483649.0, 1e20, std::nan("")}) {
        EXPECT_THROW(FormatDecimals(0, 2, Value), ERangeError) << Value;
        EXPECT_THROW(NumberToText(0, Value), ERangeError) << Value;
    }
    try {
        NumberToText(0, 3e9);
        FAIL();
    } catch (const ERangeError& E) {
        EXPECT_STREQ(E.what(), "Range check error");
    }
}

}  // namespace
