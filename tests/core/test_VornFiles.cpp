/*
 * Checks the file helpers: taking paths apart, completing a name the user gave, choosing a folder
 * that can be written, time stamps, erasing, copying, appending, and splitting a command. Name
 * completion depends on process-wide state, namely the program path, the current folder and the
 * environment, so tests set it for themselves. The tests work on real files in temporary folders.
 * The command tests go from text to program and parameters and then on to a replaced opener.
 */
#include "lib/VornFiles.h"

#include "lib/VornFilW32.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Works in a folder for the life of the object.
class ScopedCwd {
public:
    // The current folder belongs to the whole process, so the old one is kept for the destructor
    // to return to. If it cannot be read, the root serves instead.
    explicit ScopedCwd(const std::string& Dir) {
        char Buf[4096];
        Old_ = getcwd(Buf, sizeof(Buf)) ? Buf : "/";
        EXPECT_EQ(chdir(Dir.c_str()), 0);
    }
    ~ScopedCwd() { (void)chdir(Old_.c_str()); }

private:
    std::string Old_;
};

// Sets a file's last-write time to a local date and time (TZ is Europe/Helsinki in the tests).
void SetLocalMTime(const std::string& Path, int Year, int Month, int Day, int Hour, int Min, int Sec) {
    // tm counts years from 1900 and months from 0. With tm_isdst at -1 mktime works out summer
    // time itself, which the tests need since they use dates in both June and December.
    tm Tm{};
    Tm.tm_year = Year - 1900, Tm.tm_mon = Month - 1, Tm.tm_mday = Day;
    Tm.tm_hour = Hour, Tm.tm_min = Min, Tm.tm_sec = Sec, Tm.tm_isdst = -1;
    timespec Times[2];
    Times[0].tv_sec = Times[1].tv_sec = mktime(&Tm);
    Times[0].tv_nsec = Times[1].tv_nsec = 0;
    // ASSERT_EQ can only stand in a function that returns nothing, and a failure leaves just this
    // helper: the calling test goes on.
    ASSERT_EQ(utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
}

struct TextRow {
    const char* Name;
    std::string Input;
    std::string Expected;
};

// Takes a plain function pointer, so it fits the helpers that turn one string into another.
// ChangeExtension has two inputs and needs its own loop.
void CheckRows(const std::vector<TextRow>& Rows, std::string (*Fn)(const std::string&)) {
    for (const auto& R : Rows) EXPECT_EQ(Fn(R.Input), R.Expected) << R.Name << ": " << R.Input;
}

}  // namespace

// The result ends with a single separator, so a file name can be put straight after it. A name
// without a folder gives "./" and not an empty text.
TEST(VornFilesPaths, DirOfPath) {
    CheckRows({{"program file", "/opt/tools/Ormelin", "/opt/tools/"},
               {"doubled separator", "/opt/tools//x.ini", "/opt/tools/"},
               {"root file", "/x.ini", "/"},
               {"root by doubled separator", "//x.ini", "/"},
               {"relative folder", "sub/x.ini", "sub/"},
               {"no folder", "x.ini", "./"},
               {"empty", "", "./"}},
              DirOfPath);
}

// The ending is cut at the last dot, but only within the name, so the dot in "/opt/a.b/prog" does
// no harm. A name that is only an ending leaves nothing.
TEST(VornFilesPaths, BaseNameOf) {
    CheckRows({{"program without ending", "/opt/tools/Ormelin", "Ormelin"},
               {"program with ending", "/opt/tools/Ormelin.exe", "Ormelin"},
               {"dots in folder and name", "/opt/a.b/my.app.exe", "my.app"},
               {"dot only in folder", "/opt/a.b/prog", "prog"},
               {"ending only", ".ini", ""},
               {"bare name", "work.ini", "work"}},
              BaseNameOf);
}

