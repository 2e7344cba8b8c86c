// The window's costs.
//
// Start: the program as its entry point starts it, shown in the vertical layout (date panel,
// calendar and task list), against a bare Qt program that does the same kind of work: the same
// widgets (a panel of four labels with a one-second clock, a calendar with the shown month's task
// days in bold, and a list with uniform rows filled from the same data file, read whole), a tray
// icon with a menu and its picture drawn once, and its settings file read; with 0, 10,000 and
// 100,000 tasks. Neither makes a window that the first paint does not show (the program makes
// its task dialog and text view at their first use). Each start is a fresh child process, in
// pairs of one of each kind, the order turned each pair (A B B A ...); the figures are medians:
// from starting the process to its first paint, and to idle (the first moment after which the
// process runs nothing for 300 ms, seen from outside in /proc); the ratio is the median of the
// pairs' ratios. The same for the program over its default file (the settings and the tasks in
// one file, as when no data file is named) against the same tasks in a named data file beside a
// settings file of its own, at 100,000 tasks, with the private memory of each at idle. Each row
// prints a line "goal: <row> <ratio>x (goal <= X) met|NOT MET". Needs an X server with a window
// manager and a tray (scripts/bench starts Xvfb, openbox and trayer); without DISPLAY it runs
// offscreen and says that its figures are not comparable.
//
// In this process: one clock tick with 10,000 tasks and the date panel shown, and the resident
// memory over a simulated day of ticks.
//
// The child processes are this program started again with "--start-child <kind> <data file>
// <settings file>".
#include "BenchUi.h"

#include "forms/OrmelinU.h"
#include "framework/VornApp.h"
#include "rtl/Clock.h"
#include "support/FixedClock.h"
#include "support/ProgramStart.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QStringListModel>
#include <QSystemTrayIcon>
#include <QTextCharFormat>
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
#include <string_view>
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

// The data file's task entries, as a lean bare program would read them: the whole file, its
// lines split at the first "=" in the [ToDo] section, the key's "dd.mm.yyyy" read digit by digit.
struct TBareTasks {
    QStringList Texts;
    std::vector<QDate> Dates;  // the dated entries' days
};

int Digits(const char* P, int N) {
    int V = 0;
    for (int I = 0; I < N; ++I) {
        if (P[I] < '0' || P[I] > '9') return -1;
        V = V * 10 + (P[I] - '0');
    }
    return V;
}

TBareTasks ReadTasks(const char* DataFile) {
    TBareTasks Tasks;
    QFile File(QString::fromLocal8Bit(DataFile));
    if (!File.open(QIODevice::ReadOnly)) return Tasks;
    const QByteArray Bytes = File.readAll();
    const char* P = Bytes.constData();
    const char* const End = P + Bytes.size();
    bool InTasks = false;
    while (P < End) {
        const char* Eol = static_cast<const char*>(std::memchr(P, '\n', static_cast<size_t>(End - P)));
        if (!Eol) Eol = End;
        const char* LineEnd = Eol > P && Eol[-1] == '\r' ? Eol - 1 : Eol;
        if (P < LineEnd && *P == '[') {
            InTasks = std::string_view(P, static_cast<size_t>(LineEnd - P)) == "[ToDo]";
        } else if (InTasks) {
            const char* Eq = static_cast<const char*>(std::memchr(P, '=', static_cast<size_t>(LineEnd - P)));
            if (Eq) {
                Tasks.Texts << QString::fromLatin1(Eq + 1, LineEnd - Eq - 1);
                if (Eq - P == 10 && P[2] == '.' && P[5] == '.')
                    Tasks.Dates.emplace_back(Digits(P + 6, 4), Digits(P + 3, 2), Digits(P, 2));
            }
        }
        P = Eol + 1;
    }
    return Tasks;
}

// A tray icon as a tray program has one: today's day drawn on a 16 x 16 picture, a tip and a
// menu of the program's commands, shown in the tray.
void MakeTrayIcon(QWidget* Window) {
    QImage Picture(16, 16, QImage::Format_RGB32);
    Picture.fill(Qt::white);
    QPainter Painter(&Picture);
    QFont F("Arial");
    F.setPixelSize(10);
    Painter.setFont(F);
    Painter.drawText(Picture.rect(), Qt::AlignCenter, QString::number(QDate::currentDate().day()));
    Painter.end();
    auto* Menu = new QMenu(Window);
    for (const char* Caption :
         {"&T\u00e4n\u00e4\u00e4n", "Ero &p\u00e4ivin\u00e4", "N\u00e4&yt\u00e4 teht\u00e4v\u00e4",
          "&Lis\u00e4\u00e4 teht\u00e4v\u00e4", "Etsi &verkosta", "N\u00e4yt\u00e4 a&rkisto",
          "Vaihda &n\u00e4kym\u00e4", "A&settelu", "&Koko vuosi", "Tieto&a ohjelmasta", "Sulj&e"})
        Window->addAction(Menu->addAction(QString::fromUtf8(Caption)));
    auto* Tray = new QSystemTrayIcon(QIcon(QPixmap::fromImage(Picture)), Window);
    Tray->setToolTip(QStringLiteral("Ormelin"));
    Tray->setContextMenu(Menu);
    Tray->show();
}

