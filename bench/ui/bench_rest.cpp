// The program at rest, where a tray program spends nearly all of its life: wake-ups (voluntary
// context switches of all threads, from /proc) and time on a CPU per minute, hidden in the tray
// and shown in the date panel view, against a bare Qt window with a one-second clock label. The
// three run side by side as child processes (this program started again with "--rest-child
// <kind> <data file> <settings file>") on one display, which needs a tray host: scripts/bench
// starts Xvfb, openbox and trayer. The data file holds 10,000 tasks; the clock is the real one.
//
// ORMELO_REST_SECONDS sets the measured time (120 s, after 40 s to settle).
// ORMELO_REST_PROFILE=1 makes each child count its event loop's wake-ups and the events it
// delivers, by receiver and kind, over the measured time and print them (to the standard
// error): where the wake-ups come from.
#include "BenchUi.h"

#include "forms/OrmelinU.h"
#include "framework/VornApp.h"
#include "support/ProgramStart.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QMetaEnum>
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

int MeasureSeconds() {
    const char* S = std::getenv("ORMELO_REST_SECONDS");
    const int N = S ? std::atoi(S) : 120;
    return N > 0 ? N : 120;
}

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

// The reference: a bare window with a one-second clock label.
void StartBare() {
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
    const int Seconds = MeasureSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(SettleSeconds));
    for (TKind& K : Kinds) K.Before = ProcFigures(K.Pid);
    std::this_thread::sleep_for(std::chrono::seconds(Seconds));
    for (TKind& K : Kinds) K.After = ProcFigures(K.Pid);
    if (std::getenv("ORMELO_REST_PROFILE")) std::this_thread::sleep_for(std::chrono::seconds(1));
    for (TKind& K : Kinds) Reap(K.Pid);

    const double PerMinute = 60.0 / Seconds;
    auto Wakes = [&](const TKind& K) { return double(K.After.WakeUps - K.Before.WakeUps) * PerMinute; };
    auto CpuMs = [&](const TKind& K) { return double(K.After.CpuNs - K.Before.CpuNs) / 1e6 * PerMinute; };
    const double Bare = Wakes(Kinds[0]);
    std::printf("\nAt rest, per minute over %d s, 10,000 tasks (X11, openbox, trayer):\n", Seconds);
    std::printf("  %-26s %9s %8s %7s   %s\n", "window", "wake-ups", "CPU ms", "ratio", "goal");
    for (const TKind& K : Kinds) {
        const double W = Wakes(K);
        std::string Ratio = "", Goal = "";
        if (std::strcmp(K.Kind, "shown") == 0) {
            const double R = Bare > 0 ? W / Bare : 0;
            char B[32];
            std::snprintf(B, sizeof B, "%.2fx", R);
            Ratio = B;
            Goal = std::string("<= 1.20x the bare window: ") + (R <= 1.2 ? "met" : "NOT MET");
        } else if (std::strcmp(K.Kind, "hidden") == 0) {
            Goal = std::string("<= 2 wake-ups a minute: ") + (W <= 2.0 ? "met" : "NOT MET");
        }
        std::printf("  %-26s %9.1f %8.1f %7s   %s\n", K.Title, W, CpuMs(K), Ratio.c_str(), Goal.c_str());
    }
    std::fflush(stdout);
    return 0;
}
