// TaskUids: the tasks' UIDs for the iCalendar file, kept in a section of the data file while a task lives.
#include "tasks/TaskUids.h"

#include "rtl/MemIniFile.h"

#include <algorithm>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// Gives each task entry a lasting UID by keeping a list of UIDs that runs parallel to the task
// list, index by index. Assign rebuilds that list from the entries and the stored "key=entry"
// lines, reusing old UIDs where an entry can be recognised and drawing random ones for the rest.
// After that, Insert and Remove have to follow the same changes in the task list, or UIDs slide
// onto the wrong tasks. UpdateSectionLines turns the list back into stored lines, and
// PutTaskUidSection replaces the section with them.
const char* const TaskUidSection = "ToDoUID";

namespace {

const char Hex[] = "0123456789abcdef";

int HexValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// "=" would end the key too early and "%" starts an escape, so both are escaped anywhere; "[" and
// ";" matter only as the first byte, where an INI line would read as a section header or a
// comment.
bool NeedsPercent(unsigned char C, bool First) {
    return C <= 0x20 || C >= 0x7F || C == '=' || C == '%' || (First && (C == '[' || C == ';'));
}

// One section line: the UID and the task entry it belongs to.
struct TOldUid {
    std::string Uid;
    // A view into the section line handed to Assign, so those lines must outlive the pairing.
    std::string_view Entry;
    bool Used = false;
};

// The entry with its year taken out ("12.11.=Kokous" for "12.11.2024=Kokous"); empty for an
// undated entry or a key that is not day.month.year.
std::string DayMonthEntry(std::string_view Entry) {
    const size_t Equals = Entry.find('=');
    if (Equals == std::string_view::npos) return {};
    const std::string_view Key = Entry.substr(0, Equals);
    const size_t First = Key.find('.');
    if (First == std::string_view::npos) return {};
    const size_t Second = Key.find('.', First + 1);
    // A key that ends at its second dot, such as "12.11.", has no year to take out.
    if (Second == std::string_view::npos || Second + 1 >= Key.size()) return {};
    std::string Result(Key.substr(0, Second + 1));
    Result.append(Entry.substr(Equals));
    return Result;
}

// Pairs entries with the unused old UIDs of the same key (KeyOf), each old UID in its order.
template <class TKeyOf>
void Pair(const std::vector<std::string_view>& Entries, std::vector<std::string>& Uids, std::vector<TOldUid>& Olds,
          TKeyOf KeyOf) {
    using TKey = decltype(KeyOf(std::string_view()));
    // Equal entries share a queue: with old UIDs a and b for the same text, the first such entry
    // gets a, the second b, and a third finds the queue used up and stays without.
    struct TQueue {
        std::vector<size_t> Olds;
        size_t Next = 0;
    };
    std::unordered_map<TKey, TQueue> ByKey;
    for (size_t K = 0; K < Olds.size(); ++K) {
        // A later pass is offered only what earlier passes left over.
        if (Olds[K].Used) continue;
        TKey Key = KeyOf(Olds[K].Entry);
        if (!Key.empty()) ByKey[std::move(Key)].Olds.push_back(K);
    }
    if (ByKey.empty()) return;
    for (size_t I = 0; I < Entries.size(); ++I) {
        if (!Uids[I].empty()) continue;
        const TKey Key = KeyOf(Entries[I]);
        if (Key.empty()) continue;
        auto It = ByKey.find(Key);
        if (It == ByKey.end() || It->second.Next == It->second.Olds.size()) continue;
        TOldUid& Old = Olds[It->second.Olds[It->second.Next++]];
        Old.Used = true;
        Uids[I] = Old.Uid;
    }
}

}  // namespace

std::string NewTaskUid() {
    static std::mt19937_64 Engine = [] {
        std::random_device Device;
        std::seed_seq Seed{Device(), Device(), Device(), Device(), Device(), Device(), Device(), Device()};
        return std::mt19937_64(Seed);
    }();
    uint64_t High = Engine(), Low = Engine();
    // Version 4 and the variant 10.
    High = (High & ~uint64_t(0xF000)) | 0x4000;
    // The top two bits of Low become 10, so the 17th digit is 8, 9, a or b.
    Low = (Low & ~(uint64_t(3) << 62)) | (uint64_t(2) << 62);
    std::string Uid;
    Uid.reserve(36);
    for (int I = 0; I < 32; ++I) {
        const uint64_t Word = I < 16 ? High : Low;
        // Digits come from the highest four bits down: I = 0 shifts by 60, I = 15 by 0, and I = 16
        // starts again at 60 in Low.
        const int Shift = 60 - 4 * (I % 16);
        if (I == 8 || I == 12 || I == 16 || I == 20) Uid += '-';
        Uid += Hex[(Word >> Shift) & 0xF];
    }
    return Uid;
}

namespace {

void AppendUidKey(std::string& Key, std::string_view Uid) {
    // A UID of ours needs no "%": in one piece.
    size_t Plain = 0;
    while (Plain < Uid.size() && !NeedsPercent(static_cast<unsigned char>(Uid[Plain]), Plain == 0)) ++Plain;
    Key.append(Uid.data(), Plain);
    // Starts at the first byte that needs escaping: "a=b" keeps "a" from above and becomes
    // "a%3db".
    for (size_t I = Plain; I < Uid.size(); ++I) {
        const unsigned char C = static_cast<unsigned char>(Uid[I]);
        if (!NeedsPercent(C, I == 0)) {
            Key += static_cast<char>(C);
            continue;
        }
        Key += '%';
        Key += Hex[C >> 4];
        Key += Hex[C & 0xF];
    }
}

}  // namespace

