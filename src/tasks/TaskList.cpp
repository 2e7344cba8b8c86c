// TaskList: TTaskList, the one working copy of the tasks, with its load, save and task commands.
#include "tasks/TaskList.h"

#include "lib/VornFiles.h"
#include "rtl/FileImage.h"
#include "rtl/MemIniFile.h"
#include "tasks/ArchiveRecord.h"
#include "tasks/ICalendar.h"

#include "rtl/SafeWrite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The serial of 31.12.9999, the last day a date column can stand for.
int64_t LastCalendarDay() {
    static const int64_t Last = static_cast<int64_t>(EncodeDate(9999, 12, 31));
    return Last;
}

const char* const TaskTitle = "Teht\xE4v\xE4";
const char* const DeleteQuestion = "Poistetaan valittu teht\xE4v\xE4";
const char* const ArchiveQuestion = "Arkistoidaan valittu teht\xE4v\xE4";
constexpr int64_t OneMinuteMs = 60 * 1000;
// A reload this soon after a failed save does not try the save again.
constexpr int64_t SaveRetryPauseMs = 3 * 1000;

// A task that could not be archived.
std::string ArchiveNotWrittenText(const std::string& Archive) {
    return "Teht\xE4v\xE4\xE4 ei voitu arkistoida: arkistotiedostoon\n" + Archive +
           "\nei voitu kirjoittaa. Teht\xE4v\xE4 on yh\xE4 luettelossa.";
}

// The tasks' UIDs that the data file could not take.
std::string UidsNotSavedText(const std::string& DataFile) {
    return "Teht\xE4vien iCalendar-tunnisteita ei voitu tallentaa tiedostoon\n" + DataFile +
           "\nTeht\xE4v\xE4t ovat ennallaan.";
}

// Milliseconds between two moments, rounded, so that exactly one minute counts as one minute.
int64_t MillisecondsBetween(TDateTime From, TDateTime To) { return std::llround((To - From) * 86400000.0); }

TBuiltLines BuildTaskLines(const std::vector<std::string_view>& Section, const TTaskMoment& Moment) {
    TBuiltLines Built;
    Built.Lines.reserve(Section.size());
    for (size_t I = 0; I < Section.size(); ++I) {
        try {
            Built.Lines.push_back(TaskLineOfEntry(Section[I], Moment));
        } catch (const EConvertError& E) {
            if (Built.FirstError.empty()) Built.FirstError = E.Message();
            Built.Unread.push_back(I);
        }
    }
    return Built;
}

// The entries of a section that could not be read (by their places, in order), as they stood;
// with Read, the others too.
void SplitUnread(const std::vector<std::string_view>& Section, const std::vector<size_t>& Unread,
                 std::vector<std::string>& UnreadEntries, std::vector<std::string_view>* Read) {
    if (Unread.empty() && !Read) return;
    if (Read) Read->reserve(Section.size());
    size_t NextUnread = 0;
    for (size_t I = 0; I < Section.size(); ++I) {
        if (NextUnread < Unread.size() && Unread[NextUnread] == I) {
            ++NextUnread;
            UnreadEntries.emplace_back(Section[I]);
        } else if (Read) {
            Read->push_back(Section[I]);
        }
    }
}

// The read ahead's work, on its own thread: the file's bytes (kept as its image for the start's
// settings reads, FileImage.h) and the task lines built from them for Moment.
TReadAhead ReadTasksAhead(const std::string& DataFile, const TTaskMoment& Moment) {
    TReadAhead Ahead;
    Ahead.DataFile = DataFile;
    Ahead.Moment = Moment;
    try {
        // The start's settings reads may have kept this very file (the default file holds
        // both): its bytes are taken, not read a second time. Bytes with a NUL are left to
        // the reading, which refuses them.
        std::shared_ptr<const std::string> Image = KeptFileImage(DataFile, &Ahead.Identity);
        if (Image && !std::memchr(Image->data(), '\0', Image->size())) {
            Ahead.Bytes = std::move(Image);
        } else {
            std::string Own;
            if (!ReadIniBytes(DataFile, Own, &Ahead.Identity)) return Ahead;
            Ahead.Bytes = KeepFileImage(DataFile, Ahead.Identity, std::move(Own));
        }
        IniSectionOf(*Ahead.Bytes, TodoSection, Ahead.Section);
        Ahead.Built = BuildTaskLines(Ahead.Section, Moment);
        Ahead.Read = true;
    } catch (...) {
        // The load reads again and raises what it meets.
        Ahead.Read = false;
    }
    return Ahead;
}

}  // namespace

