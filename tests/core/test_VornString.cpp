// String routines: upper-casing of both code pages, searching and cutting from either end,
// quoted fields and first words.
#include <gtest/gtest.h>

#include "lib/VornString.h"

namespace {

// Bytes above 127 are written as escapes, so the rows do not depend on the encoding of the source.
// The same letter has two codes: a umlaut is 0xE4 in the Windows code page and 0x84 in the DOS
// one.
struct TTextCase {
    const char* Name;
    std::string Input;
    std::string Expected;
};

TEST(VornString, TrimLeadingBlanks) {
    const TTextCase Cases[] = {
        {"tabs and spaces in front go, trailing space stays", "\t  a b ", "a b "},
        {"blanks only", "   ", ""},
        {"empty", "", ""},
        {"no-break space and other controls stay", "\xA0x", "\xA0x"},
        {"line feed is no blank", "\nx", "\nx"},
    };
    for (const auto& C : Cases) EXPECT_EQ(TrimLeadingBlanks(C.Input), C.Expected) << C.Name;
}

TEST(VornString, CaseLettersPairCapitalsWithSmallLetters) {
    ASSERT_EQ(CaseLetters.size(), 84u);
    EXPECT_EQ(CaseLetters.substr(0, 26), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(CaseLetters.substr(42, 26), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(CaseLetters.substr(26, 16), "\xC5\xC4\xD6\xDC\xC9\xC6\xC7\xD1\x8F\x8E\x99\x9A\x90\x92\x80\xA5");
    EXPECT_EQ(CaseLetters.substr(68, 16), "\xE5\xE4\xF6\xFC\xE9\xE6\xE7\xF1\x86\x84\x94\x81\x82\x91\x87\xA4");
}

// Both code pages are folded at once, without knowing which one the text uses. That is why 0x91,
// the small ae of DOS, becomes 0x92 even where it was meant as a Windows quotation mark.
TEST(VornString, UpperText) {
    const TTextCase Cases[] = {
        {"Finnish word", "p\xE4iv\xE4", "P\xC4IV\xC4"},
        {"all Windows Nordic letters", "\xE5\xE4\xF6\xFC\xE9\xE6\xE7\xF1", "\xC5\xC4\xD6\xDC\xC9\xC6\xC7\xD1"},
        {"DOS a umlaut", "\x84", "\x8E"},
        {"all DOS letters", "\x86\x84\x94\x81\x82\x91\x87\xA4", "\x8F\x8E\x99\x9A\x90\x92\x80\xA5"},
        {"o slash, a grave and y umlaut stay", "\xF8\xE0\xFF", "\xF8\xE0\xFF"},
        {"left single quotation mark becomes the right one", "\x91", "\x92"},
        {"capitals, digits and signs stay", "ABC 123 ,.-", "ABC 123 ,.-"},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(UpperText(C.Input), C.Expected) << C.Name;
        // MakeUpper changes its argument, so it gets a copy, and it must agree with UpperText on
        // each row.
        std::string Text = C.Input;
        MakeUpper(Text);
        EXPECT_EQ(Text, C.Expected) << C.Name;
    }
}

TEST(VornString, SameTextNoCase) {
    EXPECT_TRUE(SameTextNoCase("\xD6ljy", "\xD6LJY"));
    EXPECT_TRUE(SameTextNoCase("\xF6ljy", "\xD6LJY"));
    EXPECT_TRUE(SameTextNoCase("", ""));
    EXPECT_FALSE(SameTextNoCase("\xF8", "\xD8"));  // o slash has no pair in the table
    EXPECT_FALSE(SameTextNoCase("ab", "abc"));
}

TEST(VornString, CharStringAndSpaces) {
    EXPECT_EQ(CharString('x', 3), "xxx");
    EXPECT_EQ(CharString('x', 0), "");
    EXPECT_EQ(CharString('x', -5), "");
    EXPECT_EQ(Spaces(2), "  ");
    EXPECT_EQ(Spaces(-1), "");
}

// Positions count from 1, and 0 goes with not found. A negative Count counts from the back, and
// occurrences may overlap: aa stands in aaaa at 1, 2 and 3, so Count 2 and Count -2 both give 2
// while Count 4 finds nothing.
struct TFindCase {
    const char* Name;
    std::string Sought, Searched;
    int32_t Count, Start;
    bool CaseSensitive;
    bool Found;
    int32_t Position;
};

// Start narrows the search before Count is applied, so the last a of abab is not found from Start
// 4. Start -1 does reach the a at 3, so it does not mean the last character as it does in
// CopyPart.
TEST(VornString, FindOccurrence) {
    const TFindCase Cases[] = {
        {"last backslash", "\\", "C:\\a\\b.txt", -1, 1, true, true, 5},
        {"first backslash", "\\", "C:\\a\\b.txt", 1, 1, true, true, 3},
        {"no dot", ".", "abc", -1, 1, true, false, 0},
        {"overlapping second", "aa", "aaaa", 2, 1, true, true, 2},
        {"overlapping last", "aa", "aaaa", -1, 1, true, true, 3},
        {"second from the back", "aa", "aaaa", -2, 1, true, true, 2},
        {"fourth of three", "aa", "aaaa", 4, 1, true, false, 0},
        {"count 0 is 1", "b", "abab", 0, 0, true, true, 2},
        {"start skips earlier ones", "b", "abab", 1, 3, true, true, 4},
        {"negative start counts from the end", "a", "abab", 1, -1, true, true, 3},
        {"last from a start only sees candidates after it", "a", "abab", -1, 4, true, false, 0},
        {"start before the text begins at its first character", "a", "abab", 1, -10, true, true, 1},
        {"case flag false folds Nordic letters", "\xE4", "P\xC4IV\xC4", -1, 1, false, true, 5},
        {"case flag true is exact", "\xE4", "P\xC4IV\xC4", 1, 1, true, false, 0},
        {"sought longer than searched", "abc", "ab", 1, 1, true, false, 0},
    };
    for (const auto& C : Cases) {
        // No search can give -99, so a failed one that left Position unwritten would show up; it
        // has to store 0.
        int32_t Position = -99;
        EXPECT_EQ(FindOccurrence(C.Sought, C.Searched, C.Count, C.Start, C.CaseSensitive, Position), C.Found) << C.Name;
        EXPECT_EQ(Position, C.Position) << C.Name;
    }
}

struct TCopyCase {
    const char* Name;
    int32_t Start, Length;
    std::string Expected;
};

// Length 0 means up to the end, and a negative Length leaves that many characters off the end:
// Start 2 with Length -1 gives bcde. A negative Start counts from the end, so -3 begins at d.
// Values out of range are cut to the text instead of raising an error.
TEST(VornString, CopyPart) {
    const TCopyCase Cases[] = {
        {"last three", -3, 0, "def"},
        {"one off the end", 2, -1, "bcde"},
        {"start 0 is 1", 0, 2, "ab"},
        {"start beyond the end", 9, 0, ""},
        {"start beyond the end with a length", 9, 2, ""},
        {"length past the end stops there", 5, 10, "ef"},
        {"last character", -1, 0, "f"},
        {"negative start before the text counts as 1", -10, 2, "ab"},
        {"more left off than there is", 2, -9, ""},
        {"whole text", 1, 0, "abcdef"},
    };
    for (const auto& C : Cases) EXPECT_EQ(CopyPart("abcdef", C.Start, C.Length), C.Expected) << C.Name;
    EXPECT_EQ(CopyPart("", 0, 0), "");
}

struct TFieldCase {
    const char* Name;
    std::string Text;
    char Separator;
    int32_t N;
    std::string Expected;
};

// Fields count from 1, and a missing field gives the same empty text as an empty one. A quote has
// meaning only as the first character of its field; inside the quotes a separator is ordinary and
// two quotes stand for one. A run of spaces counts as one separator, but two commas enclose an
// empty field.
TEST(VornString, NthField) {
    const TFieldCase Cases[] = {
        {"middle field", "a,b,c", ',', 2, "b"},
        {"last field", "a,b,c", ',', 3, "c"},
        {"beyond the fields", "a,b,c", ',', 4, ""},
        {"field 0", "a,b,c", ',', 0, ""},
        {"negative field", "a,b,c", ',', -1, ""},
        {"separator inside quotes", "\"x,y\",z", ',', 1, "x,y"},
        {"field after a quoted one", "\"x,y\",z", ',', 2, "z"},
        {"two quotes stand for one", "\"a\"\"b\"", ',', 1, "a\"b"},
        {"text after the closing quote stays", "\"ab\"cd,e", ',', 1, "abcd"},
        {"quote not first in its field is ordinary", "a, \"b\"", ',', 2, " \"b\""},
        {"quote never closed runs to the end", "\"a,b", ',', 1, "a,b"},
        {"empty field", "a,,c", ',', 2, ""},
        {"run of spaces is one separator", "a   b", ' ', 2, "b"},
        {"leading space gives an empty first field", " a", ' ', 1, ""},
        {"quoted field with spaces", "x \"y z\" w", ' ', 2, "y z"},
        {"quoted field then the next", "x \"y z\" w", ' ', 3, "w"},
        {"empty text", "", ',', 1, ""},
    };
    for (const auto& C : Cases) EXPECT_EQ(NthField(C.Text, C.Separator, C.N), C.Expected) << C.Name;
}

struct TSplitCase {
    const char* Name;
    std::string Text, Word, Rest;
};

// Text is both input and output: the first word and the blanks after it are cut off, so repeated
// calls walk through a line. A leading blank gives an empty word but is still removed, which lets
// the next call reach x.
TEST(VornString, SplitFirstWord) {
    const TSplitCase Cases[] = {
        {"word and blanks", "notepad  file.txt", "notepad", "file.txt"},
        {"word alone", "notepad", "notepad", ""},
        {"tab separates too", "a\t\t b c", "a", "b c"},
        {"leading blank gives an empty word", " x y", "", "x y"},
        {"empty", "", "", ""},
    };
    for (const auto& C : Cases) {
        // Word starts out filled to show that it is overwritten even when the word found is empty.
        std::string Text = C.Text, Word = "old";
        SplitFirstWord(Text, Word);
        EXPECT_EQ(Word, C.Word) << C.Name;
        EXPECT_EQ(Text, C.Rest) << C.Name;
    }
}

}  // namespace
