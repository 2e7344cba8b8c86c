#include "rtl/SafeWrite.h"

#include "rtl/Log.h"
#include "rtl/MemIniFile.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SafeWrite : public ::testing::Test {
protected:
    // Nothing but the named files: no temporary file left behind.
    size_t EntryCount() const {
        size_t N = 0;
        for (const auto& E : std::filesystem::directory_iterator(Tmp.Path())) (void)E, ++N;
        return N;
    }
    TempDir Tmp;
};

mode_t ModeOf(const std::string& Path) {
    struct stat St;
    return stat(Path.c_str(), &St) == 0 ? (St.st_mode & 07777) : 0;
}

}  // namespace

TEST_F(SafeWrite, NewAndReplacedFile) {
    const std::string F = Tmp.File("data.ini");
    EXPECT_TRUE(SafeWriteFile(F, "first"));
    EXPECT_EQ(TempDir::Read(F), "first");
    EXPECT_TRUE(SafeWriteFile(F, std::string("a\0b", 3)));
    EXPECT_EQ(TempDir::Read(F), std::string("a\0b", 3));
    EXPECT_TRUE(SafeWriteFile(F, ""));
    EXPECT_EQ(TempDir::Read(F), "");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(SafeWrite, FailingWriteLeavesOldFileWhole) {
    const std::string F = Tmp.Write("data.ini", "[ToDo]\r\nall the old tasks\r\n");
    ScriptedWriter Writer;
    Writer.FailAfter(5);
    EXPECT_FALSE(SafeWriteFile(F, "[ToDo]\r\nnew tasks that never arrive\r\n"));
    EXPECT_EQ(TempDir::Read(F), "[ToDo]\r\nall the old tasks\r\n");
    EXPECT_EQ(EntryCount(), 1u);
}

// Each step that fails comes back with the system's error and goes to the log with it; the
// user is told no more than before: the file cannot be created.
TEST_F(SafeWrite, FailedStepComesBackWithItsErrorAndIsLogged) {
    struct Row {
        const char* Name;
        TSaveStep Step;
        int Error;
        const char* Logged;  // after "Cannot save <file>: "
    };
    const Row Rows[] = {
        {"Create", TSaveStep::Create, EDQUOT, "create failed: Disk quota exceeded (errno 122)"},
        {"Write", TSaveStep::Write, ENOSPC, "write failed: No space left on device (errno 28)"},
        {"Sync", TSaveStep::Sync, EIO, "sync failed: Input/output error (errno 5)"},
        {"Rename", TSaveStep::Rename, EBUSY, "rename failed: Device or resource busy (errno 16)"},
    };
    std::vector<std::string> Log;
    SetLogSink(
        [&Log](const char* Category, const std::string& Text) { Log.push_back(std::string(Category) + ": " + Text); });
    for (const Row& R : Rows) {
        SCOPED_TRACE(R.Name);
        Log.clear();
        const std::string F = Tmp.Write("data.ini", "[ToDo]\r\n0=vanha\r\n");
        ScriptedWriter Writer;
        Writer.FailStep(R.Step, R.Error);
        const TSaveResult Result = SafeWriteFile(F, "[ToDo]\r\n0=uusi\r\n");
        EXPECT_FALSE(Result.Ok());
        EXPECT_EQ(Result.Step, R.Step);
        EXPECT_EQ(Result.Error, R.Error);
        EXPECT_EQ(Log, std::vector<std::string>{"ormelo.save: Cannot save " + F + ": " + R.Logged});
        EXPECT_EQ(TempDir::Read(F), "[ToDo]\r\n0=vanha\r\n");
        EXPECT_EQ(EntryCount(), 1u);

        TMemIniFile Ini(F);
        Ini.AppendSection("ToDo", {"0=uusi"});
        try {
            Ini.UpdateFile();
            ADD_FAILURE() << "no error";
        } catch (const EFCreateError& E) {
            EXPECT_EQ(E.Message(), "Cannot create file " + F);
        }
        EXPECT_EQ(Log.size(), 2u);
    }
    // A save that succeeds says so and logs nothing.
    Log.clear();
    const TSaveResult Saved = SafeWriteFile(Tmp.File("data.ini"), "x");
    EXPECT_TRUE(Saved.Ok());
    EXPECT_EQ(Saved.Step, TSaveStep::None);
    EXPECT_TRUE(Log.empty());
    SetLogSink(nullptr);
}

TEST_F(SafeWrite, LinkStaysLinkAndPermissionsStay) {
    const std::string Real = Tmp.Write("real.ini", "old");
    ASSERT_EQ(chmod(Real.c_str(), 0640), 0);
    const std::string Link = Tmp.File("link.ini");
    ASSERT_EQ(symlink("real.ini", Link.c_str()), 0);
    EXPECT_TRUE(SafeWriteFile(Link, "new"));
    struct stat St;
    ASSERT_EQ(lstat(Link.c_str(), &St), 0);
    EXPECT_TRUE(S_ISLNK(St.st_mode));
    EXPECT_EQ(TempDir::Read(Real), "new");
    EXPECT_EQ(ModeOf(Real), 0640u);
}

TEST_F(SafeWrite, DanglingLinkCreatesItsTarget) {
    const std::string Link = Tmp.File("link.ini");
    ASSERT_EQ(symlink("target.ini", Link.c_str()), 0);
    EXPECT_TRUE(SafeWriteFile(Link, "x"));
    EXPECT_EQ(TempDir::Read(Tmp.File("target.ini")), "x");
}

TEST_F(SafeWrite, UnwritablePlacesFail) {
    Tmp.Write("folder/x", "");
    EXPECT_FALSE(SafeWriteFile(Tmp.File("missing/data.ini"), "x"));
    EXPECT_FALSE(SafeWriteFile(Tmp.File("folder"), "x"));
    EXPECT_FALSE(SafeWriteFile("", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(Tmp.File("folder")));
}

TEST_F(SafeWrite, ReadOnlyFileIsNotReplacedAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes every file";
    const std::string F = Tmp.Write("data.ini", "kept");
    ASSERT_EQ(chmod(F.c_str(), 0444), 0);
    EXPECT_FALSE(SafeWriteFile(F, "lost"));
    EXPECT_EQ(TempDir::Read(F), "kept");
    EXPECT_EQ(EntryCount(), 1u);
}

// --- Unusual folders ----------------------------------------------------------------------------

TEST_F(SafeWrite, NameTooLongForTheUsualTemporaryIsSavedThroughAShorterOne) {
    const long NameMax = pathconf(Tmp.Path().c_str(), _PC_NAME_MAX);
    const std::string F = Tmp.Write(std::string(static_cast<size_t>(NameMax) - 4, 'n') + ".ini", "old");
    EXPECT_TRUE(SafeWriteFile(F, "new"));
    EXPECT_EQ(TempDir::Read(F), "new");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(SafeWrite, FolderThatTakesNoNewFileIsWrittenInPlaceAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "root creates files everywhere";
    ScopedEnv Cache("XDG_CACHE_HOME", Tmp.File("cache"));
    const std::string F = Tmp.Write("shared/data.ini", "[ToDo]\r\n0=old task kept whole\r\n");
    ASSERT_EQ(chmod(F.c_str(), 0640), 0);
    ASSERT_EQ(chmod(Tmp.File("shared").c_str(), 0555), 0);
    EXPECT_TRUE(SafeWriteFile(F, "[ToDo]\r\n0=new\r\n"));
    EXPECT_EQ(TempDir::Read(F), "[ToDo]\r\n0=new\r\n");
    EXPECT_EQ(ModeOf(F), 0640u);
    EXPECT_TRUE(SafeWriteFile(F, "[ToDo]\r\n0=a longer text than before\r\n"));
    EXPECT_EQ(TempDir::Read(F), "[ToDo]\r\n0=a longer text than before\r\n");

    // No room for the new size (a file size limit stands in for a full disk): the old content
    // stays whole.
    struct sigaction Ignore {
    }, Old{};
    Ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &Ignore, &Old);
    rlimit Limit{}, Saved{};
    getrlimit(RLIMIT_FSIZE, &Saved);
    Limit = Saved;
    Limit.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &Limit);
    const bool Ok = SafeWriteFile(F, "[ToDo]\r\n" + std::string(200, 'x') + "\r\n").Ok();
    setrlimit(RLIMIT_FSIZE, &Saved);
    sigaction(SIGXFSZ, &Old, nullptr);
    EXPECT_FALSE(Ok);
    EXPECT_EQ(TempDir::Read(F), "[ToDo]\r\n0=a longer text than before\r\n");
    // A new file cannot be made there.
    EXPECT_FALSE(SafeWriteFile(Tmp.File("shared/new.ini"), "x"));
}

// --- The journal of the in-place write ---------------------------------------------------------

namespace {

// Kills its process with SIGKILL once the file opened under the name has taken Bytes bytes, or,
// with Bytes negative, at the first write into any other file (the journal).
class KillingWriter : public TFileWriter {
public:
    KillingWriter(std::string Target, long long Bytes) : Target_(std::move(Target)), Bytes_(Bytes) {
        SetFileWriter(this);
    }
    ~KillingWriter() override { SetFileWriter(nullptr); }
    int Open(const std::string& FileName, int Flags, mode_t Mode) override {
        const int Fd = TFileWriter::Open(FileName, Flags, Mode);
        if (FileName == Target_) TargetFd_ = Fd;
        return Fd;
    }
    ssize_t Write(int Fd, const void* Data, size_t Size) override {
        if (Fd != TargetFd_) {
            if (Bytes_ < 0) raise(SIGKILL);
            return TFileWriter::Write(Fd, Data, Size);
        }
        if (Written_ + static_cast<long long>(Size) > Bytes_) Size = static_cast<size_t>(Bytes_ - Written_);
        const ssize_t N = Size > 0 ? TFileWriter::Write(Fd, Data, Size) : 0;
        Written_ += N > 0 ? N : 0;
        if (Written_ >= Bytes_) raise(SIGKILL);
        return N;
    }

private:
    std::string Target_;
    long long Bytes_;
    long long Written_ = 0;
    int TargetFd_ = -1;
};

// Fails the sync of the file opened under the name, as a disk that gives up in the middle.
class FailingSyncWriter : public TFileWriter {
public:
    explicit FailingSyncWriter(std::string Target) : Target_(std::move(Target)) { SetFileWriter(this); }
    ~FailingSyncWriter() override { SetFileWriter(nullptr); }
    int Open(const std::string& FileName, int Flags, mode_t Mode) override {
        const int Fd = TFileWriter::Open(FileName, Flags, Mode);
        if (FileName == Target_) TargetFd_ = Fd;
        return Fd;
    }
    int Sync(int Fd) override {
        if (Fd != TargetFd_) return TFileWriter::Sync(Fd);
        errno = EIO;
        return -1;
    }

private:
    std::string Target_;
    int TargetFd_ = -1;
};

std::vector<std::string> Journals(const std::string& Dir) {
    std::vector<std::string> Names;
    std::error_code Ec;
    for (const auto& E : std::filesystem::directory_iterator(Dir, Ec)) Names.push_back(E.path().string());
    return Names;
}

ino_t InodeOf(const std::string& Path) {
    struct stat St;
    return stat(Path.c_str(), &St) == 0 ? St.st_ino : 0;
}

}  // namespace

// A kill in the middle of an in-place write leaves its journal; the next start writes the whole
// new content over the file before anything reads it. A kill while the journal is being written
// leaves the file as it was. Either way no journal stays.
TEST_F(SafeWrite, InPlaceWriteKilledMidwayIsCompletedAtTheNextStartAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "root creates files everywhere";
    ScopedEnv Cache("XDG_CACHE_HOME", Tmp.File("cache"));
    const std::string Old = "[ToDo]\r\n0=vanha\r\n0=" + std::string(60, 'v') + "\r\n\r\n";
    const std::string New = "[ToDo]\r\n0=uusi\r\n0=vanha\r\n0=" + std::string(300, 'u') + "\r\n\r\n";
    const std::string F = Tmp.Write("shared/data.ini", Old);
    ASSERT_EQ(chmod(Tmp.File("shared").c_str(), 0555), 0);
    const ino_t Inode = InodeOf(F);
    struct Row {
        const char* Name;
        long long KillAfter;  // bytes of the file itself; negative: in the journal
        bool Damage;          // a byte of the journal changed afterwards (a disk that lost it)
        std::string Want;     // after the start
    };
    const Row Rows[] = {
        {"BeforeTheFirstByte", 0, false, New},
        {"Halfway", static_cast<long long>(New.size() / 2), false, New},
        {"WhileTheJournalWasWritten", -1, false, Old},
        // A journal that its checksum does not vouch for writes nothing.
        {"JournalDamaged", static_cast<long long>(New.size() / 2), true, ""},
    };
    for (const Row& R : Rows) {
        ASSERT_EQ(chmod(F.c_str(), 0600), 0);
        Tmp.Write("shared/data.ini", Old);
        const pid_t Child = fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            KillingWriter Killer(F, R.KillAfter);
            (void)SafeWriteFile(F, New);  // killed within it: no result comes
            _exit(0);
        }
        int Status = 0;
        ASSERT_EQ(waitpid(Child, &Status, 0), Child);
        ASSERT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL) << R.Name;
        const std::string Torn = TempDir::Read(F);
        if (R.KillAfter >= 0) {
            EXPECT_NE(Torn, Old) << R.Name << ": the kill left the file whole";
        }
        const auto Left = Journals(Tmp.File("cache/ormelo"));
        ASSERT_EQ(Left.size(), 1u) << R.Name;
        if (R.Damage) {
            std::string Bytes = TempDir::Read(Left[0]);
            Bytes.back() ^= 1;
            std::ofstream(Left[0], std::ios::binary | std::ios::trunc) << Bytes;
        }

        CompleteInterruptedWrites({F});
        EXPECT_EQ(TempDir::Read(F), R.Damage ? Torn : R.Want) << R.Name;
        EXPECT_EQ(InodeOf(F), Inode) << R.Name;
        EXPECT_TRUE(Journals(Tmp.File("cache/ormelo")).empty()) << R.Name;
    }
}

