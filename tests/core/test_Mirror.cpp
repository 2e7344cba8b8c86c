/*
 * Checks how a task data file and its copy in a second folder are kept in step, both at a load,
 * where the later stamp decides the direction, and after a save, where the data file is the source
 * whatever the stamps say. The tests write both files with chosen bytes and stamps, run one of the
 * two copies through a task store, then compare contents, backups, permissions and message boxes.
 * The fixture keeps a single store alive while the two file names stay the same, because the
 * store's memory of what it left in the mirror decides whether a later save makes a backup.
 * Changing either name therefore also resets that memory. Tests that depend on permission bits
 * skip themselves for root, whom those bits do not stop.
 */
#include "tasks/TaskStore.h"

#include "lib/VornFiles.h"
#include "lib/VornWin.h"
#include "rtl/MemIniFile.h"
#include "support/ScriptedMsgBox.h"
#include "support/ScriptedWriter.h"
#include "support/TempDir.h"
#include "support/WindowNotices.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <optional>

namespace {

// Sets a file's last-write time (seconds since 1970).
void SetFileTime(const std::string& Path, time_t Seconds) {
    // Access and modification time get the same whole second, with no nanoseconds, so two files
    // given equal seconds compare as equal. A failing ASSERT leaves just this helper; the calling
    // test is marked failed but runs on.
    timespec Times[2] = {{Seconds, 0}, {Seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0) << Path;
}

const time_t T0 = 1718434800;  // 15.06.2024 10:00 in Helsinki
// The hour repeated at the autumn change in Helsinki, 27.10.2024: 03:30 summer time comes
// before 03:10 winter time.
const time_t SummerHalfPastThree = 1729989000;  // 03:30 EEST, 00:30 UTC
// 2400 seconds after the other stamp: 40 minutes later in real time, although the wall clock reads
// 20 minutes earlier.
const time_t WinterTenPastThree = 1729991400;   // 03:10 EET, 01:10 UTC

// Permission bits without the file type. A missing file gives 0, so a comparison with a real mode
// fails instead of passing by chance.
mode_t ModeOf(const std::string& Path) {
    struct stat St;
    return stat(Path.c_str(), &St) == 0 ? (St.st_mode & 07777) : 0;
}

// Fixture with one data file, one mirror and the store that copies between them. Data and Mirror
// hold the default paths that MakeData and MakeMirror write to, while DataFileName and
// MirrorFileName are what the store is given, so a test can point the store elsewhere and still
// check the default files.
class MirrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Just the paths are set here. A test that needs a folder without a file in it makes the
        // folder itself, since a missing folder is a case of its own.
        Data = Dir.File("data/Ormelin.ini");
        Mirror = Dir.File("usb/Ormelin.ini");
        DataFileName = Data;
        MirrorFileName = Mirror;
    }
    // The store over the names as they stand: the same one while they stay, so that it
    // remembers what it left in the mirror; other names, a new store that knows nothing.
    TTaskStore& Store() {
        // Compared at each call, so a test switches files simply by assigning a name. Going to
        // another name and back also builds a new store, which has forgotten the earlier copies.
        if (!Store_ || Store_->DataFile() != DataFileName || Store_->MirrorFile() != MirrorFileName)
            Store_.emplace(TTaskFiles{DataFileName, MirrorFileName});
        // Repeated at each call because a store just built by emplace has not been given the
        // notices yet.
        Store_->SetNotices(&Window);
        return *Store_;
    }
    int32_t MirrorDirection() { return Store().MirrorDirection(); }
    void SyncMirror() { Store().SyncMirror(); }
    // The result tells whether the save kept the mirror's former content as a .bak file, not
    // whether the copy succeeded: a plain successful copy over known content gives false.
    bool UpdateMirror() { return Store().UpdateMirror(); }
    // The stamp is set after the write, since writing gives the file the current time.
    void MakeData(const std::string& Bytes, time_t When) {
        Dir.Write("data/Ormelin.ini", Bytes);
        SetFileTime(Data, When);
    }
    void MakeMirror(const std::string& Bytes, time_t When) {
        Dir.Write("usb/Ormelin.ini", Bytes);
        SetFileTime(Mirror, When);
    }

