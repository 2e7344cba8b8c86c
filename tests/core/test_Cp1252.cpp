/*
 * Checks the conversion between code page 1252 and UTF-8 both ways, and what becomes of text the
 * code page cannot hold. One table holds pairs that convert without loss, the other UTF-8 texts
 * that come out with question marks. Both tests also compare the flag set by Utf8ToCp1252 with
 * IsCp1252Representable, so the two must agree.
 */
#include "rtl/Cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Pair {
    const char* Name;
    // A std::string with a given length can hold a zero byte in the middle, which the NulKept row
    // needs.
    std::string Cp1252;
    std::string Utf8;
};

const Pair Pairs[] = {
    {"Ascii", "Kello 10:00", "Kello 10:00"},
    {"FinnishLetters", "P\xE4iv\xE4 \xF6ljy \xC5", "P\u00e4iv\u00e4 \u00f6ljy \u00c5"},
    {"Euro", "\x80", "\u20ac"},
    {"Quotes", "\x93x\x94", "\u201cx\u201d"},
    {"ZCaron", "\x8E\x9E", "\u017d\u017e"},
    {"NoBreakSpace", "\xA0", "\u00a0"},
    {"LastByte", "\xFF", "\u00ff"},
    {"FreeBytesAsControls", "\x81\x8D\x8F\x90\x9D", "\u0081\u008d\u008f\u0090\u009d"},
    {"CrLfAndTab", "a\r\n\tb", "a\r\n\tb"},
    {"NulKept", std::string("a\0b", 3), std::string("a\0b", 3)},
};

class Cp1252Pairs : public ::testing::TestWithParam<Pair> {};

TEST_P(Cp1252Pairs, ConvertBothWays) {
    const Pair& P = GetParam();
    EXPECT_EQ(Cp1252ToUtf8(P.Cp1252), P.Utf8);
    // Starts as the opposite of what is expected, so a call that left it unset would fail.
    bool All = false;
    EXPECT_EQ(Utf8ToCp1252(P.Utf8, &All), P.Cp1252);
    EXPECT_TRUE(All);
    EXPECT_TRUE(IsCp1252Representable(P.Utf8));
}

INSTANTIATE_TEST_SUITE_P(Texts, Cp1252Pairs, ::testing::ValuesIn(Pairs),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Cp1252, EveryByteGoesThereAndBack) {
    std::string All;
    // The counter is an int because a char could not reach 256.
    for (int B = 0; B < 256; ++B) All += static_cast<char>(B);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(All)), All);
}

struct Unmapped {
    const char* Name;
    std::string Utf8;
    std::string Cp1252;
};

// A valid character gives one question mark however many bytes it has, so the four-byte emoji
// gives one. Bytes that form no character are counted singly: the three of the surrogate give
// three.
const Unmapped UnmappedCases[] = {
    {"Cyrillic", "a\u0416b", "a?b"},
    {"Emoji", "\U0001F600", "?"},
    {"LoneContinuation",
     "a\x80"
     "b",
     "a?b"},
    {"CutSequence", "a\xC3", "a?"},
    {"Overlong", "\xC0\xAF", "??"},
    {"Surrogate", "\xED\xA0\x80", "???"},
    {"BadByteThenLetter",
     "\xFF"
     "\u00e4",
     "?\xE4"},
};

class Cp1252Unmapped : public ::testing::TestWithParam<Unmapped> {};

TEST_P(Cp1252Unmapped, BecomesQuestionMarks) {
    const Unmapped& U = GetParam();
    bool All = true;
    EXPECT_EQ(Utf8ToCp1252(U.Utf8, &All), U.Cp1252);
    EXPECT_FALSE(All);
    EXPECT_FALSE(IsCp1252Representable(U.Utf8));
}

INSTANTIATE_TEST_SUITE_P(Texts, Cp1252Unmapped, ::testing::ValuesIn(UnmappedCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
