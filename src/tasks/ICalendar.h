// ICalendar: the iCalendar file of the tasks: one VTODO per task, escaped, folded, written only on a change.
//
// The iCalendar file of the tasks (RFC 5545): one VTODO per task of the list, in list order, so
// that other calendars, and a CalDAV server through a sync tool, see the tasks. The data file
// stays the one truth; this file is made from the list and written beside it.
//
// Text values: code page 1252 becomes UTF-8; "\", ";" and "," are escaped with "\", a newline
// (CR LF, a lone CR or a lone LF, as the data file reads them) becomes "\n"; every other control
// character but the tab is dropped, also the C1 controls that the five free bytes of code page
// 1252 stand for. Content lines are folded at 75 octets, never inside a UTF-8 sequence or an
// escape pair, and every line ends with CR LF.
//
// DTSTAMP is the moment of the write in UTC; the file is rewritten only when something other
// than the stamps changed, so a save that changed no task leaves it as it is.
#pragma once

#include "rtl/SafeWrite.h"
#include "rtl/SysUtils.h"
#include "tasks/ICalendarFormat.h"

#include <cstdint>
#include <string>
#include <string_view>

// The longest content line in octets, line end not counted (RFC 5545, 3.1).
constexpr size_t ICalendarLineLimit = 75;

// A TEXT value from code page 1252 text: UTF-8, escaped, control characters dropped.
std::string ICalendarTextValue(const std::string& Cp1252Text);
// The same for a text that already is UTF-8 (a UID).
std::string ICalendarEscape(std::string_view Utf8);
// Appends a content line folded at ICalendarLineLimit octets, each part ending with CR LF.
void AppendContentLine(std::string& Out, std::string_view Line);
// The DATE value yyyymmdd of a date serial's day; empty for a serial outside the calendar.
std::string ICalendarDate(TDateTime Date);
// The clock seam's local time now in UTC, as the DATE-TIME value yyyymmddThhmmssZ.
std::string ICalendarStampNow();

// Builds the calendar: the header, then one VTODO per AddTask, then the end by Finish.
class TICalendarBuilder {
public:
    // Stamp: the DTSTAMP value of every task (ICalendarStampNow). TaskCount: how many tasks
    // are coming, for the room the text takes.
    explicit TICalendarBuilder(const std::string& Stamp, size_t TaskCount = 0);
    // A task: its UID (UTF-8), its date (0: no date, so no DUE) and its text (code page 1252;
    // an empty one gives no SUMMARY).
    void AddTask(std::string_view Uid, TDateTime Date, std::string_view Text);
    // The same over the file's VTODO of the UID (ICalendarFormat.h): its other properties and
    // sub-components as they stood, its STATUS when not done, its DUE (or DTSTART) line while
    // the date is the same, and its SUMMARY line while its text reads as Text. The task is
    // open, so what marks the VTODO done is left out (a done STATUS, COMPLETED, a
    // PERCENT-COMPLETE of 100): the file then says what the list says (ICalendarDone).
    void AddTask(std::string_view Uid, TDateTime Date, std::string_view Text, const TICalTodo& Existing);
    // Content lines (or whole components) as they stood.
    void AddRaw(std::string_view Raw) { Out_.append(Raw.data(), Raw.size()); }
    // The whole file's bytes; the builder is empty afterwards.
    std::string Finish();

private:
    std::string StampLine_;
    std::string Out_;
};

// Whether two calendar texts are the same but for the values of their DTSTAMP lines.
bool SameCalendarContent(std::string_view A, std::string_view B);

// The file beside the data file: its name with the ending ".ics" in place of its own (a data
// file without an ending, or one that ends in ".ics" itself, gets ".ics" added).
std::string ICalendarFileName(const std::string& DataFile);

// What a write of the calendar came to.
struct TICalendarWrite {
    // False when the file already held the same content (DTSTAMP aside): nothing was written.
    bool Written = false;
    // The safe write's result; Ok when nothing needed writing.
    TSaveResult Result;
    // True when the file held an outside change or could not be read, and was left as it is.
    bool Left = false;
};
// Writes Text over the file through the safe write unless the file holds the same content.
// SourceMode: the permission bits of the data file, which the file is no more readable than
// (-1: none known, the usual ones). A file that cannot be read is written over.
TICalendarWrite WriteICalendarFile(const std::string& FileName, const std::string& Text, int32_t SourceMode);
