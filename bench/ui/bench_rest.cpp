// The program at rest, where a tray program spends nearly all of its life: wake-ups (voluntary
// context switches of all threads, from /proc) and time on a CPU per minute, hidden in the tray
// and shown in the date panel view, against a bare Qt window with a one-second clock label and a
// tray icon (what the shown program has on the screen at rest: its calendar and list are hidden
// in the date panel view). The three run side by side as child processes (this program started
// again with "--rest-child <kind> <data file> <settings file>") on one display, which needs a
// tray host: scripts/bench starts Xvfb, openbox and trayer. The data file holds 10,000 tasks;
// the clock is the real one. The three are read at the same moments, so a load on the machine
// that comes and goes weighs on all of them in each interval.
//
// ORMELO_REST_SECONDS sets one interval (60 s) and ORMELO_REST_INTERVALS their number (5), after
// 40 s to settle; the figures are the medians over the intervals, the shown program's ratios the
// medians of each interval's own ratio.
// ORMELO_REST_PROFILE=1 makes each child count its event loop's wake-ups and the events it
// delivers, by receiver and kind, over the measured time and print them (to the standard
// error): where the wake-ups come from.
#include "BenchUi.h"

#include "forms/OrmelinU.h"
#include "framework/VornApp.h"
#include "support/ProgramStart.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMetaEnum>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace bench;

constexpr int TaskCount = 10000;
// Measured after the start has settled: the first half minute still holds the start's own
// after-effects (the pixmap cache's clean-up of what the first paints stored, for one).
constexpr int SettleSeconds = 40;

int EnvInt(const char* Name, int Default) {
    const char* S = std::getenv(Name);
    const int N = S ? std::atoi(S) : Default;
    return N > 0 ? N : Default;
}
int IntervalSeconds() { return EnvInt("ORMELO_REST_SECONDS", 60); }
int Intervals() { return EnvInt("ORMELO_REST_INTERVALS", 5); }
int MeasureSeconds() { return IntervalSeconds() * Intervals(); }

// ---- the child ----

// Counts the main thread's wake-ups and the events delivered, by receiver and kind.
class TProfile : public QObject {
public:
    explicit TProfile(const std::string& Kind) : Kind_(Kind) {
        qApp->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] { ++Awake_; });
    }
    void Print(int Seconds) const {
        std::fprintf(stderr, "\n-- %s: %d loop wake-ups in %d s; events delivered:\n", Kind_.c_str(), Awake_, Seconds);
        std::multimap<int, std::string, std::greater<int>> Sorted;
        for (const auto& [Name, N] : Counts_) Sorted.emplace(N, Name);
        for (const auto& [N, Name] : Sorted) std::fprintf(stderr, "  %6d  %s\n", N, Name.c_str());
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const char* Type = QMetaEnum::fromType<QEvent::Type>().valueToKey(Event->type());
        std::string Name = std::string(Type ? Type : std::to_string(int(Event->type())).c_str()) + " -> " +
                           Watched->metaObject()->className();
        if (!Watched->objectName().isEmpty()) Name += " " + Watched->objectName().toStdString();
        ++Counts_[Name];
        return false;
    }

private:
    std::string Kind_;
    int Awake_ = 0;
    std::map<std::string, int> Counts_;
};

// The reference: a bare window with a one-second clock label, and a tray icon.
void StartBare() {
    QImage Picture(16, 16, QImage::Format_ARGB32);
    Picture.fill(Qt::yellow);
    auto* Tray = new QSystemTrayIcon(QIcon(QPixmap::fromImage(Picture)));
    Tray->show();
    auto* Window = new QWidget;
    auto* Layout = new QVBoxLayout(Window);
    auto* Time = new QLabel(QTime::currentTime().toString("hh:mm:ss"), Window);
    QFont F("Arial");
    F.setPixelSize(35);
    Time->setFont(F);
    Layout->addWidget(Time);
    auto* Clock = new QTimer(Window);
    QObject::connect(Clock, &QTimer::timeout, Time,
                     [Time] { Time->setText(QTime::currentTime().toString("hh:mm:ss")); });
    Clock->start(1000);
    Window->show();
}

// The program as its entry point starts it, the tasks loaded by the first activation; shown from
// the tray (a left press on the icon) or left hidden there.
void StartMain(bool Shown, const char* DataFile, const char* SettingsFile) {
    StartProgram(DataFile, SettingsFile);
    if (Shown) MainForm->TrayIconMessage(QSystemTrayIcon::Trigger);
}

int RestChild(int Argc, char** Argv) {
    if (Argc < 5) return 2;
    const std::string Kind = Argv[2];
    int QtArgc = 1;
    TVornApplication App(QtArgc, Argv);
    TVornApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    if (Kind == "bare")
        StartBare();
    else
        StartMain(Kind == "shown", Argv[3], Argv[4]);
    if (std::getenv("ORMELO_REST_PROFILE")) {
        // Counted over the measured time only, then printed; the parent waits for it.
        static TProfile* Profile = nullptr;
        QTimer::singleShot(SettleSeconds * 1000, [Kind] { Profile = new TProfile(Kind); });
        QTimer::singleShot((SettleSeconds + MeasureSeconds()) * 1000, [] {
            if (Profile) Profile->Print(MeasureSeconds());
            std::fflush(stderr);
        });
    }
    std::printf("ready\n");
    std::fflush(stdout);
    App.exec();
    std::_Exit(0);
}

