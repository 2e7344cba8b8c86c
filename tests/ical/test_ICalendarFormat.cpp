// The iCalendar text read: the reader's table (what it reads, what it holds, the kinds of
// problem it meets), the one definition of done, and the problems' wording.
#include "tasks/ICalendarFormat.h"

#include "rtl/SysUtils.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Month and day count from 1, so D(2024, 6, 20) is 20 June 2024. A plain 0 in the tables stands
// for a task without a date.
TDateTime D(int Y, int M, int Dd) { return EncodeDate(Y, M, Dd); }

// Each property in Body must end in its own line break. Without one, END:VTODO would join the last
// property's line and the task would never be closed.
std::string Todo(const std::string& Body) { return "BEGIN:VTODO\r\n" + Body + "END:VTODO\r\n"; }
std::string Calendar(const std::string& Body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Muu//Muu//EN\r\n" + Body + "END:VCALENDAR\r\n";
}

// --- The reader -------------------------------------------------------------------------------

struct ReadCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* Name;
    std::string Text;
    // Calendar tells whether the text was taken as a calendar at all, Whole whether it was read to
    // its proper end. A text cut inside its second task gives true and false, and the first task
    // is still returned. A bad task alone leaves both true.
    bool Calendar, Whole;
    size_t Todos, Bad;
    // Compared as a whole and in the order met, so a problem too many fails the case just as a
    // missing one does.
    std::vector<TICalProblemKind> Problems;
    // The first task read.
    std::string Uid;
    // The day only. A time is dropped once the day is known: 20240620T230000 gives 20 June, with a
    // TZID or without.
    TDateTime Date;
    // A character the code page lacks becomes a question mark, while the euro sign's three UTF-8
    // bytes become the single byte 0x80. An escaped line break becomes a blank. A fold takes away
    // the line break and one blank, so of the two blanks before "ja" one stays.
    std::string Summary;  // code page 1252
    // CANCELLED counts as done just as COMPLETED does, and the lower-case status:completed is read
    // the same way.
    bool Done;
};

// gtest prints the parameter when a case fails. This gives the name in place of the struct's raw
// bytes.
std::ostream& operator<<(std::ostream& Out, const ReadCase& C) { return Out << C.Name; }

class ICalendarReader : public ::testing::TestWithParam<ReadCase> {};

// The counts and flags are checked with EXPECT, so one run shows every difference of a case. The
// details of the first task come last, as they need a task to look at.
TEST_P(ICalendarReader, ReadsWhatItCanAndTellsTheRest) {
    // A time in UTC is turned into the local day, so the result hangs on the local zone.
    // UtcIsLocalDate expects 20240620T230000Z to fall on 21 June, which holds where local time is
    // an hour or more ahead of UTC.
    FixedClock Clock;
    const ReadCase& C = GetParam();
    const TICalendarText Read = ReadICalendarText(C.Text);
    EXPECT_EQ(Read.Calendar, C.Calendar);
    EXPECT_EQ(Read.Whole, C.Whole);
    EXPECT_EQ(Read.Todos.size(), C.Todos);
    EXPECT_EQ(Read.BadTodos.size(), C.Bad);
    std::vector<TICalProblemKind> Kinds;
    for (const TICalProblem& P : Read.Problems) Kinds.push_back(P.Kind);
    // When the kinds differ, the message adds the first problem in words. The check for an empty
    // list keeps Problems[0] from being read when there is none.
    EXPECT_EQ(Kinds, C.Problems) << (Read.Problems.empty() ? "" : ICalendarProblemWords(Read.Problems[0]));
    if (Read.Todos.empty() || C.Uid.empty()) return;
    EXPECT_EQ(Read.Todos[0].Uid, C.Uid);
    EXPECT_EQ(Read.Todos[0].Date, C.Date);
    EXPECT_EQ(Read.Todos[0].Text, C.Summary);
    EXPECT_EQ(Read.Todos[0].Done, C.Done);
}

// The count comes first in the string's constructor. Swapped, the two would still compile, as char
// and size_t convert to each other, and give a text of another length.
std::string Repeat(char C, size_t N) { return std::string(N, C); }

using K = TICalProblemKind;

