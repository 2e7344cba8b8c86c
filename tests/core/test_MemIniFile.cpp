/*
 * Checks the ini file held in memory: how bytes become sections and lines, how the image is
 * changed and laid out as text, and how it goes to and from a file. The reading table sends one
 * text through SetText, through ReadIniSection, which works without the image, and through the
 * constructor that leaves sections out, and all must give the same lines. The writing tests
 * compare the whole text, so order, spelling of names and empty lines count. The file tests add
 * links, permissions and failed writes.
 */
#include "rtl/MemIniFile.h"

#include "support/ScriptedWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Lines = std::vector<std::string>;

// A section that is missing and one without lines both give an empty list here; HasSection tells
// them apart.
Lines Section(const TMemIniFile& Ini, const std::string& Name) {
    Lines L;
    Ini.ReadSectionValues(Name, L);
    return L;
}

// Names are compared as the image compares them, so asking for "B" also finds "[b]".
bool HasSection(const TMemIniFile& Ini, const std::string& Name) {
    Lines Names;
    Ini.ReadSections(Names);
    for (const std::string& N : Names)
        if (TMemIniFile::SameSectionName(N, Name)) return true;
    return false;
}

TEST(MemIniFileRead, ReadingRules) {
    struct {
        const char* Name;
        std::string Bytes;
        Lines ToDo;
    } Cases[] = {
        {"CrLf", "[ToDo]\r\n0=a\r\n0=b\r\n", {"0=a", "0=b"}},
        {"LfOnly", "[ToDo]\n0=a\n0=b", {"0=a", "0=b"}},
        {"CrOnly", "[ToDo]\r0=a\r0=b\r", {"0=a", "0=b"}},
        {"MixedLineEnds", "[ToDo]\n0=a\r0=b\r\n0=c\n\r0=d\r\r\n0=e", {"0=a", "0=b", "0=c", "0=d", "0=e"}},
        {"NoFinalLineEnd", "[ToDo]\r\n0=a", {"0=a"}},
        {"MixedLineEnds", "[ToDo]\r0=a\r\r\n0=b\n\r0=c\n\n0=d\r\n\r0=e", {"0=a", "0=b", "0=c", "0=d", "0=e"}},
        {"CommentsAndEmptyLinesSkipped", "x=before\r\n[ToDo]\r\n\r\n;c\r\n0=a\r\n \r\n", {"0=a", " "}},
        {"LinesUnchanged", "[ToDo]\r\n  0 = a \r\nno equals\r\n0=a=b\r\n", {"  0 = a ", "no equals", "0=a=b"}},
        {"SmallLetters", "[todo]\r\n0=a\r\n", {"0=a"}},
        {"RepeatedKeysInOrder", "[ToDo]\r\n0=c\r\n0=a\r\n0=b\r\n", {"0=c", "0=a", "0=b"}},
        {"InTheMiddle", "[A]\r\nx=1\r\n[ToDo]\r\n0=a\r\n[B]\r\ny=2\r\n", {"0=a"}},
        {"SectionAgainContinues", "[ToDo]\r\n0=a\r\n[A]\r\nx=1\r\n[TODO]\r\n0=b\r\n", {"0=a", "0=b"}},
        {"Missing", "[A]\r\nx=1\r\n", {}},
        {"Empty", "", {}},
        {"ByteOrderMarkSkipped", "\xEF\xBB\xBF[ToDo]\r\n0=a\r\n", {"0=a"}},
        {"BlanksAroundTheSectionLine", " [ToDo] \r\n0=a\r\n\t[A]\t\r\nx=1\r\n  [todo]\r\n0=b\r\n", {"0=a", "0=b"}},
        {"MarkAndBlanks", "\xEF\xBB\xBF [ToDo]\t\r\n0=a\r\n", {"0=a"}},
        {"MarkOnlyAtTheStart", "[A]\r\n\xEF\xBB\xBF[ToDo]\r\n0=a\r\n", {}},
        {"BlanksInsideTheBracketsStay", "[ ToDo ]\r\n0=a\r\n", {}},
        // A comment after the section line: the task section all the same.
        {"CommentAfterTheSectionLine",
         "[ToDo] ; teht\xE4v\xE4t\r\n0=a\r\n[A];x\r\ny=1\r\n[todo]\t;\r\n0=b\r\n",
         {"0=a", "0=b"}},
        {"SemicolonInsideTheBracketsIsTheName",
         "[To;Do]\r\n0=a\r\n[ToDo;] ;x\r\n0=b\r\n[ToDo] ;[x]\r\n0=c\r\n",
         {"0=c"}},
        {"TextAfterTheSectionLineIsNoComment", "[ToDo] x\r\n0=a\r\n[ToDo]x;y\r\n0=b\r\n", {}},
        // Brackets that start no section line, in a section left out and in the one read.
        {"BracketsElsewhere",
         "[A]\r\nx=[ToDo]\r\n\xEF\xBB\xBF[ToDo]\r\n [B\r\n\t[ToDo]\r\n0=[a]\r\n [x] "
         "y\r\n[A]\r\n[B]\r\ny=[ToDo]\r[ToDo]\r0=b",
         {"0=[a]", " [x] y", "0=b"}},
    };
    TempDir Dir;
    for (const auto& C : Cases) {
        TMemIniFile Ini;
        Ini.SetText(C.Bytes);
        EXPECT_EQ(Section(Ini, "ToDo"), C.ToDo) << C.Name;
        // The section read alone from the file, without the image, by the same rules.
        std::string Bytes;
        std::vector<std::string_view> Views;
        // This writes the row's file, which the two constructors below read again, so it has to
        // come before them.
        EXPECT_TRUE(ReadIniSection(Dir.Write("rules.ini", C.Bytes), "ToDo", Bytes, Views)) << C.Name;
        // The views own no text and a vector of them does not compare with Lines, so strings are
        // built from them first.
        EXPECT_EQ(Lines(Views.begin(), Views.end()), C.ToDo) << C.Name;
        // Read with other sections left out: the same, and those not there at all.
        const TMemIniFile Without(Dir.File("rules.ini"), {"A", "b"});
        EXPECT_EQ(Section(Without, "ToDo"), C.ToDo) << C.Name;
        EXPECT_FALSE(HasSection(Without, "A")) << C.Name;
        EXPECT_FALSE(HasSection(Without, "B")) << C.Name;
        TMemIniFile Left(Dir.File("rules.ini"), {"ToDo"});
        EXPECT_FALSE(HasSection(Left, "ToDo")) << C.Name;
        EXPECT_EQ(Section(Left, "A"), Section(Ini, "A")) << C.Name;
        // TakeSection returns the lines and also removes the section, so it comes after the
        // comparisons that need Ini as it was read.
        EXPECT_EQ(Ini.TakeSection("ToDo"), C.ToDo) << C.Name;
        EXPECT_FALSE(HasSection(Ini, "ToDo")) << C.Name;
    }
}

