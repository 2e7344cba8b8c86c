// TaskList: TTaskList, the one working copy of the tasks, with its load, save and task commands.
//
// The task list: the one working copy of the tasks, as task lines (code page 1252), loaded from
// and written to the [ToDo] section of the data file of its store (TaskStore.h, which it owns:
// the data file, the mirror and the archive), with the task commands, today's tasks and the
// bold days of a month.
//
// The window layer shows Lines() through a list model that follows the observer's calls, and
// passes in what only it and the user know: the selected index, the calendar's date, the task
// dialog and the answers to the questions. The list itself asks nobody.
//
// Reload guard: while a command waits for the task dialog or a question (Busy() is true),
// LoadTasks does not touch the list; it remembers the request and runs it when the command ends.
// So a reload on activation can never move the line a command is about to change. Window code
// that opens other modal windows over the list can hold a TTaskListBusy the same way.
//
// A new day: a task line shows its year relative to the day it was built (year dots, the
// 150-day rule), so the first look at the clock on a new day rebuilds every line from the date
// it stood for on the old day, as a load at that moment would build it from the file. Number and
// order of the lines stay, so a command waiting for the dialog or a question keeps its line.
//
// A failed save: until a save succeeds the list holds the only copy of its changes (Unsaved).
// A load then does not replace it but tries the save again, and so does every task command.
//
// The iCalendar file of the store (TaskStore.h), while kept: each task has a UID beside its line
// (TaskUids.h) that an insert gives, a removal takes away and the dialog's edit carries to the
// moved line. Every save writes them as the section [ToDoUID] of the data file and then has the
// store hand the calendar to its writer (ICalendarFile.h); a load pairs the file's UIDs with its tasks, saves
// when that gave a task a new UID (so that it keeps it), and otherwise hands the loaded list to the writer, which
// writes the calendar when it holds anything else (missing, older than the data file: a mirror
// may have brought newer tasks, or a kill came between the two writes).
#pragma once

#include "lib/VornWin.h"
#include "rtl/BackgroundJob.h"
#include "rtl/FileIdentity.h"
#include "rtl/SysUtils.h"
#include "tasks/ArchiveRecord.h"
#include "tasks/ICalendarFile.h"
#include "tasks/ICalendarSync.h"
#include "tasks/TaskStore.h"
#include "tasks/TaskUids.h"
#include "tasks/Todo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Follows changes of the list. Called after the change. It is also told what the user is to
// hear (Tell, TaskStore.h): the core shows no box; the main window is the observer.
class TTaskListObserver : public TTaskNotices {
public:
    virtual ~TTaskListObserver() = default;
    // Any number of lines changed (a load).
    virtual void TasksReset() {}
    virtual void TaskInserted(int32_t Index) { (void)Index; }
    virtual void TaskRemoved(int32_t Index) { (void)Index; }
    // Every line's text may have changed; their number and order stayed (a new day).
    virtual void TasksRedrawn() {}
};

// The task lines built from a section's entries, each straight from its entry; the entries that
// cannot be read, by their place in the section, and the first one's error text.
struct TBuiltLines {
    std::vector<std::string> Lines;
    std::vector<size_t> Unread;
    std::string FirstError;
};

// The data file's [ToDo] read ahead of the first load (TTaskList::ReadAhead): the file and the
// moment it was read for, and what the reading gave.
struct TReadAhead {
    std::string DataFile;
    TTaskMoment Moment;
    // Whether the file was read whole; its status, before the reading.
    bool Read = false;
    TFileIdentity Identity;
    // The file's bytes, [ToDo]'s entries viewed in them, and the lines built from the entries.
    std::shared_ptr<const std::string> Bytes;
    std::vector<std::string_view> Section;
    TBuiltLines Built;
};

// Results of the task dialog: OK and Cancel as a message box gives them, and its own two.
constexpr int32_t mrTodoAccept = IDOK;
constexpr int32_t mrTodoCancel = IDCANCEL;
constexpr int32_t mrTodoDelete = 3;
constexpr int32_t mrTodoArchive = 5;

