// Drives the iCalendar writer and the UIDs on a data file as the program's save will, for the
// tests with outside readers (tests/ical/*.py):
//
//   ical_tool save DATAFILE [--at yyyymmddThhmm]
//       loads [ToDo] and [ToDoUID] into task lines with their UIDs, saves them back ([ToDoUID]
//       just before [ToDo]) and writes the iCalendar file beside the data file;
//   ical_tool edit DATAFILE INDEX TEXT [--at yyyymmddThhmm]
//       the same with the task at INDEX (from 0) given the UTF-8 TEXT first, as the task
//       dialog's edit does: the task moves to its place and keeps its UID.
//
// The clock is fixed at 15.06.2024 10:00 (Helsinki), or at the --at moment. Prints "written"
// or "unchanged" for the iCalendar file; exits 1 with a message when something fails.
#include "lib/VornFiles.h"
#include "rtl/Cp1252.h"
#include "rtl/MemIniFile.h"
#include "support/FixedClock.h"
#include "tasks/ICalendar.h"
#include "tasks/TaskUids.h"
#include "tasks/Todo.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const TodoSection = "ToDo";

// The task list as the program holds it: task lines, and a UID beside each.
struct TList {
    std::vector<std::string> Lines;
    TTaskUids Uids;
};

TList Load(const std::string& DataFile) {
    std::string Bytes;
    std::vector<std::string_view> Section, UidLines;
    ReadIniSection(DataFile, TodoSection, Bytes, Section);
    IniSectionOf(Bytes, TaskUidSection, UidLines);
    const TTaskMoment Moment = TTaskMoment::Current();
    TList List;
    std::vector<std::string_view> Entries;
    TTodo Todo;
    for (std::string_view Entry : Section) {
        Todo.FromTaskEntry(Entry);
        Entries.push_back(Entry);
        List.Lines.push_back(Todo.TaskLine(Moment));
    }
    List.Uids.Assign(Entries, UidLines);
    return List;
}

// The dialog's edit: the new text, the task moved to where an insert puts it, its UID carried.
void Edit(TList& List, int32_t Index, const std::string& Text) {
    const TTaskMoment Moment = TTaskMoment::Current();
    TTodo Todo;
    Todo.FromTaskLine(List.Lines.at(static_cast<size_t>(Index)), Moment);
    Todo.Text = Text;
    List.Lines.erase(List.Lines.begin() + Index);
    std::string Uid = List.Uids.Remove(Index);
    int32_t At = 0;
    while (At < static_cast<int32_t>(List.Lines.size()) &&
           !Todo.GoesBefore(List.Lines[static_cast<size_t>(At)], Moment))
        ++At;
    List.Lines.insert(List.Lines.begin() + At, Todo.TaskLine(Moment));
    List.Uids.Insert(At, std::move(Uid));
}

// The save: the data file with [ToDoUID] and [ToDo], then the iCalendar file.
bool Save(const TList& List, const std::string& DataFile) {
    const TTaskMoment Moment = TTaskMoment::Current();
    TMemIniFile Ini(DataFile);
    Ini.EraseSection(TodoSection);
    std::vector<std::string> Entries;
    TICalendarBuilder Calendar(ICalendarStampNow(), List.Lines.size());
    TTodo Todo;
    for (size_t I = 0; I < List.Lines.size(); ++I) {
        Todo.FromTaskLine(List.Lines[I], Moment);
        Entries.push_back(Todo.TaskEntry());
        Calendar.AddTask(List.Uids.Uid(static_cast<int32_t>(I)), Todo.Date, Todo.Text);
    }
    PutTaskUidSection(Ini, List.Uids.SectionLines(Entries));
    Ini.AppendSection(TodoSection, std::move(Entries));
    Ini.UpdateFile();
    const TICalendarWrite Write =
        WriteICalendarFile(ICalendarFileName(DataFile), Calendar.Finish(), CopyModeOf(DataFile));
    if (!Write.Result.Ok()) {
        std::fprintf(stderr, "ical_tool: the iCalendar file failed at %s\n", SaveStepName(Write.Result.Step));
        return false;
    }
    std::puts(Write.Written ? "written" : "unchanged");
    return true;
}

int Usage() {
    std::fputs(
        "usage: ical_tool save DATAFILE [--at yyyymmddThhmm]\n"
        "       ical_tool edit DATAFILE INDEX TEXT [--at yyyymmddThhmm]\n",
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
    try {
        if (Args.size() == 2 && Args[0] == "save") return Save(Load(Args[1]), Args[1]) ? 0 : 1;
        if (Args.size() == 4 && Args[0] == "edit") {
            TList List = Load(Args[1]);
            Edit(List, std::atoi(Args[2].c_str()), Utf8ToCp1252(Args[3]));
            return Save(List, Args[1]) ? 0 : 1;
        }
    } catch (const std::exception& E) {
        std::fprintf(stderr, "ical_tool: %s\n", E.what());
        return 1;
    }
    return Usage();
}
