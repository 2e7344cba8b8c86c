// What the menu commands "Ero &päivinä", "Etsi &verkosta" and "Tieto&a ohjelmasta" say and write.
#include "tasks/MenuTexts.h"

#include "lib/VornFiles.h"
#include "rtl/CommandLine.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DifferenceRow {
    const char* Name;
    uint16_t Hour, Minute;  // the clock on 15.06.2024
    TDateTime Selected;     // the calendar's date, with the time of day it holds
    const char* Text;
};

class DayDifferenceTest : public ::testing::TestWithParam<DifferenceRow> {};

// The text the command's information box "Ormelo" shows (its box: test_KeyMap.cpp).
TEST_P(DayDifferenceTest, ToldInAnInformationBox) {
    const DifferenceRow& R = GetParam();
    // Has to be set up before DaysFromToday runs, as that counts from the clock's day.
    FixedClock Clock(2024, 6, 15, R.Hour, R.Minute);
    // Whole dates are compared, not moments. At 0:01 a selected time of June15 + 0.99 is almost a
    // day ahead, yet the answer is 0.
    EXPECT_EQ(DayDifferenceText(DaysFromToday(R.Selected)), R.Text);
}

// A TDateTime counts days, with the time of day as the fraction, so + 2 is two days later at
// midnight. To 1.1.2025 there are 15 days left of June, 184 from July to December and one more:
// 200.
const TDateTime June15 = EncodeDate(2024, 6, 15);
INSTANTIATE_TEST_SUITE_P(Days, DayDifferenceTest,
                         ::testing::Values(DifferenceRow{"TodayMorning", 10, 0, June15,
                                                         "Ero t\xe4h\xe4n p\xe4iv\xe4\xe4n on \n0 p\xe4iv\xe4\xe4."},
                                           DifferenceRow{"TodayAtMidnightCalendarTime", 23, 59, June15 + 0.0001,
                                                         "Ero t\xe4h\xe4n p\xe4iv\xe4\xe4n on \n0 p\xe4iv\xe4\xe4."},
                                           DifferenceRow{"TodayLateCalendarTime", 0, 1, June15 + 0.99,
                                                         "Ero t\xe4h\xe4n p\xe4iv\xe4\xe4n on \n0 p\xe4iv\xe4\xe4."},
                                           DifferenceRow{"DayAfterTomorrow", 10, 0, June15 + 2,
                                                         "Ero t\xe4h\xe4n p\xe4iv\xe4\xe4n on \n2 p\xe4iv\xe4\xe4."},
                                           DifferenceRow{"DayBeforeYesterday", 10, 0, June15 - 2,
                                                         "Ero t\xe4h\xe4n p\xe4iv\xe4\xe4n on \n-2 p\xe4iv\xe4\xe4."},
                                           DifferenceRow{"NextNewYear", 10, 0, EncodeDate(2025, 1, 1),
                                                         "Ero t\xe4h\xe4n p\xe4iv\xe4\xe4n on \n200 p\xe4iv\xe4\xe4."}),
                         [](const ::testing::TestParamInfo<DifferenceRow>& I) { return std::string(I.param.Name); });

// The page "Etsi verkosta" writes, and names for the window to open (the opening: the
// window's test, test_KeyMap.cpp).
class SearchWebTest : public ::testing::Test {
protected:
    // The page is written beside the program under its name with .htm, so a program path in the
    // temporary folder keeps the page there too.
    SearchWebTest() { ActAsProgram(Dir.File("Ormelin")); }
    // The path set by SetProgramPath outlasts the test object, so it is not left pointing into a
    // folder that is about to be removed.
    ~SearchWebTest() override { SetProgramPath(""); }
    void ActAsProgram(const std::string& Path) { SetProgramPath(Path); }

    FixedClock Clock;
    TempDir Dir;
};

TEST_F(SearchWebTest, PageForAnUndatedTaskWithAColonInItsText) {
    // What stands before the first colon is the date column, here blank, and is not searched for.
    // The second colon belongs to the text and becomes %3A, the blank %20.
    const std::string Opened = WriteSearchPage("   :kokous 14:00");
    const std::string Page = Dir.File("Ormelin.htm");
    EXPECT_EQ(SearchPageFileName(), Page);
    EXPECT_EQ(TempDir::Read(Page),
              "<HTML><HEAD>\r\n"
              "<META HTTP-EQUIV=\"refresh\" CONTENT=\"0; URL=https://duckduckgo.com/?q=kokous%2014%3A00\">\r\n"
              "</HEAD><BODY></BODY></HTML>\r\n");
    EXPECT_EQ(Opened, Page);
}