TEST_F(SafeWrite, InPlaceWriteLeavesNoJournalAndASaveLaterMakesOneOfItObsoleteAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "root creates files everywhere";
    ScopedEnv Cache("XDG_CACHE_HOME", Tmp.File("cache"));
    const std::string F = Tmp.Write("shared/data.ini", "[ToDo]\r\n0=a\r\n");
    ASSERT_EQ(chmod(Tmp.File("shared").c_str(), 0555), 0);
    EXPECT_TRUE(SafeWriteFile(F, "[ToDo]\r\n0=b\r\n"));
    EXPECT_TRUE(Journals(Tmp.File("cache/ormelo")).empty());
    // A write that failed once it had begun keeps its journal; the next save that succeeds,
    // through a temporary once the folder takes one again, makes it go.
    {
        FailingSyncWriter Writer(F);
        EXPECT_FALSE(SafeWriteFile(F, "[ToDo]\r\n0=c\r\n"));
    }
    EXPECT_EQ(Journals(Tmp.File("cache/ormelo")).size(), 1u);
    ASSERT_EQ(chmod(Tmp.File("shared").c_str(), 0755), 0);
    EXPECT_TRUE(SafeWriteFile(F, "[ToDo]\r\n0=d\r\n"));
    EXPECT_TRUE(Journals(Tmp.File("cache/ormelo")).empty());
    CompleteInterruptedWrites({F});
    EXPECT_EQ(TempDir::Read(F), "[ToDo]\r\n0=d\r\n");
}

