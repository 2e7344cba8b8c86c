/*
 * Checks how a file or program is opened, how a parameter text is split into arguments and how
 * environment values are read. Some tests replace the opener and look at what ShellOpen hands
 * over; others let it start real programs and wait for the files these make. No shell may stand
 * between the parameters and the program.
 */
#include "lib/VornFilW32.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// One call to the opener, with the show code as it is after mapping.
struct Call {
    std::string File, Params;
    int32_t Show;
};

// Records what ShellOpen hands to the opener; restores the program's own opener after.
class RecordingOpener {
public:
    RecordingOpener() {
        // The opener keeps a pointer to this object, so it must be taken out before the object
        // dies, which the destructor does. A copy of the recorder would receive no calls.
        SetShellOpener([this](const std::string& F, const std::string& P, int32_t S) { Calls.push_back({F, P, S}); });
    }
    ~RecordingOpener() { SetShellOpener(nullptr); }
    std::vector<Call> Calls;
};

// Waits for a file that a started program makes (not a timing test: only a generous limit).
bool AppearsWithin(const std::string& Path, int Seconds) {
    // Twenty waits of 50 ms make one second, so a limit of 10 means at most 200 looks.
    for (int I = 0; I < Seconds * 20; ++I) {
        if (TempDir::Exists(Path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

// The code is translated on its way to the opener: 0 becomes 2, 1 becomes 5 and 2 becomes 3. The
// codes 3, 5, 7 and -1 pass unchanged.
TEST(VornFilW32ShellOpen, ShowCodesAreMapped) {
    struct Row {
        int32_t Code, Passed;
    };
    const Row Rows[] = {{0, 2}, {1, 5}, {2, 3}, {3, 3}, {5, 5}, {7, 7}, {-1, -1}};
    RecordingOpener Rec;
    for (const auto& R : Rows) ShellOpen("/tmp/page.htm", "", R.Code);
    // Stops the test here, since the loop below indexes the calls by row.
    ASSERT_EQ(Rec.Calls.size(), std::size(Rows));
    for (size_t I = 0; I < std::size(Rows); ++I)
        EXPECT_EQ(Rec.Calls[I].Show, Rows[I].Passed) << "code " << Rows[I].Code;
}

TEST(VornFilW32ShellOpen, FileAndParametersPassWhole) {
    RecordingOpener Rec;
    // Long enough for a cut at 255 characters to show.
    const std::string Long(300, 'p');
    ShellOpen("prog", Long, 1);
    ASSERT_EQ(Rec.Calls.size(), 1u);
    EXPECT_EQ(Rec.Calls[0].File, "prog");
    EXPECT_EQ(Rec.Calls[0].Params, Long);
}

TEST(VornFilW32ShellOpen, ProgramGetsItsArgumentsWithoutAShell) {
    TempDir Tmp;
    // Shell syntax in the parameters must reach the program as plain text.
    const std::string Made = Tmp.File("a b");
    // A shell would run id and write its output to "pwned" in the current folder, then break the
    // text at ";" and "|". As plain text it is just one file name.
    const std::string Literal = Tmp.File("$(id>pwned);x|y");
    // The quotes keep the blank inside the first name, so touch gets exactly two arguments.
    ShellOpen("touch", "\"" + Made + "\" " + Literal, 1);
    ASSERT_TRUE(AppearsWithin(Made, 10));
    ASSERT_TRUE(AppearsWithin(Literal, 10));
    EXPECT_FALSE(TempDir::Exists("pwned"));
}

// Documents go to the desktop's handler as one argument; a stand-in xdg-open records it.
TEST(VornFilW32ShellOpen, DocumentGoesToTheDesktopHandler) {
    TempDir Tmp;
    const std::string Mark = Tmp.File("handled");
    // The script ends each argument with "|", so a split or extra one would show. It writes to
    // another name and renames at the end, so the mark is complete once it appears.
    ASSERT_EQ(chmod(Tmp.Write("bin/xdg-open",
                              "#!/bin/sh\nprintf '%s|' \"$@\" > \"$1.tmp\" && mv \"$1.tmp\" \"$ORMELO_MARK\"\n")
                        .c_str(),
                    0755),
              0);
    const std::string OldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The script's folder comes first so that it is found, and the old path stays behind it
    // because the script calls mv.
    ScopedEnv Path("PATH", Tmp.File("bin") + ":" + OldPath);
    ScopedEnv MarkVar("ORMELO_MARK", Mark);
    struct Row {
        const char* Name;
        std::string File;
        bool Executable;
        std::string Args;
    };
    const Row Rows[] = {
        {"page", Tmp.Write("my page.htm", "<html>"), false, Tmp.File("my page.htm") + "|"},
        // An executable bit on a file that is no program, as on a FAT drive.
        {"executable bit on a document", Tmp.Write("x.htm", "<html>"), true, Tmp.File("x.htm") + "|"},
    };
    for (const auto& R : Rows) {
        if (R.Executable) {
            ASSERT_EQ(chmod(R.File.c_str(), 0755), 0);
        }
        // Otherwise the mark of the row before would end the wait at once.
        std::remove(Mark.c_str());
        ShellOpen(R.File, "ignored params", 1);
        EXPECT_TRUE(AppearsWithin(Mark, 10)) << R.Name;
        EXPECT_EQ(TempDir::Read(Mark), R.Args) << R.Name;
    }
}

// An empty program with "/C" parameters is what SplitCommand gives for a batch file when comspec
// is not set.
TEST(VornFilW32ShellOpen, EmptyProgramDoesNothing) {
    ShellOpen("", "/C job.bat", 1);  // must neither throw nor start anything
}

// Quotes only switch grouping on and off and are dropped, even inside a word: x"y z"w becomes "xy
// zw". An empty pair still makes an argument, while blanks alone make none.
TEST(VornFilW32Arguments, Split) {
    struct Row {
        const char* Name;
        std::string Params;
        std::vector<std::string> Args;
    };
    const std::vector<Row> Rows = {
        {"empty", "", {}},
        {"blanks", " \t ", {}},
        {"words", "a  b\tc", {"a", "b", "c"}},
        {"quoted blank", "\"a b\" c", {"a b", "c"}},
        {"empty quotes", "\"\" x", {"", "x"}},
        {"quote inside a word", "x\"y z\"w", {"xy zw"}},
        {"shell characters are text", "$(id) ; | > *", {"$(id)", ";", "|", ">", "*"}},
    };
    for (const auto& R : Rows) EXPECT_EQ(SplitArguments(R.Params), R.Args) << R.Name;
}

// An unset variable and an empty one both read as empty, so callers cannot tell them apart. Names
// that no variable can have, the empty one and one with "=", give empty as well.
TEST(VornFilW32Environment, Values) {
    setenv("ORMELO_TEST_VAR", "C:/x y", 1);
    EXPECT_EQ(EnvironmentValue("ORMELO_TEST_VAR"), "C:/x y");
    setenv("ORMELO_TEST_VAR", "", 1);
    EXPECT_EQ(EnvironmentValue("ORMELO_TEST_VAR"), "");
    unsetenv("ORMELO_TEST_VAR");
    EXPECT_EQ(EnvironmentValue("ORMELO_TEST_VAR"), "");
    EXPECT_EQ(EnvironmentValue(""), "");
    EXPECT_EQ(EnvironmentValue("A=B"), "");
}
