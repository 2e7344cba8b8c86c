#include "tasks/TaskList.h"

#include "lib/VornIni.h"
#include "lib/VornWin.h"
#include "rtl/FileImage.h"
#include "rtl/MemIniFile.h"
#include "support/FixedClock.h"
#include "support/SampleTasks.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedMsgBox.h"
#include "support/ScriptedWriter.h"
#include "support/TempDir.h"
#include "support/WindowNotices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

namespace {

using Lines = std::vector<std::string>;

const std::string TaskTitle = "Teht\xE4v\xE4";
const std::string DeleteText = "Poistetaan valittu teht\xE4v\xE4";
const std::string ArchiveText = "Arkistoidaan valittu teht\xE4v\xE4";
constexpr int64_t Minute = 60 * 1000;

TDateTime D(int Y, int M, int Dd) { return EncodeDate(Y, M, Dd); }

TTodo Task(TDateTime Date, const std::string& Text) {
    TTodo T;
    T.Date = Date;
    T.Text = Text;
    return T;
}

struct Recorder : WindowNotices {
    std::vector<std::string> Calls;
    void TasksReset() override { Calls.push_back("reset"); }
    void TaskInserted(int32_t I) override { Calls.push_back("ins " + std::to_string(I)); }
    void TaskRemoved(int32_t I) override { Calls.push_back("rem " + std::to_string(I)); }
    void TasksRedrawn() override { Calls.push_back("redrawn"); }
};

class TaskListTest : public ::testing::Test {
protected:
    void SetUp() override { List.SetObserver(&Seen); }
    // The files of a list over the data file with a mirror (none when empty).
    TTaskFiles Files(const std::string& Mirror = "") const { return {Data, Mirror}; }
    // The list over the data file and a mirror, as a start with a second argument makes it.
    void WithMirror(const std::string& Mirror) {
        List = TTaskList(Files(Mirror));
        List.SetObserver(&Seen);
    }
    void WriteData(const std::string& Bytes) { Dir.Write("Ormelin.ini", Bytes); }
    std::string ReadData() const { return TempDir::Read(Data); }
    // Loads the file as the first activation does.
    void Load(const std::string& Bytes) {
        WriteData(Bytes);
        List.LoadTasks(true);
    }
    // An entry that a save would not write the way the fixture wrote it, so a rewrite shows.
    void MarkFile() { WriteData(ReadData() + "; merkki\r\n"); }
    bool Rewritten() const { return ReadData().find("; merkki") == std::string::npos; }