// Where a fault lies decides how much is lost. A line of a million characters inside task a spoils
// only that task, and b is still read. The same line among the calendar's own properties ends the
// reading: Whole is false and b is not returned. A text over the size limit is refused outright,
// so even the good task before the padding is missing. A due date that does not exist, such as
// month 13 or 30 February, spoils its task instead of being moved to a near date, and so does a
// zone that is not known.
INSTANTIATE_TEST_SUITE_P(
    Texts, ICalendarReader,
    ::testing::Values(
        ReadCase{"DateDue",
                 Calendar(Todo("UID:a\r\nSUMMARY:Kokous\r\nDUE;VALUE=DATE:20240620\r\n")),
                 true,
                 true,
                 1,
                 0,
                 {},
                 "a",
                 D(2024, 6, 20),
                 "Kokous",
                 false},
        ReadCase{"FoldedEscapedLfOnly",
                 "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VTODO\nUID:a\nSUMMARY:S\xC3\xA4hk\xC3\xB6\\, vesi\\;\n  ja "
                 "\\\\ loput\\nrivi\nEND:VTODO\nEND:VCALENDAR\n",
                 true,
                 true,
                 1,
                 0,
                 {},
                 "a",
                 0,
                 "S\xE4hk\xF6, vesi; ja \\ loput rivi",
                 false},
        ReadCase{"FloatingAndTzidWallDate",
                 Calendar(Todo("UID:a\r\nDUE;TZID=America/New_York:20240620T230000\r\n") +
                          Todo("UID:b\r\nDUE:20240620T230000\r\n")),
                 true,
                 true,
                 2,
                 0,
                 {},
                 "a",
                 D(2024, 6, 20),
                 "",
                 false},
        ReadCase{"UtcIsLocalDate",
                 Calendar(Todo("UID:a\r\nDUE:20240620T230000Z\r\n")),
                 true,
                 true,
                 1,
                 0,
                 {},
                 "a",
                 D(2024, 6, 21),
                 "",
                 false},
        ReadCase{"StartWithoutDue",
                 Calendar(Todo("UID:a\r\nDTSTART;VALUE=DATE:20240701\r\n")),
                 true,
                 true,
                 1,
                 0,
                 {},
                 "a",
                 D(2024, 7, 1),
                 "",
                 false},
        ReadCase{"ZoneOfTheFile",
                 Calendar("BEGIN:VTIMEZONE\r\nTZID:Oma vy\xC3\xB6hyke\r\nEND:VTIMEZONE\r\n" +
                          Todo("UID:a\r\nDUE;TZID=\"Oma vy\xC3\xB6hyke\":20240620T100000\r\n")),
                 true,
                 true,
                 1,
                 0,
                 {},
                 "a",
                 D(2024, 6, 20),
                 "",
                 false},
        ReadCase{
            "StatusCompleted", Calendar(Todo("UID:a\r\nstatus:completed\r\n")), true, true, 1, 0, {}, "a", 0, "", true},
        ReadCase{
            "StatusCancelled", Calendar(Todo("UID:a\r\nSTATUS:CANCELLED\r\n")), true, true, 1, 0, {}, "a", 0, "", true},
        ReadCase{"CompletedProperty",
                 Calendar(Todo("UID:a\r\nCOMPLETED:20240615T070000Z\r\n")),
                 true,
                 true,
                 1,
                 0,
                 {},
                 "a",
                 0,
                 "",
                 true},
        // One definition of done: a STATUS decides; without one, COMPLETED or 100 per cent.
        ReadCase{"PercentComplete100Alone",
                 Calendar(Todo("UID:a\r\nPERCENT-COMPLETE:100\r\n")),
                 true,
                 true,
                 1,
                 0,
                 {},
                 "a",
                 0,
                 "",
                 true},
        ReadCase{"PercentCompleteBelow100",
                 Calendar(Todo("UID:a\r\nPERCENT-COMPLETE:60\r\n")),
                 true,
                 true,
                 1,
                 0,
                 {},
                 "a",
                 0,
                 "",
                 false},
        ReadCase{
            "OpenStatusOverCompleted",
            Calendar(Todo("UID:a\r\nSTATUS:NEEDS-ACTION\r\nCOMPLETED:20240615T070000Z\r\nPERCENT-COMPLETE:100\r\n")),
            true,
            true,
            1,
            0,
            {},
            "a",
            0,
            "",
            false},
        ReadCase{"NoUtf8InCp1252",
                 Calendar(Todo("UID:a\r\nSUMMARY:Kahvi \xE2\x98\x95 \xE2\x82\xAC\r\n")),
                 true,
                 true,
                 1,
                 0,
                 {},
                 "a",
                 0,
                 "Kahvi ? \x80",
                 false},
        ReadCase{"PRODIDDoubled",
                 "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//A//A//EN\r\nPRODID:-//B//B//EN\r\n" + Todo("UID:a\r\n") +
                     "END:VCALENDAR\r\n",
                 true,
                 true,
                 1,
                 0,
                 {},
                 "a",
                 0,
                 "",
                 false},
        ReadCase{"NotICalendar", "[ToDo]\r\n0=Soita\r\n", false, false, 0, 0, {K::NotCalendar}, "", 0, "", false},
        ReadCase{"CutShort",
                 "BEGIN:VCALENDAR\r\n" + Todo("UID:a\r\n") + "BEGIN:VTODO\r\nUID:b\r\nSUMM",
                 true,
                 false,
                 1,
                 0,
                 {K::CutInComponent},
                 "a",
                 0,
                 "",
                 false},
        ReadCase{"Huge",
                 Calendar(Todo("UID:a\r\n") + "X-PAD:" + Repeat('x', 10 * 1024 * 1024) + "\r\n"),
                 false,
                 false,
                 0,
                 0,
                 {K::TooBig},
                 "",
                 0,
                 "",
                 false},
        ReadCase{"MillionCharacterLineInATask",
                 Calendar(Todo("UID:a\r\nDESCRIPTION:" + Repeat('x', 1000000) + "\r\n") + Todo("UID:b\r\n")),
                 true,
                 true,
                 1,
                 1,
                 {K::LongLine},
                 "b",
                 0,
                 "",
                 false},
        ReadCase{"MillionCharacterLineOfTheCalendar",
                 Calendar("X-PAD:" + Repeat('x', 1000000) + "\r\n" + Todo("UID:b\r\n")),
                 true,
                 false,
                 0,
                 0,
                 {K::LongLine},
                 "",
                 0,
                 "",
                 false},
        ReadCase{"TaskWithoutUid",
                 Calendar(Todo("SUMMARY:Kuka?\r\n") + Todo("UID:b\r\n")),
                 true,
                 true,
                 1,
                 1,
                 {K::MissingUid},
                 "b",
                 0,
                 "",
                 false},
        ReadCase{"Month13",
                 Calendar(Todo("UID:a\r\nDUE;VALUE=DATE:20241320\r\n") + Todo("UID:b\r\n")),
                 true,
                 true,
                 1,
                 1,
                 {K::BadDue},
                 "b",
                 0,
                 "",
                 false},
        ReadCase{"February30",
                 Calendar(Todo("UID:a\r\nDUE:20240230T100000\r\n")),
                 true,
                 true,
                 0,
                 1,
                 {K::BadDue},
                 "",
                 0,
                 "",
                 false},
        ReadCase{"UnknownZone",
                 Calendar(Todo("UID:a\r\nDUE;TZID=Mars/Olympus:20240620T100000\r\n")),
                 true,
                 true,
                 0,
                 1,
                 {K::UnknownZone},
                 "",
                 0,
                 "",
                 false},
        ReadCase{"ZoneClimbingOut",
                 Calendar(Todo("UID:a\r\nDUE;TZID=../../etc/passwd:20240620T100000\r\n")),
                 true,
                 true,
                 0,
                 1,
                 {K::UnknownZone},
                 "",
                 0,
                 "",
                 false},
        ReadCase{"EndOfAnotherComponent",
                 Calendar("BEGIN:VTODO\r\nUID:a\r\nEND:VEVENT\r\n"),
                 true,
                 false,
                 0,
                 0,
                 {K::EndMismatch},
                 "",
                 0,
                 "",
                 false}),
    [](const ::testing::TestParamInfo<ReadCase>& Info) { return std::string(Info.param.Name); });

