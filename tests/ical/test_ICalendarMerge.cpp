// The merge per UID of the calendar file, its base and the list.
#include "tasks/ICalendarMerge.h"

#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TDateTime D(int Y, int M, int Dd) { return EncodeDate(Y, M, Dd); }

std::string Todo(const std::string& Body) { return "BEGIN:VTODO\r\n" + Body + "END:VTODO\r\n"; }
std::string Calendar(const std::string& Body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Muu//Muu//EN\r\n" + Body + "END:VCALENDAR\r\n";
}

// --- The merge --------------------------------------------------------------------------------

struct MergeCase {
    const char* Name;
    // An empty Base is a calendar that held no tasks, which is not the same as no base: with "-"
    // the merge cannot tell what either side changed.
    std::string File, Base;  // VTODOs; Base "-": none
    std::vector<TICalListTask> List;
    // Archived holds the tasks that leave the list. Lines can have an entry without one there: in
    // a conflict the list keeps its own task and only the file's version goes to the archive,
    // marked. A line is the date, the weekday and the text between tabs.
    std::vector<std::string> New, Updated, Archived, Lines;  // UIDs; archive lines
};

std::ostream& operator<<(std::ostream& Out, const MergeCase& C) { return Out << C.Name; }

class ICalendarMergeRules : public ::testing::TestWithParam<MergeCase> {};

TEST_P(ICalendarMergeRules, PerUid) {
    const MergeCase& C = GetParam();
    const TICalendarText File = ReadICalendarText(Calendar(C.File));
    // A Base of "-" is wrapped and read too, but the result is not used, as the merge then gets a
    // null pointer.
    const TICalendarText Base = ReadICalendarText(Calendar(C.Base));
    const TICalMerge M = MergeICalendar(File, C.Base == "-" ? nullptr : &Base, C.List);
    // Tasks are compared by UID and in order; their dates and texts are not looked at here.
    auto Uids = [](const std::vector<TICalMerge::TTask>& Tasks) {
        std::vector<std::string> Out;
        for (const auto& T : Tasks) Out.push_back(T.Uid);
        return Out;
    };
    EXPECT_EQ(Uids(M.New), C.New);
    EXPECT_EQ(Uids(M.Updated), C.Updated);
    EXPECT_EQ(M.Archived, C.Archived);
    EXPECT_EQ(M.ArchiveLines, C.Lines);
}

// The common starting point: the same date and text as LA. Each variant below differs from it in
// one thing, so a case shows which change caused its result.
const std::string KA = Todo("UID:a\r\nSUMMARY:Kokous\r\nDUE;VALUE=DATE:20240620\r\n");
const std::string KB = Todo("UID:a\r\nSUMMARY:Palaveri\r\nDUE;VALUE=DATE:20240620\r\n");
const std::string KDone = Todo("UID:a\r\nSUMMARY:Kokous\r\nSTATUS:COMPLETED\r\nDUE;VALUE=DATE:20240620\r\n");
const std::string KMoved = Todo("UID:a\r\nSUMMARY:Kokous\r\nDUE;VALUE=DATE:20240621\r\n");
const TICalListTask LA{"a", D(2024, 6, 20), "Kokous"};
const TICalListTask LEdited{"a", D(2024, 6, 20), "Kokous klo 14"};
// A std::string, so that the literals in the table can be joined to it with +.
const std::string Mark = ICalendarConflictMark;

// Each side is measured against the base. With base KA, KB changes the file alone and updates the
// task; with LEdited in the list both have changed, so the list wins and Palaveri is archived with
// the mark. Without a base the file wins, yet p, which it lacks, stays in the list. A task whose
// due date cannot be read is not taken for a missing one: otherwise the last case would archive a,
// as GoneFromFile does.
INSTANTIATE_TEST_SUITE_P(
    Cases, ICalendarMergeRules,
    ::testing::Values(
        MergeCase{"Unchanged", KA, KA, {LA}, {}, {}, {}, {}},
        MergeCase{"NewTask", KA + Todo("UID:n\r\nSUMMARY:Uusi\r\n"), KA, {LA}, {"n"}, {}, {}, {}},
        MergeCase{"NewButDone", Todo("UID:n\r\nSTATUS:COMPLETED\r\n"), "", {}, {}, {}, {}, {}},
        MergeCase{"Done", KDone, KA, {LA}, {}, {}, {"a"}, {"20.06.2024\tTo\tKokous"}},
        MergeCase{"TextChanged", KB, KA, {LA}, {}, {"a"}, {}, {}},
        MergeCase{"DateChanged", KMoved, KA, {LA}, {}, {"a"}, {}, {}},
        MergeCase{"GoneFromFile", "", KA, {LA}, {}, {}, {"a"}, {"20.06.2024\tTo\tKokous"}},
        MergeCase{"GoneFromFileChangedInList", "", KA, {LEdited}, {}, {}, {}, {}},
        MergeCase{"AddedInList", KA, KA, {LA, {"p", 0, "Oma"}}, {}, {}, {}, {}},
        MergeCase{"ConflictBothChanged", KB, KA, {LEdited}, {}, {}, {}, {"20.06.2024\tTo\t" + Mark + "Palaveri"}},
        MergeCase{"ConflictSameChange",
                  Todo("UID:a\r\nSUMMARY:Kokous klo 14\r\nDUE;VALUE=DATE:20240620\r\n"),
                  KA,
                  {LEdited},
                  {},
                  {},
                  {},
                  {}},
        MergeCase{"ConflictDoneAndChanged", KDone, KA, {LEdited}, {}, {}, {}, {"20.06.2024\tTo\t" + Mark + "Kokous"}},
        MergeCase{"ConflictGoneFromList", KB, KA, {}, {}, {}, {}, {"20.06.2024\tTo\t" + Mark + "Palaveri"}},
        MergeCase{"DoneAndGoneFromList", KDone, KA, {}, {}, {}, {}, {}},
        MergeCase{"DoneKeptThereThenOpenedAgain", KA, KDone, {}, {"a"}, {}, {}, {}},
        MergeCase{"DoneKeptThereUnchanged", KDone, KDone, {}, {}, {}, {}, {}},
        MergeCase{"UnchangedGoneFromList", KA, KA, {}, {}, {}, {}, {}},
        MergeCase{"NoBaseTakesTheFile", KB + Todo("UID:n\r\n"), "-", {LA, {"p", 0, "Oma"}}, {"n"}, {"a"}, {}, {}},
        MergeCase{"NoBaseDone", KDone, "-", {LA}, {}, {}, {"a"}, {"20.06.2024\tTo\tKokous"}},
        MergeCase{"BadTaskChangesNothing", Todo("UID:a\r\nDUE;VALUE=DATE:20241320\r\n"), KA, {LA}, {}, {}, {}, {}}),
    [](const ::testing::TestParamInfo<MergeCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
