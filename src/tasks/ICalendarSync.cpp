// ICalendarSync: the calendar file kept in step with the task list: its base, the record of a
// read under way, its writer, and the read of its changes.
#include "tasks/ICalendarSync.h"

#include "lib/VornFiles.h"
#include "rtl/MemIniFile.h"
#include "rtl/SafeWrite.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The record of a read under way (see ReadICalendar): a first line, then "<base> <archive size
// before> <lines' length> <file's length> <known's length>" (base: the base's checksum in hex, "-"
// for none; known: -1 when the read compared with the base), then the file's bytes, the archive
// lines' bytes and the bytes the read compared with when they were not the base's (the file of
// an earlier read, taken but not yet written over).
const char* const RecordMark = "Ormelo iCalendar read 1\n";

}  // namespace

struct TICalReadRecord {
    std::string Base;  // "-" or the checksum in hex
    uint64_t Offset = 0;
    std::string File, Lines;
    bool HasKnown = false;
    std::string Known;
};

namespace {

std::string BaseMark(bool HaveBase, const std::string& Base) {
    if (!HaveBase) return "-";
    char Buf[24];
    std::snprintf(Buf, sizeof Buf, "%016llx", static_cast<unsigned long long>(ContentChecksum(Base)));
    return Buf;
}

bool ReadIfThere(const std::string& FileName, std::string& Bytes) {
    Bytes.clear();
    try {
        return ReadWholeFile(FileName, Bytes);
    } catch (const EFOpenError&) {
        return false;
    }
}

bool ReadRecord(const std::string& FileName, TICalReadRecord& Record) {
    std::string Bytes;
    if (!ReadIfThere(FileName, Bytes)) return false;
    const size_t Mark = std::strlen(RecordMark);
    if (Bytes.compare(0, Mark, RecordMark) != 0) return false;
    const size_t Nl = Bytes.find('\n', Mark);
    if (Nl == std::string::npos) return false;
    char Base[24] = {};
    unsigned long long Offset = 0, Lines = 0, File = 0;
    long long Known = -1;
    const std::string Head = Bytes.substr(Mark, Nl - Mark);
    if (std::sscanf(Head.c_str(), "%20s %llu %llu %llu %lld", Base, &Offset, &Lines, &File, &Known) != 5) return false;
    const unsigned long long KnownSize = Known < 0 ? 0 : static_cast<unsigned long long>(Known);
    if (Bytes.size() - (Nl + 1) != File + Lines + KnownSize) return false;
    Record.Base = Base;
    Record.Offset = Offset;
    Record.File = Bytes.substr(Nl + 1, File);
    Record.Lines = Bytes.substr(Nl + 1 + File, Lines);
    Record.HasKnown = Known >= 0;
    Record.Known = Bytes.substr(Nl + 1 + File + Lines);
    return true;
}

bool WriteRecord(const std::string& FileName, const TICalReadRecord& Record) {
    char Head[120];
    std::snprintf(Head, sizeof Head, "%s %llu %zu %zu %lld\n", Record.Base.c_str(),
                  static_cast<unsigned long long>(Record.Offset), Record.Lines.size(), Record.File.size(),
                  Record.HasKnown ? static_cast<long long>(Record.Known.size()) : -1LL);
    return SafeWriteFile(FileName, RecordMark + std::string(Head) + Record.File + Record.Lines + Record.Known, 0600)
        .Ok();
}

// Appends the lines (each ending in CR LF) to the archive.
bool AppendLines(const std::string& Archive, const std::string& Lines, int32_t Mode) {
    if (Lines.size() < 2) return true;
    return AppendLine(Archive, Lines.substr(0, Lines.size() - 2), Mode);
}

// Completes the appending of the record's lines: the archive holds them after this.
bool CompleteArchive(const std::string& Archive, const TICalReadRecord& Record, int32_t Mode) {
    if (Record.Lines.empty()) return true;
    std::string Bytes;
    ReadIfThere(Archive, Bytes);
    if (Bytes.size() >= Record.Offset) {
        const size_t There = std::min<size_t>(Bytes.size() - Record.Offset, Record.Lines.size());
        if (Bytes.compare(Record.Offset, There, Record.Lines, 0, There) == 0) {
            const std::string Rest = Record.Lines.substr(There);
            // A line cut inside its CR LF (the append writes them in one piece: not to be met).
            if (Rest.size() == 1) return true;
            return AppendLines(Archive, Rest, Mode);
        }
    }
    // The archive changed otherwise: the lines are appended unless it holds them.
    if (Bytes.find(Record.Lines) != std::string::npos) return true;
    return AppendLines(Archive, Record.Lines, Mode);
}

}  // namespace

TICalendarSync::TICalendarSync(std::string CalendarFile, std::string DataFile, std::string ArchiveFile)
    : File_(std::move(CalendarFile)), DataFile_(std::move(DataFile)), Archive_(std::move(ArchiveFile)) {
    BaseFile_ = UserCacheFileOf(File_, ".ics-base", true);
    RecordFile_ = BaseFile_.empty() ? std::string() : UserCacheFileOf(File_, ".ics-read", false);
}

void TICalendarSync::Write(std::shared_ptr<const std::vector<std::string>> UidLines) {
    TICalendarJob Job;
    Job.FileName = File_;
    Job.Stamp = ICalendarStampNow();
    Job.UidLines = std::move(UidLines);
    Job.BaseFile = BaseFile_;
    Job.RecordFile = RecordFile_;
    Job.HasTaken = HasTaken_;
    Job.TakenSum = TakenSum_;
    // No more readable than the data file, as every copy of it.
    Job.SourceMode = CopyModeOf(DataFile_);
    Writer_.Post(std::move(Job));
}