    FixedClock Clock;  // 15.06.2024 10:00
    ScriptedMsgBox Boxes;
    ScriptedWriter Writer;  // writes through to the files until a test makes it fail
    TempDir Dir;
    std::string Data = Dir.File("Ormelin.ini");
    TTaskList List{Files()};
    Recorder Seen;
};

// --- Load and save --------------------------------------------------------------------------

TEST_F(TaskListTest, SaveKeepsOtherSectionsInOrderAndPutsToDoLast) {
    Load(
        "; kommentti\r\nirrallinen=1\r\n[Asetus]\r\na=1\r\n\r\n\r\n[todo]\r\n0=Soita\r\n"
        "12.11.2024=Kokous 14:00\r\n[Muu]\r\n;x\r\nb=2\r\n");
    EXPECT_EQ(List.Lines(), (Lines{"   :Soita", "12.11. Ti:Kokous 14:00"}));
    List.SaveTasks();
    EXPECT_EQ(ReadData(),
              "[Asetus]\r\na=1\r\n\r\n[Muu]\r\nb=2\r\n\r\n[ToDo]\r\n0=Soita\r\n12.11.2024=Kokous 14:00\r\n\r\n");
}

// An editor's note after the section's name: the task section all the same.
TEST_F(TaskListTest, CommentAfterTheTaskSectionsNameKeepsEveryTask) {
    Load("[ToDo] ; teht\xE4v\xE4t\r\n0=a\r\n12.11.2024=b\r\n");
    EXPECT_EQ(List.Lines(), (Lines{"   :a", "12.11. Ti:b"}));
    List.InsertTask(Task(0, "c"));
    EXPECT_EQ(ReadData(), "[ToDo]\r\n0=c\r\n0=a\r\n12.11.2024=b\r\n\r\n");
}

// At start the settings reads and the first load share one image of the file (the settings
// file may be the data file): a setting written meanwhile reaches the load, the load ends the
// sharing, and a settings write after a save of the tasks keeps the saved tasks.
TEST_F(TaskListTest, SettingsAndTasksInOneFileAtStartKeepEachOthersWrites) {
    WriteData("[Ormelo]\r\nPaikka=1,2,3,4\r\n\r\n[ToDo]\r\n0=a\r\n");
    KeepFileImages(true);
    std::string Value;
    ReadIniString("Ormelo", "Paikka", "", Data, Value);  // kept for the start's next reads
    WriteIniString("Muistutus", "Paalla", "0", Data);
    List.LoadTasks(true);
    EXPECT_EQ(List.Lines(), (Lines{"   :a"}));
    EXPECT_FALSE(KeepingFileImages()) << "the first load ends the sharing";

    KeepFileImages(true);
    ReadIniString("Ormelo", "Paikka", "", Data, Value);
    List.InsertTask(Task(0, "b"));
    WriteIniString("Ormelo", "Paikka", "5,6,7,8", Data);
    KeepFileImages(false);
    EXPECT_EQ(ReadData(),
              "[Ormelo]\r\nPaikka=5,6,7,8\r\n\r\n[Muistutus]\r\nPaalla=0\r\n\r\n[ToDo]\r\n0=b\r\n0=a\r\n\r\n");
}

// The start reads the tasks ahead on a thread while the window is made; the first load takes
// what it read when the file is the one read, on the same day, and reads again otherwise.
TEST_F(TaskListTest, TheFirstLoadTakesTheReadAheadOnlyWhileItStandsForTheFile) {
    const std::string File =
        "[Ormelo]\r\nPaikka=1,2,3,4\r\n\r\n[ToDo]\r\n0=eka\r\nhuomenna=toka\r\n20.12.2023=Joulu\r\n\r\n";
    const Lines Read{"   :eka", "20.12. Ke:Joulu"};
    struct TCase {
        const char* Name;
        std::function<void()> Meanwhile;  // between the read ahead and the load
        bool Taken;
        Lines Expected;
    };
    const TCase Cases[] = {
        {"unchanged", [] {}, true, Read},
        {"a settings write in the same file (the settings read the kept image first)",
         [this] {
             std::string Value;
             ReadIniString("Ormelo", "Paikka", "", Data, Value);
             EXPECT_EQ(Value, "1,2,3,4");
             WriteIniString("Ormelo", "Paikka", "5,6,7,8", Data);
         },
         false, Read},
        {"another program's write", [this] { WriteData("[ToDo]\r\n0=uusi\r\n"); }, false, Lines{"   :uusi"}},
        {"the file gone", [this] { std::remove(Data.c_str()); }, false, Lines{}},
        {"a new day", [this] { Clock.Advance(14 * 60 * Minute); }, false, Read},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Clock.Set(2024, 6, 15, 10);
        WriteData(File);
        List = TTaskList(Files());
        KeepFileImages(true);
        List.ReadAhead();
        // The change comes after the thread's read: it keeps the bytes it read as the file's image.
        for (int Waited = 0; !KeptFileImage(Data) && Waited < 5000; ++Waited) usleep(1000);
        C.Meanwhile();
        if (C.Expected.size() == Read.size()) {
            EXPECT_THROW(List.LoadTasks(true), EConvertError);
            EXPECT_EQ(List.UnreadLines(), (Lines{"huomenna=toka"}));
        } else {
            List.LoadTasks(true);
        }
        EXPECT_EQ(List.LoadedReadAhead(), C.Taken);
        EXPECT_EQ(List.Lines(), C.Expected);
        EXPECT_FALSE(KeepingFileImages());
    }
    // A later load reads the file.
    WriteData("[ToDo]\r\n0=taas\r\n");
    List.LoadTasks(true);
    EXPECT_FALSE(List.LoadedReadAhead());
    EXPECT_EQ(List.Lines(), (Lines{"   :taas"}));
}

// Over the default file the settings reads have kept the file's bytes before the read ahead
// starts: it takes them instead of reading the file a second time. (The kept bytes below differ
// from the file's, under the file's own status, to show which were read.) Kept bytes with a NUL
// are left to the reading.
TEST_F(TaskListTest, TheReadAheadTakesTheBytesThatTheSettingsReadsKept) {
    const struct {
        const char* Name;
        std::string Kept;
        Lines Expected;
    } Cases[] = {
        {"kept bytes", "[Ormelo]\r\nPaikka=1,2,3,4\r\n\r\n[ToDo]\r\n0=kuva\r\n", Lines{"   :kuva"}},
        {"kept bytes with a NUL", std::string("[ToDo]\r\n0=ku\0a\r\n", 16), Lines{"   :levy"}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        WriteData("[Ormelo]\r\nPaikka=1,2,3,4\r\n\r\n[ToDo]\r\n0=levy\r\n");
        const TFileIdentity Identity = TFileIdentity::Of(Data);
        ASSERT_TRUE(Identity.Exists);
        List = TTaskList(Files());
        KeepFileImages(true);
        KeepFileImage(Data, Identity, std::string(C.Kept));
        List.ReadAhead();
        List.LoadTasks(true);
        EXPECT_TRUE(List.LoadedReadAhead());
        EXPECT_EQ(List.Lines(), C.Expected);
        EXPECT_FALSE(KeepingFileImages());
    }
}

TEST_F(TaskListTest, AReadAheadLeftUntakenEndsWithTheList) {
    WriteData(SampleDataFile(2000));
    KeepFileImages(true);
    {
        TTaskList Early(Files());
        Early.ReadAhead();
        Early.DropReadAhead();
        Early.ReadAhead();  // ends with the list, its thread waited for
    }
    KeepFileImages(false);
}

TEST_F(TaskListTest, SaveOfTheExampleGivesSixLines) {
    Load("[Asetus]\r\na=1\r\n");
    List.InsertTask(Task(D(2024, 11, 12), "Kokous 14:00"));
    List.InsertTask(Task(0, "Soita"));
    EXPECT_EQ(ReadData(), "[Asetus]\r\na=1\r\n\r\n[ToDo]\r\n0=Soita\r\n12.11.2024=Kokous 14:00\r\n\r\n");
}

TEST_F(TaskListTest, LoadKeepsTheFileOrderAndTextsSurviveLoadAndSave) {
    const std::string File = "[ToDo]\r\n12.11.2024=b\r\n0=  alussa v\xE4lej\xE4\r\n12.11.2024=a=1\r\n0=\r\n\r\n";
    Load(File);
    EXPECT_EQ(List.Lines(), (Lines{"12.11. Ti:b", "   :  alussa v\xE4lej\xE4", "12.11. Ti:a=1", "   :"}));
    List.SaveTasks();
    EXPECT_EQ(ReadData(), File);
}

TEST_F(TaskListTest, SaveWritesTheYearThe150DayRuleGives) {
    Load("[ToDo]\r\n20.12.2023=Joulu\r\n05.01.2024=Loppiainen\r\n\r\n");
    List.SaveTasks();
    EXPECT_EQ(ReadData(), "[ToDo]\r\n20.12.2024=Joulu\r\n05.01.2025=Loppiainen\r\n\r\n");
}

TEST_F(TaskListTest, EmptyOrMissingSectionLeavesTheListUnchanged) {
    Load("[ToDo]\r\n0=a\r\n");
    for (const char* Bytes : {"[ToDo]\r\n", "[Asetus]\r\na=1\r\n", ""}) {
        Clock.Advance(2 * Minute);
        WriteData(Bytes);
        List.LoadTasks(false);
        EXPECT_EQ(List.Lines(), Lines{"   :a"}) << Bytes;
    }
    unlink(Data.c_str());
    List.LoadTasks(true);
    EXPECT_EQ(List.Lines(), Lines{"   :a"});
}

TEST_F(TaskListTest, ReloadAtMostOnceAMinuteAfterALoadOrASave) {
    Load("[ToDo]\r\n0=a\r\n");
    EXPECT_EQ(List.LastLoad, Now());
    WriteData("[ToDo]\r\n0=b\r\n");
    Clock.Advance(Minute);
    List.AppActivate();
    EXPECT_EQ(List.Lines(), Lines{"   :a"});
    Clock.Advance(1000);
    List.AppActivate();
    EXPECT_EQ(List.Lines(), Lines{"   :b"});

    Clock.Advance(5 * Minute);
    List.SaveTasks();
    WriteData("[ToDo]\r\n0=c\r\n");
    Clock.Advance(30 * 1000);
    List.LoadTasks(false);
    EXPECT_EQ(List.Lines(), Lines{"   :b"});
    List.LoadTasks(true);
    EXPECT_EQ(List.Lines(), Lines{"   :c"});
}

TEST_F(TaskListTest, FirstActivationCreatesAZeroByteFile) {
    List.AppActivate();
    EXPECT_TRUE(TempDir::Exists(Data));
    EXPECT_EQ(ReadData(), "");
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(List.LastLoad, Now());
    // The first command then writes the section into it.
    List.InsertTask(Task(0, "Eka"));
    EXPECT_EQ(ReadData(), "[ToDo]\r\n0=Eka\r\n\r\n");
}

TEST_F(TaskListTest, DataFileInAMissingFolder) {
    const std::string DataFileName = Dir.File("ei/Ormelin.ini");
    List = TTaskList({DataFileName, ""});
    try {
        List.AppActivate();
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& E) {
        EXPECT_EQ(E.Message(), "Cannot create file " + DataFileName);
    }
    EXPECT_NE(List.LastLoad, 0);
    // The activation does not try the creation again; a command's save does, and says so.
    Clock.Advance(2 * Minute);
    EXPECT_NO_THROW(List.AppActivate());
    EXPECT_THROW(List.InsertTask(Task(0, "vain listassa")), EFCreateError);
    EXPECT_EQ(List.Lines(), Lines{"   :vain listassa"});
    EXPECT_TRUE(List.Unsaved());
    // Once the folder is there, the next activation writes the task.
    mkdir(Dir.File("ei").c_str(), 0755);
    Clock.Advance(2 * Minute);
    List.AppActivate();
    EXPECT_FALSE(List.Unsaved());
    EXPECT_EQ(TempDir::Read(DataFileName), "[ToDo]\r\n0=vain listassa\r\n\r\n");
}

TEST_F(TaskListTest, SaveThatFindsNoDataFileCreatesIt) {
    const std::string MirrorFileName = Dir.File("usb/Ormelin.ini");
    mkdir(Dir.File("usb").c_str(), 0755);
    for (const char* Gone : {"renamed", "never there"}) {
        TTaskList Fresh(Files(MirrorFileName));
        if (std::string(Gone) == "renamed") {
            WriteData("[Asetus]\r\na=1\r\n[ToDo]\r\n0=a\r\n");
            Fresh.LoadTasks(true);
            ASSERT_EQ(rename(Data.c_str(), Dir.File("muu.ini").c_str()), 0);
        }
        Fresh.InsertTask(Task(0, "b"));
        const std::string Expected = Fresh.Count() == 2 ? "[ToDo]\r\n0=b\r\n0=a\r\n\r\n" : "[ToDo]\r\n0=b\r\n\r\n";
        EXPECT_EQ(ReadData(), Expected) << Gone;
        EXPECT_EQ(TempDir::Read(MirrorFileName), Expected) << Gone;
        EXPECT_EQ(Fresh.LastLoad, Now()) << Gone;
        unlink(Data.c_str());
        unlink(MirrorFileName.c_str());
    }
}

TEST_F(TaskListTest, FailedSaveLeavesTheFileWholeAndTheTaskInTheList) {
    const std::string File = "[Asetus]\r\na=1\r\n\r\n[ToDo]\r\n0=vanha\r\n\r\n";
    Load(File);
    Clock.Advance(5 * Minute);
    TDateTime Before = List.LastLoad;
    Writer.FailAfter(8);
    try {
        List.InsertTask(Task(0, "uusi"));
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& E) {
        EXPECT_EQ(E.Message(), "Cannot create file " + Data);
    }
    EXPECT_EQ(ReadData(), File);
    EXPECT_EQ(List.LastLoad, Before);
    EXPECT_EQ(List.Lines(), (Lines{"   :uusi", "   :vanha"}));
}

TEST_F(TaskListTest, AfterAFailedSaveTheListWaitsForASaveThatSucceeds) {
    Load("[ToDo]\r\n0=vanha\r\n");
    Clock.Advance(5 * Minute);
    Writer.FailAfter(8);
    EXPECT_THROW(List.InsertTask(Task(0, "uusi")), EFCreateError);
    EXPECT_TRUE(List.Unsaved());
    const Lines Kept{"   :uusi", "   :vanha"};
    // The showing and the activation of one press come together: one try, one message.
    EXPECT_NO_THROW(List.AppActivate());
    // Later activations, a forced load and a command that changes nothing each try again;
    // none of them replaces the list by the file.
    Clock.Advance(2 * Minute);
    EXPECT_THROW(List.AppActivate(), EFCreateError);
    Clock.Advance(2 * Minute);
    EXPECT_THROW(List.LoadTasks(true), EFCreateError);
    Clock.Advance(2 * Minute);
    EXPECT_THROW(List.TodoCommand([] { return 0; }, [](TTodo&) { return mrTodoCancel; }, AskConfirm), EFCreateError);
    EXPECT_EQ(List.Lines(), Kept);
    EXPECT_EQ(ReadData(), "[ToDo]\r\n0=vanha\r\n");
    EXPECT_TRUE(List.Unsaved());
    // Room again: the next activation saves, and only then may a load replace the list.
    Writer.FailAfter(-1);
    Clock.Advance(2 * Minute);
    List.AppActivate();
    EXPECT_FALSE(List.Unsaved());
    EXPECT_EQ(ReadData(), "[ToDo]\r\n0=uusi\r\n0=vanha\r\n\r\n");
    EXPECT_EQ(List.LastLoad, Now());
    WriteData("[ToDo]\r\n0=muualla\r\n");
    Clock.Advance(2 * Minute);
    List.AppActivate();
    EXPECT_EQ(List.Lines(), Lines{"   :muualla"});
}

TEST_F(TaskListTest, LinkedDataFileKeepsItsLink) {
    std::string Real = Dir.Write("oikea.ini", "[ToDo]\r\n0=a\r\n");
    unlink(Data.c_str());
    ASSERT_EQ(symlink(Real.c_str(), Data.c_str()), 0);
    List.LoadTasks(true);
    List.InsertTask(Task(0, "b"));
    struct stat St;
    ASSERT_EQ(lstat(Data.c_str(), &St), 0);
    EXPECT_TRUE(S_ISLNK(St.st_mode));
    EXPECT_EQ(TempDir::Read(Real), "[ToDo]\r\n0=b\r\n0=a\r\n\r\n");
}

TEST_F(TaskListTest, SaveAndLoadKeepTheMirrorInStep) {
    const std::string MirrorFileName = Dir.File("usb/Ormelin.ini");
    WithMirror(MirrorFileName);
    mkdir(Dir.File("usb").c_str(), 0755);
    Load("[ToDo]\r\n0=a\r\n");
    EXPECT_EQ(TempDir::Read(MirrorFileName), "[ToDo]\r\n0=a\r\n");  // the load synchronised first
    List.InsertTask(Task(0, "b"));
    EXPECT_EQ(TempDir::Read(MirrorFileName), ReadData());
}

TEST_F(TaskListTest, SaveReachesAMirrorStampedAhead) {
    const std::string MirrorFileName = Dir.Write("usb/Ormelin.ini", "[ToDo]\r\n0=a\r\n");
    WithMirror(MirrorFileName);
    const time_t Ahead = time(nullptr) + 2 * 3600;
    timespec Times[2] = {{Ahead, 0}, {Ahead, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, MirrorFileName.c_str(), Times, 0), 0);
    List.AppActivate();
    List.InsertTask(Task(0, "b"));
    EXPECT_EQ(ReadData(), "[ToDo]\r\n0=b\r\n0=a\r\n\r\n");
    EXPECT_EQ(TempDir::Read(MirrorFileName), ReadData());
    List.LoadTasks(true);
    EXPECT_EQ(List.Lines(), (Lines{"   :b", "   :a"}));
}

TEST_F(TaskListTest, MirrorThatCannotBeReadIsReportedAfterTheDataFileLoaded) {
    const std::string MirrorFileName = Dir.Write("usb/Ormelin.ini", std::string("[ToDo]\r\n0=\0x\r\n", 14));
    WithMirror(MirrorFileName);
    WriteData("[ToDo]\r\n0=a\r\n");
    const time_t Older = time(nullptr) - 3600;
    timespec Times[2] = {{Older, 0}, {Older, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Data.c_str(), Times, 0), 0);
    try {
        List.LoadTasks(true);
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& E) {
        EXPECT_EQ(E.Message(), "Cannot open file " + MirrorFileName);
    }
    EXPECT_EQ(List.Lines(), Lines{"   :a"});
    EXPECT_EQ(List.LastLoad, Now());
    EXPECT_EQ(ReadData(), "[ToDo]\r\n0=a\r\n");

    // At a first start without a data file, the error comes and the data file is made all the same.
    unlink(Data.c_str());
    TTaskList First(Files(MirrorFileName));
    EXPECT_THROW(First.AppActivate(), EFOpenError);
    EXPECT_TRUE(TempDir::Exists(Data));
    EXPECT_EQ(ReadData(), "");
}

// A stick pulled in the middle of a copy: the newer mirror is cut short inside a line.
TEST_F(TaskListTest, MirrorCutShortIsReportedAfterTheDataFileLoadedAndReplacesNothing) {
    const std::string Cut = "[ToDo]\r\n0=a\r\n0=b\r\n12.11.20";
    const std::string MirrorFileName = Dir.Write("usb/Ormelin.ini", Cut);
    WithMirror(MirrorFileName);
    WriteData("[ToDo]\r\n0=a\r\n");
    const time_t Older = time(nullptr) - 3600;
    timespec Times[2] = {{Older, 0}, {Older, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Data.c_str(), Times, 0), 0);
    try {
        List.LoadTasks(true);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "'' is not a valid date");
    }
    EXPECT_EQ(List.Lines(), Lines{"   :a"});
    EXPECT_EQ(List.LastLoad, Now());
    EXPECT_EQ(ReadData(), "[ToDo]\r\n0=a\r\n");
    EXPECT_FALSE(TempDir::Exists(Data + ".bak"));

    // At a first start without a data file the same: the error, and an empty data file.
    unlink(Data.c_str());
    TTaskList First(Files(MirrorFileName));
    EXPECT_THROW(First.AppActivate(), EConvertError);
    EXPECT_EQ(ReadData(), "");
    EXPECT_EQ(TempDir::Read(MirrorFileName), Cut);
}

// The stick is out at the start and plugged in while the window is open: the first save keeps
// what the stick held as its backup and says where, once.
TEST_F(TaskListTest, StickPluggedInWhileRunningIsKeptAndTheUserToldOnce) {
    const std::string MirrorFileName = Dir.File("usb/Ormelin.ini");
    WithMirror(MirrorFileName);
    List.AppActivate();
    EXPECT_EQ(ReadData(), "");
    const std::string Stick =
        "[Asetus]\r\na=1\r\n\r\n[Muu]\r\nb=2\r\n\r\n[ToDo]\r\n0=yksi\r\n0=kaksi\r\n0=kolme\r\n\r\n";
    Dir.Write("usb/Ormelin.ini", Stick);
    Boxes.Answer(IDOK);
    List.InsertTask(Task(0, "uusi"));
    EXPECT_EQ(ReadData(), "[ToDo]\r\n0=uusi\r\n\r\n");
    EXPECT_EQ(TempDir::Read(MirrorFileName), ReadData());
    EXPECT_EQ(TempDir::Read(MirrorFileName + ".bak"), Stick);
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    const std::string& Shown = MirrorFileName;
    EXPECT_EQ(Boxes.Shown()[0].Text, "Peilitiedostossa\n" + Shown +
                                         "\noli muita teht\xE4vi\xE4. Ne on tallessa tiedostossa\n" + Shown + ".bak");
    EXPECT_EQ(Boxes.Shown()[0].Flags, MB_OK | MB_ICONINFORMATION);

    // Once: the next save finds what this one left there.
    List.InsertTask(Task(0, "toinen"));
    EXPECT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(TempDir::Read(MirrorFileName), ReadData());
    EXPECT_EQ(TempDir::Read(MirrorFileName + ".bak"), Stick);
}

// A mirror that takes no write: the data file is saved all the same, and the user hears of the
// mirror once, not at every command; again only after a save has reached the mirror.
TEST_F(TaskListTest, MirrorThatCannotBeWrittenIsToldOnceAndTheSaveStands) {
    const std::string MirrorFileName = Dir.File("usb/Ormelin.ini");
    WithMirror(MirrorFileName);
    Load("[ToDo]\r\n0=a\r\n");
    // The mirror's place is taken by what no copy can replace.
    ASSERT_EQ(mkdir(Dir.File("usb").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(MirrorFileName.c_str(), 0755), 0);
    Boxes.Answer(IDOK);
    List.InsertTask(Task(0, "b"));
    List.InsertTask(Task(0, "c"));
    EXPECT_EQ(ReadData(), "[ToDo]\r\n0=c\r\n0=b\r\n0=a\r\n\r\n");
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, "Peilitiedostoon\n" + MirrorFileName +
                                         "\nei voitu kirjoittaa. Uusimmat teht\xE4v\xE4t ovat vain tiedostossa\n" +
                                         Data);
    ASSERT_EQ(rmdir(MirrorFileName.c_str()), 0);
    List.InsertTask(Task(0, "d"));
    EXPECT_EQ(TempDir::Read(MirrorFileName), ReadData());
    ASSERT_EQ(unlink(MirrorFileName.c_str()), 0);
    ASSERT_EQ(mkdir(MirrorFileName.c_str(), 0755), 0);
    Boxes.Answer(IDOK);
    List.InsertTask(Task(0, "e"));
    EXPECT_EQ(Boxes.Shown().size(), 2u);
}

// --- Bad entries and bad input --------------------------------------------------------------

TEST_F(TaskListTest, BadEntriesAreKeptAndReportedAndNothingIsLost) {
    WriteData("[ToDo]\r\n0=eka\r\nhuomenna=toka\r\nilman avainta\r\n12.11.2024=kolmas\r\n\r\n");
    try {
        List.LoadTasks(true);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "'huomenna' is not a valid date");
    }
    EXPECT_EQ(List.Lines(), (Lines{"   :eka", "12.11. Ti:kolmas"}));
    EXPECT_EQ(List.UnreadLines(), (Lines{"huomenna=toka", "ilman avainta"}));
    EXPECT_EQ(List.LastLoad, Now());
    List.InsertTask(Task(0, "uusi"));
    EXPECT_EQ(ReadData(), "[ToDo]\r\n0=uusi\r\n0=eka\r\n12.11.2024=kolmas\r\nhuomenna=toka\r\nilman avainta\r\n\r\n");
}