// The task dialog: shows the record modally (the window layer places it), may change it, and
// gives the dialog result.
using TShowTodoDialog = std::function<int32_t(TTodo& Todo)>;
// The list's selected index, -1 when none, read at the moment it is needed.
using TSelectedIndex = std::function<int32_t()>;
// A question to the user (title, text) with OK and Cancel: true for OK.
using TConfirm = std::function<bool(const std::string& Title, const std::string& Text)>;

class TTaskList : private TICalendarSide {
public:
    // The list over the files, empty until the first load.
    explicit TTaskList(TTaskFiles Files) : Store_(std::move(Files)) {}

    // Reads the data file's [ToDo] ahead of the first load, as a background job, while the
    // window is being made: the file's bytes (kept as its image for the start's settings reads,
    // FileImage.h) and the task lines built from them for the clock's moment now. The first load
    // takes them instead of reading, when the file is still the one read (device, inode, size
    // and times) and the day the same; otherwise it reads as always, and any error is its own.
    // A later load, or the list's end, lets them go.
    void ReadAhead();
    // Lets go of what was read ahead and not taken (a start in the tray loads at its first
    // showing, later).
    void DropReadAhead();
    // Whether the last load took the read ahead (a seam for tests).
    bool LoadedReadAhead() const { return LoadedReadAhead_; }

    // The files the list is kept in.
    const TTaskStore& Store() const { return Store_; }

    // Moment of the last completed load or save; 0 until the first load.
    TDateTime LastLoad = 0;

    // The observer of the list's changes, also told what the user is to hear (TTaskNotices).
    void SetObserver(TTaskListObserver* Observer) {
        Observer_ = Observer;
        Store_.SetNotices(Observer);
    }

    int32_t Count() const { return static_cast<int32_t>(Lines_.size()); }
    const std::string& Line(int32_t Index) const { return Lines_[static_cast<size_t>(Index)]; }
    const std::vector<std::string>& Lines() const { return Lines_; }
    // Lines of [ToDo] that the last load could not read, kept exactly as they stood; the next
    // save writes them back at the end of the section.
    const std::vector<std::string>& UnreadLines() const { return Unread_; }
    // Whether the list holds changes that the last save could not write.
    bool Unsaved() const { return Unsaved_; }

    // Loads [ToDo] into the list unless Force is false and the last load or save lies at most a
    // minute back. Runs the store's SyncMirror first; a mirror that it does not copy because it
    // cannot be read, or its tasks cannot, raises SyncMirror's error after the load completed.
    // An empty or missing section leaves the list as it is. Entries that cannot be read are kept
    // aside (UnreadLines); the load completes, sets LastLoad and then raises EConvertError
    // "'<key>' is not a valid date" for the first of them. A data file that cannot be read raises
    // EFOpenError and leaves the list as it is. With unsaved changes it tries the save instead (at
    // most once within a few seconds, so that the showing and the activation of one press give
    // one message).
    void LoadTasks(bool Force);
    // Writes the list into [ToDo] of the data file: other sections stay in their order, [ToDo]
    // goes last; a missing data file is created. Then the store's UpdateMirror and LastLoad; when
    // the mirror held other content, which UpdateMirror kept as its backup, the observer is told
    // (MirrorBackedUp) that it held other tasks, naming the backup. A failed write raises
    // EFCreateError "Cannot create file <name>", leaves the file, the mirror and LastLoad, and
    // leaves the list Unsaved.
    void SaveTasks();
    // The application's activation: a reload at most once a minute, and at the first
    // activation a forced load and a zero-byte data file when none exists.
    void AppActivate();

