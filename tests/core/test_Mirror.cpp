#include "tasks/Mirror.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace {

// Sets a file's last-write time (seconds since 1970).
void SetFileTime(const std::string& Path, time_t Seconds) {
    timespec Times[2] = {{Seconds, 0}, {Seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0) << Path;
}

const time_t T0 = 1718434800;  // 15.06.2024 10:00 in Helsinki

class MirrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Data = Dir.File("data/Ormelin.ini");
        Mirror = Dir.File("usb/Ormelin.ini");
        DataFileName = Data;
        MirrorFileName = Mirror;
    }
    void TearDown() override {
        DataFileName.clear();
        MirrorFileName.clear();
    }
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
};

TEST_F(MirrorTest, DecisionTable) {
    struct Row {
        const char* Name;
        bool DataName, MirrorName, DataDir, MirrorDir, DataFile, MirrorFile;
        time_t DataTime, MirrorTime;
        int32_t Expected;
    };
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
    };
    for (const Row& R : Rows) {
        TempDir Fresh;
        DataFileName = R.DataName ? Fresh.File("data/d.ini") : "";
        MirrorFileName = R.MirrorName ? Fresh.File("usb/m.ini") : "";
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

TEST_F(MirrorTest, NewerMirrorReplacesTheDataFile) {
    MakeData("[ToDo]\r\n0=vanha\r\n", T0);
    MakeMirror("[ToDo]\r\n0=uusi\r\n", T0 + 60);
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Data), "[ToDo]\r\n0=uusi\r\n");
}

TEST_F(MirrorTest, NewerOrEqualDataFileReplacesTheMirror) {
    for (time_t MirrorTime : {T0 - 60, T0}) {
        MakeData("[ToDo]\r\n0=data\r\n", T0);
        MakeMirror("[ToDo]\r\n0=peili\r\n", MirrorTime);
        SyncMirror();
        EXPECT_EQ(TempDir::Read(Mirror), "[ToDo]\r\n0=data\r\n");
    }
}

TEST_F(MirrorTest, MissingMirrorIsCreatedAndMissingDataFileToo) {
    MakeData("d", T0);
    mkdir(Dir.File("usb").c_str(), 0755);
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Mirror), "d");
    unlink(Data.c_str());
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Data), "d");
}

TEST_F(MirrorTest, NothingIsCopiedWithoutAMirrorOrItsFolder) {
    MakeData("d", T0);
    MirrorFileName.clear();
    SyncMirror();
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
    ASSERT_EQ(lstat(Mirror.c_str(), &St), 0);
    EXPECT_TRUE(S_ISLNK(St.st_mode));
}

TEST_F(MirrorTest, MirrorInAFolderThatCannotBeWrittenKeepsTheDataFileAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
    MakeData("[ToDo]\r\n0=data\r\n", T0 + 60);
    MakeMirror("[ToDo]\r\n0=peili\r\n", T0);
    chmod(Dir.File("usb").c_str(), 0555);
    SyncMirror();
    EXPECT_EQ(TempDir::Read(Mirror), "[ToDo]\r\n0=peili\r\n");
    EXPECT_EQ(TempDir::Read(Data), "[ToDo]\r\n0=data\r\n");
}

}  // namespace