TEST_F(TaskListTest, BinaryDataFileIsNeitherLoadedNorOverwritten) {
    const std::string Binary(
        "\x7F"
        "ELF\0\x01[ToDo]\r\n0=x\r\n\0\xFF",
        19);
    Load("[ToDo]\r\n0=a\r\n");
    WriteData(Binary);
    Clock.Advance(2 * Minute);
    EXPECT_THROW(List.LoadTasks(false), EFOpenError);
    EXPECT_EQ(List.Lines(), Lines{"   :a"});
    EXPECT_THROW(List.InsertTask(Task(0, "b")), EFOpenError);
    EXPECT_EQ(ReadData(), Binary);
}

TEST_F(TaskListTest, BadInputFiles) {
    const std::string Long(100000, 'k');
    struct {
        const char* Name;
        std::string Bytes;
        Lines Loaded;
        std::string Saved;
    } Cases[] = {
        {"Empty", "", {}, "[ToDo]\r\n0=uusi\r\n\r\n"},
        {"OnlySmallLetterSection", "[todo]", {}, "[ToDo]\r\n0=uusi\r\n\r\n"},
        {"LongLine", "[ToDo]\r\n0=" + Long + "\r\n", {"   :" + Long}, "[ToDo]\r\n0=uusi\r\n0=" + Long + "\r\n\r\n"},
        {"CrOnly",
         "[A]\ra=1\r[ToDo]\r0=a\r0=b",
         {"   :a", "   :b"},
         "[A]\r\na=1\r\n\r\n[ToDo]\r\n0=uusi\r\n0=a\r\n0=b\r\n\r\n"},
        {"LfOnly",
         "[ToDo]\n0=a\n12.11.2024=b",
         {"   :a", "12.11. Ti:b"},
         "[ToDo]\r\n0=uusi\r\n0=a\r\n12.11.2024=b\r\n\r\n"},
        {"BlanksAroundKey",
         "[ToDo]\r\n 12.11.2024 =a\r\n",
         {"12.11. Ti:a"},
         "[ToDo]\r\n0=uusi\r\n12.11.2024=a\r\n\r\n"},
        {"EqualsInText", "[ToDo]\r\n0=a=b==\r\n", {"   :a=b=="}, "[ToDo]\r\n0=uusi\r\n0=a=b==\r\n\r\n"},
        {"ByteOrderMarkAndBlanksAroundTheSection",
         "\xEF\xBB\xBF [ToDo] \r\n0=a\r\n",
         {"   :a"},
         "[ToDo]\r\n0=uusi\r\n0=a\r\n\r\n"},
        {"ToDoInTheMiddle",
         "[A]\r\na=1\r\n[ToDo]\r\n0=a\r\n[B]\r\nb=2\r\n",
         {"   :a"},
         "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n\r\n[ToDo]\r\n0=uusi\r\n0=a\r\n\r\n"},
    };
    for (const auto& C : Cases) {
        TTaskList Fresh(Files());
        WriteData(C.Bytes);
        Fresh.LoadTasks(true);
        EXPECT_EQ(Fresh.Lines(), C.Loaded) << C.Name;
        Fresh.InsertTask(Task(0, "uusi"));
        EXPECT_EQ(ReadData(), C.Saved) << C.Name;
    }
}