void TTaskList::DropReadAhead() {
    if (Ahead_.Pending()) (void)Ahead_.Take();
}

void TTaskList::ReadAhead() {
    if (Ahead_.Pending() || Store_.DataFile().empty()) return;
    Ahead_ = TBackgroundJob<TReadAhead>(
        [DataFile = Store_.DataFile(), Moment = TTaskMoment::Current()] { return ReadTasksAhead(DataFile, Moment); });
}

std::optional<TReadAhead> TTaskList::TakeReadAhead(const TTaskMoment& Moment) {
    if (!Ahead_.Pending()) return std::nullopt;
    TReadAhead Ahead = Ahead_.Take();
    const TFileIdentity Now = TFileIdentity::Of(Ahead.DataFile);
    if (!Ahead.Read || !Now.Exists || Now != Ahead.Identity || Ahead.DataFile != Store_.DataFile() ||
        std::floor(Ahead.Moment.Now) != std::floor(Moment.Now) || Ahead.Moment.Year != Moment.Year)
        return std::nullopt;
    return Ahead;
}

void TTaskList::Insert(int32_t Index, std::string Line) {
    Lines_.insert(Lines_.begin() + Index, std::move(Line));
    if (Store_.CalendarKept()) {
        if (CarriedUid_.empty())
            Uids_.Insert(Index);
        else
            Uids_.Insert(Index, std::move(CarriedUid_));
        CarriedUid_.clear();
        // The section line is built at the next save; the others keep their places.
        std::vector<std::string>& Section = OwnSection();
        if (static_cast<size_t>(Index) <= Section.size()) Section.insert(Section.begin() + Index, std::string());
    }
    if (Observer_) Observer_->TaskInserted(Index);
}

void TTaskList::Remove(int32_t Index) {
    Lines_.erase(Lines_.begin() + Index);
    if (Store_.CalendarKept()) {
        Uids_.Remove(Index);
        std::vector<std::string>& Section = OwnSection();
        if (static_cast<size_t>(Index) < Section.size()) Section.erase(Section.begin() + Index);
    }
    if (Observer_) Observer_->TaskRemoved(Index);
}

void TTaskList::EndBusy(bool RunDeferred) {
    if (Busy_ > 0) --Busy_;
    if (Busy_ > 0 || !RunDeferred) return;
    if (!LoadDeferred_) {
        // A load reads the calendar itself.
        if (ReadDeferred_) ReadICalendar();
        return;
    }
    LoadDeferred_ = false;
    bool Force = DeferredForce_;
    DeferredForce_ = false;
    LoadTasks(Force);
}

TTaskMoment TTaskList::CurrentMoment() const {
    TTaskMoment Moment = TTaskMoment::Current();
    KeepDay(Moment);
    return Moment;
}

void TTaskList::KeepDay(const TTaskMoment& Moment) const {
    if (LinesMoment_.Now != 0 && std::floor(LinesMoment_.Now) == std::floor(Moment.Now)) return;
    const TTaskMoment Built = LinesMoment_;
    LinesMoment_ = Moment;
    if (Built.Now == 0) return;
    bool Changed = false;
    TTodo Todo;
    for (std::string& Line : Lines_) {
        try {
            Todo.FromTaskLine(Line, Built);
        } catch (const EConvertError&) {
            continue;  // a line that stands for no date stays as it is
        }
        std::string New = Todo.TaskLine(Moment);
        if (New == Line) continue;
        Line.swap(New);
        Changed = true;
    }
    if (Changed && Observer_) Observer_->TasksRedrawn();
}

