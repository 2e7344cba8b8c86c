// The task list's costs with long lists: load and save of the data file, an insert, the tick's
// due mark, the bold days of a month, the text forms of the task record, and the cleaning of a
// 1 MB archive. The raw read and line split of the same data file is the floor for the load.
// Files of hostile shapes (100,000 other sections, 10 MB lines, 1,000,000 tasks) show that a
// load, a save and a settings lookup stay linear in the file's size.
#include "lib/VornIni.h"
#include "lib/VornTxtCnv.h"
#include "rtl/MemIniFile.h"
#include "rtl/SysUtils.h"
#include "support/FixedClock.h"
#include "support/SampleTasks.h"
#include "support/TempDir.h"
#include "tasks/TaskList.h"
#include "tasks/TaskStore.h"
#include "tasks/Todo.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// The clock the examples use, 15.06.2024 10:00, so every run sees the same years.
const FixedClock TheClock;

TempDir& Dir() {
    static TempDir D;
    return D;
}

std::string WriteDataFile(int Count) {
    return Dir().Write("tasks" + std::to_string(Count) + ".ini",
                       SampleDataFile(Count, "[Asetus]\r\nFont=Courier New\r\nFontSize=10\r\n\r\n"));
}

std::vector<std::string> TaskLines(int Count) {
    std::vector<std::string> Result;
    TTodo T;
    for (const auto& E : SampleTaskEntries(Count)) {
        T.FromTaskEntry(E);
        Result.push_back(T.TaskLine());
    }
    return Result;
}

// A list loaded from a data file of Count tasks.
TTaskList& LoadedList(int Count) {
    static std::unique_ptr<TTaskList> List;
    static int Loaded = -1;
    const std::string DataFile = WriteDataFile(Count);
    if (Loaded != Count) {
        List = std::make_unique<TTaskList>(TTaskFiles{DataFile, ""});
        List->LoadTasks(true);
        Loaded = Count;
    }
    return *List;
}

// The floor of a load: the file read whole and split into a string per line.
void RawReadAndSplit(const std::string& Path) {
    std::string Bytes;
    ReadWholeFile(Path, Bytes);
    std::vector<std::string> Lines;
    size_t Start = 0;
    for (size_t I = 0; I < Bytes.size(); ++I)
        if (Bytes[I] == '\n') {
            size_t End = I > Start && Bytes[I - 1] == '\r' ? I - 1 : I;
            Lines.emplace_back(Bytes, Start, End - Start);
            Start = I + 1;
        }
    benchmark::DoNotOptimize(Lines.data());
}