TEST_F(TaskListTest, KeyWithASpaceInsideIsKeptAsItStood) {
    WriteData("[ToDo]\r\n12. 11.2024=a\r\n0=b\r\n");
    EXPECT_THROW(List.LoadTasks(true), EConvertError);
    List.SaveTasks();
    EXPECT_EQ(ReadData(), "[ToDo]\r\n0=b\r\n12. 11.2024=a\r\n\r\n");
}

// --- Insert, delete, archive ----------------------------------------------------------------

TEST_F(TaskListTest, InsertionOrder) {
    Load("");
    List.InsertTask(Task(D(2024, 11, 12), "b"));
    List.InsertTask(Task(0, "vanha"));
    List.InsertTask(Task(D(2024, 7, 1), "a"));
    List.InsertTask(Task(D(2024, 11, 12), "c"));  // after the tasks of its day
    List.InsertTask(Task(D(2025, 1, 10), "d"));
    List.InsertTask(Task(0, "uusi"));  // the very top
    EXPECT_EQ(List.Lines(),
              (Lines{"   :uusi", "   :vanha", "01.07. Ma:a", "12.11. Ti:b", "12.11. Ti:c", "10.01.. Pe:d"}));
}

// A day more than 150 days back has no line of its own: its line stands for that day of next
// year, which is what the file gets. The line, its place and the file agree from the insert on.
TEST_F(TaskListTest, InsertPlacesAndShowsTheDateTheFileWillHold) {
    Clock.Set(2026, 12, 16, 10, 0, 0);
    const std::string File = "[ToDo]\r\n01.09.2026=W\r\n16.12.2026=X\r\n08.01.2027=Y\r\n";
    const Lines Before = {"01.09. Ti:W", "16.12. Ke:X", "08.01.. Pe:Y"};
    struct {
        const char* Name;
        TDateTime Date;
        int32_t Index;
        const char* Line;
        const char* Entry;
    } Cases[] = {
        {"DayTypedWithoutItsYear", StrToDate("5.3"), 3, "05.03.. Pe:Z", "05.03.2027=Z"},
        {"SteppedBackPastTheLimit", D(2026, 7, 10) + 10.0 / 24, 3, "10.07.. La:Z", "10.07.2027=Z"},
        {"DayOfAnEarlierYear", D(2025, 12, 20), 2, "20.12. Su:Z", "20.12.2026=Z"},
        {"RecentPastStays", D(2026, 10, 1), 1, "01.10. To:Z", "01.10.2026=Z"},
    };
    for (const auto& C : Cases) {
        Load(File);
        Seen.Calls.clear();
        List.InsertTask(Task(C.Date, "Z"));
        Lines After = Before;
        After.insert(After.begin() + C.Index, C.Line);
        EXPECT_EQ(List.Lines(), After) << C.Name;
        EXPECT_EQ(Seen.Calls, Lines{"ins " + std::to_string(C.Index)}) << C.Name;
        std::string Entries;
        for (const std::string& Line : After) {
            TTodo T;
            T.FromTaskLine(Line);
            Entries += T.TaskEntry() + "\r\n";
        }
        EXPECT_EQ(ReadData(), "[ToDo]\r\n" + Entries + "\r\n") << C.Name;
        EXPECT_NE(Entries.find(C.Entry), std::string::npos) << C.Name;
        // What a restart reads gives the same lines in the same order.
        TTaskList Again(Files());
        Again.LoadTasks(true);
        EXPECT_EQ(Again.Lines(), After) << C.Name;
    }
    // An edit that changes the date moves the task by the same rule.
    Load(File);
    List.TodoCommand([] { return 1; },
                     [](TTodo& T) {
                         T.Date = StrToDate("5.3");
                         return mrTodoAccept;
                     },
                     AskConfirm);
    EXPECT_EQ(List.Lines(), (Lines{"01.09. Ti:W", "08.01.. Pe:Y", "05.03.. Pe:X"}));
    EXPECT_EQ(ReadData(), "[ToDo]\r\n01.09.2026=W\r\n08.01.2027=Y\r\n05.03.2027=X\r\n\r\n");
}