// Unlike DirOfPath, this drops the closing separator, except for the root, where nothing would be
// left. Without a folder it gives ".".
TEST(VornFilesPaths, DirNameOf) {
    CheckRows({{"folder", "/opt/tools/Ormelin.ini", "/opt/tools"},
               {"root keeps its separator", "/Ormelin.ini", "/"},
               {"no folder", "Ormelin.ini", "."},
               {"doubled separator", "/opt/tools//Ormelin.ini", "/opt/tools"},
               {"relative folder", "sub/Ormelin.ini", "sub"}},
              DirNameOf);
}

// The last dot is sought in the whole path, not just the name, so "/a.b/work" has the ending
// ".b/work". BaseNameOf differs here and gives "prog" for "/opt/a.b/prog".
TEST(VornFilesPaths, ExtensionOf) {
    CheckRows({{"ending", "/data/work.ini", ".ini"},
               {"none", "/data/work", ""},
               {"dot in a folder counts", "/a.b/work", ".b/work"},
               {"last dot", "/data/work.tar.gz", ".gz"},
               {"hidden name", ".log", ".log"}},
              ExtensionOf);
}

// Cuts at the same dot as ExtensionOf, so "/a.b/work" loses ".b/work" and becomes "/a.log". A dot
// is put before an ending that lacks one, and an empty ending only removes.
TEST(VornFilesPaths, ChangeExtension) {
    struct Row {
        const char* Name;
        std::string Path, Ending, Expected;
    };
    const Row Rows[] = {
        {"replace", "/data/work.ini", ".log", "/data/work.log"},
        {"add", "/data/work", ".log", "/data/work.log"},
        {"ending without dot", "/data/work.ini", "log", "/data/work.log"},
        {"ending without dot added", "/data/work", "log", "/data/work.log"},
        {"dot in a folder is cut", "/a.b/work", ".log", "/a.log"},
        {"remove", "/data/work.ini", "", "/data/work"},
        {"remove none", "/data/work", "", "/data/work"},
    };
    for (const auto& R : Rows) EXPECT_EQ(ChangeExtension(R.Path, R.Ending), R.Expected) << R.Name;
}

// A program folder and a data folder holding a file, a hidden file and a hidden folder.
class VornFilesNames : public ::testing::Test {
protected:
    void SetUp() override {
        // Prog ends with a separator and Data does not. The expected paths are joined with that in
        // mind: Prog + "x" but Data + "/x".
        Prog = Tmp.Path() + "/prog/";
        Data = Tmp.Path() + "/data";
        Tmp.Write("prog/Ormelin", "");
        Tmp.Write("data/work.ini", "[ToDo]\r\n");
        Tmp.Write("data/.hidden.ini", "");
        Tmp.Write("data/.hiddendir/inside.ini", "");
        SetProgramPath(Prog + "Ormelin");
    }
    // The program path is shared by the whole process, so it is cleared to keep this temporary one
    // from reaching the next test.
    void TearDown() override { SetProgramPath(""); }

    TempDir Tmp;
    std::string Prog, Data;
};

// A hidden folder counts as neither file nor folder, yet a file inside it is found. A closing
// separator also makes a folder unknown, with the root as the exception.
TEST_F(VornFilesNames, FoundAndFolderRules) {
    // The target does not exist. FileFound must look at the link itself, since following it would
    // find nothing.
    ASSERT_EQ(symlink((Data + "/gone.ini").c_str(), (Data + "/dangling.ini").c_str()), 0);
    struct Row {
        const char* Name;
        std::string Path;
        bool File, Dir;
    };
    const Row Rows[] = {
        {"empty", "", false, false},
        {"file", Data + "/work.ini", true, false},
        {"hidden file", Data + "/.hidden.ini", true, false},
        {"folder", Data, false, true},
        {"hidden folder", Data + "/.hiddendir", false, false},
        {"file in a hidden folder", Data + "/.hiddendir/inside.ini", true, false},
        {"folder with closing separator", Data + "/", false, false},
        {"root", "/", false, true},
        {"missing", Data + "/nothing", false, false},
        {"link to nowhere is an entry", Data + "/dangling.ini", true, false},
    };
    for (const auto& R : Rows) {
        EXPECT_EQ(FileFound(R.Path), R.File) << R.Name;
        EXPECT_EQ(DirFound(R.Path), R.Dir) << R.Name;
    }
    // ProgramDir gives the asked folder back only if DirFound accepts it, and otherwise the
    // program's own. The hidden folder thus falls back to Prog just as the empty name does.
    EXPECT_EQ(ProgramDir(""), Prog);
    EXPECT_EQ(ProgramDir(Data), Data);
    EXPECT_EQ(ProgramDir(Data + "/.hiddendir"), Prog);
}