TEST_F(SearchWebTest, PageOfADatedTaskSearchesItsTextAndReplacesTheLastPage) {
    // Leaves an earlier page behind, so that the last check can tell a replaced file from one
    // written onto its end.
    WriteSearchPage("   :vanha haku");
    EXPECT_EQ(WriteSearchPage("17.06. Ma:Hammasl\xe4\xe4k\xe4ri"), Dir.File("Ormelin.htm"));
    const std::string Page = TempDir::Read(Dir.File("Ormelin.htm"));
    // The date before the colon is left out, and each \xe4 is turned into UTF-8 before it is
    // encoded, giving %C3%A4.
    EXPECT_NE(Page.find("?q=Hammasl%C3%A4%C3%A4k%C3%A4ri\">\r\n"), std::string::npos) << Page;
    EXPECT_EQ(Page.find("vanha"), std::string::npos);
}

TEST_F(SearchWebTest, ProgramFolderWithASpaceStillOpensThePage) {
    // Writing the empty program file also makes the folder, which must exist before the page can
    // be written there.
    ActAsProgram(Dir.Write("oma kansio/Ormelin", ""));
    const std::string Opened = WriteSearchPage("   :x");
    const std::string Page = Dir.File("oma kansio/Ormelin.htm");
    EXPECT_TRUE(TempDir::Exists(Page));
    // The name returned is a plain path with its blank, not an encoded address.
    EXPECT_EQ(Opened, Page);
}

TEST(SearchAddressTest, NothingInTheTextCanEndTheAttributeOrTheElement) {
    struct Row {
        const char* Name;
        const char* Text;  // code page 1252
        const char* Query;
    };
    // The address stands inside a quoted attribute of the page, so quotes and angle brackets must
    // come out encoded. An & or # left as it is would end the query early. Letters go through
    // UTF-8 first: \x80 is the euro sign, whose three bytes give %E2%82%AC.
    const Row Rows[] = {
        {"Unreserved", "AZaz09-._~", "AZaz09-._~"},
        {"QuotesAndBrackets", "\"><script>'", "%22%3E%3Cscript%3E%27"},
        {"QueryAndFragment", "a&b=c#d?e/f+g%", "a%26b%3Dc%23d%3Fe%2Ff%2Bg%25"},
        {"FinnishLettersAsUtf8", "\xc4\xe4\xd6\xf6\xc5\xe5", "%C3%84%C3%A4%C3%96%C3%B6%C3%85%C3%A5"},
        {"EuroSign", "\x80", "%E2%82%AC"},
        {"TabAndLineEnd", "\t\r\n", "%09%0D%0A"},
        {"Empty", "", ""},
    };
    for (const Row& R : Rows)
        EXPECT_EQ(SearchAddress(R.Text), std::string("https://duckduckgo.com/?q=") + R.Query) << R.Name;
}

TEST(AboutTest, TextNamesTheFilesAndTheVersion) {
    // Each file name has a line of its own after three blanks. Version and date are taken from the
    // functions that the program uses, so a new release needs no change here.
    EXPECT_EQ(AboutText("/home/u/Ormelin.ini", "/media/usb/Ormelin.ini"),
              "Ormelo\n\nLappu-/Kuukausiormelo\nteht\xe4v\xe4luettelolla\nTiedosto: \n"
              "   /home/u/Ormelin.ini\n   /media/usb/Ormelin.ini\n\n"
              "Versio " +
                  ProgramVersion() + "  " + ReleaseDateText() + "\n" +
                  "Ormelo-projekti\nLisenssi: MIT (LICENSE-tiedosto)\nVirheet: projektin vikaseurantaan (issues)");
    // Without a mirror the file block ends with a line of three spaces.
    const std::string NoMirror = AboutText("/home/u/Ormelin.ini", "");
    EXPECT_NE(NoMirror.find("Tiedosto: \n   /home/u/Ormelin.ini\n   \n\nVersio"), std::string::npos);
}

}  // namespace
