#include "tasks/TaskUids.h"

#include "rtl/MemIniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

// --- UIDs and their keys --------------------------------------------------------------------

TEST(NewTaskUid, RandomVersion4Uuids) {
    std::set<std::string> Seen;
    for (int I = 0; I < 1000; ++I) {
        const std::string Uid = NewTaskUid();
        ASSERT_EQ(Uid.size(), 36u) << Uid;
        for (size_t K : {8u, 13u, 18u, 23u}) EXPECT_EQ(Uid[K], '-') << Uid;
        EXPECT_EQ(Uid[14], '4') << Uid;
        EXPECT_NE(std::string("89ab").find(Uid[19]), std::string::npos) << Uid;
        EXPECT_EQ(Uid.find_first_not_of("0123456789abcdef-"), std::string::npos) << Uid;
        Seen.insert(Uid);
    }
    EXPECT_EQ(Seen.size(), 1000u);
}

struct KeyCase {
    const char* Name;
    std::string Uid;
    std::string Key;
};

const KeyCase KeyCases[] = {
    {"OursAsTheyAre", "0f8fad5b-d9cb-469f-a165-70867728950e", "0f8fad5b-d9cb-469f-a165-70867728950e"},
    {"AtSignAndDots", "abc.def@example.com", "abc.def@example.com"},
    {"EqualsAndPercent", "a=b%c", "a%3db%25c"},
    {"SectionLookFirst", "[x]", "%5bx]"},
    {"CommentLookFirst", ";x;", "%3bx;"},
    {"Blanks", " a b", "%20a%20b"},
    {"LineEnds", "a\r\nb", "a%0d%0ab"},
    {"Utf8", "\u00e4\u20ac", "%c3%a4%e2%82%ac"},
    {"Empty", "", ""},
};

class TaskUidKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TaskUidKeys, EncodedAndBack) {
    EXPECT_EQ(TaskUidKey(GetParam().Uid), GetParam().Key);
    EXPECT_EQ(TaskUidOfKey(GetParam().Key), GetParam().Uid);
}