// The reference: a bare Qt program with the program's widgets in the vertical layout, doing the
// same kind of work at start: it reads its settings file (an INI) and the whole data file, makes
// a tray icon, and marks the shown month's days with tasks in bold. Like the program it makes no
// window that its first paint does not show.
void StartBare(const char* DataFile, const char* SettingsFile) {
    QSettings Settings(QString::fromLocal8Bit(SettingsFile), QSettings::IniFormat);
    const QString Placement = Settings.value(QStringLiteral("Ormelo/Paikka")).toString();
    const TBareTasks Tasks = ReadTasks(DataFile);
    auto* Window = new QWidget;
    Window->setWindowTitle(QStringLiteral("Ormelin"));
    auto* Layout = new QVBoxLayout(Window);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    auto* Panel = new QFrame(Window);
    Panel->setFixedHeight(160);
    PanelLabel(Panel, "15.6.", 56, false, {0, 0, 156, 65});
    PanelLabel(Panel, "Lauantai", 27, false, {8, 67, 135, 32});
    QLabel* Time = PanelLabel(Panel, "10:00:00", 35, false, {19, 104, 134, 40});
    PanelLabel(Panel, "#", 16, true, {4, 117, 11, 20});
    // Today from the clock the program sees, so both show the same month and its bold days.
    const TSystemTime Now = LocalTimeNow();
    auto* Calendar = new QCalendarWidget(Window);
    Calendar->setSelectedDate(QDate(Now.Year, Now.Month, Now.Day));
    Calendar->setCurrentPage(Now.Year, Now.Month);
    QTextCharFormat Bold;
    Bold.setFontWeight(QFont::Bold);
    for (const QDate& Day : Tasks.Dates)
        if (Day.year() == Calendar->yearShown() && Day.month() == Calendar->monthShown())
            Calendar->setDateTextFormat(Day, Bold);
    auto* List = new QListView(Window);
    List->setUniformItemSizes(true);
    auto* Model = new QStringListModel(Tasks.Texts, List);
    List->setModel(Model);
    Layout->addWidget(Panel);
    Layout->addWidget(Calendar);
    Layout->addWidget(List);
    const QStringList At = Placement.split(',');
    if (At.size() == 4) Window->move(At[0].toInt(), At[1].toInt());
    auto* Clock = new QTimer(Window);
    QObject::connect(Clock, &QTimer::timeout, Time,
                     [Time] { Time->setText(QTime::currentTime().toString("hh:mm:ss")); });
    Clock->start(1000);
    MakeTrayIcon(Window);
    WaitForPaint(Window);
}

// The program's start as its entry point makes it, the tasks loaded by the first activation,
// shown in the vertical layout.
void StartMain(const char* DataFile, const char* SettingsFile) {
    StartProgram(DataFile, SettingsFile);
    MainForm->findChild<QAction*>("popOrder")->trigger();  // compact to vertical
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
        StartBare(Argv[3], Argv[4]);
    else
        StartMain(Argv[3], Argv[4]);
    std::printf("%lld %ld\n", SteadyNs(std::chrono::steady_clock::now()), ResidentKb());
    std::fflush(stdout);
    App.exec();
    std::_Exit(0);
}

// ---- the parent: starts the children ----

struct TStart {
    double PaintMs = 0;    // from starting the process to its first paint
    double IdleMs = 0;     // from starting the process to its last work before 300 ms of rest
    double Kb = 0;         // resident at the first paint
    double PrivateKb = 0;  // private (written) at idle
};

// A process's private memory in kB: the pages it has written that no other process shares
// (Private_Dirty of /proc/<pid>/smaps_rollup). Clean pages of its files are left out: the
// system drops and reloads them as it likes.
long PrivateKbOf(pid_t Pid) {
    std::ifstream Rollup("/proc/" + std::to_string(Pid) + "/smaps_rollup");
    std::string Line;
    while (std::getline(Rollup, Line))
        if (Line.rfind("Private_Dirty:", 0) == 0) return std::strtol(Line.c_str() + 14, nullptr, 10);
    return 0;
}

