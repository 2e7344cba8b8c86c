// One program per data file: the key (the data file's real path), the lock in a runtime folder,
// the request of a second start answered by the holder, and a dead holder's lock taken over.
#include "framework/VornInstance.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Run = QString::fromStdString(Dir.File("run"));
        mkdir(Dir.File("run").c_str(), 0700);
        mkdir(Dir.File("data").c_str(), 0755);
        Data = Dir.Write("data/tasks.ini", "[ToDo]\r\n");
    }
    TempDir Dir;
    QString Run;
    std::string Data;
};

TEST_F(InstanceTest, EverySpellingOfOneFileGivesOneKey) {
    ASSERT_EQ(symlink(Data.c_str(), Dir.File("link.ini").c_str()), 0);
    ASSERT_EQ(symlink(Dir.File("data").c_str(), Dir.File("folder").c_str()), 0);
    // A link to a file that is not there yet stands for the file it will make.
    ASSERT_EQ(symlink(Dir.File("data/new.ini").c_str(), Dir.File("ahead.ini").c_str()), 0);
    struct {
        const char* Name;
        std::string Path;
        std::string Real;
    } Cases[] = {
        {"Itself", Data, Data},
        {"Link", Dir.File("link.ini"), Data},
        {"DotsAndSlashes", Dir.File("data/./../data//tasks.ini"), Data},
        {"ThroughALinkedFolder", Dir.File("folder/tasks.ini"), Data},
        {"MissingFileThroughALinkedFolder", Dir.File("folder/new.ini"), Dir.File("data/new.ini")},
        {"DanglingLink", Dir.File("ahead.ini"), Dir.File("data/new.ini")},
        {"MissingFolder", Dir.File("no/../no/x.ini"), Dir.File("no/x.ini")},
    };
    // The temporary folder itself may lie behind a link (/tmp): compare with its real form.
    char Buf[PATH_MAX];
    ASSERT_NE(realpath(Dir.Path().c_str(), Buf), nullptr);
    const std::string Real(Buf);
    const auto Fix = [&](const std::string& P) { return Real + P.substr(Dir.Path().size()); };
    for (const auto& C : Cases) EXPECT_EQ(RealDataPath(C.Path), Fix(C.Real)) << C.Name;

    char Cwd[PATH_MAX];
    ASSERT_NE(getcwd(Cwd, sizeof Cwd), nullptr);
    const std::string Here(Cwd);
    ASSERT_EQ(chdir(Dir.File("data").c_str()), 0);
    EXPECT_EQ(RealDataPath("tasks.ini"), Fix(Data));
    EXPECT_EQ(chdir(Here.c_str()), 0);
}

