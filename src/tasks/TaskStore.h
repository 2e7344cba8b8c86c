// TaskStore: the files the tasks are kept in (data file, mirror, archive, iCalendar file) and the
// mirror steps.
//
// The files the tasks are kept in, named once at start and owned by one object: the data file,
// its mirror copy, the archive file beside the data file and, while it is kept, the iCalendar
// file, kept in step by its sync (ICalendarSync.h), whose writer writes it after the data file.
// The task list holds its store and reads and writes through it; the main window owns the task
// list, and with it the store.
//
// The mirror: before every load the newer of the data file and the mirror is copied byte for
// byte over the older one; after every save the data file is copied over the mirror.
//
// No copy ever loses content: an empty file never replaces one with content, a mirror that
// cannot be read, or whose task section does not read, never replaces the data file, and what a
// load's copy replaces is kept first as "<name>.bak" (one generation). A save's copy keeps the
// mirror the same way when it holds content that this store neither loaded nor wrote (a stick
// plugged in while the program runs). A copy is no more readable than its source.
//
// A mirror that was to be written and could not be (a read-only stick, a full one, a backup
// that could not be kept) is told to the user (TTaskNotices; the window shows an information
// box), once: again only after a
// write of the mirror has succeeded in between. A mirror whose folder is not there (the stick
// is out) is passed over in silence, as before.
#pragma once

#include "rtl/FileIdentity.h"
#include "tasks/ICalendarSync.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the user is to be told, worded (code page 1252). The core shows no box: the window is
// told through TTaskNotices and shows each in its box, an information or a failure.
struct TTaskNotice {
    enum class TKind {
        MirrorBackedUp,     // the mirror held other tasks, kept in its backup (information)
        MirrorNotWritten,   // the mirror could not be written (information)
        ArchiveNotWritten,  // a task could not be archived and stays in the list (failure)
        SaveNotWritten,     // the tasks' UIDs could not be saved in the data file (failure)
    };
    TKind Kind = TKind::MirrorBackedUp;
    std::string Text;
    bool Failure() const { return Kind == TKind::ArchiveNotWritten || Kind == TKind::SaveNotWritten; }
};

// Receives what the user is to be told (the main window).
class TTaskNotices {
public:
    virtual ~TTaskNotices() = default;
    virtual void Tell(const TTaskNotice& Notice) { (void)Notice; }
};

// The names of the files, full names as the start completed them.
struct TTaskFiles {
    std::string Data;    // the data file; empty: none (nothing is read or written)
    std::string Mirror;  // the mirror copy of the data file; empty: no mirror
    // The iCalendar file, while kept, is the data file's name with ".ics" (ICalendarFileName).
};

class TTaskStore {
public:
    explicit TTaskStore(TTaskFiles Files);

    // Where the store's notices go (none: nobody is told).
    void SetNotices(TTaskNotices* Notices) { Notices_ = Notices; }
    void Tell(TTaskNotice::TKind Kind, std::string Text) const;

    const std::string& DataFile() const { return Files_.Data; }
    const std::string& MirrorFile() const { return Files_.Mirror; }
    // The archive: the data file's name with the ending ".log" (ArchiveFileNameOf).
    const std::string& ArchiveFile() const { return Archive_; }
    // The iCalendar file (empty when there is no data file).
    const std::string& CalendarFile() const { return CalendarFile_; }

    // Keeps the iCalendar file, or stops keeping it: a write under way completes, and nothing
    // more is written.
    void KeepCalendar(bool On);
    bool CalendarKept() const { return Calendar_ != nullptr; }
    // Its sync while kept (nullptr otherwise): the base, the record of a read, the writer.
    TICalendarSync* Calendar() const { return Calendar_.get(); }
    // Its writer while kept (nullptr otherwise).
    TICalendarWriter* CalendarWriter() const { return Calendar_ ? &Calendar_->Writer() : nullptr; }
    // Called on the write's own thread at the end of each write (TICalendarWriter::SetOnDone).
    void OnCalendarWritten(std::function<void()> Done);
    // Hands the tasks (the lines of their UID section, TaskUids.h) to the writer, stamped now;
    // it writes the calendar when the file holds anything else. Only while kept.
    void WriteCalendar(std::shared_ptr<const std::vector<std::string>> UidLines);
    // 1: copy the mirror over the data file; -1: the data file over the mirror; 0: nothing.
    // Decided by the first that applies: no data file name or no mirror name, or either folder
    // missing: 0; no mirror file: -1; no data file: 1; one file empty and the other not: the one
    // with content wins; otherwise the file modified earlier loses, compared as clock instants
    // in two-second steps; within the same step the data file is copied over the mirror.
    int32_t MirrorDirection() const;
    // The load's synchronisation: makes the copy that MirrorDirection asks for, keeping the
    // replaced content in its backup when it differs and is not empty (no backup, no copy). Two
    // names for one and the same file copy nothing. A mirror that is to replace the data file
    // but cannot be read, or holds a NUL byte, is not copied: raises EFOpenError "Cannot open
    // file <mirror>"; nor one whose [ToDo] holds an entry that the load cannot read: raises the
    // load's EConvertError for the first of them ("'<key>' is not a valid date"). A mirror that
    // could not be written is told (see above); nothing else is reported.
    void SyncMirror();
    // The save's copy: the data file over the mirror, whatever the stamps, when both folders are
    // there; an empty data file never replaces a mirror with content. A mirror whose content is
    // neither the data file's nor what the last synchronisation or save of this store left
    // there is kept as its backup first (no backup, no copy; nor a copy over a mirror that
    // cannot be read for it). True when such content was kept (the caller tells the user,
    // MirrorBackedUpText). A mirror that could not be written is told (see above).
    bool UpdateMirror();

private:
    // What this store last left in the mirror, by a synchronisation or a save: its content's
    // checksum, and the file as it stood then, so that a save that finds it unchanged need not
    // read it again.
    struct TKnownMirror {
        bool Known = false;
        uint64_t Sum = 0;
        size_t Size = 0;
        TFileIdentity File;
    };
    bool BothPlaces() const;
    void RememberMirror(const std::string& Bytes);
    bool MirrorUntouched() const;
    bool KnownContent(const std::string& Bytes) const;
    // The mirror now holds what it was to hold, or it could not be written: the user is told
    // of the first failure after a success (or after the start).
    void MirrorWritten(const std::string& Bytes);
    void MirrorNotWritten();

    TTaskFiles Files_;
    std::string Archive_;
    std::string CalendarFile_;
    std::unique_ptr<TICalendarSync> Calendar_;
    std::function<void()> CalendarDone_;
    TKnownMirror Known_;
    bool MirrorFailureTold_ = false;
    TTaskNotices* Notices_ = nullptr;
};

// The backup of a file that a copy replaces: its name and ".bak" (empty for no name).
std::string BackupFileName(const std::string& FileName);
// The archive of a data file: its ending replaced by ".log"; only a dot in the file's own name
// starts its ending, so a data file without one gets ".log" added.
std::string ArchiveFileNameOf(const std::string& DataFile);
// What the user is told of a mirror that could not be written.
std::string MirrorNotWrittenText(const std::string& Mirror, const std::string& DataFile);
// What the user is told of a mirror whose other tasks were kept in its backup.
std::string MirrorBackedUpText(const std::string& Mirror, const std::string& Backup);