void BM_RawReadAndSplit(benchmark::State& State) {
    std::string Path = WriteDataFile(static_cast<int>(State.range(0)));
    for (auto _ : State) RawReadAndSplit(Path);
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RawReadAndSplit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadTasks(benchmark::State& State) {
    TTaskList List(TTaskFiles{WriteDataFile(static_cast<int>(State.range(0))), ""});
    for (auto _ : State) {
        List.LoadTasks(true);
        benchmark::DoNotOptimize(List.Lines().data());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_LoadTasks)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

double ThreadCpuMs() {
    timespec T;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return static_cast<double>(T.tv_sec) * 1e3 + static_cast<double>(T.tv_nsec) / 1e6;
}

// The load and the raw read of the same file in turn, each on this thread's CPU clock, so that
// other work on the machine weighs on both alike; the ratio of their sums against the goal.
void BM_LoadAgainstRawRead(benchmark::State& State) {
    const std::string Path = WriteDataFile(static_cast<int>(State.range(0)));
    TTaskList List(TTaskFiles{Path, ""});
    double LoadMs = 0, RawMs = 0;
    for (auto _ : State) {
        const double T0 = ThreadCpuMs();
        List.LoadTasks(true);
        benchmark::DoNotOptimize(List.Lines().data());
        const double T1 = ThreadCpuMs();
        RawReadAndSplit(Path);
        const double T2 = ThreadCpuMs();
        LoadMs += T1 - T0;
        RawMs += T2 - T1;
    }
    const double N = static_cast<double>(State.iterations());
    const double Ratio = LoadMs / RawMs;
    State.counters["load_ms"] = LoadMs / N;
    State.counters["raw_ms"] = RawMs / N;
    State.counters["ratio"] = Ratio;
    char Label[128];
    std::snprintf(Label, sizeof Label, "goal: load/raw read %d tasks %.2fx (goal <= 2.00x) %s",
                  static_cast<int>(State.range(0)), Ratio, Ratio <= 2.0 ? "met" : "NOT MET");
    State.SetLabel(Label);
}
BENCHMARK(BM_LoadAgainstRawRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Includes the flush and sync of the safe write.
void BM_SaveTasks(benchmark::State& State) {
    TTaskList& List = LoadedList(static_cast<int>(State.range(0)));
    for (auto _ : State) List.SaveTasks();
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_SaveTasks)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// An insert into the middle of 10,000 tasks, with its save.
void BM_InsertTask(benchmark::State& State) {
    TTaskList& List = LoadedList(10000);
    TTodo Task;
    Task.Date = EncodeDate(2025, 6, 1);
    Task.Text = "Uusi teht\xE4v\xE4";
    for (auto _ : State) {
        List.InsertTask(Task);
        State.PauseTiming();
        for (int32_t I = 0; I < List.Count(); ++I)
            if (TextPartOfLine(List.Line(I)) == Task.Text) {
                List.DeleteTask(I, true);
                break;
            }
        State.ResumeTiming();
    }
}
BENCHMARK(BM_InsertTask)->Unit(benchmark::kMillisecond);

// What the clock tick asks once a second while the date panel shows.
void BM_TasksOfDay(benchmark::State& State) {
    TTaskList& List = LoadedList(10000);
    std::string Caption, Hint;
    for (auto _ : State) {
        List.DueMark(Caption, Hint);
        benchmark::DoNotOptimize(Hint.data());
    }
    State.SetItemsProcessed(State.iterations() * List.Count());
}
BENCHMARK(BM_TasksOfDay)->Unit(benchmark::kMicrosecond);

void BM_BoldDays(benchmark::State& State) {
    TTaskList& List = LoadedList(10000);
    uint32_t Month = 0;
    for (auto _ : State) {
        uint32_t Bold = 0;
        List.MonthCalendarGetMonthInfo(Month % 12 + 1, Bold);
        benchmark::DoNotOptimize(Bold);
        ++Month;
    }
    State.SetItemsProcessed(State.iterations() * List.Count());
}
BENCHMARK(BM_BoldDays)->Unit(benchmark::kMicrosecond);

// The text forms over 10,000 task lines; items per second give the cost of one line.
void BM_FormatDateColumn(benchmark::State& State) {
    std::vector<TDateTime> Dates;
    TTodo T;
    for (const auto& E : SampleTaskEntries(10000)) {
        T.FromTaskEntry(E);
        Dates.push_back(T.Date == 0 ? EncodeDate(2024, 6, 15) : T.Date);
    }
    TTaskMoment Moment = TTaskMoment::Current();
    for (auto _ : State)
        for (TDateTime D : Dates) benchmark::DoNotOptimize(FormatDateColumn(D, Moment));
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Dates.size()));
}
BENCHMARK(BM_FormatDateColumn)->Unit(benchmark::kMillisecond);

// The same, each call reading the clock itself as the plain routine does.
void BM_FormatDateColumnWithClock(benchmark::State& State) {
    TDateTime First = EncodeDate(2024, 1, 1);
    for (auto _ : State)
        for (int I = 0; I < 10000; ++I) benchmark::DoNotOptimize(FormatDateColumn(First + I % 1096));
    State.SetItemsProcessed(State.iterations() * 10000);
}
BENCHMARK(BM_FormatDateColumnWithClock)->Unit(benchmark::kMillisecond);

void BM_ParseDateColumn(benchmark::State& State) {
    std::vector<std::string> Lines;
    for (auto& L : TaskLines(10000))
        if (L.compare(0, 3, "   ") != 0) Lines.push_back(L);
    TTaskMoment Moment = TTaskMoment::Current();
    for (auto _ : State)
        for (const auto& L : Lines) benchmark::DoNotOptimize(ParseDateColumn(L, Moment));
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Lines.size()));
}
BENCHMARK(BM_ParseDateColumn)->Unit(benchmark::kMillisecond);

void BM_FromTaskLine(benchmark::State& State) {
    std::vector<std::string> Lines = TaskLines(10000);
    TTodo T;
    for (auto _ : State)
        for (const auto& L : Lines) {
            T.FromTaskLine(L);
            benchmark::DoNotOptimize(T.Date);
        }
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Lines.size()));
}
BENCHMARK(BM_FromTaskLine)->Unit(benchmark::kMillisecond);

// Cleaning a 1 MB archive line by line for the text view.
void BM_PrepareViewLine(benchmark::State& State) {
    std::vector<std::string> Archive;
    size_t Size = 0;
    const std::vector<std::string> Sample = SampleTaskEntries(64);
    TTodo T;
    for (int I = 0; Size < 1024 * 1024; ++I) {
        T.FromTaskEntry(Sample[static_cast<size_t>(I % 64)]);
        std::string Line = T.ArchiveLine();
        if (I % 50 == 0) Line += "\x1B[1mlihava\x1B[0m \x84\x94";  // an escape sequence, DOS letters
        Size += Line.size() + 2;
        Archive.push_back(std::move(Line));
    }
    for (auto _ : State)
        for (const auto& L : Archive) {
            std::string Copy = L;
            PrepareViewLine(Copy);
            benchmark::DoNotOptimize(Copy.data());
        }
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Size));
}
BENCHMARK(BM_PrepareViewLine)->Unit(benchmark::kMillisecond);

