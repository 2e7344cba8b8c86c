// The window's costs: start to first paint of the main window with 10,000 tasks against a bare
// Qt window with a calendar and a list of 10,000 lines (time and resident memory, each start in
// a fresh child process), one clock tick with 10,000 tasks and the date panel shown, and the
// resident memory over a simulated day of ticks.
//
// Runs offscreen unless DISPLAY is set. The child processes are this program started again
// with "--paint-child <kind> <data file> <settings file>".
#include "forms/OrmelinU.h"
#include "framework/VornApp.h"
#include "framework/VornForms.h"
#include "lib/VornWin.h"
#include "rtl/Clock.h"
#include "rtl/SysUtils.h"
#include "tasks/Mirror.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int TaskCount = 10000;
constexpr int StartRuns = 7;

// ---- shared pieces ----

// Resident memory of this process in kB (VmRSS of /proc/self/status).
long ResidentKb() {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind("VmRSS:", 0) == 0) return std::strtol(Line.c_str() + 6, nullptr, 10);
    return -1;
}

// The clock: 15.06.2024 10:00:00 moved on by Seconds (so every run sees the same days).
int64_t ClockSeconds = 0;
void UseBenchClock() {
    SetClockSource([] {
        std::tm Base{};
        Base.tm_year = 2024 - 1900;
        Base.tm_mon = 5;
        Base.tm_mday = 15;
        Base.tm_hour = 10;
        const time_t T = timegm(&Base) + static_cast<time_t>(ClockSeconds);
        std::tm Now{};
        gmtime_r(&T, &Now);
        TSystemTime S;
        S.Year = static_cast<uint16_t>(Now.tm_year + 1900);
        S.Month = static_cast<uint16_t>(Now.tm_mon + 1);
        S.Day = static_cast<uint16_t>(Now.tm_mday);
        S.Hour = static_cast<uint16_t>(Now.tm_hour);
        S.Minute = static_cast<uint16_t>(Now.tm_min);
        S.Second = static_cast<uint16_t>(Now.tm_sec);
        return S;
    });
}

const char* const Texts[] = {"Kokous 14:00", "Soita pankkiin", "Hammasl\xE4\xE4k\xE4ri klo 9.15",
                             "Laskut: s\xE4hk\xF6, vesi = 120 e", "Syntym\xE4p\xE4iv\xE4 - muista kortti",
                             "Auton katsastus"};

// Task entries: one in eight undated, the rest spread over three years around the clock's
// date, a few of them on the clock's day (so the due mark has work to do).
std::string DataFileText() {
    std::string Bytes = "[Ormelo]\r\nPaikka=735,117,176,150\r\n\r\n[ToDo]\r\n";
    const TDateTime First = EncodeDate(2024, 1, 1);
    for (int I = 0; I < TaskCount; ++I) {
        std::string Text = std::string(Texts[I % 6]) + " #" + std::to_string(I);
        Bytes += (I % 8 == 0 ? std::string("0") : DateToStr(First + (I * 37) % 1096)) + "=" + Text + "\r\n";
    }
    return Bytes + "\r\n";
}

// A folder removed with everything in it at the end of the run.
struct BenchDir {
    BenchDir() {
        std::string Tmpl = (std::filesystem::temp_directory_path() / "ormelo-bench-ui-XXXXXX").string();
        if (!mkdtemp(Tmpl.data())) std::abort();
        Path = Tmpl;
        DataFile = Path + "/data.ini";
        SettingsFile = Path + "/Ormelin.ini";
        std::ofstream(DataFile, std::ios::binary) << DataFileText();
    }
    ~BenchDir() {
        std::error_code Ec;
        std::filesystem::remove_all(Path, Ec);
    }
    std::string Path, DataFile, SettingsFile;
};
BenchDir* Dir = nullptr;

// ---- the child: one start to first paint ----

// Sees the window's first paint: a paint of any of its widgets (the window itself gets none
// when opaque children cover it). The window's whole tree is painted in the same pass, so
// once the event loop returns after it, everything the window shows has been painted.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(QWidget* Window) : Window_(Window) { qApp->installEventFilter(this); }
    ~TPaintWatch() override { qApp->removeEventFilter(this); }
    bool Painted = false;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint && Watched->isWidgetType() &&
            static_cast<QWidget*>(Watched)->window() == Window_)
            Painted = true;
        return false;
    }

