// The iCalendar file kept by the task list: off by default, the setting, the UIDs through the
// commands, the writes at save and load, a file that cannot be written, and turning it off.
#include "tasks/ICalendarFile.h"

#include "lib/VornFiles.h"
#include "lib/VornWin.h"
#include "rtl/MemIniFile.h"
#include "support/FixedClock.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedMsgBox.h"
#include "support/ScriptedWriter.h"
#include "support/TempDir.h"
#include "support/WindowNotices.h"
#include "tasks/ICalendar.h"
#include "tasks/TaskList.h"
#include "tasks/TaskUids.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TDateTime D(int Y, int M, int Dd) { return EncodeDate(Y, M, Dd); }

TTodo Task(TDateTime Date, const std::string& Text) {
    TTodo T;
    T.Date = Date;
    T.Text = Text;
    return T;
}

const char* const ThreeTasks =
    "[Asetus]\r\nFont=Arial\r\n\r\n[ToDo]\r\n0=Soita\r\n20.06.2024=Kokous\r\n01.07.2024=Loma\r\n\r\n";

// The user's answer to every question: OK.
bool Yes(const std::string&, const std::string&) { return true; }

// The UID of each SUMMARY in a calendar's text, by the summary.
std::map<std::string, std::string> UidsBySummary(const std::string& Calendar) {
    std::map<std::string, std::string> Result;
    std::string Uid;
    size_t Start = 0;
    while (Start < Calendar.size()) {
        size_t End = Calendar.find("\r\n", Start);
        if (End == std::string::npos) End = Calendar.size();
        const std::string Line = Calendar.substr(Start, End - Start);
        if (Line.rfind("UID:", 0) == 0) Uid = Line.substr(4);
        if (Line.rfind("SUMMARY:", 0) == 0) Result[Line.substr(8)] = Uid;
        Start = End + 2;
    }
    return Result;
}

class ICalendarSave : public ::testing::Test {
protected:
    void SetUp() override {
        Saved = SettingsFileName;
        SettingsFileName = Dir.File("Ormelin.cfg");
    }
    void TearDown() override { SettingsFileName = Saved; }
    void Load(const std::string& Bytes) {
        Dir.Write("Ormelin.ini", Bytes);
        List.LoadTasks(true);
        Settle();
    }
    // Waits for the writer's thread when the file is kept.
    void Settle() {
        if (List.ICalendar()) List.ICalendar()->Wait();
    }
    std::string ReadData() const { return TempDir::Read(Data); }
    std::string ReadCalendar() const { return TempDir::Read(Calendar); }
    std::map<std::string, std::string> Uids() const { return UidsBySummary(ReadCalendar()); }
    // The section's lines in the data file.
    std::vector<std::string> SectionOfData() const {
        const std::string Bytes = ReadData();
        std::vector<std::string_view> Lines;
        IniSectionOf(Bytes, TaskUidSection, Lines);
        return {Lines.begin(), Lines.end()};
    }

    FixedClock Clock;  // 15.06.2024 10:00
    ScriptedMsgBox Boxes;
    TempDir Dir;
    // The calendar's base goes to a cache folder of the test's own.
    ScopedEnv Cache{"XDG_CACHE_HOME", Dir.File("cache")};
    std::string Data = Dir.File("Ormelin.ini");
    std::string Calendar = Dir.File("Ormelin.ics");
    std::string Saved;
    TTaskList List{TTaskFiles{Data, ""}};
};

TEST_F(ICalendarSave, SettingOffWhenMissingOrZeroOnWhenOneWrittenOnlyWhenChanged) {
    EXPECT_FALSE(ICalendarOn());
    SetICalendarOn(false);
    EXPECT_FALSE(TempDir::Exists(SettingsFileName)) << "no change, no write";
    SetICalendarOn(true);
    EXPECT_TRUE(ICalendarOn());
    EXPECT_EQ(TempDir::Read(SettingsFileName), "[Asetukset]\r\niCalendar=1\r\n");
    SetICalendarOn(false);
    EXPECT_FALSE(ICalendarOn());
    EXPECT_EQ(TempDir::Read(SettingsFileName), "[Asetukset]\r\niCalendar=0\r\n");
    Dir.Write("Ormelin.cfg", "[Asetukset]\r\niCalendar=kyll\xE4\r\n");
    EXPECT_FALSE(ICalendarOn()) << "only 1 is on";
}