// The number at the start of a row's name groups the rows by rule. A file that exists is kept as
// given, a folder gets the program's base name with ".ini", and an ending alone is added to that
// base name in the program folder. A closing separator marks a folder even if there is none yet:
// Data + "/new/" becomes Data + "/new/Ormelin.ini".
TEST_F(VornFilesNames, CompleteFileNameRules) {
    const TextRow Rows[] = {
        {"1 empty", "", Prog + "Ormelin.ini"},
        {"2 existing file", Data + "/work.ini", Data + "/work.ini"},
        {"2 hidden file", Data + "/.hidden.ini", Data + "/.hidden.ini"},
        {"3 folder", Data, Data + "/Ormelin.ini"},
        {"3 root", "/", "/Ormelin.ini"},
        {"4 closing separator", Data + "/", Data + "/Ormelin.ini"},
        {"4 folder need not exist", Data + "/new/", Data + "/new/Ormelin.ini"},
        {"4 hidden folder", Data + "/.hiddendir/", Data + "/.hiddendir/Ormelin.ini"},
        {"5 log", ".log", Prog + "Ormelin.log"},
        {"5 htm", ".htm", Prog + "Ormelin.htm"},
        {"6 new name", "new.ini", Prog + "new.ini"},
        {"6 new name in a subfolder", "Sub/new.ini", Prog + "Sub/new.ini"},
        // Mended: an absolute path stays where it points, even when nothing is there yet.
        {"6 absolute new file", Data + "/nowhere/new.ini", Data + "/nowhere/new.ini"},
        {"6 hidden folder is no folder", Data + "/.hiddendir", Data + "/.hiddendir"},
    };
    for (const auto& R : Rows) EXPECT_EQ(CompleteFileName(R.Input), R.Expected) << R.Name;
}

TEST_F(VornFilesNames, RelativeNamesAgainstTheCurrentFolder) {
    // Destroyed before the fixture's temporary folder, so the process has left that folder by the
    // time it goes away.
    ScopedCwd Cwd(Data);
    // Whether a bare name exists is asked in the current folder, but a new one is placed in the
    // program folder. So "work.ini" stays as it is and "other.ini" gets Prog in front. A leading
    // "./" or "../" says the current folder is meant, and the name is then left alone.
    const TextRow Rows[] = {
        {"existing relative file", "work.ini", "work.ini"},
        {"current folder", ".", "./Ormelin.ini"},
        {"hidden folder by name is an ending", ".hiddendir", Prog + "Ormelin.hiddendir"},
        {"ending that exists nowhere", ".dat", Prog + "Ormelin.dat"},
        {"missing relative file goes to the program folder", "other.ini", Prog + "other.ini"},
        {"explicitly relative path", "./new.ini", "./new.ini"},
        {"explicitly relative parent path", "../new.ini", "../new.ini"},
    };
    for (const auto& R : Rows) EXPECT_EQ(CompleteFileName(R.Input), R.Expected) << R.Name;
}

// InitFileNames stores the full settings path in a global. The log name must lead to the same
// folder, so the two files stay side by side.
TEST_F(VornFilesNames, InitFixesSettingsAndLogNames) {
    InitFileNames();
    EXPECT_EQ(SettingsFileName, Prog + "Ormelin.ini");
    EXPECT_EQ(CompleteFileName(".log"), Prog + "Ormelin.log");
}