TEST_F(TaskListTest, ObserverFollowsEveryChange) {
    Load("[ToDo]\r\n0=a\r\n12.11.2024=b\r\n");
    List.InsertTask(Task(D(2024, 12, 1), "c"));
    List.DeleteTask(0, true);
    EXPECT_EQ(Seen.Calls, (Lines{"reset", "ins 2", "rem 0"}));
}

TEST_F(TaskListTest, DeleteAsksAndAlwaysSaves) {
    struct {
        const char* Name;
        int32_t Index;
        int32_t Answer;  // 0: no question expected
        Lines After;
    } Cases[] = {
        {"Ok", 1, IDOK, {"   :a", "12.11. Ti:c"}},
        {"Cancel", 1, IDCANCEL, {"   :a", "12.11. Ti:b", "12.11. Ti:c"}},
        {"NoSelection", -1, 0, {"   :a", "12.11. Ti:b", "12.11. Ti:c"}},
        {"BeyondTheList", 3, 0, {"   :a", "12.11. Ti:b", "12.11. Ti:c"}},
    };
    for (const auto& C : Cases) {
        ScriptedMsgBox Box;
        Load("[ToDo]\r\n0=a\r\n12.11.2024=b\r\n12.11.2024=c\r\n");
        MarkFile();
        if (C.Answer) Box.Answer(C.Answer);
        List.DeleteTask(C.Index, false, AskConfirm);
        EXPECT_EQ(List.Lines(), C.After) << C.Name;
        EXPECT_TRUE(Rewritten()) << C.Name;
        ASSERT_EQ(Box.Shown().size(), C.Answer ? 1u : 0u) << C.Name;
        if (C.Answer) {
            EXPECT_EQ(Box.Shown()[0].Title, TaskTitle);
            EXPECT_EQ(Box.Shown()[0].Text, DeleteText);
        }
    }
}

TEST(TaskListArchiveName, EndingOfTheDataFileReplacedOnlyInItsOwnName) {
    const struct {
        const char* Data;
        const char* Archive;
    } Cases[] = {
        {"/home/u/Ormelin.ini", "/home/u/Ormelin.log"},
        {"/home/u/tasks", "/home/u/tasks.log"},
        {"/home/u/.config/ormelo/tasks", "/home/u/.config/ormelo/tasks.log"},
        {"/home/u/.config/ormelo/work.dat", "/home/u/.config/ormelo/work.log"},
        {"/a.b/c.d.ini", "/a.b/c.d.log"},
    };
    for (const auto& C : Cases) EXPECT_EQ(TTaskStore({C.Data, ""}).ArchiveFile(), C.Archive) << C.Data;
}

TEST_F(TaskListTest, SilentDeleteNeitherAsksNorSaves) {
    Load("[ToDo]\r\n0=a\r\n0=b\r\n");
    MarkFile();
    List.DeleteTask(0, true);
    EXPECT_EQ(List.Lines(), Lines{"   :b"});
    EXPECT_FALSE(Rewritten());
}