    TempDir Dir;
    std::string Data, Mirror;
    std::string DataFileName, MirrorFileName;

private:
    // Declared before Store_, so it is destroyed after the store that was handed its address.
    WindowNotices Window;
    std::optional<TTaskStore> Store_;
};

// The direction as a number: 1 copies the mirror over the data file, -1 the data file over the
// mirror, 0 copies nothing. With both files in place a tie goes to the data file.
TEST_F(MirrorTest, DecisionTable) {
    struct Row {
        const char* Name;
        bool DataName, MirrorName, DataDir, MirrorDir, DataFile, MirrorFile;
        time_t DataTime, MirrorTime;
        int32_t Expected;
    };
    // T0 is an even number of seconds, so T0 and T0 + 1 fall in the same two-second step and count
    // as equal: the mirror one second ahead still gives -1. Ten seconds ahead gives 1.
    const Row Rows[] = {
        {"NoDataName", false, true, true, true, true, true, T0, T0 + 10, 0},
        {"NoMirrorName", true, false, true, true, true, true, T0, T0 + 10, 0},
        {"MirrorFolderMissing", true, true, true, false, true, false, T0, T0, 0},
        {"DataFolderMissing", true, true, false, true, false, true, T0, T0, 0},
        {"MirrorMissing", true, true, true, true, true, false, T0, T0, -1},
        {"DataMissing", true, true, true, true, false, true, T0, T0, 1},
        {"BothMissing", true, true, true, true, false, false, T0, T0, -1},
        {"DataOlder", true, true, true, true, true, true, T0, T0 + 10, 1},
        {"DataNewer", true, true, true, true, true, true, T0 + 10, T0, -1},
        {"EqualStamps", true, true, true, true, true, true, T0, T0, -1},
        {"SameTwoSecondStep", true, true, true, true, true, true, T0, T0 + 1, -1},
        // The file modified later wins although its wall-clock time reads earlier.
        {"MirrorLaterInTheRepeatedHour", true, true, true, true, true, true, SummerHalfPastThree, WinterTenPastThree,
         1},
        {"DataLaterInTheRepeatedHour", true, true, true, true, true, true, WinterTenPastThree, SummerHalfPastThree, -1},
    };
    for (const Row& R : Rows) {
        // A folder of its own for each row keeps files of earlier rows out, and the changed names
        // make Store() build a new store.
        TempDir Fresh;
        DataFileName = R.DataName ? Fresh.File("data/d.ini") : "";
        MirrorFileName = R.MirrorName ? Fresh.File("usb/m.ini") : "";
        // Folders are made apart from the files, because a missing file in an existing folder is
        // to be created, while a missing folder means that nothing is copied.
        if (R.DataDir) mkdir(Fresh.File("data").c_str(), 0755);
        if (R.MirrorDir) mkdir(Fresh.File("usb").c_str(), 0755);
        if (R.DataFile) {
            Fresh.Write("data/d.ini", "d");
            SetFileTime(Fresh.File("data/d.ini"), R.DataTime);
        }
        if (R.MirrorFile) {
            Fresh.Write("usb/m.ini", "m");
            SetFileTime(Fresh.File("usb/m.ini"), R.MirrorTime);
        }
        EXPECT_EQ(MirrorDirection(), R.Expected) << R.Name;
    }
}

TEST_F(MirrorTest, TheRepeatedAutumnHourTakesTheLaterFileAndKeepsTheStampTexts) {
    MakeData("[ToDo]\r\n0=kesaaikaan\r\n", SummerHalfPastThree);
    MakeMirror("[ToDo]\r\n0=talviaikaan\r\n", WinterTenPastThree);
    // The stamps as they are written and shown: local wall-clock time.
    EXPECT_EQ(FileStampText(Data), "20241027T033000");
    EXPECT_EQ(FileStampText(Mirror), "20241027T031000");
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Data), "[ToDo]\r\n0=talviaikaan\r\n");
    // The summer time text was the data file's content, so it is what the backup holds after the
    // mirror has won.
    EXPECT_EQ(TempDir::Read(Data + ".bak"), "[ToDo]\r\n0=kesaaikaan\r\n");
}