TEST(MemIniFileWrite, LayoutOfTheWrittenFile) {
    TMemIniFile Ini;
    Ini.SetText("; top\r\nstray\r\n[Asetus]\r\na=1\r\n\r\n\r\n[todo]\r\n0=x\r\n[Muu]\r\nb=2");
    Lines All;
    Ini.GetStrings(All);
    // Comments and lines before the first section are dropped, and a section ends in one empty
    // line whether the text had two or none.
    EXPECT_EQ(All, (Lines{"[Asetus]", "a=1", "", "[todo]", "0=x", "", "[Muu]", "b=2", ""}));
    Ini.EraseSection("ToDo");
    Ini.AppendSection("ToDo", {"0=Soita", "12.11.2024=Kokous 14:00"});
    EXPECT_EQ(Ini.Text(),
              "[Asetus]\r\na=1\r\n\r\n[Muu]\r\nb=2\r\n\r\n[ToDo]\r\n0=Soita\r\n12.11.2024=Kokous 14:00\r\n\r\n");
}

TEST(MemIniFileWrite, SetStringsParsesByTheReadingRules) {
    TMemIniFile Ini;
    Ini.SetStrings({"skipped", "[A]", "", ";c", "a=1", "[ToDo]", "0=x"});
    EXPECT_EQ(Ini.Text(), "[A]\r\na=1\r\n\r\n[ToDo]\r\n0=x\r\n\r\n");
    Lines Names;
    Ini.ReadSections(Names);
    EXPECT_EQ(Names, (Lines{"A", "ToDo"}));
}

