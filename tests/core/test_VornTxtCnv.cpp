// Reading a viewed file's lines, and cleaning them: tabs, DOS letters and the three kinds of
// escape sequences.
#include <gtest/gtest.h>

#include "lib/VornTxtCnv.h"
#include "rtl/SysUtils.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace {

// Kept as a separate string for two reasons: adding it to a literal yields a std::string, and an E
// or C written directly after \x1B would be taken as another hexadecimal digit of the escape.
const std::string ESC = "\x1B";

struct TCase {
    const char* Name;
    std::string Input;
    std::string Expected;
};

// The three tables run in parallel: the same index means the same letter in each, or its nearest
// 7-bit substitute. All must therefore keep 20 places, and a change of order in one needs the same
// change in the others.
TEST(VornTxtCnv, LetterTables) {
    ASSERT_EQ(AnsiLetters.size(), 20u);
    ASSERT_EQ(DosLetters.size(), 20u);
    ASSERT_EQ(SevenBitLetters, "[{\\|]}^~EeAAoCcNno23");
    EXPECT_EQ(AnsiLetters.substr(0, 6), "\xC4\xE4\xD6\xF6\xC5\xE5");
    EXPECT_EQ(DosLetters.substr(0, 6), "\x8E\x84\x99\x94\x8F\x86");
}

// A tab fills up to the next multiple of the tab width, so after one character it makes 7 blanks.
// On a stop already, after eight characters, it makes a full 8.
TEST(VornTxtCnv, ExpandTabs) {
    const TCase Cases[] = {
        {"to the first stop", "a\tb", "a       b"},
        {"eight characters then a tab", "12345678\tx", "12345678        x"},
        {"tab at the start", "\tx", "        x"},
        {"two tabs", "ab\t\tc", "ab              c"},
        {"no tab", "abc", "abc"},
    };
    for (const auto& C : Cases) EXPECT_EQ(ExpandTabs(C.Input, 8), C.Expected) << C.Name;
    EXPECT_EQ(ExpandTabs("a\tb", 4), "a   b");
}

// The conversion goes byte by byte and cannot tell which code page a line came from. Windows
// Nordic letters survive because their codes are not in the DOS table, but a Windows quotation
// mark 0x84 turns into a umlaut.
TEST(VornTxtCnv, FromDosText) {
    const TCase Cases[] = {
        {"DOS Nordic letters", "\x8E\x84\x99\x94", "\xC4\xE4\xD6\xF6"},
        {"DOS 148 is always o umlaut, never o slash", "\x94", "\xF6"},
        {"Windows letters outside the DOS table stay", "\xC4\xE4\xD6\xF6\xC5\xE5", "\xC4\xE4\xD6\xF6\xC5\xE5"},
        {"Windows o slash is the DOS degree sign", "\xF8", "\xB0"},
        {"Windows low quotation mark is DOS a umlaut", "\x84", "\xE4"},
        {"superscript three stays", "\xB3", "\xB3"},
        {"plain text stays", "abc [x]", "abc [x]"},
    };
    for (const auto& C : Cases) EXPECT_EQ(FromDosText(AnsiLetters, C.Input), C.Expected) << C.Name;
}

// From the 7-bit table only the first eight places, the brackets and similar signs, are replaced.
// The later ones are ordinary letters and digits such as E and 2, and replacing those would spoil
// normal text.
TEST(VornTxtCnv, TranslateCharsFromSevenBitUsesOnlyTheBrackets) {
    std::string Text = "[{\\|]}^~ EeAoCcNn23";
    TranslateChars(SevenBitLetters, AnsiLetters, Text);
    EXPECT_EQ(Text, "\xC4\xE4\xD6\xF6\xC5\xE5\xDC\xFC EeAoCcNn23");
    // Towards the 7-bit table every place is used.
    Text = "\xE9\xF8";
    TranslateChars(AnsiLetters, SevenBitLetters, Text);
    EXPECT_EQ(Text, "eo");
}

