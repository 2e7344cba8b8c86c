// VornTimes: dates and times: moving dates, day numbers, times of day, compact texts, day names.
//
// Date and time unit: moving dates, whole day numbers, times of day in hundredths of a second,
// the compact date and time texts, the date-time stamp, Finnish day names and a stopwatch.
#pragma once

#include "rtl/SysUtils.h"

#include <cstdint>
#include <string>

// Unit codes of ShiftDate; any other code leaves the date unchanged.
constexpr uint8_t suDays = 0;
constexpr uint8_t suMonths = 1;
constexpr uint8_t suYears = 2;
constexpr uint8_t suHours = 3;
constexpr uint8_t suMinutes = 4;
constexpr uint8_t suSeconds = 5;

// The year that DecodeDate gives.
uint16_t YearOfDate(TDateTime Date);
// Moves Date by Amount units. Months cut the day to 28 in February (also in leap years) and to
// 30 in April, June, September and November; years do not cut, so 29.02 + 1 year fails. Hours,
// minutes and seconds take at most 23, 59 and 59 (absolute). A date or time that does not exist
// raises EConvertError and leaves Date unchanged.
void ShiftDate(TDateTime& Date, uint8_t Unit, int32_t Amount);

struct TClockTime {
    uint16_t Hour = 0;
    uint16_t Minute = 0;
    uint16_t Second = 0;
    uint16_t Hundredth = 0;
};

bool LeapYear(int32_t Year);
// Days in the scale of the date serial (1.1.1980 is 29221).
int32_t DayNumber(int32_t Year, int32_t Month, int32_t Day);
void DayNumberToDate(int32_t Number, uint16_t& Year, uint16_t& Month, uint16_t& Day);
// Compact date text: yyyymmdd, zero-padded, a longer number written whole.
std::string DateText(int32_t Year, int32_t Month, int32_t Day);
std::string DayNumberToText(int32_t Number);
// TextToInt of characters 1-4, 5-6 and 7-8 of a compact date text.
int32_t YearOfText(const std::string& Text);
int32_t MonthOfText(const std::string& Text);
int32_t DayOfText(const std::string& Text);
// A real date of the years 1000..3000.
bool IsValidDateText(const std::string& Text);
// 0 when the text is not valid.
int32_t DateTextToDayNumber(const std::string& Text);
// Whole day (truncated) and hundredths since midnight (truncated, not rounded).
void SplitDateTime(TDateTime Date, int32_t& Day, int32_t& Hundredths);
void SplitHundredths(int32_t Hundredths, uint16_t& Hour, uint16_t& Minute, uint16_t& Second, uint16_t& Hundredth);
TClockTime HundredthsToClockTime(int32_t Hundredths);
// The local clock now, through the clock seam.
TClockTime GetClockTime();
int32_t NowHundredths();
// hh:mm:ss.
std::string ClockTimeText(const TClockTime& Time);
// Reads h:m:s (or h.m.s when there is no colon). False, with the clock time now in Time, when
// the text is no valid time of day.
bool ParseClockTime(const std::string& Text, TClockTime& Time);
// hhmmss from a clock time text; a text of other than eight characters is read first.
std::string CompactTimeText(const std::string& Text);
std::string HundredthsToTimeText(int32_t Hundredths);
// yyyymmddThhmmss; may come out one second early, the same way every time.
std::string DateTimeStamp(TDateTime Date);
std::string TodayText();
std::string NowTimeText();
// 1 Sunday .. 7 Saturday; 0 for a text that is not a valid date.
int32_t WeekdayOfText(const std::string& Text);
// "Sunnuntai" .. "Lauantai" for 1..7, empty otherwise.
std::string DayName(uint16_t Weekday);
// The first two letters of DayName.
std::string DayNameShort(uint16_t Weekday);