TEST_F(MirrorTest, NewerMirrorReplacesTheDataFile) {
    MakeData("[ToDo]\r\n0=vanha\r\n", T0);
    MakeMirror("[ToDo]\r\n0=uusi\r\n", T0 + 60);
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Data), "[ToDo]\r\n0=uusi\r\n");
}

TEST_F(MirrorTest, NewerOrEqualDataFileReplacesTheMirror) {
    // The second round has equal stamps. The mirror is rewritten with its own text each time, so a
    // copy that did not happen would show as "peili".
    for (time_t MirrorTime : {T0 - 60, T0}) {
        MakeData("[ToDo]\r\n0=data\r\n", T0);
        MakeMirror("[ToDo]\r\n0=peili\r\n", MirrorTime);
        SyncMirror();
        EXPECT_EQ(TempDir::Read(Mirror), "[ToDo]\r\n0=data\r\n");
    }
}

TEST_F(MirrorTest, MissingMirrorIsCreatedAndMissingDataFileToo) {
    MakeData("d", T0);
    // Without this folder the synchronisation would copy nothing, as if the stick were out.
    mkdir(Dir.File("usb").c_str(), 0755);
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Mirror), "d");
    // With the data file gone the direction turns round: the mirror made a moment ago is now the
    // source.
    unlink(Data.c_str());
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Data), "d");
}

TEST_F(MirrorTest, NothingIsCopiedWithoutAMirrorOrItsFolder) {
    MakeData("d", T0);
    MirrorFileName.clear();
    SyncMirror();
    // The default path is checked here because MirrorFileName is empty at this point.
    EXPECT_FALSE(TempDir::Exists(Mirror));
    MirrorFileName = Dir.File("pulled/Ormelin.ini");
    SyncMirror();
    EXPECT_FALSE(TempDir::Exists(MirrorFileName));
}

TEST_F(MirrorTest, BothMissingCreatesNothing) {
    mkdir(Dir.File("data").c_str(), 0755);
    mkdir(Dir.File("usb").c_str(), 0755);
    SyncMirror();
    EXPECT_FALSE(TempDir::Exists(Data));
    EXPECT_FALSE(TempDir::Exists(Mirror));
}

// The same file is reached by an equal name, by a symbolic link and by a path through "..". A copy
// onto itself could truncate the file or put a regular file in the link's place, so both the
// content and the link are checked.
TEST_F(MirrorTest, MirrorThatIsTheDataFileItselfIsLeftAlone) {
    MakeData("[ToDo]\r\n0=a\r\n", T0);
    MirrorFileName = Data;
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Data), "[ToDo]\r\n0=a\r\n");
    // Another name for the same file: a link, and a path through "..".
    mkdir(Dir.File("usb").c_str(), 0755);
    ASSERT_EQ(symlink(Data.c_str(), Mirror.c_str()), 0);
    MirrorFileName = Mirror;
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Data), "[ToDo]\r\n0=a\r\n");
    MirrorFileName = Dir.File("usb/../data/Ormelin.ini");
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Data), "[ToDo]\r\n0=a\r\n");
    struct stat St;
    // lstat looks at the link itself; stat would follow it and report the regular file behind it.
    ASSERT_EQ(lstat(Mirror.c_str(), &St), 0);
    EXPECT_TRUE(S_ISLNK(St.st_mode));
}

TEST_F(MirrorTest, MirrorInAFolderThatCannotBeWrittenKeepsTheDataFileAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
    MakeData("[ToDo]\r\n0=data\r\n", T0 + 60);
    MakeMirror("[ToDo]\r\n0=peili\r\n", T0);
    // Without write permission on the folder no entry can be added, renamed or removed in it,
    // although the mirror file's own mode is untouched.
    chmod(Dir.File("usb").c_str(), 0555);
    ScriptedMsgBox Box;
    // The answer is queued first because the box is shown from within SyncMirror.
    Box.Answer(IDOK);
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Mirror), "[ToDo]\r\n0=peili\r\n");
    EXPECT_EQ(TempDir::Read(Data), "[ToDo]\r\n0=data\r\n");
    ASSERT_EQ(Box.Shown().size(), 1u);
    EXPECT_EQ(Box.Shown()[0].Text, MirrorNotWrittenText(Mirror, Data));
}

