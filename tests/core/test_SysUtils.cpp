/*
 * Exercises the date and time routines, where a date is a count of days from 30.12.1899 and the
 * time of day is its fraction. Tables of good and bad values feed parameterized suites; single
 * tests cover times, negative serials, weekdays and the clock. Encoding and parsing are checked
 * both in the form that throws EConvertError and in the Try form that returns false. Tests whose
 * result depends on today create a FixedClock first, since a text without a year takes its year
 * from the clock.
 */
#include "rtl/SysUtils.h"

#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Name becomes the suffix of the generated test's name, so it must be unique within its table and
// hold no blanks or punctuation.
struct DateCase {
    const char* Name;
    int Year, Month, Day;
    double Serial;
};

// Serials follow the Gregorian rules back to year 1, with no days skipped in 1582. 1.3.1900 is 2 +
// 31 + 28 = 61, which holds only if 1900 has no 29 February.
const DateCase DateCases[] = {
    {"DayZero", 1899, 12, 30, 0},        {"NewYear1900", 1900, 1, 1, 2},
    {"Year1980", 1980, 1, 1, 29221},     {"TaskDay", 2020, 11, 12, 44147},
    {"LeapDay2024", 2024, 2, 29, 45351}, {"AfterLeapDay", 2024, 3, 1, 45352},
    {"FirstDay", 1, 1, 1, -693593},      {"BeforeGregorianReform", 1582, 10, 4, -115869},
    {"Year1900NotLeap", 1900, 3, 1, 61}, {"LastDay", 9999, 12, 31, 2958465},
};

class DateSerial : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateSerial, EncodesAndDecodesBothWays) {
    const DateCase& C = GetParam();
    EXPECT_EQ(EncodeDate(C.Year, C.Month, C.Day), C.Serial);
    // A time of day lies away from zero: the whole day is the serial truncated toward zero.
    uint16_t Y, M, D;
    // For 1.1.0001 this passes -693593.75. Rounding down instead would give -693594, a day before
    // the calendar starts.
    DecodeDate(C.Serial + (C.Serial < 0 ? -0.75 : 0.75), Y, M, D);
    EXPECT_EQ(Y, C.Year);
    EXPECT_EQ(M, C.Month);
    EXPECT_EQ(D, C.Day);
}

