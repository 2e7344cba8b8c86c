// Todo: TTodo, the task record, with its task line, task entry and archive line.
#include "tasks/Todo.h"

#include "lib/VornTimes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

constexpr double LongPastDays = 150.0;

std::string_view TrimBlanks(std::string_view S) {
    size_t I = 0;
    while (I < S.size() && (S[I] == ' ' || S[I] == '\t')) ++I;
    return S.substr(I);
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// One or two digits at Pos; false when there are none or more than two.
bool ReadSmallNumber(std::string_view S, size_t& Pos, int& Value) {
    size_t Start = Pos;
    Value = 0;
    while (Pos < S.size() && IsDigit(S[Pos]) && Pos - Start < 3) Value = Value * 10 + (S[Pos++] - '0');
    return Pos > Start && Pos - Start <= 2;
}

// "d.m." with one or two digits each and nothing else: the form every written task line has.
bool ReadDayMonth(std::string_view Column, int& Day, int& Month) {
    size_t Pos = 0;
    if (!ReadSmallNumber(Column, Pos, Day) || Pos >= Column.size() || Column[Pos] != '.') return false;
    ++Pos;
    if (!ReadSmallNumber(Column, Pos, Month) || Pos >= Column.size() || Column[Pos] != '.') return false;
    return Pos + 1 == Column.size();
}

// "d.m.yyyy" with no blanks: the form DateToStr writes, with its parts. StrToDate reads more
// (blanks around, day.month alone); those go the slow way.
bool ReadDateKey(std::string_view Key, TDateTime& Date, int& Year, int& Month, int& Day) {
    size_t Pos = 0;
    if (!ReadSmallNumber(Key, Pos, Day) || Pos >= Key.size() || Key[Pos] != '.') return false;
    ++Pos;
    if (!ReadSmallNumber(Key, Pos, Month) || Pos >= Key.size() || Key[Pos] != '.') return false;
    ++Pos;
    if (Key.size() - Pos != 4) return false;
    Year = 0;
    for (; Pos < Key.size(); ++Pos) {
        if (!IsDigit(Key[Pos])) return false;
        Year = Year * 10 + (Key[Pos] - '0');
    }
    return TryEncodeDate(Year, Month, Day, Date);
}

bool IsUndatedLine(const std::string& Line) { return Line.compare(0, 3, "   ") == 0 && Line.size() >= 3; }

}  // namespace

TTaskMoment TTaskMoment::Current() { return At(::Now()); }

TTaskMoment TTaskMoment::At(TDateTime Now) {
    TTaskMoment M;
    M.Now = Now;
    M.Year = YearOfDate(Now);
    return M;
}

bool IsLongPast(TDateTime Date) { return IsLongPast(Date, TTaskMoment::Current()); }

bool IsLongPast(TDateTime Date, const TTaskMoment& Moment) { return Moment.Now - Date > LongPastDays; }

std::string FormatDateColumn(TDateTime Date) { return FormatDateColumn(Date, TTaskMoment::Current()); }

std::string FormatDateColumn(TDateTime Date, const TTaskMoment& Moment) {
    // The short date text dd.mm.yyyy up to its second dot, built straight from the date's parts
    // (the text DateToStr would give, without formatting and reading back its year).
    uint16_t Year, Month, Day;
    DecodeDate(Date, Year, Month, Day);
    char Buf[6] = {static_cast<char>('0' + Day / 10 % 10),   static_cast<char>('0' + Day % 10),   '.',
                   static_cast<char>('0' + Month / 10 % 10), static_cast<char>('0' + Month % 10), '.'};
    std::string Result(Buf, sizeof Buf);
    int32_t Ahead = static_cast<int32_t>(Year) - Moment.Year;
    if (Ahead > 0) Result.append(static_cast<size_t>(Ahead), '.');
    return Result;
}

TDateTime ParseDateColumn(const std::string& Line) { return ParseDateColumn(Line, TTaskMoment::Current()); }