TEST_F(InstanceTest, SecondStartOnTheSameFileAsksTheHolderToShow) {
    TInstanceLock First(Data, Run);
    ASSERT_TRUE(First.Held());
    EXPECT_TRUE(QFile::exists(First.LockFileName()));
    int Shown = 0;
    ASSERT_TRUE(First.Listen([&] { ++Shown; }));

    ASSERT_EQ(symlink(Data.c_str(), Dir.File("link.ini").c_str()), 0);
    TInstanceLock Second(Dir.File("link.ini"), Run);
    EXPECT_EQ(Second.State(), TInstanceLock::isRunning);
    EXPECT_EQ(Second.LockFileName(), First.LockFileName());
    // The second start waits for the answer; the holder answers from its event loop.
    std::atomic<int> Asked{-1};
    std::thread Asker([&] { Asked = Second.AskToShow(3000) ? 1 : 0; });
    QElapsedTimer Wait;
    Wait.start();
    while (Asked < 0 && Wait.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Asker.join();
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(Second.State(), TInstanceLock::isRunning);
}

TEST_F(InstanceTest, DifferentFilesRunSideBySide) {
    TInstanceLock A(Data, Run);
    TInstanceLock B(Dir.Write("data/muu.ini", ""), Run);
    EXPECT_TRUE(A.Held());
    EXPECT_TRUE(B.Held());
    EXPECT_NE(A.LockFileName(), B.LockFileName());
    EXPECT_TRUE(A.Listen([] {}));
    EXPECT_TRUE(B.Listen([] {}));
}

TEST_F(InstanceTest, TheLockOfAKilledProgramIsTakenOver) {
    QString LockName;
    {
        TInstanceLock Probe(Data, Run);
        LockName = Probe.LockFileName();
    }
    ASSERT_FALSE(QFile::exists(LockName));
    // The lock and the socket as a killed program leaves them: its process is gone.
    const pid_t Dead = fork();
    if (Dead == 0) _exit(0);
    ASSERT_GT(Dead, 0);
    waitpid(Dead, nullptr, 0);
    QFile Stale(LockName);
    ASSERT_TRUE(Stale.open(QIODevice::WriteOnly));
    Stale.write(QByteArray::number(Dead) + "\n" + QCoreApplication::applicationName().toUtf8() + "\n" +
                QSysInfo::machineHostName().toUtf8() + "\n");
    Stale.close();
    QString Socket = LockName;
    Socket.replace(".lock", ".sock");
    QFile Left(Socket);
    ASSERT_TRUE(Left.open(QIODevice::WriteOnly));
    Left.close();

    TInstanceLock Next(Data, Run);
    EXPECT_TRUE(Next.Held());
    EXPECT_TRUE(Next.Listen([] {}));
}

// No program holds the lock, whatever stands at its place: an empty file (a start killed
// before it wrote), garbage, a link to nowhere or to a file (which stays as it was). Today's
// start takes it at once instead of waiting for an answer and giving up.
TEST_F(InstanceTest, ALockNoLiveProgramHoldsIsTakenOver) {
    QString LockName;
    {
        TInstanceLock Probe(Data, Run);
        LockName = Probe.LockFileName();
    }
    const std::string Lock = LockName.toStdString();
    const std::string Other = Dir.Write("other.txt", "keep");
    const struct {
        const char* Name;
        std::function<void()> Make;
    } Cases[] = {
        {"Empty", [&] { Dir.Write("run/" + Lock.substr(Lock.rfind('/') + 1), ""); }},
        {"Garbage", [&] { Dir.Write("run/" + Lock.substr(Lock.rfind('/') + 1), "xx"); }},
        {"DanglingLink", [&] { ASSERT_EQ(symlink(Dir.File("nowhere").c_str(), Lock.c_str()), 0); }},
        {"LinkToAFile", [&] { ASSERT_EQ(symlink(Other.c_str(), Lock.c_str()), 0); }},
    };
    for (const auto& C : Cases) {
        C.Make();
        QElapsedTimer Clock;
        Clock.start();
        TInstanceLock Next(Data, Run);
        EXPECT_TRUE(Next.Held()) << C.Name;
        EXPECT_LT(Clock.elapsed(), 2000) << C.Name;
        EXPECT_TRUE(Next.Listen([] {})) << C.Name;
        // The holder's lock shuts the next start out, until it is given up.
        TInstanceLock Second(Data, Run);
        EXPECT_EQ(Second.State(), TInstanceLock::isRunning) << C.Name;
        Next.Release();
        EXPECT_FALSE(QFile::exists(LockName)) << C.Name;
        EXPECT_EQ(TempDir::Read(Other), "keep") << C.Name;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Dir.File("nowhere")))) << C.Name;
    }
}

// A live holder that does not answer keeps a second start out; when it ends, the lock is free.
TEST_F(InstanceTest, ALiveHolderThatDoesNotAnswerKeepsTheSecondOut) {
    auto First = std::make_unique<TInstanceLock>(Data, Run);
    ASSERT_TRUE(First->Held());
    TInstanceLock Second(Data, Run);
    EXPECT_EQ(Second.State(), TInstanceLock::isRunning);
    EXPECT_FALSE(Second.AskToShow(300));
    EXPECT_EQ(Second.State(), TInstanceLock::isRunning);
    First.reset();
    EXPECT_FALSE(Second.AskToShow(300));
    EXPECT_TRUE(Second.Held());
}

