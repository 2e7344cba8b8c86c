// The window's costs.
//
// Start: the program as its entry point starts it, shown in the vertical layout (date panel,
// calendar and task list), against a bare Qt window with the same widgets (a panel of four
// labels with a one-second clock, a calendar, and a list with uniform rows filled from the same
// data file), with 0, 10,000 and 100,000 tasks. Each start is a fresh child process, the two
// kinds in turn (A B A B ...); the figures are medians: from starting the process to its first
// paint, and to idle (the first moment after which the process runs nothing for 300 ms, seen
// from outside in /proc). Needs an X server with a window manager (scripts/bench starts Xvfb
// and openbox); without DISPLAY it runs offscreen and says that its figures are not comparable.
//
// In this process: one clock tick with 10,000 tasks and the date panel shown, and the resident
// memory over a simulated day of ticks.
//
// The child processes are this program started again with "--start-child <kind> <data file>
// <settings file>".
#include "BenchUi.h"

#include "forms/OrmelinU.h"
#include "framework/VornApp.h"
#include "support/FixedClock.h"
#include "support/ProgramStart.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace bench;

constexpr int TaskCount = 10000;

// Resident memory of this process in kB (VmRSS of /proc/self/status).
long ResidentKb() {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind("VmRSS:", 0) == 0) return std::strtol(Line.c_str() + 6, nullptr, 10);
    return -1;
}

// The clock at 15.06.2024 10:00:00 (so every run sees the same days); the tick benchmarks move it on.
FixedClock* Clock = nullptr;

TempDir* Dir = nullptr;

// ---- the child: one start ----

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

QLabel* PanelLabel(QWidget* Parent, const char* Text, int Pixels, bool Bold, QRect Geometry) {
    auto* L = new QLabel(QString::fromLatin1(Text), Parent);
    QFont F("Arial");
    F.setPixelSize(Pixels);
    F.setBold(Bold);
    L->setFont(F);
    L->setGeometry(Geometry);
    return L;
}

// The texts of the data file's task entries, as a bare program would read them.
QStringList TaskTexts(const char* DataFile) {
    QStringList Lines;
    std::ifstream In(DataFile, std::ios::binary);
    std::string Line;
    bool InTasks = false;
    while (std::getline(In, Line)) {
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        if (!Line.empty() && Line[0] == '[') {
            InTasks = Line == "[ToDo]";
            continue;
        }
        const size_t Eq = Line.find('=');
        if (InTasks && Eq != std::string::npos) Lines << QString::fromLatin1(Line.c_str() + Eq + 1);
    }
    return Lines;
}

// The reference: a bare window with the program's widgets in the vertical layout.
void StartBare(const char* DataFile) {
    auto* Window = new QWidget;
    auto* Layout = new QVBoxLayout(Window);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    auto* Panel = new QFrame(Window);
    Panel->setFixedHeight(160);
    PanelLabel(Panel, "15.6.", 56, false, {0, 0, 156, 65});
    PanelLabel(Panel, "Lauantai", 27, false, {8, 67, 135, 32});
    QLabel* Time = PanelLabel(Panel, "10:00:00", 35, false, {19, 104, 134, 40});
    PanelLabel(Panel, "#", 16, true, {4, 117, 11, 20});
    auto* Calendar = new QCalendarWidget(Window);
    auto* List = new QListView(Window);
    List->setUniformItemSizes(true);
    auto* Model = new QStringListModel(TaskTexts(DataFile), List);
    List->setModel(Model);
    Layout->addWidget(Panel);
    Layout->addWidget(Calendar);
    Layout->addWidget(List);
    auto* Clock = new QTimer(Window);
    QObject::connect(Clock, &QTimer::timeout, Time, [Time] { Time->setText(QTime::currentTime().toString("hh:mm:ss")); });
    Clock->start(1000);
    WaitForPaint(Window);
}

// The program's start as its entry point makes it, the tasks loaded by the first activation,
// shown in the vertical layout.
void StartMain(const char* DataFile, const char* SettingsFile) {
    StartProgram(DataFile, SettingsFile);
    MainForm->LayoutMode = -1;
    WaitForPaint(MainForm);
}

// Prints "<steady ns at the first paint> <resident kB>", then runs until the parent ends it.
int StartChild(int Argc, char** Argv) {
    if (Argc < 5) return 2;
    const std::string Kind = Argv[2];
    int QtArgc = 1;
    TVornApplication App(QtArgc, Argv);
    TVornApplication::setQuitOnLastWindowClosed(false);
    FixedClock TheClock;
    InstallFontSubstitutions();
    if (Kind == "bare")
        StartBare(Argv[3]);
    else
        StartMain(Argv[3], Argv[4]);
    std::printf("%lld %ld\n", SteadyNs(std::chrono::steady_clock::now()), ResidentKb());
    std::fflush(stdout);
    App.exec();
    std::_Exit(0);
}

// ---- the parent: starts the children ----

struct TStart {
    double PaintMs = 0;  // from starting the process to its first paint
    double IdleMs = 0;   // from starting the process to its last work before 300 ms of rest
    double Kb = 0;
};