namespace {

// The date column of a line without its year dots, and the number of those dots.
std::string_view DateColumnOf(const std::string& Line, int32_t& Extra) {
    std::string_view Column = TrimBlanks(Line);
    size_t Space = Column.find(' ');
    // A line without a space leaves no column at all, and the conversion fails.
    Column = Space == std::string_view::npos ? std::string_view() : Column.substr(0, Space);
    Extra = 0;
    while (Column.size() > 2 && Column.compare(Column.size() - 2, 2, "..") == 0) {
        Column.remove_suffix(1);
        ++Extra;
    }
    return Column;
}

}  // namespace

bool PlainColumnDay(const std::string& Line, const TTaskMoment& Moment, int& Year, int& Month, int& Day) {
    const char* L = Line.data();
    const size_t Size = Line.size();
    size_t Blank = 6;
    while (Blank < Size && L[Blank] == '.') ++Blank;
    if (Blank < Size && L[Blank] == ' ' && L[2] == '.' && L[5] == '.' && IsDigit(L[0]) && IsDigit(L[1]) &&
        IsDigit(L[3]) && IsDigit(L[4])) {
        // The column as the program writes it ("dd.mm.", a dot for each year ahead, and a blank),
        // read in place: the scans and the calendar's month ask this of every line.
        Day = (L[0] - '0') * 10 + (L[1] - '0');
        Month = (L[3] - '0') * 10 + (L[4] - '0');
        Year = Moment.Year + static_cast<int>(Blank - 6);
    } else {
        int32_t Extra;
        const std::string_view Column = DateColumnOf(Line, Extra);
        Year = Moment.Year + Extra;
        if (!ReadDayMonth(Column, Day, Month)) return false;
    }
    // A leap day shown in a year without one stands for the last day of February, so no
    // line the program wrote can stop a tick or a month query.
    if (Month == 2 && Day == 29 && !IsLeapYear(Year)) Day = 28;
    return Year >= 1 && Year <= 9999 && Day >= 1 && Day <= DaysInMonth(Year, Month);
}

TDateTime ParseDateColumn(const std::string& Line, const TTaskMoment& Moment) {
    int Year, Month, Day;
    TDateTime Result;
    if (PlainColumnDay(Line, Moment, Year, Month, Day) && TryEncodeDate(Year, Month, Day, Result)) return Result;
    // Anything else goes through StrToDate, which gives the platform's answer and message.
    int32_t Extra;
    const std::string_view Column = DateColumnOf(Line, Extra);
    return StrToDate(std::string(Column) + std::to_string(Moment.Year + Extra));
}

TDateTime TaskLineDate(const std::string& Line, const TTaskMoment& Moment) {
    TDateTime Result = ParseDateColumn(Line, Moment);
    if (IsLongPast(Result, Moment)) {
        uint16_t Y, M, D;
        DecodeDate(Result, Y, M, D);
        if (M == 2 && D == 29) {
            // The next year has no 29 February: take its 28 February instead of failing.
            Result = EncodeDate(Y + 1, 2, 28) + (Result - std::floor(Result));
        } else {
            ShiftDate(Result, suYears, 1);
        }
    }
    return Result;
}

TDateTime DateOfTaskLine(const std::string& Line, const TTaskMoment& Moment) {
    std::string_view Trimmed = TrimBlanks(Line);
    if (!Trimmed.empty() && Trimmed.front() == ':') return 0;
    return TaskLineDate(Line, Moment);
}

void MonthDayOfTaskLine(const std::string& Line, const TTaskMoment& Moment, int& Month, int& Day) {
    std::string_view Trimmed = TrimBlanks(Line);
    if (!Trimmed.empty() && Trimmed.front() == ':') {
        Month = Day = 0;
        return;
    }
    // A plain column's day and month are the date's: the 150-day rule moves only the year
    // (but for a leap day), and a day of a year after 1899 is never the undated 0.
    int Year;
    if (PlainColumnDay(Line, Moment, Year, Month, Day) && Year > 1899 && Year < 9999 && !(Month == 2 && Day == 29))
        return;
    const TDateTime Date = TaskLineDate(Line, Moment);
    Month = Day = 0;
    if (Date == 0) return;
    uint16_t Y, M, D;
    DecodeDate(Date, Y, M, D);
    Month = M;
    Day = D;
}