void TTaskList::CompleteArchiving() {
    if (ArchivingLooked_) return;
    ArchivingLooked_ = true;
    ::CompleteArchiving(Store_.DataFile(), Store_.ArchiveFile());
}

void TTaskList::RetrySave() {
    if (Unsaved_) SaveTasks();
}

std::shared_ptr<const std::string> TTaskList::ReadTaskSection(TReadAhead* Ahead,
                                                              std::vector<std::string_view>& Section) {
    if (Ahead) {
        Section.swap(Ahead->Section);
        return Ahead->Bytes;
    }
    auto Own = std::make_shared<std::string>();
    try {
        ReadIniSection(Store_.DataFile(), TodoSection, *Own, Section);
    } catch (const EFOpenError&) {
        // Try again at the next reload, not at every activation before it.
        LastLoad = Now();
        KeepFileImages(false);
        throw;
    }
    return Own;
}

void TTaskList::LoadTasks(bool Force) {
    if (Busy()) {
        LoadDeferred_ = true;
        DeferredForce_ = DeferredForce_ || Force;
        return;
    }
    LoadDeferred_ = false;
    CompleteArchiving();
    TTaskMoment Moment = CurrentMoment();
    if (Unsaved_) {
        // The file lacks what the list holds: reading it would drop the change.
        if (std::llabs(MillisecondsBetween(LastSaveTry_, Moment.Now)) > SaveRetryPauseMs) SaveTasks();
        return;
    }
    if (!Force && MillisecondsBetween(LastLoad, Moment.Now) <= OneMinuteMs) return;

    // A mirror that cannot be read, or whose tasks cannot, is reported once the data file has
    // been loaded.
    std::exception_ptr MirrorError;
    try {
        Store_.SyncMirror();
    } catch (const Exception&) {
        MirrorError = std::current_exception();
    }
    // Only [ToDo] is read, straight from the file's bytes into task lines; the first load takes
    // them from the read ahead when that still stands for the file (ReadAhead).
    std::optional<TReadAhead> Ahead = TakeReadAhead(Moment);
    LoadedReadAhead_ = Ahead.has_value();
    std::vector<std::string_view> Section, UidSection;
    const std::shared_ptr<const std::string> Image = ReadTaskSection(Ahead ? &*Ahead : nullptr, Section);
    const std::string& Bytes = *Image;
    // The start's reads end with the first load: the files are read afresh from here on.
    KeepFileImages(false);

    std::string FirstError;
    if (!Section.empty()) {
        // The read ahead's lines were built for its moment, of this same day.
        if (Ahead) Moment = Ahead->Moment;
        TBuiltLines Built = Ahead ? std::move(Ahead->Built) : BuildTaskLines(Section, Moment);
        FirstError = std::move(Built.FirstError);
        // An entry that could not be read is kept as it stood, so the next save writes it back;
        // the calendar pairs the read ones with their UIDs.
        std::vector<std::string> NewUnread;
        std::vector<std::string_view> Read;
        SplitUnread(Section, Built.Unread, NewUnread, Store_.CalendarKept() ? &Read : nullptr);
        if (Store_.CalendarKept()) {
            IniSectionOf(Bytes, TaskUidSection, UidSection);
            Uids_.Assign(Read, UidSection);
            Section_.reset();
        }
        Lines_.swap(Built.Lines);
        LinesMoment_ = Moment;
        Unread_.swap(NewUnread);
        if (Observer_) Observer_->TasksReset();
    }
    LastLoad = Now();
    if (Store_.CalendarKept()) {
        if (Section.empty()) {
            // The list stays as it was, and so do its UIDs.
            Store_.WriteCalendar(std::make_shared<std::vector<std::string>>(Uids_.SectionLines(Entries(Moment))));
        } else {
            KeepCalendarAfterLoad(UidSection);
        }
    }
    // The calendar's changes since the last write come in after every load.
    ReadICalendar();
    if (MirrorError) std::rethrow_exception(MirrorError);
    if (!FirstError.empty()) throw EConvertError(FirstError);
}