INSTANTIATE_TEST_SUITE_P(Uids, TaskUidKeys, ::testing::ValuesIn(KeyCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(TaskUidOfKey, PercentWithoutTwoHexDigitsStays) {
    EXPECT_EQ(TaskUidOfKey("%zz%4"), "%zz%4");
    EXPECT_EQ(TaskUidOfKey("a%3D"), "a=");
}

// --- UIDs that stay -------------------------------------------------------------------------

// The data file of a program with UIDs and of one without, and the list as the program holds
// it: task entries with their UIDs beside them.
class TaskUids : public ::testing::Test {
protected:
    // The save with UIDs: other sections kept, [ToDoUID] just before [ToDo], which stays last.
    static void Save(const std::string& File, const Entries& List, const TTaskUids& Uids) {
        TMemIniFile Ini(File);
        Ini.EraseSection("ToDo");
        PutTaskUidSection(Ini, Uids.SectionLines(List));
        Ini.AppendSection("ToDo", List);
        Ini.UpdateFile();
    }
    // The load: both sections from one read of the file.
    static Entries Load(const std::string& File, TTaskUids& Uids) {
        std::string Bytes;
        std::vector<std::string_view> Todo, UidLines;
        ReadIniSection(File, "ToDo", Bytes, Todo);
        IniSectionOf(Bytes, TaskUidSection, UidLines);
        Uids.Assign(Todo, UidLines);
        return Entries(Todo.begin(), Todo.end());
    }
    // A save by a program that knows no UIDs: [ToDo] erased and written last, the rest kept.
    static void SaveWithoutUids(const std::string& File, const Entries& List) {
        TMemIniFile Ini(File);
        Ini.EraseSection("ToDo");
        Ini.AppendSection("ToDo", List);
        Ini.UpdateFile();
    }
    // The dialog's edit: the task leaves its place and is inserted at its new one, carrying
    // its UID.
    static void Edit(Entries& List, TTaskUids& Uids, int32_t From, int32_t To, const std::string& Entry) {
        List.erase(List.begin() + From);
        std::string Uid = Uids.Remove(From);
        List.insert(List.begin() + To, Entry);
        Uids.Insert(To, std::move(Uid));
    }
    // The UID of the task with this entry (the first one).
    static std::string UidOf(const Entries& List, const TTaskUids& Uids, const std::string& Entry) {
        for (size_t I = 0; I < List.size(); ++I)
            if (List[I] == Entry) return Uids.Uid(static_cast<int32_t>(I));
        ADD_FAILURE() << "no task " << Entry;
        return {};
    }
    static void ExpectDistinct(const TTaskUids& Uids) {
        EXPECT_EQ(std::set<std::string>(Uids.Uids().begin(), Uids.Uids().end()).size(), Uids.Uids().size());
    }

    TempDir Dir;
    std::string Data = Dir.File("Ormelin.ini");
};

TEST_F(TaskUids, SectionStandsJustBeforeTheTasksAndOtherSectionsStay) {
    Dir.Write("Ormelin.ini", "[Asetukset]\r\niCalendar=1\r\n\r\n[ToDo]\r\n0=vanha\r\n\r\n[Raportti]\r\nFont=x\r\n");
    TTaskUids Uids;
    Uids.Insert(0, "u-1");
    Uids.Insert(1, "u=2");
    Save(Data, {"0=Soita", "12.11.2024=Kokous = sali"}, Uids);
    EXPECT_EQ(TempDir::Read(Data),
              "[Asetukset]\r\niCalendar=1\r\n\r\n"
              "[Raportti]\r\nFont=x\r\n\r\n"
              "[ToDoUID]\r\nu-1=0=Soita\r\nu%3d2=12.11.2024=Kokous = sali\r\n\r\n"
              "[ToDo]\r\n0=Soita\r\n12.11.2024=Kokous = sali\r\n\r\n");

    // An empty list leaves no section.
    Save(Data, {}, TTaskUids());
    EXPECT_EQ(TempDir::Read(Data), "[Asetukset]\r\niCalendar=1\r\n\r\n[Raportti]\r\nFont=x\r\n\r\n[ToDo]\r\n\r\n");
}

TEST_F(TaskUids, ReloadAndRestartKeepEveryUidAndTwinsStayApart) {
    const Entries List{"0=Soita", "12.11.2024=Kokous", "12.11.2024=Kokous", "0=Soita", "13.11.2024=Kokous"};
    TTaskUids Uids;
    Uids.Assign(List, Entries{});
    ExpectDistinct(Uids);
    Save(Data, List, Uids);

    // A reload into the same object, and a new object as at a restart.
    TTaskUids Reloaded = Uids;
    EXPECT_EQ(Load(Data, Reloaded), List);
    EXPECT_EQ(Reloaded.Uids(), Uids.Uids());
    TTaskUids Restarted;
    Load(Data, Restarted);
    EXPECT_EQ(Restarted.Uids(), Uids.Uids());
}

TEST_F(TaskUids, EditCarriesItsUidToTheNewTextAndDate) {
    Entries List{"0=Soita", "12.11.2024=Kokous", "20.12.2024=Joulu"};
    TTaskUids Uids;
    Uids.Assign(List, Entries{});
    const Entries Before = Uids.Uids();
    Save(Data, List, Uids);

    // The text of the first task, then the date of the second, which moves it after the third.
    Edit(List, Uids, 0, 0, "0=Soita pankkiin");
    Edit(List, Uids, 1, 2, "24.12.2024=Kokous");
    EXPECT_EQ(List, (Entries{"0=Soita pankkiin", "20.12.2024=Joulu", "24.12.2024=Kokous"}));
    EXPECT_EQ(Uids.Uids(), (Entries{Before[0], Before[2], Before[1]}));
    Save(Data, List, Uids);

    TTaskUids Restarted;
    Load(Data, Restarted);
    EXPECT_EQ(Restarted.Uids(), Uids.Uids());
}

TEST_F(TaskUids, MoveInsertAndDeleteKeepTheOthers) {
    Entries List{"0=a", "01.07.2024=b", "02.07.2024=c"};
    TTaskUids Uids;
    Uids.Assign(List, Entries{});
    const Entries Before = Uids.Uids();

    // An insert in front moves every task one down; a removal takes only its own UID.
    List.insert(List.begin(), "0=uusi");
    Uids.Insert(0);
    List.erase(List.begin() + 2);
    EXPECT_EQ(Uids.Remove(2), Before[1]);
    EXPECT_EQ(Uids.Uids()[1], Before[0]);
    EXPECT_EQ(Uids.Uids()[2], Before[2]);
    ExpectDistinct(Uids);

    // The file's order changed elsewhere: each UID follows its entry.
    Save(Data, List, Uids);
    SaveWithoutUids(Data, {"02.07.2024=c", "0=a", "0=uusi"});
    TTaskUids Loaded;
    const Entries Moved = Load(Data, Loaded);
    EXPECT_EQ(Loaded.Uids(), (Entries{Uids.Uid(2), Uids.Uid(1), Uids.Uid(0)}));
}

TEST_F(TaskUids, MirrorRoundTripKeepsUidsBothWays) {
    Entries List{"0=Soita", "12.11.2024=Kokous"};
    TTaskUids Uids;
    Uids.Assign(List, Entries{});
    Save(Data, List, Uids);

    // The mirror, a byte copy, on another computer: a task edited there, one added.
    const std::string Away = Dir.Write("toinen/Ormelin.ini", TempDir::Read(Data));
    TTaskUids There;
    Entries ListThere = Load(Away, There);
    EXPECT_EQ(There.Uids(), Uids.Uids());
    Edit(ListThere, There, 1, 1, "12.11.2024=Kokous klo 14");
    ListThere.insert(ListThere.begin() + 1, "0=Osta maitoa");
    There.Insert(1);
    Save(Away, ListThere, There);

    // Back home, copied over the data file.
    Dir.Write("Ormelin.ini", TempDir::Read(Away));
    TTaskUids Home = Uids;
    EXPECT_EQ(Load(Data, Home), ListThere);
    EXPECT_EQ(Home.Uids(), There.Uids());
    EXPECT_EQ(UidOf(ListThere, Home, "12.11.2024=Kokous klo 14"), Uids.Uid(1));
    EXPECT_EQ(UidOf(ListThere, Home, "0=Soita"), Uids.Uid(0));
}

TEST_F(TaskUids, ProgramWithoutUidsChangesAnEntryWhichGetsANewUidOnce) {
    Entries List{"0=Soita", "12.11.2024=Kokous", "20.12.2023=Joulukortit", "0=Soita"};
    TTaskUids Uids;
    Uids.Assign(List, Entries{});
    Save(Data, List, Uids);

    // That program changes a text, moves a year on (its year rule at a save), drops one twin
    // and adds a task; it keeps the section as it stood.
    SaveWithoutUids(Data, {"0=Soita", "12.11.2024=Kokous klo 14", "20.12.2024=Joulukortit", "0=Uusi"});
    TTaskUids Loaded;
    const Entries Now = Load(Data, Loaded);
    EXPECT_EQ(Loaded.Uid(0), Uids.Uid(0));
    EXPECT_NE(Loaded.Uid(1), Uids.Uid(1));
    EXPECT_EQ(Loaded.Uid(2), Uids.Uid(2));
    for (const std::string& Old : Uids.Uids()) EXPECT_NE(Loaded.Uid(3), Old);
    ExpectDistinct(Loaded);

    // Once: the next save and load keep the new UIDs.
    Save(Data, Now, Loaded);
    TTaskUids Again;
    Load(Data, Again);
    EXPECT_EQ(Again.Uids(), Loaded.Uids());
}

TEST_F(TaskUids, SectionEditedByHandNeverGivesAUidTwice) {
    Dir.Write("Ormelin.ini",
              "[ToDoUID]\r\nkaksi=0=a\r\nkaksi=0=b\r\n=0=a\r\nilman rivia\r\nvieras%3d%c3%a4=0=c\r\n\r\n"
              "[ToDo]\r\n0=a\r\n0=b\r\n0=c\r\n0=a\r\n\r\n");
    TTaskUids Uids;
    Load(Data, Uids);
    EXPECT_EQ(Uids.Uid(0), "kaksi");
    EXPECT_NE(Uids.Uid(1), "kaksi");
    EXPECT_EQ(Uids.Uid(2), "vieras=\u00e4");
    ExpectDistinct(Uids);

    // The foreign UID goes back into the file as it came.
    Save(Data, Entries{"0=a", "0=b", "0=c", "0=a"}, Uids);
    TTaskUids Again;
    Load(Data, Again);
    EXPECT_EQ(Again.Uids(), Uids.Uids());
}

TEST(TaskUidsList, InsertAndRemoveOutsideTheListAreSafe) {
    TTaskUids Uids;
    Uids.Insert(5, "a");
    Uids.Insert(-1, "b");
    EXPECT_EQ(Uids.Uids(), (Entries{"b", "a"}));
    EXPECT_EQ(Uids.Remove(2), "");
    EXPECT_EQ(Uids.Remove(-1), "");
    EXPECT_EQ(Uids.SectionLines({"0=x"}), (Entries{"b=0=x"}));
}

// The save keeps the last save's lines and builds only those that differ: whatever they were,
// the result is the section's lines.
TEST(TaskUidsList, UpdatedSectionLinesAreTheSectionLines) {
    TTaskUids Uids;
    Uids.Insert(0, "0f8fad5b-d9cb-469f-a165-70867728950e");
    Uids.Insert(1, "a=b");  // a foreign UID that needs "%"
    Uids.Insert(2, "c");
    const Entries Tasks = {"0=Soita", "20.06.2024=Kokous", "0=x"};
    const Entries Expected = Uids.SectionLines(Tasks);
    ASSERT_EQ(Expected[1], "a%3db=20.06.2024=Kokous");
    const struct {
        const char* Name;
        Entries Kept;
    } Cases[] = {
        {"None", {}},
        {"TheSame", Expected},
        {"OneEmptyForAnInsert", {Expected[0], "", Expected[2]}},
        {"ShiftedByARemoval", {Expected[1], Expected[2]}},
        {"AnEntryChanged", {Expected[0], Expected[1], "c=0=y"}},
        {"TheForeignUidUnescaped", {Expected[0], "a=b=20.06.2024=Kokous", Expected[2]}},
        {"MoreThanTheTasks", {Expected[0], Expected[1], Expected[2], "d=0=z"}},
    };
    for (const auto& C : Cases) {
        Entries Lines = C.Kept;
        Uids.UpdateSectionLines(Tasks, Lines);
        EXPECT_EQ(Lines, Expected) << C.Name;
    }
}

}  // namespace
