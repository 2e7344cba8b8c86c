// The iCalendar file read back by the task list: each kind of change taken, conflicts, the other
// side's data kept byte for byte, bad files, no base, the writer leaving an outside change,
// checked against libical where the written file's reading by another program matters.
#include "tasks/ICalendarFormat.h"
#include "tasks/ICalendarMerge.h"

#include "lib/VornFiles.h"
#include "rtl/SysUtils.h"
#include "support/FixedClock.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedMsgBox.h"
#include "support/TempDir.h"
#include "tasks/ICalendar.h"
#include "tasks/ICalendarFile.h"
#include "tasks/TaskList.h"

#include <gtest/gtest.h>

#include <libical/ical.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a date with no time of day, the form the expected task dates take.
TDateTime D(int Y, int M, int Dd) { return EncodeDate(Y, M, Dd); }

// Body must end in CRLF, or be empty: END:VTODO follows it directly and would otherwise be glued
// to its last line.
std::string Todo(const std::string& Body) { return "BEGIN:VTODO\r\n" + Body + "END:VTODO\r\n"; }

// --- The task list taking the file's changes ----------------------------------------------------

const char* const ThreeTasks = "[ToDo]\r\n0=Soita\r\n20.06.2024=Kokous\r\n01.07.2024=Loma\r\n\r\n";

// The VTODO in Text whose SUMMARY line is Summary, changed by Edit.
std::string EditTodo(std::string Text, const std::string& Summary,
                     const std::function<std::string(std::string)>& Edit) {
    // The trailing CRLF makes the whole line match, so "Kokous" does not find a task already
    // renamed "Kokous klo 14".
    const size_t At = Text.find("SUMMARY:" + Summary + "\r\n");
    // A missing task leaves a note at the end of the text instead of an unchanged text, so a case
    // built on a wrong summary does not pass for a file nobody changed.
    if (At == std::string::npos) return Text + "(no " + Summary + ")";
    const size_t Begin = Text.rfind("BEGIN:VTODO\r\n", At);
    // 11 is the length of "END:VTODO\r\n", so Edit gets the block with its last line break. An
    // Edit that returns an empty string thus removes the task without leaving a blank line.
    const size_t End = Text.find("END:VTODO\r\n", At) + 11;
    return Text.substr(0, Begin) + Edit(Text.substr(Begin, End - Begin)) + Text.substr(End);
}

// Changes the first match and leaves later ones alone. The bad-file cases use this to put a task
// before the first VTODO, and InKokous hands over a single VTODO so that the first STATUS or DUE
// found is the right one.
std::string Replace(std::string Text, const std::string& From, const std::string& To) {
    const size_t At = Text.find(From);
    if (At == std::string::npos) return Text + "(no " + From + ")";
    return Text.replace(At, From.size(), To);
}

// The new text goes in just before the calendar's end, after the existing components. It need not
// be a VTODO: a bare property line placed here belongs to the calendar itself.
std::string AddTodos(const std::string& Text, const std::string& Todos) {
    return Replace(Text, "END:VCALENDAR\r\n", Todos + "END:VCALENDAR\r\n");
}

// The search moves on by one character, so overlapping matches count too. An empty Part would
// match at each position, which is why the bad-file test looks for Kept just in the cases that
// name one.
size_t Count(const std::string& Text, const std::string& Part) {
    size_t N = 0;
    for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++N;
    return N;
}

// Gives each test a task list of three tasks, with its settings, calendar, archive and cache in a
// temporary directory. A test changes the .ics with Outside, lets the list take it with Read, and
// compares Tasks, Archive and File.
class ICalendarTaken : public ::testing::Test {
protected:
    void SetUp() override {
        // SettingsFileName is global to the program, so the old value is kept here and put back in
        // TearDown. Otherwise later tests would run with a path into a deleted directory.
        Saved = SettingsFileName;
        SettingsFileName = Dir.File("Ormelin.cfg");
        Dir.Write("Ormelin.ini", ThreeTasks);
        // The calendar is switched on before the load, and Settle waits for the work the load
        // starts, so that a test's first File() finds the finished Ormelin.ics.
        List.KeepICalendar(true);
        List.LoadTasks(true);
        Settle();
    }
    void TearDown() override { SettingsFileName = Saved; }
    // Waits for the calendar's background work. Call it after whatever may start a write and
    // before looking at the file, or the comparison races with the writer.
    void Settle() { List.ICalendar()->Wait(); }
    std::string File() const { return TempDir::Read(Calendar); }
    // Replaces the whole calendar file behind the list's back, as another program would. The list
    // takes nothing from it until the next read or load.
    void Outside(const std::string& Text) const { Dir.Write("Ormelin.ics", Text); }
    // Reading can change the list and so lead to a write back; the wait covers both, and File()
    // afterwards shows the merged result.
    void Read() {
        List.ReadICalendar();
        Settle();
    }
    std::string Archive() const { return TempDir::Read(Dir.File("Ormelin.log")); }
    // The tasks as "dd.mm.yyyy text" ("-" undated), in list order.
    std::vector<std::string> Tasks() const {
        std::vector<std::string> Out;
        TTodo T;
        for (const std::string& Line : List.Lines()) {
            T.FromTaskLine(Line);
            // A date of 0 means the task is undated.
            Out.push_back((T.Date == 0 ? std::string("-") : DateToStr(T.Date)) + " " + T.Text);
        }
        return Out;
    }
    // The task dialog's accept with a new text and date for the task at Index.
    void EditInProgram(int32_t Index, const std::string& Text, TDateTime Date) {
        // Index is the position in the list as it stands now. A new date can move the task: an
        // undated task at 0 that gets 16.06.2024 lands behind the undated "Soita", and the next
        // edit must use 1.
        List.TodoCommand([Index] { return Index; },
                         [&](TTodo& T) {
                             T.Text = Text;
                             T.Date = Date;
                             return mrTodoAccept;
                         },
                         [](const std::string&, const std::string&) { return true; });
        Settle();
    }
    // Takes the waiting message, so a second call gives an empty string unless a new problem has
    // come up. Keep the result if it is needed twice.
    std::string Problem() {
        std::string Text;
        return List.TakeICalendarProblem(Text) ? Text : std::string();
    }

