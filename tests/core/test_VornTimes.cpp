/*
 * Checks date shifting, day numbers, date and time texts, and time measurement. A moment is a
 * TDateTime serial whose whole part counts days from 30 December 1899 and whose fraction is the
 * time of day, so many rows sit where that fraction is not exact in binary. Dates also travel as
 * eight-digit texts and times as hundredths of a second since midnight, and the tests convert
 * between these forms in both directions. Tests whose result depends on the present time set up a
 * FixedClock before the first call that reads it.
 */
#include "lib/VornTimes.h"

#include "support/FixedClock.h"
#include "support/Stopwatch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Moment {
    int Year, Month, Day, Hour, Minute, Second, MSec;
};

TDateTime SerialOf(const Moment& M) {
    return EncodeDate(M.Year, M.Month, M.Day) + EncodeTime(M.Hour, M.Minute, M.Second, M.MSec);
}

// Writes a serial down to the millisecond, so that a failed comparison shows two readable moments
// instead of two long fractions.
std::string Show(TDateTime D) {
    uint16_t H, Mi, S, Ms;
    DecodeTime(D, H, Mi, S, Ms);
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%s %02u:%02u:%02u.%03u", DateToStr(D).c_str(), H, Mi, S, Ms);
    return Buf;
}

// Error decides which half of the test runs: null means that the shift must reach To, a text means
// that it must raise with exactly that message.
struct ShiftCase {
    const char* Name;
    Moment From;
    uint8_t Unit;
    int32_t Amount;
    Moment To;  // ignored when Error is set
    const char* Error;
};

// The two messages tell which conversion refused the value. In the rows below, months and years
// fail with the date message, and hours, minutes and seconds with the time message.
constexpr const char* DateError = "Invalid argument to date encode";
constexpr const char* TimeError = "Invalid argument to time encode";