void TTaskList::SaveTasks() {
    const std::string& DataFile = Store_.DataFile();
    if (DataFile.empty()) return;
    CompleteArchiving();
    TTaskMoment Moment = CurrentMoment();
    // Until the write has succeeded the list is the only copy of its changes.
    Unsaved_ = true;
    LastSaveTry_ = Moment.Now;
    // A data file that went away (renamed, a drive pulled) gives an empty image, and the write
    // creates the file again, as the first start does.
    // The sections the save replaces are not read into the image.
    const bool Calendar = Store_.CalendarKept();
    TMemIniFile Ini(DataFile, Calendar ? std::vector<std::string>{TodoSection, TaskUidSection}
                                       : std::vector<std::string>{TodoSection});

    std::vector<std::string> Entries;
    Entries.reserve(Lines_.size() + Unread_.size());
    TTodo Todo;
    for (const std::string& Line : Lines_) {
        Todo.FromTaskLine(Line, Moment);
        Entries.push_back(Todo.TaskEntry());
    }
    Entries.insert(Entries.end(), Unread_.begin(), Unread_.end());
    if (Store_.CalendarKept()) {
        // The last save's lines, of which only the changed ones are built again, lent to the
        // image (a failed write leaves none: the next save builds them all).
        std::vector<std::string>& Section = OwnSection();
        Uids_.UpdateSectionLines(Entries, Section);
        PutTaskUidSection(Ini, std::move(Section));
    }
    Ini.AppendSection(TodoSection, std::move(Entries));
    Ini.UpdateFile();
    Unsaved_ = false;
    // The archive lines appended since the last save are now saved with it.
    EndArchiving(DataFile, PendingArchive_);
    UidSaveTold_ = false;
    // The data file is written: the calendar follows on the writer's thread, from the lines of
    // the UID section.
    if (Store_.CalendarKept()) {
        *Section_ = Ini.TakeSection(TaskUidSection);
        Store_.WriteCalendar(Section_);
    }

    const bool BackedUp = Store_.UpdateMirror();
    LastLoad = Now();
    if (BackedUp)
        Store_.Tell(TTaskNotice::TKind::MirrorBackedUp,
                    MirrorBackedUpText(Store_.MirrorFile(), BackupFileName(Store_.MirrorFile())));
}

void TTaskList::AppActivate() {
    if (LastLoad != 0) {
        LoadTasks(false);
        return;
    }
    auto CreateMissing = [this] {
        const std::string& DataFile = Store_.DataFile();
        if (!DataFile.empty() && !FileFound(DataFile)) TMemIniFile(DataFile).UpdateFile();
    };
    try {
        LoadTasks(true);
    } catch (const Exception&) {
        // A mirror that could not be read takes nothing from the first start.
        CreateMissing();
        throw;
    }
    CreateMissing();
}

void TTaskList::InsertTask(const TTodo& Task) {
    TTaskMoment Moment = CurrentMoment();
    // Placed and shown by the date its line stands for, which is the date the save writes: a
    // day long past (typed without its year, or stepped back to) is that day of next year.
    TTodo Placed = Task;
    Placed.Date = ListedDate(Task.Date, Moment);
    int32_t Index = 0;
    while (Index < Count() && !Placed.GoesBefore(Lines_[static_cast<size_t>(Index)], Moment)) ++Index;
    Insert(Index, Placed.TaskLine(Moment));
    SaveTasks();
}

void TTaskList::DeleteTask(int32_t Index, bool Silent, const TConfirm& Confirm) {
    TTaskListBusy Guard(*this);
    // An index beyond the list counts as no selection.
    if (ValidIndex(Index) && (Silent || Confirm(TaskTitle, DeleteQuestion))) Remove(Index);
    if (!Silent) SaveTasks();
    Guard.Release();
}

