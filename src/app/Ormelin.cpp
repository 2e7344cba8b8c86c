// Entry point: the file names from the command line, the application object, the three
// windows in their order, and the message loop.
#include "forms/OrmelinU.h"
#include "forms/TodoEdit.h"
#include "forms/TxtForm.h"
#include "framework/VornApp.h"
#include "framework/VornDesktop.h"
#include "framework/VornForms.h"
#include "framework/VornInstance.h"
#include "framework/VornLog.h"
#include "framework/VornShellQt.h"
#include "lib/VornFiles.h"
#include "lib/VornWin.h"
#include "rtl/CommandLine.h"
#include "rtl/Cp1252.h"
#include "rtl/SafeWrite.h"
#include "tasks/Mirror.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
// The command line in two steps. Before Qt starts: --help and --version print their text
// (they need no display), and Qt is given only the arguments before "--", since after it every
// argument is a name. After Qt took its own options: what is left, with "--" and the names
// after it, must be file names; an unknown option ends the program with status 2.
// Gives the exit status when the program ends at once, else -1.
int AnswerCommandLine(const TCommandLine& Line) {
    switch (Line.Action) {
        case caHelp: std::fputs(Cp1252ToUtf8(UsageText()).c_str(), stdout); return 0;
        case caVersion: std::fputs(Cp1252ToUtf8(VersionText()).c_str(), stdout); return 0;
        case caError: std::fputs(Cp1252ToUtf8(BadOptionText(Line.BadOption)).c_str(), stderr); return 2;
        case caRun: break;
    }
    return -1;
}

struct TSplitArgs {
    std::vector<char*> ForQt;       // the program and the arguments before "--", then a null
    std::vector<std::string> Rest;  // "--" and every argument after it
};
TSplitArgs SplitAtDashes(int Argc, char** Argv) {
    TSplitArgs Split;
    int I = 0;
    for (; I < Argc && (I == 0 || std::string(Argv[I]) != "--"); ++I) Split.ForQt.push_back(Argv[I]);
    for (; I < Argc; ++I) Split.Rest.emplace_back(Argv[I]);
    Split.ForQt.push_back(nullptr);
    return Split;
}

std::vector<std::string> ArgsAfterProgram(int Argc, char** Argv, const std::vector<std::string>& Rest) {
    std::vector<std::string> Args(Argv + (Argc > 0 ? 1 : 0), Argv + Argc);
    Args.insert(Args.end(), Rest.begin(), Rest.end());
    return Args;
}
}  // namespace

#include <cstdio>

int main(int argc, char** argv) {
    TSplitArgs Split = SplitAtDashes(argc, argv);
    const TCommandLine Early = ParseCommandLine(ArgsAfterProgram(argc, argv, {}));
    if (Early.Action == caHelp || Early.Action == caVersion) return AnswerCommandLine(Early);
    int QtArgc = static_cast<int>(Split.ForQt.size()) - 1;
    TVornApplication App(QtArgc, Split.ForQt.data());
    const TCommandLine Line = ParseCommandLine(ArgsAfterProgram(QtArgc, Split.ForQt.data(), Split.Rest));
    if (const int Status = AnswerCommandLine(Line); Status >= 0) return Status;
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
    InitPlacementFileName();
    // The names left after Qt took its own options: the data file, the mirror file, as bytes.
    DataFileName = Line.Names.size() > 0 ? Line.Names[0] : "";
    DataFileName = CompleteFileName(DataFileName);
    MirrorFileName = Line.Names.size() > 1 ? CompleteFileName(Line.Names[1]) : std::string();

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

    // What a killed run left unfinished: in-place writes are completed from their journals, and
    // temporaries beside its files removed; with the lock held none of them is in use.
    const std::vector<std::string> OwnFiles = {DataFileName, BackupFileName(DataFileName), MirrorFileName,
                                               BackupFileName(MirrorFileName), SettingsFileName};
    CompleteInterruptedWrites(OwnFiles);
    RemoveStaleTemporaries(OwnFiles);

    ApplicationTitle() = "Ormelin";
    // The desktop entry's name and the program's icon, for the window, the tray and the desktop.
    InstallDesktopIdentity();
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
