// The task commands through the window with 10,000 tasks, each from the key press to the saved
// data file: Insert with the dialog accepted at once, Del with the question answered OK, and
// Enter on a task with the dialog accepted (the task is taken out and inserted again).
#include "forms/OrmelinU.h"
#include "forms/TodoEdit.h"
#include "framework/VornApp.h"
#include "framework/VornForms.h"
#include "lib/VornWin.h"
#include "tasks/Mirror.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int TaskCount = 10000;

// The data file: undated tasks and tasks spread over two years.
std::string DataText() {
    std::string Text = "[ToDo]\r\n";
    char Line[64];
    for (int I = 0; I < TaskCount; ++I) {
        if (I % 10 == 0)
            std::snprintf(Line, sizeof Line, "0=Tehtava ilman paivaa %d\r\n", I);
        else
            std::snprintf(Line, sizeof Line, "%02d.%02d.%d=Tehtava numero %d\r\n", I % 28 + 1, I / 28 % 12 + 1,
                          2025 + I / 5000, I);
        Text += Line;
    }
    return Text;
}

// The window with the tasks loaded, active, and the task dialog accepted as soon as it opens.
class Session {
public:
    Session() {
        DataFileName = Dir.filePath("data.ini").toStdString();
        MirrorFileName.clear();
        PlacementFileName = Dir.filePath("Ormelin.ini").toStdString();
        std::ofstream(DataFileName, std::ios::binary) << DataText();
        SetMsgBoxAnswerer([](const std::string&, const std::string&, int32_t) { return IDOK; });
        Form = std::make_unique<TMainForm>();
        TodoForm = new TTodoForm;
        Form->show();
        Form->activateWindow();
        QElapsedTimer T;
        T.start();
        while (QApplication::activeWindow() != Form.get() && T.elapsed() < 3000) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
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
    void Key(int Code) {
        QWidget* Target = Form->focusWidget() ? Form->focusWidget() : Form.get();
        QKeyEvent Press(QEvent::KeyPress, Code, Qt::NoModifier);
        QApplication::sendEvent(Target, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Code, Qt::NoModifier);
        QApplication::sendEvent(Target, &Release);
    }
    void Select(int Index) {
        auto* List = Form->findChild<QListView*>("ListBox");
        List->setFocus();
        List->setCurrentIndex(List->model()->index(Index, 0));
    }

    QTemporaryDir Dir;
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
