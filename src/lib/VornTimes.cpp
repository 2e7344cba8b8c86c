// VornTimes: dates and times: moving dates, day numbers, times of day, compact texts, day names.
#include "lib/VornTimes.h"

#include "lib/VornNumber.h"
#include "lib/VornStrNum.h"
#include "rtl/Clock.h"

#include <cmath>
#include <cstdlib>

namespace {

// Converts between date values, day numbers, clock times and compact texts. A TDateTime holds
// whole days plus a fraction of a day; SplitDateTime separates them, and the time part is then
// carried as hundredths of a second or as a TClockTime. Texts have fixed positions, YYYYMMDD for
// dates and HHMMSS for times, and the readers cut by those positions. Date texts should pass
// IsValidDateText before their parts are used, as DateTextToDayNumber and WeekdayOfText do.
constexpr int32_t HundredthsPerDay = 8640000;

// Rounds down where plain division goes toward zero: FloorDiv(-1, 4) is -1. DayNumber needs this
// for years before 1.
int64_t FloorDiv(int64_t A, int64_t B) { return A / B - ((A % B != 0) && ((A < 0) != (B < 0))); }

[[noreturn]] void DateEncodeError() { throw EConvertError("Invalid argument to date encode"); }
[[noreturn]] void TimeEncodeError() { throw EConvertError("Invalid argument to time encode"); }

// EncodeDate for a year that may lie far outside the int range.
TDateTime EncodeDateWide(int64_t Year, int Month, int Day) {
    // Checked before the cast to int, which could turn a far-off year into a plausible one.
    if (Year < 1 || Year > 9999) DateEncodeError();
    return EncodeDate(static_cast<int>(Year), Month, Day);
}

}  // namespace

uint16_t YearOfDate(TDateTime Date) {
    uint16_t Y, M, D;
    DecodeDate(Date, Y, M, D);
    return Y;
}

// The new value is built in Result and assigned last, so Date keeps its old value when an encode
// error is raised or the Unit is unknown.
void ShiftDate(TDateTime& Date, uint8_t Unit, int32_t Amount) {
    uint16_t Year, Month, Day, Hour, Min, Sec, MSec;
    DecodeDate(Date, Year, Month, Day);
    DecodeTime(Date, Hour, Min, Sec, MSec);
    TDateTime Result;
    switch (Unit) {
        // The time of day is the fraction, so adding whole days leaves it alone.
        case suDays: Result = Date + Amount; break;
        case suMonths: {
            // 64 bits, so that any amount is plain arithmetic without overflow.
            int64_t NewYear = Year;
            int64_t Number = static_cast<int64_t>(Month) + Amount;
            if (Number > 12) {
                // November plus 3 gives Number 14: one year is carried and (14 - 1) % 12 + 1 = 2,
                // February.
                NewYear += (Number - 1) / 12;
                Number = (Number - 1) % 12 + 1;
            } else if (Number < 1) {
                // January minus 1 gives Number 0: one year is taken off and 12 - 12 % 12 = 12,
                // December.
                NewYear -= (12 - Number) / 12;
                Number = 12 - (12 - Number) % 12;
            }
            int NewDay = Day;
            // The day is cut to fit the shorter month, with 28 for February in leap years too: 31
            // January 2024 plus one month gives 28 February.
            if (Number == 2 && NewDay > 28)
                NewDay = 28;
            else if ((Number == 4 || Number == 6 || Number == 9 || Number == 11) && NewDay > 30)
                NewDay = 30;
            Result = EncodeDateWide(NewYear, static_cast<int>(Number), NewDay) + EncodeTime(Hour, Min, Sec, MSec);
            break;
        }
        case suYears:
            Result = EncodeDateWide(static_cast<int64_t>(Year) + Amount, Month, Day) + EncodeTime(Hour, Min, Sec, MSec);
            break;
        case suHours:
        case suMinutes:
        case suSeconds: {
            int64_t Abs = std::llabs(static_cast<long long>(Amount));
            int64_t Max = Unit == suHours ? 23 : 59;
            // An amount must fit one clock field, so 24 hours or 60 minutes raises instead of
            // being carried into days.
            if (Abs > Max) TimeEncodeError();
            int A = static_cast<int>(Abs);
            TDateTime Step = Unit == suHours     ? EncodeTime(A, 0, 0, 0)
                             : Unit == suMinutes ? EncodeTime(0, A, 0, 0)
                                                 : EncodeTime(0, 0, A, 0);
            // Step is encoded as a positive time and gets its sign here. Being plain addition it
            // may cross midnight: 23:30 plus 1 hour is 0:30 the next day.
            Result = Date + SignOf(Amount) * Step;
            break;
        }
        default: return;
    }
    Date = Result;
}