// A cache folder that others may write is not used for the journal: the file is written in place
// all the same, and the log says that it had no journal.
TEST_F(SafeWrite, JournalOnlyInAFolderOfTheUsersOwnAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "root creates files everywhere";
    ScopedEnv Cache("XDG_CACHE_HOME", Tmp.File("cache"));
    std::vector<std::string> Log;
    SetLogSink(
        [&Log](const char* Category, const std::string& Text) { Log.push_back(std::string(Category) + ": " + Text); });
    ASSERT_EQ(mkdir(Tmp.File("cache").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(Tmp.File("cache/ormelo").c_str(), 0777), 0);
    ASSERT_EQ(chmod(Tmp.File("cache/ormelo").c_str(), 0777), 0);
    const std::string F = Tmp.Write("shared/data.ini", "[ToDo]\r\n0=a\r\n");
    ASSERT_EQ(chmod(Tmp.File("shared").c_str(), 0555), 0);
    EXPECT_TRUE(SafeWriteFile(F, "[ToDo]\r\n0=b\r\n"));
    SetLogSink(nullptr);
    EXPECT_EQ(TempDir::Read(F), "[ToDo]\r\n0=b\r\n");
    EXPECT_EQ(Log, std::vector<std::string>{"ormelo.save: No journal for the in-place write of " + F +
                                            ": no cache folder of the user's own"});
    EXPECT_TRUE(Journals(Tmp.File("cache/ormelo")).empty());
}

TEST_F(SafeWrite, StaleTemporariesOfTheOwnNamingAreRemoved) {
    const long NameMax = pathconf(Tmp.Path().c_str(), _PC_NAME_MAX);
    const std::string Long(static_cast<size_t>(NameMax) - 4, 'n');
    const std::string Data = Tmp.Write("data.ini", "d");
    Tmp.Write(Long + ".ini", "l");
    const char* const Stale[] = {".data.ini.tmp-Ab12cZ", ".data.ini.bak.tmp-000000"};
    const char* const Others[] = {".other.ini.tmp-Ab12cZ", "data.ini.tmp-Ab12cZ", ".data.ini.tmp-Ab12",
                                  ".data.ini.tmp-Ab_2cZ",  ".data.ini.bak",       "notes.txt",
                                  ".data.tmp-Ab12cZ"};
    for (const char* Name : Stale) Tmp.Write(Name, "half written");
    for (const char* Name : Others) Tmp.Write(Name, "someone else's");
    // The shortened temporary of the long name, and one still being written by a live writer.
    const std::string Shortened = "." + Long.substr(0, static_cast<size_t>(NameMax) - 12) + ".tmp-q1W2e3";
    Tmp.Write(Shortened, "half written");
    const std::string Busy = Tmp.Write(".data.ini.tmp-LiVe00", "being written");
    int BusyFd = open(Busy.c_str(), O_RDONLY);
    ASSERT_GE(BusyFd, 0);
    ASSERT_EQ(flock(BusyFd, LOCK_EX), 0);

    RemoveStaleTemporaries({Data, Data + ".bak", Tmp.File(Long + ".ini"), ""});
    for (const char* Name : Stale) EXPECT_FALSE(TempDir::Exists(Tmp.File(Name))) << Name;
    EXPECT_FALSE(TempDir::Exists(Tmp.File(Shortened)));
    for (const char* Name : Others) EXPECT_TRUE(TempDir::Exists(Tmp.File(Name))) << Name;
    EXPECT_TRUE(TempDir::Exists(Busy));
    close(BusyFd);
    RemoveStaleTemporaries({Data});
    EXPECT_FALSE(TempDir::Exists(Busy));
    EXPECT_EQ(TempDir::Read(Data), "d");
}

// Another start's sweep of stale temporaries that runs while a save writes its temporary passes
// it by (the writer holds its lock), and the save completes.
TEST_F(SafeWrite, ASweepInTheMiddleOfASaveLeavesItsTemporary) {
    struct TSweepMidway : TFileWriter {
        std::string File;
        int Sweeps = 0;
        int Sync(int Fd) override {
            ++Sweeps;
            RemoveStaleTemporaries({File});
            return TFileWriter::Sync(Fd);
        }
    } Sweeping;
    Sweeping.File = Tmp.Write("data.ini", "old");
    SetFileWriter(&Sweeping);
    const TSaveResult Result = SafeWriteFile(Sweeping.File, "new");
    SetFileWriter(nullptr);
    EXPECT_TRUE(Result.Ok()) << SaveStepName(Result.Step) << " " << Result.Error;
    EXPECT_EQ(Sweeping.Sweeps, 1);
    EXPECT_EQ(TempDir::Read(Sweeping.File), "new");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(SafeWrite, CopyGetsNoMorePermissionsThanItsSource) {
    mode_t Mask = umask(022);
    const std::string New = Tmp.File("new.ini");
    EXPECT_TRUE(SafeWriteFile(New, "x", 0600));
    EXPECT_EQ(ModeOf(New), 0600u);
    const std::string Wide = Tmp.Write("wide.ini", "old");
    ASSERT_EQ(chmod(Wide.c_str(), 0644), 0);
    EXPECT_TRUE(SafeWriteFile(Wide, "x", 0600));
    EXPECT_EQ(ModeOf(Wide), 0600u);
    const std::string Narrow = Tmp.Write("narrow.ini", "old");
    ASSERT_EQ(chmod(Narrow.c_str(), 0600), 0);
    EXPECT_TRUE(SafeWriteFile(Narrow, "x", 0644));
    EXPECT_EQ(ModeOf(Narrow), 0600u);
    // A read-only or executable source: its owner may still write the copy, nobody run it.
    const std::string Writable = Tmp.File("writable.ini");
    EXPECT_TRUE(SafeWriteFile(Writable, "x", 0555));
    EXPECT_EQ(ModeOf(Writable), 0644u);
    umask(Mask);
}

// A new file's permissions come from the umask, which the write reads without changing it: a
// file that another thread creates meanwhile gets the umask's bits all the same.
TEST_F(SafeWrite, NewFileLeavesTheUmaskOfOtherThreadsAlone) {
    const mode_t Mask = umask(077);
    SetLogSink([](const char*, const std::string&) {});
    ScriptedWriter Failing;
    // The write reads the umask and then fails at once: thousands of reads a second.
    Failing.FailStep(TSaveStep::Create, EIO);
    std::atomic<bool> Done{false};
    std::thread Writer([&] {
        for (int I = 0; I < 10000; ++I) (void)SafeWriteFile(Tmp.File("new.ini"), "x");
        Done = true;
    });
    int Created = 0, Wide = 0;
    const std::string Probe = Tmp.File("probe");
    while (!Done) {
        const int Fd = open(Probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        ASSERT_GE(Fd, 0);
        struct stat St;
        fstat(Fd, &St);
        close(Fd);
        unlink(Probe.c_str());
        ++Created;
        if (St.st_mode & 077) ++Wide;
    }
    Writer.join();
    SetLogSink(nullptr);
    umask(Mask);
    EXPECT_GT(Created, 0);
    EXPECT_EQ(Wide, 0) << "of " << Created << " files made while the umask was being read";
}