// --- A save is the newest truth; an empty or unreadable file never wins ------------------

TEST_F(MirrorTest, SaveReplacesTheMirrorWhateverItsStamp) {
    // A stick read in another time zone: the mirror two hours ahead of every clock here.
    MakeMirror("[ToDo]\r\n0=peili\r\n", time(nullptr) + 2 * 3600);
    // By the stamps the mirror is far newer, and a load would take it. The save has to go the
    // other way, or the tasks just saved would be lost.
    MakeData("[ToDo]\r\n0=tallennettu\r\n", T0);
    UpdateMirror();
    EXPECT_EQ(TempDir::Read(Mirror), "[ToDo]\r\n0=tallennettu\r\n");
    EXPECT_EQ(TempDir::Read(Data), "[ToDo]\r\n0=tallennettu\r\n");
    // The load still takes the newer file.
    MakeMirror("[ToDo]\r\n0=muualla muokattu\r\n", time(nullptr) + 2 * 3600);
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Data), "[ToDo]\r\n0=muualla muokattu\r\n");
}

TEST_F(MirrorTest, SaveCopiesNothingWithoutTheMirrorsFolderOrName) {
    MakeData("d", T0);
    MirrorFileName = Dir.File("pulled/Ormelin.ini");
    UpdateMirror();
    EXPECT_FALSE(TempDir::Exists(MirrorFileName));
    MirrorFileName.clear();
    UpdateMirror();
    // Third case: the mirror's name is the data file's own, and the save must leave the content as
    // it is.
    MirrorFileName = Data;
    UpdateMirror();
    EXPECT_EQ(TempDir::Read(Data), "d");
}

TEST_F(MirrorTest, AnEmptyFileNeverReplacesOneWithContent) {
    struct Row {
        const char* Name;
        const char *DataBytes, *MirrorBytes;
        time_t DataTime, MirrorTime;
        bool Save;  // the copy after a save, otherwise the load's
        const char *WantData, *WantMirror;
    };
    // Emptiness is weighed before the stamps. In LoadEmptyNewerData the data file is 60 seconds
    // newer, which alone would mean -1, yet it is empty and so receives the mirror's content.
    // SaveEmptyData shows that a save follows the rule too: the data file stays empty and the
    // mirror keeps its task.
    const Row Rows[] = {
        // The first start with the stick out made an empty data file; the stick comes back.
        {"LoadEmptyNewerData", "", "[ToDo]\r\n0=a\r\n", T0 + 60, T0, false, "[ToDo]\r\n0=a\r\n", "[ToDo]\r\n0=a\r\n"},
        {"LoadEmptyNewerMirror", "[ToDo]\r\n0=a\r\n", "", T0, T0 + 60, false, "[ToDo]\r\n0=a\r\n", "[ToDo]\r\n0=a\r\n"},
        {"SaveEmptyData", "", "[ToDo]\r\n0=a\r\n", T0, T0, true, "", "[ToDo]\r\n0=a\r\n"},
        {"SaveOverEmptyMirror", "[ToDo]\r\n0=a\r\n", "", T0, T0 + 60, true, "[ToDo]\r\n0=a\r\n", "[ToDo]\r\n0=a\r\n"},
        {"LoadBothEmpty", "", "", T0, T0 + 60, false, "", ""},
    };
    for (const Row& R : Rows) {
        MakeData(R.DataBytes, R.DataTime);
        MakeMirror(R.MirrorBytes, R.MirrorTime);
        if (R.Save)
            UpdateMirror();
        else
            SyncMirror();
        EXPECT_EQ(TempDir::Read(Data), R.WantData) << R.Name;
        EXPECT_EQ(TempDir::Read(Mirror), R.WantMirror) << R.Name;
    }
}

