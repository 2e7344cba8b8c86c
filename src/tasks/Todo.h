// Todo: TTodo, the task record, with its task line, task entry and archive line.
//
// The task record and its three text forms: the task line shown in the task list (date column
// in year dots, weekday, ":", text), the task entry of the data file (date or "0", "=", text) and
// the archive line (date, tab, weekday, tab, text).
#pragma once

#include "rtl/SysUtils.h"

#include <cstdint>
#include <string>
#include <string_view>

// The data file's section of task entries.
constexpr const char* TodoSection = "ToDo";

// The moment against which year dots and the 150-day rule are worked out. A routine that walks
// the whole list takes it once, so every line of one walk sees the same year.
struct TTaskMoment {
    TDateTime Now = 0;
    int32_t Year = 0;
    // Read through the clock seam.
    static TTaskMoment Current();
    static TTaskMoment At(TDateTime Now);
};

// True when the moment minus the date is more than 150.0 days.
bool IsLongPast(TDateTime Date);
bool IsLongPast(TDateTime Date, const TTaskMoment& Moment);

// The date column: "dd.mm." and one more "." for each year ahead of the current one, padded on
// the left with spaces to 6 characters.
std::string FormatDateColumn(TDateTime Date);
std::string FormatDateColumn(TDateTime Date, const TTaskMoment& Moment);

// The whole day that a task line's date column stands for, with the year dots counted from the
// current year. 29.02 in a year without that day stands for 28.02 of that year. Raises
// EConvertError "'<text>' is not a valid date" when the column gives no date.
TDateTime ParseDateColumn(const std::string& Line);
TDateTime ParseDateColumn(const std::string& Line, const TTaskMoment& Moment);

// The parts of the day that ParseDateColumn gives a line whose column is plain ("d.m." with one
// or two digits each, the year dots, a day of the calendar), without building the date; false
// for any other column (which ParseDateColumn reads the slow way, or refuses).
bool PlainColumnDay(const std::string& Line, const TTaskMoment& Moment, int& Year, int& Month, int& Day);

// ParseDateColumn moved one year on when it lies more than 150 days back (29.02 goes to 28.02
// of the next year), as FromTaskLine, GoesBefore and CompareDay read a line's date.
TDateTime TaskLineDate(const std::string& Line, const TTaskMoment& Moment);
// The date FromTaskLine gives a line, without building its text: 0 for an undated line.
TDateTime DateOfTaskLine(const std::string& Line, const TTaskMoment& Moment);
// The month (1..12) and day of DateOfTaskLine's date, both 0 for an undated line; raises as
// DateOfTaskLine does.
void MonthDayOfTaskLine(const std::string& Line, const TTaskMoment& Moment, int& Month, int& Day);
// The date that a task line built for Date stands for, which is what a save writes: a date
// more than 150 days back (also one of an earlier year) becomes that day of the year the
// line's column gives it. Date itself (with its time of day) when the line keeps its day; 0
// stays 0.
TDateTime ListedDate(TDateTime Date, const TTaskMoment& Moment);
// What follows the first ":" of the line after its leading blanks (the whole trimmed line when
// there is none), as a view into the line.
std::string_view TextPartOfLine(std::string_view Line);

// The task line of a task entry, as FromTaskEntry and TaskLine give it, built straight from the
// entry's text into one string. Raises EConvertError as FromTaskEntry does.
std::string TaskLineOfEntry(std::string_view Entry, const TTaskMoment& Moment);

class TTodo {
public:
    TDateTime Date = 0;  // 0: no date
    std::string Text;

    // Text and Date from a task line, with the 150-day rule. Text is set before a failing date
    // conversion raises.
    void FromTaskLine(const std::string& Line);
    void FromTaskLine(const std::string& Line, const TTaskMoment& Moment);
    // Date and Text from a task entry ("0" or a date text, "=", text). A key that is no date
    // (also the empty key of an entry without "=") raises EConvertError before Text changes.
    void FromTaskEntry(std::string_view Entry);

    bool HasDate() const { return Date > 1.0; }
    // "Sunnuntai".."Lauantai"; empty when not HasDate.
    std::string WeekdayName() const;
    // FormatDateColumn of Date, three spaces when Date is 0.
    std::string DateColumn() const;
    std::string TaskLine() const;
    std::string TaskLine(const TTaskMoment& Moment) const;
    // Key ("0" or the date text), value (Text) and the whole entry key=value.
    void TaskEntry(std::string& Key, std::string& Value, std::string& Entry) const;
    std::string TaskEntry() const;
    std::string ArchiveLine() const;

    // True when this task is inserted in front of the line: an undated task goes before every
    // line; a dated one before the first line of a later moment (undated lines never).
    bool GoesBefore(const std::string& Line) const;
    bool GoesBefore(const std::string& Line, const TTaskMoment& Moment) const;
    // CompareDay's modes: this task's day before the line's, the same day, after the line's.
    static constexpr uint8_t cdBefore = 0;
    static constexpr uint8_t cdSameDay = 1;
    static constexpr uint8_t cdAfter = 2;
    // Mode 0: this day before the line's; mode 2: the line's day before this one; any other
    // mode: the same day. An undated task gives true, an undated line false, and a date outside
    // the calendar (NaN too) false in every mode.
    bool CompareDay(uint8_t Mode, const std::string& Line) const;
    bool CompareDay(uint8_t Mode, const std::string& Line, const TTaskMoment& Moment) const;
    // The line's day (without the 150-day rule) is this task's day.
    bool IsSameDay(const std::string& Line) const;
    bool IsSameDay(const std::string& Line, const TTaskMoment& Moment) const;
};