// The program folder cannot be written: the settings file, the default data file, the files
// named by an ending and the names given without a folder go to the user's configuration
// folder, which is created.
TEST_F(VornFilesNames, UnwritableProgramFolderUsesConfigFolder) {
    // A folder that does not exist cannot be written by root either, so this test needs no skip.
    const std::string Missing = Tmp.Path() + "/gone/";
    SetProgramPath(Missing + "Ormelin");
    const std::string Conf = Tmp.Path() + "/cfg/ormelo/";
    {
        ScopedEnv Xdg("XDG_CONFIG_HOME", Tmp.Path() + "/cfg");
        // This must come before the first CompleteFileName: asking for the name leaves the disk
        // alone, while completing a name creates the folder.
        EXPECT_EQ(ProgramFilesDirName(), Conf);
        EXPECT_FALSE(DirFound(Tmp.Path() + "/cfg/ormelo")) << "naming the folder does not make it";
        EXPECT_EQ(CompleteFileName(""), Conf + "Ormelin.ini");
        EXPECT_TRUE(DirFound(Tmp.Path() + "/cfg/ormelo"));
        EXPECT_EQ(CompleteFileName(".log"), Conf + "Ormelin.log");
        // Mended: a bare name is not put where nothing can be saved.
        EXPECT_EQ(CompleteFileName("new.ini"), Conf + "new.ini");
        EXPECT_EQ(CompleteFileName("Sub/new.ini"), Conf + "Sub/new.ini");
        InitFileNames();
        EXPECT_EQ(SettingsFileName, Conf + "Ormelin.ini");
    }
    {
        // A relative XDG_CONFIG_HOME is ignored, as it would depend on the current folder. The
        // result comes from HOME with ".config" added.
        ScopedEnv Xdg("XDG_CONFIG_HOME", std::string("relative/cfg"));
        ScopedEnv Home("HOME", Tmp.Path() + "/home");
        EXPECT_EQ(CompleteFileName(""), Tmp.Path() + "/home/.config/ormelo/Ormelin.ini");
    }
}

// Installed under /usr the program never writes beside itself, even as root.
TEST_F(VornFilesNames, ProgramUnderUsrUsesConfigFolderForEveryUser) {
    ScopedEnv Xdg("XDG_CONFIG_HOME", Tmp.Path() + "/cfg");
    const std::string Conf = Tmp.Path() + "/cfg/ormelo/";
    // The path alone decides, and "/usr/local" counts as under "/usr" too.
    for (const char* Path : {"/usr/bin/Ormelin", "/usr/local/bin/Ormelin"}) {
        SetProgramPath(Path);
        EXPECT_EQ(CompleteFileName(""), Conf + "Ormelin.ini") << Path;
        EXPECT_EQ(CompleteFileName(".htm"), Conf + "Ormelin.htm") << Path;
        EXPECT_EQ(CompleteFileName("uusi.ini"), Conf + "uusi.ini") << Path;
        // An explicitly relative name is not moved to the configuration folder, so only names
        // without such a lead are redirected.
        EXPECT_EQ(CompleteFileName("./uusi.ini"), "./uusi.ini") << Path;
    }
}

TEST_F(VornFilesNames, ReadOnlyProgramFolderUsesConfigFolderAsUser) {
    // Mode bits do not hold root back, so the folder would still be writable and the fallback
    // would not be used.
    if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
    ScopedEnv Xdg("XDG_CONFIG_HOME", Tmp.Path() + "/cfg");
    ASSERT_EQ(chmod(Prog.c_str(), 0555), 0);
    EXPECT_EQ(CompleteFileName(""), Tmp.Path() + "/cfg/ormelo/Ormelin.ini");
    EXPECT_EQ(CompleteFileName("uusi.ini"), Tmp.Path() + "/cfg/ormelo/uusi.ini");
    // Gives the right to write back within the same test. The next two results must return to the
    // program folder, which shows that the choice is made at each call and not remembered.
    ASSERT_EQ(chmod(Prog.c_str(), 0755), 0);
    EXPECT_EQ(CompleteFileName(""), Prog + "Ormelin.ini");
    EXPECT_EQ(CompleteFileName("uusi.ini"), Prog + "uusi.ini");
}