// One start of a kind; false when the child did not report.
bool RunStart(const std::string& Kind, const std::string& DataFile, TStart& Result) {
    const auto Started = std::chrono::steady_clock::now();
    int Out = -1;
    const pid_t Pid = SpawnSelf({"--start-child", Kind, DataFile, Dir->File("Ormelin.ini")}, Out);
    if (Pid <= 0) return false;
    const std::string Line = ReadLine(Out);
    close(Out);
    long long PaintNs = 0;
    long Kb = 0;
    if (std::sscanf(Line.c_str(), "%lld %ld", &PaintNs, &Kb) != 2) {
        Reap(Pid);
        return false;
    }
    // Idle: the process's time on a CPU (all threads) stands still for 300 ms.
    long long Cpu = ProcFigures(Pid).CpuNs;
    auto LastWork = std::chrono::steady_clock::now();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto Now = std::chrono::steady_clock::now();
        const long long C = ProcFigures(Pid).CpuNs;
        if (C != Cpu) {
            Cpu = C;
            LastWork = Now;
        } else if (MsBetween(LastWork, Now) >= 300 || MsBetween(Started, Now) > 20000) {
            break;
        }
    }
    Reap(Pid);
    Result.PaintMs = double(PaintNs - SteadyNs(Started)) / 1e6;
    Result.IdleMs = std::max(Result.PaintMs, MsBetween(Started, LastWork));
    Result.Kb = double(Kb);
    return true;
}

// The two kinds in turn, Runs starts of each, for every size of task list; prints the medians.
void CompareStarts() {
    struct TSize {
        int Tasks, Runs;
    };
    const TSize Sizes[] = {{0, 9}, {10000, 9}, {100000, 5}};
    const bool X11 = std::getenv("DISPLAY") != nullptr;
    std::printf("\nStart, the program (vertical layout) against a bare Qt window with the same widgets,\n"
                "fresh processes in turn, medians (%s):\n",
                X11 ? "X11 with a window manager" : "offscreen: NOT comparable, run under scripts/bench");
    std::printf("  %7s %4s | %9s %9s %6s | %9s %9s %6s | %7s %7s | %s\n", "tasks", "runs", "bare", "program",
                "ratio", "bare", "program", "ratio", "bare", "program", "goal");
    std::printf("  %7s %4s | %27s | %27s | %15s |\n", "", "", "to first paint, ms", "to idle, ms", "RSS MB");
    for (const TSize& S : Sizes) {
        const std::string Data = DataFile(*Dir, S.Tasks);
        std::map<std::string, std::vector<double>> Paint, Idle, Kb;
        int Failed = 0;
        // One start of each first, not counted: the files and fonts in the cache, the settings stored.
        for (const char* Kind : {"bare", "main"}) {
            TStart Warm;
            RunStart(Kind, Data, Warm);
        }
        for (int I = 0; I < S.Runs; ++I)
            for (const char* Kind : {"bare", "main"}) {
                TStart R;
                if (!RunStart(Kind, Data, R)) {
                    ++Failed;
                    continue;
                }
                Paint[Kind].push_back(R.PaintMs);
                Idle[Kind].push_back(R.IdleMs);
                Kb[Kind].push_back(R.Kb);
            }
        const double BP = Median(Paint["bare"]), MP = Median(Paint["main"]);
        const double BI = Median(Idle["bare"]), MI = Median(Idle["main"]);
        const double PR = BP > 0 ? MP / BP : 0, IR = BI > 0 ? MI / BI : 0;
        std::printf("  %7d %4d | %9.1f %9.1f %5.2fx | %9.1f %9.1f %5.2fx | %7.1f %7.1f | <= 1.20x %s%s\n", S.Tasks,
                    S.Runs, BP, MP, PR, BI, MI, IR, Median(Kb["bare"]) / 1024, Median(Kb["main"]) / 1024,
                    (PR <= 1.2 && IR <= 1.2) ? "met" : "NOT MET", Failed ? " (some starts failed)" : "");
        std::fflush(stdout);
    }
}

// ---- in this process: the tick ----

// The main window with 10,000 tasks loaded, shown in the compact layout's date panel view.
TMainForm* TickForm() {
    static TMainForm* Form = [] {
        StartProgram(DataFile(*Dir, TaskCount), Dir->File("Ormelin.ini"));
        TMainForm* F = MainForm;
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
        Clock->Advance(1000);  // every tick sees a new second, as the real one does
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
            Clock->Advance(1000);
            F->TimerTimer();
            QApplication::processEvents();
        }
        Before = ResidentKb();
        for (int I = 0; I < 86400; ++I) {
            Clock->Advance(1000);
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
    setenv("TZ", "Europe/Helsinki", 0);
    tzset();
    // Offscreen unless a display is there; the children inherit the choice.
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc > 1 && std::strcmp(argv[1], "--start-child") == 0) return StartChild(argc, argv);

    TempDir TheDir;
    Dir = &TheDir;
    // The start comparison runs unless a filter leaves it out.
    bool Starts = true;
    for (int I = 1; I < argc; ++I)
        if (std::strncmp(argv[I], "--benchmark_filter=", 19) == 0)
            Starts = std::strstr(argv[I] + 19, "Start") != nullptr;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int QtArgc = 1;
    TVornApplication App(QtArgc, argv);
    TVornApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    FixedClock TheClock;
    Clock = &TheClock;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Starts) CompareStarts();
    std::fflush(stdout);
    // Windows and the application object go with the process; the folder goes first.
    TheDir.Remove();
    std::_Exit(0);
}
