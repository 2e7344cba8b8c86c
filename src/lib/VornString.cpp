// VornString: strings: Nordic upper case, comparison, searching and cutting, fields, first words.
#include "lib/VornString.h"

#include <array>
#include <cstdlib>

namespace {
// Works on texts as plain bytes: upper-casing, comparing, searching, cutting and splitting. One
// table of letter pairs feeds a 256-entry map, built at first use, and MakeUpper, SameTextNoCase
// and FindOccurrence all look bytes up in it, so they agree on what counts as the same letter.
// Positions given by callers count from 1 and are worked out in 64 bits before they become
// indexes. NthField and SplitFirstWord take texts apart in a single forward pass.
constexpr char CaseLetterBytes[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "\xC5\xC4\xD6\xDC\xC9\xC6\xC7\xD1"  // Windows Å Ä Ö Ü É Æ Ç Ñ
    "\x8F\x8E\x99\x9A\x90\x92\x80\xA5"  // DOS Å Ä Ö Ü É Æ Ç Ñ
    "abcdefghijklmnopqrstuvwxyz"
    "\xE5\xE4\xF6\xFC\xE9\xE6\xE7\xF1"
    "\x86\x84\x94\x81\x82\x91\x87\xA4";
// Leaves out the zero byte that ends the literal.
constexpr size_t CaseLetterCount = sizeof(CaseLetterBytes) - 1;
static_assert(CaseLetterCount == 84, "42 capitals and 42 small letters");

// Byte -> its capital, built once from the letter table (the first place of a byte counts).
struct TUpperMap {
    std::array<unsigned char, 256> Map{};
    TUpperMap() {
        // Each byte starts as its own capital, so bytes outside the table pass through unchanged.
        for (int I = 0; I < 256; ++I) Map[I] = static_cast<unsigned char>(I);
        std::array<bool, 256> Seen{};
        for (size_t P = 0; P < CaseLetterCount; ++P) {
            auto Ch = static_cast<unsigned char>(CaseLetterBytes[P]);
            if (Seen[Ch]) continue;
            Seen[Ch] = true;
            // Small letters begin at index 42, in the order of the capitals: "a" at 42 takes "A"
            // at 0. Reordering one half alone would break the pairs.
            if (P >= 42) Map[Ch] = static_cast<unsigned char>(CaseLetterBytes[P - 42]);
        }
    }
};

// A local static is built on the first call, so the map is ready even for code that runs during
// the start-up of other globals.
const TUpperMap& UpperMap() {
    static const TUpperMap M;
    return M;
}

bool IsBlank(char Ch) { return Ch == '\t' || Ch == ' '; }
}  // namespace

const std::string CaseLetters(CaseLetterBytes, CaseLetterCount);

std::string TrimLeadingBlanks(const std::string& Text) {
    size_t I = 0;
    while (I < Text.size() && IsBlank(Text[I])) ++I;
    return Text.substr(I);
}

std::string UpperText(const std::string& Text) {
    std::string Result(Text);
    MakeUpper(Result);
    return Result;
}

void MakeUpper(std::string& Text) {
    const auto& Map = UpperMap().Map;
    // The unsigned cast matters: where char is signed, bytes above 127 would index before the map.
    for (char& Ch : Text) Ch = static_cast<char>(Map[static_cast<unsigned char>(Ch)]);
}

bool SameTextNoCase(const std::string& A, const std::string& B) {
    // Mapping is byte for byte, so texts of different length cannot match, and the loop may index
    // B by A's length.
    if (A.size() != B.size()) return false;
    const auto& Map = UpperMap().Map;
    for (size_t I = 0; I < A.size(); ++I)
        if (Map[static_cast<unsigned char>(A[I])] != Map[static_cast<unsigned char>(B[I])]) return false;
    return true;
}

std::string CharString(char Ch, int32_t Count) {
    return Count <= 0 ? std::string() : std::string(static_cast<size_t>(Count), Ch);
}

std::string Spaces(int32_t Count) { return CharString(' ', Count); }

bool FindOccurrence(const std::string& Sought, const std::string& Searched, int32_t Count, int32_t Start,
                    bool CaseSensitive, int32_t& Position) {
    Position = 0;
    const int64_t Len = static_cast<int64_t>(Searched.size());
    const int64_t SoughtLen = static_cast<int64_t>(Sought.size());
    // A negative Start is added to the length without the extra 1 that CopyPart adds: with 5
    // characters, -1 means position 4 here and 5 there.
    int64_t From = Start == 0 ? 1 : (Start < 0 ? Start + Len : Start);
    // A start that lands before the text: the candidates begin at its first character.
    if (From < 1) From = 1;
    const int64_t Wanted = Count == 0 ? 1 : std::llabs(static_cast<int64_t>(Count));
    // The last position where Sought still fits; below 1 when Sought is the longer text, so
    // neither loop runs. An empty Sought matches at each candidate, up to Len + 1.
    const int64_t LastCandidate = Len - SoughtLen + 1;
    const auto& Map = UpperMap().Map;
    const auto Matches = [&](int64_t P) {
        const char* Piece = Searched.data() + (P - 1);
        for (int64_t I = 0; I < SoughtLen; ++I) {
            auto A = static_cast<unsigned char>(Piece[I]);
            auto B = static_cast<unsigned char>(Sought[static_cast<size_t>(I)]);
            if (CaseSensitive ? A != B : Map[A] != Map[B]) return false;
        }
        return true;
    };
    int64_t Found = 0;
    if (Count >= 0) {
        for (int64_t P = From; P <= LastCandidate; ++P)
            if (Matches(P) && ++Found == Wanted) {
                Position = static_cast<int32_t>(P);
                return true;
            }
    } else {
        // From remains the lower bound when searching from the back: "ab" in "abab" with Count -1
        // is found at 3, but not when Start is 4.
        for (int64_t P = LastCandidate; P >= From; --P)
            if (Matches(P) && ++Found == Wanted) {
                Position = static_cast<int32_t>(P);
                return true;
            }
    }
    return false;
}

std::string CopyPart(const std::string& Text, int32_t Start, int32_t Length) {
    const int64_t Len = static_cast<int64_t>(Text.size());
    int64_t S = Start == 0 ? 1 : (Start < 0 ? Start + Len + 1 : Start);
    // For "abcde" with Start 2 and Length -1 this gives 5 - 2 - 1 + 1 = 3, the piece "bcd".
    int64_t L = Length == 0 ? Len - S + 1 : (Length < 0 ? Len - S + Length + 1 : Length);
    if (S < 1) S = 1;
    if (S > Len || L <= 0) return std::string();
    if (L > Len - S + 1) L = Len - S + 1;
    return Text.substr(static_cast<size_t>(S - 1), static_cast<size_t>(L));
}

std::string NthField(const std::string& Text, char Separator, int32_t N) {
    if (N <= 0) return std::string();
    std::string Result;
    const size_t Len = Text.size();
    int32_t Field = 1;
    size_t FieldStart = 0;  // 0-based index of the current field's first unquoted character
    bool InQuotes = false;
    const auto Take = [&](size_t End) {  // characters FieldStart .. End-1 of field N
        if (Field == N && End > FieldStart) Result.append(Text, FieldStart, End - FieldStart);
    };
    // In a,"b,c",d field 2 is b,c: the quote at the field's start switches InQuotes on, so the
    // inner comma is an ordinary character.
    for (size_t I = 0; I < Len; ++I) {
        const char Ch = Text[I];
        if (InQuotes) {
            if (Ch == '"') {
                Take(I);
                FieldStart = I + 1;
                InQuotes = false;
            }
        } else if (Ch == '"' && I == FieldStart) {
            // Two quotes in a row: the first closed the part before, together they stand for one.
            if (I > 0 && Text[I - 1] == '"' && Field == N) Result += '"';
            // Only a quote standing at FieldStart opens a quoted part; one after unquoted text, as
            // in a"b, is kept as a character.
            FieldStart = I + 1;
            InQuotes = true;
        } else if (Ch == Separator) {
            if (Field == N) {
                Take(I);
                return Result;
            }
            // Skipping the run leaves one separator, but a leading space still ends an empty first
            // field: " a b" has "a" as field 2.
            if (Separator == ' ')
                while (I + 1 < Len && Text[I + 1] == ' ') ++I;
            ++Field;
            FieldStart = I + 1;
        }
    }
    if (Field < N) return std::string();
    // The last field has no separator behind it; a quoted part left open also ends here and runs
    // to the end of the text.
    Take(Len);
    return Result;
}

// A Text that begins with a blank gives an empty Word, and its leading blanks are dropped from the
// rest.
void SplitFirstWord(std::string& Text, std::string& Word) {
    size_t I = 0;
    while (I < Text.size() && !IsBlank(Text[I])) ++I;
    if (I == Text.size()) {
        Word = Text;
        Text.clear();
        return;
    }
    Word = Text.substr(0, I);
    Text = TrimLeadingBlanks(Text.substr(I + 1));
}