// The locks' folder without a runtime folder: the cache's, else the configuration's (made 0700
// when missing), each only when it is the user's own; none when neither is.
TEST(VornFilesLockFolder, TheCacheElseTheConfigurationFolderOfTheUsersOwn) {
    // State of a folder before the call. Only Missing and Own can lead to its use: the first is
    // created, the second taken as it is.
    enum TFolder { Missing, Own, OthersMayWrite, SomeoneElses };
    const struct {
        const char* Name;
        TFolder Cache, Config;
        const char* Expected;  // "cache", "config" or "" for none
    } Rows[] = {
        {"the cache's when it is the user's", Own, Missing, "cache"},
        {"a missing cache's is made", Missing, Missing, "cache"},
        {"a cache others may write: the configuration's, made", OthersMayWrite, Missing, "config"},
        {"a cache others may write: the configuration's as it is", OthersMayWrite, Own, "config"},
        {"a cache of someone else's: the configuration's", SomeoneElses, Missing, "config"},
        {"neither is the user's own: none", OthersMayWrite, OthersMayWrite, ""},
        {"neither is the user's own: none (someone else's)", SomeoneElses, SomeoneElses, ""},
    };
    for (const auto& R : Rows) {
        SCOPED_TRACE(R.Name);
        // Only root can give a folder to someone else.
        if ((R.Cache == SomeoneElses || R.Config == SomeoneElses) && geteuid() != 0) continue;
        // Each row starts with an empty folder, so nothing made for the row before can be taken
        // for this one's.
        TempDir Tmp;
        ScopedEnv Cache("XDG_CACHE_HOME", Tmp.File("cache"));
        ScopedEnv Config("XDG_CONFIG_HOME", Tmp.File("config"));
        for (const auto& [Folder, State] :
             {std::pair{Tmp.File("cache/ormelo"), R.Cache}, std::pair{Tmp.File("config/ormelo"), R.Config}}) {
            // Nothing is made here, so that UserLockFolder has to create the folder itself.
            if (State == Missing) continue;
            // Write takes a name inside the temporary folder, so the leading path and its
            // separator are cut off. Writing a file in it is what brings the folder into being.
            Tmp.Write(Folder.substr(Tmp.Path().size() + 1) + "/x", "");
            ASSERT_EQ(chmod(Folder.c_str(), State == OthersMayWrite ? 0777 : 0700), 0);
            if (State == SomeoneElses) {
                // Any owner other than the running user would do, and root is that user here.
                ASSERT_EQ(chown(Folder.c_str(), 65534, 65534), 0);
            }
        }
        const std::string Folder = UserLockFolder();
        // An empty Expected has the terminating zero as its first character, so the condition is
        // false and no folder is expected.
        const std::string Expected = *R.Expected ? Tmp.File(std::string(R.Expected) + "/ormelo") : "";
        EXPECT_EQ(Folder, Expected);
        struct stat St;
        if (!Folder.empty()) {
            ASSERT_EQ(stat(Folder.c_str(), &St), 0);
            // Holds for folders just made as well as for those found: nobody but the owner has any
            // rights.
            EXPECT_EQ(St.st_mode & 0777, 0700u);
        }
    }
}

// Seconds are kept in steps of two, rounded down: 4 and 5 give one stamp, and 6 the next. Rounding
// 23:59:59 up instead would carry 31.12.2024 over into the new year.
TEST(VornFilesStamp, LocalTimeWithEvenSeconds) {
    TempDir Tmp;
    const std::string A = Tmp.Write("a.ini", "a"), B = Tmp.Write("b.ini", "b"), C = Tmp.Write("c.ini", "c");
    SetLocalMTime(A, 2024, 6, 15, 10, 0, 4);
    SetLocalMTime(B, 2024, 6, 15, 10, 0, 5);
    SetLocalMTime(C, 2024, 12, 31, 23, 59, 59);
    // Eight digits of date, the T and six digits of time make 15. The first 13 characters end with
    // the minutes, so the checks on them leave the seconds out.
    EXPECT_EQ(FileStampText(A).size(), 15u);
    EXPECT_EQ(FileStampText(A).substr(0, 13), "20240615T1000");
    // 10:00:04 and 10:00:05 fall in the same two-second step.
    EXPECT_EQ(FileStampText(A), FileStampText(B));
    EXPECT_EQ(FileStampText(C).substr(0, 13), "20241231T2359");
    // The parts have fixed widths and run from year to second, so comparing the texts compares the
    // times.
    EXPECT_LT(FileStampText(A), FileStampText(C));

    SetLocalMTime(B, 2024, 6, 15, 10, 0, 6);
    EXPECT_LT(FileStampText(A), FileStampText(B));
}

