// ICalendarFile: the iCalendar file kept beside the data file: its setting, and the writer that
// writes it after each save in the background.
#include "tasks/ICalendarFile.h"

#include "lib/VornFiles.h"
#include "lib/VornIni.h"
#include "rtl/MemIniFile.h"
#include "rtl/SysUtils.h"
#include "tasks/ICalendar.h"
#include "tasks/TaskUids.h"
#include "tasks/Todo.h"

#include <cerrno>
#include <exception>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <unistd.h>

namespace {
const char* const Section = "Asetukset";
const char* const OnKey = "iCalendar";
}  // namespace

bool ICalendarOn() {
    std::string Value;
    ReadIniString(Section, OnKey, "0", SettingsFileName, Value);
    return Value == "1";
}

void SetICalendarOn(bool On) {
    if (ICalendarOn() == On) return;
    WriteIniString(Section, OnKey, On ? "1" : "0", SettingsFileName);
}

std::string ICalendarOfUidLines(const std::vector<std::string>& UidLines, const std::string& Stamp,
                                const TICalendarText* Existing) {
    TICalendarBuilder Calendar(Stamp, UidLines.size());
    std::unordered_map<std::string_view, const TICalTodo*> Todos;
    std::unordered_map<std::string_view, size_t> Bad;
    std::vector<bool> Placed;
    if (Existing) {
        Calendar.AddRaw(Existing->OtherParts);
        for (const TICalTodo& T : Existing->Todos) Todos.emplace(T.Uid, &T);
        for (size_t I = 0; I < Existing->BadTodos.size(); ++I)
            if (!Existing->BadTodoUids[I].empty()) Bad.emplace(Existing->BadTodoUids[I], I);
        Placed.assign(Existing->BadTodos.size(), false);
    }
    TTodo Todo;
    std::unordered_set<std::string> Listed;
    for (const std::string& Line : UidLines) {
        const std::string_view View(Line);
        const size_t Equals = View.find('=');
        if (Equals == std::string_view::npos) continue;
        try {
            Todo.FromTaskEntry(View.substr(Equals + 1));
        } catch (const EConvertError&) {
            continue;
        }
        const std::string Uid = TaskUidOfKey(View.substr(0, Equals));
        if (Existing) {
            Listed.insert(Uid);
            // A VTODO of the UID that could not be read stays as it stood, in the task's place.
            const auto B = Bad.find(Uid);
            if (B != Bad.end()) {
                if (!Placed[B->second]) Calendar.AddRaw(Existing->BadTodos[B->second]);
                Placed[B->second] = true;
                continue;
            }
            const auto T = Todos.find(Uid);
            if (T != Todos.end()) {
                Calendar.AddTask(Uid, Todo.Date, Todo.Text, *T->second);
                continue;
            }
        }
        Calendar.AddTask(Uid, Todo.Date, Todo.Text);
    }
    if (Existing) {
        // A task the file holds as done stays there as it stood (the list archived it, or never
        // held it): the other side keeps its done tasks.
        for (const TICalTodo& T : Existing->Todos)
            if (T.Done && !Listed.count(T.Uid)) Calendar.AddRaw(T.Raw);
        for (size_t I = 0; I < Existing->BadTodos.size(); ++I)
            if (!Placed[I]) Calendar.AddRaw(Existing->BadTodos[I]);
    }
    return Calendar.Finish();
}

namespace {

// Reads a file whole; false when it is missing or cannot be read.
bool ReadIfThere(const std::string& FileName, std::string& Bytes) {
    try {
        return ReadWholeFile(FileName, Bytes);
    } catch (const EFOpenError&) {
        return false;
    }
}

bool Unreadable(const std::string& FileName) {
    std::string Bytes;
    try {
        ReadWholeFile(FileName, Bytes);
        return false;
    } catch (const EFOpenError&) {
        return true;
    }
}

}  // namespace

