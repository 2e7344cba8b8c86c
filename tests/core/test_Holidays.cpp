// Finland's holidays: the rules at their edges, the eves, two holidays on one day, and the setting
// Pyhäpäivät of [Asetukset]. Every day of 1918-2100 is checked against two references by
// tests/holidays/holidays_reference.py.
#include "tasks/Holidays.h"

#include "lib/VornFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Holidays, DaysAtTheRulesEdges) {
    // Midsummer Day is the Saturday of 20.-26.6. and All Saints that of 31.10.-6.11., so both ends
    // of each range are here. Easter 2008 was 23.3., and 39 days later is 1.5., which puts
    // Ascension on Vappu. The last row is Good Friday 26.3.2027 plus seven days.
    const struct {
        const char* Case;
        int Year, Month, Day;
        const char* Name;  // code page 1252; empty: no holiday
        bool Red;
    } Rows[] = {
        {"Good Friday", 2027, 3, 26, "Pitk\xe4perjantai", true},
        {"earliest Easter", 2285, 3, 22, "P\xe4\xe4si\xe4isp\xe4iv\xe4", true},
        {"latest Easter Monday", 2038, 4, 26, "2. p\xe4\xe4si\xe4isp\xe4iv\xe4", true},
        {"Midsummer on the 20th", 2026, 6, 20, "Juhannusp\xe4iv\xe4", true},
        {"its eve, drawn as a Saturday", 2026, 6, 19, "Juhannusaatto", false},
        {"Midsummer on the 26th", 2027, 6, 26, "Juhannusp\xe4iv\xe4", true},
        {"All Saints on 31.10.", 2026, 10, 31, "Pyh\xe4inp\xe4iv\xe4", true},
        {"All Saints on 6.11.", 2027, 11, 6, "Pyh\xe4inp\xe4iv\xe4", true},
        {"Christmas Eve", 2026, 12, 24, "Jouluaatto", false},
        {"Independence Day", 2026, 12, 6, "Itsen\xe4isyysp\xe4iv\xe4", true},
        {"Independence Day's first year", 1917, 12, 6, "Itsen\xe4isyysp\xe4iv\xe4", true},
        {"before independence", 1916, 12, 6, "", false},
        {"Vappu and Ascension on one day", 2008, 5, 1, "Vappu, Helatorstai", true},
        {"an ordinary Sunday", 2026, 12, 13, "", false},
        {"a Friday a week after Good Friday", 2027, 4, 2, "", false},
    };
    for (const auto& R : Rows) {
        // Both results start out wrong, so HolidayOn has to write them even on a day that is no
        // holiday.
        std::string Name = "x";
        bool Red = !R.Red;
        // The expected return value follows from the name: an eve has one, so it returns true
        // although Red is false.
        EXPECT_EQ(HolidayOn(R.Year, R.Month, R.Day, Name, Red), *R.Name != 0) << R.Case;
        EXPECT_EQ(Name, R.Name) << R.Case;
        EXPECT_EQ(Red, R.Red) << R.Case;
    }
    EXPECT_EQ(HolidayName(EncodeDate(2026, 12, 25)), "Joulup\xe4iv\xe4");
    // In 2026 Ascension is on 14.5., apart from Vappu, so no shared day lowers the count.
    EXPECT_EQ(HolidaysOfYear(2026).size(), 15u);
}

class HolidaySetting : public ::testing::Test {
protected:
    void SetUp() override {
        Saved = SettingsFileName;
        // SettingsFileName is global; it points into the temporary folder for the test and is put
        // back in TearDown, so later tests find their own file name again.
        SettingsFileName = Dir.File("Ormelin.ini");
    }
    void TearDown() override { SettingsFileName = Saved; }
    TempDir Dir;
    std::string Saved;
};

TEST_F(HolidaySetting, OnWhenMissingOrOneOffWhenZeroWrittenOnlyWhenChanged) {
    EXPECT_TRUE(HolidaysShown());
    SetHolidaysShown(true);  // on already: nothing written
    EXPECT_FALSE(TempDir::Exists(SettingsFileName));
    SetHolidaysShown(false);
    EXPECT_EQ(TempDir::Read(SettingsFileName), "[Asetukset]\r\nPyh\xe4p\xe4iv\xe4t=0\r\n");
    EXPECT_FALSE(HolidaysShown());
    // Turning the setting back on writes 1 in place of the 0; the key is neither removed nor added
    // a second time.
    SetHolidaysShown(true);
    EXPECT_EQ(TempDir::Read(SettingsFileName), "[Asetukset]\r\nPyh\xe4p\xe4iv\xe4t=1\r\n");
    EXPECT_TRUE(HolidaysShown());
}

}  // namespace