// Which bytes disappear depends on the command: a switch loses its argument when that is the byte
// 1, but the digit 1 stays as text. The page length command takes a second byte when the first is
// 0; that 0 is built with std::string(1, '\0') because a literal would end there. An unknown pair
// stays whole, but an ESC with nothing after it is dropped.
TEST(VornTxtCnv, StripEscP) {
    const TCase Cases[] = {
        {"bold on and off", ESC + "ELihava" + ESC + "F", "Lihava"},
        {"switch byte 1 dropped", ESC + "W\x01Leve\xE4", "Leve\xE4"},
        {"switch digit 1 stays", ESC + "W1Leve\xE4", "1Leve\xE4"},
        {"switch byte H dropped", ESC + "-Hx", "x"},
        {"page length byte dropped", ESC + "C" + "\x42", ""},
        {"page length after a 0 byte", ESC + "C" + std::string(1, '\0') + "\x42" + "x", "x"},
        {"parameter byte dropped", ESC + "!\x05" + "a", "a"},
        {"unknown pair stays", ESC + "x", ESC + "x"},
        {"control bytes dropped anywhere",
         "a\x0E"
         "b\x0F"
         "c\x12"
         "d\x14"
         "e\x18",
         "abcde"},
        {"ESC at the end disappears", "abc" + ESC, "abc"},
    };
    for (const auto& C : Cases) EXPECT_EQ(StripEscP(C.Input), C.Expected) << C.Name;
}

// After the group letter come pairs of a value and a letter. A small letter lets the sequence go
// on and a capital ends it, so &l1o2A goes as one sequence, and in (s12HTeksti the H ends it
// before the word. Where the form does not fit, only the part read so far is dropped and the rest
// stays as text.
TEST(VornTxtCnv, StripPcl) {
    const TCase Cases[] = {
        {"font height", ESC + "(s12HTeksti", "Teksti"},
        {"orientation and page size", ESC + "&l1o2A", ""},
        {"symbol set is not a group letter", ESC + "(8U", "8U"},
        {"signed value", ESC + "&l-5Z", ""},
        {"sign at the end of the line", "Alku" + ESC + "&l+", "Alku"},
        {"sign without digit: the next character is plain", ESC + "&l-x", "x"},
        {"dot ends the value and stays", ESC + "(s1.5Ha", ".5Ha"},
        {"reset", ESC + "Ea", "a"},
        {"unknown pair stays", ESC + "[1m", ESC + "[1m"},
    };
    for (const auto& C : Cases) EXPECT_EQ(StripPcl(C.Input), C.Expected) << C.Name;
}

// Only numbers separated by semicolons are read after the bracket. The question mark of a private
// mode ends the sequence early, so 25h stays in the line.
TEST(VornTxtCnv, StripAnsiEscapes) {
    const TCase Cases[] = {
        {"colour around a word", ESC + "[1;31mPunainen" + ESC + "[0m", "Punainen"},
        {"several numbers", ESC + "[0;1;31m", ""},
        {"clear screen", ESC + "[2J", ""},
        {"private mode leaves its digits", ESC + "[?25h", "25h"},
        {"character set", ESC + "(Bx", "x"},
        {"low control bytes dropped",
         "a\x01"
         "b\x07"
         "c",
         "abc"},
        {"unknown pair stays", ESC + "x", ESC + "x"},
        {"ESC at the end disappears", "abc" + ESC, "abc"},
    };
    for (const auto& C : Cases) EXPECT_EQ(StripAnsiEscapes(C.Input), C.Expected) << C.Name;
}