// Sections are found by name however the image changed: a name met again (in any letter case of
// code page 1252) continues its section, and an erase leaves the sections after it found.
TEST(MemIniFileWrite, SectionsFoundByNameAfterRepeatsAndErases) {
    TMemIniFile Ini;
    Ini.SetText("[A]\r\na=1\r\n[P\xC4IV\xC4]\r\np=1\r\n[B]\r\nb=1\r\n[p\xE4iv\xE4]\r\np=2\r\n[a]\r\na=2\r\n");
    EXPECT_EQ(Section(Ini, "p\xC4iv\xE4"), (Lines{"p=1", "p=2"}));
    // Takes away both parts of the section, a=1 and a=2, which were joined under the first
    // heading.
    Ini.EraseSection("a");
    EXPECT_EQ(Section(Ini, "A"), Lines{});
    // B is still there, so the line joins it and the heading keeps its capital letter.
    Ini.AppendSection("b", {"b=2"});
    Ini.AppendSection("A", {"a=3"});
    // The image holds the erased name first, then B, then A. Taking out the first moves the others
    // up, and b=3 must still land in B and not in A.
    Ini.EraseSection("P\xC4IV\xC4");
    Ini.AppendSection("B", {"b=3"});
    EXPECT_EQ(Ini.Text(), "[B]\r\nb=1\r\nb=2\r\nb=3\r\n\r\n[A]\r\na=3\r\n\r\n");
    // Replaces the whole image: the old sections must be gone from the lookup by name as well as
    // from the text.
    Ini.SetStrings({"[X]", "x=1", "[x]", "x=2"});
    EXPECT_EQ(Section(Ini, "B"), Lines{});
    EXPECT_EQ(Ini.Text(), "[X]\r\nx=1\r\nx=2\r\n\r\n");
}

TEST(MemIniFileFile, MissingFileIsAnEmptyImageAndUpdateFileMakesZeroBytes) {
    TempDir Dir;
    TMemIniFile Ini(Dir.File("uusi.ini"));
    EXPECT_TRUE(Ini.Sections().empty());
    // An image without sections is written as an empty file, not left unwritten.
    Ini.UpdateFile();
    EXPECT_TRUE(TempDir::Exists(Dir.File("uusi.ini")));
    EXPECT_EQ(TempDir::Read(Dir.File("uusi.ini")), "");
}

TEST(MemIniFileFile, LongLinesAndHighBytesSurvive) {
    TempDir Dir;
    std::string Long(100000, 'x');
    // The text is already in the written layout, CRLF and an empty line after the section, so
    // reading and writing must give back the same bytes. The high bytes are not valid UTF-8 and
    // would not survive a conversion.
    std::string Bytes = "[ToDo]\r\n0=" + Long + "\r\n0=\xE4\xF6\x80\r\n\r\n";
    std::string Path = Dir.Write("d.ini", Bytes);
    TMemIniFile Ini(Path);
    EXPECT_EQ(Section(Ini, "ToDo"), (Lines{"0=" + Long, "0=\xE4\xF6\x80"}));
    Ini.UpdateFile();
    EXPECT_EQ(TempDir::Read(Path), Bytes);
}

TEST(MemIniFileFile, UpdateFileIntoMissingFolderRaisesCannotCreate) {
    TempDir Dir;
    std::string Path = Dir.File("ei/d.ini");
    // Raises nothing, since a missing file is an empty image; the missing folder shows when
    // UpdateFile tries to write.
    TMemIniFile Ini(Path);
    try {
        Ini.UpdateFile();
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& E) {
        EXPECT_EQ(E.Message(), "Cannot create file " + Path);
    }
}

