// Entry point: the file names from the command line, the application object, the three
// windows in their order, and the message loop.
#include "forms/OrmelinU.h"
#include "forms/TodoEdit.h"
#include "forms/TxtForm.h"
#include "framework/VornApp.h"
#include "framework/VornForms.h"
#include "framework/VornInstance.h"
#include "framework/VornShellQt.h"
#include "lib/VornFiles.h"
#include "lib/VornWin.h"

#include <cstdio>

int main(int argc, char** argv) {
    TVornApplication App(argc, argv);
    // The window lives in the tray: closing another window must not end the program.
    TVornApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    InstallSystemTranslations();
    InstallQtMessageBoxes();
    // Documents open with the desktop's handler, which needs the application object.
    InstallDesktopShellOpener();

    InitFileNames();
    InitPlacementFileName();
    // Arguments left after Qt took its own: 1 the data file, 2 the mirror file, as bytes.
    DataFileName = argc > 1 ? argv[1] : "";
    DataFileName = CompleteFileName(DataFileName);
    MirrorFileName = argc > 2 ? CompleteFileName(argv[2]) : std::string();

    // One program per data file: a second start asks the running one to show its window and
    // ends. The lock comes before any of the program's files is read or written.
    TInstanceLock Instance(DataFileName);
    if (Instance.State() == TInstanceLock::isRunning) {
        if (Instance.AskToShow()) return 0;
        if (Instance.State() == TInstanceLock::isRunning) {
            std::fprintf(stderr, "Ormelin: %s is in use by a program that does not answer\n", DataFileName.c_str());
            return 1;
        }
    }
    if (!Instance.Held())
        std::fprintf(stderr, "Ormelin: cannot lock %s; a second start will not be noticed\n",
                     qPrintable(Instance.LockFileName()));

    ApplicationTitle() = "Ormelin";
    MainForm = new TMainForm;
    TodoForm = new TTodoForm;
    TextViewForm = new TTextViewForm;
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
    return Result;
}