    // Members are built in this order and destroyed in reverse. Dir must come before Cache,
    // Calendar and List, which take paths from it, and List stays last so that it is gone before
    // its directory, clock and cache setting.
    FixedClock Clock;  // 15.06.2024 10:00
    ScriptedMsgBox Boxes;
    TempDir Dir;
    // What the list remembers of the last agreed calendar goes under this directory, which keeps
    // the tests apart from each other and from the user's own cache. The test without a base
    // deletes it.
    ScopedEnv Cache{"XDG_CACHE_HOME", Dir.File("cache")};
    std::string Calendar = Dir.File("Ormelin.ics");
    std::string Saved;
    TTaskList List{TTaskFiles{Dir.File("Ormelin.ini"), ""}};
};

// Change gets the calendar as the program wrote it and returns what the other side leaves. Tasks
// and Archive are the complete list and the complete archive expected afterwards, not just the
// differences.
struct ChangeCase {
    const char* Name;
    std::function<std::string(const std::string&)> Change;
    std::vector<std::string> Tasks;
    std::string Archive;
};

// GoogleTest prints a failing parameter through this operator; without it the message would show
// the bytes of the struct.
std::ostream& operator<<(std::ostream& Out, const ChangeCase& C) { return Out << C.Name; }

class ICalendarChange : public ICalendarTaken, public ::testing::WithParamInterface<ChangeCase> {};

// Turns an edit of one VTODO into an edit of the whole file. Edit is captured by value because the
// returned function outlives this call; the same holds for the texts in Adding and Swap.
std::function<std::string(const std::string&)> InKokous(std::function<std::string(std::string)> Edit) {
    return [Edit](const std::string& Text) { return EditTodo(Text, "Kokous", Edit); };
}
std::function<std::string(const std::string&)> Adding(const std::string& Todos) {
    return [Todos](const std::string& Text) { return AddTodos(Text, Todos); };
}
std::function<std::string(std::string)> Swap(const std::string& From, const std::string& To) {
    return [From, To](std::string V) { return Replace(V, From, To); };
}

TEST_P(ICalendarChange, IsTakenSavedAndWrittenBack) {
    const ChangeCase& C = GetParam();
    // The text is kept because the change is worked out from it a second time below, after the
    // file itself has been rewritten.
    const std::string Before = File();
    Outside(C.Change(Before));
    Read();
    EXPECT_EQ(Tasks(), C.Tasks);
    EXPECT_EQ(Archive(), C.Archive);
    EXPECT_EQ(Problem(), "");
    // Saved: a new load gives the same; written back: a second read changes nothing.
    const std::string Written = File();
    // This load reads the saved task file and meets the calendar just written. If a change had
    // been taken but not remembered as agreed, it would be applied or archived again here.
    List.LoadTasks(true);
    Settle();
    EXPECT_EQ(Tasks(), C.Tasks);
    EXPECT_EQ(Archive(), C.Archive);
    EXPECT_EQ(File(), Written);
    // The file holds the list's tasks, one VTODO each, and keeps its done ones as they stood.
    EXPECT_EQ(Count(Written, "STATUS:NEEDS-ACTION"), C.Tasks.size());
    // This string hides the fixture's Outside method for the rest of the test. It holds the same
    // text that was put in the file, as Change depends on nothing but its argument.
    const std::string Outside = C.Change(Before);
    for (size_t At = Outside.find("BEGIN:VTODO"); At != std::string::npos; At = Outside.find("BEGIN:VTODO", At + 1)) {
        const std::string Block = Outside.substr(At, Outside.find("END:VTODO", At) + 11 - At);
        // "COMPLETED" matches both STATUS:COMPLETED and a COMPLETED: date. Such a block must be in
        // the written file exactly once, byte for byte; in the cases that leave no done task the
        // condition is never met.
        if (Block.find("COMPLETED") != std::string::npos || Block.find("CANCELLED") != std::string::npos) {
            EXPECT_EQ(Count(Written, Block), 1u) << Block;
        }
    }
}