private:
    QWidget* Window_;
};

void WaitForPaint(QWidget* Window) {
    TPaintWatch Watch(Window);
    Window->show();
    QElapsedTimer Limit;
    Limit.start();
    while (!Watch.Painted && Limit.elapsed() < 20000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QApplication::processEvents();
    if (!Watch.Painted) std::fprintf(stderr, "no paint within 20 s\n");
}

// The reference: a bare window with a calendar and a list of 10,000 lines.
void StartBare() {
    QWidget Window;
    auto* Layout = new QHBoxLayout(&Window);
    auto* Calendar = new QCalendarWidget(&Window);
    auto* List = new QListWidget(&Window);
    QStringList Lines;
    Lines.reserve(TaskCount);
    for (int I = 0; I < TaskCount; ++I)
        Lines << QString::fromLatin1(Texts[I % 6]) + " #" + QString::number(I);
    List->addItems(Lines);
    Layout->addWidget(Calendar);
    Layout->addWidget(List);
    WaitForPaint(&Window);
}

// The program's start as its entry point makes it, the tasks loaded by the first activation.
// Vertical: shown in the vertical layout, so the calendar and the task list are painted too.
void StartMain(bool Vertical, const char* DataFile, const char* SettingsFile) {
    InstallFontSubstitutions();
    PlacementFileName = SettingsFile;
    DataFileName = DataFile;
    MirrorFileName.clear();
    ApplicationTitle() = "Ormelin";
    MainForm = new TMainForm;
    RunApplicationOnActivate();
    if (Vertical) MainForm->LayoutMode = -1;
    WaitForPaint(MainForm);
}

// Prints "<ms from main to painted> <resident kB>".
int PaintChild(int Argc, char** Argv, std::chrono::steady_clock::time_point Started) {
    if (Argc < 5) return 2;
    const std::string Kind = Argv[2];
    int QtArgc = 1;
    TVornApplication App(QtArgc, Argv);
    TVornApplication::setQuitOnLastWindowClosed(false);
    UseBenchClock();
    if (Kind == "bare")
        StartBare();
    else
        StartMain(Kind == "main-vertical", Argv[3], Argv[4]);
    const double Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Started).count();
    std::printf("%.3f %ld\n", Ms, ResidentKb());
    std::fflush(stdout);
    std::_Exit(0);  // the measurement is taken; tearing down the windows is not part of it
}

// ---- the parent: starts the children ----

struct TStart {
    double SpawnMs = 0;  // from starting the process to its report (includes loading the program)
    double MainMs = 0;   // from main() to painted
    long Kb = 0;
};

bool RunChild(const std::string& Kind, TStart& Result) {
    int Pipe[2];
    if (pipe(Pipe) != 0) return false;
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
    posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
    std::string Self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> Args{Self, "--paint-child", Kind, Dir->DataFile, Dir->SettingsFile};
    std::vector<char*> Argv;
    for (auto& A : Args) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    const auto Started = std::chrono::steady_clock::now();
    pid_t Pid = 0;
    const int Err = posix_spawn(&Pid, Self.c_str(), &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    close(Pipe[1]);
    if (Err != 0) {
        close(Pipe[0]);
        return false;
    }
    std::string Out;
    char Buf[256];
    ssize_t N;
    while (Out.find('\n') == std::string::npos && (N = read(Pipe[0], Buf, sizeof Buf)) > 0) Out.append(Buf, size_t(N));
    Result.SpawnMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Started).count();
    close(Pipe[0]);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    return std::sscanf(Out.c_str(), "%lf %ld", &Result.MainMs, &Result.Kb) == 2;
}

double Median(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    return V.empty() ? 0 : V[V.size() / 2];
}

std::map<std::string, TStart> Medians;

// Each iteration is one fresh start; the time reported is from starting the process to its
// first paint, the counters the median start within main() and the median resident memory.
void BM_StartToFirstPaint(benchmark::State& State, const std::string& Kind) {
    std::vector<double> Spawn, InMain, Kb;
    for (auto _ : State) {
        TStart S;
        if (!RunChild(Kind, S)) {
            State.SkipWithError("the child did not report");
            return;
        }
        State.SetIterationTime(S.SpawnMs / 1000.0);
        Spawn.push_back(S.SpawnMs);
        InMain.push_back(S.MainMs);
        Kb.push_back(double(S.Kb));
    }
    TStart& M = Medians[Kind];
    M.SpawnMs = Median(Spawn);
    M.MainMs = Median(InMain);
    M.Kb = long(Median(Kb));
    State.counters["start_ms"] = M.SpawnMs;
    State.counters["main_to_paint_ms"] = M.MainMs;
    State.counters["rss_MB"] = double(M.Kb) / 1024.0;
}

