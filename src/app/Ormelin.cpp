// Ormelin: the entry point: file names, application object, the main window, the message loop.
//
// Entry point: the file names from the command line, the application object, the main window
// (the task dialog and the text view are made at their first use), and the message loop.
#include "forms/OrmelinU.h"
#include "forms/TodoEdit.h"
#include "forms/TxtForm.h"
#include "framework/VornApp.h"
#include "framework/VornDesktop.h"
#include "framework/VornForms.h"
#include "framework/VornInstance.h"
#include "framework/VornLog.h"
#include "framework/VornShellQt.h"
#include "framework/VornSignals.h"
#include "lib/VornFiles.h"
#include "lib/VornWin.h"
#include "rtl/CommandLine.h"
#include "rtl/Cp1252.h"
#include "rtl/FileImage.h"
#include "rtl/SafeWrite.h"
#include "tasks/ICalendar.h"
#include "tasks/TaskStore.h"

#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// The command line is read whole before the application object exists, so that --help,
// --version and a bad option answer without a display. Gives the exit status when the program
// ends at once, else -1.
int AnswerCommandLine(const TCommandLine& Line) {
    switch (Line.Action) {
        case caHelp: std::fputs(Cp1252ToUtf8(UsageText(ProgramFilesDirName())).c_str(), stdout); return 0;
        case caVersion: std::fputs(Cp1252ToUtf8(VersionText()).c_str(), stdout); return 0;
        case caError: std::fputs(Cp1252ToUtf8(BadOptionText(Line)).c_str(), stderr); return 2;
        case caRun: break;
    }
    return -1;
}
}  // namespace

int main(int argc, char** argv) {
    const TCommandLine Line = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (const int Status = AnswerCommandLine(Line); Status >= 0) return Status;
    // Qt is given the program's name and its own options, never a file name. The texts live as
    // long as the application object.
    std::vector<std::string> QtArgs{argc > 0 ? argv[0] : "Ormelin"};
    QtArgs.insert(QtArgs.end(), Line.QtOptions.begin(), Line.QtOptions.end());
    std::vector<char*> QtArgv;
    for (std::string& Arg : QtArgs) QtArgv.push_back(Arg.data());
    QtArgv.push_back(nullptr);
    int QtArgc = static_cast<int>(QtArgs.size());
    TVornApplication App(QtArgc, QtArgv.data());
    // The window lives in the tray: closing another window must not end the program.
    TVornApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    InstallFinnishTranslations();
    InstallQtMessageBoxes();
    // Why a save failed goes to stderr through the category "ormelo.save".
    InstallQtLog();
    // Documents open with the desktop's handler, which needs the application object.
    InstallDesktopShellOpener();

    InitFileNames();
    // The data file and the mirror file, as bytes; the main window's task list owns them.
    TTaskFiles Files;
    Files.Data = CompleteFileName(Line.Names.size() > 0 ? Line.Names[0] : "");
    Files.Mirror = Line.Names.size() > 1 ? CompleteFileName(Line.Names[1]) : std::string();

    // One program per data file: a second start asks the running one to show its window and
    // ends. The lock comes before any of the program's files is read or written.
    TInstanceLock Instance(Files.Data);
    if (Instance.State() == TInstanceLock::isRunning) {
        if (Instance.AskToShow()) return 0;
        if (Instance.State() == TInstanceLock::isRunning) {
            std::fprintf(stderr, "Ormelin: %s is in use by a program that does not answer\n", Files.Data.c_str());
            return 1;
        }
    }
    if (!Instance.Held())
        std::fprintf(stderr, "Ormelin: cannot lock %s; a second start will not be noticed\n",
                     qPrintable(Instance.LockFileName()));
    // The session's end (SIGTERM, SIGHUP) closes the window as its title bar's close does, from
    // the event loop: a save under way completes, and the program ends as after "Sulje".
    InstallEndSignals([](int) {
        SafeCall([] {
            if (MainForm) MainForm->close();
        });
        QCoreApplication::quit();
    });

    // What a killed run left unfinished: in-place writes are completed from their journals, and
    // temporaries beside its files removed; with the lock held none of them is in use.
    const std::vector<std::string> OwnFiles = {
        Files.Data,       BackupFileName(Files.Data),
        Files.Mirror,     BackupFileName(Files.Mirror),
        SettingsFileName, Files.Data.empty() ? std::string() : ICalendarFileName(Files.Data)};
    CompleteInterruptedWrites(OwnFiles);
    RemoveStaleTemporaries(OwnFiles);

    ApplicationTitle() = "Ormelin";
    // The desktop entry's name and the program's icon, for the window, the tray and the desktop;
    // the icon is looked up while the main window is made, and set before its calendar.
    InstallDesktopIdentity();
    // The settings reads of the start and the first load share one image of each file (the
    // settings file may be the data file): the first load ends the sharing, and a start in the
    // tray, which loads at the first showing, ends it two seconds in.
    KeepFileImages(true);
    QTimer::singleShot(2000, &App, [] {
        KeepFileImages(false);
        if (MainForm) MainForm->EndOfStart();
    });
    // The task dialog and the text view are made at their first use.
    MainForm = new TMainForm(Files);
    // Without a tray the window is shown at once, so it can always be reached.
    if (!MainForm->TrayAvailable()) MainForm->show();
    // A later start on the same data file shows the window as a left press on the tray icon does.
    if (Instance.Held() && !Instance.Listen([] {
            SafeCall([] {
                if (MainForm) MainForm->TrayIconMessage(QSystemTrayIcon::Trigger);
            });
        }))
        std::fprintf(stderr, "Ormelin: cannot listen on %s\n", qPrintable(Instance.ServerName()));
    const int Result = App.exec();
    delete TextViewForm;
    delete TodoForm;
    delete MainForm;
    MainForm = nullptr;
    // The lock is given up here, once, after the last window.
    Instance.Release();
    return Result;
}