    // Inserts the task's line in front of the first line it goes before (undated tasks on top,
    // a dated one after the tasks of its own day), then saves. The task is placed and its line
    // built by the date the line stands for (ListedDate), so list, order and file agree.
    void InsertTask(const TTodo& Task);
    // Removes the line at Index (-1: none). Unless Silent, asks first through Confirm (needed
    // then) and saves afterwards in every case (also after Cancel and with no line).
    void DeleteTask(int32_t Index, bool Silent, const TConfirm& Confirm = {});
    // Asks through Confirm, appends the task's archive line to the archive file and removes its
    // line when the append succeeded (otherwise the observer is told, ArchiveNotWritten);
    // saves in every case. The append and the save are one step that a kill cannot split
    // (ArchiveRecord.h): a start after a kill before the save finds the task in the list and its
    // line taken back off the archive.
    void ArchiveTask(int32_t Index, const TConfirm& Confirm);

    // "Lisää tehtävä": the dialog with an empty text and the calendar's date; accept inserts.
    void AddTodoCommand(TDateTime CalendarDate, const TShowTodoDialog& ShowDialog);
    // "Näytä tehtävä": the selected task in the dialog, then by its result (with the selection as
    // it is after the dialog): accept moves the changed task to its place, delete asks and
    // deletes, archive asks and archives (both through Confirm). The caller checks that the
    // task panel is visible.
    void TodoCommand(const TSelectedIndex& SelectedIndex, const TShowTodoDialog& ShowDialog, const TConfirm& Confirm);

    // Whether a line falls on the day of Date (undated lines never), and the texts of those
    // lines in list order joined by LF.
    bool TasksOfDay(TDateTime Date, std::string& Text) const;
    // The date panel's mark for now: "#" when today has a task, otherwise " "; and its hint.
    void DueMark(std::string& Caption, std::string& Hint) const;
    // The calendar's request for the bold days of a month (1..12, any year): bit d-1 for day d
    // of every dated task in that month; BoldDays is left as passed when there is none.
    void MonthCalendarGetMonthInfo(uint32_t Month, uint32_t& BoldDays) const;

    // The clock read now, with the lines brought to its day first (see above). Every walk over
    // the lines that needs the current year takes its moment from here.
    TTaskMoment CurrentMoment() const;

    // The reload guard (see above).
    bool Busy() const { return Busy_ > 0; }
    void BeginBusy() { ++Busy_; }
    // Ends one level; at the last one, with RunDeferred, runs a load that was asked for
    // meanwhile (which may raise).
    void EndBusy(bool RunDeferred = true);

    // Keeps the iCalendar file of the store (TTaskStore::CalendarFile), or stops keeping it.
    // Turned on after a load, the UIDs are paired with the data file's section, the list is
    // saved (raising as SaveTasks does) and the file read (ReadICalendar); before the first
    // load, that load does it. Turned off,
    // a write under way completes and nothing more is written; [ToDoUID] stays as it is.
    void KeepICalendar(bool On);
    bool ICalendarKept() const { return Store_.CalendarKept(); }
    // The calendar's writer while kept (nullptr otherwise).
    TICalendarWriter* ICalendar() const { return Store_.CalendarWriter(); }
    // The tasks' UIDs beside their lines while the calendar is kept (none otherwise).
    const TTaskUids& Uids() const { return Uids_; }
    // Called on the write's own thread at the end of each write of the calendar (TICalendarWriter::SetOnDone).
    void OnICalendarWritten(std::function<void()> Done) { Store_.OnCalendarWritten(std::move(Done)); }
    // Takes the changes that the iCalendar file holds since this program last wrote it into the
    // list (new tasks, done ones archived, changed texts and dates), saves and has the file
    // written again from the list. Only while kept; LoadTasks does it after each load, the
    // window calls it when the file changed. A save that fails raises as SaveTasks does. While
    // Busy, it waits for the end of the command, as a load does. How the changes are found, and
    // how a read that a kill interrupted is completed, is the sync's (ICalendarSync.h).
    void ReadICalendar();
    // A file that could not be read, or not wholly: true with the text to tell the user, once
    // for each bad content of the file (not again for the same bytes).
    bool TakeICalendarProblem(std::string& Text);

private:
    void Insert(int32_t Index, std::string Line);
    void Remove(int32_t Index);
    bool ValidIndex(int32_t Index) const { return Index >= 0 && Index < Count(); }
    // TasksOfDay against a moment the caller already read.
    bool TasksOfDay(TDateTime Date, std::string& Text, const TTaskMoment& Moment) const;

