// Drives the program's task list with the iCalendar file kept, on a data file, for the tests
// with outside readers (tests/ical/*.py):
//
//   ical_tool save DATAFILE [--at yyyymmddThhmm]
//       loads the tasks (pairing [ToDoUID] with [ToDo]) and saves them as the program does:
//       [ToDoUID] just before [ToDo], then the iCalendar file beside the data file;
//   ical_tool edit DATAFILE INDEX TEXT [--at yyyymmddThhmm]
//       the same with the task at INDEX (from 0) given the UTF-8 TEXT in the task dialog: the
//       task moves to its place and keeps its UID.
//   ical_tool read DATAFILE [--at yyyymmddThhmm]
//       loads the tasks as the program's start does, with the iCalendar file kept: the load
//       takes the file's changes since the last write (new tasks, done or removed ones archived
//       to the archive file beside the data file, changed texts and dates, conflicts), saves
//       and writes the file again. Prints "written" or "unchanged", then one line per task of
//       the list, "<dd.mm.yyyy or ->\t<text in UTF-8>"; a file that could not be read (wholly)
//       is told on the error output as "ical_tool: problem: <text>" (exit status still 0).
//
// Every command takes the file's changes first, as every load does. The base (the file as last
// written) lives in $XDG_CACHE_HOME/ormelo; without XDG_CACHE_HOME the tool uses the folder
// ".ical_tool-cache" beside the data file, so that runs on a test's files keep out of the home
// folder and later runs on the same files find it.
//
// The clock is fixed at 15.06.2024 10:00 (Helsinki), or at the --at moment. Prints "written"
// or "unchanged" for the iCalendar file; exits 1 with a message when something fails.
#include "lib/VornFiles.h"
#include "rtl/Cp1252.h"
#include "rtl/MemIniFile.h"
#include "support/FixedClock.h"
#include "tasks/ICalendar.h"
#include "tasks/ICalendarFile.h"
#include "tasks/TaskList.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The list's load and save (and the edit before it, when Index is not negative); false when
// the calendar could not be written.
bool Run(const std::string& DataFile, int32_t Index, const std::string& Text, bool ReadOnly = false) {
    const std::string Calendar = ICalendarFileName(DataFile);
    std::string Before;
    ReadWholeFile(Calendar, Before);
    TTaskList List(TTaskFiles{DataFile, ""});
    List.KeepICalendar(true);
    List.LoadTasks(true);
    if (Index >= 0)
        List.TodoCommand([Index] { return Index; },
                         [&Text](TTodo& Todo) {
                             Todo.Text = Text;
                             return mrTodoAccept;
                         },
                         [](const std::string&, const std::string&) { return true; });
    else if (!ReadOnly)
        List.SaveTasks();
    List.ICalendar()->Wait();
    std::string Problem;
    if (List.TakeICalendarProblem(Problem))
        std::fprintf(stderr, "ical_tool: problem: %s\n", Cp1252ToUtf8(Problem).c_str());
    std::string Name;
    TSaveResult Result;
    if (List.ICalendar()->TakeFailure(Name, Result)) {
        std::fprintf(stderr, "ical_tool: the iCalendar file failed at %s\n", SaveStepName(Result.Step));
        return false;
    }
    std::string After;
    ReadWholeFile(Calendar, After);
    // A write changes at least the stamps; an unchanged file was not written.
    std::puts(After != Before ? "written" : "unchanged");
    if (ReadOnly) {
        TTodo Todo;
        for (const std::string& Line : List.Lines()) {
            Todo.FromTaskLine(Line);
            std::printf("%s\t%s\n", Todo.Date == 0 ? "-" : DateToStr(Todo.Date).c_str(),
                        Cp1252ToUtf8(Todo.Text).c_str());
        }
    }
    return true;
}

int Usage() {
    std::fputs(
        "usage: ical_tool save DATAFILE [--at yyyymmddThhmm]\n"
        "       ical_tool edit DATAFILE INDEX TEXT [--at yyyymmddThhmm]\n"
        "       ical_tool read DATAFILE [--at yyyymmddThhmm]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> Args(argv + 1, argv + argc);
    FixedClock Clock;
    if (Args.size() >= 2 && Args[Args.size() - 2] == "--at") {
        const std::string& At = Args.back();
        if (At.size() != 13 || At[8] != 'T') return Usage();
        const auto Number = [&At](size_t From, size_t Count) {
            return static_cast<uint16_t>(std::atoi(At.substr(From, Count).c_str()));
        };
        Clock.Set(Number(0, 4), Number(4, 2), Number(6, 2), Number(9, 2), Number(11, 2));
        Args.resize(Args.size() - 2);
    }
    if (Args.size() >= 2 && !std::getenv("XDG_CACHE_HOME")) {
        const std::string& Data = Args[1];
        const size_t Slash = Data.rfind('/');
        std::string Folder = Slash == std::string::npos ? std::string(".") : Data.substr(0, Slash);
        if (Folder.empty()) Folder = "/";
        char Real[PATH_MAX];
        if (realpath(Folder.c_str(), Real))
            setenv("XDG_CACHE_HOME", (std::string(Real) + "/.ical_tool-cache").c_str(), 1);
    }
    try {
        if (Args.size() == 2 && Args[0] == "save") return Run(Args[1], -1, "") ? 0 : 1;
        if (Args.size() == 2 && Args[0] == "read") return Run(Args[1], -1, "", true) ? 0 : 1;
        if (Args.size() == 4 && Args[0] == "edit")
            return Run(Args[1], std::atoi(Args[2].c_str()), Utf8ToCp1252(Args[3])) ? 0 : 1;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "ical_tool: %s\n", E.what());
        return 1;
    }
    return Usage();
}
