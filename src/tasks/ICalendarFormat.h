// ICalendarFormat: reading an iCalendar text: the line reader, the component walker, the VTODO
// mapper, the one definition of a done to-do, and the problems met, worded in one place.
//
// The reader takes an iCalendar text (RFC 5545) as another calendar or a sync tool left it:
// lines unfolded (CR LF or a lone LF, continued by a blank or a tab), TEXT values unescaped,
// names case-insensitive. Of each VTODO it reads UID, SUMMARY (UTF-8 to code page 1252, "?" for
// a character it has not, a newline as a blank), DUE or else DTSTART (a DATE is that day; a
// DATE-TIME floating or with a TZID is its own wall date; a UTC one, ending in "Z", the local
// date), and whether it is done (ICalendarDone). Every other property and sub-component is held
// byte for byte, and so are the components other than VTODO, so that a write keeps what the
// other side holds.
//
// Limits, in linear time: a file of more than ICalendarSizeLimit bytes is not read at all; a
// content line longer than ICalendarLineLimitRead bytes once unfolded makes its component
// unreadable (at the calendar's own level, the file); components nest at most
// ICalendarDepthLimit deep.
//
// What cannot be read: a VTODO without UID, with a bad date (month 13, a day past the month's
// end) or with a TZID that neither the file (a VTIMEZONE) nor the system's zone database knows
// is unreadable: its UID (when it has one) is set aside, so that its task stays as it is, and
// the VTODO is held as it stood. A text that does not begin as a calendar, ends before
// END:VCALENDAR or is broken in its nesting is not whole: what was read before the fault is
// taken, nothing is taken for being absent, and the file is not written over.
//
// Each fault is a TICalProblem of a kind; ICalendarProblemText words them for the user, in
// Finnish, here alone.
#pragma once

#include "rtl/SysUtils.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t ICalendarSizeLimit = 8u * 1024 * 1024;
constexpr size_t ICalendarLineLimitRead = 256u * 1024;
constexpr size_t ICalendarDepthLimit = 32;

// What a VTODO says of being done, and the one rule that reads it, for the reader and the
// writer alike: a STATUS decides when there is one (COMPLETED or CANCELLED: done; any other:
// open); without one, a COMPLETED property or a PERCENT-COMPLETE of 100 means done. A to-do
// that the list keeps open is written with a STATUS that is not done, without COMPLETED and
// without a PERCENT-COMPLETE of 100 (ICalendar.h), so that it reads back as open everywhere.
struct TICalDoneMarks {
    bool HasStatus = false;
    bool StatusDone = false;  // a STATUS of COMPLETED or CANCELLED
    bool Completed = false;   // a COMPLETED property
    int Percent = 0;          // PERCENT-COMPLETE, 0 without one
};
bool ICalendarDone(const TICalDoneMarks& Marks);
// Whether a PERCENT-COMPLETE value counts as done (100 or more).
bool ICalendarPercentDone(std::string_view Value);

// One VTODO that could be read.
struct TICalTodo {
    std::string Uid;     // UTF-8, unescaped
    TDateTime Date = 0;  // the day of DUE, else of DTSTART; 0: none
    bool DateFromDue = false;
    std::string Text;  // SUMMARY in code page 1252; empty without one
    bool HasSummary = false;
    bool Done = false;  // ICalendarDone of its marks
    // The content lines as they stood (folded, each line ending in CR LF): SUMMARY, DUE,
    // DTSTART and a STATUS that is not done; empty when missing.
    std::string SummaryLine, DueLine, StartLine, StatusLine;
    TDateTime StartDate = 0;
    // The lines that mark it done but a STATUS (COMPLETED, a PERCENT-COMPLETE of 100), as they
    // stood: a write of an open to-do leaves them out.
    std::string DoneLines;
    // Every property and sub-component held nowhere above, as it stood, in order: all but the
    // UID, the DTSTAMP, the lines above and a STATUS of done (a second SUMMARY, DUE, DTSTART
    // or STATUS that is not done is here).
    std::string OtherLines;
    // The whole VTODO as it stood.
    std::string Raw;
};

// What kind of fault the reader met.
enum class TICalProblemKind {
    NotCalendar,     // the text does not begin with BEGIN:VCALENDAR
    TooBig,          // over ICalendarSizeLimit: not read at all
    CannotOpen,      // the file could not be opened for reading
    CutShort,        // ends before END:VCALENDAR
    CutInComponent,  // ends inside a component (Detail: its name)
    TextAfterEnd,    // text after END:VCALENDAR (Line)
    LongLine,        // a content line over ICalendarLineLimitRead (Line)
    NotALine,        // a line that is no content line (Line)
    TooDeep,         // components nested deeper than ICalendarDepthLimit (Line)
    EndMismatch,     // an END that closes another component (Line; Detail: its value; Component)
    MissingUid,      // a VTODO without UID
    DoubleUid,       // a VTODO with two UID lines
    EmptyUid,        // a VTODO with an empty UID
    BadDue,          // a DUE value that is no date (Detail: the value)
    BadStart,        // the same for DTSTART
    UnknownZone,     // a TZID that is known neither in the file nor to the system (Detail: it)
};

// One fault. A fault inside a VTODO names the task's first line (TodoLine, 0 for a fault at
// the calendar's level) and its UID when it had a UID line.
struct TICalProblem {
    TICalProblemKind Kind = TICalProblemKind::NotCalendar;
    size_t Line = 0;
    std::string Uid;  // UTF-8
    std::string Detail;
    size_t TodoLine = 0;
    bool HasUid = false;
    std::string Component;
};

// A problem of the whole file, of a kind that needs no more (TooBig, CannotOpen).
TICalProblem ICalendarFileProblem(TICalProblemKind Kind);

struct TICalendarText {
    bool Calendar = false;  // it begins as an iCalendar text
    bool Whole = false;     // read to its END:VCALENDAR with nothing at the calendar's level wrong
    std::vector<TICalTodo> Todos;
    // VTODOs that could not be read, as they stood, and their UIDs (where they had one).
    std::vector<std::string> BadTodos;
    std::vector<std::string> BadUids;
    // The UID of each bad VTODO (empty where none), beside BadTodos.
    std::vector<std::string> BadTodoUids;
    // The calendar's own properties but VERSION and PRODID, and its components other than
    // VTODO (also a second VTODO of a UID), as they stood, in order.
    std::string OtherParts;
    // What was wrong, one entry for each fault.
    std::vector<TICalProblem> Problems;
};

// Reads the text. Line endings in the held parts become CR LF.
TICalendarText ReadICalendarText(std::string_view Text);

// A problem as the user reads it (code page 1252).
std::string ICalendarProblemWords(const TICalProblem& Problem);
// The message for a file that could not be read, or not wholly: its name, the first problems
// and what was done: Calendar, its readable changes were taken; not Whole, it is not written
// until it can be read whole.
std::string ICalendarProblemText(const std::string& FileName, const std::vector<TICalProblem>& Problems, bool Calendar,
                                 bool Whole);

// A TEXT value unescaped ("\\", "\;", "\,", "\n" and "\N").
std::string ICalendarUnescape(std::string_view Value);
// A UTF-8 summary as a task's text: code page 1252, "?" for what it lacks, newlines as blanks.
std::string ICalendarTaskText(const std::string& Utf8);
// A task's text as the file's summary reads back (newlines as blanks), to compare with one.
std::string ICalendarComparableText(const std::string& Cp1252Text);