// One start of a kind; false when the child did not report.
bool RunStart(const std::string& Kind, const std::string& DataFile, const std::string& SettingsFile, TStart& Result) {
    const auto Started = std::chrono::steady_clock::now();
    int Out = -1;
    const pid_t Pid = SpawnSelf({"--start-child", Kind, DataFile, SettingsFile}, Out);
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
    Result.PrivateKb = double(PrivateKbOf(Pid));
    Reap(Pid);
    Result.PaintMs = double(PaintNs - SteadyNs(Started)) / 1e6;
    Result.IdleMs = std::max(Result.PaintMs, MsBetween(Started, LastWork));
    Result.Kb = double(Kb);
    return true;
}

// One start of a pair: its name in the figures, the child's kind and its two files.
struct TStarter {
    const char* Name;
    const char* Kind;
    std::string Data, Settings;
};

// The figures of pairs of starts, one of each starter right after the other, the order turned
// each pair (A B B A ...): each starter's medians, and the ratios (B against A) as the medians
// of the pairs' own ratios, so that a load on the machine that comes and goes meets both starts
// of a pair alike and moves the ratio little.
struct TPairs {
    std::map<std::string, std::vector<double>> Paint, Idle, Kb, PrivateKb;
    std::vector<double> PaintRatio, IdleRatio, PrivateRatio;
    int Failed = 0;
};

TPairs RunPairs(const TStarter& A, const TStarter& B, int Pairs) {
    TPairs P;
    // One start of each first, not counted: the files and fonts in the cache, the settings stored.
    for (const TStarter* S : {&A, &B}) {
        TStart Warm;
        RunStart(S->Kind, S->Data, S->Settings, Warm);
    }
    for (int I = 0; I < Pairs; ++I) {
        std::map<std::string, TStart> Pair;
        for (const TStarter* S : {I % 2 ? &B : &A, I % 2 ? &A : &B}) {
            TStart R;
            if (!RunStart(S->Kind, S->Data, S->Settings, R)) {
                ++P.Failed;
                continue;
            }
            Pair[S->Name] = R;
            P.Paint[S->Name].push_back(R.PaintMs);
            P.Idle[S->Name].push_back(R.IdleMs);
            P.Kb[S->Name].push_back(R.Kb);
            P.PrivateKb[S->Name].push_back(R.PrivateKb);
        }
        if (Pair.size() == 2 && Pair[A.Name].PaintMs > 0 && Pair[A.Name].IdleMs > 0 && Pair[A.Name].PrivateKb > 0) {
            P.PaintRatio.push_back(Pair[B.Name].PaintMs / Pair[A.Name].PaintMs);
            P.IdleRatio.push_back(Pair[B.Name].IdleMs / Pair[A.Name].IdleMs);
            P.PrivateRatio.push_back(Pair[B.Name].PrivateKb / Pair[A.Name].PrivateKb);
        }
    }
    return P;
}

// "goal: <row> <ratio>x (goal <= X) met|NOT MET", for the summary of scripts/bench.
void PrintGoal(const std::string& Row, double Ratio, double Goal) {
    std::printf("goal: %s %.2fx (goal <= %.2f) %s\n", Row.c_str(), Ratio, Goal, Ratio <= Goal ? "met" : "NOT MET");
}