// The hostile shapes: each file holds [Asetus] first, its tasks, what makes it hostile and a
// section [Haku] at the very end, the farthest a settings lookup has to go.
enum class TShape { ManySections, LongLines, ManyTasks };

const std::string& HostileFile(TShape Shape) {
    static std::string Paths[3];
    std::string& Path = Paths[static_cast<int>(Shape)];
    if (!Path.empty()) return Path;
    const std::string Head = "[Asetus]\r\nFont=Courier New\r\nFontSize=10\r\n\r\n";
    std::string Bytes;
    switch (Shape) {
        case TShape::ManySections:
            // 1,000 tasks among 100,000 sections of other programs.
            Bytes = SampleDataFile(1000, Head);
            for (int I = 0; I < 100000; ++I) Bytes += "[Muu" + std::to_string(I) + "]\r\nAvain=arvo\r\n\r\n";
            break;
        case TShape::LongLines:
            // A task of 10 MB of text, and a 10 MB line that begins like a section line and is
            // full of comment marks.
            Bytes = SampleDataFile(1000, Head);
            Bytes += "[ToDo]\r\n0=" + std::string(10 << 20, 'x') + "\r\n\r\n[Muu]\r\n[";
            for (int I = 0; I < (5 << 20); ++I) Bytes += " ;";
            Bytes += "\r\n\r\n";
            break;
        case TShape::ManyTasks: Bytes = SampleDataFile(1000000, Head); break;
    }
    Bytes += "[Haku]\r\nAvain=1\r\n";
    Path = Dir().Write("hostile" + std::to_string(static_cast<int>(Shape)) + ".ini", Bytes);
    return Path;
}

void SetFileBytes(benchmark::State& State, const std::string& Path) {
    struct stat St;
    if (stat(Path.c_str(), &St) == 0) State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(St.st_size));
}

void BM_HostileLoad(benchmark::State& State, TShape Shape) {
    TTaskList List(TTaskFiles{HostileFile(Shape), ""});
    for (auto _ : State) {
        List.LoadTasks(true);
        benchmark::DoNotOptimize(List.Lines().data());
    }
    SetFileBytes(State, HostileFile(Shape));
}
BENCHMARK_CAPTURE(BM_HostileLoad, Sections100000, TShape::ManySections)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileLoad, Lines10MB, TShape::LongLines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileLoad, Tasks1000000, TShape::ManyTasks)->Unit(benchmark::kMillisecond);

// The save reads the whole file, replaces [ToDo] and writes it back with its flush and sync.
void BM_HostileSave(benchmark::State& State, TShape Shape) {
    TTaskList List(TTaskFiles{HostileFile(Shape), ""});
    List.LoadTasks(true);
    double Ms = 0;
    for (auto _ : State) {
        const auto T0 = std::chrono::steady_clock::now();
        List.SaveTasks();
        Ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T0).count();
    }
    SetFileBytes(State, HostileFile(Shape));
    if (Shape == TShape::ManySections) {
        const double Mean = Ms / static_cast<double>(State.iterations());
        char Label[128];
        std::snprintf(Label, sizeof Label, "goal: save among 100000 sections %.0f ms (goal < 500 ms) %s", Mean,
                      Mean < 500 ? "met" : "NOT MET");
        State.SetLabel(Label);
    }
}
BENCHMARK_CAPTURE(BM_HostileSave, Sections100000, TShape::ManySections)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileSave, Lines10MB, TShape::LongLines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileSave, Tasks1000000, TShape::ManyTasks)->Unit(benchmark::kMillisecond);

// A lone settings read of the key in the last section, as the start reads its settings.
void BM_HostileLookup(benchmark::State& State, TShape Shape) {
    const std::string& Path = HostileFile(Shape);
    std::string Value;
    for (auto _ : State) {
        ReadIniString("Haku", "Avain", "", Path, Value);
        benchmark::DoNotOptimize(Value.data());
    }
    if (Value != "1") State.SkipWithError("the key was not found");
    SetFileBytes(State, Path);
}
BENCHMARK_CAPTURE(BM_HostileLookup, Sections100000, TShape::ManySections)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileLookup, Lines10MB, TShape::LongLines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileLookup, Tasks1000000, TShape::ManyTasks)->Unit(benchmark::kMillisecond);

}  // namespace
