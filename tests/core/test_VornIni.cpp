// The INI object on real files: the reading rules, where ReadString finds a key, where WriteString
// puts a line, the byte-exact rewrite, failed writes, what stands after a code 26, and the
// start's kept image of the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/VornFiles.h"
#include "lib/VornIni.h"
#include "rtl/FileImage.h"
#include "support/ScriptedWriter.h"
#include "support/TempDir.h"

namespace {

using Rows = std::vector<std::string>;

// Walks the linked list from First along Next, so the copy has the lines in file order and without
// their line ends. A list with no rows gives an empty vector, which is what the tests of an empty
// file compare with.
Rows LinesOf(const TIniFile& Ini) {
    Rows Result;
    for (const TListaRivi* Row = Ini.Lines.First; Row; Row = Row->Next) Result.push_back(Row->Text);
    return Result;
}

// Ends the last line with CR LF too, the form a rewrite leaves behind. {"[A]", ""} becomes
// "[A]\r\n\r\n", and no lines at all give an empty string.
std::string CrLf(const Rows& Lines) {
    std::string Bytes;
    for (const auto& L : Lines) Bytes += L + "\r\n";
    return Bytes;
}

class VornIni : public ::testing::Test {
protected:
    TempDir Dir;
    // The name is fixed, so a second call in the same test writes over the first file. A test that
    // calls it twice has to check the first result before the second call.
    std::string Make(const std::string& Bytes) { return Dir.Write("asetukset.ini", Bytes); }
};

// Value is what the caller's variable must hold after the lookup, found or not. A miss therefore
// lists the default "def" here.
struct TReadCase {
    const char* Name;
    std::string Section, Key;
    bool Found;
    std::string Value;
};

TEST_F(VornIni, ReadStringFindsTheFirstKeyOfTheFirstSection) {
    // Two near misses of the header stand before the real [raportti], and a repeat of it stands
    // last. Each holds a key of its own, so a lookup that picked the wrong section would show by
    // finding Blank, Trailing or Later.
    const std::string File = Make(CrLf({
        "x=before any section",
        "[ Raportti]",
        "Blank=in a header with a blank in front",
        "[Raportti] ",
        "Trailing=in a header with a blank after",
        "[raportti]",
        "FONTSIZE=12",
        ";Comment=Arial",
        "",
        "Font=Courier New",
        "Font=second line of the key",
        "Spaced = 12",
        "Eq==x",
        "=nokey",
        "Bad=abc",
        "P\xE4iv\xE4=nordic",
        "[Muu]",
        "Other=1",
        "[RAPORTTI]",
        "Later=in the second section of the same name",
    }));
    TIniFile Ini(File);
    // A line is split at its first = and nothing is trimmed. "Eq==x" gives the key "Eq" and the
    // value "=x", and "Spaced = 12" gives the key "Spaced " and the value " 12". Case is ignored
    // in section and key names, also for the single bytes 0xE4 and 0xC4, but a blank inside the
    // brackets or after them makes another header for the reader.
    const TReadCase Cases[] = {
        {"header in small letters, key in capitals", "Raportti", "FontSize", true, "12"},
        {"first line of a key counts", "RAPORTTI", "font", true, "Courier New"},
        {"value after the first =", "Raportti", "Eq", true, "=x"},
        {"key with a blank before =", "Raportti", "Spaced", false, "def"},
        {"key with its blank", "Raportti", "Spaced ", true, " 12"},
        {"comment line", "Raportti", ";Comment", false, "def"},
        {"line =x has no key", "Raportti", "", false, "def"},
        {"Nordic letters fold", "raportti", "P\xC4IV\xC4", true, "nordic"},
        {"header with a blank in front", "Raportti", "Blank", false, "def"},
        {"header with a blank after", "Raportti", "Trailing", false, "def"},
        {"section name with its blank", " Raportti", "Blank", true, "in a header with a blank in front"},
        {"after the next header", "Raportti", "Other", false, "def"},
        {"second section of the same name", "Raportti", "Later", false, "def"},
        {"before any section", "", "x", false, "def"},
        {"other section", "muu", "OTHER", true, "1"},
        {"missing section", "Puuttuu", "Font", false, "def"},
    };
    for (const auto& C : Cases) {
        // Starts with a text that no case expects, so a lookup that left the variable alone on a
        // miss would fail the comparison with "def".
        std::string Value = "old";
        EXPECT_EQ(Ini.ReadString(C.Section, C.Key, "def", Value), C.Found) << C.Name;
        EXPECT_EQ(Value, C.Value) << C.Name;
        // The lone read, which looks at the file in place, finds the same.
        std::string Lone = "old";
        EXPECT_EQ(ReadIniString(C.Section, C.Key, "def", File, Lone), C.Found) << C.Name;
        EXPECT_EQ(Lone, C.Value) << C.Name;
    }
    // -1 is none of the results expected below. The return value tells whether the key was found,
    // not whether its text is a number: "Bad=abc" returns true and gives 0, not the default 7,
    // while a missing key returns false and gives the default -7.
    int32_t Number = -1;
    EXPECT_TRUE(Ini.ReadInteger("Raportti", "FontSize", 0, Number));
    EXPECT_EQ(Number, 12);
    EXPECT_TRUE(Ini.ReadInteger("Raportti", "Bad", 7, Number));
    EXPECT_EQ(Number, 0);
    EXPECT_FALSE(Ini.ReadInteger("Raportti", "Missing", -7, Number));
    EXPECT_EQ(Number, -7);
    Ini.Close();
}

struct TLoadCase {
    const char* Name;
    std::string Bytes;
    Rows Lines;
};

// CR ends a line and an LF directly after it goes with it. Any other LF is part of the text, so
// "a\n\r\nb" is the two lines "a\n" and "b". A last line without an end still counts, while a line
// end at the end of the file adds no empty line.
TEST_F(VornIni, LoadSplitsAtCrOnly) {
    // The literals with code 26 are written in two pieces where the next character is a hex digit.
    // In one piece, "\x1A" followed by c would be read as a single longer escape.
    const TLoadCase Cases[] = {
        {"empty file", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"no final line end", "a\r\nb", {"a", "b"}},
        {"CR alone ends a line", "a\rb\r", {"a", "b"}},
        {"lone LF is a character", "a\nb\nc\n", {"a\nb\nc\n"}},
        {"LF before CR stays in the line", "a\n\r\nb", {"a\n", "b"}},
        {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
        {"code 26 ends the reading",
         "a\r\nb\x1A"
         "c\r\nd\r\n",
         {"a", "b"}},
        {"code 26 at the start",
         "\x1A"
         "a\r\n",
         {}},
    };
    for (const auto& C : Cases) {
        TIniFile Ini(Make(C.Bytes));
        EXPECT_EQ(LinesOf(Ini), C.Lines) << C.Name;
        // Loading must leave Modified false, even when the bytes are not in the form a rewrite
        // would give, because the flag decides whether the file is written back.
        EXPECT_FALSE(Ini.Modified) << C.Name;
        Ini.Close();
    }
}

TEST_F(VornIni, TheLoneReadSplitsLinesAsLoadDoes) {
    // The header cases turn on what counts as the start of a line. In "y=1\r\n\n[A]\r\n" the CR LF
    // ends the first line and the second one is "\n[A]", which does not begin with a bracket, so
    // section A is not there.
    const struct {
        const char* Name;
        std::string Bytes;
        bool Found;
        std::string Value;
    } Cases[] = {
        {"CR LF", "[A]\r\nx=1\r\n", true, "1"},
        {"CR alone", "[A]\rx=1\r", true, "1"},
        {"lone LF is a character", "[A]\nx=1\n", false, "def"},
        {"LF before CR stays in the value", "[A]\r\nx=1\n\r\n", true, "1\n"},
        {"code 26 ends the reading",
         "[A]\r\nx=1\x1A"
         "2\r\n",
         true, "1"},
        {"nothing after code 26", "\x1A[A]\r\nx=1\r\n", false, "def"},
        // A header is found only at a line's start, past lines of other sections.
        {"header after a CR", "y=[A]\r[A]\rx=1\r", true, "1"},
        {"header after a CR LF", "y=[A]\r\n\r\n[A]\r\nx=1\r\n", true, "1"},
        {"header after a lone LF is no header", "y=1\n[A]\r\nx=1\r\n", false, "def"},
        {"header after a CR LF and a lone LF is no header", "y=1\r\n\n[A]\r\nx=1\r\n", false, "def"},
        {"header after code 26 is not read", "y=1\r\n\x1A\r\n[A]\r\nx=1\r\n", false, "def"},
        {"brackets inside lines before the header", "[B]\r\nk=[A]\r\n;[A]\r\n[A]\r\nx=1\r\n", true, "1"},
    };
    // Read alone, and with the start's images kept, where the image's header lines are found
    // once for its lookups: a section that is not there first (the whole image passed over),
    // then the one asked for, twice.
    for (const bool Keep : {false, true}) {
        // All cases use the same path. With images kept, each case therefore also needs the image
        // of the case before it to be dropped, or it would be answered from the old bytes.
        KeepFileImages(Keep);
        for (const auto& C : Cases) {
            const std::string File = Make(C.Bytes);
            std::string Value;
            EXPECT_FALSE(ReadIniString("Z", "x", "def", File, Value)) << C.Name;
            for (int Again = 0; Again < 2; ++Again) {
                EXPECT_EQ(ReadIniString("A", "x", "def", File, Value), C.Found) << C.Name << Keep;
                EXPECT_EQ(Value, C.Value) << C.Name << Keep;
            }
            // The same lookup through the list of lines. The two readers split the bytes
            // separately, so a change to the rules of one has to be made in the other as well.
            TIniFile Ini(File);
            std::string Whole;
            EXPECT_EQ(Ini.ReadString("A", "x", "def", Whole), C.Found) << C.Name;
            EXPECT_EQ(Whole, C.Value) << C.Name;
            Ini.Close();
        }
        // The setting is not tied to the fixture and would carry over into later tests in the same
        // process.
        KeepFileImages(false);
    }
}

TEST_F(VornIni, LookupsInAKeptImageFindEverySectionInAnyOrder) {
    // Two traps lie among the sections. "k=[C]" holds a bracketed name in the middle of a line,
    // and "[D]\nx=d" is one line because a lone LF ends nothing, so section D has no key x.
    const std::string File = Make("[A]\r\nx=a\r\n[B]\r\nx=b\r\nk=[C]\r\n[C]\r\nx=c\r\n[D]\nx=d\r\n[E]\r\nx=e\r\n");
    KeepFileImages(true);
    // The order goes forwards, backwards and over a missing section, and asks for C and E twice. A
    // search that went on from where the last one stopped would miss A after C, or E after Z.
    const struct {
        const char* Section;
        bool Found;
        const char* Value;
    } Lookups[] = {{"C", true, "c"}, {"A", true, "a"},  {"E", true, "e"}, {"Z", false, "-"},
                   {"B", true, "b"}, {"D", false, "-"}, {"E", true, "e"}, {"C", true, "c"}};
    for (const auto& L : Lookups) {
        std::string Value;
        EXPECT_EQ(ReadIniString(L.Section, "x", "-", File, Value), L.Found) << L.Section;
        EXPECT_EQ(Value, L.Value) << L.Section;
    }
    // The check for an unchanged line finds its section in the same image: nothing is written.
    const TFileIdentity Before = TFileIdentity::Of(File);
    ASSERT_TRUE(Before.Exists);
    // True is returned although nothing is written. That the file was left alone shows in its
    // identity, compared below.
    EXPECT_TRUE(WriteIniString("E", "x", "e", File));
    WriteIniString("B", "x", "b", File);
    EXPECT_TRUE(TFileIdentity::Of(File) == Before);
    // A change is written, and the next lookups read the new file.
    WriteIniString("B", "x", "uusi", File);
    std::string Value;
    EXPECT_TRUE(ReadIniString("B", "x", "-", File, Value));
    EXPECT_EQ(Value, "uusi");
    EXPECT_TRUE(ReadIniString("E", "x", "-", File, Value));
    EXPECT_EQ(Value, "e");
    KeepFileImages(false);
}

TEST_F(VornIni, MissingFileOrFolderReadsAsEmpty) {
    // Three ways of having no file to read: a name that is not there, a name that is a folder, and
    // a name inside a folder that is not there. All of them must give the default and none may
    // throw.
    for (const std::string& Name : {Dir.File("puuttuu.ini"), Dir.Path(), Dir.File("ei/kansiota.ini")}) {
        std::string Value;
        EXPECT_FALSE(ReadIniString("A", "x", "def", Name, Value)) << Name;
        EXPECT_EQ(Value, "def") << Name;
    }
    EXPECT_FALSE(TempDir::Exists(Dir.File("puuttuu.ini")));  // a read writes nothing
}

// Before and After are lines without their ends, so After can be compared both with the list in
// memory and, through CrLf, with the bytes on disk.
struct TWriteCase {
    const char* Name;
    Rows Before;
    std::string Section, Key, Value;
    Rows After;
};

TEST_F(VornIni, WriteStringPlacesTheLine) {
    // A new key goes after the last non-empty line of its section: {"[A]", "x=1", "", "[B]"} takes
    // it at the third place, and the empty line still parts the sections. A new section goes to
    // the end of the file. The writer is looser about headers than the reader: it accepts text
    // after the closing bracket, so "[Raportti] " takes a key that ReadString would not find
    // there.
    const TWriteCase Cases[] = {
        {"new key before the empty line that precedes the next section",
         {"[A]", "x=1", "", "[B]"},
         "A",
         "new",
         "v",
         {"[A]", "x=1", "new=v", "", "[B]"}},
        {"several empty lines before the next section stay together",
         {"[A]", "x=1", "", "", "[B]", "y=2"},
         "A",
         "n",
         "v",
         {"[A]", "x=1", "n=v", "", "", "[B]", "y=2"}},
        {"next section right after the header", {"[A]", "[B]"}, "a", "n", "v", {"[A]", "n=v", "[B]"}},
        {"existing key in another case is replaced with the caller's spelling",
         {"; kommentti", "[A]", "FONT=Arial", "", "x=1"},
         "a",
         "Font",
         "Courier New",
         {"; kommentti", "[A]", "Font=Courier New", "", "x=1"}},
        {"only the first line of a key is replaced", {"[A]", "k=1", "k=2"}, "A", "K", "3", {"[A]", "K=3", "k=2"}},
        {"section ends the file: appended", {"[A]", "x=1"}, "A", "n", "v", {"[A]", "x=1", "n=v"}},
        {"section ends the file with empty lines: they stay at the end",
         {"[A]", "x=1", "", ""},
         "A",
         "n",
         "v",
         {"[A]", "x=1", "n=v", "", ""}},
        {"header alone at the end", {"[B]", "y=2", "[A]"}, "A", "n", "v", {"[B]", "y=2", "[A]", "n=v"}},
        {"new section after a non-empty last line gets an empty line",
         {"[A]", "x=1"},
         "Uusi",
         "k",
         "v",
         {"[A]", "x=1", "", "[Uusi]", "k=v"}},
        {"new section after an empty last line gets none",
         {"[A]", "x=1", ""},
         "Uusi",
         "k",
         "v",
         {"[A]", "x=1", "", "[Uusi]", "k=v"}},
        {"header with a blank after it still takes the key",
         {"[Raportti] ", "Font=Arial", "[B]"},
         "Raportti",
         "FontSize",
         "9",
         {"[Raportti] ", "Font=Arial", "FontSize=9", "[B]"}},
        {"header with a blank in front is another section",
         {"[ A]", "x=1"},
         "A",
         "x",
         "2",
         {"[ A]", "x=1", "", "[A]", "x=2"}},
        {"comment and =x lines match no key", {"[A]", ";x=1", "=x"}, "A", "x", "2", {"[A]", ";x=1", "=x", "x=2"}},
        {"key with a blank before = is another key", {"[A]", "x =1"}, "A", "x", "2", {"[A]", "x =1", "x=2"}},
        {"a key after the next header is not the section's",
         {"[A]", "[B]", "x=1"},
         "A",
         "x",
         "2",
         {"[A]", "x=2", "[B]", "x=1"}},
    };
    for (const auto& C : Cases) {
        const std::string File = Make(CrLf(C.Before));
        TIniFile Ini(File);
        Ini.WriteString(C.Section, C.Key, C.Value);
        // WriteString changes the list in memory and sets the flag. The bytes on disk are compared
        // after Close, which does the writing here as Save is not called.
        EXPECT_TRUE(Ini.Modified) << C.Name;
        EXPECT_EQ(LinesOf(Ini), C.After) << C.Name;
        Ini.Close();
        EXPECT_EQ(TempDir::Read(File), CrLf(C.After)) << C.Name;
        // The one-shot writer likewise.
        const std::string Again = Make(CrLf(C.Before));
        EXPECT_TRUE(WriteIniString(C.Section, C.Key, C.Value, Again)) << C.Name;
        EXPECT_EQ(TempDir::Read(Again), CrLf(C.After)) << C.Name;
    }
}

// With no lines before it, a new section gets no empty line in front. The second half adds a key
// to the file just made and reads it back with names in small letters, which also shows that a
// negative number is written with its sign.
TEST_F(VornIni, WriteIntoANewFileGivesExactlyTwoLines) {
    const std::string File = Dir.File("uusi.ini");
    EXPECT_TRUE(WriteIniString("Raportti", "Font", "Courier New", File));
    EXPECT_EQ(TempDir::Read(File), "[Raportti]\r\nFont=Courier New\r\n");

    TIniFile Ini(File);
    Ini.WriteInteger("Raportti", "FontSize", -9);
    Ini.Close();
    std::string Value;
    EXPECT_TRUE(ReadIniString("raportti", "fontsize", "", File, Value));
    EXPECT_EQ(Value, "-9");
}

TEST_F(VornIni, RewriteEndsEveryLineWithCrLfAndKeepsTheRest) {
    // This is five lines: "; alku\n[A]", "x=1", "", "[B]" and "y=2". The rewrite turns the lone CR
    // after the first into CR LF and gives the last one an end, while the LF inside the first line
    // stays as it is.
    const std::string File = Make("; alku\n[A]\rx=1\r\n\r\n[B]\r\ny=2");
    TIniFile Ini(File);
    Ini.WriteString("B", "y", "3");
    Ini.Close();
    EXPECT_EQ(TempDir::Read(File), "; alku\n[A]\r\nx=1\r\n\r\n[B]\r\ny=3\r\n");
}

// A write of the line that stands there already is no change: nothing is rewritten, not even
// a file whose line ends a rewrite would change. A key spelled otherwise is a change.
TEST_F(VornIni, WritingTheSameLineChangesNothing) {
    struct TSameCase {
        const char* Name;
        std::string Key, Value;
        bool Changes;
        // The default content has a lone CR and no final line end, so any rewrite would alter the
        // bytes, even one that put the same line back.
        std::string Bytes = "; alku\n[A]\rx=1\r\n\r\n[B]\r\nPaikka=1,2,3,4";
    };
    // The line compared is the first one with that key in the first section of that name. An equal
    // line further on, in a repeat of the section or behind a code 26, does not count, and the
    // write goes ahead.
    const TSameCase Cases[] = {
        {"same key and value", "Paikka", "1,2,3,4", false},
        {"same value, key in another case", "PAIKKA", "1,2,3,4", true},
        {"another value", "Paikka", "1,2,3,5", true},
        {"header with a note after it", "Paikka", "1,2,3,4", false, "[B] ; ikkuna\r\nPaikka=1,2,3,4\r\n"},
        {"the line in the next section", "Paikka", "1,2,3,4", true, "[B]\r\nx=1\r\n[C]\r\nPaikka=1,2,3,4\r\n"},
        {"the line in a repeat of the section", "Paikka", "1,2,3,4", true, "[B]\r\nx=1\r\n[B]\r\nPaikka=1,2,3,4\r\n"},
        {"the first line of the key differs", "Paikka", "1,2,3,4", true, "[B]\r\nPaikka=0\r\nPaikka=1,2,3,4\r\n"},
        {"a lone LF belongs to the line", "Paikka", "1,2,3,4", true, "[B]\r\nPaikka=1,2,3,4\nx=1\r\n"},
        {"the line after a code 26", "Paikka", "1,2,3,4", true, "[B]\r\n\x1APaikka=1,2,3,4\r\n"},
    };
    for (const auto& C : Cases) {
        const std::string& Bytes = C.Bytes;
        const std::string File = Make(Bytes);
        TIniFile Ini(File);
        // The section is given in the other case on purpose. Unlike the key's spelling, the
        // section's does not make a change, since the header line is left as it stands.
        Ini.WriteString("b", C.Key, C.Value);
        EXPECT_EQ(Ini.Modified, C.Changes) << C.Name;
        Ini.Close();
        EXPECT_EQ(TempDir::Read(File) != Bytes, C.Changes) << C.Name;
        // The one-shot writer likewise.
        const std::string Again = Make(Bytes);
        // The result is true in both kinds of case, so it does not tell whether the file was
        // touched.
        EXPECT_TRUE(WriteIniString("B", C.Key, C.Value, Again)) << C.Name;
        EXPECT_EQ(TempDir::Read(Again) != Bytes, C.Changes) << C.Name;
    }
}

TEST_F(VornIni, NothingIsWrittenWithoutAChange) {
    const std::string Bytes = "[A]\nx=1\n";  // LF only: one line, which a rewrite would change
    const std::string File = Make(Bytes);
    std::string Value;
    EXPECT_FALSE(ReadIniString("A", "x", "", File, Value));
    TIniFile Ini(File);
    // Save and Close are both ways to the disk, and both must do nothing while Modified is false.
    Ini.Save();
    Ini.Close();
    EXPECT_EQ(TempDir::Read(File), Bytes);
}

TEST_F(VornIni, TheBytesFromCode26OnSurviveARewrite) {
    // The kept part has a section and a second code 26 inside it. It must come back byte for byte,
    // so it cannot be split into lines or cut at the later code.
    const std::string After =
        "\x1A"
        "[B]\r\ny=2\r\n\x1A"
        "loppu";
    // "x=1" has no line end before the code 26. The rewrite gives it one, and the new key goes in
    // front of the kept part, where the next reading can still reach it.
    const std::string File = Make("[A]\r\nx=1" + After);
    std::string Value;
    EXPECT_FALSE(ReadIniString("B", "y", "def", File, Value));  // the reading stops at code 26
    EXPECT_EQ(Value, "def");
    EXPECT_TRUE(WriteIniString("A", "z", "3", File));
    EXPECT_EQ(TempDir::Read(File), "[A]\r\nx=1\r\nz=3\r\n" + After);
    // Again: the kept part is neither lost nor doubled.
    EXPECT_TRUE(WriteIniString("Uusi", "k", "v", File));
    EXPECT_EQ(TempDir::Read(File), "[A]\r\nx=1\r\nz=3\r\n\r\n[Uusi]\r\nk=v\r\n" + After);
}

TEST_F(VornIni, LongLinesAreKeptWhole) {
    // Far longer than a line buffer of ordinary size, so a reader or writer that worked in fixed
    // pieces would cut or split the line. The write below also has to carry the old long line
    // over.
    const std::string Long(100000, 'p');
    const std::string File = Make("[A]\r\nlong=" + Long + "\r\n");
    std::string Value;
    EXPECT_TRUE(ReadIniString("A", "long", "", File, Value));
    EXPECT_EQ(Value, Long);
    EXPECT_TRUE(WriteIniString("A", "x", Long, File));
    EXPECT_EQ(TempDir::Read(File), "[A]\r\nlong=" + Long + "\r\nx=" + Long + "\r\n");
}

TEST_F(VornIni, AFileThatCannotBeWrittenStaysAsItWas) {
    struct TFailCase {
        const char* Name;
        std::string File;
        // Run after the change is made in memory and before Save, so loading still sees a normal
        // file. A plain function pointer is enough because the lambdas capture nothing.
        void (*Prepare)(const std::string&, ScriptedWriter&);
    };
    const std::string Old = "[A]\r\nx=1\r\n";
    const TFailCase Cases[] = {
        {"read-only file", Make(Old), [](const std::string& F, ScriptedWriter&) { chmod(F.c_str(), 0444); }},
        {"missing folder", Dir.File("ei/asetukset.ini"), [](const std::string&, ScriptedWriter&) {}},
        {"write breaks off after 3 bytes", Dir.Write("katkeaa.ini", Old),
         [](const std::string&, ScriptedWriter& Writer) { Writer.FailAfter(3); }},
    };
    for (const auto& C : Cases) {
        const std::string Before = TempDir::Read(C.File);
        TIniFile Ini(C.File);
        Ini.WriteString("A", "x", "2");
        {
            // Lives for the Save only. Close and the one-shot write below run after it is gone.
            ScriptedWriter Writer;
            C.Prepare(C.File, Writer);
            EXPECT_NO_THROW(Ini.Save()) << C.Name;
        }
        // A failed Save keeps the flag set, so the change still counts as unsaved. The file is
        // compared before Close, because Close would try to write the changed lines again.
        EXPECT_TRUE(Ini.Modified) << C.Name;
        EXPECT_EQ(TempDir::Read(C.File), Before) << C.Name;
        Ini.Close();
        EXPECT_TRUE(WriteIniString("A", "x", "3", C.File)) << C.Name;  // true whatever happened
    }
    // A write into a missing folder must not create the folder.
    EXPECT_FALSE(TempDir::Exists(Dir.File("ei")));
}

// The settings file may be the data file: one that exists but cannot be opened for reading
// reads as empty, and a write must not replace what it holds by the one key.
TEST_F(VornIni, AFileThatExistsButCannotBeReadIsNotOverwrittenAsUser) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string Old = "[ToDo]\r\n0=Soita\r\n";
    const std::string File = Make(Old);
    chmod(File.c_str(), 0200);
    std::string Value;
    EXPECT_FALSE(ReadIniString("Ormelo", "Paikka", "def", File, Value));
    EXPECT_EQ(Value, "def");
    // True again, though nothing may be written. The proof is the comparison of the bytes at the
    // end.
    EXPECT_TRUE(WriteIniString("Ormelo", "Paikka", "1,2", File));
    TIniFile Ini(File);
    Ini.WriteString("Ormelo", "Paikka", "3,4");
    Ini.Save();
    EXPECT_TRUE(Ini.Modified);
    Ini.Close();
    // Reading is allowed again only after Close, so the comparison covers the one-shot write, Save
    // and Close, all done while the file could not be read.
    chmod(File.c_str(), 0600);
    EXPECT_EQ(TempDir::Read(File), Old);
}

TEST_F(VornIni, EmptyNameMeansTheSettingsFile) {
    // SettingsFileName is shared by the whole program and is pointed at a file in the test's own
    // folder, so the old name has to be put back at the end. The checks between are EXPECT, which
    // go on after a failure and so still reach that line.
    const std::string Saved = SettingsFileName;
    SettingsFileName = Make("[Ikkuna]\r\nPaikka=1,2\r\n");
    std::string Value;
    EXPECT_TRUE(ReadIniString("Ikkuna", "Paikka", "", "", Value));
    EXPECT_EQ(Value, "1,2");
    TIniFile Ini("");
    EXPECT_EQ(Ini.FileName, SettingsFileName);
    Ini.Close();
    SettingsFileName = Saved;
}

// The start keeps the settings file's bytes for its reads (FileImage.h): whatever changes the
// file meanwhile, a read or a write sees the file as it is now.
TEST_F(VornIni, AKeptImageFollowsEveryChangeOfTheFile) {
    struct TChangeCase {
        const char* Name;
        // A std::function, as some of the changes capture the fixture to write files through it.
        std::function<void(const std::string&)> Change;  // gives the file "[A]\r\nx=<new>\r\n"
        std::string New;
    };
    const TChangeCase Cases[] = {
        {"a new file renamed over it, of the same size",
         [this](const std::string& File) {
             // The size stays the same, so size alone cannot show the change: another file now
             // stands under the name.
             ASSERT_EQ(rename(Dir.Write("uusi.ini", "[A]\r\nx=2\r\n").c_str(), File.c_str()), 0);
         },
         "2"},
        {"rewritten in place, longer", [this](const std::string&) { Make("[A]\r\nx=22\r\n"); }, "22"},
        {"rewritten in place, of the same size, a second later",
         [this](const std::string& File) {
             struct stat St {};
             ASSERT_EQ(stat(File.c_str(), &St), 0);
             Make("[A]\r\nx=3\r\n");
             // The time is set to one second after the old file's, taken before the rewrite.
             // Without this, two writes in quick succession could carry the same time, and with
             // equal sizes nothing would tell them apart. Setting it also saves a real wait.
             const timespec Later[2] = {St.st_atim, {St.st_mtim.tv_sec + 1, St.st_mtim.tv_nsec}};
             ASSERT_EQ(utimensat(AT_FDCWD, File.c_str(), Later, 0), 0);
         },
         "3"},
        {"written by a one-shot write", [](const std::string& File) { WriteIniString("A", "x", "4", File); }, "4"},
        {"written through the list of lines",
         [](const std::string& File) {
             TIniFile Ini(File);
             Ini.WriteString("A", "x", "5");
             Ini.Close();
         },
         "5"},
    };
    KeepFileImages(true);
    for (const auto& C : Cases) {
        const std::string File = Make("[A]\r\nx=1\r\n");
        std::string Value;
        ASSERT_TRUE(ReadIniString("A", "x", "", File, Value)) << C.Name;  // kept
        // Makes sure an image is really held before the change. Otherwise the reads below would go
        // to the file anyway and prove nothing.
        ASSERT_NE(KeptFileImage(File), nullptr) << C.Name;
        C.Change(File);
        EXPECT_TRUE(ReadIniString("A", "x", "", File, Value)) << C.Name;
        EXPECT_EQ(Value, C.New) << C.Name;
        // A write from the kept lines would put back what the change replaced.
        WriteIniString("A", "y", "1", File);
        EXPECT_EQ(TempDir::Read(File), "[A]\r\nx=" + C.New + "\r\ny=1\r\n") << C.Name;
    }
    KeepFileImages(false);
    // Switching the keeping off also lets go of the images already held.
    EXPECT_EQ(KeptFileImage(Dir.File("asetukset.ini")), nullptr);
}

// The bracket must be the first character and there must be a closing one, but text may follow it.
// "[]" fails while "[]x" passes, so the test is not simply one for an empty name.
TEST(TIniFileHeader, IsSectionHeader) {
    EXPECT_TRUE(TIniFile::IsSectionHeader("[A]"));
    EXPECT_TRUE(TIniFile::IsSectionHeader("[A] x"));
    EXPECT_TRUE(TIniFile::IsSectionHeader("[]x"));
    EXPECT_FALSE(TIniFile::IsSectionHeader("[]"));
    EXPECT_FALSE(TIniFile::IsSectionHeader(" [A]"));
    EXPECT_FALSE(TIniFile::IsSectionHeader("[AB"));
}

}  // namespace