TEST_F(MirrorTest, NewerMirrorThatCannotBeReadLeavesTheDataFile) {
    // The last letter is a single byte, 0xE4, which is not valid UTF-8 by itself; the comparison
    // is of raw bytes.
    const std::string Good = "[ToDo]\r\n0=hyv\xE4\r\n";
    MakeData(Good, T0);
    // The length is given because the text holds zero bytes: 8 for the header line, 2 for "0=", 3
    // zeros and 2 for the line end make 15. Without it the string would stop at the first zero,
    // after 10 bytes.
    MakeMirror(std::string("[ToDo]\r\n0=\0\0\0\r\n", 15), T0 + 60);
    try {
        SyncMirror();
        // Reached when nothing was thrown. It marks the test failed without leaving it, so the
        // checks on the files still run.
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& E) {
        EXPECT_EQ(E.Message(), "Cannot open file " + Mirror);
    }
    EXPECT_EQ(TempDir::Read(Data), Good);
    // The refusal must come without a trace: a backup here would have pushed out an older one for
    // a copy that did not take place.
    EXPECT_FALSE(TempDir::Exists(Data + ".bak"));
}

// A stick pulled in the middle of a copy: what is there is newer but cut short.
TEST_F(MirrorTest, NewerMirrorWhoseTasksDoNotReadLeavesTheDataFile) {
    struct Row {
        const char* Name;
        std::string Mirror;
        const char* Error;  // the load's own words; null: the mirror is copied
    };
    // The first cut line has no "=", so the date in the message is empty; the second is cut inside
    // the year but has its "=", so the message names "12.11.20". A line without "=" in another
    // section does not stop the copy.
    const Row Rows[] = {
        {"CutInTheMiddleOfALine", "[Muu]\r\nx=1\r\n\r\n[ToDo]\r\n0=eka\r\n12.11.20", "'' is not a valid date"},
        {"CutInTheMiddleOfADate", "[ToDo]\r\n0=eka\r\n12.11.20=toka", "'12.11.20' is not a valid date"},
        {"BadLineInAnotherSectionIsNoTaskOfOurs", "[Muu]\r\nroskaa\r\n[ToDo]\r\n0=eka\r\n", nullptr},
    };
    const std::string Good = "[ToDo]\r\n0=hyv\xE4\r\n";
    for (const Row& R : Rows) {
        MakeData(Good, T0);
        MakeMirror(R.Mirror, T0 + 60);
        // Each row must start without a backup, since its presence afterwards is the sign that the
        // data file was replaced.
        unlink((Data + ".bak").c_str());
        try {
            SyncMirror();
            EXPECT_EQ(R.Error, nullptr) << R.Name << ": no error";
        } catch (const EConvertError& E) {
            // The stand-by text keeps a null pointer out of the string comparison: an unexpected
            // error then shows as a readable mismatch.
            EXPECT_EQ(E.Message(), R.Error ? R.Error : "(none)") << R.Name;
        }
        EXPECT_EQ(TempDir::Read(Data), R.Error ? Good : R.Mirror) << R.Name;
        EXPECT_EQ(TempDir::Exists(Data + ".bak"), R.Error == nullptr) << R.Name;
        EXPECT_EQ(TempDir::Read(Mirror), R.Mirror) << R.Name;
    }
}

TEST_F(MirrorTest, NewerMirrorWithoutTheRightToReadItLeavesTheDataFileAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    MakeData("[ToDo]\r\n0=a\r\n", T0);
    MakeMirror("[ToDo]\r\n0=b\r\n", T0 + 60);
    // Write permission alone: the stamp can still be read and makes the mirror the newer file, but
    // opening it for reading fails.
    ASSERT_EQ(chmod(Mirror.c_str(), 0200), 0);
    EXPECT_THROW(SyncMirror(), EFOpenError);
    EXPECT_EQ(TempDir::Read(Data), "[ToDo]\r\n0=a\r\n");
}

// --- One generation of backup; copies no more readable than their source --------------------

