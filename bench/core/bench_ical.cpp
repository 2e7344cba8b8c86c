// The iCalendar file's cost at 10,000 tasks beside the save's: building its text, writing it
// through the safe write, and the whole save with the file ([ToDoUID] in the data file, the
// calendar built in the same walk over the lines and written when it changed) against the save
// without it. Goal: the save with the file at most 1.5 times the save without.
#include "rtl/MemIniFile.h"
#include "support/FixedClock.h"
#include "support/SampleTasks.h"
#include "support/TempDir.h"
#include "tasks/ICalendar.h"
#include "tasks/TaskList.h"
#include "tasks/TaskUids.h"
#include "tasks/Todo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Tasks = 10000;
constexpr double Goal = 1.5;

const FixedClock TheClock;  // 15.06.2024 10:00

TempDir& Dir() {
    static TempDir D;
    return D;
}

const char* const Head = "[Asetus]\r\nFont=Courier New\r\nFontSize=10\r\n\r\n";

// The list as the save with the file holds it: task lines with a UID beside each, and the
// save itself as it walks them once for the entries and the calendar.
struct TListWithUids {
    std::string DataFile;
    std::vector<std::string> Lines;
    TTaskUids Uids;

    explicit TListWithUids(const std::string& Name) : DataFile(Dir().Write(Name, SampleDataFile(Tasks, Head))) {
        const TTaskMoment Moment = TTaskMoment::Current();
        TTodo Todo;
        std::vector<std::string> Entries = SampleTaskEntries(Tasks);
        for (const std::string& E : Entries) {
            Todo.FromTaskEntry(E);
            Lines.push_back(Todo.TaskLine(Moment));
        }
        Uids.Assign(Entries, {});
        Save();
    }

    // A change of one task's text, so that every save has a calendar to write.
    void Touch(int Round) { Lines[5] = Lines[5].substr(0, Lines[5].find(':') + 1) + "Muutos " + std::to_string(Round); }

    // Parts: 0 the whole save; 1 without writing the calendar; 2 without building it either.
    void Save(int Parts = 0) const {
        const TTaskMoment Moment = TTaskMoment::Current();
        TMemIniFile Ini(DataFile);
        Ini.EraseSection("ToDo");
        std::vector<std::string> Entries;
        Entries.reserve(Lines.size());
        TICalendarBuilder Calendar(ICalendarStampNow(), Lines.size());
        TTodo Todo;
        for (size_t I = 0; I < Lines.size(); ++I) {
            Todo.FromTaskLine(Lines[I], Moment);
            Entries.push_back(Todo.TaskEntry());
            if (Parts < 2) Calendar.AddTask(Uids.Uid(static_cast<int32_t>(I)), Todo.Date, Todo.Text);
        }
        PutTaskUidSection(Ini, Uids.SectionLines(Entries));
        Ini.AppendSection("ToDo", std::move(Entries));
        Ini.UpdateFile();
        if (Parts > 0) return;
        if (!WriteICalendarFile(ICalendarFileName(DataFile), Calendar.Finish(), -1).Result.Ok()) std::abort();
    }
};

TListWithUids& WithUids() {
    static TListWithUids List("with.ini");
    return List;
}

// The program's save of today, on a data file of the same tasks.
TTaskList& Plain() {
    static TTaskList List(TTaskFiles{Dir().File("plain.ini"), ""});
    static bool Loaded = false;
    if (!Loaded) {
        Dir().Write("plain.ini", SampleDataFile(Tasks, Head));
        List.LoadTasks(true);
        Loaded = true;
    }
    return List;
}

void BM_ICalendarBuild(benchmark::State& State) {
    const TListWithUids& List = WithUids();
    const TTaskMoment Moment = TTaskMoment::Current();
    std::vector<TTodo> Todos(List.Lines.size());
    for (size_t I = 0; I < Todos.size(); ++I) Todos[I].FromTaskLine(List.Lines[I], Moment);
    for (auto _ : State) {
        TICalendarBuilder Calendar("20240615T070000Z", Todos.size());
        for (size_t I = 0; I < Todos.size(); ++I)
            Calendar.AddTask(List.Uids.Uid(static_cast<int32_t>(I)), Todos[I].Date, Todos[I].Text);
        benchmark::DoNotOptimize(Calendar.Finish());
    }
    State.SetItemsProcessed(State.iterations() * Tasks);
}
BENCHMARK(BM_ICalendarBuild)->Unit(benchmark::kMillisecond);

// The safe write of a changed calendar (its flush and sync included), and the check that finds
// an unchanged one and writes nothing.
void BM_ICalendarWrite(benchmark::State& State) {
    const bool Changed = State.range(0) != 0;
    TICalendarBuilder Calendar("20240615T070000Z");
    for (int I = 0; I < Tasks; ++I) Calendar.AddTask(NewTaskUid(), I % 8 ? 45500 + I % 1000 : 0, "Kokous 14:00");
    const std::string Text = Calendar.Finish();
    const std::string Other = Text + " ";
    const std::string File = Dir().File("write.ics");
    WriteICalendarFile(File, Text, -1);
    long Round = 0;
    for (auto _ : State) {
        const bool Odd = Changed && (++Round % 2 == 1);
        benchmark::DoNotOptimize(WriteICalendarFile(File, Odd ? Other : Text, -1).Written);
    }
    State.SetLabel(Changed ? "changed" : "unchanged");
}
BENCHMARK(BM_ICalendarWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The two saves in turn, each timed alone; the ratio of their means against the goal.
void BM_SaveWithICalendarAgainstSave(benchmark::State& State) {
    TTaskList& Without = Plain();
    TListWithUids& With = WithUids();
    using TClock = std::chrono::steady_clock;
    double WithoutMs = 0, WithMs = 0;
    int Round = 0;
    for (auto _ : State) {
        With.Touch(++Round);
        const auto T0 = TClock::now();
        Without.SaveTasks();
        const auto T1 = TClock::now();
        With.Save(static_cast<int>(State.range(0)));
        const auto T2 = TClock::now();
        WithoutMs += std::chrono::duration<double, std::milli>(T1 - T0).count();
        WithMs += std::chrono::duration<double, std::milli>(T2 - T1).count();
    }
    const double N = static_cast<double>(State.iterations());
    const double Ratio = WithMs / WithoutMs;
    State.counters["save_ms"] = WithoutMs / N;
    State.counters["with_file_ms"] = WithMs / N;
    State.counters["ratio"] = Ratio;
    char Label[64];
    std::snprintf(Label, sizeof Label, "goal <= %.2fx the save: %s", Goal, Ratio <= Goal ? "met" : "NOT MET");
    State.SetLabel(Label);
}
BENCHMARK(BM_SaveWithICalendarAgainstSave)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