// Tabs are expanded first, while the escape sequences still take up columns: ESC [1m is four
// characters, so the tab after it adds 4 blanks and not 8. Each filter must leave sequences it
// does not know untouched, or the printer filters would damage the ANSI ones before
// StripAnsiEscapes sees them.
TEST(VornTxtCnv, PrepareViewLine) {
    const TCase Cases[] = {
        {"DOS letters and a tab", "\x8E\x84\t\x99\x94", "\xC4\xE4      \xD6\xF6"},
        {"Windows letters stay", "P\xE4iv\xE4 \xC5", "P\xE4iv\xE4 \xC5"},
        {"printer bold", ESC + "ELihava" + ESC + "F", "Lihava"},
        {"PCL font", ESC + "(s12HTeksti", "Teksti"},
        {"ANSI colour passes the printer filters", ESC + "[1;31mPunainen" + ESC + "[0m", "Punainen"},
        {"all three in one line", ESC + "E" + ESC + "&l1O" + ESC + "[32mOK" + ESC + "[0m", "OK"},
        {"unknown pair survives every filter", ESC + "xy", ESC + "xy"},
        {"ESC at the end", "loppu" + ESC, "loppu"},
        {"tab stops count before the escapes are removed", ESC + "[1m\tx", "    x"},
    };
    for (const auto& C : Cases) {
        std::string Line = C.Input;
        PrepareViewLine(Line);
        EXPECT_EQ(Line, C.Expected) << C.Name;
    }
}

// CR followed by LF is one line end, but LF followed by CR is two. A line end at the close of the
// file adds no empty line after it, while a last line without one is still delivered.
TEST(VornTxtCnv, ReadTextLinesEndsALineAtCrLfCrOrLf) {
    struct Row {
        const char* Name;
        std::string Bytes;
        std::vector<std::string> Lines;
    };
    const std::string Long(65535, 'x');  // its CR ends the first block read, its LF begins the next
    const Row Rows[] = {
        {"CrLf", "15.06.2024\tLa\r\nkokous\r\n", {"15.06.2024\tLa", "kokous"}},
        {"CrAndLfAlone", "a\rb\nc", {"a", "b", "c"}},
        {"LfThenCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        {"EmptyLines", "\r\n\r\n\n", {"", "", ""}},
        {"EmptyFile", "", {}},
        {"CrLfAcrossTwoBlocks", Long + "\r\nloppu", {Long, "loppu"}},
        {"NulAndHighBytesKept", std::string("a\0\xe4", 3), {std::string("a\0\xe4", 3)}},
    };
    TempDir Dir;
    for (const Row& R : Rows) {
        // The entry already present shows that lines are appended and the caller's earlier ones
        // kept.
        std::vector<std::string> Lines{"ennen"};
        ReadTextLines(Dir.Write("rivit.txt", R.Bytes), Lines);
        std::vector<std::string> Expected{"ennen"};
        Expected.insert(Expected.end(), R.Lines.begin(), R.Lines.end());
        EXPECT_EQ(Lines, Expected) << R.Name;
    }
}

TEST(VornTxtCnv, ReadTextLinesRaisesTheReadErrorWithTheFileName) {
    TempDir Dir;
    struct Row {
        const char* Name;
        std::string File;
        const char* Code;  // errno
    };
    // The codes are ENOENT and EISDIR on Linux. The folder row needs the error check on reading as
    // well: opening succeeds there, and without the check the folder would look like an empty
    // file.
    const Row Rows[] = {
        {"Missing", Dir.File("puuttuu.log"), "2"},
        {"FolderOpensButCannotBeRead", Dir.Path(), "21"},
    };
    for (const Row& R : Rows) {
        std::vector<std::string> Lines{"ennen"};
        try {
            ReadTextLines(R.File, Lines);
            // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining checks and rows
            // still run.
            ADD_FAILURE() << "no error: " << R.Name;
        } catch (const EInOutError& E) {
            EXPECT_EQ(E.Message(), std::string("I/O error ") + R.Code + ": " + R.File) << R.Name;
        }
        // A failed read must leave the caller's list as it was.
        EXPECT_EQ(Lines, std::vector<std::string>{"ennen"}) << R.Name;
    }
}

}  // namespace