// A missing file and a folder both get the date value 0, which is 30.12.1899. Old files are raised
// to 1980 and not to this value, so "no file" sorts before them.
TEST(VornFilesStamp, MissingFolderAndOldFiles) {
    TempDir Tmp;
    const std::string Old = Tmp.Write("old.ini", "x");
    SetLocalMTime(Old, 1975, 3, 1, 12, 0, 0);
    EXPECT_EQ(FileStampText(Tmp.File("missing.ini")), "18991230T000000");
    EXPECT_EQ(FileStampText(Tmp.Path()), "18991230T000000");
    // Before the file date's first day: its first day.
    EXPECT_EQ(FileStampText(Old).substr(0, 9), "19800101T");
    EXPECT_LT(FileStampText(Tmp.File("missing.ini")), FileStampText(Old));
}

// True means that this call removed a file. A second call finds nothing and gives false, and a
// folder is refused with its contents untouched.
TEST(VornFilesErase, Rows) {
    TempDir Tmp;
    const std::string F = Tmp.Write("f.txt", "x");
    Tmp.Write("sub/in.txt", "y");
    EXPECT_TRUE(EraseFile(F));
    EXPECT_FALSE(TempDir::Exists(F));
    EXPECT_FALSE(EraseFile(F));
    EXPECT_FALSE(EraseFile(Tmp.File("sub")));
    EXPECT_TRUE(TempDir::Exists(Tmp.File("sub/in.txt")));
    EXPECT_FALSE(EraseFile(""));
}

class VornFilesCopy : public ::testing::Test {
protected:
    // The multiplier alone repeats every 256 bytes, which would make all blocks of 2048 equal and
    // hide a swapped or repeated one. I / 251 shifts the pattern: the first block starts with 0,
    // the second with 8 and the third with 16.
    static std::string Bytes(size_t N) {
        std::string S(N, '\0');
        for (size_t I = 0; I < N; ++I) S[I] = static_cast<char>(I * 7 + I / 251);
        return S;
    }
    TempDir Tmp;
    ScriptedWriter Writer;  // notes the blocks read; fails a write where a test says so
};

// Copying a file onto itself could empty it before it is read. No blocks read shows that the call
// returns before it touches the file.
TEST_F(VornFilesCopy, SameNameDoesNothing) {
    const std::string F = Tmp.Write("data.ini", "tasks");
    CopyFileContents(F, F);
    EXPECT_EQ(TempDir::Read(F), "tasks");
    EXPECT_TRUE(Writer.ReadBlocks().empty());
}

TEST_F(VornFilesCopy, ExactCopyInBlocksOf2048) {
    const std::string Src = Tmp.Write("src.ini", Bytes(5000));
    const std::string Dst = Tmp.Write("dst.ini", "older and longer text that must go");
    CopyFileContents(Src, Dst);
    EXPECT_EQ(TempDir::Read(Dst), Bytes(5000));
    // 2048 + 2048 + 904 = 5000: the short last block is passed on with its real length, not filled
    // up.
    EXPECT_EQ(Writer.ReadBlocks(), (std::vector<size_t>{2048, 2048, 904}));
}

// An empty source is a valid one: the destination is emptied and stays. A source that cannot be
// read must instead leave it as it was.
TEST_F(VornFilesCopy, EmptySourceEmptiesDestination) {
    const std::string Src = Tmp.Write("src.ini", "");
    const std::string Dst = Tmp.Write("dst.ini", "old");
    CopyFileContents(Src, Dst);
    EXPECT_TRUE(TempDir::Exists(Dst));
    EXPECT_EQ(TempDir::Read(Dst), "");
}