std::string TaskUidKey(std::string_view Uid) {
    std::string Key;
    Key.reserve(Uid.size());
    AppendUidKey(Key, Uid);
    return Key;
}

std::string TaskUidOfKey(std::string_view Key) {
    std::string Uid;
    Uid.reserve(Key.size());
    for (size_t I = 0; I < Key.size(); ++I) {
        // A "%" without two hex digits after it is kept as it stands, so a key edited by hand
        // still gives a UID.
        if (Key[I] == '%' && I + 2 < Key.size() && HexValue(Key[I + 1]) >= 0 && HexValue(Key[I + 2]) >= 0) {
            Uid += static_cast<char>(HexValue(Key[I + 1]) * 16 + HexValue(Key[I + 2]));
            I += 2;
            continue;
        }
        Uid += Key[I];
    }
    return Uid;
}

void TTaskUids::Assign(const std::vector<std::string_view>& Entries,
                       const std::vector<std::string_view>& SectionLines) {
    std::vector<TOldUid> Olds;
    Olds.reserve(SectionLines.size());
    std::unordered_set<std::string> Seen;
    for (std::string_view Line : SectionLines) {
        const size_t Equals = Line.find('=');
        // The first "=" is the separator, since the key escapes its own; the entry after it may
        // hold more of them.
        if (Equals == 0 || Equals == std::string_view::npos) continue;
        std::string Uid = TaskUidOfKey(Line.substr(0, Equals));
        // The first line with a UID wins; a repeated one would give two tasks the same UID.
        if (!Seen.insert(Uid).second) continue;
        Olds.push_back({std::move(Uid), Line.substr(Equals + 1)});
    }
    Uids_.assign(Entries.size(), std::string());
    // Exact matches go first, so that a changed year cannot take the UID of an unchanged task.
    // With a for "12.11.2023=Kokous" and b for "12.11.2024=Kokous", the entries of 2024 and 2025
    // get b here and a in the next pass.
    Pair(Entries, Uids_, Olds, [](std::string_view Entry) { return Entry; });
    Pair(Entries, Uids_, Olds, DayMonthEntry);
    for (std::string& Uid : Uids_)
        if (Uid.empty()) Uid = NewTaskUid();
}

void TTaskUids::Assign(const std::vector<std::string>& Entries, const std::vector<std::string>& SectionLines) {
    // The temporary vectors of views last until the call returns, and the UIDs are stored as
    // strings of their own.
    Assign(std::vector<std::string_view>(Entries.begin(), Entries.end()),
           std::vector<std::string_view>(SectionLines.begin(), SectionLines.end()));
}

void TTaskUids::Insert(int32_t Index) { Insert(Index, NewTaskUid()); }

void TTaskUids::Insert(int32_t Index, std::string Uid) {
    // An index out of range goes to the nearer end: -1 inserts at the front.
    const size_t At = static_cast<size_t>(std::clamp(Index, 0, Count()));
    Uids_.insert(Uids_.begin() + static_cast<std::ptrdiff_t>(At), std::move(Uid));
}

// Returns the UID so that a caller can insert it again elsewhere; an index out of range changes
// nothing and returns an empty string.
std::string TTaskUids::Remove(int32_t Index) {
    if (Index < 0 || Index >= Count()) return {};
    std::string Uid = std::move(Uids_[static_cast<size_t>(Index)]);
    Uids_.erase(Uids_.begin() + Index);
    return Uid;
}

namespace {

bool IsPlainKey(std::string_view Uid) {
    for (size_t I = 0; I < Uid.size(); ++I)
        if (NeedsPercent(static_cast<unsigned char>(Uid[I]), I == 0)) return false;
    return true;
}

std::string SectionLine(const std::string& Uid, const std::string& Entry) {
    std::string Line;
    Line.reserve(Uid.size() + 1 + Entry.size());
    AppendUidKey(Line, Uid);
    Line += '=';
    Line += Entry;
    return Line;
}

// Whether the line is the one for the UID and the entry.
bool IsSectionLine(const std::string& Line, const std::string& Uid, const std::string& Entry) {
    // The length test comes first: it is cheap, and it guarantees that the byte at Uid.size()
    // exists.
    if (Line.size() != Uid.size() + 1 + Entry.size() || Line[Uid.size()] != '=') return false;
    if (Line.compare(0, Uid.size(), Uid) != 0 || Line.compare(Uid.size() + 1, Entry.size(), Entry) != 0) return false;
    // The UID as it stands is its key only when no byte of it needed "%".
    return IsPlainKey(Uid);
}

}  // namespace

std::vector<std::string> TTaskUids::SectionLines(const std::vector<std::string>& Entries) const {
    std::vector<std::string> Lines;
    UpdateSectionLines(Entries, Lines);
    return Lines;
}

// Rebuilds only lines that no longer fit, so passing the previous result back saves work; an
// insertion in the middle still rebuilds the lines that shifted, unless they happen to match.
void TTaskUids::UpdateSectionLines(const std::vector<std::string>& Entries, std::vector<std::string>& Lines) const {
    const size_t N = std::min(Uids_.size(), Entries.size());
    // Lines added here are empty and never match, as a valid line holds at least "=".
    Lines.resize(N);
    for (size_t I = 0; I < N; ++I)
        if (!IsSectionLine(Lines[I], Uids_[I], Entries[I])) Lines[I] = SectionLine(Uids_[I], Entries[I]);
}

void PutTaskUidSection(TMemIniFile& Ini, std::vector<std::string> Lines) {
    // Erased even when there are no lines, so that the UIDs of removed tasks do not stay behind.
    Ini.EraseSection(TaskUidSection);
    if (!Lines.empty()) Ini.AppendSection(TaskUidSection, std::move(Lines));
}
