// ICalendarMerge: what the calendar file's changes mean for the task list, per UID.
#include "tasks/ICalendarMerge.h"

#include "tasks/Todo.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

const char* const ICalendarConflictMark = "Ristiriita, iCalendar-tiedoston versio: ";

namespace {

struct TValue {
    TDateTime Date = 0;
    std::string Text;
    bool Done = false;
    bool operator==(const TValue& O) const { return Date == O.Date && Text == O.Text && Done == O.Done; }
    bool operator!=(const TValue& O) const { return !(*this == O); }
};

TDateTime WholeDate(TDateTime Date) {
    if (Date == 0 || !std::isfinite(Date)) return 0;
    return std::floor(Date);
}

TValue ValueOf(const TICalTodo& T) { return {WholeDate(T.Date), T.Text, T.Done}; }

std::string ArchiveLineOf(TDateTime Date, const std::string& Text) {
    TTodo Todo;
    Todo.Date = Date;
    Todo.Text = Text;
    return Todo.ArchiveLine();
}

}  // namespace

TICalMerge MergeICalendar(const TICalendarText& File, const TICalendarText* Base,
                          const std::vector<TICalListTask>& List) {
    TICalMerge Out;
    std::unordered_set<std::string> Bad(File.BadUids.begin(), File.BadUids.end());
    std::unordered_map<std::string, TValue> B, L;
    if (Base)
        for (const TICalTodo& T : Base->Todos) B.emplace(T.Uid, ValueOf(T));
    for (const TICalListTask& T : List)
        L.emplace(T.Uid, TValue{WholeDate(T.Date), ICalendarComparableText(T.Text), false});
    std::unordered_set<std::string> InFile;
    auto Conflict = [&Out](const TValue& F) {
        Out.ArchiveLines.push_back(ArchiveLineOf(F.Date, ICalendarConflictMark + F.Text));
    };
    auto Archive = [&Out](const std::string& Uid, const TValue& V) {
        Out.Archived.push_back(Uid);
        Out.ArchiveLines.push_back(ArchiveLineOf(V.Date, V.Text));
    };
    for (const TICalTodo& T : File.Todos) {
        InFile.insert(T.Uid);
        if (Bad.count(T.Uid)) continue;
        const TValue F = ValueOf(T);
        const auto Bi = B.find(T.Uid);
        const auto Li = L.find(T.Uid);
        const bool InB = Bi != B.end(), InL = Li != L.end();
        if (!InL) {
            if (F.Done) continue;
            // New, or done before and opened again there.
            if (!Base || !InB || Bi->second.Done) {
                Out.New.push_back({T.Uid, F.Date, F.Text});
            } else if (F != Bi->second) {
                // Changed in the file, gone from the list here.
                Conflict(F);
            }
            continue;
        }
        const TValue& Lv = Li->second;
        if (Base && InB && F == Bi->second) continue;
        if (!Base || (InB && Lv == Bi->second)) {
            // Only the file changed (or no base tells otherwise): the file's version is taken.
            if (F.Done)
                Archive(T.Uid, F);
            else if (F != Lv)
                Out.Updated.push_back({T.Uid, F.Date, F.Text});
            continue;
        }
        // Both changed (or the base lacks it): the list's version stays.
        if (F != Lv) Conflict(F);
    }
    if (Base && File.Whole) {
        // Gone from the file: archived when unchanged in the list.
        for (const TICalListTask& T : List) {
            if (InFile.count(T.Uid) || Bad.count(T.Uid)) continue;
            const auto Bi = B.find(T.Uid);
            if (Bi == B.end()) continue;
            if (L[T.Uid] != Bi->second) continue;
            Out.Archived.push_back(T.Uid);
            Out.ArchiveLines.push_back(ArchiveLineOf(WholeDate(T.Date), T.Text));
        }
    }
    return Out;
}
