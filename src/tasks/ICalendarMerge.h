// ICalendarMerge: what the calendar file's changes mean for the task list, per UID.
//
// A pure function: it compares per UID the file (F), the base, that is the file as this
// program last wrote it (B, none after a lost cache), and the list (L), each as a date, a text
// and whether it is done (ICalendarDone), and tells what the list is to take. It reads no file
// and changes nothing; the sync (ICalendarSync.h) does what it says.
//
// Each UID stands for one item of the other side: today one VTODO; the components that a later
// VTODO of the same UID brings (a repeating to-do's overrides) are held by the format beside the
// calendar's other parts and pass through the merge untouched.
#pragma once

#include "rtl/SysUtils.h"
#include "tasks/ICalendarFormat.h"

#include <string>
#include <vector>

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
//   (the file holds it as it stands).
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
