/*
 * Checks how a task record becomes a list line, a key=text entry and an archive line, and how
 * lines and entries become a record again. A list line holds no year, only day, month and dots
 * counted from the current year, so tests that turn on the year first set a fixed clock or pass a
 * moment. The tests run tables of literal texts through the record and also through the direct
 * functions that skip it, and both must agree. An unreadable date must raise EConvertError. The
 * last test compares the readers with each other, not with literals.
 */
#include "tasks/Todo.h"

#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Gives a whole-day value, so a fraction added to it is the time of day: D(2024, 11, 12) + 0.75 is
// 18:00 on that day.
TDateTime D(int Y, int M, int Dd) { return EncodeDate(Y, M, Dd); }

// One task, given as Date and Text, with the three texts it must produce. A date of 0 stands for
// an undated task.
struct FormCase {
    const char* Name;
    TDateTime Date;
    const char* Text;
    // Day, month, year dots, short weekday, colon, text. An undated task has three blanks before
    // the colon.
    const char* Line;
    // The key carries the full year, so no dots are needed. An undated task has the key "0".
    const char* Entry;
    // Three fields parted by tabs. An undated task leaves the first two empty but keeps both tabs,
    // so the text stays in the third field.
    const char* Archive;
};

// The year-dots table, at 15.06.2024 10:00.
const FormCase FormCases[] = {
    {"ThisYear", D(2024, 11, 12), "Kokous 14:00", "12.11. Ti:Kokous 14:00", "12.11.2024=Kokous 14:00",
     "12.11.2024\tTi\tKokous 14:00"},
    {"NextYear", D(2025, 1, 10), "Kokous", "10.01.. Pe:Kokous", "10.01.2025=Kokous", "10.01.2025\tPe\tKokous"},
    {"TwoYearsAhead", D(2026, 3, 2), "Kokous", "02.03... Ma:Kokous", "02.03.2026=Kokous", "02.03.2026\tMa\tKokous"},
    {"LastYear", D(2023, 12, 20), "Kokous", "20.12. Ke:Kokous", "20.12.2023=Kokous", "20.12.2023\tKe\tKokous"},
    {"Undated", 0, "Soita", "   :Soita", "0=Soita", "\t\tSoita"},
    {"UndatedEmpty", 0, "", "   :", "0=", "\t\t"},
    {"LeadingSpacesInText", D(2024, 6, 20), "  sis\xE4", "20.06. To:  sis\xE4", "20.06.2024=  sis\xE4",
     "20.06.2024\tTo\t  sis\xE4"},
    {"TimeOfDayDropped", D(2024, 11, 12) + 0.75, "x", "12.11. Ti:x", "12.11.2024=x", "12.11.2024\tTi\tx"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const FormCase& C, std::ostream* Os) { *Os << C.Name; }

class TodoForms : public ::testing::TestWithParam<FormCase> {
protected:
    // Built anew with the fixture for each case, so the dots are counted from 2024 whatever the
    // real date is.
    FixedClock Clock;
};

TEST_P(TodoForms, AllThreeForms) {
    const FormCase& C = GetParam();
    TTodo T;
    T.Date = C.Date;
    T.Text = C.Text;
    EXPECT_EQ(T.TaskLine(), C.Line);
    EXPECT_EQ(T.TaskEntry(), C.Entry);
    EXPECT_EQ(T.ArchiveLine(), C.Archive);
    std::string Key, Value, Entry;
    // The overload with three outputs must give the same entry as the one that returns it, and its
    // key and value must join to that entry with a single "=".
    T.TaskEntry(Key, Value, Entry);
    EXPECT_EQ(Key + "=" + Value, C.Entry);
    EXPECT_EQ(Entry, C.Entry);
}

// GoogleTest takes only letters, digits and underscores in these names and wants them unique, so
// each Name in the table must keep to that.
INSTANTIATE_TEST_SUITE_P(YearDots, TodoForms, ::testing::ValuesIn(FormCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// One dot closes the month and each year ahead adds one: 2027 is three years after 2024, so 1 + 3
// = 4 dots. Past years add none, so 2023 and 1990 look the same as the current year and the column
// alone cannot give them back.
TEST(TodoDateColumn, DotsCountYearsAheadOnly) {
    FixedClock Clock;
    EXPECT_EQ(FormatDateColumn(D(2025, 6, 15)), "15.06..");
    EXPECT_EQ(FormatDateColumn(D(2027, 6, 15)), "15.06....");
    EXPECT_EQ(FormatDateColumn(D(2023, 6, 15)), "15.06.");
    EXPECT_EQ(FormatDateColumn(D(2024, 6, 15)), "15.06.");
    EXPECT_EQ(FormatDateColumn(D(1990, 1, 5)), "05.01.");
}

// Reading reverses the count: "10.01.." has one dot beyond the closing one, so it means 2024 + 1.
// Blanks before the column and one-digit days and months are accepted.
TEST(TodoDateColumn, ParseCountsDotsFromTheCurrentYearAndFollowsNewYear) {
    FixedClock Clock;
    EXPECT_EQ(ParseDateColumn("10.01.. Pe:Kokous"), D(2025, 1, 10));
    EXPECT_EQ(ParseDateColumn("  5.1. Pe:x"), D(2024, 1, 5));
    EXPECT_EQ(ParseDateColumn("02.03... Ma:Kokous"), D(2026, 3, 2));
    // The year is taken at the time of the call. Once the clock is in 2025 the same unchanged line
    // means 2026, so a kept line shifts its meaning at New Year.
    Clock.Set(2025, 1, 1, 0, 0, 1);
    EXPECT_EQ(ParseDateColumn("10.01.. Pe:Kokous"), D(2026, 1, 10));
}

// The column is completed with the current year before it is converted, so the message quotes
// "31.04.2024" and not the text of the line. A column ends at a space; without one, only the year
// is left to convert.
TEST(TodoDateColumn, ParseRaisesThePlatformErrorForNoDate) {
    FixedClock Clock;
    struct {
        const char* Line;
        const char* Message;
    } Cases[] = {
        {"31.04. Ke:x", "'31.04.2024' is not a valid date"},
        {"ab. Ke:x", "'ab.2024' is not a valid date"},
        {"12.11.", "'2024' is not a valid date"},  // no space: no column at all
    };
    for (const auto& C : Cases) {
        try {
            ParseDateColumn(C.Line);
            // Reached only when nothing was raised. Without it a line that wrongly gave a date
            // would pass unnoticed.
            ADD_FAILURE() << C.Line << " gave a date";
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), C.Message) << C.Line;
        }
    }
}

// The 29th of February is the one impossible day that does not raise: in a common year it is read
// as the 28th, while "31.04." still raises. A line written in a leap year thus stays readable in
// the years after it.
TEST(TodoLeapDay, ColumnOf29FebruaryInACommonYearIsThe28th) {
    FixedClock Clock(2025, 2, 1, 10, 0);
    EXPECT_EQ(ParseDateColumn("29.02. La:Karkaus"), D(2025, 2, 28));
    TTodo T;
    T.Date = D(2025, 2, 28);
    EXPECT_TRUE(T.IsSameDay("29.02. La:Karkaus"));
    EXPECT_NO_THROW(T.FromTaskLine("29.02. La:Karkaus"));
    EXPECT_EQ(T.Date, D(2025, 2, 28));
    // A leap year still has its 29th.
    Clock.Set(2028, 1, 1);
    EXPECT_EQ(ParseDateColumn("29.02. La:Karkaus"), D(2028, 2, 29));
}

// Two rules meet here. The column first means 29.02.2024, which is 154 days before 1.8.2024, so it
// moves to 2025; that year has no 29th, so the day becomes the 28th.
TEST(TodoLeapDay, LongPast29FebruaryMovesTo28FebruaryOfTheNextYear) {
    FixedClock Clock(2024, 8, 1, 10, 0);  // 29.02.2024 is more than 150 days back
    TTodo T;
    T.FromTaskLine("29.02. To:Karkaus");
    EXPECT_EQ(T.Date, D(2025, 2, 28));
    EXPECT_EQ(T.Text, "Karkaus");
    // The 27th of February 2025 is before the line only if the comparisons also move the line's
    // date on. Against an unmoved 29.02.2024 both would be false.
    TTodo Before;
    Before.Date = D(2025, 2, 27);
    EXPECT_TRUE(Before.GoesBefore("29.02. To:Karkaus"));
    EXPECT_TRUE(Before.CompareDay(0, "29.02. To:Karkaus"));
}

// The age is measured from the present moment with its time of day, not from midnight, which is
// why the 17th of January moves at 10:00. Today and days still ahead, such as 20.12., keep the
// current year.
TEST(TodoLongPast, RuleMovesDatesMoreThan150DaysBackOneYearOn) {
    FixedClock Clock;  // 15.06.2024 10:00
    struct {
        const char* Line;
        TDateTime Expected;
    } Cases[] = {
        {"17.01. Ke:x", D(2025, 1, 17)},  // 150 days and 10 hours back
        {"18.01. To:x", D(2024, 1, 18)},  // 149 days and 10 hours back
        {"05.01. Pe:x", D(2025, 1, 5)},  {"20.12. Ke:x", D(2024, 12, 20)}, {"15.06. La:x", D(2024, 6, 15)},
    };
    for (const auto& C : Cases) {
        TTodo T;
        T.FromTaskLine(C.Line);
        EXPECT_EQ(T.Date, C.Expected) << C.Line;
    }
    EXPECT_TRUE(IsLongPast(D(2024, 1, 17)));
    EXPECT_FALSE(IsLongPast(D(2024, 1, 18)));
    // IsSameDay reads the column without the rule.
    TTodo Jan;
    Jan.Date = D(2024, 1, 17);
    // With the rule the line would mean 17.01.2025 and this would be false.
    EXPECT_TRUE(Jan.IsSameDay("17.01. Ke:x"));
}

// The rule's exact edge: at 15.06.2024 00:00:00.000 the 17th of January lies exactly 150 days
// back and stays in its year; a millisecond later it is more than 150 days back.
TEST(TodoLongPast, ExactlyOneHundredFiftyDaysBackStaysOneMillisecondMoreMovesOn) {
    const struct {
        const char* Name;
        uint16_t Millisecond;
        TDateTime Date;
    } Rows[] = {{"exactly 150 days back", 0, D(2024, 1, 17)}, {"a millisecond more", 1, D(2025, 1, 17)}};
    FixedClock Clock;
    for (const auto& R : Rows) {
        Clock.Set(2024, 6, 15, 0, 0, 0, R.Millisecond);
        // Taken after the clock is set, so the functions that get a moment see the same instant as
        // FromTaskLine, which reads the clock itself. Taken before the loop, it would miss the
        // millisecond of the second row.
        const TTaskMoment Moment = TTaskMoment::Current();
        TTodo T;
        T.FromTaskLine("17.01. Ke:x");
        EXPECT_EQ(T.Date, R.Date) << R.Name;
        EXPECT_EQ(TaskLineDate("17.01. Ke:x", Moment), R.Date) << R.Name;
        EXPECT_EQ(ListedDate(D(2024, 1, 17), Moment), R.Date) << R.Name;
        // The right-hand side is true only for the row whose expected date has moved, so the
        // yes-or-no answer must change at the same millisecond as the dates.
        EXPECT_EQ(IsLongPast(D(2024, 1, 17)), R.Date != D(2024, 1, 17)) << R.Name;
    }
}

// Only the first colon splits the line: "14:00" keeps its own colon, and blanks after the split
// belong to the text. A line with nothing but blanks before the colon gives date 0 and raises
// nothing.
TEST(TodoFromTaskLine, TextAfterFirstColonAndLeadingBlanksIgnored) {
    FixedClock Clock;
    struct {
        const char* Line;
        TDateTime Date;
        const char* Text;
    } Cases[] = {
        {"12.11. Ti:Kokous 14:00", D(2024, 11, 12), "Kokous 14:00"},
        {"   :Soita", 0, "Soita"},
        {"   :", 0, ""},
        {"\t 12.11. Ti:  x", D(2024, 11, 12), "  x"},
        {"   :a=b", 0, "a=b"},
    };
    for (const auto& C : Cases) {
        TTodo T;
        T.FromTaskLine(C.Line);
        EXPECT_EQ(T.Date, C.Date) << C.Line;
        EXPECT_EQ(T.Text, C.Text) << C.Line;
        EXPECT_EQ(TextPartOfLine(C.Line), C.Text) << C.Line;
    }
}

// FromTaskLine stores the text before it converts the date, so a caller that catches the error
// still has the text. FromTaskEntry works the other way round and leaves the whole record as it
// was.
TEST(TodoFromTaskLine, TextIsSetBeforeABadDateRaises) {
    FixedClock Clock;
    TTodo T;
    EXPECT_THROW(T.FromTaskLine("31.04. Ke:Huhti"), EConvertError);
    EXPECT_EQ(T.Text, "Huhti");
}

// Only the first "=" splits the entry, and the text after it is kept with its blanks. The key has
// its own year, so the 150-day rule is not applied: 05.01.2023 stays in 2023.
TEST(TodoFromTaskEntry, KeysAndTexts) {
    FixedClock Clock;
    struct {
        const char* Name;
        const char* Entry;
        TDateTime Date;
        const char* Text;
    } Cases[] = {
        {"Dated", "12.11.2024=Kokous 14:00", D(2024, 11, 12), "Kokous 14:00"},
        {"Undated", "0=Soita", 0, "Soita"},
        {"EqualsInText", "0=a=b", 0, "a=b"},
        {"ShortForm", "5.1.2025=x", D(2025, 1, 5), "x"},
        {"NoRuleForEntries", "05.01.2023=x", D(2023, 1, 5), "x"},
        {"SpacesKept", "0=  x ", 0, "  x "},
        {"DayMonthOnly", "12.11=x", D(2024, 11, 12), "x"},  // StrToDate's current-year form
        {"BlanksAroundKey", " 12.11.2024 =x", D(2024, 11, 12), "x"},
    };
    for (const auto& C : Cases) {
        TTodo T;
        T.FromTaskEntry(C.Entry);
        EXPECT_EQ(T.Date, C.Date) << C.Name;
        EXPECT_EQ(T.Text, C.Text) << C.Name;
    }
}

// The load builds each task line straight from its entry: the same line as the record's
// FromTaskEntry and TaskLine, for the written key form and the forms read the slow way.
TEST(TodoFromTaskEntry, TaskLineOfEntryIsTheRecordsTaskLine) {
    FixedClock Clock;
    const TTaskMoment Moment = TTaskMoment::Current();
    struct {
        const char* Entry;
        const char* Line;
    } Cases[] = {
        {"12.11.2024=Kokous 14:00", "12.11. Ti:Kokous 14:00"},
        {"0=Soita", "   :Soita"},
        {"5.1.2026=x", "05.01... Ma:x"},    // two years ahead
        {"05.01.2023=x", "05.01. To:x"},    // a year back: no dots
        {"12.11=x", "12.11. Ti:x"},         // StrToDate's current-year form
        {" 12.11.2024 =x", "12.11. Ti:x"},  // blanks around the key
        {"30.12.1899=x", "   :x"},          // day 0 is no date
        {"31.12.1899=x", "31.12. :x"},      // day 1: no weekday
        {"1.1.1000=x", "01.01. :x"},        // before day 1
        {"29.02.2028=a=b", "29.02..... Ti:a=b"},
        {"12.11.2024=", "12.11. Ti:"},
    };
    for (const auto& C : Cases) {
        TTodo T;
        T.FromTaskEntry(C.Entry);
        EXPECT_EQ(T.TaskLine(Moment), C.Line) << C.Entry;
        EXPECT_EQ(TaskLineOfEntry(C.Entry, Moment), C.Line) << C.Entry;
    }
    // The direct way must raise too. An entry gets no help with the leap day as a line does:
    // 29.02.2025 is an error, not the 28th. The second text has no "=", so it has no key to
    // convert.
    EXPECT_THROW(TaskLineOfEntry("29.02.2025=x", Moment), EConvertError);
    EXPECT_THROW(TaskLineOfEntry("Soita ilman avainta", Moment), EConvertError);
}

// The key is converted before any field is changed. Only the exact key "0" means undated; "00" is
// treated as a date and raises. An entry without "=" has an empty key, so the message quotes
// nothing.
TEST(TodoFromTaskEntry, BadKeyRaisesWithTheKeyAndKeepsTheRecord) {
    FixedClock Clock;
    struct {
        const char* Entry;
        const char* Message;
    } Cases[] = {
        {"huomenna=x", "'huomenna' is not a valid date"},
        {"29.02.2025=x", "'29.02.2025' is not a valid date"},
        {"Soita ilman avainta", "'' is not a valid date"},
        {"00=x", "'00' is not a valid date"},
    };
    for (const auto& C : Cases) {
        TTodo T;
        // Values unlike those of a new record, so that a field cleared or half set before the
        // error would show.
        T.Date = D(2024, 1, 1);
        T.Text = "vanha";
        try {
            T.FromTaskEntry(C.Entry);
            ADD_FAILURE() << C.Entry << " was read";
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
        EXPECT_EQ(T.Text, "vanha");
        EXPECT_EQ(T.Date, D(2024, 1, 1));
    }
}

// CompareDay's first argument picks the question about the record's day against the line's: 0 asks
// if it is earlier, 1 if it is the same, 2 if it is later.
TEST(TodoComparisons, OrderAndDays) {
    FixedClock Clock;
    const std::string Undated = "   :Soita";
    const std::string Nov12 = "12.11. Ti:Kokous";
    // An undated record goes before dated and undated lines alike. It also counts as on the day of
    // a dated line, but not the reverse: below, a dated record is not on the day of an undated
    // line.
    TTodo None;
    EXPECT_TRUE(None.GoesBefore(Undated));
    EXPECT_TRUE(None.IsSameDay(Nov12));
    EXPECT_TRUE(None.CompareDay(0, Nov12));

    TTodo Same;
    Same.Date = D(2024, 11, 12);
    EXPECT_FALSE(Same.GoesBefore(Undated));
    EXPECT_FALSE(Same.GoesBefore(Nov12));  // after the tasks of its own day
    EXPECT_FALSE(Same.CompareDay(0, Nov12));
    EXPECT_FALSE(Same.CompareDay(2, Nov12));
    EXPECT_TRUE(Same.CompareDay(1, Nov12));
    EXPECT_FALSE(Same.IsSameDay(Undated));

    TTodo Earlier;
    // 0.9 is 21:36 on the 11th. The time must be cut off, not rounded, or the task would land on
    // the 12th and no longer be earlier.
    Earlier.Date = D(2024, 11, 11) + 0.9;
    EXPECT_TRUE(Earlier.GoesBefore(Nov12));
    EXPECT_TRUE(Earlier.CompareDay(0, Nov12));
    EXPECT_FALSE(Earlier.CompareDay(2, Nov12));

    TTodo Later;
    Later.Date = D(2024, 11, 13);
    EXPECT_FALSE(Later.GoesBefore(Nov12));
    EXPECT_TRUE(Later.CompareDay(2, Nov12));
}

// These values have no day number: they are too large for an integer, or are no number at all.
// Each question must then be answered with false, so even the far future is not "later" and the
// far past is not "earlier".
TEST(TodoComparisons, DateOutsideTheCalendarIsOnNoDay) {
    FixedClock Clock;
    const std::string Nov12 = "12.11. Ti:Kokous";
    struct Row {
        const char* Name;
        TDateTime Date;
    };
    const Row Rows[] = {{"FarAhead", 1e300}, {"FarBack", -1e300}, {"NotANumber", NAN}, {"Infinite", INFINITY}};
    for (const Row& R : Rows) {
        TTodo T;
        T.Date = R.Date;
        EXPECT_FALSE(T.CompareDay(0, Nov12)) << R.Name;
        EXPECT_FALSE(T.CompareDay(1, Nov12)) << R.Name;
        EXPECT_FALSE(T.CompareDay(2, Nov12)) << R.Name;
        EXPECT_FALSE(T.IsSameDay(Nov12)) << R.Name;
        // An undated line still goes after it, as after every dated task.
        EXPECT_FALSE(T.CompareDay(0, "   :Soita")) << R.Name;
    }
}

TEST(TodoWeekday, NamesAndHasDate) {
    // A new record is undated, so it has no weekday name and its column is three blanks.
    TTodo T;
    EXPECT_EQ(T.WeekdayName(), "");
    EXPECT_EQ(T.DateColumn(), "   ");
    T.Date = D(2024, 11, 12);
    EXPECT_EQ(T.WeekdayName(), "Tiistai");
    // Sunday stands at one end of the week whichever day the count starts from, so a shift by one
    // in the names would show here.
    T.Date = D(2024, 6, 16);
    EXPECT_EQ(T.WeekdayName(), "Sunnuntai");
    T.Date = 0.5;  // dated, but not HasDate: no weekday
    EXPECT_FALSE(T.HasDate());
    EXPECT_EQ(T.WeekdayName(), "");
}

// The dates are today or later, because a line cannot carry a past year. The text holds both
// separators and has blanks at both ends, so a split at a later separator or a trim would change
// it.
TEST(TodoRoundTrip, LineAndEntryGiveTheSameTask) {
    FixedClock Clock;
    const TDateTime Dates[] = {0, D(2024, 6, 15), D(2024, 12, 31), D(2025, 1, 1), D(2029, 2, 28)};
    for (TDateTime Date : Dates) {
        TTodo T;
        T.Date = Date;
        T.Text = " a:b=c ";
        TTodo FromLine, FromEntry;
        FromLine.FromTaskLine(T.TaskLine());
        FromEntry.FromTaskEntry(T.TaskEntry());
        EXPECT_EQ(FromLine.Date, Date);
        EXPECT_EQ(FromLine.Text, T.Text);
        EXPECT_EQ(FromEntry.Date, Date);
        EXPECT_EQ(FromEntry.Text, T.Text);
    }
}

}  // namespace

namespace {

// Lines of every shape a column can take: plain ones, leap days, year dots, long past, far
// years, undated, and columns that are no plain date.
const char* const ColumnShapes[] = {
    "12.11. Ti:a",
    "05.01. Pe:long past",
    "29.02. To:leap",
    "29.02.. La:leap next",
    "29.02.... Ti:leap 2028",
    "28.02.. Pe:b",
    "31.12. Ti:c",
    "01.01.. Ke:d",
    "31.04. x:no day",
    "1.2. x:short",
    "   :undated",
    "  :blank",
    "12.11.x y",
    "nothing",
    "12.11.2024 x:full",
    "15.06. La:today",
    "15.06.. Su:next year",
    "12.11..",
    "07.03.:no blank",
    "3.11. Ti:one digit",
};

}  // namespace

TEST(TodoDateParts, MonthDayAndPlainPartsAgreeWithTheDateOfTheLine) {
    FixedClock Clock;  // 15.06.2024 10:00
    // A leap year, a common year, the year of day 0, and the last years of the calendar, where
    // year dots count past 9999. At these edges too the readers must agree, either on a date or on
    // raising.
    for (int Year : {2024, 2025, 1899, 9998, 9999}) {
        // The moment carries its own year, so the clock need not be moved for each one.
        const TTaskMoment Moment = TTaskMoment::At(EncodeDate(Year, 6, 15) + 10.0 / 24);
        for (const char* Shape : ColumnShapes) {
            const std::string Line = Shape;
            TDateTime Date = 0;
            bool Raised = false;
            try {
                Date = DateOfTaskLine(Line, Moment);
            } catch (const EConvertError&) {
                Raised = true;
            }
            // No month or day is -1, so outputs left unset would show.
            int Month = -1, Day = -1;
            if (Raised) {
                EXPECT_THROW(MonthDayOfTaskLine(Line, Moment, Month, Day), EConvertError) << Year << " " << Shape;
            } else {
                uint16_t Y, M, Dd;
                DecodeDate(Date, Y, M, Dd);
                // Day 0 means undated, for which MonthDayOfTaskLine gives 0 and 0, so whatever
                // DecodeDate makes of day 0 is replaced.
                if (Date == 0) M = Dd = 0;
                MonthDayOfTaskLine(Line, Moment, Month, Day);
                EXPECT_EQ(Month, M) << Year << " " << Shape;
                EXPECT_EQ(Day, Dd) << Year << " " << Shape;
            }
            int PY, PM, PD;
            // PlainColumnDay may decline a shape, and that is no failure; only the parts it does
            // give are checked. They are held against ParseDateColumn because that reads the
            // column without the long-past rule.
            if (PlainColumnDay(Line, Moment, PY, PM, PD)) {
                EXPECT_EQ(EncodeDate(PY, PM, PD), ParseDateColumn(Line, Moment)) << Year << " " << Shape;
            }
        }
    }
}