bool TICalendarSync::CompleteRecord(TICalendarSide& List, const TICalReadRecord& Record, const std::string& Base,
                                    bool HaveBase, TICalendarRead& Result) {
    // A kill came during the read: its lines are completed and its file taken again.
    if (!CompleteArchive(Archive_, Record, CopyModeOf(DataFile_))) return false;
    // Compared with what that read compared with.
    const TICalendarText Old = ReadICalendarText(Record.File);
    const bool Compared = Record.HasKnown || HaveBase;
    TICalendarText BaseText;
    if (Compared) BaseText = ReadICalendarText(Record.HasKnown ? Record.Known : Base);
    const TICalMerge Merge = MergeICalendar(Old, Compared ? &BaseText : nullptr, List.CalendarTasks());
    Result.Changed = List.ApplyCalendarChanges(Merge, true) || Result.Changed;
    if (Old.Whole) {
        HasTaken_ = true;
        TakenSum_ = ContentChecksum(Record.File);
    }
    Result.Post = true;
    return true;
}

bool TICalendarSync::ReadCurrent(std::string& File) {
    struct stat St;
    if (stat(File_.c_str(), &St) == 0 && static_cast<uint64_t>(St.st_size) > ICalendarSizeLimit) {
        // Not read at all; told once for its size and time.
        const std::string Identity = std::to_string(St.st_size) + " " + std::to_string(St.st_mtim.tv_sec) + " " +
                                     std::to_string(St.st_mtim.tv_nsec);
        NoteProblems({ICalendarFileProblem(TICalProblemKind::TooBig)}, false, false, ContentChecksum(Identity));
        return false;
    }
    try {
        return ReadWholeFile(File_, File);
    } catch (const EFOpenError&) {
        NoteProblems({ICalendarFileProblem(TICalProblemKind::CannotOpen)}, false, false, ContentChecksum("\x01"));
        return false;
    }
}

void TICalendarSync::TakeFile(TICalendarSide& List, const std::string& File, const std::string& Base, bool HaveBase,
                              const std::string* Known, TICalendarRead& Result) {
    TICalendarText Read = ReadICalendarText(File);
    NoteProblems(Read.Problems, Read.Calendar, Read.Whole, ContentChecksum(File));
    Result.Post = true;
    if (!Read.Calendar) return;
    TICalendarText KnownText;
    if (Known) KnownText = ReadICalendarText(*Known);
    TICalMerge Merge = MergeICalendar(Read, Known ? &KnownText : nullptr, List.CalendarTasks());
    bool Archived = true;
    if (!Merge.Empty()) {
        // Recorded whenever the list changes: a kill before the calendar and its base are
        // written must not make the next read see the taken changes as conflicts.
        TICalReadRecord New;
        New.Base = BaseMark(HaveBase, Base);
        std::string Before;
        ReadIfThere(Archive_, Before);
        New.Offset = Before.size();
        for (const std::string& Line : Merge.ArchiveLines) New.Lines += Line + "\r\n";
        New.File = File;
        New.HasKnown = Known && Known != &Base;
        if (New.HasKnown) New.Known = *Known;
        // Without a record (no cache folder) a kill may double a line; the read goes on.
        const bool Recorded = !RecordFile_.empty() && WriteRecord(RecordFile_, New);
        Archived = AppendLines(Archive_, New.Lines, CopyModeOf(DataFile_));
        if (!Archived && Recorded) unlink(RecordFile_.c_str());
    }
    // An archive that takes no line keeps the tasks, and the file's version stays to be read
    // again.
    Result.Changed = List.ApplyCalendarChanges(Merge, Archived) || Result.Changed;
    if (Read.Whole && Archived) {
        HasTaken_ = true;
        TakenSum_ = ContentChecksum(File);
    }
}

TICalendarRead TICalendarSync::Read(TICalendarSide& List) {
    Writer_.Wait();
    if (!CacheSwept_ && !BaseFile_.empty()) RemoveStaleTemporaries({BaseFile_, RecordFile_});
    CacheSwept_ = true;

    TICalendarRead Result;
    std::string Base;
    const bool HaveBase = !BaseFile_.empty() && ReadIfThere(BaseFile_, Base);
    // What the list last took in: the base, or the file of a read that a kill interrupted.
    const std::string* Known = HaveBase ? &Base : nullptr;
    TICalReadRecord Record;
    if (!RecordFile_.empty() && ReadRecord(RecordFile_, Record)) {
        if (Record.Base != BaseMark(HaveBase, Base)) {
            // Its read was completed: the base was written after it.
            unlink(RecordFile_.c_str());
        } else {
            if (!CompleteRecord(List, Record, Base, HaveBase, Result)) return Result;
            Known = &Record.File;
        }
    }
    std::string File;
    const bool Have = ReadCurrent(File);
    if (Have && !(Known && File == *Known))
        TakeFile(List, File, Base, HaveBase, Known, Result);
    else if (Have)
        NoteProblems({}, true, true, 0);
    return Result;
}

void TICalendarSync::NoteProblems(const std::vector<TICalProblem>& Problems, bool Calendar, bool Whole,
                                  uint64_t Identity) {
    if (Problems.empty()) {
        HasProblemSum_ = false;
        return;
    }
    if (HasProblemSum_ && ProblemSum_ == Identity) return;
    HasProblemSum_ = true;
    ProblemSum_ = Identity;
    Problem_ = ICalendarProblemText(File_, Problems, Calendar, Whole);
    ProblemPending_ = true;
}

bool TICalendarSync::TakeProblem(std::string& Text) {
    if (!ProblemPending_) return false;
    ProblemPending_ = false;
    Text = Problem_;
    return true;
}