TEST_F(ICalendarSave, OffByDefaultNoFileAndNoSection) {
    Load(ThreeTasks);
    List.InsertTask(Task(D(2024, 6, 18), "Uusi"));
    EXPECT_FALSE(List.ICalendarKept());
    EXPECT_FALSE(TempDir::Exists(Calendar));
    EXPECT_EQ(ReadData().find("[ToDoUID]"), std::string::npos) << ReadData();
}

TEST_F(ICalendarSave, TurnedOnAfterALoadSavesTheSectionAndWritesTheFile) {
    Load(ThreeTasks);
    List.KeepICalendar(true);
    Settle();
    const std::string Bytes = ReadData();
    EXPECT_LT(Bytes.find("[Asetus]"), Bytes.find("[ToDoUID]"));
    EXPECT_LT(Bytes.find("[ToDoUID]"), Bytes.find("[ToDo]\r\n"));
    const auto Section = SectionOfData();
    ASSERT_EQ(Section.size(), 3u);
    const auto ByText = Uids();
    ASSERT_EQ(ByText.size(), 3u);
    EXPECT_EQ(Section[0], ByText.at("Soita") + "=0=Soita");
    EXPECT_EQ(Section[1], ByText.at("Kokous") + "=20.06.2024=Kokous");
    EXPECT_NE(ReadCalendar().find("DUE;VALUE=DATE:20240701\r\n"), std::string::npos);
    EXPECT_FALSE(List.ICalendar()->Failing());
}

TEST_F(ICalendarSave, TurnedOnBeforeTheFirstLoadTheLoadDoesIt) {
    Dir.Write("Ormelin.ini", ThreeTasks);
    List.KeepICalendar(true);
    Settle();
    EXPECT_EQ(ReadData(), ThreeTasks) << "an empty list is never saved over the file";
    EXPECT_FALSE(TempDir::Exists(Calendar));
    List.LoadTasks(true);
    Settle();
    EXPECT_EQ(SectionOfData().size(), 3u);
    EXPECT_EQ(Uids().size(), 3u);
}

TEST_F(ICalendarSave, EveryTaskKeepsItsUidThroughTheCommands) {
    Load(ThreeTasks);
    List.KeepICalendar(true);
    Settle();
    const auto First = Uids();

    List.InsertTask(Task(D(2024, 6, 18), "Uusi"));  // goes between Soita and Kokous
    Settle();
    auto Now = Uids();
    ASSERT_EQ(Now.size(), 4u);
    for (const char* T : {"Soita", "Kokous", "Loma"}) EXPECT_EQ(Now.at(T), First.at(T)) << "insert: " << T;
    const std::string New = Now.at("Uusi");

    // The dialog's edit: new text and a later date move the task; its UID goes with it.
    List.TodoCommand([] { return 1; },
                     [](TTodo& T) {
                         T.Text = "Uusi muutettu";
                         T.Date = D(2024, 7, 5);
                         return mrTodoAccept;
                     },
                     Yes);
    Settle();
    Now = Uids();
    ASSERT_EQ(Now.size(), 4u);
    EXPECT_EQ(Now.at("Uusi muutettu"), New);
    EXPECT_EQ(List.Line(3).substr(0, 6), "05.07.");
    for (const char* T : {"Soita", "Kokous", "Loma"}) EXPECT_EQ(Now.at(T), First.at(T)) << "edit: " << T;

    List.DeleteTask(1, false, Yes);  // Kokous
    Settle();
    Now = Uids();
    EXPECT_EQ(Now.count("Kokous"), 0u);
    EXPECT_EQ(Now.at("Loma"), First.at("Loma"));
    EXPECT_EQ(Now.at("Uusi muutettu"), New);

    List.ArchiveTask(0, Yes);  // Soita
    Settle();
    Now = Uids();
    EXPECT_EQ(Now.size(), 2u);
    EXPECT_EQ(Now.at("Loma"), First.at("Loma"));

    // A reload and a new list on the same file (a restart) pair them again.
    List.LoadTasks(true);
    Settle();
    EXPECT_EQ(Uids(), Now);
    TTaskList Restarted{TTaskFiles{Data, ""}};
    Restarted.KeepICalendar(true);
    Restarted.LoadTasks(true);
    Restarted.ICalendar()->Wait();
    EXPECT_EQ(Uids(), Now);
    EXPECT_EQ(Restarted.Uids().Uids(), List.Uids().Uids());
}