void TTaskList::ArchiveTask(int32_t Index, const TConfirm& Confirm) {
    TTaskListBusy Guard(*this);
    if (ValidIndex(Index)) {
        const TTaskMoment Moment = CurrentMoment();
        TTodo Todo;
        Todo.FromTaskLine(Line(Index), Moment);
        // A failed append keeps the task in the list, and the user is told. A new archive is no
        // more readable than the data file. The line and the save are one step: until the save
        // has succeeded, the next start takes the line back (ArchiveRecord.h).
        CompleteArchiving();
        if (Confirm(TaskTitle, ArchiveQuestion)) {
            if (AppendArchiveLine(Store_.DataFile(), Store_.ArchiveFile(), Todo.ArchiveLine(),
                                  CopyModeOf(Store_.DataFile()), PendingArchive_))
                Remove(Index);
            else
                Store_.Tell(TTaskNotice::TKind::ArchiveNotWritten, ArchiveNotWrittenText(Store_.ArchiveFile()));
        }
    }
    SaveTasks();
    Guard.Release();
}

void TTaskList::AddTodoCommand(TDateTime CalendarDate, const TShowTodoDialog& ShowDialog) {
    TTaskListBusy Guard(*this);
    TTodo Todo;
    Todo.Date = CalendarDate;
    if (ShowDialog(Todo) == mrTodoAccept) InsertTask(Todo);
    RetrySave();
    Guard.Release();
}

void TTaskList::TodoCommand(const TSelectedIndex& SelectedIndex, const TShowTodoDialog& ShowDialog,
                            const TConfirm& Confirm) {
    TTaskListBusy Guard(*this);
    int32_t Selected = SelectedIndex();
    if (ValidIndex(Selected)) {
        const TTaskMoment Moment = CurrentMoment();
        TTodo Todo;
        Todo.FromTaskLine(Line(Selected), Moment);
        int32_t Result = ShowDialog(Todo);
        int32_t After = SelectedIndex();
        switch (Result) {
            case mrTodoAccept: {
                // The edited task keeps its UID where it moves.
                if (Store_.CalendarKept() && ValidIndex(After)) CarriedUid_ = Uids_.Uid(After);
                struct TDropCarry {
                    std::string& Uid;
                    ~TDropCarry() { Uid.clear(); }
                } Drop{CarriedUid_};
                DeleteTask(After, true);
                InsertTask(Todo);
                break;
            }
            case mrTodoDelete: DeleteTask(After, false, Confirm); break;
            case mrTodoArchive: ArchiveTask(After, Confirm); break;
            default: break;
        }
    }
    RetrySave();
    Guard.Release();
}

bool TTaskList::TasksOfDay(TDateTime Date, std::string& Text) const { return TasksOfDay(Date, Text, CurrentMoment()); }

bool TTaskList::TasksOfDay(TDateTime Date, std::string& Text, const TTaskMoment& Moment) const {
    TTodo Day;
    Day.Date = Date;
    // A day of the calendar is compared by its parts with a plain column, without building
    // the line's date; other columns and dates go the way IsSameDay reads them.
    int64_t Whole = 0;
    const bool ByParts = Date >= 1.0 && WholeDay(Date, Whole) && Whole <= LastCalendarDay();
    uint16_t WantYear = 0, WantMonth = 0, WantDay = 0;
    if (ByParts) DecodeDate(Date, WantYear, WantMonth, WantDay);
    bool Found = false;
    Text.clear();
    for (const std::string& Line : Lines_) {
        int Year, Month, MonthDay;
        if (ByParts && PlainColumnDay(Line, Moment, Year, Month, MonthDay) && Line.compare(0, 3, "   ") != 0) {
            if (Year != WantYear || Month != WantMonth || MonthDay != WantDay) continue;
        } else if (!Day.IsSameDay(Line, Moment)) {
            continue;
        }
        Found = true;
        std::string_view Part = TextPartOfLine(Line);
        // A task with an empty text adds nothing, not even a line feed.
        if (Part.empty()) continue;
        if (!Text.empty()) Text += '\n';
        Text.append(Part.data(), Part.size());
    }
    return Found;
}