TDateTime ListedDate(TDateTime Date, const TTaskMoment& Moment) {
    if (Date == 0) return 0;
    // The column and a blank are what ParseDateColumn reads of a line.
    const TDateTime Listed = TaskLineDate(FormatDateColumn(Date, Moment) + " ", Moment);
    int64_t Day, ListedDay;
    if (WholeDay(Date, Day) && WholeDay(Listed, ListedDay) && Day == ListedDay) return Date;
    return Listed;
}

std::string_view TextPartOfLine(std::string_view Line) {
    std::string_view Trimmed = TrimBlanks(Line);
    size_t Colon = Trimmed.find(':');
    return Colon == std::string_view::npos ? Trimmed : Trimmed.substr(Colon + 1);
}

void TTodo::FromTaskLine(const std::string& Line) { FromTaskLine(Line, TTaskMoment::Current()); }

void TTodo::FromTaskLine(const std::string& Line, const TTaskMoment& Moment) {
    Text.assign(TextPartOfLine(Line));
    Date = DateOfTaskLine(Line, Moment);
}

namespace {

// A date with its parts, as far as they are known.
struct TEntryDate {
    TDateTime Date = 0;
    int Year = 0, Month = 0, Day = 0;  // 0 when only Date is known
};

// The date of a task entry's key ("0", a date text) and the text after its "=", viewed in the
// entry. A key that is no date (also the empty key of an entry without "=") raises EConvertError.
TEntryDate ReadTaskEntry(std::string_view Entry, std::string_view& Text) {
    size_t Equal = Entry.find('=');
    std::string_view Key = Equal == std::string_view::npos ? std::string_view() : Entry.substr(0, Equal);
    TEntryDate Result;
    if (Key != "0" && !ReadDateKey(Key, Result.Date, Result.Year, Result.Month, Result.Day)) {
        Result.Year = 0;
        Result.Date = StrToDate(std::string(Key));
    }
    Text = Equal == std::string_view::npos ? Entry : Entry.substr(Equal + 1);
    return Result;
}

// The task line of a date and a text in one string of the exact size, its bytes written in
// place (one allocation and one copy of the text per line).
std::string BuildTaskLine(TEntryDate When, std::string_view Text, const TTaskMoment& Moment) {
    const TDateTime Date = When.Date;
    std::string Result;
    if (Date == 0) {
        Result.resize(4 + Text.size());
        char* P = Result.data();
        P[0] = P[1] = P[2] = ' ';
        P[3] = ':';
        if (!Text.empty()) std::memcpy(P + 4, Text.data(), Text.size());
        return Result;
    }
    // The column ("dd.mm." and the year dots), its blank and the short weekday.
    if (When.Year == 0) {
        uint16_t Year, Month, Day;
        DecodeDate(Date, Year, Month, Day);
        When.Year = Year;
        When.Month = Month;
        When.Day = Day;
    }
    const size_t Ahead = static_cast<size_t>(std::max(When.Year - Moment.Year, 0));
    const char* Weekday = Date > 1.0 ? DayNameText(static_cast<uint16_t>(DayOfWeek(Date))) : "";
    const size_t WeekdaySize = Weekday[0] == 0 ? 0 : Weekday[1] == 0 ? 1 : 2;
    Result.resize(6 + Ahead + 1 + WeekdaySize + 1 + Text.size());
    char* P = Result.data();
    *P++ = static_cast<char>('0' + When.Day / 10 % 10);
    *P++ = static_cast<char>('0' + When.Day % 10);
    *P++ = '.';
    *P++ = static_cast<char>('0' + When.Month / 10 % 10);
    *P++ = static_cast<char>('0' + When.Month % 10);
    *P++ = '.';
    for (size_t I = 0; I < Ahead; ++I) *P++ = '.';
    *P++ = ' ';
    for (size_t I = 0; I < WeekdaySize; ++I) *P++ = Weekday[I];
    *P++ = ':';
    if (!Text.empty()) std::memcpy(P, Text.data(), Text.size());
    return Result;
}

}  // namespace