TEST_F(MirrorTest, LoadKeepsTheReplacedContentAsBackupWithItsPermissions) {
    struct Row {
        const char* Name;
        time_t DataTime, MirrorTime;
        bool MirrorWins;
    };
    for (const Row& R : {Row{"NewerMirror", T0, T0 + 60, true}, Row{"NewerData", T0 + 60, T0, false}}) {
        TempDir Fresh;
        DataFileName = Fresh.Write("data/Ormelin.ini", "[ToDo]\r\n0=data\r\n");
        MirrorFileName = Fresh.Write("usb/Ormelin.ini", "[ToDo]\r\n0=peili\r\n");
        // The two modes differ so that the backup's mode shows which file it came from: 0640 for
        // the data file, 0600 for the mirror.
        ASSERT_EQ(chmod(DataFileName.c_str(), 0640), 0);
        ASSERT_EQ(chmod(MirrorFileName.c_str(), 0600), 0);
        SetFileTime(DataFileName, R.DataTime);
        SetFileTime(MirrorFileName, R.MirrorTime);
        SyncMirror();
        const std::string& Replaced = R.MirrorWins ? DataFileName : MirrorFileName;
        const std::string& Kept = R.MirrorWins ? MirrorFileName : DataFileName;
        EXPECT_EQ(TempDir::Read(Replaced), TempDir::Read(Kept)) << R.Name;
        EXPECT_EQ(TempDir::Read(Replaced + ".bak"), R.MirrorWins ? "[ToDo]\r\n0=data\r\n" : "[ToDo]\r\n0=peili\r\n")
            << R.Name;
        EXPECT_EQ(ModeOf(Replaced + ".bak"), R.MirrorWins ? 0640u : 0600u) << R.Name;
        // The winning side was not overwritten, so it must have no backup beside it.
        EXPECT_FALSE(TempDir::Exists(Kept + ".bak")) << R.Name;
    }
}

// The first load replaces 1 by 2 and leaves 1 in the backup; the second replaces 2 by 3 and leaves
// 2 there, so 1 is gone. Later steps must not push out the 2.
TEST_F(MirrorTest, BackupIsOneGenerationAndOnlyOfDifferentContent) {
    MakeData("[ToDo]\r\n0=1\r\n", T0);
    MakeMirror("[ToDo]\r\n0=2\r\n", T0 + 60);
    SyncMirror();
    MakeMirror("[ToDo]\r\n0=3\r\n", T0 + 120);
    // Set by hand so that the data file is older than the mirror's T0 + 120, whatever stamp the
    // copy gave it.
    SetFileTime(Data, T0 + 60);
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Data), "[ToDo]\r\n0=3\r\n");
    EXPECT_EQ(TempDir::Read(Data + ".bak"), "[ToDo]\r\n0=2\r\n");
    // The same content over again, or over an empty file: the backup stays as it is.
    MakeMirror("[ToDo]\r\n0=3\r\n", T0 + 180);
    SyncMirror();
    MakeData("", T0);
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Data + ".bak"), "[ToDo]\r\n0=2\r\n");
    // The save's copy keeps no backup of what this program itself left in the mirror.
    MakeData("[ToDo]\r\n0=4\r\n", T0 + 240);
    EXPECT_FALSE(UpdateMirror());
    EXPECT_EQ(TempDir::Read(Mirror), "[ToDo]\r\n0=4\r\n");
    EXPECT_FALSE(TempDir::Exists(Mirror + ".bak"));
}