// Month shifts cut the day to the length of the new month, but February is taken as 28 days even
// in a leap year, so 29 February moved by 0 months becomes the 28th. Year shifts do not cut: 29
// February plus one year raises. Month numbers may fall far below 1: January minus 13 months is
// month -12, which must become December 2019. Hours stop at 23 and minutes and seconds at 59
// either way, though a smaller amount may cross midnight. INT32_MAX and INT32_MIN must end in the
// error too, although adding to or negating them can overflow 32 bits.
const ShiftCase ShiftCases[] = {
    {"DayOnIntoNewYear", {2024, 12, 31, 10, 0, 0, 0}, suDays, 1, {2025, 1, 1, 10, 0, 0, 0}, nullptr},
    {"WeekBack", {2024, 3, 5, 0, 0, 0, 0}, suDays, -7, {2024, 2, 27, 0, 0, 0, 0}, nullptr},
    {"MonthEndToFebruaryOfLeapYear", {2024, 1, 31, 0, 0, 0, 0}, suMonths, 1, {2024, 2, 28, 0, 0, 0, 0}, nullptr},
    {"MonthEndToApril", {2021, 3, 31, 0, 0, 0, 0}, suMonths, 1, {2021, 4, 30, 0, 0, 0, 0}, nullptr},
    {"MonthEndToJune", {2021, 5, 31, 0, 0, 0, 0}, suMonths, 1, {2021, 6, 30, 0, 0, 0, 0}, nullptr},
    {"MonthEndToAugustUncut", {2021, 7, 31, 0, 0, 0, 0}, suMonths, 1, {2021, 8, 31, 0, 0, 0, 0}, nullptr},
    {"LeapDayZeroMonths", {2024, 2, 29, 0, 0, 0, 0}, suMonths, 0, {2024, 2, 28, 0, 0, 0, 0}, nullptr},
    {"LeapDayTwelveMonths", {2024, 2, 29, 0, 0, 0, 0}, suMonths, 12, {2025, 2, 28, 0, 0, 0, 0}, nullptr},
    {"YearEndTwoMonths", {2024, 12, 31, 0, 0, 0, 0}, suMonths, 2, {2025, 2, 28, 0, 0, 0, 0}, nullptr},
    {"MonthBackIntoDecember", {2021, 1, 15, 0, 0, 0, 0}, suMonths, -1, {2020, 12, 15, 0, 0, 0, 0}, nullptr},
    {"FourteenMonthsBack", {2021, 3, 15, 0, 0, 0, 0}, suMonths, -14, {2020, 1, 15, 0, 0, 0, 0}, nullptr},
    {"MonthOnIntoJanuary", {2020, 12, 15, 0, 0, 0, 0}, suMonths, 1, {2021, 1, 15, 0, 0, 0, 0}, nullptr},
    {"MonthNumberMinus11", {2021, 1, 15, 0, 0, 0, 0}, suMonths, -12, {2020, 1, 15, 0, 0, 0, 0}, nullptr},
    {"MonthNumberMinus12", {2021, 1, 15, 0, 0, 0, 0}, suMonths, -13, {2019, 12, 15, 0, 0, 0, 0}, nullptr},
    {"MonthKeepsTimeOfDay", {2021, 5, 10, 12, 30, 15, 250}, suMonths, 1, {2021, 6, 10, 12, 30, 15, 250}, nullptr},
    {"MonthBeyondYear9999", {9999, 12, 1, 0, 0, 0, 0}, suMonths, 1, {}, DateError},
    {"MonthBeforeYear1", {1, 1, 15, 0, 0, 0, 0}, suMonths, -1, {}, DateError},
    {"MonthAmountMaximum", {2024, 6, 15, 0, 0, 0, 0}, suMonths, INT32_MAX, {}, DateError},
    {"MonthAmountMinimum", {2024, 6, 15, 0, 0, 0, 0}, suMonths, INT32_MIN, {}, DateError},
    {"LeapDayOneYear", {2024, 2, 29, 8, 0, 0, 0}, suYears, 1, {}, DateError},
    {"LeapDayFourYears", {2024, 2, 29, 8, 0, 0, 0}, suYears, 4, {2028, 2, 29, 8, 0, 0, 0}, nullptr},
    {"CommonFebruaryEndOneYear", {2023, 2, 28, 0, 0, 0, 0}, suYears, 1, {2024, 2, 28, 0, 0, 0, 0}, nullptr},
    {"YearBack", {2024, 6, 15, 10, 0, 0, 0}, suYears, -1, {2023, 6, 15, 10, 0, 0, 0}, nullptr},
    {"YearBeyond9999", {9999, 6, 15, 0, 0, 0, 0}, suYears, 1, {}, DateError},
    {"YearAmountMinimum", {2024, 6, 15, 0, 0, 0, 0}, suYears, INT32_MIN, {}, DateError},
    {"HoursPastMidnight", {2021, 5, 10, 22, 0, 0, 0}, suHours, 5, {2021, 5, 11, 3, 0, 0, 0}, nullptr},
    {"HoursBack", {2021, 5, 10, 22, 0, 0, 0}, suHours, -2, {2021, 5, 10, 20, 0, 0, 0}, nullptr},
    {"TwentyFourHours", {2021, 5, 10, 22, 0, 0, 0}, suHours, 24, {}, TimeError},
    {"HourAmountMinimum", {2021, 5, 10, 22, 0, 0, 0}, suHours, INT32_MIN, {}, TimeError},
    {"MinutesBack", {2021, 5, 10, 0, 10, 0, 0}, suMinutes, -59, {2021, 5, 9, 23, 11, 0, 0}, nullptr},
    {"SixtyMinutes", {2021, 5, 10, 0, 10, 0, 0}, suMinutes, -60, {}, TimeError},
    {"Seconds", {2021, 5, 10, 23, 59, 30, 0}, suSeconds, 59, {2021, 5, 11, 0, 0, 29, 0}, nullptr},
    {"SixtySeconds", {2021, 5, 10, 0, 0, 0, 0}, suSeconds, 60, {}, TimeError},
};

class ShiftDateCases : public ::testing::TestWithParam<ShiftCase> {};