// ---- the parent ----

struct TKind {
    const char* Kind;
    const char* Title;
    pid_t Pid = -1;
    TProcFigures Before, After;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("TZ", "Europe/Helsinki", 0);
    tzset();
    if (argc > 1 && std::strcmp(argv[1], "--rest-child") == 0) return RestChild(argc, argv);
    for (int I = 1; I < argc; ++I)
        if (std::strncmp(argv[I], "--benchmark_filter=", 19) == 0 && !std::strstr(argv[I] + 19, "Rest")) return 0;
    if (!std::getenv("DISPLAY")) {
        std::printf("At rest: needs an X server with a window manager and a tray (run scripts/bench); skipped.\n");
        return 0;
    }

    TempDir Dir;
    const std::string Data = DataFile(Dir, TaskCount);
    TKind Kinds[] = {{"bare", "bare window, clock label", -1, {}, {}},
                     {"shown", "program, shown", -1, {}, {}},
                     {"hidden", "program, hidden", -1, {}, {}}};
    for (TKind& K : Kinds) {
        int Out = -1;
        // Each program its own settings file: they must not wait on one another's writes.
        K.Pid = SpawnSelf({"--rest-child", K.Kind, Data, Dir.File(std::string(K.Kind) + ".ini")}, Out);
        if (K.Pid > 0) {
            ReadLine(Out);
            close(Out);
        }
    }
    const int Seconds = IntervalSeconds();
    const int Count = Intervals();
    std::this_thread::sleep_for(std::chrono::seconds(SettleSeconds));
    // Per interval and kind: wake-ups and CPU ms per minute.
    std::vector<std::vector<double>> Wakes(3), Cpu(3);
    std::vector<double> CpuRatio, WakeRatio;
    const double PerMinute = 60.0 / Seconds;
    for (TKind& K : Kinds) K.Before = ProcFigures(K.Pid);
    for (int I = 0; I < Count; ++I) {
        std::this_thread::sleep_for(std::chrono::seconds(Seconds));
        for (int K = 0; K < 3; ++K) {
            Kinds[K].After = ProcFigures(Kinds[K].Pid);
            Wakes[K].push_back(double(Kinds[K].After.WakeUps - Kinds[K].Before.WakeUps) * PerMinute);
            Cpu[K].push_back(double(Kinds[K].After.CpuNs - Kinds[K].Before.CpuNs) / 1e6 * PerMinute);
            Kinds[K].Before = Kinds[K].After;
        }
        if (Cpu[0].back() > 0) CpuRatio.push_back(Cpu[1].back() / Cpu[0].back());
        if (Wakes[0].back() > 0) WakeRatio.push_back(Wakes[1].back() / Wakes[0].back());
    }
    if (std::getenv("ORMELO_REST_PROFILE")) std::this_thread::sleep_for(std::chrono::seconds(1));
    for (TKind& K : Kinds) Reap(K.Pid);

    std::printf("\nAt rest, per minute, medians of %d intervals of %d s, 10,000 tasks (X11, openbox, trayer):\n", Count,
                Seconds);
    std::printf("  %-32s %9s %8s   %s\n", "window", "wake-ups", "CPU ms", "each interval (wake-ups / CPU ms)");
    for (int K = 0; K < 3; ++K) {
        std::string Each;
        for (int I = 0; I < Count; ++I) {
            char B[40];
            std::snprintf(B, sizeof B, "%s%.0f/%.1f", I ? "  " : "", Wakes[K][I], Cpu[K][I]);
            Each += B;
        }
        std::printf("  %-32s %9.1f %8.1f   %s\n", Kinds[K].Title, Median(Wakes[K]), Median(Cpu[K]), Each.c_str());
    }
    const double CR = Median(CpuRatio), WR = Median(WakeRatio), Hidden = Median(Wakes[2]);
    auto Goal = [](const char* Row, const char* Value, bool Met, const char* Aim) {
        std::printf("goal: %s %s (goal %s) %s\n", Row, Value, Aim, Met ? "met" : "NOT MET");
    };
    char V[32];
    std::snprintf(V, sizeof V, "%.2fx", CR);
    Goal("rest shown CPU/bare window", V, CR <= 1.2, "<= 1.20x");
    std::snprintf(V, sizeof V, "%.2fx", WR);
    Goal("rest shown wake-ups/bare window", V, WR <= 1.2, "<= 1.20x");
    // Hidden, the program wakes at midnight only: none in a minute that holds no midnight.
    std::snprintf(V, sizeof V, "%.2f/min", Hidden);
    Goal("rest hidden wake-ups", V, Hidden <= 0.2, "<= 0.20/min, midnight only");
    std::fflush(stdout);
    return 0;
}
