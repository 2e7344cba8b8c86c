// ICalendarSync: the calendar file kept in step with the task list: its base, the record of a
// read under way, its writer, and the read of its changes.
//
// Owned by the task store (TaskStore.h) while the file is kept. The task list reaches it
// through a small interface: it hands its UID section's lines to Write after each save and
// load, and has Read take the file's changes, answering through TICalendarSide what the merge
// compares and what it changes in the list. No iCalendar protocol is in the list.
//
// The base is the file's bytes as the writer last wrote them, kept in the user's cache folder;
// the merge's rules per UID are MergeICalendar's (ICalendarMerge.h). Archive lines go to the
// archive file before the list's save, and a record of the read (the file's bytes taken, the
// archive's size before and the lines appended) is written to the cache folder before them, so
// that a read a kill interrupts is completed by the next read without a line doubled: the
// archive is completed from the record, the record's file is taken again without appending,
// and then stands as the base for the file as it is now. The writer removes the record once it
// has written the base.
#pragma once

#include "tasks/ICalendarFile.h"
#include "tasks/ICalendarFormat.h"
#include "tasks/ICalendarMerge.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The task list as the sync sees it.
class TICalendarSide {
public:
    virtual ~TICalendarSide() = default;
    // The list's tasks as the merge compares them.
    virtual std::vector<TICalListTask> CalendarTasks() = 0;
    // Makes the merge's changes in the list (without its archive lines); WithArchive false
    // keeps the tasks it would archive. True when anything changed.
    virtual bool ApplyCalendarChanges(const TICalMerge& Merge, bool WithArchive) = 0;
};

// What a read came to, for the list to finish it.
struct TICalendarRead {
    // The list changed: it is to be saved (the save hands it to the writer).
    bool Changed = false;
    // The file held something new to the list: the calendar is to be written from the list
    // (after a save when the list holds changes its data file lacks).
    bool Post = false;
};

// The record of a read under way, as its file holds it (ICalendarSync.cpp).
struct TICalReadRecord;

class TICalendarSync {
public:
    // The calendar of the data file; the archive takes the lines of done tasks, no more
    // readable than the data file.
    TICalendarSync(std::string CalendarFile, std::string DataFile, std::string ArchiveFile);

    const std::string& File() const { return File_; }
    // The base and the record of a read under way, in the user's cache folder; empty when there
    // is none.
    const std::string& BaseFile() const { return BaseFile_; }
    const std::string& RecordFile() const { return RecordFile_; }

    TICalendarWriter& Writer() { return Writer_; }
    // Hands the tasks (the lines of their UID section, TaskUids.h) to the writer, stamped now;
    // it writes the calendar when the file holds anything else.
    void Write(std::shared_ptr<const std::vector<std::string>> UidLines);
    // Takes the file's changes since the list last took them into the list (see above), once
    // the writer is done. The problems of a file that could not be read, or not wholly, are
    // kept for TakeProblem.
    TICalendarRead Read(TICalendarSide& List);
    // A file that could not be read, or not wholly: true with the text to tell the user, once
    // for each bad content of the file (not again for the same bytes).
    bool TakeProblem(std::string& Text);

private:
    // The pending record of a read that a kill interrupted, completed against the base it was
    // made over; false when its archive lines could not be appended (the read stops there).
    bool CompleteRecord(TICalendarSide& List, const TICalReadRecord& Record, const std::string& Base, bool HaveBase,
                        TICalendarRead& Result);
    // The file as it stands, unless it is too big or cannot be opened (told as problems).
    bool ReadCurrent(std::string& File);
    // The file as it is now taken, against what the list last took in (Known).
    void TakeFile(TICalendarSide& List, const std::string& File, const std::string& Base, bool HaveBase,
                  const std::string* Known, TICalendarRead& Result);
    // Keeps the problems of a read content (Identity tells one content from another).
    void NoteProblems(const std::vector<TICalProblem>& Problems, bool Calendar, bool Whole, uint64_t Identity);

    std::string File_, DataFile_, Archive_;
    std::string BaseFile_, RecordFile_;
    TICalendarWriter Writer_;
    // A content of the file that the list has taken in (its checksum), which the writer may
    // write over.
    bool HasTaken_ = false;
    uint64_t TakenSum_ = 0;
    // The stale temporaries of the cache files swept once; the problem to tell and the content
    // it was told for.
    bool CacheSwept_ = false;
    bool ProblemPending_ = false;
    bool HasProblemSum_ = false;
    uint64_t ProblemSum_ = 0;
    std::string Problem_;
};
