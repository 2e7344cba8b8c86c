/*
 * Checks the iCalendar output from its smallest parts up to the file on disk: escaped text, folded
 * lines, dates and stamps, the built calendar, the comparison of two calendars, the file's name
 * and its writing. Tables of cases feed the parameterised tests, and each case's name becomes part
 * of the test's name. The comparison and write tests share one helper that builds a calendar of
 * two fixed tasks, where only the stamp and the second task's date vary. That lets them tell a
 * change of stamps alone, which must not cause a write, from a change of content.
 */
#include "tasks/ICalendar.h"

#include "rtl/CommandLine.h"
#include "rtl/SysUtils.h"
#include "support/FixedClock.h"
#include "support/ScriptedWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// --- Text values ----------------------------------------------------------------------------

struct TextCase {
    // Used as the test name's suffix, so it must be unique in its table and hold only letters,
    // digits or underscores, as GoogleTest requires.
    const char* Name;
    std::string Cp1252;
    std::string Value;  // UTF-8, escaped
};

// Literals are split before a "b" because a C++ hex escape takes in every hex digit that follows:
// "\x7Fb" would be one escape, not two characters. CR LF counts as one line end, so "a\r\nb\nc\rd"
// gives three escaped newlines and not four.
const TextCase TextCases[] = {
    {"Plain", "Kokous 14:00", "Kokous 14:00"},
    {"FinnishLetters", "P\xE4iv\xE4 \xF6ljy \xC5", "P\u00e4iv\u00e4 \u00f6ljy \u00c5"},
    {"EuroAndQuotes", "\x80 \x93x\x94", "\u20ac \u201cx\u201d"},
    {"NoBreakSpaceIsNoControl", "a\xA0z", "a\u00a0z"},
    {"Backslash", "C:\\temp", "C:\\\\temp"},
    {"SemicolonAndComma", "a;b,c", "a\\;b\\,c"},
    {"BackslashAndN", "\\n", "\\\\n"},
    {"ColonEqualsQuoteKept", "Laskut: vesi = \"120\"", "Laskut: vesi = \"120\""},
    {"NewlinesOfEveryKind", "a\r\nb\nc\rd", "a\\nb\\nc\\nd"},
    {"TabKept", "a\tb", "a\tb"},
    {"ControlsDropped",
     "a\x01\x08\x0B\x0C\x1B\x1F\x7F"
     "b",
     "ab"},
    {"BytesWithoutCharacterDropped",
     "a\x81\x8D\x8F\x90\x9D"
     "b",
     "ab"},
    {"LeadingAndTrailingSpacesKept", "  x  ", "  x  "},
    {"Empty", "", ""},
};

class ICalendarTextValues : public ::testing::TestWithParam<TextCase> {};

TEST_P(ICalendarTextValues, ConvertEscapeAndDrop) {
    EXPECT_EQ(ICalendarTextValue(GetParam().Cp1252), GetParam().Value);
}