TEST_F(TaskListTest, ArchiveWithOkAppendsTheLineRemovesTheTaskAndSaves) {
    Load("[ToDo]\r\n0=Soita\r\n12.11.2024=Kokous 14:00\r\n");
    Boxes.Answer(IDOK);
    List.ArchiveTask(1, AskConfirm);
    EXPECT_EQ(TempDir::Read(Dir.File("Ormelin.log")), "12.11.2024\tTi\tKokous 14:00\r\n");
    Boxes.Answer(IDOK);
    List.ArchiveTask(0, AskConfirm);
    EXPECT_EQ(TempDir::Read(Dir.File("Ormelin.log")), "12.11.2024\tTi\tKokous 14:00\r\n\t\tSoita\r\n");
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(ReadData(), "[ToDo]\r\n\r\n");
    ASSERT_EQ(Boxes.Shown().size(), 2u);
    EXPECT_EQ(Boxes.Shown()[0].Title, TaskTitle);
    EXPECT_EQ(Boxes.Shown()[0].Text, ArchiveText);
}

TEST_F(TaskListTest, ArchiveIsNoMoreReadableThanTheDataFile) {
    Load("[ToDo]\r\n0=a\r\n");
    ASSERT_EQ(chmod(Data.c_str(), 0600), 0);
    Boxes.Answer(IDOK);
    List.ArchiveTask(0, AskConfirm);
    struct stat St;
    ASSERT_EQ(stat(Dir.File("Ormelin.log").c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0600u);
}

TEST_F(TaskListTest, ArchiveWithCancelOrAFailedAppendKeepsTheTaskAndStillSaves) {
    Load("[ToDo]\r\n0=a\r\n");
    MarkFile();
    Boxes.Answer(IDCANCEL);
    List.ArchiveTask(0, AskConfirm);
    EXPECT_EQ(List.Lines(), Lines{"   :a"});
    EXPECT_TRUE(Rewritten());
    EXPECT_FALSE(TempDir::Exists(Dir.File("Ormelin.log")));

    // An archive that cannot be appended to: the task stays, and the user is told so in the
    // error box, naming the archive.
    mkdir(Dir.File("Ormelin.log").c_str(), 0755);
    MarkFile();
    Boxes.Answer(IDOK);
    Boxes.Answer(IDOK);
    List.ArchiveTask(0, AskConfirm);
    EXPECT_EQ(List.Lines(), Lines{"   :a"});
    EXPECT_TRUE(Rewritten());
    ASSERT_EQ(Boxes.Shown().size(), 3u);
    EXPECT_EQ(Boxes.Shown()[2].Flags, MB_OK | MB_ICONHAND);
    EXPECT_EQ(Boxes.Shown()[2].Text, "Teht\xE4v\xE4\xE4 ei voitu arkistoida: arkistotiedostoon\n" +
                                         Dir.File("Ormelin.log") +
                                         "\nei voitu kirjoittaa. Teht\xE4v\xE4 on yh\xE4 luettelossa.");

    // No selection: no question, still a save.
    MarkFile();
    List.ArchiveTask(-1, AskConfirm);
    EXPECT_TRUE(Rewritten());
    EXPECT_EQ(Boxes.Shown().size(), 3u);
}

// Archiving is one step that a kill cannot split: the run is killed (a child that ends at once)
// at a moment of the archiving, and the next start finds the task either in the list with the
// archive as it was, or archived once and gone from the list; archived again, it is there once.
TEST_F(TaskListTest, AKillDuringTheArchivingLeavesTheTaskInTheListOrInTheArchiveNeverBoth) {
    enum TMoment { ArchiveWrite, BeforeSave, AfterSave };
    // Ends the run at the moment: in the middle of the archive line, at the data file's rename
    // before it or after it.
    class TKiller : public TFileWriter {
    public:
        TKiller(TMoment At, std::string Data, std::string Archive)
            : At_(At), Data_(std::move(Data)), Archive_(std::move(Archive)) {}
        int Open(const std::string& FileName, int Flags, mode_t Mode) override {
            const int Fd = TFileWriter::Open(FileName, Flags, Mode);
            if (FileName == Archive_) ArchiveFd_ = Fd;
            return Fd;
        }
        ssize_t Write(int Fd, const void* Bytes, size_t Size) override {
            if (At_ == ArchiveWrite && Fd == ArchiveFd_) {
                (void)TFileWriter::Write(Fd, Bytes, Size / 2);
                _exit(0);
            }
            return TFileWriter::Write(Fd, Bytes, Size);
        }
        int Rename(const std::string& From, const std::string& To) override {
            if (To != Data_ || At_ == ArchiveWrite) return TFileWriter::Rename(From, To);
            if (At_ == BeforeSave) _exit(0);
            const int Result = TFileWriter::Rename(From, To);
            _exit(0);
            return Result;
        }

    private:
        TMoment At_;
        std::string Data_, Archive_;
        int ArchiveFd_ = -1;
    };
    const struct {
        const char* Name;
        TMoment At;
        bool Archived;
    } Rows[] = {{"in the middle of the archive line", ArchiveWrite, false},
                {"between the archive line and the save", BeforeSave, false},
                {"after the save", AfterSave, true}};
    const std::string Archive = Dir.File("Ormelin.log"), Old = "\t\tVanha\r\n", Line = "12.11.2024\tTi\tKokous\r\n";
    TempDir Cache;
    ScopedEnv CacheHome("XDG_CACHE_HOME", Cache.Path());
    for (const auto& R : Rows) {
        SCOPED_TRACE(R.Name);
        WriteData("[ToDo]\r\n0=Soita\r\n12.11.2024=Kokous\r\n");
        Dir.Write("Ormelin.log", Old);
        const pid_t Child = fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            TKiller Killer(R.At, Data, Archive);
            SetFileWriter(&Killer);
            TTaskList Killed(Files());
            Killed.LoadTasks(true);
            Killed.ArchiveTask(1, [](const std::string&, const std::string&) { return true; });
            _exit(1);  // not reached: the run ends at its moment
        }
        int Status = 0;
        ASSERT_EQ(waitpid(Child, &Status, 0), Child);
        ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;

        TTaskList Next(Files());
        Next.LoadTasks(true);
        EXPECT_EQ(Next.Lines(), R.Archived ? Lines{"   :Soita"} : (Lines{"   :Soita", "12.11. Ti:Kokous"}));
        EXPECT_EQ(TempDir::Read(Archive), R.Archived ? Old + Line : Old);
        if (!R.Archived) Next.ArchiveTask(1, [](const std::string&, const std::string&) { return true; });
        EXPECT_EQ(TempDir::Read(Archive), Old + Line);
        EXPECT_EQ(ReadData(), "[ToDo]\r\n0=Soita\r\n\r\n");
        EXPECT_TRUE(std::filesystem::is_empty(Cache.File("ormelo"))) << "the record stays after the save";
    }
}