// Given up once and cleanly: the lock file and the socket go, nothing is said, a second
// Release does nothing, and the next start takes the lock.
TEST_F(InstanceTest, TheLockIsGivenUpOnceWithoutAWord) {
    static QStringList Said;
    Said.clear();
    const QtMessageHandler Old =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& Text) { Said << Text; });
    QString LockName, SocketName;
    {
        TInstanceLock Lock(Data, Run);
        ASSERT_TRUE(Lock.Held());
        ASSERT_TRUE(Lock.Listen([] {}));
        LockName = Lock.LockFileName();
        SocketName = Lock.ServerName();
        EXPECT_TRUE(QFile::exists(SocketName));
        Lock.Release();
        EXPECT_FALSE(QFile::exists(LockName));
        EXPECT_FALSE(QFile::exists(SocketName));
        EXPECT_FALSE(Lock.Held());
        Lock.Release();
    }
    qInstallMessageHandler(Old);
    EXPECT_TRUE(Said.isEmpty()) << Said.join("\n").toStdString();
    TInstanceLock Next(Data, Run);
    EXPECT_TRUE(Next.Held());
}

// No runtime folder of one's own (none set, and Qt's fallback in the temporary folder refused):
// the lock lies in a private folder in the user's cache, and two starts still meet there.
TEST_F(InstanceTest, WithoutARuntimeFolderTheLockLiesInThePrivateCache) {
    const passwd* User = getpwuid(geteuid());
    ASSERT_NE(User, nullptr);
    Dir.Write(std::string("tmp/runtime-") + User->pw_name, "not a folder");
    ScopedEnv NoRuntime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv Tmp("TMPDIR", Dir.File("tmp"));
    ScopedEnv Cache("XDG_CACHE_HOME", Dir.File("cache"));
    TInstanceLock First(Data);
    ASSERT_TRUE(First.Held()) << First.LockFileName().toStdString();
    EXPECT_TRUE(First.LockFileName().startsWith(QString::fromStdString(Dir.File("cache/ormelo/ormelo-"))))
        << First.LockFileName().toStdString();
    struct stat St;
    ASSERT_EQ(stat(Dir.File("cache/ormelo").c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0700u);
    EXPECT_TRUE(First.Listen([] {}));
    TInstanceLock Second(Data);
    EXPECT_EQ(Second.State(), TInstanceLock::isRunning);
    EXPECT_EQ(Second.LockFileName(), First.LockFileName());
}

// A cache folder that others may write is no place for the lock: it lies in the user's
// configuration folder, made private, and two starts meet there. Where that is not the user's
// own either, none is taken, and the message can name the lock that was tried.
TEST_F(InstanceTest, ACacheFolderOthersMayWriteGivesTheLockToTheConfigurationFolder) {
    const passwd* User = getpwuid(geteuid());
    ASSERT_NE(User, nullptr);
    Dir.Write(std::string("tmp/runtime-") + User->pw_name, "not a folder");
    ScopedEnv NoRuntime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv Tmp("TMPDIR", Dir.File("tmp"));
    ScopedEnv Cache("XDG_CACHE_HOME", Dir.File("cache"));
    ScopedEnv Config("XDG_CONFIG_HOME", Dir.File("config"));
    mkdir(Dir.File("cache").c_str(), 0755);
    mkdir(Dir.File("cache/ormelo").c_str(), 0777);
    chmod(Dir.File("cache/ormelo").c_str(), 0777);
    {
        TInstanceLock First(Data);
        ASSERT_TRUE(First.Held());
        EXPECT_TRUE(First.LockFileName().startsWith(QString::fromStdString(Dir.File("config/ormelo/ormelo-"))))
            << First.LockFileName().toStdString();
        struct stat St;
        ASSERT_EQ(stat(Dir.File("config/ormelo").c_str(), &St), 0);
        EXPECT_EQ(St.st_mode & 0777, 0700u);
        EXPECT_TRUE(First.Listen([] {}));
        TInstanceLock Second(Data);
        EXPECT_EQ(Second.State(), TInstanceLock::isRunning);
    }
    chmod(Dir.File("config/ormelo").c_str(), 0777);
    TInstanceLock Lock(Data);
    EXPECT_EQ(Lock.State(), TInstanceLock::isNoLock);
    EXPECT_TRUE(Lock.LockFileName().startsWith(QString::fromStdString(Dir.File("cache/ormelo/ormelo-"))));
    EXPECT_TRUE(Lock.LockFileName().endsWith(".lock"));
}

TEST_F(InstanceTest, NoRuntimeFolderRunsWithoutALock) {
    TInstanceLock Lock(Data, QString::fromStdString(Dir.File("missing/run")));
    EXPECT_EQ(Lock.State(), TInstanceLock::isNoLock);
    EXPECT_FALSE(Lock.Listen([] {}));
}

}  // namespace