    // Rebuilds the lines for the day of Moment when they were built on another day.
    void KeepDay(const TTaskMoment& Moment) const;
    // A task command's last step: the save that failed before is tried again.
    void RetrySave();
    // Before the data file is first read or written: an archiving that a killed run left
    // unsaved is taken back (ArchiveRecord.h).
    void CompleteArchiving();
    // The task entries of the lines, as a save writes them.
    std::vector<std::string> Entries(const TTaskMoment& Moment) const;
    // After a load: saves when the section differs from the UIDs (a task got a new one), else
    // hands the list to the writer.
    void KeepCalendarAfterLoad(const std::vector<std::string_view>& SectionLines);
    // The last save's UID section lines, to be changed: copied first while a write of the
    // calendar still reads them (TICalendarWriter::Holds).
    std::vector<std::string>& OwnSection();

    TTaskStore Store_;
    // The load read ahead (ReadAhead): a job whose result the first load takes.
    TBackgroundJob<TReadAhead> Ahead_;
    bool LoadedReadAhead_ = false;
    // Waits for the read ahead and gives it when it stands for the data file as it is now and
    // for Moment's day; none otherwise. Either way it is no longer kept.
    std::optional<TReadAhead> TakeReadAhead(const TTaskMoment& Moment);
    // The data file's bytes and its [ToDo] entries viewed in them: the read ahead's, or read now
    // (a file that cannot be read raises EFOpenError).
    std::shared_ptr<const std::string> ReadTaskSection(TReadAhead* Ahead, std::vector<std::string_view>& Section);
    // The lines and the moment they were built for; a new day rebuilds them, which changes no
    // date, so the readers that notice it may do it.
    mutable std::vector<std::string> Lines_;
    mutable TTaskMoment LinesMoment_;
    std::vector<std::string> Unread_;
    TTaskListObserver* Observer_ = nullptr;
    int32_t Busy_ = 0;
    bool LoadDeferred_ = false;
    bool DeferredForce_ = false;
    bool Unsaved_ = false;
    TDateTime LastSaveTry_ = 0;
    // The archive lines appended since the last successful save; whether a killed run's record
    // was looked at.
    TPendingArchive PendingArchive_;
    bool ArchivingLooked_ = false;
    // The UIDs a load gave that the data file could not take: told once until a save succeeds.
    bool UidSaveTold_ = false;
    // While the iCalendar file is kept: the UIDs, the last save's lines of their section (shared
    // with the writer), and the UID that the dialog's edit carries from the removed line to the
    // inserted one.
    TTaskUids Uids_;
    std::shared_ptr<std::vector<std::string>> Section_;
    std::string CarriedUid_;
    // A read of the iCalendar file waiting for the end of a command.
    bool ReadDeferred_ = false;
    // The sync's side (TICalendarSide): the list's tasks as the merge compares them, and its
    // changes made in the list.
    std::vector<TICalListTask> CalendarTasks() override;
    bool ApplyCalendarChanges(const TICalMerge& Merge, bool WithArchive) override;
};

// Holds the reload guard for a scope.
class TTaskListBusy {
public:
    explicit TTaskListBusy(TTaskList& List) : List_(List) { List_.BeginBusy(); }
    // Leaving by an error ends the guard without the deferred load; the next load runs as usual.
    ~TTaskListBusy() {
        if (Held_) List_.EndBusy(false);
    }
    // Ends the guard now and runs a load that was asked for meanwhile (which may raise).
    void Release() {
        if (Held_) {
            Held_ = false;
            List_.EndBusy(true);
        }
    }
    TTaskListBusy(const TTaskListBusy&) = delete;
    TTaskListBusy& operator=(const TTaskListBusy&) = delete;

private:
    TTaskList& List_;
    bool Held_ = true;
};
