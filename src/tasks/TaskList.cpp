// TaskList: TTaskList, the one working copy of the tasks, with its load, save and task commands.
#include "tasks/TaskList.h"

#include "lib/VornFiles.h"
#include "lib/VornWin.h"
#include "rtl/FileImage.h"
#include "rtl/MemIniFile.h"
#include "tasks/ICalendar.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <utility>

namespace {

const char* const TaskTitle = "Teht\xE4v\xE4";
const char* const DeleteQuestion = "Poistetaan valittu teht\xE4v\xE4";
const char* const ArchiveQuestion = "Arkistoidaan valittu teht\xE4v\xE4";
constexpr int64_t OneMinuteMs = 60 * 1000;
// A reload this soon after a failed save does not try the save again.
constexpr int64_t SaveRetryPauseMs = 3 * 1000;

// Names the mirror and the backup that keeps what it held.
std::string MirrorKeptText(const std::string& Mirror, const std::string& Backup) {
    return "Peilitiedostossa\n" + Mirror + "\noli muita teht\xE4vi\xE4. Ne on tallessa tiedostossa\n" + Backup;
}

// Milliseconds between two moments, rounded, so that exactly one minute counts as one minute.
int64_t MillisecondsBetween(TDateTime From, TDateTime To) { return std::llround((To - From) * 86400000.0); }

}  // namespace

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
    if (Busy_ > 0 || !LoadDeferred_ || !RunDeferred) return;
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

void TTaskList::RetrySave() {
    if (Unsaved_) SaveTasks();
}

void TTaskList::LoadTasks(bool Force) {
    if (Busy()) {
        LoadDeferred_ = true;
        DeferredForce_ = DeferredForce_ || Force;
        return;
    }
    LoadDeferred_ = false;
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
    // Only [ToDo] is read, straight from the file's bytes into task lines.
    std::string Bytes;
    std::vector<std::string_view> Section, UidSection;
    try {
        ReadIniSection(Store_.DataFile(), TodoSection, Bytes, Section);
    } catch (const EFOpenError&) {
        // Try again at the next reload, not at every activation before it.
        LastLoad = Now();
        KeepFileImages(false);
        throw;
    }
    // The start's reads end with the first load: the files are read afresh from here on.
    KeepFileImages(false);

    std::string FirstError;
    if (!Section.empty()) {
        std::vector<std::string> NewLines;
        std::vector<std::string> NewUnread;
        std::vector<std::string_view> Read;
        NewLines.reserve(Section.size());
        if (Store_.CalendarKept()) Read.reserve(Section.size());
        // Each line built straight from its entry, the text viewed in the read bytes.
        for (std::string_view Entry : Section) {
            try {
                NewLines.push_back(TaskLineOfEntry(Entry, Moment));
            } catch (const EConvertError& E) {
                // Keep the entry as it stood so the next save writes it back.
                if (FirstError.empty()) FirstError = E.Message();
                NewUnread.emplace_back(Entry);
                continue;
            }
            if (Store_.CalendarKept()) Read.push_back(Entry);
        }
        if (Store_.CalendarKept()) {
            IniSectionOf(Bytes, TaskUidSection, UidSection);
            Uids_.Assign(Read, UidSection);
            Section_.reset();
        }
        Lines_.swap(NewLines);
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
    if (MirrorError) std::rethrow_exception(MirrorError);
    if (!FirstError.empty()) throw EConvertError(FirstError);
}

void TTaskList::SaveTasks() {
    const std::string& DataFile = Store_.DataFile();
    if (DataFile.empty()) return;
    TTaskMoment Moment = CurrentMoment();
    // Until the write has succeeded the list is the only copy of its changes.
    Unsaved_ = true;
    LastSaveTry_ = Moment.Now;
    // A data file that went away (renamed, a drive pulled) gives an empty image, and the write
    // creates the file again, as the first start does.
    // The sections the save replaces are not read into the image.
    const bool Kept = Store_.CalendarKept();
    TMemIniFile Ini(
        DataFile, Kept ? std::vector<std::string>{TodoSection, TaskUidSection} : std::vector<std::string>{TodoSection});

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
    // The data file is written: the calendar follows on the writer's thread, from the lines of
    // the UID section.
    if (Store_.CalendarKept()) {
        *Section_ = Ini.TakeSection(TaskUidSection);
        Store_.WriteCalendar(Section_);
    }

    const bool MirrorKept = Store_.UpdateMirror();
    LastLoad = Now();
    if (MirrorKept) ShowInfo("", MirrorKeptText(Store_.MirrorFile(), BackupFileName(Store_.MirrorFile())));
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
        // A failed append keeps the task in the list, without a message. A new archive is no
        // more readable than the data file.
        if (Confirm(TaskTitle, ArchiveQuestion) &&
            AppendLine(Store_.ArchiveFile(), Todo.ArchiveLine(), CopyModeOf(Store_.DataFile())))
            Remove(Index);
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
    bool Found = false;
    Text.clear();
    for (const std::string& Line : Lines_) {
        if (!Day.IsSameDay(Line, Moment)) continue;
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
        TDateTime Date = DateOfTaskLine(Line, Moment);
        if (Date == 0) continue;
        uint16_t Y, M, D;
        DecodeDate(Date, Y, M, D);
        if (M != Month) continue;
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
            // A data file that takes no write: the list holds nothing it lacks but the UIDs.
            Unsaved_ = false;
        }
    }
    // Written when it holds anything else (missing, older than the data file, or left behind
    // it by a kill between the two writes, even though written later).
    Store_.WriteCalendar(std::move(Lines));
}

std::vector<std::string>& TTaskList::OwnSection() {
    if (!Section_)
        Section_ = std::make_shared<std::vector<std::string>>();
    else if (Section_.use_count() > 1)
        Section_ = std::make_shared<std::vector<std::string>>(*Section_);
    else
        // The writer has let go of them (its release of the count); its reads come before ours.
        std::atomic_thread_fence(std::memory_order_acquire);
    return *Section_;
}

void TTaskList::ReadICalendar() {}

bool TTaskList::TakeICalendarProblem(std::string& Text) {
    (void)Text;
    return false;
}