// ---- in this process: the tick ----

// The main window with 10,000 tasks loaded, shown in the compact layout's date panel view.
TMainForm* TickForm() {
    static TMainForm* Form = [] {
        PlacementFileName = Dir->SettingsFile;
        DataFileName = Dir->DataFile;
        MirrorFileName.clear();
        ApplicationTitle() = "Ormelin";
        auto* F = new TMainForm;
        RunApplicationOnActivate();
        F->show();
        QApplication::processEvents();
        // The benchmark drives the ticks itself.
        F->Timer->stop();
        return F;
    }();
    return Form;
}

void BM_Tick(benchmark::State& State) {
    TMainForm* F = TickForm();
    if (F->Tasks.Count() != TaskCount || !F->PanelDateVisible()) {
        State.SkipWithError("the tasks are not loaded or the date panel is hidden");
        return;
    }
    for (auto _ : State) {
        ++ClockSeconds;  // every tick sees a new second, as the real one does
        F->TimerTimer();
    }
    State.counters["tasks"] = F->Tasks.Count();
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

// A day of ticks, once a second, with the window's repaints: the resident memory before and
// after, after a warm-up hour.
void BM_DayOfTicks(benchmark::State& State) {
    TMainForm* F = TickForm();
    long Before = 0, After = 0;
    for (auto _ : State) {
        for (int I = 0; I < 3600; ++I) {
            ++ClockSeconds;
            F->TimerTimer();
            QApplication::processEvents();
        }
        Before = ResidentKb();
        for (int I = 0; I < 86400; ++I) {
            ++ClockSeconds;
            F->TimerTimer();
            QApplication::processEvents();
        }
        After = ResidentKb();
    }
    State.counters["rss_before_MB"] = double(Before) / 1024.0;
    State.counters["rss_after_MB"] = double(After) / 1024.0;
    State.counters["growth_kB"] = double(After - Before);
    State.counters["icon_changes"] = F->TrayIconChanges();
}
BENCHMARK(BM_DayOfTicks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const auto Started = std::chrono::steady_clock::now();
    setenv("TZ", "Europe/Helsinki", 0);
    tzset();
    // Offscreen unless a display is there; the children inherit the choice.
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc > 1 && std::strcmp(argv[1], "--paint-child") == 0) return PaintChild(argc, argv, Started);

    BenchDir TheDir;
    Dir = &TheDir;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int QtArgc = 1;
    TVornApplication App(QtArgc, argv);
    TVornApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    UseBenchClock();

    for (const char* Kind : {"bare", "main", "main-vertical"})
        benchmark::RegisterBenchmark((std::string("BM_StartToFirstPaint/") + Kind).c_str(),
                                     [Kind](benchmark::State& S) { BM_StartToFirstPaint(S, Kind); })
            ->Iterations(StartRuns)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The goals: within 1.2x of the bare window's time, within 8 MB of its memory.
    if (Medians.count("bare")) {
        const TStart& Bare = Medians["bare"];
        std::printf("\nStart to first paint, medians of %d fresh starts (%s):\n", StartRuns,
                    std::getenv("DISPLAY") ? "X11" : "offscreen");
        std::printf("  %-14s %9s %9s %8s %8s %9s\n", "window", "start ms", "main ms", "ratio", "RSS MB", "+MB");
        for (const char* Kind : {"bare", "main", "main-vertical"}) {
            if (!Medians.count(Kind)) continue;
            const TStart& M = Medians[Kind];
            std::printf("  %-14s %9.1f %9.1f %7.2fx %8.1f %+9.1f\n", Kind, M.SpawnMs, M.MainMs,
                        Bare.SpawnMs > 0 ? M.SpawnMs / Bare.SpawnMs : 0.0, double(M.Kb) / 1024.0,
                        double(M.Kb - Bare.Kb) / 1024.0);
        }
        std::printf("  goals: ratio within 1.2x, memory within 8 MB of the bare window\n");
    }
    std::fflush(stdout);
    // Windows and the application object go with the process.
    std::_Exit(0);
}
