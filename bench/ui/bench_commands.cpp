// The task commands through the window with 10,000 sample tasks, each from the key press to the
// saved data file: Insert with the dialog accepted at once, Del with the question answered OK, and
// Enter on a task with the dialog accepted (the task is taken out and inserted again).
#include "forms/OrmelinU.h"
#include "forms/TodoEdit.h"
#include "framework/VornApp.h"
#include "framework/VornForms.h"
#include "lib/VornFiles.h"
#include "lib/VornWin.h"
#include "support/FixedClock.h"
#include "support/SampleTasks.h"
#include "support/TempDir.h"
#include "support/WindowInput.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int TaskCount = 10000;

// The window over a data file of sample tasks, loaded and active, the clock at 15.06.2024 10:00,
// and the task dialog accepted as soon as it opens.
class Session {
public:
    Session() {
        const std::string DataFile = Dir.Write("data.ini", SampleDataFile(TaskCount));
        SettingsFileName = Dir.File("Ormelin.ini");
        SetMsgBoxAnswerer([](const std::string&, const std::string&, int32_t) { return IDOK; });
        Form = std::make_unique<TMainForm>(TTaskFiles{DataFile, ""});
        TodoForm = new TTodoForm;
        ActivateWindow(Form.get());
        RunApplicationOnActivate();
        // "Vaihda näkymä" from the date panel view: the month, then the task list.
        for (int I = 0; I < 2; ++I) Form->findChild<QAction*>("popVaihda")->trigger();
        Accept.setInterval(0);
        QObject::connect(&Accept, &QTimer::timeout, [] {
            if (QApplication::activeModalWidget() == TodoForm) TodoForm->findChild<QPushButton*>("OkBtn")->click();
        });
        Accept.start();
    }
    ~Session() {
        Accept.stop();
        Form.reset();
        delete TodoForm;
        TodoForm = nullptr;
    }
    void Key(int Code) { SendKey(Form->focusWidget() ? Form->focusWidget() : Form.get(), Code); }
    void Select(int Index) {
        auto* List = Form->findChild<QListView*>("ListBox");
        List->setFocus();
        List->setCurrentIndex(List->model()->index(Index, 0));
    }

    FixedClock Clock;
    TempDir Dir;
    std::unique_ptr<TMainForm> Form;
    QTimer Accept;
};

void BM_InsertTask(benchmark::State& State) {
    Session S;
    for (auto _ : State) S.Key(Qt::Key_Insert);
    State.counters["tasks"] = S.Form->TaskList().Count();
}
BENCHMARK(BM_InsertTask)->Unit(benchmark::kMillisecond)->Iterations(50);

// The key pressed on the middle task, selected again before each press.
void KeyOnMiddleTask(benchmark::State& State, int Code) {
    Session S;
    for (auto _ : State) {
        State.PauseTiming();
        S.Select(TaskCount / 2);
        State.ResumeTiming();
        S.Key(Code);
    }
    State.counters["tasks"] = S.Form->TaskList().Count();
}

void BM_DeleteTask(benchmark::State& State) { KeyOnMiddleTask(State, Qt::Key_Delete); }
BENCHMARK(BM_DeleteTask)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_OpenTask(benchmark::State& State) { KeyOnMiddleTask(State, Qt::Key_Return); }
BENCHMARK(BM_OpenTask)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    setenv("TZ", "Europe/Helsinki", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TVornApplication App(argc, argv);
    TVornApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
