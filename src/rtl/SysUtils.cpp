// SysUtils: the run-time layer: date serials, the error types and the short date form.
#include "rtl/SysUtils.h"

#include "rtl/Clock.h"

#include <cmath>
#include <cstdio>

namespace {

// Days from 1.1.0001 to 31.12.1899 (serial 1): the platform counts 1.1.0001 as day 1 of its own
// scale, so that scale is serial + 693594, and 1.1.0001 is serial -693593.
constexpr int64_t DaysBeforeSerialZero = 693594;
// Serial of 31.12.9999.
constexpr int64_t LastSerial = 2958465;
constexpr int64_t MSecsPerDay = 86400000;

// Days from 1.1.1970 for a proleptic Gregorian date (valid for any year).
int64_t DaysFromCivil(int64_t Y, unsigned M, unsigned D) {
    Y -= M <= 2;
    const int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
    const unsigned Yoe = static_cast<unsigned>(Y - Era * 400);
    const unsigned Doy = (153 * (M > 2 ? M - 3 : M + 9) + 2) / 5 + D - 1;
    const unsigned Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
    return Era * 146097 + static_cast<int64_t>(Doe) - 719468;
}

void CivilFromDays(int64_t Z, int64_t& Y, unsigned& M, unsigned& D) {
    Z += 719468;
    const int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
    const unsigned Doe = static_cast<unsigned>(Z - Era * 146097);
    const unsigned Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
    const unsigned Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
    const unsigned Mp = (5 * Doy + 2) / 153;
    D = Doy - (153 * Mp + 2) / 5 + 1;
    M = Mp < 10 ? Mp + 3 : Mp - 9;
    Y = static_cast<int64_t>(Yoe) + Era * 400 + (M <= 2);
}

// 30.12.1899 is day 0 of the serial scale and day -25569 from 1.1.1970.
constexpr int64_t SerialOf1970 = 25569;

bool ScanBlanks(const std::string& Text, size_t& Pos) {
    while (Pos < Text.size() && (Text[Pos] == ' ' || Text[Pos] == '\t')) ++Pos;
    return true;
}

// Reads MinDigits..MaxDigits decimal digits at Pos.
bool ScanNumber(const std::string& Text, size_t& Pos, size_t MinDigits, size_t MaxDigits, int& Value) {
    size_t Start = Pos;
    Value = 0;
    while (Pos < Text.size() && Text[Pos] >= '0' && Text[Pos] <= '9' && Pos - Start < MaxDigits) {
        Value = Value * 10 + (Text[Pos] - '0');
        ++Pos;
    }
    size_t Count = Pos - Start;
    if (Count < MinDigits) return false;
    // More digits than allowed: not a number of this field.
    return !(Pos < Text.size() && Text[Pos] >= '0' && Text[Pos] <= '9');
}

}  // namespace

bool WholeDay(TDateTime Date, int64_t& Day) {
    if (!std::isfinite(Date) || Date < -(DaysBeforeSerialZero + 1) || Date > LastSerial + 1.0) return false;
    Day = static_cast<int64_t>(std::trunc(Date));
    return true;
}

bool IsLeapYear(int Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

int DaysInMonth(int Year, int Month) {
    static const int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12) return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : Lengths[Month - 1];
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date) {
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month)) return false;
    Date = static_cast<TDateTime>(DaysFromCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day)) +
                                  SerialOf1970);
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
    TDateTime Result;
    if (!TryEncodeDate(Year, Month, Day, Result)) throw EConvertError("Invalid argument to date encode");
    return Result;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time) {
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999) return false;
    Time = static_cast<TDateTime>(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / static_cast<TDateTime>(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
    TDateTime Result;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, Result)) throw EConvertError("Invalid argument to time encode");
    return Result;
}

void DecodeDate(TDateTime Date, uint16_t& Year, uint16_t& Month, uint16_t& Day) {
    Year = Month = Day = 0;
    int64_t Whole;
    // Before 1.1.0001 (and for values that are no date at all) the platform gives zeros.
    if (!WholeDay(Date, Whole) || Whole + DaysBeforeSerialZero <= 0) return;
    int64_t Y;
    unsigned M, D;
    CivilFromDays(Whole - SerialOf1970, Y, M, D);
    Year = static_cast<uint16_t>(Y);
    Month = static_cast<uint16_t>(M);
    Day = static_cast<uint16_t>(D);
}

void DecodeTime(TDateTime Time, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& MSec) {
    Hour = Min = Sec = MSec = 0;
    if (!std::isfinite(Time)) return;
    double Fraction = std::fabs(Time - std::trunc(Time));
    int64_t Ms = std::llround(Fraction * static_cast<double>(MSecsPerDay));
    // A fraction within half a millisecond of the next midnight stays on this day.
    if (Ms >= MSecsPerDay) Ms = MSecsPerDay - 1;
    Hour = static_cast<uint16_t>(Ms / 3600000);
    Min = static_cast<uint16_t>(Ms / 60000 % 60);
    Sec = static_cast<uint16_t>(Ms / 1000 % 60);
    MSec = static_cast<uint16_t>(Ms % 1000);
}

int DayOfWeek(TDateTime Date) {
    int64_t Whole;
    if (!WholeDay(Date, Whole)) return 0;
    // Day 1 of the platform's scale, 1.1.0001, was a Monday (2).
    int64_t Stamp = Whole + DaysBeforeSerialZero;
    return static_cast<int>(((Stamp % 7) + 7) % 7) + 1;
}

TDateTime Now() {
    TSystemTime T = LocalTimeNow();
    return EncodeDate(T.Year, T.Month, T.Day) + EncodeTime(T.Hour, T.Minute, T.Second, T.Millisecond);
}

TDateTime Date() {
    TSystemTime T = LocalTimeNow();
    return EncodeDate(T.Year, T.Month, T.Day);
}

std::string DateToStr(TDateTime Date) {
    uint16_t Y, M, D;
    DecodeDate(Date, Y, M, D);
    char Buf[32];
    std::snprintf(Buf, sizeof Buf, "%02u.%02u.%04u", static_cast<unsigned>(D), static_cast<unsigned>(M),
                  static_cast<unsigned>(Y));
    return Buf;
}

bool TryStrToDate(const std::string& Text, TDateTime& Date) {
    // Blanks around the date are allowed, nothing else besides the digits and dots.
    size_t Pos = 0;
    int Day = 0, Month = 0, Year = 0;
    ScanBlanks(Text, Pos);
    if (!ScanNumber(Text, Pos, 1, 2, Day)) return false;
    if (Pos >= Text.size() || Text[Pos] != '.') return false;
    ++Pos;
    if (!ScanNumber(Text, Pos, 1, 2, Month)) return false;
    if (Pos < Text.size() && Text[Pos] == '.') {
        ++Pos;
        if (!ScanNumber(Text, Pos, 4, 4, Year)) return false;
    } else {
        Year = LocalTimeNow().Year;
    }
    ScanBlanks(Text, Pos);
    if (Pos != Text.size()) return false;
    return TryEncodeDate(Year, Month, Day, Date);
}

TDateTime StrToDate(const std::string& Text) {
    TDateTime Result;
    if (!TryStrToDate(Text, Result)) throw EConvertError("'" + Text + "' is not a valid date");
    return Result;
}