bool LeapYear(int32_t Year) { return IsLeapYear(Year); }

int32_t DayNumber(int32_t Year, int32_t Month, int32_t Day) {
    // Days before 1 January of the year, counted from 1.1.0001, moved to the serial scale.
    int64_t I = static_cast<int64_t>(Year) - 1;
    int64_t N = I * 365 + FloorDiv(I, 4) - FloorDiv(I, 100) + FloorDiv(I, 400) - 693594;
    for (int32_t M = 1; M < Month && M <= 12; ++M) N += DaysInMonth(Year, M);
    // Day is not checked against the month, so 30 February simply counts on into March.
    N += Day;
    return static_cast<int32_t>(N);
}

void DayNumberToDate(int32_t Number, uint16_t& Year, uint16_t& Month, uint16_t& Day) {
    DecodeDate(static_cast<TDateTime>(Number), Year, Month, Day);
}

std::string DateText(int32_t Year, int32_t Month, int32_t Day) {
    return IntToTextFilled(Year, 4) + IntToTextFilled(Month, 2) + IntToTextFilled(Day, 2);
}

std::string DayNumberToText(int32_t Number) {
    uint16_t Y, M, D;
    DayNumberToDate(Number, Y, M, D);
    return DateText(Y, M, D);
}

int32_t YearOfText(const std::string& Text) { return TextToInt(Text.substr(0, 4)); }
// The length test is needed because substr raises when its start lies beyond the end. A missing
// part reads as 0, which IsValidDateText refuses.
int32_t MonthOfText(const std::string& Text) { return Text.size() > 4 ? TextToInt(Text.substr(4, 2)) : 0; }
int32_t DayOfText(const std::string& Text) { return Text.size() > 6 ? TextToInt(Text.substr(6, 2)) : 0; }

bool IsValidDateText(const std::string& Text) {
    // Negative parts wrap to large unsigned values, so the upper limits below refuse them too.
    const uint16_t Y = static_cast<uint16_t>(YearOfText(Text));
    const uint16_t M = static_cast<uint16_t>(MonthOfText(Text));
    const uint16_t D = static_cast<uint16_t>(DayOfText(Text));
    // The month must be known to be 1 to 12 before DaysInMonth is asked.
    if (D < 1 || M < 1 || M > 12 || Y < 1000 || Y > 3000) return false;
    return D <= DaysInMonth(Y, M);
}

int32_t DateTextToDayNumber(const std::string& Text) {
    // 0 is also the day number of 30.12.1899, so a result of 0 alone does not prove the text
    // invalid.
    if (!IsValidDateText(Text)) return 0;
    return DayNumber(YearOfText(Text), MonthOfText(Text), DayOfText(Text));
}

void SplitDateTime(TDateTime Date, int32_t& Day, int32_t& Hundredths) {
    Day = 0;
    Hundredths = 0;
    // Outside the 32-bit day range there is no date to split.
    if (!std::isfinite(Date) || std::fabs(Date) >= 2147483647.0) return;
    Day = static_cast<int32_t>(std::trunc(Date));
    // The part of a hundredth left over is dropped, not rounded: 45000.5 gives Day 45000 and
    // Hundredths 4320000, which is noon.
    Hundredths = static_cast<int32_t>(std::trunc((Date - Day) * HundredthsPerDay));
}

// Expects 0 to 8639999, since the results are unsigned. 4531550 gives 12 hours, 35 minutes, 15
// seconds and 50 hundredths; NowHundredths does the reverse sum.
void SplitHundredths(int32_t Hundredths, uint16_t& Hour, uint16_t& Minute, uint16_t& Second, uint16_t& Hundredth) {
    Hour = static_cast<uint16_t>(Hundredths / 360000);
    int32_t Rest = Hundredths % 360000;
    Minute = static_cast<uint16_t>(Rest / 6000);
    Rest %= 6000;
    Second = static_cast<uint16_t>(Rest / 100);
    Hundredth = static_cast<uint16_t>(Rest % 100);
}

TClockTime HundredthsToClockTime(int32_t Hundredths) {
    TClockTime T;
    SplitHundredths(Hundredths, T.Hour, T.Minute, T.Second, T.Hundredth);
    return T;
}