// The stick was out at the last synchronisation, or was changed elsewhere since: a save keeps
// what it held, unless that is what this program left there or the data file's own content.
TEST_F(MirrorTest, SaveKeepsAMirrorThatThisProgramDidNotLeaveThere) {
    const std::string Stick =
        "[Asetus]\r\na=1\r\n\r\n[Muu]\r\nb=2\r\n\r\n[ToDo]\r\n0=yksi\r\n0=kaksi\r\n0=kolme\r\n\r\n";
    // Writes the mirror in the given folder and stamps it, standing for a change made outside this
    // program.
    auto Put = [](const TempDir& D, const std::string& Bytes, time_t When) {
        SetFileTime(D.Write("usb/Ormelin.ini", Bytes), When);
    };
    struct Row {
        const char* Name;
        bool StickInAtTheSync;  // at the synchronisation of the data file "[ToDo]\r\n0=a\r\n"
        std::function<void(const TempDir&)> Then;
        bool Kept;
    };
    // Kept is true where the mirror holds content that is neither the store's last copy nor what
    // is about to be saved. The first row's mirror is 600 seconds older than T0 and is still kept,
    // since stamps play no part in a save. An emptied mirror has nothing worth keeping.
    const Row Rows[] = {
        {"PluggedInWhileRunning", false, [&](const TempDir& D) { Put(D, Stick, T0 - 600); }, true},
        {"ChangedElsewhereSinceTheSync", true, [&](const TempDir& D) { Put(D, Stick, T0 + 120); }, true},
        {"EmptiedElsewhere", true, [&](const TempDir& D) { Put(D, "", T0 + 120); }, false},
        // Another copy of what this program left there (the stick plugged in again).
        {"SameContentInAnotherFile", true,
         [&](const TempDir& D) {
             // Removing the file first means the same bytes come back in a newly created file, so
             // content has to be what the store recognises.
             unlink(D.File("usb/Ormelin.ini").c_str());
             Put(D, "[ToDo]\r\n0=a\r\n", T0 + 120);
         },
         false},
        {"AlreadyTheDataFilesContent", true, [&](const TempDir& D) { Put(D, "[ToDo]\r\n0=b\r\n", T0 + 120); }, false},
    };
    for (const Row& R : Rows) {
        TempDir D;
        DataFileName = D.Write("data/Ormelin.ini", "[ToDo]\r\n0=a\r\n");
        MirrorFileName = D.File("usb/Ormelin.ini");
        const std::string& M = MirrorFileName;
        if (R.StickInAtTheSync) Put(D, "[ToDo]\r\n0=a\r\n", T0);
        // With the stick out the usb folder does not exist yet, so nothing is copied and the store
        // has no mirror content to remember. Otherwise both files hold the same task and the store
        // knows it.
        SyncMirror();
        R.Then(D);
        // Read before the save, as this is what the backup must hold afterwards.
        const std::string Found = TempDir::Read(M);
        D.Write("data/Ormelin.ini", "[ToDo]\r\n0=b\r\n");
        EXPECT_EQ(UpdateMirror(), R.Kept) << R.Name;
        EXPECT_EQ(TempDir::Read(M), "[ToDo]\r\n0=b\r\n") << R.Name;
        EXPECT_EQ(TempDir::Exists(M + ".bak"), R.Kept) << R.Name;
        if (R.Kept) {
            EXPECT_EQ(TempDir::Read(M + ".bak"), Found) << R.Name;
        }
        // What the save left there is known from now on: the next save keeps nothing more.
        D.Write("data/Ormelin.ini", "[ToDo]\r\n0=c\r\n");
        EXPECT_FALSE(UpdateMirror()) << R.Name;
        EXPECT_EQ(TempDir::Read(M), "[ToDo]\r\n0=c\r\n") << R.Name;
        if (R.Kept) {
            // Still the content found on the stick, not the "b" of the first save: a second backup
            // would have destroyed the one copy of the foreign tasks.
            EXPECT_EQ(TempDir::Read(M + ".bak"), Found) << R.Name;
        }
    }
}

TEST_F(MirrorTest, SaveLeavesAMirrorWhoseContentCannotBeKept) {
    MakeData("[ToDo]\r\n0=a\r\n", T0);
    MakeMirror("[ToDo]\r\n0=muualla\r\n", T0);
    // The backup's place is taken by a folder.
    mkdir((Mirror + ".bak").c_str(), 0755);
    ScriptedMsgBox Box;
    Box.Answer(IDOK);
    EXPECT_FALSE(UpdateMirror());
    EXPECT_EQ(TempDir::Read(Mirror), "[ToDo]\r\n0=muualla\r\n");
    EXPECT_EQ(Box.Shown().size(), 1u);
}