void TTaskList::DueMark(std::string& Caption, std::string& Hint) const {
    // One reading of the clock gives both the day and the year of the line dates.
    TTaskMoment Moment = CurrentMoment();
    Caption = TasksOfDay(Moment.Now, Hint, Moment) ? "#" : " ";
}

void TTaskList::MonthCalendarGetMonthInfo(uint32_t Month, uint32_t& BoldDays) const {
    TTaskMoment Moment = CurrentMoment();
    uint32_t Days = 0;
    bool Any = false;
    for (const std::string& Line : Lines_) {
        int M, D;
        MonthDayOfTaskLine(Line, Moment, M, D);
        if (M == 0 || static_cast<uint32_t>(M) != Month) continue;
        Any = true;
        if (D >= 1 && D <= 31) Days |= 1u << (D - 1);
    }
    if (Any) BoldDays = Days;
}

std::vector<std::string> TTaskList::Entries(const TTaskMoment& Moment) const {
    std::vector<std::string> Result;
    Result.reserve(Lines_.size());
    TTodo Todo;
    for (const std::string& Line : Lines_) {
        Todo.FromTaskLine(Line, Moment);
        Result.push_back(Todo.TaskEntry());
    }
    return Result;
}

void TTaskList::KeepICalendar(bool On) {
    if (On == ICalendarKept()) return;
    Store_.KeepCalendar(On);
    if (!ICalendarKept()) {
        Uids_.Clear();
        Section_.reset();
        return;
    }
    // Before the first load the list is not the file's: that load pairs and writes.
    const std::string& DataFile = Store_.DataFile();
    if (LastLoad == 0 || DataFile.empty()) return;
    std::string Bytes;
    std::vector<std::string_view> Section;
    try {
        ReadIniSection(DataFile, TaskUidSection, Bytes, Section);
    } catch (const EFOpenError&) {
        Section.clear();  // the save below tells of the file
    }
    const std::vector<std::string> Current = Entries(CurrentMoment());
    Uids_.Assign(std::vector<std::string_view>(Current.begin(), Current.end()), Section);
    Section_.reset();
    SaveTasks();
    // A file left from an earlier time is read before it is written over.
    ReadICalendar();
}

void TTaskList::KeepCalendarAfterLoad(const std::vector<std::string_view>& SectionLines) {
    auto Lines = std::make_shared<std::vector<std::string>>(Uids_.SectionLines(Entries(CurrentMoment())));
    bool Same = Lines->size() == SectionLines.size();
    for (size_t I = 0; Same && I < Lines->size(); ++I) Same = (*Lines)[I] == SectionLines[I];
    // The next save starts from these lines.
    Section_ = Lines;
    if (!Same) {
        // A task got a new UID: the data file keeps it, so that it stays the task's.
        try {
            SaveTasks();
            return;
        } catch (const EFCreateError&) {
            // A data file that takes no write: the list holds nothing it lacks but the UIDs,
            // which it gives again at every load. Told once, until a save has succeeded.
            Unsaved_ = false;
            if (!UidSaveTold_) Store_.Tell(TTaskNotice::TKind::SaveNotWritten, UidsNotSavedText(Store_.DataFile()));
            UidSaveTold_ = true;
        }
    }
    // Written when it holds anything else (missing, older than the data file, or left behind
    // it by a kill between the two writes, even though written later).
    Store_.WriteCalendar(std::move(Lines));
}

std::vector<std::string>& TTaskList::OwnSection() {
    TICalendarWriter* Writer = Store_.CalendarWriter();
    if (!Section_)
        Section_ = std::make_shared<std::vector<std::string>>();
    else if (Writer && Writer->Holds(Section_.get()))
        // A write under way or waiting still reads them: the list changes a copy.
        Section_ = std::make_shared<std::vector<std::string>>(*Section_);
    return *Section_;
}