TClockTime GetClockTime() {
    TSystemTime S = LocalTimeNow();
    TClockTime T;
    T.Hour = S.Hour;
    T.Minute = S.Minute;
    T.Second = S.Second;
    // Division truncates, so 999 milliseconds give 99 and the field never reaches 100.
    T.Hundredth = static_cast<uint16_t>(S.Millisecond / 10);
    return T;
}

int32_t NowHundredths() {
    TClockTime T = GetClockTime();
    return ((T.Hour * 60 + T.Minute) * 60 + T.Second) * 100 + T.Hundredth;
}

std::string ClockTimeText(const TClockTime& Time) {
    return IntToTextFilled(Time.Hour, 2) + ":" + IntToTextFilled(Time.Minute, 2) + ":" +
           IntToTextFilled(Time.Second, 2);
}

bool ParseClockTime(const std::string& Text, TClockTime& Time) {
    // A colon anywhere makes the colon the separator; the point serves only in texts without one.
    const char Separator = Text.find(':') != std::string::npos ? ':' : '.';
    std::string Rest = Text;
    auto Next = [&Rest, Separator] {
        size_t P = Rest.find(Separator);
        if (P != std::string::npos) Rest.erase(0, P + 1);
    };
    const int32_t Hour = TextToInt(Rest);
    Next();
    const int32_t Minute = TextToInt(Rest);
    Next();
    const int32_t Second = TextToInt(Rest);
    const bool Valid =
        static_cast<uint16_t>(Hour) < 24 && static_cast<uint16_t>(Minute) < 60 && static_cast<uint16_t>(Second) < 60;
    // Filled with the present time first, so after a false result Time holds the current clock,
    // not zeros or its old value.
    Time = GetClockTime();
    if (Valid) {
        Time.Hour = static_cast<uint16_t>(Hour);
        Time.Minute = static_cast<uint16_t>(Minute);
        Time.Second = static_cast<uint16_t>(Second);
        Time.Hundredth = 0;
    }
    return Valid;
}

std::string CompactTimeText(const std::string& Text) {
    std::string T = Text;
    // Eight characters are taken as HH:MM:SS without a check. Other lengths are parsed and written
    // out again, so "9:05:00" gives "090500"; a text that fails to parse gives the current time.
    if (T.size() != 8) {
        TClockTime Time;
        ParseClockTime(T, Time);
        T = ClockTimeText(Time);
    }
    // ClockTimeText is never shorter than eight characters; this guards the cut.
    if (T.size() < 8) return std::string();
    return T.substr(0, 2) + T.substr(3, 2) + T.substr(6, 2);
}

std::string HundredthsToTimeText(int32_t Hundredths) {
    return CompactTimeText(ClockTimeText(HundredthsToClockTime(Hundredths)));
}

// 45000.5 gives "20230315T120000". A value SplitDateTime refuses comes out as midnight of day 0.
std::string DateTimeStamp(TDateTime Date) {
    int32_t Day, Hundredths;
    SplitDateTime(Date, Day, Hundredths);
    return DayNumberToText(Day) + "T" + HundredthsToTimeText(Hundredths);
}

// Reads the clock separately from NowTimeText, so a pair of calls around midnight can join one
// day's date with the next day's time.
std::string TodayText() {
    TSystemTime S = LocalTimeNow();
    return DateText(S.Year, S.Month, S.Day);
}

std::string NowTimeText() { return CompactTimeText(ClockTimeText(GetClockTime())); }

int32_t WeekdayOfText(const std::string& Text) {
    if (!IsValidDateText(Text)) return 0;
    // Valid years reach back to 1000, where day numbers are negative (and 30.12.1899 is day 0):
    // count the weekday with a floored remainder so that every valid date gives 1..7.
    const int32_t N = DateTextToDayNumber(Text);
    // Sunday is 1, matching the order in DayName: 1.1.1900 is day 2 and gives 2, Monday, while day
    // 0 gives 7, Saturday.
    return ((N - 1) % 7 + 7) % 7 + 1;
}

std::string DayName(uint16_t Weekday) {
    static const char* const Names[7] = {"Sunnuntai", "Maanantai", "Tiistai", "Keskiviikko",
                                         "Torstai",   "Perjantai", "Lauantai"};
    // Numbers outside 1 to 7 give an empty name, so the 0 that WeekdayOfText returns for an
    // invalid date is harmless here.
    return Weekday >= 1 && Weekday <= 7 ? Names[Weekday - 1] : "";
}

// Two bytes are two letters because the names are plain ASCII; an empty name stays empty.
std::string DayNameShort(uint16_t Weekday) { return DayName(Weekday).substr(0, 2); }