// A stick that takes no write (read-only, full): the user is told once, not at every save and
// load after it, and again only once a write has reached the stick in between.
TEST_F(MirrorTest, MirrorThatCannotBeWrittenIsToldOnceUntilAWriteSucceeds) {
    MakeData("[ToDo]\r\n0=a\r\n", T0 + 60);
    MakeMirror("[ToDo]\r\n0=a\r\n", T0);
    ScriptedMsgBox Box;
    ScriptedWriter Writer;
    const struct {
        const char* Name;
        bool Fails, Save;
        size_t Told;  // boxes shown so far
    } Steps[] = {
        {"LoadFails", true, false, 1},    {"SaveFails", true, true, 1},        {"LoadFailsAgain", true, false, 1},
        {"SaveSucceeds", false, true, 1}, {"SaveFailsAfterIt", true, true, 2}, {"SaveFailsOnceMore", true, true, 2},
    };
    for (const auto& S : Steps) {
        const std::string Before = TempDir::Read(Mirror);
        // The step's name in the task makes the data differ from the mirror at each step, so there
        // is something to write and a copy that went through can be told from one that did not.
        MakeData("[ToDo]\r\n0=" + std::string(S.Name) + "\r\n", T0 + 60);
        Writer.FailStep(S.Fails ? TSaveStep::Write : TSaveStep::None, EROFS);
        // An answer is queued just for the steps that should show a new box, the first and the
        // fifth; Shown() then counts all boxes so far, not those of this step.
        if (Box.Shown().size() < S.Told) Box.Answer(IDOK);
        if (S.Save)
            UpdateMirror();
        else
            SyncMirror();
        EXPECT_EQ(Box.Shown().size(), S.Told) << S.Name;
        EXPECT_EQ(TempDir::Read(Mirror), S.Fails ? Before : TempDir::Read(Data)) << S.Name;
    }
    for (const ShownBox& B : Box.Shown()) {
        EXPECT_EQ(B.Text, "Peilitiedostoon\n" + Mirror +
                              "\nei voitu kirjoittaa. Uusimmat teht\xE4v\xE4t ovat vain tiedostossa\n" + Data);
        EXPECT_EQ(B.Flags, MB_OK | MB_ICONINFORMATION);
    }
}

TEST_F(MirrorTest, CopiesAreNoMoreReadableThanTheirSource) {
    struct Row {
        const char* Name;
        bool MirrorExists, DataExists;
        mode_t DataMode, MirrorMode;
        bool Save;
        mode_t Want;  // of the file that was written
    };
    // The wanted mode has the bits that both sides allow: 0600 with 0644 gives 0600 whichever side
    // is the wider. A new file has no mode of its own and takes the limit from its source.
    const Row Rows[] = {
        {"NewMirrorAtLoad", false, true, 0600, 0, false, 0600},
        {"NewMirrorAtSave", false, true, 0600, 0, true, 0600},
        {"NewDataFileFromTheMirror", true, false, 0, 0600, false, 0600},
        {"WiderMirrorNarrowedAtSave", true, true, 0600, 0644, true, 0600},
        {"NarrowerMirrorStaysNarrow", true, true, 0644, 0600, true, 0600},
    };
    // Under this mask a new file would normally get 0644, so a 0600 result must come from the
    // source's mode. The mask belongs to the whole process and is put back after the loop.
    mode_t Mask = umask(022);
    for (const Row& R : Rows) {
        TempDir Fresh;
        mkdir(Fresh.File("data").c_str(), 0755);
        mkdir(Fresh.File("usb").c_str(), 0755);
        DataFileName = Fresh.File("data/Ormelin.ini");
        MirrorFileName = Fresh.File("usb/Ormelin.ini");
        if (R.DataExists) {
            Fresh.Write("data/Ormelin.ini", "[ToDo]\r\n0=a\r\n");
            chmod(DataFileName.c_str(), R.DataMode);
        }
        if (R.MirrorExists) {
            Fresh.Write("usb/Ormelin.ini", "[ToDo]\r\n0=b\r\n");
            chmod(MirrorFileName.c_str(), R.MirrorMode);
        }
        if (R.Save)
            UpdateMirror();
        else
            SyncMirror();
        // The file that was written is the mirror whenever a data file existed, otherwise the data
        // file made from the mirror.
        EXPECT_EQ(ModeOf(R.DataExists ? MirrorFileName : DataFileName), R.Want) << R.Name;
    }
    umask(Mask);
}

}  // namespace