INSTANTIATE_TEST_SUITE_P(Texts, ICalendarTextValues, ::testing::ValuesIn(TextCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The input here is already UTF-8. U+0085 and U+009F lie in the C1 range and go, while U+00A0, the
// first character after that range, stays.
TEST(ICalendarEscape, Utf8KeepsItsCharactersAndDropsC1Controls) {
    EXPECT_EQ(ICalendarEscape("\u0416\U0001F600;\u0085\u009f\u00a0"), "\u0416\U0001F600\\;\u00a0");
}

// --- Folding --------------------------------------------------------------------------------

// The physical lines of folded text, without their CR LF.
std::vector<std::string> PhysicalLines(const std::string& Text) {
    std::vector<std::string> Lines;
    size_t Start = 0;
    for (size_t End; (End = Text.find("\r\n", Start)) != std::string::npos; Start = End + 2)
        Lines.push_back(Text.substr(Start, End - Start));
    // Start stands just past the last CR LF, so it equals the size only when the text ends with
    // one. A bare CR or LF does not split a line and stays inside it.
    EXPECT_EQ(Start, Text.size()) << "text after the last CR LF";
    return Lines;
}

std::string Fold(const std::string& Line) {
    std::string Out;
    AppendContentLine(Out, Line);
    return Out;
}

struct FoldCase {
    const char* Name;
    std::string Line;
    std::vector<std::string> Lines;
};

// Fillers that leave three, two, one or no octets free on a 75-octet line. They must stay above
// FoldCases, which is initialised from them in order of definition.
const std::string A72(72, 'a'), A73(73, 'a'), A74(74, 'a'), A75(75, 'a');

// The limit counts octets, and a continuation's leading space is one of them, leaving 74 for
// content. What does not fit moves down whole: 72 letters and a four-byte character would make 76,
// so the character starts the next line. An escape pair is treated alike: 73 letters and an
// escaped backslash fill 75 exactly, and the escaped semicolon follows on its own line.
const FoldCase FoldCases[] = {
    {"Short", "SUMMARY:x", {"SUMMARY:x"}},
    {"Exactly75", A75, {A75}},
    {"76Folds", A75 + "b", {A75, " b"}},
    {"ContinuationHolds74", A75 + std::string(74, 'b') + "c", {A75, " " + std::string(74, 'b'), " c"}},
    {"TwoBytesAtTheEdge", A74 + "\u00e4", {A74, " \u00e4"}},
    {"ThreeBytesAtTheEdge", A73 + "\u20ac" + "x", {A73, " \u20acx"}},
    {"FourBytesAtTheEdge", A72 + "\U0001F600", {A72, " \U0001F600"}},
    {"TwoBytesJustFit", A73 + "\u00e4" + "x", {A73 + "\u00e4", " x"}},
    {"EscapePairAtTheEdge", A74 + "\\;", {A74, " \\;"}},
    {"EscapedBackslashJustFits", A73 + "\\\\\\;", {A73 + "\\\\", " \\;"}},
};

class ICalendarFolding : public ::testing::TestWithParam<FoldCase> {};

TEST_P(ICalendarFolding, At75OctetsBetweenCharacters) {
    EXPECT_EQ(PhysicalLines(Fold(GetParam().Line)), GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(Lines, ICalendarFolding, ::testing::ValuesIn(FoldCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Takes the sequence length from the lead byte, then wants that many bytes less one of the form
// 10xxxxxx. A character cut by a fold fails on either side: its head runs past the end, and its
// tail starts with a continuation byte, which gives length 0. Only this structure is checked, not
// which code points are encoded.
bool ValidUtf8(const std::string& S) {
    for (size_t I = 0; I < S.size();) {
        const unsigned char B = static_cast<unsigned char>(S[I]);
        const size_t Length = B < 0x80             ? 1
                              : (B & 0xE0) == 0xC0 ? 2
                              : (B & 0xF0) == 0xE0 ? 3
                              : (B & 0xF8) == 0xF0 ? 4
                                                   : 0;
        if (Length == 0 || I + Length > S.size()) return false;
        for (size_t K = 1; K < Length; ++K)
            if ((static_cast<unsigned char>(S[I + K]) & 0xC0) != 0x80) return false;
        I += Length;
    }
    return true;
}

// Every length of a value mixing one-, two- and three-byte characters and escape pairs: each
// physical line holds at most 75 octets and whole characters, no escape pair is split, and
// unfolding gives the line back.
TEST(ICalendarFoldingEveryLength, UnfoldsToTheLineAndSplitsNothing) {
    const std::string Piece = "\u00e4\\;b\u20ac\\\\c\\,";
    for (size_t Length = 1; Length <= 400; ++Length) {
        std::string Value;
        while (Value.size() < Length) Value += Piece;
        const std::string Line = "SUMMARY:" + Value;
        const std::vector<std::string> Lines = PhysicalLines(Fold(Line));
        std::string Unfolded;
        for (size_t I = 0; I < Lines.size(); ++I) {
            const std::string& L = Lines[I];
            EXPECT_LE(L.size(), 75u) << Length;
            if (I > 0) {
                // Stops the test here because the first character is cut off below as the fold's
                // space. The value itself holds no space, so a second one could only come from the
                // folding.
                ASSERT_EQ(L.substr(0, 1), " ") << Length;
                ASSERT_NE(L.substr(0, 2), "  ") << Length;
            }
            const std::string Part = I > 0 ? L.substr(1) : L;
            EXPECT_TRUE(ValidUtf8(Part)) << Length << " line " << I;
            // Counts the backslashes that end the line. Whole escaped backslashes give an even
            // run; an odd run means the last one has lost the character it escapes to the next
            // line.
            size_t Run = 0;
            while (Run < Part.size() && Part[Part.size() - 1 - Run] == '\\') ++Run;
            EXPECT_EQ(Run % 2, 0u) << Length << " line " << I << " ends inside an escape pair";
            Unfolded += Part;
        }
        EXPECT_EQ(Unfolded, Line) << Length;
    }
}

// --- Dates and stamps -----------------------------------------------------------------------

TEST(ICalendarDate, DayOfTheSerial) {
    // The time of day is dropped (0.75 is 18:00 on the same day), the year is padded to four
    // digits, and a value that is no date gives an empty string.
    EXPECT_EQ(ICalendarDate(EncodeDate(2024, 11, 12)), "20241112");
    EXPECT_EQ(ICalendarDate(EncodeDate(2028, 2, 29) + 0.75), "20280229");
    EXPECT_EQ(ICalendarDate(EncodeDate(1, 1, 1)), "00010101");
    EXPECT_EQ(ICalendarDate(std::nan("")), "");
}

struct StampCase {
    const char* Name;
    uint16_t Y, M, D, H, Min, S;
    const char* Stamp;
};

// Local Helsinki times: three hours ahead of UTC in summer, so 10:00 becomes 07:00, and two in
// winter, so 10:00 becomes 08:00. The last case also steps back over the day, month and year.
const StampCase StampCases[] = {
    {"SummerTime", 2024, 6, 15, 10, 0, 0, "20240615T070000Z"},
    {"WinterTime", 2024, 1, 15, 10, 0, 0, "20240115T080000Z"},
    {"BackOverMidnight", 2024, 1, 1, 1, 30, 5, "20231231T233005Z"},
};

class ICalendarStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(ICalendarStamp, ClockInUtc) {
    const StampCase& C = GetParam();
    FixedClock Clock(C.Y, C.M, C.D, C.H, C.Min, C.S);
    EXPECT_EQ(ICalendarStampNow(), C.Stamp);
}

INSTANTIATE_TEST_SUITE_P(Helsinki, ICalendarStamp, ::testing::ValuesIn(StampCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// --- The whole calendar ---------------------------------------------------------------------

std::string Calendar(const std::string& Stamp, TDateTime Date2 = EncodeDate(2024, 11, 12)) {
    // The first task has date 0, which stands for no date; the second has text that needs both
    // escaping and conversion from Windows-1252. The stamp goes in as given, so tests that don't
    // care about it pass just "S".
    TICalendarBuilder Builder(Stamp);
    Builder.AddTask("uid-1", 0, "Soita");
    Builder.AddTask("uid-2", Date2, "Kokous; sali 2, \xE4\xE4ni");
    return Builder.Finish();
}

TEST(ICalendarBuilder, HeaderOneTodoPerTaskInOrderCrLf) {
    // The undated task gets no DUE line, and both tasks carry the builder's one stamp. The version
    // is taken from the program so that a new release does not break the expected text.
    EXPECT_EQ(Calendar("20240615T070000Z"),
              "BEGIN:VCALENDAR\r\n"
              "VERSION:2.0\r\n"
              "PRODID:-//Ormelo//Ormelo " +
                  ProgramVersion() +
                  "//FI\r\n"
                  "BEGIN:VTODO\r\n"
                  "UID:uid-1\r\n"
                  "DTSTAMP:20240615T070000Z\r\n"
                  "SUMMARY:Soita\r\n"
                  "STATUS:NEEDS-ACTION\r\n"
                  "END:VTODO\r\n"
                  "BEGIN:VTODO\r\n"
                  "UID:uid-2\r\n"
                  "DTSTAMP:20240615T070000Z\r\n"
                  "SUMMARY:Kokous\\; sali 2\\, \u00e4\u00e4ni\r\n"
                  "STATUS:NEEDS-ACTION\r\n"
                  "DUE;VALUE=DATE:20241112\r\n"
                  "END:VTODO\r\n"
                  "END:VCALENDAR\r\n");
}

TEST(ICalendarBuilder, EmptyListLongTextAndDateOutsideTheCalendar) {
    EXPECT_EQ(
        TICalendarBuilder("20240615T070000Z").Finish(),
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Ormelo//Ormelo " + ProgramVersion() + "//FI\r\nEND:VCALENDAR\r\n");

    TICalendarBuilder Builder("20240615T070000Z");
    // NaN must leave DUE out just as 0 does. The 300 bytes become 600 octets in UTF-8, so the
    // summary has to be folded.
    Builder.AddTask("u", std::nan(""), std::string(300, '\xE4'));
    const std::string Text = Builder.Finish();
    EXPECT_EQ(Text.find("DUE"), std::string::npos);
    for (const std::string& L : PhysicalLines(Text)) EXPECT_LE(L.size(), 75u);
    // No bare LF and no bare CR anywhere.
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == '\n') {
            EXPECT_EQ(Text[I - 1], '\r') << I;
        }
        // For a CR at the very end, Text[I + 1] is the string's terminating null, so it is
        // reported as a failure and not read out of range.
        if (Text[I] == '\r') {
            EXPECT_EQ(Text[I + 1], '\n') << I;
        }
    }
}

struct SameCase {
    const char* Name;
    std::string A, B;
    bool Same;
};

// The calendars are built while the file's global objects are initialised, not inside a test, so
// Calendar must not come to depend on a fixture or a fixed clock.
const SameCase SameCases[] = {
    {"Identical", Calendar("20240615T070000Z"), Calendar("20240615T070000Z"), true},
    {"StampsOnly", Calendar("20240615T070000Z"), Calendar("20250101T000000Z"), true},
    {"DateChanged", Calendar("20240615T070000Z"), Calendar("20240615T070000Z", EncodeDate(2024, 11, 13)), false},
    {"CutShort", Calendar("20240615T070000Z"), Calendar("20240615T070000Z").substr(0, 100), false},
    {"LastLineEndMissing", Calendar("S"), Calendar("S").substr(0, Calendar("S").size() - 2), false},
    {"Empty", "", Calendar("S"), false},
};

class ICalendarSameContent : public ::testing::TestWithParam<SameCase> {};

TEST_P(ICalendarSameContent, StampsAside) {
    const SameCase& C = GetParam();
    // Compared both ways round, so that a calendar which is merely the beginning of the other is
    // told apart whichever side is the shorter.
    EXPECT_EQ(SameCalendarContent(C.A, C.B), C.Same);
    EXPECT_EQ(SameCalendarContent(C.B, C.A), C.Same);
}

INSTANTIATE_TEST_SUITE_P(Texts, ICalendarSameContent, ::testing::ValuesIn(SameCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// --- The file -------------------------------------------------------------------------------

struct NameCase {
    const char* Name;
    const char* Data;
    const char* Ics;
};

// Only a dot inside the last path component, and not at its start, begins an ending. A data file
// that already ends in .ics gets a second .ics, since otherwise the calendar would have the data
// file's own name.
const NameCase NameCases[] = {
    {"EndingReplaced", "/home/u/Ormelin.ini", "/home/u/Ormelin.ics"},
    {"LastEndingOnly", "/home/u/a.b.ini", "/home/u/a.b.ics"},
    {"NoEnding", "/home/u/.config/ormelo/tasks", "/home/u/.config/ormelo/tasks.ics"},
    {"DotInFolderOnly", "/home/u/a.d/tasks", "/home/u/a.d/tasks.ics"},
    {"HiddenName", "/home/u/.tasks", "/home/u/.tasks.ics"},
    {"DataFileEndsInIcs", "/home/u/tasks.ics", "/home/u/tasks.ics.ics"},
    {"NoFolder", "tasks.ini", "tasks.ics"},
    {"NoName", "", ""},
};

class ICalendarName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ICalendarName, BesideTheDataFile) { EXPECT_EQ(ICalendarFileName(GetParam().Data), GetParam().Ics); }

INSTANTIATE_TEST_SUITE_P(Names, ICalendarName, ::testing::ValuesIn(NameCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Follows links, so for a link it gives the target's permissions. The mask drops the file type
// bits; a path that cannot be read gives 0.
mode_t ModeOf(const std::string& Path) {
    struct stat St;
    return stat(Path.c_str(), &St) == 0 ? (St.st_mode & 07777) : 0;
}

class ICalendarWrite : public ::testing::Test {
protected:
    // Must be declared before Ics, whose initialiser calls it.
    TempDir Dir;
    std::string Ics = Dir.File("Ormelin.ics");
};

TEST_F(ICalendarWrite, OnlyWhenMoreThanTheStampsChanged) {
    const std::string First = Calendar("20240615T070000Z");
    TICalendarWrite W = WriteICalendarFile(Ics, First, -1);
    EXPECT_TRUE(W.Written);
    EXPECT_TRUE(W.Result.Ok());
    EXPECT_EQ(TempDir::Read(Ics), First);

    // A later save with the same tasks leaves the file, its stamps included.
    W = WriteICalendarFile(Ics, Calendar("20240615T080000Z"), -1);
    // Skipping the write is no failure: Written is false while the result stays Ok.
    EXPECT_FALSE(W.Written);
    EXPECT_TRUE(W.Result.Ok());
    EXPECT_EQ(TempDir::Read(Ics), First);

    const std::string Changed = Calendar("20240615T080000Z", EncodeDate(2024, 11, 13));
    W = WriteICalendarFile(Ics, Changed, -1);
    EXPECT_TRUE(W.Written);
    EXPECT_EQ(TempDir::Read(Ics), Changed);
}

TEST_F(ICalendarWrite, FailedWriteReportsTheStepAndKeepsTheOldFile) {
    const std::string Old = Calendar("20240615T070000Z");
    ASSERT_TRUE(WriteICalendarFile(Ics, Old, -1).Written);
    ScriptedWriter Writer;
    // Set up only after the first write, so that the old file exists in full. The next calendar
    // has another date as well as another stamp; with the stamp alone changed, no write would be
    // tried and the failure never met.
    Writer.FailAfter(10, ENOSPC);
    const TICalendarWrite W = WriteICalendarFile(Ics, Calendar("S", EncodeDate(2025, 1, 1)), -1);
    EXPECT_FALSE(W.Written);
    EXPECT_EQ(W.Result.Step, TSaveStep::Write);
    EXPECT_EQ(W.Result.Error, ENOSPC);
    EXPECT_EQ(TempDir::Read(Ics), Old);
}

TEST_F(ICalendarWrite, FolderGoneIsACreateFailure) {
    const TICalendarWrite W = WriteICalendarFile(Dir.File("gone/Ormelin.ics"), Calendar("S"), -1);
    EXPECT_FALSE(W.Written);
    EXPECT_EQ(W.Result.Step, TSaveStep::Create);
    EXPECT_FALSE(TempDir::Exists(Dir.File("gone")));
}

TEST_F(ICalendarWrite, ThroughALinkAndNoMoreReadableThanTheDataFile) {
    const std::string Target = Dir.File("synced.ics");
    // The target does not exist yet, so the write has to create it through the dangling link.
    ASSERT_EQ(symlink(Target.c_str(), Ics.c_str()), 0);
    // With this mask a new file would commonly get 0644, so finding 0600 shows that the mode
    // argument took effect. The old mask is put back before any assertion can leave the test.
    const mode_t Mask = umask(022);
    const TICalendarWrite W = WriteICalendarFile(Ics, Calendar("S"), 0600);
    umask(Mask);
    EXPECT_TRUE(W.Written);
    struct stat St;
    // lstat looks at the link itself, which shows that the write did not replace it with a regular
    // file.
    ASSERT_EQ(lstat(Ics.c_str(), &St), 0);
    EXPECT_TRUE(S_ISLNK(St.st_mode));
    EXPECT_EQ(TempDir::Read(Target), Calendar("S"));
    EXPECT_EQ(ModeOf(Target), 0600u);
}

}  // namespace