// The expected serial is built from the row's fields, independently of ShiftDate. In the error
// branch, reaching FAIL means that nothing was raised, and Show prints the date that came out
// instead.
TEST_P(ShiftDateCases, MovesTheDateOrRaisesAndLeavesIt) {
    const ShiftCase& C = GetParam();
    const TDateTime Start = SerialOf(C.From);
    TDateTime Date = Start;
    if (C.Error) {
        try {
            ShiftDate(Date, C.Unit, C.Amount);
            FAIL() << "no error, got " << Show(Date);
        } catch (const EConvertError& E) {
            EXPECT_STREQ(E.what(), C.Error);
        }
        // Exact equality is meant here: a refused shift must leave the caller's date as it was,
        // not partly moved.
        EXPECT_EQ(Date, Start);
    } else {
        ShiftDate(Date, C.Unit, C.Amount);
        EXPECT_EQ(Show(Date), Show(SerialOf(C.To)));
        // The text comparison sees milliseconds only. This one also limits the drift of the
        // fraction to 1e-9 of a day, about 0.09 milliseconds.
        EXPECT_NEAR(Date, SerialOf(C.To), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Units, ShiftDateCases, ::testing::ValuesIn(ShiftCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// An unknown unit raises nothing and changes nothing. The values run up to 255, the largest a
// uint8_t holds.
TEST(ShiftDate, UnknownUnitLeavesTheDate) {
    for (int Unit : {6, 7, 200, 255}) {
        TDateTime Date = SerialOf({2024, 6, 15, 10, 0, 0, 0});
        const TDateTime Start = Date;
        ShiftDate(Date, static_cast<uint8_t>(Unit), 1);
        EXPECT_EQ(Date, Start) << Unit;
    }
}

// The time of day must not push the year on: 0.99 is about 23:45 on New Year's Eve. Serial 0 is 30
// December 1899 and therefore gives 1899, not 1900.
TEST(YearOfDate, IsTheYearOfTheSerial) {
    EXPECT_EQ(YearOfDate(EncodeDate(2024, 12, 31) + 0.99), 2024);
    EXPECT_EQ(YearOfDate(0), 1899);
}

// 1900 and 2000 are the telling cases: a century year is a leap year only when 400 divides it.
TEST(LeapYear, FollowsTheGregorianRule) {
    EXPECT_TRUE(LeapYear(2024));
    EXPECT_TRUE(LeapYear(2000));
    EXPECT_FALSE(LeapYear(1900));
    EXPECT_FALSE(LeapYear(2023));
}

struct DayCase {
    const char* Name;
    int32_t Year, Month, Day, Number;
};

const DayCase DayCases[] = {
    {"Start1980", 1980, 1, 1, 29221}, {"TaskDay", 2020, 11, 12, 44147},   {"AfterLeapDay", 2024, 3, 1, 45352},
    {"LeapDay", 2024, 2, 29, 45351},  {"EndOf1999", 1999, 12, 31, 36525}, {"DayZero", 1899, 12, 30, 0},
};

class DayNumberCases : public ::testing::TestWithParam<DayCase> {};

// Each row is checked both ways, so the two functions cannot share an error that merely cancels
// out on a round trip. The vectors compare year, month and day at once and print all three on
// failure.
TEST_P(DayNumberCases, CountsDaysLikeTheDateSerial) {
    const DayCase& C = GetParam();
    EXPECT_EQ(DayNumber(C.Year, C.Month, C.Day), C.Number);
    uint16_t Y, M, D;
    DayNumberToDate(C.Number, Y, M, D);
    EXPECT_EQ((std::vector<int>{Y, M, D}), (std::vector<int>{C.Year, C.Month, C.Day}));
}

INSTANTIATE_TEST_SUITE_P(Dates, DayNumberCases, ::testing::ValuesIn(DayCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Ties DayNumber, EncodeDate and the text form to one numbering, starting from 29221, which is 1
// January 1980. ASSERT stops at the first wrong day instead of reporting thousands that follow
// from it.
TEST(DayNumber, AgreesWithTheSerialOnEveryDayFrom1980To2100) {
    for (int32_t N = 29221; N <= DayNumber(2100, 12, 31); ++N) {
        uint16_t Y, M, D;
        DayNumberToDate(N, Y, M, D);
        ASSERT_EQ(EncodeDate(Y, M, D), N);
        ASSERT_EQ(DayNumber(Y, M, D), N);
        ASSERT_EQ(DateTextToDayNumber(DayNumberToText(N)), N);
    }
}

// Weekday runs from 1 for Sunday to 7 for Saturday, and 0 goes with a text that is not a valid
// date.
struct TextCase {
    const char* Name;
    const char* Text;
    bool Valid;
    int32_t Weekday;
};

// Valid years run from 1000 to 3000, and the rows around both ends hold that limit. The two dates
// around day zero guard the weekday of zero and negative day numbers, where a C++ remainder may be
// negative: day 0 is Saturday and day -1 must give 6, Friday. In NegativeMonth the month digits
// are -1, which a lenient number reader would accept as a number.
const TextCase TextCases[] = {
    {"Thursday", "20201112", true, 5},       {"Sunday", "20210103", true, 1},
    {"NoLeapDay2021", "20210229", false, 0}, {"LeapDay2024", "20240229", true, 5},
    {"Year999", "09991231", false, 0},       {"Year3001", "30010101", false, 0},
    {"LastValid", "30001231", true, 4},      {"FirstValid", "10000101", true, 4},
    {"February30", "20200230", false, 0},    {"April31", "20200431", false, 0},
    {"Month13", "20201300", false, 0},       {"Day32", "20201232", false, 0},
    {"Day0", "20201200", false, 0},          {"NoLeapDay1900", "19000229", false, 0},
    {"LeapDay2000", "20000229", true, 3},    {"DayZeroOfTheSerial", "18991230", true, 7},
    {"BeforeDayZero", "18991229", true, 6},  {"Empty", "", false, 0},
    {"Letters", "abcd1212", false, 0},       {"NegativeMonth", "2020-112", false, 0},
};

class DateTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(DateTextCases, ValidityAndWeekday) {
    const TextCase& C = GetParam();
    EXPECT_EQ(IsValidDateText(C.Text), C.Valid);
    EXPECT_EQ(WeekdayOfText(C.Text), C.Weekday);
    // Only the invalid texts are checked for 0. The valid text 18991230 has day number 0 as well,
    // so 0 alone does not tell a caller that a date is wrong; IsValidDateText does.
    if (!C.Valid) {
        EXPECT_EQ(DateTextToDayNumber(C.Text), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, DateTextCases, ::testing::ValuesIn(TextCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Year 1000 lies far before day zero, so much of this walk uses negative day numbers and covers
// the weekday calculation on both sides of zero.
TEST(WeekdayOfText, AgreesWithDayOfWeekOverTheValidYears) {
    // A step of 11 days meets every weekday in every part of the range.
    for (int32_t N = DayNumber(1000, 1, 1); N <= DayNumber(3000, 12, 31); N += 11)
        ASSERT_EQ(WeekdayOfText(DayNumberToText(N)), DayOfWeek(N)) << DayNumberToText(N);
}

// The year is padded to four digits but not shortened, so year 12345 gives nine characters instead
// of eight. A text that ends before the day gives day 0.
TEST(DateText, PadsAndNeverCuts) {
    EXPECT_EQ(DateText(2020, 11, 12), "20201112");
    EXPECT_EQ(DateText(987, 1, 5), "09870105");
    EXPECT_EQ(DateText(12345, 1, 5), "123450105");
    EXPECT_EQ(YearOfText("20201112"), 2020);
    EXPECT_EQ(MonthOfText("20201112"), 11);
    EXPECT_EQ(DayOfText("20201112"), 12);
    EXPECT_EQ(DayOfText("202011"), 0);
}

// Day numbers start at 1 with Sunday, as WeekdayOfText gives them, hence the I - 1 into the
// arrays. Numbers outside 1 to 7 give an empty name, including 0, the weekday of an invalid text.
TEST(DayName, FinnishNamesFromSunday) {
    const char* Names[] = {"Sunnuntai", "Maanantai", "Tiistai", "Keskiviikko", "Torstai", "Perjantai", "Lauantai"};
    const char* Short[] = {"Su", "Ma", "Ti", "Ke", "To", "Pe", "La"};
    for (uint16_t I = 1; I <= 7; ++I) {
        EXPECT_EQ(DayName(I), Names[I - 1]);
        EXPECT_EQ(DayNameShort(I), Short[I - 1]);
    }
    for (uint16_t Outside : {0, 8, 65535}) {
        EXPECT_EQ(DayName(Outside), "");
        EXPECT_EQ(DayNameShort(Outside), "");
    }
}

struct StampCase {
    const char* Name;
    TDateTime Serial;
    const char* Stamp;
};

// The stamp is truncated, and the stored fraction may lie a hair below the moment meant. 14:24:00
// is 0.6 of a day, which binary cannot hold exactly; it comes out as 5183999 hundredths instead of
// 5184000, so the stamp reads 142359. The rows keep that result beside 14:30:04, which comes out
// whole. The serials are computed while the table is initialized, before main runs.
const StampCase StampCases[] = {
    {"HalfSecondDropped", EncodeDate(2020, 11, 12) + EncodeTime(14, 30, 5, 500), "20201112T143005"},
    {"FileTimeOneSecondEarly", EncodeDate(2020, 11, 12) + 2.0 / 86400, "20201112T000001"},
    {"WholeSecondExact", EncodeDate(2020, 11, 12) + EncodeTime(14, 30, 4, 0), "20201112T143004"},
    {"WholeMinuteOneSecondEarly", EncodeDate(2020, 11, 12) + EncodeTime(14, 24, 0, 0), "20201112T142359"},
    {"Midnight", EncodeDate(2024, 6, 15), "20240615T000000"},
    {"LastHundredth", EncodeDate(2024, 12, 31) + EncodeTime(23, 59, 59, 990), "20241231T235959"},
};

class DateTimeStampCases : public ::testing::TestWithParam<StampCase> {};

TEST_P(DateTimeStampCases, TruncatesToTheSecond) { EXPECT_EQ(DateTimeStamp(GetParam().Serial), GetParam().Stamp); }

INSTANTIATE_TEST_SUITE_P(Serials, DateTimeStampCases, ::testing::ValuesIn(StampCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Fifteen characters, eight for the date, T and six for the time, let plain string comparison
// order the moments.
TEST(DateTimeStamp, ComparesInTheOrderOfTheMoments) {
    // Every second of a day, as file times are built, with a step across midnight.
    const TDateTime Day = EncodeDate(2024, 12, 31);
    std::string Previous = DateTimeStamp(Day - 1.0 / 86400);
    for (int S = 0; S <= 86400; ++S) {
        std::string Stamp = DateTimeStamp(Day + S / 86400.0);
        ASSERT_EQ(Stamp.size(), 15u);
        // Equal neighbours are allowed: a second that truncates to the one before it repeats that
        // stamp. Going backwards is not.
        ASSERT_LE(Previous, Stamp) << S;
        Previous = Stamp;
    }
    // The last step adds 86400 / 86400.0, exactly 1, so the walk must end on the next midnight
    // without a truncated second.
    EXPECT_EQ(Previous, "20250101T000000");
}

// Half a day is 4320000 of the 8640000 hundredths in a day. A serial far beyond the int32_t range
// gives 0 for both parts instead of a meaningless cast.
TEST(SplitDateTime, TruncatesDayAndHundredths) {
    int32_t Day, H;
    SplitDateTime(44147.5, Day, H);
    EXPECT_EQ(Day, 44147);
    EXPECT_EQ(H, 4320000);
    SplitDateTime(1e300, Day, H);
    EXPECT_EQ(Day, 0);
    EXPECT_EQ(H, 0);
}

// 14:30:35.50 is 52235 seconds and 50 hundredths, hence 5223550. 8639999 is the last hundredth of
// a day, and 5183999 shows that the six-digit text drops the 99 hundredths instead of rounding up
// to 14:24.
TEST(SplitHundredths, GivesHourMinuteSecondHundredth) {
    uint16_t H, M, S, C;
    SplitHundredths(5223550, H, M, S, C);  // 14:30:35.50
    EXPECT_EQ((std::vector<int>{H, M, S, C}), (std::vector<int>{14, 30, 35, 50}));
    TClockTime T = HundredthsToClockTime(8639999);
    EXPECT_EQ((std::vector<int>{T.Hour, T.Minute, T.Second, T.Hundredth}), (std::vector<int>{23, 59, 59, 99}));
    EXPECT_EQ(HundredthsToTimeText(5183999), "142359");
}

// A text of eight characters only loses its separators and is not checked, so 25:00:00 passes as
// 250000. The shorter 25:0:0 is read as a time, found invalid and replaced by the clock. With the
// seconds missing, 9:5 takes its minute for them, and an empty text is midnight rather than the
// present time.
struct CompactCase {
    const char* Name;
    const char* Text;
    const char* Compact;
};

// The clock stands at 10:00:00 for these rows.
const CompactCase CompactCases[] = {
    {"ClockText", "14:30:05", "143005"},
    {"DotsWithoutZeros", "9.5.3", "090503"},
    {"EightCharactersCutUnread", "25:00:00", "250000"},
    {"MissingSecondReadsTheMinuteAgain", "9:5", "090505"},
    {"InvalidTakesTheClock", "25:0:0", "100000"},
    {"EmptyTakesMidnight", "", "000000"},
};

class CompactTimeTextCases : public ::testing::TestWithParam<CompactCase> {};

// Clock is not mentioned again, but the row InvalidTakesTheClock needs it: its expected text is
// the time at which the clock stands.
TEST_P(CompactTimeTextCases, GivesSixDigits) {
    FixedClock Clock;
    EXPECT_EQ(CompactTimeText(GetParam().Text), GetParam().Compact);
}

INSTANTIATE_TEST_SUITE_P(Texts, CompactTimeTextCases, ::testing::ValuesIn(CompactCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A refused text still fills T, with the present time, so callers have to look at the result to
// know where the time came from. The 999 milliseconds become 99 hundredths, truncated. T holds
// 14:30:05 when the loop begins, so the first bad text proves that it is overwritten.
TEST(ParseClockTime, ValidTimeOrTheClockNow) {
    FixedClock Clock(2024, 6, 15, 10, 0, 0, 999);
    TClockTime T;
    EXPECT_TRUE(ParseClockTime("14:30:05", T));
    EXPECT_EQ((std::vector<int>{T.Hour, T.Minute, T.Second, T.Hundredth}), (std::vector<int>{14, 30, 5, 0}));
    for (const char* Bad : {"24:00:00", "12:60:00", "12:00:60", "-1:00:00"}) {
        EXPECT_FALSE(ParseClockTime(Bad, T)) << Bad;
        EXPECT_EQ((std::vector<int>{T.Hour, T.Minute, T.Second, T.Hundredth}), (std::vector<int>{10, 0, 0, 99}));
    }
}

// The different functions read one frozen moment. 09:05:03.456 is 32703 seconds, and with 45 whole
// hundredths that makes 3270345.
TEST(LocalClockTexts, ReadTheClockSeam) {
    FixedClock Clock(2021, 1, 3, 9, 5, 3, 456);
    EXPECT_EQ(NowTimeText(), "090503");
    EXPECT_EQ(TodayText(), "20210103");
    EXPECT_EQ(NowHundredths(), ((9 * 60 + 5) * 60 + 3) * 100 + 45);
    TClockTime T = GetClockTime();
    EXPECT_EQ((std::vector<int>{T.Hour, T.Minute, T.Second, T.Hundredth}), (std::vector<int>{9, 5, 3, 45}));
    EXPECT_EQ(ClockTimeText(T), "09:05:03");
}

struct StopwatchCase {
    const char* Name;
    Moment Start;
    int64_t AdvanceMs;
    int32_t Elapsed;
};

// The advance is in milliseconds and the result in whole hundredths, so 1234 gives 123. Elapsed
// time wraps after a day: 25 hours read as one hour, 360000 hundredths. The rows over midnight
// would turn negative if the start were simply subtracted from the present time of day.
const StopwatchCase StopwatchCases[] = {
    {"OverMidnight", {2024, 6, 15, 23, 59, 59, 0}, 2000, 200},
    {"OverNewYear", {2024, 12, 31, 23, 59, 59, 500}, 1000, 100},
    {"WithinTheDay", {2024, 6, 15, 10, 0, 0, 0}, 1234, 123},
    {"NoTime", {2024, 6, 15, 10, 0, 0, 0}, 0, 0},
    {"ADayAndAnHourGivesTheHour", {2024, 6, 15, 10, 0, 0, 0}, 25 * 3600000LL, 360000},
};

class StopwatchCases_ : public ::testing::TestWithParam<StopwatchCase> {};

// The clock must stand at the row's moment before Start is called, because Start takes its reading
// from it.
TEST_P(StopwatchCases_, CountsHundredthsSinceStart) {
    const StopwatchCase& C = GetParam();
    FixedClock Clock(C.Start.Year, C.Start.Month, C.Start.Day, C.Start.Hour, C.Start.Minute, C.Start.Second,
                     C.Start.MSec);
    TStopwatch Watch;
    Watch.Start();
    Clock.Advance(C.AdvanceMs);
    EXPECT_EQ(Watch.Elapsed(), C.Elapsed);
}

INSTANTIATE_TEST_SUITE_P(Spans, StopwatchCases_, ::testing::ValuesIn(StopwatchCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// False starts a measurement and true reads it. The second false sets a new start, so the next
// reading is 20 and not 170, while MaxElapsed keeps the earlier 150.
TEST(VornFormStopwatch, MeasureTimeReportsHundredthsAndKeepsTheLargest) {
    FixedClock Clock(2024, 6, 15, 10, 0, 0);
    TMeasuredTime Form;
    EXPECT_EQ(Form.MeasureTime(false), -1);
    Clock.Advance(1500);
    EXPECT_EQ(Form.MeasureTime(true), 150);
    Form.MeasureTime(false);
    Clock.Advance(200);
    EXPECT_EQ(Form.MeasureTime(true), 20);
    EXPECT_EQ(Form.MaxElapsed, 150);
}

}  // namespace
