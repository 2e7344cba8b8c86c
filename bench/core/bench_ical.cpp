// The iCalendar file's cost at 10,000 tasks beside the save's: building its text, writing it
// through the safe write, reading back a changed file, and the program's save with the file kept
// ([ToDoUID] in the data file, the calendar handed to its writer's thread) against the save
// without it. Goal: the save with the file at most 1.5 times the save without.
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
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int Tasks = 10000;
constexpr double Goal = 1.5;

const FixedClock TheClock;  // 15.06.2024 10:00

TempDir& Dir() {
    static TempDir D;
    // The calendar's base goes to a cache folder of the benchmark's own.
    static const int Cache = setenv("XDG_CACHE_HOME", D.File("cache").c_str(), 1);
    (void)Cache;
    return D;
}

const char* const Head = "[Asetus]\r\nFont=Courier New\r\nFontSize=10\r\n\r\n";

// The program's task list on a data file of the sample tasks, with the file kept or not.
TTaskList& LoadedList(TTaskList& List, const char* Name, bool Kept) {
    Dir().Write(Name, SampleDataFile(Tasks, Head));
    List.KeepICalendar(Kept);
    List.LoadTasks(true);
    if (Kept) List.ICalendar()->Wait();
    return List;
}

TTaskList& Plain() {
    static TTaskList List(TTaskFiles{Dir().File("plain.ini"), ""});
    static TTaskList& Loaded = LoadedList(List, "plain.ini", false);
    return Loaded;
}

TTaskList& Kept() {
    static TTaskList List(TTaskFiles{Dir().File("kept.ini"), ""});
    static TTaskList& Loaded = LoadedList(List, "kept.ini", true);
    return Loaded;
}

void BM_ICalendarBuild(benchmark::State& State) {
    const TTaskList& List = Kept();
    const TTaskMoment Moment = TTaskMoment::Current();
    std::vector<TTodo> Todos(List.Lines().size());
    for (size_t I = 0; I < Todos.size(); ++I) Todos[I].FromTaskLine(List.Lines()[I], Moment);
    for (auto _ : State) {
        TICalendarBuilder Calendar("20240615T070000Z", Todos.size());
        for (size_t I = 0; I < Todos.size(); ++I)
            Calendar.AddTask(List.Uids().Uid(static_cast<int32_t>(I)), Todos[I].Date, Todos[I].Text);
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
    if (!WriteICalendarFile(File, Text, -1).Result.Ok()) std::abort();
    long Round = 0;
    for (auto _ : State) {
        const bool Odd = Changed && (++Round % 2 == 1);
        benchmark::DoNotOptimize(WriteICalendarFile(File, Odd ? Other : Text, -1).Written);
    }
    State.SetLabel(Changed ? "changed" : "unchanged");
}
BENCHMARK(BM_ICalendarWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The calling thread's processor time in milliseconds.
double ThreadCpuMs() {
    timespec T{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return static_cast<double>(T.tv_sec) * 1e3 + static_cast<double>(T.tv_nsec) / 1e6;
}

// The two saves in turn, each timed alone. Before each round both lists lose one task without a
// save, so that the calendar changes and its writer writes it. The save with the file is timed
// until it returns (the data file written, the calendar handed to the writer's thread), and
// once more until the calendar is written too; the writer is waited for between rounds.
void BM_SaveWithICalendarAgainstSave(benchmark::State& State) {
    TTaskList& Without = Plain();
    TTaskList& With = Kept();
    using TClock = std::chrono::steady_clock;
    double WithoutMs = 0, WithMs = 0, WrittenMs = 0, WithoutCpu = 0, WithCpu = 0;
    for (auto _ : State) {
        Without.DeleteTask(5, true);
        const double C0 = ThreadCpuMs();
        const auto T0 = TClock::now();
        Without.SaveTasks();
        const auto T1 = TClock::now();
        const double C1 = ThreadCpuMs();
        With.DeleteTask(5, true);
        const double C2 = ThreadCpuMs();
        const auto T2 = TClock::now();
        With.SaveTasks();
        const auto T3 = TClock::now();
        WithoutCpu += C1 - C0;
        WithCpu += ThreadCpuMs() - C2;
        With.ICalendar()->Wait();
        const auto T4 = TClock::now();
        WithoutMs += std::chrono::duration<double, std::milli>(T1 - T0).count();
        WithMs += std::chrono::duration<double, std::milli>(T3 - T2).count();
        WrittenMs += std::chrono::duration<double, std::milli>(T4 - T2).count();
    }
    const double N = static_cast<double>(State.iterations());
    const double Ratio = WithMs / WithoutMs;
    State.counters["save_ms"] = WithoutMs / N;
    State.counters["with_file_ms"] = WithMs / N;
    State.counters["ratio"] = Ratio;
    State.counters["until_written_ms"] = WrittenMs / N;
    // The processor's share of each (the rest is the disk).
    State.counters["save_cpu_ms"] = WithoutCpu / N;
    State.counters["with_file_cpu_ms"] = WithCpu / N;
    char Label[64];
    std::snprintf(Label, sizeof Label, "goal <= %.2fx the save: %s", Goal, Ratio <= Goal ? "met" : "NOT MET");
    State.SetLabel(Label);
}
BENCHMARK(BM_SaveWithICalendarAgainstSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A read of the calendar that another device changed: one task's summary of the 10,000 changed
// in the file, then the list's read (the file and the base parsed, the merge, the save) until
// the calendar is written again.
void BM_ICalendarReadChanged(benchmark::State& State) {
    static TTaskList List(TTaskFiles{Dir().File("read.ini"), ""});
    static TTaskList& Loaded = LoadedList(List, "read.ini", true);
    const std::string Calendar = ICalendarFileName(Dir().File("read.ini"));
    long Round = 0;
    for (auto _ : State) {
        State.PauseTiming();
        std::string Text = TempDir::Read(Calendar);
        const size_t At = Text.find("SUMMARY:");
        const size_t End = Text.find("\r\n", At);
        Text.replace(At, End - At, "SUMMARY:Muutettu " + std::to_string(++Round));
        Dir().Write("read.ics", Text);
        State.ResumeTiming();
        Loaded.ReadICalendar();
        Loaded.ICalendar()->Wait();
    }
    State.SetItemsProcessed(State.iterations() * Tasks);
}
BENCHMARK(BM_ICalendarReadChanged)->Unit(benchmark::kMillisecond);

}  // namespace