// Finishing, cancelling or removing a known task archives it, while a task that arrives already
// done is neither listed nor archived. NewUtc turns 22:30 UTC on 24 June into local time, hence
// 25.06.2024, but 23:30 on 25 June with a TZID keeps its written date. NewUtc also expects UTF-8
// C3 B6 as the single byte F6. CompletedDate drops the STATUS line, so the COMPLETED date alone
// must count as done.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ICalendarChange,
    ::testing::Values(
        ChangeCase{"NewWithDue",
                   Adding(Todo("UID:puhelin-1\r\nSUMMARY:Osta maitoa\r\nDUE;VALUE=DATE:20240618\r\n")),
                   {"- Soita", "18.06.2024 Osta maitoa", "20.06.2024 Kokous", "01.07.2024 Loma"},
                   ""},
        ChangeCase{"NewFromStartInZone",
                   Adding(Todo("UID:puhelin-1\r\nSUMMARY:Matka\r\nDTSTART;TZID=Europe/Berlin:20240625T233000\r\n")),
                   {"- Soita", "20.06.2024 Kokous", "25.06.2024 Matka", "01.07.2024 Loma"},
                   ""},
        ChangeCase{"NewUtc",
                   Adding(Todo("UID:puhelin-1\r\nSUMMARY:Y\xC3\xB6\r\nDUE:20240624T223000Z\r\n")),
                   {"- Soita", "20.06.2024 Kokous", "25.06.2024 Y\xF6", "01.07.2024 Loma"},
                   ""},
        ChangeCase{"NewUndated",
                   Adding(Todo("UID:puhelin-1\r\nSUMMARY:Joskus\r\n")),
                   {"- Joskus", "- Soita", "20.06.2024 Kokous", "01.07.2024 Loma"},
                   ""},
        ChangeCase{"NewButDone",
                   Adding(Todo("UID:puhelin-1\r\nSUMMARY:Tehty\r\nSTATUS:COMPLETED\r\n")),
                   {"- Soita", "20.06.2024 Kokous", "01.07.2024 Loma"},
                   ""},
        ChangeCase{"Completed",
                   InKokous(Swap("STATUS:NEEDS-ACTION", "STATUS:COMPLETED")),
                   {"- Soita", "01.07.2024 Loma"},
                   "20.06.2024\tTo\tKokous\r\n"},
        ChangeCase{"Cancelled",
                   InKokous(Swap("STATUS:NEEDS-ACTION", "STATUS:CANCELLED")),
                   {"- Soita", "01.07.2024 Loma"},
                   "20.06.2024\tTo\tKokous\r\n"},
        ChangeCase{"CompletedDate",
                   InKokous(Swap("STATUS:NEEDS-ACTION\r\n", "COMPLETED:20240615T060000Z\r\n")),
                   {"- Soita", "01.07.2024 Loma"},
                   "20.06.2024\tTo\tKokous\r\n"},
        ChangeCase{"Removed",
                   InKokous([](std::string) { return std::string(); }),
                   {"- Soita", "01.07.2024 Loma"},
                   "20.06.2024\tTo\tKokous\r\n"},
        ChangeCase{"SummaryChanged",
                   InKokous(Swap("SUMMARY:Kokous", "SUMMARY:Palaveri")),
                   {"- Soita", "20.06.2024 Palaveri", "01.07.2024 Loma"},
                   ""},
        ChangeCase{"DueChanged",
                   InKokous(Swap("DUE;VALUE=DATE:20240620", "DUE;VALUE=DATE:20240705")),
                   {"- Soita", "01.07.2024 Loma", "05.07.2024 Kokous"},
                   ""},
        ChangeCase{"DueRemoved",
                   InKokous(Swap("DUE;VALUE=DATE:20240620\r\n", "")),
                   {"- Kokous", "- Soita", "01.07.2024 Loma"},
                   ""}),
    [](const ::testing::TestParamInfo<ChangeCase>& Info) { return std::string(Info.param.Name); });

// A conflict: the task changed in the program while the file changed it too.
struct ConflictCase {
    const char* Name;
    std::function<std::string(const std::string&)> FileChange;
    // Runs after the file was changed but before the list reads it. It must save its own change,
    // as the deleting case does with SaveTasks, since the test only waits afterwards.
    std::function<void(TTaskList&)> ProgramChange;
    std::vector<std::string> Tasks;
    std::string Archive;
};

