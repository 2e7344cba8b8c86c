// Today's tasks as a notification: its body, today's tasks read from the file, and the two keys
// of [Asetukset] in the settings file.
#include "tasks/DayNotice.h"

#include "lib/VornFiles.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string Lines(int From, int To) {
    std::string Text;
    for (int I = From; I <= To; ++I) Text += (Text.empty() ? "" : "\n") + std::string("T") + std::to_string(I);
    return Text;
}

TEST(DayNoticeBody, TenTasksAtMostThenTheRestCounted) {
    const struct {
        const char* Name;
        std::string Tasks, Body;
    } Rows[] = {
        {"one", "Kokous 14:00", "Kokous 14:00"},
        {"two in order", "Kokous 14:00\nSoita", "Kokous 14:00\nSoita"},
        {"ten", Lines(1, 10), Lines(1, 10)},
        {"eleven", Lines(1, 11), Lines(1, 10) + "\nja 1 muuta"},
        {"twelve", Lines(1, 12), Lines(1, 10) + "\nja 2 muuta"},
        {"a task without text", "", ""},
    };
    for (const auto& R : Rows) EXPECT_EQ(DayNoticeBody(R.Tasks), R.Body) << R.Name;
}

class DayNoticeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        SavedSettings = SettingsFileName;
        SettingsFileName = Dir.File("Ormelin.ini");
    }
    void TearDown() override { SettingsFileName = SavedSettings; }
    TempDir Dir;
    FixedClock Clock{2024, 6, 15, 10, 0};
    std::string SavedSettings;
    const std::string DataFile = Dir.File("data.ini");
};

// The tasks that give the "#" mark and its tip: today's in file order, whatever their year dots
// would say, an empty text counting without a line; an unreadable entry is skipped.
TEST_F(DayNoticeFiles, TodaysTasksAreTheMarksTasks) {
    Dir.Write("data.ini",
              "[Muu]\r\nx=1\r\n[ToDo]\r\n14.06.2024=Eilen\r\n15.06.2024=Kokous 14:00\r\n0=Ilman\r\n"
              "15.13.2024=Rikki\r\n15.06.2024=\r\n15.06.2024=Soita\r\n15.06.2025=Ensi vuonna\r\n");
    std::string Text;
    EXPECT_TRUE(TodaysTasksInFile(DataFile, Text));
    EXPECT_EQ(Text, "Kokous 14:00\nSoita");
    Dir.Write("data.ini", "[ToDo]\r\n14.06.2024=Eilen\r\n0=Ilman\r\n");
    EXPECT_FALSE(TodaysTasksInFile(DataFile, Text));
    EXPECT_EQ(Text, "");
    EXPECT_FALSE(TodaysTasksInFile(Dir.File("puuttuu.ini"), Text));
}

TEST_F(DayNoticeFiles, MuistutusOnWhenMissingOrOneOffWhenZeroWrittenOnlyWhenChanged) {
    EXPECT_TRUE(DayNoticeOn());
    SetDayNoticeOn(true);  // on already: nothing written
    EXPECT_FALSE(TempDir::Exists(SettingsFileName));
    SetDayNoticeOn(false);
    EXPECT_EQ(TempDir::Read(SettingsFileName), "[Asetukset]\r\nMuistutus=0\r\n");
    EXPECT_FALSE(DayNoticeOn());
    SetDayNoticeOn(true);
    EXPECT_EQ(TempDir::Read(SettingsFileName), "[Asetukset]\r\nMuistutus=1\r\n");
    EXPECT_TRUE(DayNoticeOn());
}

// Once a day per data file: a second data file on the same day is told too, a new day starts afresh,
// and a mark already there writes nothing.
TEST_F(DayNoticeFiles, MuistutettuRemembersTheDayPerDataFile) {
    const std::string A = Dir.File("a.ini"), B = Dir.File("b.ini");
    EXPECT_FALSE(DayNoticeGiven(A, "20240615"));
    MarkDayNoticeGiven(A, "20240615");
    EXPECT_TRUE(DayNoticeGiven(A, "20240615"));
    EXPECT_FALSE(DayNoticeGiven(B, "20240615"));
    EXPECT_FALSE(DayNoticeGiven(A, "20240616"));
    const std::string OneFile = TempDir::Read(SettingsFileName);
    EXPECT_EQ(OneFile.rfind("[Asetukset]\r\nMuistutettu=20240615 ", 0), 0u) << OneFile;

    MarkDayNoticeGiven(A, "20240615");
    EXPECT_EQ(TempDir::Read(SettingsFileName), OneFile);
    MarkDayNoticeGiven(B, "20240615");
    EXPECT_TRUE(DayNoticeGiven(A, "20240615"));
    EXPECT_TRUE(DayNoticeGiven(B, "20240615"));

    MarkDayNoticeGiven(B, "20240616");
    EXPECT_TRUE(DayNoticeGiven(B, "20240616"));
    EXPECT_FALSE(DayNoticeGiven(A, "20240616"));
    EXPECT_FALSE(DayNoticeGiven(A, "20240615"));
}

// The mark is the data file's, however it was named: the same file by a relative name, its full
// path or a link is one file; two files of one name in two folders are two.
TEST_F(DayNoticeFiles, MuistutettuKnowsAFileByItsRealPath) {
    const std::string A = Dir.Write("a/data.ini", "[ToDo]\r\n"), B = Dir.Write("b/data.ini", "[ToDo]\r\n");
    ASSERT_EQ(symlink(A.c_str(), Dir.File("linked.ini").c_str()), 0);
    const std::string Cwd = std::filesystem::current_path();
    struct TBack {
        std::string Dir;
        ~TBack() { std::filesystem::current_path(Dir); }
    } Back{Cwd};
    std::filesystem::current_path(Dir.File("a"));
    MarkDayNoticeGiven("data.ini", "20240615");
    EXPECT_TRUE(DayNoticeGiven(A, "20240615")) << "its full path";
    EXPECT_TRUE(DayNoticeGiven("./data.ini", "20240615"));
    EXPECT_TRUE(DayNoticeGiven(Dir.File("b/../a/data.ini"), "20240615"));
    EXPECT_TRUE(DayNoticeGiven(Dir.File("linked.ini"), "20240615")) << "a link to it";
    std::filesystem::current_path(Dir.File("b"));
    EXPECT_FALSE(DayNoticeGiven("data.ini", "20240615")) << "another folder's data.ini";
    EXPECT_FALSE(DayNoticeGiven(B, "20240615"));
}

}  // namespace