TICalendarWrite WriteCalendarJob(const TICalendarJob& Job, std::shared_ptr<const std::vector<std::string>>& UidLines,
                                 std::string& LastWritten) {
    TICalendarWrite Write;
    std::string Old, Base;
    const bool Have = ReadIfThere(Job.FileName, Old);
    if (!Have && Unreadable(Job.FileName)) {
        // There, but not for reading: nothing of it can be kept, so it is left.
        Write.Left = true;
        return Write;
    }
    const bool HaveBase = !Job.BaseFile.empty() && ReadIfThere(Job.BaseFile, Base);
    const bool Ours = !Have || (HaveBase && Old == Base) || (!LastWritten.empty() && Old == LastWritten) ||
                      (Job.HasTaken && ContentChecksum(Old) == Job.TakenSum);
    if (!Ours) {
        Write.Left = true;
        return Write;
    }
    TICalendarText Existing;
    if (Have) Existing = ReadICalendarText(Old);
    if (Have && !Existing.Whole) {
        Write.Left = true;
        return Write;
    }
    static const std::vector<std::string> None;
    const std::string Text = ICalendarOfUidLines(UidLines ? *UidLines : None, Job.Stamp, Have ? &Existing : nullptr);
    UidLines.reset();  // the list may change its lines again without a copy
    std::string Now;
    if (Have && SameCalendarContent(Old, Text)) {
        Now = std::move(Old);
    } else {
        Write.Result = Job.SourceMode >= 0 ? SafeWriteFile(Job.FileName, Text, static_cast<uint32_t>(Job.SourceMode))
                                           : SafeWriteFile(Job.FileName, Text);
        Write.Written = Write.Result.Ok();
        if (!Write.Written) return Write;
        Now = Text;
    }
    // The base follows the file; a record of a read is done with once the base is written.
    if (!Job.BaseFile.empty() && (!HaveBase || Base != Now)) {
        if (SafeWriteFile(Job.BaseFile, Now, 0600).Ok() && !Job.RecordFile.empty()) unlink(Job.RecordFile.c_str());
    } else if (!Job.RecordFile.empty()) {
        unlink(Job.RecordFile.c_str());
    }
    LastWritten = std::move(Now);
    return Write;
}

TICalendarWriter::~TICalendarWriter() { Wait(); }

void TICalendarWriter::Start(TICalendarJob Job) {
    RunningLines_ = Job.UidLines.get();
    Running_ = TBackgroundJob<TDone>(
        [Job = std::move(Job), LastWritten = std::move(LastWritten_), OnDone = OnDone_]() mutable {
            TDone Done;
            Done.FileName = Job.FileName;
            try {
                std::shared_ptr<const std::vector<std::string>> Lines = std::move(Job.UidLines);
                Done.Write = WriteCalendarJob(Job, Lines, LastWritten);
            } catch (const std::bad_alloc&) {
                // No room for the text: told as a write that failed.
                Done.Write.Result = TSaveResult{TSaveStep::Write, ENOMEM};
            } catch (const std::exception&) {
                // Any other fault while the text was built: told as a write that failed too.
                Done.Write.Result = TSaveResult{TSaveStep::Write, EIO};
            }
            Done.LastWritten = std::move(LastWritten);
            // Told while the job still runs, so that Wait also waits for the call.
            if (OnDone) OnDone();
            return Done;
        });
}

void TICalendarWriter::Finish(TDone Done) {
    RunningLines_ = nullptr;
    LastWritten_ = std::move(Done.LastWritten);
    if (Done.Write.Result.Ok()) {
        Failing_ = false;
        Told_ = false;
    } else {
        Failing_ = true;
        FailedName_ = std::move(Done.FileName);
        FailedResult_ = Done.Write.Result;
    }
}

void TICalendarWriter::Post(TICalendarJob Job) {
    Collect();
    if (Running_.Pending()) {
        // Only the newest list matters: a write still waiting is replaced.
        Waiting_ = std::move(Job);
        return;
    }
    Start(std::move(Job));
}

void TICalendarWriter::Collect() {
    if (!Running_.Done()) return;
    Finish(Running_.Take());
    if (!Waiting_) return;
    TICalendarJob Next = std::move(*Waiting_);
    Waiting_.reset();
    Start(std::move(Next));
}

void TICalendarWriter::Wait() {
    // At the end the waiting write is still made: it holds the last save's tasks.
    while (Running_.Pending()) {
        Finish(Running_.Take());
        if (!Waiting_) break;
        TICalendarJob Next = std::move(*Waiting_);
        Waiting_.reset();
        Start(std::move(Next));
    }
}

void TICalendarWriter::SetOnDone(std::function<void()> Done) { OnDone_ = std::move(Done); }

bool TICalendarWriter::TakeFailure(std::string& FileName, TSaveResult& Result) {
    Collect();
    if (!Failing_ || Told_) return false;
    Told_ = true;
    FileName = FailedName_;
    Result = FailedResult_;
    return true;
}

bool TICalendarWriter::Failing() {
    Collect();
    return Failing_;
}

bool TICalendarWriter::Holds(const std::vector<std::string>* Lines) {
    Collect();
    return Lines && ((Running_.Pending() && RunningLines_ == Lines) || (Waiting_ && Waiting_->UidLines.get() == Lines));
}