// A save that fails after the archive line: the list holds the change, and the line stands or
// falls with the list's next save. Lines of several such archivings go back together.
TEST_F(TaskListTest, AnArchivingWhoseSaveFailedIsTakenBackWhenTheRunEndsUnsaved) {
    // The data file's save fails at its rename; the other files are written.
    struct TDataFails : TFileWriter {
        std::string Data;
        bool Fail = true;
        int Rename(const std::string& From, const std::string& To) override {
            if (Fail && To == Data) {
                errno = EIO;
                return -1;
            }
            return TFileWriter::Rename(From, To);
        }
    } Failing;
    Failing.Data = Data;
    const std::string Archive = Dir.File("Ormelin.log");
    TempDir Cache;
    ScopedEnv CacheHome("XDG_CACHE_HOME", Cache.Path());
    auto Yes = [](const std::string&, const std::string&) { return true; };
    for (const bool SavedLater : {false, true}) {
        SCOPED_TRACE(SavedLater ? "saved later" : "the run ends unsaved");
        Dir.Write("Ormelin.log", "\t\tVanha\r\n");
        WriteData("[ToDo]\r\n0=a\r\n0=b\r\n0=c\r\n");
        {
            TTaskList Run(Files());
            Run.LoadTasks(true);
            SetFileWriter(&Failing);
            Failing.Fail = true;
            EXPECT_THROW(Run.ArchiveTask(0, Yes), EFCreateError);
            EXPECT_THROW(Run.ArchiveTask(0, Yes), EFCreateError);
            EXPECT_EQ(TempDir::Read(Archive), "\t\tVanha\r\n\t\ta\r\n\t\tb\r\n");
            Failing.Fail = false;
            if (SavedLater) Run.SaveTasks();
            SetFileWriter(&Writer);
        }
        TTaskList Next(Files());
        Next.LoadTasks(true);
        EXPECT_EQ(Next.Lines(), SavedLater ? Lines{"   :c"} : (Lines{"   :a", "   :b", "   :c"}));
        EXPECT_EQ(TempDir::Read(Archive), SavedLater ? "\t\tVanha\r\n\t\ta\r\n\t\tb\r\n" : "\t\tVanha\r\n");
        EXPECT_TRUE(std::filesystem::is_empty(Cache.File("ormelo")));
    }
}

// --- Commands by dialog result --------------------------------------------------------------

TEST_F(TaskListTest, AddCommandOpensTheDialogWithTheCalendarDate) {
    Load("[ToDo]\r\n0=a\r\n12.11.2024=b\r\n");
    TTodo Shown;
    List.AddTodoCommand(D(2024, 11, 12), [&](TTodo& T) {
        Shown = T;
        T.Text = "c";
        return mrTodoAccept;
    });
    EXPECT_EQ(Shown.Date, D(2024, 11, 12));
    EXPECT_EQ(Shown.Text, "");
    EXPECT_EQ(List.Lines(), (Lines{"   :a", "12.11. Ti:b", "12.11. Ti:c"}));
    MarkFile();
    List.AddTodoCommand(D(2024, 7, 1), [](TTodo& T) {
        T.Text = "x";
        return mrTodoCancel;
    });
    EXPECT_EQ(List.Count(), 3);
    EXPECT_FALSE(Rewritten());
}

TEST_F(TaskListTest, OpenCommandByDialogResult) {
    const std::string File = "[ToDo]\r\n0=a\r\n01.07.2024=b\r\n12.11.2024=c\r\n12.11.2024=d\r\n";
    struct {
        const char* Name;
        int32_t Result;
        TDateTime NewDate;  // -1: unchanged
        const char* NewText;
        int32_t Answer;  // the question's answer; 0: none expected
        Lines After;
        const char* Archive;
    } Cases[] = {
        {"AcceptNewDateMoves",
         mrTodoAccept,
         D(2024, 12, 1),
         "b",
         0,
         {"   :a", "12.11. Ti:c", "12.11. Ti:d", "01.12. Su:b"},
         ""},
        {"AcceptSameDayGoesBehind",
         mrTodoAccept,
         -1,
         "c2",
         0,
         {"   :a", "01.07. Ma:b", "12.11. Ti:d", "12.11. Ti:c2"},
         ""},
        {"Cancel", mrTodoCancel, D(2024, 12, 1), "x", 0, {"   :a", "01.07. Ma:b", "12.11. Ti:c", "12.11. Ti:d"}, ""},
        {"DeleteOk", mrTodoDelete, -1, "", IDOK, {"   :a", "01.07. Ma:b", "12.11. Ti:d"}, ""},
        {"DeleteCancel", mrTodoDelete, -1, "", IDCANCEL, {"   :a", "01.07. Ma:b", "12.11. Ti:c", "12.11. Ti:d"}, ""},
        {"ArchiveOk", mrTodoArchive, -1, "", IDOK, {"   :a", "01.07. Ma:b", "12.11. Ti:d"}, "12.11.2024\tTi\tc\r\n"},
    };
    for (const auto& C : Cases) {
        ScriptedMsgBox Box;
        unlink(Dir.File("Ormelin.log").c_str());
        Load(File);
        int32_t Selected = C.Name[0] == 'A' && C.NewDate > 0 ? 1 : 2;
        std::string ShownText;
        if (C.Answer) Box.Answer(C.Answer);
        List.TodoCommand([&] { return Selected; },
                         [&](TTodo& T) {
                             ShownText = T.Text;
                             if (C.NewDate >= 0) T.Date = C.NewDate;
                             if (*C.NewText) T.Text = C.NewText;
                             return C.Result;
                         },
                         AskConfirm);
        EXPECT_EQ(ShownText, Selected == 1 ? "b" : "c") << C.Name;
        EXPECT_EQ(List.Lines(), C.After) << C.Name;
        EXPECT_EQ(TempDir::Read(Dir.File("Ormelin.log")), C.Archive) << C.Name;
        EXPECT_EQ(Box.Pending(), 0u) << C.Name;
    }
}

TEST_F(TaskListTest, OpenCommandWithoutASelectionShowsNoDialog) {
    Load("[ToDo]\r\n0=a\r\n");
    bool Shown = false;
    List.TodoCommand([] { return -1; },
                     [&](TTodo&) {
                         Shown = true;
                         return mrTodoAccept;
                     },
                     AskConfirm);
    EXPECT_FALSE(Shown);
    EXPECT_EQ(List.Lines(), Lines{"   :a"});
}

TEST_F(TaskListTest, ReloadWhileTheDialogIsOpenWaitsUntilTheCommandEnds) {
    Load("[ToDo]\r\n0=a\r\n12.11.2024=b\r\n");
    // Someone else adds a task to the file while the dialog is open and the program is
    // activated more than a minute after the last load.
    List.TodoCommand([] { return 1; },
                     [&](TTodo& T) {
                         WriteData("[ToDo]\r\n0=uusi muualla\r\n0=a\r\n12.11.2024=b\r\n");
                         Clock.Advance(2 * Minute);
                         List.AppActivate();
                         EXPECT_EQ(List.Count(), 2);  // the list stays as the dialog saw it
                         T.Text = "b2";
                         return mrTodoAccept;
                     },
                     AskConfirm);
    // The right line was replaced, not a second copy added; the save came before the reload.
    EXPECT_EQ(List.Lines(), (Lines{"   :a", "12.11. Ti:b2"}));
    EXPECT_EQ(ReadData(), "[ToDo]\r\n0=a\r\n12.11.2024=b2\r\n\r\n");
    EXPECT_FALSE(List.Busy());
}

TEST_F(TaskListTest, DeferredReloadRunsAfterACancelledDialog) {
    Load("[ToDo]\r\n0=a\r\n");
    List.TodoCommand([] { return 0; },
                     [&](TTodo&) {
                         WriteData("[ToDo]\r\n0=muualla\r\n");
                         Clock.Advance(2 * Minute);
                         List.AppActivate();
                         return mrTodoCancel;
                     },
                     AskConfirm);
    EXPECT_EQ(List.Lines(), Lines{"   :muualla"});
}

// --- The day change -------------------------------------------------------------------------