// The problems as the user reads them: the words of a kind are the same wherever it is met.
struct WordsCase {
    // Shown only in the failure messages, as these cases run inside one test.
    const char* Name;
    std::string Text;
    std::string Words;  // the first problem's, code page 1252
};

TEST(ICalendarProblemWords, AreTheUsersFinnishSentences) {
    // A task is named by the line it starts on, with its UID added when it has one; the unknown
    // zone's sentence names it by UID alone. The long line has 300000 characters to pass the limit
    // of 262144 that its sentence gives. The last text leaves only the calendar open, so
    // END:VCALENDAR is the end reported missing.
    const WordsCase Cases[] = {
        {"TaskWithoutUid", Calendar(Todo("SUMMARY:Kuka?\r\n")),
         "rivill\xE4 4 alkava teht\xE4v\xE4: teht\xE4v\xE4lt\xE4 puuttuu UID"},
        {"Month13", Calendar(Todo("UID:a\r\nDUE;VALUE=DATE:20241320\r\n")),
         "rivill\xE4 4 alkava teht\xE4v\xE4 (UID a): DUE-p\xE4iv\xE4m\xE4\xE4r\xE4 on virheellinen: 20241320"},
        {"LongLineInATask", Calendar(Todo("UID:a\r\nX-PAD:" + std::string(300000, 'x') + "\r\n")),
         "rivill\xE4 4 alkava teht\xE4v\xE4 (UID a): rivill\xE4 6 on yli 262144 merkki\xE4"},
        {"UnknownZone", Calendar(Todo("UID:a\r\nDUE;TZID=Mars/Olympus:20240620T100000\r\n")),
         "teht\xE4v\xE4n UID a aikavy\xF6hyke Mars/Olympus on tuntematon"},
        {"EndOfAnotherComponent", Calendar("BEGIN:VTODO\r\nUID:a\r\nEND:VEVENT\r\n"),
         "rivin 6 END:VEVENT ei sovi osaan VTODO"},
        {"CutShort", "BEGIN:VCALENDAR\r\n", "tiedosto loppuu kesken (END:VCALENDAR puuttuu)"},
    };
    for (const WordsCase& C : Cases) {
        const TICalendarText Read = ReadICalendarText(C.Text);
        // ASSERT, since the next line reads Problems[0]. A case without a problem ends the whole
        // test here, and the cases after it do not run.
        ASSERT_FALSE(Read.Problems.empty()) << C.Name;
        EXPECT_EQ(ICalendarProblemWords(Read.Problems[0]), C.Words) << C.Name;
    }
}

}  // namespace