TEST_F(ICalendarSave, ALoadKeepsANewUidForAnEntryChangedElsewhere) {
    Load(ThreeTasks);
    List.KeepICalendar(true);
    Settle();
    const auto First = Uids();
    // A program that knows no UIDs changed one entry and kept the section as it was.
    std::string Bytes = ReadData();
    Bytes.replace(Bytes.rfind("01.07.2024=Loma"), 15, "02.07.2024=Loma");
    Dir.Write("Ormelin.ini", Bytes);
    List.LoadTasks(true);
    Settle();
    const auto Now = Uids();
    EXPECT_EQ(Now.at("Soita"), First.at("Soita"));
    EXPECT_NE(Now.at("Loma"), First.at("Loma"));
    // The new UID is in the data file, so the next load keeps it.
    EXPECT_EQ(SectionOfData().back(), Now.at("Loma") + "=02.07.2024=Loma");
    List.LoadTasks(true);
    Settle();
    EXPECT_EQ(Uids(), Now);
}

TEST_F(ICalendarSave, ALoadBringsTheFileInStepWhateverItsTime) {
    Load(ThreeTasks);
    List.KeepICalendar(true);
    Settle();
    const std::string Written = ReadCalendar();

    unlink(Calendar.c_str());
    List.LoadTasks(true);
    Settle();
    EXPECT_EQ(UidsBySummary(ReadCalendar()), UidsBySummary(Written)) << "missing: written";

    // Content that is not a calendar is not written over; the user is told once.
    Dir.Write("Ormelin.ics", "toinen\r\n");
    List.LoadTasks(true);
    Settle();
    EXPECT_EQ(ReadCalendar(), "toinen\r\n") << "other content: left";
    std::string Problem;
    EXPECT_TRUE(List.TakeICalendarProblem(Problem));
    List.LoadTasks(true);
    Settle();
    EXPECT_FALSE(List.TakeICalendarProblem(Problem)) << "told once";
    unlink(Calendar.c_str());
    List.LoadTasks(true);
    Settle();

    // The same content is not written again, however old.
    struct timespec Old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Calendar.c_str(), Old, 0), 0);
    Clock.Set(2024, 6, 15, 11, 0, 0);  // other stamps
    List.LoadTasks(true);
    Settle();
    struct stat St;
    ASSERT_EQ(stat(Calendar.c_str(), &St), 0);
    EXPECT_EQ(St.st_mtim.tv_sec, 1000000000) << "unchanged: not written";
}

