// ICalendarRead: reading the iCalendar file back, and what its changes mean for the task list.
//
// The reader takes an iCalendar text (RFC 5545) as another calendar or a sync tool left it:
// lines unfolded (CR LF or a lone LF, continued by a blank or a tab), TEXT values unescaped,
// names case-insensitive. Of each VTODO it reads UID, SUMMARY (UTF-8 to code page 1252, "?" for
// a character it has not, a newline as a blank), DUE or else DTSTART (a DATE is that day; a
// DATE-TIME floating or with a TZID is its own wall date; a UTC one, ending in "Z", the local
// date), and whether it is done (STATUS COMPLETED or CANCELLED, or a COMPLETED property). Every
// other property and sub-component is kept byte for byte, and so are the components other than
// VTODO, so that a write keeps what the other side holds.
//
// Limits, in linear time: a file of more than ICalendarSizeLimit bytes is not read at all; a
// content line longer than ICalendarLineLimitRead bytes once unfolded makes its component
// unreadable (at the calendar's own level, the file); components nest at most
// ICalendarDepthLimit deep.
//
// What cannot be read: a VTODO without UID, with a bad date (month 13, a day past the month's
// end) or with a TZID that neither the file (a VTIMEZONE) nor the system's zone database knows
// is unreadable: its UID (when it has one) is kept aside, so that its task stays as it is, and
// the VTODO is kept as it stood. A text that does not begin as a calendar, ends before
// END:VCALENDAR or is broken in its nesting is not whole: what was read before the fault is
// taken, nothing is taken for being absent, and the file is not written over.
//
// The merge compares per UID the file (F), the base, that is the file as this program last
// wrote it (B, none after a lost cache), and the list (L), each as a date and a text; see
// MergeICalendar.
#pragma once

#include "rtl/SysUtils.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t ICalendarSizeLimit = 8u * 1024 * 1024;
constexpr size_t ICalendarLineLimitRead = 256u * 1024;
constexpr size_t ICalendarDepthLimit = 32;

// One VTODO that could be read.
struct TICalTodo {
    std::string Uid;     // UTF-8, unescaped
    TDateTime Date = 0;  // the day of DUE, else of DTSTART; 0: none
    bool DateFromDue = false;
    std::string Text;  // SUMMARY in code page 1252; empty without one
    bool HasSummary = false;
    bool Done = false;
    // The content lines as they stood (folded, each line ending in CR LF): SUMMARY, DUE,
    // DTSTART and a STATUS that is not done; empty when missing.
    std::string SummaryLine, DueLine, StartLine, StatusLine;
    TDateTime StartDate = 0;
    // Every other property and sub-component, as it stood, in order (not UID, DTSTAMP).
    std::string Kept;
    // The whole VTODO as it stood.
    std::string Raw;
};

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
    std::string Kept;
    // What was wrong, in Finnish (code page 1252), one entry for each fault.
    std::vector<std::string> Problems;
};

// Reads the text. Line endings in the kept parts become CR LF.
TICalendarText ReadICalendarText(std::string_view Text);
// The problem of a file too big to be read.
std::string ICalendarTooBigProblem();

// A TEXT value unescaped ("\\", "\;", "\,", "\n" and "\N").
std::string ICalendarUnescape(std::string_view Value);
// A UTF-8 summary as a task's text: code page 1252, "?" for what it lacks, newlines as blanks.
std::string ICalendarTaskText(const std::string& Utf8);
// A task's text as the file's summary reads back (newlines as blanks), to compare with one.
std::string ICalendarComparableText(const std::string& Cp1252Text);

// A task of the list: its UID, date (whole day; 0: none) and text (code page 1252).
struct TICalListTask {
    std::string Uid;
    TDateTime Date = 0;
    std::string Text;
};

// What the file's changes mean for the list.
struct TICalMerge {
    struct TTask {
        std::string Uid;
        TDateTime Date = 0;
        std::string Text;
    };
    // New tasks (in file order), and list tasks whose text or date the file changed.
    std::vector<TTask> New, Updated;
    // The UIDs of list tasks to archive (removed once their archive lines are appended).
    std::vector<std::string> Archived;
    // The lines to append to the archive file: each archived task's line, and the file's
    // version of a task in conflict with the ConflictMark.
    std::vector<std::string> ArchiveLines;
    bool Empty() const { return New.empty() && Updated.empty() && Archived.empty() && ArchiveLines.empty(); }
};

// The mark before the file's version of a task in conflict in the archive line's text.
extern const char* const ICalendarConflictMark;

// Per UID (F file, B base, L list):
// - in F only, not done: new (also one done in B and opened again in F). Done and new: nothing
//   (the file keeps it as it stands).
// - done in F (changed from B), L unchanged from B: archived (the file's version's line).
// - F changed from B, L unchanged from B: L takes F's date and text.
// - F changed from B and L changed from B (or B lacks the UID) and F differs from L: conflict:
//   L stays, F's version goes to the archive with the mark; also when L no longer holds it
//   (unless F's version is done).
// - gone from a whole F, in B and unchanged in L: archived; changed in L: stays.
// - no base: F and L differing: L takes F's values (done: archived); L missing from F stays.
// A UID of a bad VTODO changes nothing.
TICalMerge MergeICalendar(const TICalendarText& File, const TICalendarText* Base,
                          const std::vector<TICalListTask>& List);
