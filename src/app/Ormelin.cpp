// Entry point: the file names from the command line, the application object, the three
// windows in their order, and the message loop.
#include "forms/OrmelinU.h"
#include "forms/TodoEdit.h"
#include "forms/TxtForm.h"
#include "framework/VornApp.h"
#include "framework/VornForms.h"
#include "framework/VornShellQt.h"
#include "lib/VornFiles.h"
#include "lib/VornWin.h"

int main(int argc, char** argv) {
    TVornApplication App(argc, argv);
    // The window lives in the tray: closing another window must not end the program.
    TVornApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    InstallFinnishTranslations();
    InstallQtMessageBoxes();
    // Documents open with the desktop's handler, which needs the application object.
    InstallDesktopShellOpener();

    InitFileNames();
    InitPlacementFileName();
    // Arguments left after Qt took its own: 1 the data file, 2 the mirror file, as bytes.
    DataFileName = argc > 1 ? argv[1] : "";
    DataFileName = CompleteFileName(DataFileName);
    MirrorFileName = argc > 2 ? CompleteFileName(argv[2]) : std::string();

    ApplicationTitle() = "Ormelin";
    MainForm = new TMainForm;
    TodoForm = new TTodoForm;
    TextViewForm = new TTextViewForm;
    // Without a tray the window is shown at once, so it can always be reached.
    if (!MainForm->TrayAvailable()) MainForm->show();
    const int Result = App.exec();
    delete TextViewForm;
    delete TodoForm;
    delete MainForm;
    return Result;
}