TEST(MemIniFileFile, FailedWriteLeavesTheOldFileWhole) {
    TempDir Dir;
    const std::string Old = "[ToDo]\r\n0=vanha\r\n\r\n";
    std::string Path = Dir.Write("d.ini", Old);
    TMemIniFile Ini(Path);
    Ini.AppendSection("ToDo", {"0=uusi tehtava joka ei mahdu"});
    {
        // The writer lives in a block of its own, so it is gone before the file is read back.
        ScriptedWriter Writer;
        Writer.FailAfter(10);
        EXPECT_THROW(Ini.UpdateFile(), EFCreateError);
    }
    // The old bytes must all be there, so new text may not be written straight over the file.
    EXPECT_EQ(TempDir::Read(Path), Old);
}

TEST(MemIniFileFile, LinkedFileKeepsItsLinkAndPermissions) {
    TempDir Dir;
    std::string Real = Dir.Write("real.ini", "[ToDo]\r\n0=a\r\n");
    chmod(Real.c_str(), 0600);
    std::string Link = Dir.File("link.ini");
    ASSERT_EQ(symlink(Real.c_str(), Link.c_str()), 0);
    TMemIniFile Ini(Link);
    Ini.AppendSection("ToDo", {"0=b"});
    Ini.UpdateFile();
    struct stat St;
    // lstat looks at the link itself and stat at the file behind it. Had the update put a new file
    // in the link's place, S_ISLNK would fail.
    ASSERT_EQ(lstat(Link.c_str(), &St), 0);
    EXPECT_TRUE(S_ISLNK(St.st_mode));
    ASSERT_EQ(stat(Real.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0600u);
    EXPECT_EQ(TempDir::Read(Real), "[ToDo]\r\n0=a\r\n0=b\r\n\r\n");
}

TEST(MemIniFileFile, UnreadableOrBinaryFileRaisesCannotOpen) {
    TempDir Dir;
    // The length is given because the literal would otherwise end at the zero byte: 8 bytes of
    // section line, 3 of "0=a", the zero, "b" and the line end make 15.
    std::string Binary = Dir.Write("bin.ini", std::string("[ToDo]\r\n0=a\0b\r\n", 15));
    EXPECT_THROW(TMemIniFile{Binary}, EFOpenError);
    std::string Bytes;
    std::vector<std::string_view> Views;
    EXPECT_THROW(ReadIniSection(Binary, "ToDo", Bytes, Views), EFOpenError);
    // A missing file is told by the return value and not by an exception, unlike one that cannot
    // be read.
    EXPECT_FALSE(ReadIniSection(Dir.File("puuttuu.ini"), "ToDo", Bytes, Views));
    EXPECT_TRUE(Views.empty());
    // Root may read the file whatever its permissions, so the check would fail there.
    if (geteuid() != 0) {
        std::string Locked = Dir.Write("locked.ini", "[ToDo]\r\n0=a\r\n");
        chmod(Locked.c_str(), 0);
        try {
            TMemIniFile Ini(Locked);
            ADD_FAILURE() << "read a file without read rights";
        } catch (const EFOpenError& E) {
            EXPECT_EQ(E.Message(), "Cannot open file " + Locked);
        }
    }
}

TEST(MemIniFileNames, CaseOfCodePage1252Letters) {
    EXPECT_TRUE(TMemIniFile::SameSectionName("ToDo", "TODO"));
    EXPECT_TRUE(TMemIniFile::SameSectionName("P\xC4IV\xC4", "p\xE4iv\xE4"));
    EXPECT_FALSE(TMemIniFile::SameSectionName("ToDo", "ToDo "));
    // These two differ by 0x20 just as \xC4 and \xE4 do, so folding case by that bit alone would
    // wrongly make them one name.
    EXPECT_FALSE(TMemIniFile::SameSectionName("\xD7", "\xF7"));  // times and division signs
}

}  // namespace