// CopyFileContents returns nothing, so a failure shows only in the files. A folder is a case of
// its own, since on Linux it can be opened for reading and fails only when read. A destination
// that did not exist must not be left behind empty.
TEST_F(VornFilesCopy, SourceThatCannotBeReadLeavesDestination) {
    const std::string Dst = Tmp.Write("dst.ini", "old");
    Tmp.Write("folder/x", "");
    CopyFileContents(Tmp.File("missing.ini"), Dst);
    CopyFileContents(Tmp.File("folder"), Dst);
    CopyFileContents(Tmp.File("missing.ini"), Tmp.File("new.ini"));
    EXPECT_EQ(TempDir::Read(Dst), "old");
    EXPECT_FALSE(TempDir::Exists(Tmp.File("new.ini")));
    // Root can read a file of mode 0, so this part would prove nothing there.
    if (geteuid() != 0) {
        const std::string Locked = Tmp.Write("locked.ini", "secret");
        ASSERT_EQ(chmod(Locked.c_str(), 0), 0);
        CopyFileContents(Locked, Dst);
        EXPECT_EQ(TempDir::Read(Dst), "old");
    }
}

// The limit of 3000 lies past the first block of 2048, so the copy breaks off when it is already
// under way. Writing straight into the destination would leave a mix of old and new; the old text
// survives only if the new takes its place once complete.
TEST_F(VornFilesCopy, FailureMidCopyLeavesOldDestinationWhole) {
    const std::string Src = Tmp.Write("src.ini", Bytes(5000));
    const std::string Dst = Tmp.Write("mirror.ini", "the old mirror");
    Writer.FailAfter(3000);
    CopyFileContents(Src, Dst);
    EXPECT_EQ(TempDir::Read(Dst), "the old mirror");
}

// Putting a new file at the link's own path would turn the link into a plain file. The contents
// must instead reach the file behind it. The source's read-only mode must not stop the copy.
TEST_F(VornFilesCopy, DestinationLinkStaysLinkAndReadOnlySourceIsCopied) {
    const std::string Src = Tmp.Write("src.ini", "new");
    ASSERT_EQ(chmod(Src.c_str(), 0444), 0);
    const std::string Real = Tmp.Write("real.ini", "old");
    const std::string Link = Tmp.File("link.ini");
    ASSERT_EQ(symlink(Real.c_str(), Link.c_str()), 0);
    CopyFileContents(Src, Link);
    struct stat St;
    // lstat describes the link itself, where stat would follow it and describe real.ini.
    ASSERT_EQ(lstat(Link.c_str(), &St), 0);
    EXPECT_TRUE(S_ISLNK(St.st_mode));
    EXPECT_EQ(TempDir::Read(Real), "new");
}

// Each call adds the text and then a line end, and creates the file if needed, but not its folder.
// An unfinished last line is not closed first, so "old" and "new" run together. Failures come back
// as false.
TEST(VornFilesAppend, Rows) {
    TempDir Tmp;
    const std::string F = Tmp.File("archive.log");
    EXPECT_TRUE(AppendLine(F, "first"));
    EXPECT_EQ(TempDir::Read(F), "first\r\n");
    EXPECT_TRUE(AppendLine(F, ""));
    EXPECT_TRUE(AppendLine(F, "third"));
    EXPECT_EQ(TempDir::Read(F), "first\r\n\r\nthird\r\n");

    const std::string NoEnd = Tmp.Write("noend.log", "old");
    EXPECT_TRUE(AppendLine(NoEnd, "new"));
    EXPECT_EQ(TempDir::Read(NoEnd), "oldnew\r\n");

    EXPECT_FALSE(AppendLine(Tmp.File("missing/archive.log"), "x"));
    EXPECT_FALSE(TempDir::Exists(Tmp.File("missing")));
    EXPECT_FALSE(AppendLine(Tmp.Path(), "x"));
    EXPECT_FALSE(AppendLine("", "x"));
}