std::string TaskLineOfEntry(std::string_view Entry, const TTaskMoment& Moment) {
    std::string_view Text;
    return BuildTaskLine(ReadTaskEntry(Entry, Text), Text, Moment);
}

void TTodo::FromTaskEntry(std::string_view Entry) {
    std::string_view EntryText;
    Date = ReadTaskEntry(Entry, EntryText).Date;
    Text.assign(EntryText);
}

std::string TTodo::WeekdayName() const {
    return HasDate() ? DayName(static_cast<uint16_t>(DayOfWeek(Date))) : std::string();
}

std::string TTodo::DateColumn() const { return Date == 0 ? std::string("   ") : FormatDateColumn(Date); }

std::string TTodo::TaskLine() const { return TaskLine(TTaskMoment::Current()); }

std::string TTodo::TaskLine(const TTaskMoment& Moment) const {
    TEntryDate When;
    When.Date = Date;
    return BuildTaskLine(When, Text, Moment);
}

void TTodo::TaskEntry(std::string& Key, std::string& Value, std::string& Entry) const {
    Key = Date == 0 ? std::string("0") : DateToStr(Date);
    Value = Text;
    Entry = Key + "=" + Value;
}

std::string TTodo::TaskEntry() const {
    std::string Result = Date == 0 ? std::string("0") : DateToStr(Date);
    Result.reserve(Result.size() + 1 + Text.size());
    Result += '=';
    Result += Text;
    return Result;
}

std::string TTodo::ArchiveLine() const {
    std::string Result;
    if (Date == 0) {
        Result = '\t';
    } else {
        Result = DateToStr(Date);
        Result += '\t';
        Result += WeekdayName().substr(0, 2);
    }
    Result += '\t';
    Result += Text;
    return Result;
}

bool TTodo::GoesBefore(const std::string& Line) const { return GoesBefore(Line, TTaskMoment::Current()); }

bool TTodo::GoesBefore(const std::string& Line, const TTaskMoment& Moment) const {
    if (Date == 0) return true;
    if (IsUndatedLine(Line)) return false;
    return Date < TaskLineDate(Line, Moment);
}

bool TTodo::CompareDay(uint8_t Mode, const std::string& Line) const {
    return CompareDay(Mode, Line, TTaskMoment::Current());
}

bool TTodo::CompareDay(uint8_t Mode, const std::string& Line, const TTaskMoment& Moment) const {
    if (Date == 0) return true;
    if (IsUndatedLine(Line)) return false;
    const TDateTime LineDate = TaskLineDate(Line, Moment);
    int64_t Mine, Theirs;
    // A date outside the calendar (or no number at all) lies on no day: no mode holds for it.
    if (!WholeDay(Date, Mine) || !WholeDay(LineDate, Theirs)) return false;
    switch (Mode) {
        case 0: return Mine < Theirs;
        case 2: return Theirs < Mine;
        default: return Mine == Theirs;
    }
}

bool TTodo::IsSameDay(const std::string& Line) const { return IsSameDay(Line, TTaskMoment::Current()); }

bool TTodo::IsSameDay(const std::string& Line, const TTaskMoment& Moment) const {
    if (Date == 0) return true;
    if (IsUndatedLine(Line)) return false;
    const TDateTime LineDate = ParseDateColumn(Line, Moment);
    int64_t Mine, Theirs;
    return WholeDay(Date, Mine) && WholeDay(LineDate, Theirs) && Mine == Theirs;
}