TEST_F(ICalendarSave, AFileThatCannotBeWrittenIsToldOnceAndNeverStopsTheSave) {
    Load(ThreeTasks);
    std::atomic<int> Done{0};
    List.OnICalendarWritten([&] { ++Done; });
    ASSERT_EQ(mkdir(Calendar.c_str(), 0700), 0);  // a folder where the file should be
    List.KeepICalendar(true);
    Settle();
    EXPECT_EQ(Done, 1);
    std::string Name;
    TSaveResult Result;
    ASSERT_TRUE(List.ICalendar()->TakeFailure(Name, Result));
    EXPECT_EQ(Name, Calendar);
    EXPECT_EQ(Result.Step, TSaveStep::Create);
    EXPECT_FALSE(List.ICalendar()->TakeFailure(Name, Result)) << "told once";

    List.InsertTask(Task(0, "Uusi"));
    Settle();
    EXPECT_FALSE(List.Unsaved());
    EXPECT_NE(ReadData().find("0=Uusi\r\n"), std::string::npos) << "the data file is saved all the same";
    EXPECT_TRUE(List.ICalendar()->Failing());
    EXPECT_FALSE(List.ICalendar()->TakeFailure(Name, Result)) << "not again while it fails";

    ASSERT_EQ(rmdir(Calendar.c_str()), 0);
    List.InsertTask(Task(0, "Toinen"));
    Settle();
    EXPECT_FALSE(List.ICalendar()->Failing());
    EXPECT_EQ(Uids().size(), 5u);
    EXPECT_FALSE(List.ICalendar()->TakeFailure(Name, Result));

    ASSERT_EQ(chmod(Calendar.c_str(), 0400), 0);
    ASSERT_EQ(rename(Calendar.c_str(), (Calendar + ".x").c_str()), 0);
    ASSERT_EQ(mkdir(Calendar.c_str(), 0700), 0);
    List.InsertTask(Task(0, "Kolmas"));
    Settle();
    EXPECT_TRUE(List.ICalendar()->TakeFailure(Name, Result)) << "told again after a success";
    EXPECT_EQ(Done, 4);
}

// A load gave tasks new UIDs that the data file cannot take: nothing is lost (the next load
// gives them again), and the user is told once, in the error box, not at every load.
TEST_F(ICalendarSave, UidsADataFileCannotTakeAreToldOnce) {
    WindowNotices Window;
    List.SetObserver(&Window);
    List.KeepICalendar(true);
    ScriptedWriter Writer;
    Writer.FailStep(TSaveStep::Write, ENOSPC);
    Boxes.Answer(IDOK);
    Load("[ToDo]\r\n0=Soita\r\n");
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Flags, MB_OK | MB_ICONHAND);
    EXPECT_EQ(Boxes.Shown()[0].Text, "Teht\xE4vien iCalendar-tunnisteita ei voitu tallentaa tiedostoon\n" + Data +
                                         "\nTeht\xE4v\xE4t ovat ennallaan.");
    EXPECT_FALSE(List.Unsaved());
    List.LoadTasks(true);
    Settle();
    EXPECT_EQ(Boxes.Shown().size(), 1u) << "told once";
    EXPECT_EQ(ReadData(), "[ToDo]\r\n0=Soita\r\n");
    List.SetObserver(nullptr);
}

TEST_F(ICalendarSave, TurnedOffNothingMoreIsWritten) {
    Load(ThreeTasks);
    List.KeepICalendar(true);
    Settle();
    const std::string Before = ReadCalendar();
    const auto Section = SectionOfData();
    List.KeepICalendar(false);
    EXPECT_EQ(List.ICalendar(), nullptr);
    List.InsertTask(Task(0, "Uusi"));
    List.DeleteTask(1, false, Yes);
    EXPECT_EQ(ReadCalendar(), Before);
    EXPECT_EQ(SectionOfData(), Section) << "the section stays as it was";
    // On again: the tasks that stayed keep their UIDs.
    List.KeepICalendar(true);
    Settle();
    const auto Now = Uids();
    EXPECT_EQ(Now.at("Loma"), UidsBySummary(Before).at("Loma"));
    EXPECT_EQ(Now.size(), 3u);
}

TEST_F(ICalendarSave, TheWriterWritesTheNewestListAndEveryWriteAtTheEnd) {
    TICalendarJob Job;
    Job.FileName = Calendar;
    Job.Stamp = "20240615T070000Z";
    {
        TICalendarWriter Writer;
        for (int I = 0; I < 50; ++I) {
            Job.UidLines = std::make_shared<const std::vector<std::string>>(
                std::vector<std::string>{"u" + std::to_string(I) + "=0=Teht\xE4v\xE4 " + std::to_string(I)});
            Writer.Post(Job);
        }
    }  // the last one is written before the writer goes
    const auto Now = Uids();
    ASSERT_EQ(Now.size(), 1u);
    EXPECT_EQ(Now.begin()->first, "Tehtävä 49");
    EXPECT_EQ(Now.begin()->second, "u49");
}

}  // namespace