INSTANTIATE_TEST_SUITE_P(Gregorian, DateSerial, ::testing::ValuesIn(DateCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct BadDate {
    const char* Name;
    int Year, Month, Day;
};

// Each row is a day the calendar lacks. 1900 divides by 100 but not by 400, so its 29 February is
// refused.
const BadDate BadDates[] = {
    {"YearZero", 0, 1, 1},        {"Year10000", 10000, 1, 1}, {"MonthZero", 2024, 0, 1},
    {"Month13", 2024, 13, 1},     {"DayZero", 2024, 1, 0},    {"Feb29CommonYear", 2023, 2, 29},
    {"Feb29Of1900", 1900, 2, 29}, {"April31", 2024, 4, 31},   {"Feb30LeapYear", 2024, 2, 30},
};

class BadDateEncode : public ::testing::TestWithParam<BadDate> {};

TEST_P(BadDateEncode, RaisesWithThePlatformMessage) {
    const BadDate& C = GetParam();
    try {
        EncodeDate(C.Year, C.Month, C.Day);
        // FAIL returns from the test, so the checks of the Try form below run only after the
        // expected error.
        FAIL() << "no error";
    } catch (const EConvertError& E) {
        EXPECT_STREQ(E.what(), "Invalid argument to date encode");
    }
    // An arbitrary start value: a refused date must leave the caller's variable as it was.
    TDateTime Untouched = 7;
    EXPECT_FALSE(TryEncodeDate(C.Year, C.Month, C.Day, Untouched));
    EXPECT_EQ(Untouched, 7);
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, BadDateEncode, ::testing::ValuesIn(BadDates),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(EncodeTime, IsTheFractionOfTheDayInMilliseconds) {
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    // Compared exactly: 23:59:59.999 is 86399999 ms, divided once by the day's 86400000. Adding
    // separately rounded fractions for hours, minutes and seconds could miss this in the last bit.
    EXPECT_EQ(EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
    EXPECT_EQ(EncodeTime(0, 0, 0, 0), 0.0);
    const int Bad[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
    for (const auto& B : Bad) {
        try {
            EncodeTime(B[0], B[1], B[2], B[3]);
            // Unlike FAIL, this lets the loop go on to the remaining rows.
            ADD_FAILURE() << B[0] << ":" << B[1] << ":" << B[2] << "." << B[3];
        } catch (const EConvertError& E) {
            EXPECT_STREQ(E.what(), "Invalid argument to time encode");
        }
    }
}

TEST(DecodeTime, GivesTheTimeOfTheFractionToTheMillisecond) {
    uint16_t H, M, S, Ms;
    // Adding the day number costs the fraction some low bits, so the decoder must round to the
    // nearest millisecond; cutting off could give 14:23:59.999.
    DecodeTime(EncodeDate(2020, 11, 12) + EncodeTime(14, 24, 0, 0), H, M, S, Ms);
    EXPECT_EQ((std::vector<int>{H, M, S, Ms}), (std::vector<int>{14, 24, 0, 0}));
    DecodeTime(44147 + EncodeTime(23, 59, 59, 999), H, M, S, Ms);
    EXPECT_EQ((std::vector<int>{H, M, S, Ms}), (std::vector<int>{23, 59, 59, 999}));
    // A hair below the next midnight stays on this day rather than giving hour 24.
    DecodeTime(44147.99999999999, H, M, S, Ms);
    // The fraction is about 86399999.999 ms, which rounds to a full 86400000 and so has to be held
    // at the last millisecond.
    EXPECT_EQ((std::vector<int>{H, M, S, Ms}), (std::vector<int>{23, 59, 59, 999}));
}

TEST(DecodeNegativeSerial, TakesTheTruncatedDayAndTheAbsoluteFraction) {
    uint16_t Y, M, D, H, Mi, S, Ms;
    // -1.25 is day -1 plus a quarter day counted forward: 29.12.1899 at 6:00, not 18:00 of the day
    // before.
    DecodeDate(-1.25, Y, M, D);
    EXPECT_EQ((std::vector<int>{Y, M, D}), (std::vector<int>{1899, 12, 29}));
    DecodeTime(-1.25, H, Mi, S, Ms);
    EXPECT_EQ((std::vector<int>{H, Mi, S, Ms}), (std::vector<int>{6, 0, 0, 0}));
    // Between day 0 and day -1 the day is still day 0.
    DecodeDate(-0.5, Y, M, D);
    EXPECT_EQ((std::vector<int>{Y, M, D}), (std::vector<int>{1899, 12, 30}));
}

TEST(DecodeDate, GivesZerosOutsideTheCalendar) {
    // -693594 is one day before 1.1.0001. NAN fails every ordered comparison, so a range check
    // must be written to refuse it before any conversion to an integer.
    const double NoDates[] = {-693594, -1e9, 1e12, NAN, INFINITY};
    for (double Serial : NoDates) {
        // Starting from 1 shows that the zeros are really written.
        uint16_t Y = 1, M = 1, D = 1;
        DecodeDate(Serial, Y, M, D);
        EXPECT_EQ((std::vector<int>{Y, M, D}), (std::vector<int>{0, 0, 0})) << Serial;
    }
}

TEST(DayOfWeek, CountsFromSundayOne) {
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 6, 15) + 0.4), 7);  // Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2021, 1, 3)), 1);         // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2020, 11, 12)), 5);       // Thursday
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);            // Monday
    EXPECT_EQ(DayOfWeek(0), 7);                              // 30.12.1899, Saturday
    // The day before a Saturday is a Friday. In C++ the remainder of a negative number is not
    // positive, so negative serials need a correction to land in 1 to 7.
    EXPECT_EQ(DayOfWeek(-1), 6);
}

TEST(Now, ReadsTheClockSeam) {
    FixedClock Clock(2024, 6, 15, 10, 0, 0, 500);
    EXPECT_EQ(Now(), EncodeDate(2024, 6, 15) + EncodeTime(10, 0, 0, 500));
    EXPECT_EQ(Date(), EncodeDate(2024, 6, 15));
    // Advance takes milliseconds: 14 hours from 10:00:00.500 reach 00:00:00.500 of the next day,
    // and Date drops the half second.
    Clock.Advance(14 * 3600 * 1000);
    EXPECT_EQ(Date(), EncodeDate(2024, 6, 16));
}

TEST(DateToStr, WritesTwoDigitDayAndMonthAndFourDigitYear) {
    EXPECT_EQ(DateToStr(EncodeDate(2025, 1, 5)), "05.01.2025");
    // The time is cut off, not rounded: 0.99 of a day does not move the text to 13.11.
    EXPECT_EQ(DateToStr(EncodeDate(2024, 11, 12) + 0.99), "12.11.2024");
    EXPECT_EQ(DateToStr(0), "30.12.1899");
    EXPECT_EQ(DateToStr(EncodeDate(987, 3, 4)), "04.03.0987");
}

struct TextDate {
    const char* Name;
    const char* Text;
    int Year, Month, Day;
};

// Rows without a year expect 2024, the year of the default FixedClock; "29.2" passes only because
// that is a leap year.
const TextDate GoodTexts[] = {
    {"ShortForm", "12.11.2024", 2024, 11, 12},  {"NoLeadingZeros", "5.1.2025", 2025, 1, 5},
    {"DayAndMonthOnly", "5.1", 2024, 1, 5},     {"LeadingZeroDayMonthOnly", "05.01", 2024, 1, 5},
    {"LeapDayOfThisYear", "29.2", 2024, 2, 29}, {"SurroundingBlanks", " \t12.11.2024  ", 2024, 11, 12},
    {"EarlyYear", "1.1.0001", 1, 1, 1},
};

class StrToDateGood : public ::testing::TestWithParam<TextDate> {};

TEST_P(StrToDateGood, ReadsTheDate) {
    FixedClock Clock;
    const TextDate& C = GetParam();
    EXPECT_EQ(StrToDate(C.Text), EncodeDate(C.Year, C.Month, C.Day));
}

INSTANTIATE_TEST_SUITE_P(Accepted, StrToDateGood, ::testing::ValuesIn(GoodTexts),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct BadText {
    const char* Name;
    const char* Text;
};

// Together the rows fix the form: one or two digits for day and month, exactly four for a year,
// dots between, and blanks only at the ends. The last rows have mostly good form but name no real
// day.
const BadText BadTexts[] = {
    {"Empty", ""},
    {"Blanks", "   "},
    {"DayAlone", "12"},
    {"TrailingDot", "12.11."},
    {"TwoDigitYear", "12.11.24"},
    {"FiveDigitYear", "12.11.20245"},
    {"ThreeDigitDay", "012.11.2024"},
    {"YearFirst", "2024.11.12"},
    {"OtherSeparator", "12/11/2024"},
    {"SpaceInside", "12. 11.2024"},
    {"TextAfter", "12.11.2024 x"},
    {"Sign", "+1.1.2024"},
    {"NoSuchDay", "31.4.2024"},
    {"Feb29CommonYear", "29.02.2023"},
    {"YearZero", "1.1.0000"},
    {"DayZero", "0.1.2024"},
    {"TaskLineColumn", "12.11..."},
};

class StrToDateBad : public ::testing::TestWithParam<BadText> {};

TEST_P(StrToDateBad, RaisesNotAValidDateWithTheText) {
    FixedClock Clock;
    const BadText& C = GetParam();
    try {
        StrToDate(C.Text);
        FAIL() << "no error";
    } catch (const EConvertError& E) {
        // The message quotes the text as passed, blanks included, so an untrimmed copy must reach
        // the error.
        EXPECT_EQ(E.Message(), std::string("'") + C.Text + "' is not a valid date");
    }
    TDateTime Untouched = 3;
    EXPECT_FALSE(TryStrToDate(C.Text, Untouched));
    EXPECT_EQ(Untouched, 3);
}

INSTANTIATE_TEST_SUITE_P(Rejected, StrToDateBad, ::testing::ValuesIn(BadTexts),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(StrToDate, DayAndMonthAloneTakeTheYearOfTheClock) {
    // One millisecond before New Year, so Advance(1) changes the year that "1.1" takes. 2023 has
    // no 29 February, hence the refusal of "29.2".
    FixedClock Clock(2023, 12, 31, 23, 59, 59, 999);
    EXPECT_EQ(StrToDate("1.1"), EncodeDate(2023, 1, 1));
    EXPECT_FALSE([] {
        TDateTime D;
        return TryStrToDate("29.2", D);
    }());
    Clock.Advance(1);
    EXPECT_EQ(StrToDate("1.1"), EncodeDate(2024, 1, 1));
}

TEST(StrToDate, ReadsBackWhatDateToStrWrites) {
    // The range crosses two year ends and 29.2.2000, a leap day in a year divisible by 400.
    // Stepping by 1 stays exact, as whole days of this size have exact doubles.
    for (double Serial = EncodeDate(1999, 12, 25); Serial < EncodeDate(2001, 3, 5); Serial += 1)
        ASSERT_EQ(StrToDate(DateToStr(Serial)), Serial) << DateToStr(Serial);
}

}  // namespace