TEST_F(TaskListTest, NewYearKeepsEveryTasksDate) {
    const std::string File =
        "[ToDo]\r\n0=ilman\r\n31.12.2024=vanha\r\n01.01.2025=uusi vuosi\r\n"
        "10.01.2025=kokous\r\n15.03.2025=maaliskuu\r\n";
    const auto AfterMidnight = [this] { Clock.Set(2025, 1, 1, 0, 0, 1); };
    // The past task is written as a reload and a save would write it: a task line shows no
    // year for a past day, so 31.12. stands for this year's 31 December.
    const std::string Added =
        "[ToDo]\r\n0=lis\xE4tty\r\n0=ilman\r\n31.12.2025=vanha\r\n01.01.2025=uusi vuosi\r\n"
        "10.01.2025=kokous\r\n15.03.2025=maaliskuu\r\n\r\n";
    struct {
        const char* Name;
        std::function<void()> Act;
        std::string Saved;
    } Cases[] = {
        {"InsertAfterMidnight",
         [&] {
             AfterMidnight();
             List.InsertTask(Task(0, "lis\xE4tty"));
         },
         Added},
        {"AddDialogOpenOverMidnight",
         [&] {
             List.AddTodoCommand(D(2024, 12, 31), [&](TTodo& T) {
                 AfterMidnight();
                 T.Date = 0;
                 T.Text = "lis\xE4tty";
                 return mrTodoAccept;
             });
         },
         Added},
        {"OpenDialogOverMidnight",  // accepted unchanged: the task goes to its place by the new day
         [&] {
             List.TodoCommand([] { return 3; },
                              [&](TTodo&) {
                                  AfterMidnight();
                                  return mrTodoAccept;
                              },
                              AskConfirm);
         },
         "[ToDo]\r\n0=ilman\r\n10.01.2025=kokous\r\n31.12.2025=vanha\r\n01.01.2025=uusi vuosi\r\n"
         "15.03.2025=maaliskuu\r\n\r\n"},
    };
    for (const auto& C : Cases) {
        Clock.Set(2024, 12, 31, 23, 59, 59);
        Load(File);
        EXPECT_EQ(List.Line(3), "10.01.. Pe:kokous") << C.Name;
        C.Act();
        EXPECT_EQ(ReadData(), C.Saved) << C.Name;
        std::string Caption, Hint;
        List.DueMark(Caption, Hint);
        EXPECT_EQ(Caption, "#") << C.Name;
        EXPECT_EQ(Hint, "uusi vuosi") << C.Name;
    }
}

TEST_F(TaskListTest, DayChangeRebuildsTheLinesAsALoadWould) {
    const std::string File =
        "[ToDo]\r\n0=ilman\r\n31.12.2024=vanha\r\n01.01.2025=uusi vuosi\r\n"
        "10.01.2025=kokous\r\n15.03.2025=maaliskuu\r\nhuono=avain\r\n";
    Clock.Set(2024, 12, 31, 23, 59, 59);
    WriteData(File);
    EXPECT_THROW(List.LoadTasks(true), EConvertError);
    Seen.Calls.clear();
    Clock.Set(2025, 1, 1, 0, 0, 1);
    std::string Caption, Hint;
    List.DueMark(Caption, Hint);  // the first look at the new day
    TTaskList Reloaded(Files());
    EXPECT_THROW(Reloaded.LoadTasks(true), EConvertError);
    EXPECT_EQ(List.Lines(), Reloaded.Lines());
    EXPECT_EQ(List.Lines(), (Lines{"   :ilman", "31.12. Ti:vanha", "01.01. Ke:uusi vuosi", "10.01. Pe:kokous",
                                   "15.03. La:maaliskuu"}));
    // Count and order stay, so the selection and an open command's index stay right.
    EXPECT_EQ(Seen.Calls, Lines{"redrawn"});
    // Within the day nothing is rebuilt again.
    Clock.Advance(Minute);
    List.DueMark(Caption, Hint);
    EXPECT_EQ(Seen.Calls, Lines{"redrawn"});
}

// --- Today's mark and bold days -------------------------------------------------------------

TEST_F(TaskListTest, DueMarkAndHint) {
    Load("");
    std::string Caption, Hint;
    List.DueMark(Caption, Hint);
    EXPECT_EQ(Caption, " ");
    EXPECT_EQ(Hint, "");

    Load(
        "[ToDo]\r\n0=ilman p\xE4iv\xE4\xE4\r\n15.06.2024=Kokous 14:00\r\n15.06.2024=\r\n16.06.2024=huomenna\r\n"
        "15.06.2024=Soita\r\n");
    List.DueMark(Caption, Hint);
    EXPECT_EQ(Caption, "#");
    EXPECT_EQ(Hint, "Kokous 14:00\nSoita");

    Clock.Set(2024, 6, 15, 23, 59, 59);
    List.DueMark(Caption, Hint);
    EXPECT_EQ(Caption, "#");
    Clock.Advance(1000);  // midnight
    List.DueMark(Caption, Hint);
    EXPECT_EQ(Caption, "#");
    EXPECT_EQ(Hint, "huomenna");
    Clock.Set(2024, 6, 17, 0, 0, 0);
    List.DueMark(Caption, Hint);
    EXPECT_EQ(Caption, " ");
    EXPECT_EQ(Hint, "");
}

TEST_F(TaskListTest, TaskWithAnEmptyTextMarksTheDayAndAddsNothing) {
    Load("[ToDo]\r\n15.06.2024=\r\n");
    std::string Text;
    EXPECT_TRUE(List.TasksOfDay(Now(), Text));
    EXPECT_EQ(Text, "");
    Load("[ToDo]\r\n15.06.2024=a\r\n15.06.2024=\r\n15.06.2024=b\r\n15.06.2024=\r\n");
    EXPECT_TRUE(List.TasksOfDay(Now(), Text));
    EXPECT_EQ(Text, "a\nb");
}

TEST_F(TaskListTest, TasksOfDayAreTheLinesOnThatDay) {
    Load(
        "[ToDo]\r\n0=a\r\n29.02.2028=leap\r\n28.02.2025=b\r\n15.06.2024=today\r\n15.06.2025=next year\r\n"
        "05.01.2024=long past\r\n31.12.2024=c\r\n");
    const TTaskMoment Moment = TTaskMoment::Current();
    for (TDateTime Date : {EncodeDate(2028, 2, 29), EncodeDate(2025, 2, 28), EncodeDate(2024, 6, 15) + 0.75,
                           EncodeDate(2025, 6, 15), EncodeDate(2024, 1, 5), EncodeDate(2025, 1, 5),
                           EncodeDate(2024, 12, 31), EncodeDate(9999, 12, 31), 1e300, -3.5, 0.0}) {
        TTodo Day;
        Day.Date = Date;
        std::string Expected;
        bool Any = false;
        for (const std::string& Line : List.Lines()) {
            if (!Day.IsSameDay(Line, Moment)) continue;
            Any = true;
            if (!Expected.empty()) Expected += '\n';
            Expected.append(TextPartOfLine(Line));
        }
        std::string Text;
        EXPECT_EQ(List.TasksOfDay(Date, Text), Any) << Date;
        EXPECT_EQ(Text, Expected) << Date;
    }
}

TEST_F(TaskListTest, BoldDaysOfAMonth) {
    Load(
        "[ToDo]\r\n0=a\r\n12.11.2024=b\r\n12.11.2024=c\r\n30.11.2024=d\r\n12.11.2025=seuraava vuosi\r\n"
        "03.11.2026=kahden vuoden\r\n01.12.2024=e\r\n05.01.2024=kauan sitten\r\n");
    struct {
        uint32_t Month;
        uint32_t In;
        uint32_t Out;
    } Cases[] = {
        {11, 0, (1u << 11) | (1u << 29) | (1u << 2)},
        {12, 0, 1u},
        {1, 0, 1u << 4},  // 05.01. is long past: next January, the day is the same
        {2, 0, 0},        // no task: the set as passed
        {2, 0x80u, 0x80u},
    };
    for (const auto& C : Cases) {
        uint32_t Bold = C.In;
        List.MonthCalendarGetMonthInfo(C.Month, Bold);
        EXPECT_EQ(Bold, C.Out) << C.Month;
    }
}

}  // namespace
