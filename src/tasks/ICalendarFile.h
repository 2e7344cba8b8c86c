// ICalendarFile: the iCalendar file kept beside the data file: its setting, and the writer that
// writes it after each save in the background.
//
// The iCalendar file kept beside the data file: the setting that turns it on and the writer that
// writes it in background jobs, so that a save waits only for the data file.
//
// Settings file, section [Asetukset]:
//   iCalendar    1: the file is kept (the menu row "iCalendar-tiedosto"); 0 or missing: not.
//
// Every save of the task list hands the writer the lines of its UID section (each a UID and the
// task's entry, TaskUids.h) once the data file is written; the writer builds the calendar from
// them in a background job and writes it through the safe write when its content changed. A write still waiting
// when a newer one comes is dropped: only the newest list matters. The data file is always
// written first; a kill between the two leaves a calendar behind the data file (it may even be
// the newer file, written late from an earlier save), so every load hands the loaded list to the
// writer, which writes it when the file holds anything else.
#pragma once

#include "rtl/BackgroundJob.h"
#include "rtl/SafeWrite.h"
#include "tasks/ICalendar.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Whether the file is kept (iCalendar of [Asetukset] in the settings file).
bool ICalendarOn();
// Turns it on or off; the settings file is written only when the value changes.
void SetICalendarOn(bool On);

// The calendar of a list from its UID section's lines ("<uid key>=<task entry>", in list order),
// every task stamped with Stamp. A line whose entry cannot be read is left out. With Existing
// (the file as it stands, read), what the file holds beyond the tasks stays: the calendar's other
// properties and components, each VTODO's other properties and sub-components, its DUE and
// SUMMARY lines while the task's date and text are the same (TICalendarBuilder::AddTask), and
// the VTODOs that could not be read, as they stood (in the place of their UID's task), and the
// VTODOs it holds as done whose UID the list does not hold, as they stood.
std::string ICalendarOfUidLines(const std::vector<std::string>& UidLines, const std::string& Stamp,
                                const TICalendarText* Existing = nullptr);

// One write of the calendar.
struct TICalendarJob {
    std::string FileName;
    std::string Stamp;  // ICalendarStampNow() at the save
    // Shared with the list, which builds its next save's lines from them once the writer is done.
    std::shared_ptr<const std::vector<std::string>> UidLines;
    int32_t SourceMode = -1;  // the data file's permission bits (CopyModeOf), -1: none known
    // The base: the bytes last written, kept in the user's cache folder (empty: none kept), and
    // the list's record of a read under way there, removed once the base is written.
    std::string BaseFile, RecordFile;
    // A content the list has taken in (its checksum): the file may be written over it.
    bool HasTaken = false;
    uint64_t TakenSum = 0;
};

// One write of the calendar that keeps the other side's data: the file is written over only
// when it is missing, holds the base's bytes (or what this writer last wrote), or the content the
// list has taken; otherwise it is left (an outside change the list has not read yet, or a file
// that cannot be read). The new text keeps what the file holds (ICalendarOfUidLines with Existing).
// After a write, or when the file already held the content, the base is made the file's bytes
// and the record removed. UidLines is let go of once the text is built. LastWritten: what this
// writer last wrote (in and out).
TICalendarWrite WriteCalendarJob(const TICalendarJob& Job, std::shared_ptr<const std::vector<std::string>>& UidLines,
                                 std::string& LastWritten);

// The writer: each write is a background job (BackgroundJob.h) that gets its job, the UID
// lines and what the last write wrote by value, and gives back what it came to. One runs at a
// time; a write posted meanwhile waits, and a newer one replaces it. The thread that posts
// (the window's, or a tool's) takes each result: at the next Post, Wait or TakeFailure, or when
// told through OnDone that a write ended (Collect).
class TICalendarWriter {
public:
    TICalendarWriter() = default;
    // Completes the write under way and the one waiting.
    ~TICalendarWriter();
    TICalendarWriter(const TICalendarWriter&) = delete;
    TICalendarWriter& operator=(const TICalendarWriter&) = delete;

    // Hands a write to a job (at once when none runs); a write still waiting is replaced.
    void Post(TICalendarJob Job);
    // Returns once no write waits or runs (nor its OnDone call).
    void Wait();
    // Takes the result of a write that has ended and starts the one waiting; never waits.
    void Collect();
    // Called on the job's thread at the end of each write (the window layer passes it on to
    // its own thread, where it calls Collect or TakeFailure); it must not wait for the writer.
    void SetOnDone(std::function<void()> Done);
    // A failure to tell the user: true, with the file's name and why, once after a write failed,
    // and not again until a write has succeeded.
    bool TakeFailure(std::string& FileName, TSaveResult& Result);
    // Whether the last write failed (told or not).
    bool Failing();
    // Whether a write under way or waiting still reads these lines (the list copies them
    // before it changes them then).
    bool Holds(const std::vector<std::string>* Lines);

private:
    // What a write gives back.
    struct TDone {
        TICalendarWrite Write;
        std::string FileName;
        std::string LastWritten;
    };
    void Start(TICalendarJob Job);
    void Finish(TDone Done);

    TBackgroundJob<TDone> Running_;
    const std::vector<std::string>* RunningLines_ = nullptr;
    std::optional<TICalendarJob> Waiting_;
    std::function<void()> OnDone_;
    bool Failing_ = false;
    bool Told_ = false;
    std::string FailedName_;
    TSaveResult FailedResult_;
    // What the last write wrote: handed to the next write and given back by it.
    std::string LastWritten_;
};