// The split drops a leading START in any letter case, then titles and /MIN, and takes the next
// word as the program and the rest as parameters. Batch files go to the interpreter named by
// comspec: "job.cmd -x" becomes that program with "/C job.cmd -x". The blank after the batch name
// is added even when no parameters follow.
TEST(VornFilesSplitCommand, Rows) {
    ScopedEnv Comspec("comspec", std::string("/usr/bin/cmdx"));
    struct Row {
        const char* Name;
        std::string Command;
        int32_t Show;
        std::string Program, Params;
        int32_t ShowAfter;
    };
    const Row Rows[] = {
        {"web search page", "start /opt/tools/Ormelin.htm", 1, "/opt/tools/Ormelin.htm", "", 1},
        {"title, /MIN, two spaces", "START \"\" /MIN notepad  a.txt", 1, "notepad", "a.txt", 0},
        {"small letters and tab", "Start\t/min prog x y", 1, "prog", "x y", 0},
        {"quoted titles of both kinds", "start \"Title\" 'x' prog", 5, "prog", "", 5},
        {"one quote is a title", "start \" prog -a", 1, "prog", "-a", 1},
        {"words after the program stay", "prog START /MIN", 1, "prog", "START /MIN", 1},
        {"quotes do not group", "/opt/My Apps/x", 1, "/opt/My", "Apps/x", 1},
        {"leading blanks", "  prog a", 1, "prog", "a", 1},
        {"cmd through the interpreter", "job.cmd -x", 1, "/usr/bin/cmdx", "/C job.cmd -x", 1},
        {"bat alone keeps the space", "job.bat", 1, "/usr/bin/cmdx", "/C job.bat ", 1},
        {"bat in small or capital letters", "JOB.Bat a", 1, "/usr/bin/cmdx", "/C JOB.Bat a", 1},
        {"empty command", "", 1, "", "", 1},
        {"no program word", "START \"\" /MIN", 1, "", "", 0},
        {"blanks only", " \t ", 1, "", "", 1},
    };
    for (const auto& R : Rows) {
        // Show goes both in and out, so each row needs its own copy. /MIN turns it to 0, even if
        // no program follows.
        int32_t Show = R.Show;
        // Filled beforehand so that an output left unset for an empty command would show.
        std::string Program = "junk", Params = "junk";
        SplitCommand(R.Command, Show, Program, Params);
        EXPECT_EQ(Program, R.Program) << R.Name;
        EXPECT_EQ(Params, R.Params) << R.Name;
        EXPECT_EQ(Show, R.ShowAfter) << R.Name;
    }
}

// The parameters are still built, but with no program ShellOpen starts nothing, so the batch
// command has no effect.
TEST(VornFilesSplitCommand, BatchWithoutComspecGivesEmptyProgram) {
    ScopedEnv Comspec("comspec", std::nullopt);
    int32_t Show = 1;
    std::string Program, Params;
    SplitCommand("job.bat -q", Show, Program, Params);
    EXPECT_EQ(Program, "");
    EXPECT_EQ(Params, "/C job.bat -q");
}

// Follows a command through both steps. In the first, Show 1 is kept and ShellOpen maps it to 5.
// In the second, /min makes it 0, which is mapped to 2.
TEST(VornFilesRunCommand, OpensThroughTheShellSeam) {
    struct Call {
        std::string File, Params;
        int32_t Show;
    };
    std::vector<Call> Calls;
    // The opener holds a reference to Calls, so it is removed before the first ASSERT. An early
    // return could otherwise leave it pointing at a list that is gone.
    SetShellOpener([&](const std::string& F, const std::string& P, int32_t S) { Calls.push_back({F, P, S}); });
    int32_t Show = 1;
    RunCommand("start /tmp/Ormelin.htm", Show);
    RunCommand("start /min prog a b", Show);
    SetShellOpener(nullptr);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].File, "/tmp/Ormelin.htm");
    EXPECT_EQ(Calls[0].Params, "");
    EXPECT_EQ(Calls[0].Show, 5);
    EXPECT_EQ(Calls[1].File, "prog");
    EXPECT_EQ(Calls[1].Params, "a b");
    EXPECT_EQ(Calls[1].Show, 2);
    EXPECT_EQ(Show, 1);  // the caller's code is not changed
}