// The program against the bare one at each size of task list, then the program over its default
// file against a named data file.
void CompareStarts() {
    struct TSize {
        int Tasks, Pairs;
    };
    // A start's time on this kind of machine spreads widely (here 57 to 117 ms for the same
    // start), and a single pair's ratio from 0.6 to 1.5: the rows with a goal take enough pairs
    // for their median to be steady to a few hundredths.
    const TSize Sizes[] = {{0, 41}, {10000, 41}, {100000, 15}};
    const bool X11 = std::getenv("DISPLAY") != nullptr;
    std::printf(
        "\nStart, the program (vertical layout) against a bare Qt program with the same widgets, tray\n"
        "icon and files, fresh processes in pairs, medians (%s):\n",
        X11 ? "X11 with a window manager" : "offscreen: NOT comparable, run under scripts/bench");
    std::printf("  %7s %5s | %9s %9s %6s | %9s %9s %6s | %7s %7s\n", "tasks", "pairs", "bare", "program", "ratio",
                "bare", "program", "ratio", "bare", "program");
    std::printf("  %7s %5s | %27s | %27s | %15s\n", "", "", "to first paint, ms", "to idle, ms", "private MB");
    std::vector<std::string> Goals;
    for (const TSize& S : Sizes) {
        const std::string Data = DataFile(*Dir, S.Tasks);
        const std::string Settings = Dir->File("Ormelin.ini");
        const TPairs P = RunPairs({"bare", "bare", Data, Settings}, {"main", "main", Data, Settings}, S.Pairs);
        const double PR = Median(P.PaintRatio), IR = Median(P.IdleRatio);
        std::printf("  %7d %5d | %9.1f %9.1f %5.2fx | %9.1f %9.1f %5.2fx | %7.1f %7.1f%s\n", S.Tasks, S.Pairs,
                    Median(P.Paint.at("bare")), Median(P.Paint.at("main")), PR, Median(P.Idle.at("bare")),
                    Median(P.Idle.at("main")), IR, Median(P.PrivateKb.at("bare")) / 1024,
                    Median(P.PrivateKb.at("main")) / 1024, P.Failed ? " (some starts failed)" : "");
        std::fflush(stdout);
        // The goal: no more than the bare program, at 0 and 10,000 tasks.
        if (S.Tasks <= 10000) {
            const std::string Row = "start " + std::to_string(S.Tasks) + " tasks vs bare window";
            PrintGoal(Row + ", to first paint", PR, 1.0);
            PrintGoal(Row + ", to idle", IR, 1.0);
        }
    }

    // The default file: a copy of the named data file, read as the settings file too. The named
    // file's own settings file holds the same settings (the window's placement), so that both
    // show the same window.
    constexpr int Tasks = 100000, Pairs = 31;
    const std::string Named = DataFile(*Dir, Tasks);
    const std::string Default = Dir->Write("Ormelin-oletus.ini", TempDir::Read(Named));
    const std::string NamedSettings = Dir->Write("Ormelin-nimetty.ini", "[Ormelo]\r\nPaikka=735,117,176,150\r\n\r\n");
    const TPairs P = RunPairs({"named", "main", Named, NamedSettings}, {"default", "main", Default, Default}, Pairs);
    const double PR = Median(P.PaintRatio), IR = Median(P.IdleRatio), MR = Median(P.PrivateRatio);
    std::printf(
        "\nStart, the program over its default file (settings and tasks in one file) against the same %d tasks\n"
        "in a named data file with a settings file of its own, %d pairs, medians:\n",
        Tasks, Pairs);
    std::printf("  %-22s %9s %9s %6s\n", "", "named", "default", "ratio");
    std::printf("  %-22s %9.1f %9.1f %5.2fx\n", "to first paint, ms", Median(P.Paint.at("named")),
                Median(P.Paint.at("default")), PR);
    std::printf("  %-22s %9.1f %9.1f %5.2fx\n", "to idle, ms", Median(P.Idle.at("named")), Median(P.Idle.at("default")),
                IR);
    std::printf("  %-22s %9.1f %9.1f %5.2fx%s\n", "private memory, MB", Median(P.PrivateKb.at("named")) / 1024,
                Median(P.PrivateKb.at("default")) / 1024, MR, P.Failed ? " (some starts failed)" : "");
    PrintGoal("start 100000 tasks default file vs named file, to first paint", PR, 1.05);
    PrintGoal("start 100000 tasks default file vs named file, to idle", IR, 1.05);
    // The same memory: within 2 %, what the private pages of two like starts differ by.
    PrintGoal("start 100000 tasks default file vs named file, private memory", MR, 1.02);
    std::fflush(stdout);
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
        F->findChild<QTimer*>("Timer")->stop();
        return F;
    }();
    return Form;
}

void BM_Tick(benchmark::State& State) {
    TMainForm* F = TickForm();
    QTimer* Tick = F->findChild<QTimer*>("Timer");
    if (F->TaskList().Count() != TaskCount || F->findChild<QFrame*>("PanelDate")->isHidden()) {
        State.SkipWithError("the tasks are not loaded or the date panel is hidden");
        return;
    }
    for (auto _ : State) {
        Clock->Advance(1000);                        // every tick sees a new second, as the real one does
        QMetaObject::invokeMethod(Tick, "timeout");  // the timer's expiry
    }
    State.counters["tasks"] = F->TaskList().Count();
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

// A day of ticks, once a second, with the window's repaints: the resident memory before and
// after, after a warm-up hour.
void BM_DayOfTicks(benchmark::State& State) {
    TMainForm* F = TickForm();
    QTimer* Tick = F->findChild<QTimer*>("Timer");
    long Before = 0, After = 0;
    for (auto _ : State) {
        for (int I = 0; I < 3600; ++I) {
            Clock->Advance(1000);                        // every tick sees a new second, as the real one does
            QMetaObject::invokeMethod(Tick, "timeout");  // the timer's expiry
            QApplication::processEvents();
        }
        Before = ResidentKb();
        for (int I = 0; I < 86400; ++I) {
            Clock->Advance(1000);                        // every tick sees a new second, as the real one does
            QMetaObject::invokeMethod(Tick, "timeout");  // the timer's expiry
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