std::vector<TICalListTask> TTaskList::CalendarTasks() {
    const TTaskMoment Moment = CurrentMoment();
    std::vector<TICalListTask> Tasks;
    Tasks.reserve(Lines_.size());
    TTodo Todo;
    for (int32_t I = 0; I < Count() && I < Uids_.Count(); ++I) {
        Todo.FromTaskLine(Lines_[static_cast<size_t>(I)], Moment);
        Tasks.push_back({Uids_.Uid(I), Todo.Date, Todo.Text});
    }
    return Tasks;
}

bool TTaskList::ApplyCalendarChanges(const TICalMerge& Merge, bool WithArchive) {
    std::unordered_map<std::string, int32_t> IndexOf;
    for (int32_t I = 0; I < Uids_.Count(); ++I) IndexOf.emplace(Uids_.Uid(I), I);
    std::vector<int32_t> Gone;
    std::vector<TICalMerge::TTask> Coming;
    if (WithArchive)
        for (const std::string& Uid : Merge.Archived) {
            const auto It = IndexOf.find(Uid);
            if (It != IndexOf.end()) Gone.push_back(It->second);
        }
    for (const TICalMerge::TTask& Task : Merge.Updated) {
        const auto It = IndexOf.find(Task.Uid);
        if (It == IndexOf.end()) continue;
        Gone.push_back(It->second);
        Coming.push_back(Task);
    }
    for (const TICalMerge::TTask& Task : Merge.New)
        if (!IndexOf.count(Task.Uid)) Coming.push_back(Task);
    if (Gone.empty() && Coming.empty()) return false;
    std::sort(Gone.begin(), Gone.end());
    Gone.erase(std::unique(Gone.begin(), Gone.end()), Gone.end());
    for (auto It = Gone.rbegin(); It != Gone.rend(); ++It) Remove(*It);
    const TTaskMoment Moment = CurrentMoment();
    // Each placed as an insert places it (GoesBefore), keeping its UID; the lines' dates (0:
    // undated) are read once and kept beside them, so that many new tasks take no re-reading.
    std::vector<TDateTime> Dates;
    Dates.reserve(Lines_.size() + Coming.size());
    for (const std::string& Line : Lines_) Dates.push_back(DateOfTaskLine(Line, Moment));
    for (const TICalMerge::TTask& Task : Coming) {
        TTodo Placed;
        Placed.Text = Task.Text;
        Placed.Date = ListedDate(Task.Date, Moment);
        int32_t Index = 0;
        if (Placed.Date != 0)
            while (Index < Count() &&
                   !(Dates[static_cast<size_t>(Index)] != 0 && Placed.Date < Dates[static_cast<size_t>(Index)]))
                ++Index;
        std::string Line = Placed.TaskLine(Moment);
        Dates.insert(Dates.begin() + Index, DateOfTaskLine(Line, Moment));
        CarriedUid_ = Task.Uid;
        Insert(Index, std::move(Line));
    }
    CarriedUid_.clear();
    return true;
}

void TTaskList::ReadICalendar() {
    TICalendarSync* Calendar = Store_.Calendar();
    if (!Calendar) return;
    if (Busy()) {
        ReadDeferred_ = true;
        return;
    }
    ReadDeferred_ = false;
    const TICalendarRead Read = Calendar->Read(*this);
    // A list that holds changes its data file lacks is saved before the calendar is written:
    // the writer's base write ends the record of the read.
    if (Read.Changed || (Read.Post && Unsaved_))
        SaveTasks();
    else if (Read.Post)
        Store_.WriteCalendar(std::make_shared<std::vector<std::string>>(Uids_.SectionLines(Entries(CurrentMoment()))));
}

bool TTaskList::TakeICalendarProblem(std::string& Text) {
    TICalendarSync* Calendar = Store_.Calendar();
    return Calendar && Calendar->TakeProblem(Text);
}