std::ostream& operator<<(std::ostream& Out, const ConflictCase& C) { return Out << C.Name; }

class ICalendarConflict : public ICalendarTaken, public ::testing::WithParamInterface<ConflictCase> {};

// Changes the text of the task at index 1, which is "Kokous" in the starting list, and leaves the
// date alone. It does not wait for the writer; the caller has to call Settle.
void EditKokous(TTaskList& List) {
    List.TodoCommand([] { return 1; },
                     [](TTodo& T) {
                         T.Text = "Kokous klo 14";
                         return mrTodoAccept;
                     },
                     [](const std::string&, const std::string&) { return true; });
}

TEST_P(ICalendarConflict, TheProgramsVersionStaysAndTheFilesGoesToTheArchive) {
    const ConflictCase& C = GetParam();
    // The file's change comes first, so the save below meets a calendar that differs from the one
    // last written. In the opposite order there would be no unread change for the writer to
    // respect.
    Outside(C.FileChange(File()));
    const std::string Changed = File();
    C.ProgramChange(List);
    Settle();
    EXPECT_EQ(File(), Changed) << "the outside change is not written over before it is read";
    Read();
    EXPECT_EQ(Tasks(), C.Tasks);
    EXPECT_EQ(Archive(), C.Archive);
    // The program's version is written back, and a second read changes nothing.
    EXPECT_EQ(Count(File(), "BEGIN:VTODO"), C.Tasks.size());
    const std::string Written = File();
    // The conflict must count as settled after the first read. If the old base were still used,
    // the same version would be archived a second time.
    Read();
    EXPECT_EQ(File(), Written);
    EXPECT_EQ(Archive(), C.Archive);
}

// The start of an archive line for a conflict over "Kokous". The text from the file follows the
// mark, so the user can still find what the other side had written.
const std::string Conflicted = std::string("20.06.2024\tTo\t") + ICalendarConflictMark;

