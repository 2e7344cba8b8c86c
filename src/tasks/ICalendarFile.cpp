// ICalendarFile: the iCalendar file kept beside the data file: its setting, and the writer's thread that writes it
// after each save.
#include "tasks/ICalendarFile.h"

#include "lib/VornFiles.h"
#include "lib/VornIni.h"
#include "rtl/SysUtils.h"
#include "tasks/ICalendar.h"
#include "tasks/TaskUids.h"
#include "tasks/Todo.h"

#include <cerrno>
#include <exception>
#include <string_view>
#include <utility>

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

std::string ICalendarOfUidLines(const std::vector<std::string>& UidLines, const std::string& Stamp) {
    TICalendarBuilder Calendar(Stamp, UidLines.size());
    TTodo Todo;
    for (const std::string& Line : UidLines) {
        const std::string_view View(Line);
        const size_t Equals = View.find('=');
        if (Equals == std::string_view::npos) continue;
        try {
            Todo.FromTaskEntry(View.substr(Equals + 1));
        } catch (const EConvertError&) {
            continue;
        }
        Calendar.AddTask(TaskUidOfKey(View.substr(0, Equals)), Todo.Date, Todo.Text);
    }
    return Calendar.Finish();
}

TICalendarWriter::~TICalendarWriter() {
    {
        const std::lock_guard<std::mutex> Hold(Lock_);
        Stop_ = true;
    }
    Changed_.notify_all();
    if (Thread_.joinable()) Thread_.join();
}

void TICalendarWriter::Post(TICalendarJob Job) {
    {
        const std::lock_guard<std::mutex> Hold(Lock_);
        Waiting_ = std::move(Job);
        HasWaiting_ = true;
        if (!Thread_.joinable()) Thread_ = std::thread([this] { Run(); });
    }
    Changed_.notify_all();
}

void TICalendarWriter::Wait() {
    std::unique_lock<std::mutex> Hold(Lock_);
    Changed_.wait(Hold, [this] { return !HasWaiting_ && !Running_; });
}

void TICalendarWriter::SetOnDone(std::function<void()> Done) {
    const std::lock_guard<std::mutex> Hold(Lock_);
    OnDone_ = std::move(Done);
}

bool TICalendarWriter::TakeFailure(std::string& FileName, TSaveResult& Result) {
    const std::lock_guard<std::mutex> Hold(Lock_);
    if (!Failing_ || Told_) return false;
    Told_ = true;
    FileName = FailedName_;
    Result = FailedResult_;
    return true;
}

bool TICalendarWriter::Failing() const {
    const std::lock_guard<std::mutex> Hold(Lock_);
    return Failing_;
}

void TICalendarWriter::Run() {
    std::unique_lock<std::mutex> Hold(Lock_);
    for (;;) {
        // At the end the waiting write is still made: it holds the last save's tasks.
        Changed_.wait(Hold, [this] { return HasWaiting_ || Stop_; });
        if (!HasWaiting_) return;
        TICalendarJob Job = std::move(Waiting_);
        HasWaiting_ = false;
        Running_ = true;
        Hold.unlock();

        TICalendarWrite Write;
        try {
            static const std::vector<std::string> None;
            const std::string Text = ICalendarOfUidLines(Job.UidLines ? *Job.UidLines : None, Job.Stamp);
            Job.UidLines.reset();  // the list may change its lines again without a copy
            Write = WriteICalendarFile(Job.FileName, Text, Job.SourceMode);
        } catch (const std::exception&) {
            // No room for the text: told as a write that failed, and the thread goes on.
            Write.Result = TSaveResult{TSaveStep::Write, ENOMEM};
        }

        Hold.lock();
        if (Write.Result.Ok()) {
            Failing_ = false;
            Told_ = false;
        } else {
            Failing_ = true;
            FailedName_ = Job.FileName;
            FailedResult_ = Write.Result;
        }
        const std::function<void()> Done = OnDone_;
        Hold.unlock();
        // Still running while it is told, so that Wait also waits for the call.
        if (Done) Done();
        Hold.lock();
        Running_ = false;
        Changed_.notify_all();
    }
}
