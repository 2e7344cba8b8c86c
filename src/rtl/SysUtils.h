// SysUtils: the run-time layer: date serials, the error types and the short date form.
//
// Run-time layer: date serials, the error types and the short date form.
// A date serial counts days from 30.12.1899 (day 0); its fraction is the time of day.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

using TDateTime = double;

// Base of the errors that the run-time and the utility units raise; what() is the message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& Msg) : std::runtime_error(Msg) {}
    std::string Message() const { return what(); }
};

// A text or number that is not a date, time or number ("Invalid argument to date encode",
// "'%s' is not a valid date").
class EConvertError : public Exception {
    using Exception::Exception;
};
// An integer outside its range ("Range check error").
class ERangeError : public Exception {
    using Exception::Exception;
};
// A read or write that failed after the file had opened.
class EInOutError : public Exception {
    using Exception::Exception;
};
// A file that could not be created ("Cannot create file %s").
class EFCreateError : public Exception {
    using Exception::Exception;
};

// Gregorian calendar for years 1..9999. Invalid input raises EConvertError with
// "Invalid argument to date encode" / "Invalid argument to time encode".
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time);
void DecodeDate(TDateTime Date, uint16_t& Year, uint16_t& Month, uint16_t& Day);
void DecodeTime(TDateTime Time, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& MSec);
bool IsLeapYear(int Year);
int DaysInMonth(int Year, int Month);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime Date);
// The whole day of a serial, truncated toward zero; false for values outside any date
// (before 1.1.0001 or after 31.12.9999, by more than a day, and NaN or infinite).
bool WholeDay(TDateTime Date, int64_t& Day);

// Current local date and time, read through the clock seam (Clock.h).
TDateTime Now();
// Today at midnight.
TDateTime Date();

// Short date form dd.mm.yyyy (05.01.2025).
std::string DateToStr(TDateTime Date);
// Reads day.month.year (one or two digits for day and month, four for the year) and
// day.month as a date of the current year. Anything else raises EConvertError
// "'<text>' is not a valid date".
TDateTime StrToDate(const std::string& Text);
bool TryStrToDate(const std::string& Text, TDateTime& Date);