// The archive gets the file's version, "Palaveri" or the finished "Kokous", even where the program
// deleted the task. It gets nothing when the file removed the task, as there is no text to save,
// nor when both sides made the same change, as nothing is lost.
INSTANTIATE_TEST_SUITE_P(Cases, ICalendarConflict,
                         ::testing::Values(ConflictCase{"BothChangedTheText",
                                                        InKokous(Swap("SUMMARY:Kokous", "SUMMARY:Palaveri")),
                                                        EditKokous,
                                                        {"- Soita", "20.06.2024 Kokous klo 14", "01.07.2024 Loma"},
                                                        Conflicted + "Palaveri\r\n"},
                                           ConflictCase{"DoneThereChangedHere",
                                                        InKokous(Swap("STATUS:NEEDS-ACTION", "STATUS:COMPLETED")),
                                                        EditKokous,
                                                        {"- Soita", "20.06.2024 Kokous klo 14", "01.07.2024 Loma"},
                                                        Conflicted + "Kokous\r\n"},
                                           ConflictCase{"ChangedThereDeletedHere",
                                                        InKokous(Swap("SUMMARY:Kokous", "SUMMARY:Palaveri")),
                                                        [](TTaskList& L) {
                                                            L.DeleteTask(1, true);
                                                            L.SaveTasks();
                                                        },
                                                        {"- Soita", "01.07.2024 Loma"},
                                                        Conflicted + "Palaveri\r\n"},
                                           ConflictCase{"RemovedThereChangedHere",
                                                        InKokous([](std::string) { return std::string(); }),
                                                        EditKokous,
                                                        {"- Soita", "20.06.2024 Kokous klo 14", "01.07.2024 Loma"},
                                                        ""},
                                           ConflictCase{"SameChangeOnBothSides",
                                                        InKokous(Swap("SUMMARY:Kokous", "SUMMARY:Kokous klo 14")),
                                                        EditKokous,
                                                        {"- Soita", "20.06.2024 Kokous klo 14", "01.07.2024 Loma"},
                                                        ""}),
                         [](const ::testing::TestParamInfo<ConflictCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// The file's text parsed by libical, with the RFC's rules checked (each breach noted as an
// error property); null when it does not parse.
std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> Libical(const std::string& Text) {
    // The pointer owns the whole component tree. Components reached by iterating over it are not
    // to be freed separately and are valid only while it lives.
    std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> Parsed(icalparser_parse_string(Text.c_str()),
                                                                    icalcomponent_free);
    if (Parsed) icalrestriction_check(Parsed.get());
    return Parsed;
}

// Done in the file in every way a phone marks it, while the program changed the task: the
// program's version wins and is written open, without the marks of done, so that the file says
// one thing and a later outside change of the task is taken, as for any other task.
TEST_F(ICalendarTaken, AConflictOverADoneTaskIsWrittenOpenAndALaterRenameIsTaken) {
    // A single STATUS line becomes three marks of done plus a PRIORITY, which has nothing to do
    // with being done and must survive the clean-up.
    Outside(InKokous(Swap("STATUS:NEEDS-ACTION\r\n",
                          "STATUS:COMPLETED\r\nCOMPLETED:20240615T060000Z\r\nPERCENT-COMPLETE:100\r\n"
                          "PRIORITY:2\r\n"))(File()));
    EditKokous(List);
    Settle();
    Read();
    EXPECT_EQ(Tasks(), (std::vector<std::string>{"- Soita", "20.06.2024 Kokous klo 14", "01.07.2024 Loma"}));
    EXPECT_EQ(Archive(), Conflicted + "Kokous\r\n");
    const std::string Written = File();
    // Looks for the bare word, so it rules out both the status value and the COMPLETED date.
    EXPECT_EQ(Count(Written, "COMPLETED"), 0u) << Written;
    EXPECT_EQ(Count(Written, "PERCENT-COMPLETE"), 0u) << Written;
    EXPECT_EQ(Count(Written, "PRIORITY:2\r\n"), 1u) << "the other side's own property stays";
    // First the program's own reader is asked, then libical, so that a mistake shared by the
    // program's writer and reader does not go unnoticed.
    for (const TICalTodo& T : ReadICalendarText(Written).Todos) EXPECT_FALSE(T.Done) << T.Uid;
    // libical, another reader, sees it open, with no breach of the RFC's rules.
    const auto Parsed = Libical(Written);
    ASSERT_NE(Parsed.get(), nullptr);
    EXPECT_EQ(icalcomponent_count_errors(Parsed.get()), 0) << Written;
    for (icalcomponent* T = icalcomponent_get_first_component(Parsed.get(), ICAL_VTODO_COMPONENT); T;
         T = icalcomponent_get_next_component(Parsed.get(), ICAL_VTODO_COMPONENT))
        EXPECT_EQ(icalcomponent_get_status(T), ICAL_STATUS_NEEDSACTION);

    // Renamed there later: taken, as a task never marked done would be.
    Outside(
        EditTodo(File(), "Kokous klo 14", Swap("SUMMARY:Kokous klo 14", "SUMMARY:Hammasl\xC3\xA4\xC3\xA4k\xC3\xA4ri")));
    // The rename is found under "Kokous klo 14" because the program's version is in the file by
    // now. Taking it without a new conflict shows that the base was brought up to date when the
    // first one was settled.
    Read();
    EXPECT_EQ(Tasks(), (std::vector<std::string>{"- Soita", "20.06.2024 Hammasl\xE4\xE4k\xE4ri", "01.07.2024 Loma"}));
    EXPECT_EQ(Archive(), Conflicted + "Kokous\r\n") << "nothing more archived";
}

// What the other side keeps in a VTODO: all of it but UID, DTSTAMP, SUMMARY, STATUS and DUE.
const std::string OtherSide =
    "DESCRIPTION:Pitk\xC3\xA4 kuvaus\\, joka on taitettu kahdelle riville\\, koska se on pidempi kuin seitsem\r\n "
    "\xC3\xA4nkymment\xC3\xA4viisi tavua\r\n"
    "PRIORITY:1\r\n"
    "CATEGORIES:Ty\xC3\xB6,Kokoukset\r\n"
    "RRULE:FREQ=WEEKLY;BYDAY=TH\r\n"
    "X-APPLE-SORT-ORDER:42\r\n"
    "X-MOZ-GENERATION:3\r\n"
    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Muistutus\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";

TEST_F(ICalendarTaken, TheOtherSidesDataIsKeptByteForByte) {
    // The new DUE adds a time and a zone but stays on 20 June, so the list sees no change of date.
    // OtherSide goes in as one block with a folded line, and finding it whole later checks its
    // order and folding as well as its content.
    Outside(InKokous([](std::string V) {
        V = Replace(V, "DUE;VALUE=DATE:20240620\r\n", "DUE;TZID=Europe/Helsinki:20240620T170000\r\n");
        return Replace(V, "END:VTODO", OtherSide + "END:VTODO");
    })(File()));
    Read();
    EXPECT_EQ(Count(File(), OtherSide), 1u);
    EXPECT_EQ(Count(File(), "DUE;TZID=Europe/Helsinki:20240620T170000\r\n"), 1u);

    // Another task changed in the program, then this one's text: kept each time, and the DUE
    // line too while the date stays.
    EditInProgram(0, "Soita pankkiin", 0);
    EXPECT_EQ(Count(File(), OtherSide), 1u);
    // The date passed in equals the one in the list, so only SUMMARY may be rewritten. A writer
    // that rebuilt DUE on any edit would lose the 17:00 and the zone here.
    EditInProgram(1, "Kokous klo 17", D(2024, 6, 20));
    EXPECT_EQ(Count(File(), OtherSide), 1u);
    EXPECT_EQ(Count(File(), "SUMMARY:Kokous klo 17\r\n"), 1u);
    EXPECT_EQ(Count(File(), "DUE;TZID=Europe/Helsinki:20240620T170000\r\n"), 1u);
    // A new date replaces the DUE line.
    EditInProgram(1, "Kokous klo 17", D(2024, 6, 21));
    EXPECT_EQ(Count(File(), OtherSide), 1u);
    EXPECT_EQ(Count(File(), "DUE;TZID"), 0u);
    EXPECT_EQ(Count(File(), "DUE;VALUE=DATE:20240621\r\n"), 1u);

    // Another reader, libical, reads the file whole: the alarm, the repeat rule, no error.
    const std::string Text = File();
    const auto Parsed = Libical(Text);
    ASSERT_NE(Parsed.get(), nullptr);
    EXPECT_EQ(icalcomponent_count_errors(Parsed.get()), 0) << Text;
    int Alarms = 0, Rules = 0;
    for (icalcomponent* T = icalcomponent_get_first_component(Parsed.get(), ICAL_VTODO_COMPONENT); T;
         T = icalcomponent_get_next_component(Parsed.get(), ICAL_VTODO_COMPONENT)) {
        // Counts what sits directly in each VTODO. Only "Kokous" was given an alarm and a rule, so
        // the totals below must be 1 even though all tasks are visited.
        Alarms += icalcomponent_count_components(T, ICAL_VALARM_COMPONENT);
        Rules += icalcomponent_count_properties(T, ICAL_RRULE_PROPERTY);
    }
    EXPECT_EQ(Alarms, 1);
    EXPECT_EQ(Rules, 1);
}

TEST_F(ICalendarTaken, SeveralProdidsReadOneWrittenOtherComponentsKept) {
    // The zone "Oma" is defined by the calendar itself, with a fixed offset of two hours. The DUE
    // of the new task refers to it and must be understood, unlike the unknown zone in the bad-file
    // cases, which is reported as a problem.
    const std::string Zone =
        "BEGIN:VTIMEZONE\r\nTZID:Oma\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0200\r\n"
        "TZOFFSETTO:+0200\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    const std::string Event =
        "BEGIN:VEVENT\r\nUID:tapahtuma\r\nDTSTAMP:20240601T000000Z\r\nDTSTART;TZID=Oma:20240620T100000\r\n"
        "SUMMARY:Juhlat\r\nEND:VEVENT\r\n";
    // Two foreign PRODID lines go in, though the standard allows one in a calendar. The read has
    // to put up with them, and the written file must be back to the program's own.
    std::string Text = Replace(File(), "VERSION:2.0\r\n",
                               "VERSION:2.0\r\nPRODID:-//Synkka//1//EN\r\nPRODID:-//Synkka//2//EN\r\n"
                               "X-WR-CALNAME:Teht\xC3\xA4v\xC3\xA4t\r\n" +
                                   Zone + Event);
    Outside(AddTodos(Text, Todo("UID:uusi\r\nSUMMARY:Uusi\r\nDUE;TZID=Oma:20240622T100000\r\n")));
    Read();
    EXPECT_EQ(Tasks(),
              (std::vector<std::string>{"- Soita", "20.06.2024 Kokous", "22.06.2024 Uusi", "01.07.2024 Loma"}));
    EXPECT_EQ(Problem(), "");
    const std::string Written = File();
    EXPECT_EQ(Count(Written, "PRODID:"), 1u);
    EXPECT_EQ(Count(Written, "PRODID:-//Ormelo//"), 1u);
    EXPECT_EQ(Count(Written, Zone), 1u);
    EXPECT_EQ(Count(Written, Event), 1u);
    EXPECT_EQ(Count(Written, "X-WR-CALNAME:Teht\xC3\xA4v\xC3\xA4t\r\n"), 1u);
}

TEST_F(ICalendarTaken, ASummaryCodePage1252CannotHoldIsKeptUntilTheTextChanges) {
    // The bytes E2 98 95 are a character that Windows code page 1252 lacks, so the list can only
    // show "?" in its place. Writing the list's text back blindly would destroy the original.
    const std::string Summary = "SUMMARY:Kahvi \xE2\x98\x95 Liisan kanssa\r\n";
    Outside(AddTodos(File(), Todo("UID:kahvi\r\n" + Summary)));
    Read();
    EXPECT_EQ(Tasks()[0], "- Kahvi ? Liisan kanssa");
    EXPECT_EQ(Count(File(), Summary), 1u);
    // With the undated "Kahvi" task in front, "Loma" is at index 3.
    EditInProgram(3, "Loma alkaa", D(2024, 7, 1));  // another task
    EXPECT_EQ(Count(File(), Summary), 1u);
    // The text is passed just as the list shows it, question mark included, so it counts as
    // unchanged and the original SUMMARY must stay although DUE is written.
    EditInProgram(0, "Kahvi ? Liisan kanssa", D(2024, 6, 16));  // the date only
    EXPECT_EQ(Count(File(), Summary), 1u);
    // The date given in the last step moved the task behind "Soita", from index 0 to 1.
    EditInProgram(1, "Kahvi Liisan kanssa", D(2024, 6, 16));  // its text
    EXPECT_EQ(Count(File(), "\xE2\x98\x95"), 0u);
    EXPECT_EQ(Count(File(), "SUMMARY:Kahvi Liisan kanssa\r\n"), 1u);
}

// A bad file: what can be read is taken, the rest changes nothing, the user is told once.
struct BadCase {
    const char* Name;
    std::function<std::string(const std::string&)> Change;
    std::vector<std::string> Tasks;
    bool Rewritten;    // the file is written again (it could be read as a whole)
    std::string Kept;  // a part the written file keeps as it stood
};

std::ostream& operator<<(std::ostream& Out, const BadCase& C) { return Out << C.Name; }

class ICalendarBadFile : public ICalendarTaken, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ICalendarBadFile, TakesTheRestTellsOnceAndKeepsTheFile) {
    const BadCase& C = GetParam();
    const std::string Bad = C.Change(File());
    Outside(Bad);
    Read();
    EXPECT_EQ(Tasks(), C.Tasks);
    EXPECT_EQ(Archive(), "") << "nothing archived for what could not be read";
    // Held in a variable because Problem() takes the message away, and the failure text needs it
    // too.
    const std::string Told = Problem();
    // Checks the introduction with the full path of the file; the reason that follows the colon is
    // left open.
    EXPECT_NE(Told.find("iCalendar-tiedostoa\n" + Calendar + "\nei voitu lukea kokonaan:\n"), std::string::npos)
        << Told;
    // Not again for the same content, at a load or a read.
    List.LoadTasks(true);
    Settle();
    Read();
    EXPECT_EQ(Problem(), "");
    EXPECT_EQ(Tasks(), C.Tasks);
    // A save of the program leaves a file that cannot be read as a whole.
    EditInProgram(0, "Soita pankkiin", 0);
    if (C.Rewritten) {
        EXPECT_NE(File(), Bad);
        EXPECT_EQ(Count(File(), C.Kept), 1u);
        EXPECT_EQ(Count(File(), "SUMMARY:Soita pankkiin\r\n"), 1u);
    } else {
        // Writing would drop whatever the program could not read, so even a change made in the
        // program has to wait outside such a file.
        EXPECT_EQ(File(), Bad);
    }
    EXPECT_EQ(Archive(), "");
}

// Its date puts it between "Soita" and "Kokous". Placed beside the damage, it shows whether the
// readable part of a bad file is still taken.
const std::string NewTask = Todo("UID:uusi\r\nSUMMARY:Uusi\r\nDUE;VALUE=DATE:20240616\r\n");
const std::vector<std::string> Unchanged = {"- Soita", "20.06.2024 Kokous", "01.07.2024 Loma"};
const std::vector<std::string> WithNew = {"- Soita", "16.06.2024 Uusi", "20.06.2024 Kokous", "01.07.2024 Loma"};
const std::string NoUid = Todo("SUMMARY:Kuka\r\nPRIORITY:1\r\n");
// Apart from the million-character description this is a normal task with a UID, so its length
// alone is what keeps it out of the list.
const std::string LongTask = Todo("UID:pitka\r\nDESCRIPTION:" + std::string(1000000, 'x') + "\r\n");

// The same million characters count differently by place: inside a task they cost that task alone
// and the file is still rewritten, on a line of the calendar the tasks are taken but the file is
// left. Huge adds 10 << 20, that is 10,485,760 characters, and then nothing is taken, not even the
// valid new task.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ICalendarBadFile,
    ::testing::Values(
        BadCase{"NotICalendar", [](const std::string&) { return std::string("<html>Virhe 502</html>\r\n"); }, Unchanged,
                false, ""},
        BadCase{"CutShortInATask",
                [](const std::string& T) {
                    // The new task is read; Loma, after the cut, is not archived as gone.
                    const std::string Added = AddTodos(Replace(T, "BEGIN:VTODO", NewTask + "BEGIN:VTODO"), "");
                    // The cut falls inside the VTODO of "Loma", after its BEGIN and before its
                    // SUMMARY. A task missing from a truncated file must not be mistaken for one
                    // the other side removed.
                    return Added.substr(0, Added.find("SUMMARY:Loma"));
                },
                WithNew, false, ""},
        BadCase{
            "Huge",
            [](const std::string& T) { return AddTodos(T, NewTask + "X-PAD:" + std::string(10 << 20, 'x') + "\r\n"); },
            Unchanged, false, ""},
        BadCase{
            "MillionCharacterLineOfTheCalendar",
            [](const std::string& T) { return AddTodos(T, NewTask + "X-PAD:" + std::string(1000000, 'x') + "\r\n"); },
            WithNew, false, ""},
        BadCase{"MillionCharacterLineInATask", Adding(NewTask + LongTask), WithNew, true, LongTask},
        BadCase{"TaskWithoutUid", Adding(NewTask + NoUid), WithNew, true, NoUid},
        BadCase{"Month13",
                [](const std::string& T) {
                    // The unreadable date must neither clear nor move the task: "Kokous" stays on
                    // 20.06.2024 in the list and its odd DUE line stays in the file.
                    return AddTodos(InKokous(Swap("DUE;VALUE=DATE:20240620", "DUE;VALUE=DATE:20241320"))(T), NewTask);
                },
                WithNew, true, "DUE;VALUE=DATE:20241320\r\n"},
        BadCase{"UnknownZone",
                [](const std::string& T) {
                    // The day, 25 June, could be read from the value, but without a known zone it
                    // is not used and the list keeps 20 June.
                    return AddTodos(
                        InKokous(Swap("DUE;VALUE=DATE:20240620", "DUE;TZID=Mars/Olympus:20240625T100000"))(T), NewTask);
                },
                WithNew, true, "DUE;TZID=Mars/Olympus:20240625T100000\r\n"}),
    [](const ::testing::TestParamInfo<BadCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ICalendarTaken, WithoutABaseTheFilesValuesAreTakenAndNothingIsArchived) {
    // The first start after the update, or a lost cache.
    std::filesystem::remove_all(Dir.File("cache"));
    std::string Text = InKokous(Swap("SUMMARY:Kokous", "SUMMARY:Palaveri"))(File());
    // "Loma" is missing from the file but not from the list. Without a base it cannot be told
    // whether it was removed there or added here, so it is kept, not archived, and written back.
    Text = EditTodo(Text, "Loma", [](std::string) { return std::string(); });
    Outside(AddTodos(Text, NewTask));
    TTaskList Fresh{TTaskFiles{Dir.File("Ormelin.ini"), ""}};
    Fresh.KeepICalendar(true);
    // No separate read is asked for: loading alone takes the file's new task and changed text.
    Fresh.LoadTasks(true);
    // Settle and Tasks work on the fixture's List, so the wait and the loop below are spelled out
    // for Fresh.
    Fresh.ICalendar()->Wait();
    std::vector<std::string> Got;
    TTodo T;
    for (const std::string& Line : Fresh.Lines()) {
        T.FromTaskLine(Line);
        Got.push_back((T.Date == 0 ? std::string("-") : DateToStr(T.Date)) + " " + T.Text);
    }
    EXPECT_EQ(Got, (std::vector<std::string>{"- Soita", "16.06.2024 Uusi", "20.06.2024 Palaveri", "01.07.2024 Loma"}));
    EXPECT_EQ(Archive(), "");
    EXPECT_EQ(Count(File(), "BEGIN:VTODO"), 4u) << "written from the list";
}

TEST_F(ICalendarTaken, TheWriterLeavesAnOutsideChangeUntilItIsRead) {
    const std::string Changed = InKokous(Swap("SUMMARY:Kokous", "SUMMARY:Palaveri"))(File());
    Outside(Changed);
    TTodo New;
    New.Text = "Oma";
    // The new task changes the list while "Palaveri" is still unread in the file. A plain write
    // would put "Kokous" back and lose the rename.
    List.InsertTask(New);
    Settle();
    EXPECT_EQ(File(), Changed);
    EXPECT_EQ(List.ICalendar()->Failing(), false) << "left, not failed";
    // The read merges both sides: the rename comes in, and "Oma", which the writer held back, goes
    // out with it.
    Read();
    EXPECT_EQ(Tasks(), (std::vector<std::string>{"- Oma", "- Soita", "20.06.2024 Palaveri", "01.07.2024 Loma"}));
    EXPECT_EQ(Count(File(), "SUMMARY:Palaveri\r\n"), 1u);
    EXPECT_EQ(Count(File(), "SUMMARY:Oma\r\n"), 1u);
}

TEST_F(ICalendarTaken, AReadDuringACommandWaitsForItsEnd) {
    Outside(InKokous(Swap("STATUS:NEEDS-ACTION", "STATUS:COMPLETED"))(File()));
    // Stands for a command in progress, which may hold the index of a line. Taking the finished
    // "Kokous" out now would shift "Loma" from index 2 to 1 under it.
    TTaskListBusy Guard(List);
    List.ReadICalendar();
    EXPECT_EQ(Tasks().size(), 3u) << "the line a command is about to change stays";
    // The read asked for above was put off, not dropped: it runs after the release without a
    // second call, and Settle waits for its result.
    Guard.Release();
    Settle();
    EXPECT_EQ(Tasks(), (std::vector<std::string>{"- Soita", "01.07.2024 Loma"}));
    EXPECT_EQ(Archive(), "20.06.2024\tTo\tKokous\r\n");
}

}  // namespace
