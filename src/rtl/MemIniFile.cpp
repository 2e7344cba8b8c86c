// MemIniFile: the in-memory INI image of the data file, read whole and written back whole.
#include "rtl/MemIniFile.h"

#include "rtl/FileImage.h"
#include "rtl/SafeWrite.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Small letter of code page 1252 for a capital, the character itself otherwise.
unsigned char FoldCase(unsigned char C) {
    if (C >= 'A' && C <= 'Z') return static_cast<unsigned char>(C + 32);
    if (C >= 0xC0 && C <= 0xDE && C != 0xD7) return static_cast<unsigned char>(C + 32);
    switch (C) {
        case 0x8A: return 0x9A;  // Š
        case 0x8C: return 0x9C;  // Œ
        case 0x8E: return 0x9E;  // Ž
        case 0x9F: return 0xFF;  // Ÿ
        default: return C;
    }
}

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// The name as sections are matched: every letter folded to its small form.
std::string FoldedName(const std::string& Name) {
    std::string Folded(Name);
    for (char& C : Folded) C = static_cast<char>(FoldCase(static_cast<unsigned char>(C)));
    return Folded;
}

// The section name of a section line: "[", name, "]", with blanks allowed before and after, and
// after them a comment: the first ";" that follows the "]" and its blanks ends the section line.
// A ";" inside the brackets belongs to the name.
bool SectionNameOf(const std::string& Line, std::string& Name) {
    size_t First = 0;
    while (First < Line.size() && IsBlank(Line[First])) ++First;
    if (First == Line.size() || Line[First] != '[') return false;
    for (size_t End = First;;) {
        End = Line.find(';', End + 1);
        if (End == std::string::npos) End = Line.size();
        size_t Last = End;
        while (IsBlank(Line[Last - 1])) --Last;
        if (Last - First >= 2 && Line[Last - 1] == ']') {
            Name.assign(Line, First + 1, Last - First - 2);
            return true;
        }
        if (End == Line.size()) return false;
    }
}

// The UTF-8 byte-order mark that some editors put at the start of a text file.
constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

[[noreturn]] void RaiseOpenError(const std::string& FileName) { throw EFOpenError("Cannot open file " + FileName); }

// The start of the first line from P on (P starts a line) whose first non-blank is "[", the only
// lines that can be section lines; End when there is none. Begin: where the text's lines begin.
const char* NextSectionLine(const char* P, const char* End, const char* Begin) {
    while (P < End) {
        const void* Found = std::memchr(P, '[', static_cast<size_t>(End - P));
        if (!Found) return End;
        const char* Bracket = static_cast<const char*>(Found);
        const char* Line = Bracket;
        while (Line > Begin && IsBlank(Line[-1])) --Line;
        if (Line == Begin || Line[-1] == '\n' || Line[-1] == '\r') return Line;
        P = Bracket + 1;
    }
    return End;
}

// Passes every line of the text that the reading rules do not skip at once (after the byte-order
// mark; not empty, not a comment) to Each as [Start, End). An Each that gives a Boolean may pass
// over the lines that follow up to the next line that can be a section line, by giving true.
template <class TEach>
void ForEachTextLine(const std::string& Bytes, TEach&& Each) {
    const char* P = Bytes.data();
    const char* End = P + Bytes.size();
    if (Bytes.compare(0, 3, ByteOrderMark) == 0) P += 3;
    const char* const Begin = P;
    // The next LF, searched again only once passed, so that lines ended by a lone CR cost no
    // search to the file's end each.
    const char* Lf = nullptr;
    while (P < End) {
        const char* Start = P;
        // The line ends at the first CR or LF (both searched a block at a time: the save reads
        // every line of a large file).
        if (!Lf || Lf < P) {
            const void* Found = std::memchr(P, '\n', static_cast<size_t>(End - P));
            Lf = Found ? static_cast<const char*>(Found) : End;
        }
        const char* Stop = Lf;
        const void* Cr = std::memchr(P, '\r', static_cast<size_t>(Stop - P));
        P = Cr ? static_cast<const char*>(Cr) : Stop;
        const char* LineEnd = P;
        if (P < End) {
            if (*P == '\r' && P + 1 < End && P[1] == '\n') ++P;
            ++P;
        }
        if (LineEnd == Start || *Start == ';') continue;
        if constexpr (std::is_same_v<decltype(Each(Start, LineEnd)), bool>) {
            // True: the lines up to the next section line are not wanted.
            if (Each(Start, LineEnd)) P = NextSectionLine(P, End, Begin);
        } else {
            Each(Start, LineEnd);
        }
    }
}

// The section name of a line given as [Start, End), as SectionNameOf reads it.
bool SectionNameOf(const char* Start, const char* End, std::string& Name) {
    if (Start == End) return false;
    // Only a line whose first non-blank is "[" can be a section line; the others are not copied.
    const char* First = Start;
    while (First < End && IsBlank(*First)) ++First;
    if (First == End || *First != '[') return false;
    return SectionNameOf(std::string(Start, End), Name);
}

}  // namespace

bool ReadWholeFile(const std::string& FileName, std::string& Bytes, TFileIdentity* Identity) {
    Bytes.clear();
    if (FileName.empty()) return false;
    int Fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        RaiseOpenError(FileName);
    }
    struct stat St;
    if (fstat(Fd, &St) != 0) {
        close(Fd);
        RaiseOpenError(FileName);
    }
    if (S_ISDIR(St.st_mode)) {
        close(Fd);
        return false;
    }
    if (Identity) *Identity = TFileIdentity::FromStat(St);
    // Straight into the string, as large as the file says; a file that grows meanwhile is read
    // to its end all the same.
    size_t Have = 0;
    Bytes.resize(St.st_size > 0 ? static_cast<size_t>(St.st_size) : 0);
    char Buf[65536];
    for (;;) {
        const bool Room = Have < Bytes.size();
        ssize_t N = Room ? read(Fd, &Bytes[Have], Bytes.size() - Have) : read(Fd, Buf, sizeof Buf);
        if (N < 0) {
            if (errno == EINTR) continue;
            close(Fd);
            Bytes.clear();
            RaiseOpenError(FileName);
        }
        if (N == 0) break;
        if (!Room) {
            Bytes.resize(Have);
            Bytes.append(Buf, static_cast<size_t>(N));
        }
        Have += static_cast<size_t>(N);
    }
    Bytes.resize(Have);
    close(Fd);
    return true;
}

namespace {

// A file that holds a NUL byte is no text: EFOpenError, as for a file that cannot be read.
void RefuseNul(const std::string& FileName, const std::string& Bytes) {
    if (std::memchr(Bytes.data(), '\0', Bytes.size()) != nullptr) RaiseOpenError(FileName);
}

}  // namespace

bool ReadIniBytes(const std::string& FileName, std::string& Bytes, TFileIdentity* Identity) {
    if (!ReadWholeFile(FileName, Bytes, Identity)) return false;
    RefuseNul(FileName, Bytes);
    return true;
}

TMemIniFile::TMemIniFile(const std::string& FileName) : FileName_(FileName) {
    std::string Bytes;
    if (ReadIniBytes(FileName, Bytes)) SetText(Bytes);
}

TMemIniFile::TMemIniFile(const std::string& FileName, const std::vector<std::string>& LeftOut) : FileName_(FileName) {
    std::string Bytes;
    if (ReadIniBytes(FileName, Bytes)) SetText(Bytes, LeftOut);
}

bool ReadIniSection(const std::string& FileName, const std::string& Section, std::string& Bytes,
                    std::vector<std::string_view>& Lines) {
    Lines.clear();
    // The bytes the start's settings reads kept of this very file are taken over, not read again.
    if (TakeFileImage(FileName, Bytes)) {
        RefuseNul(FileName, Bytes);
    } else if (!ReadIniBytes(FileName, Bytes)) {
        return false;
    }
    IniSectionOf(Bytes, Section, Lines);
    return true;
}

void IniSectionOf(const std::string& Bytes, const std::string& Section, std::vector<std::string_view>& Lines) {
    Lines.clear();
    // Room for the lines of a usual data file (entries of 16 bytes or more with their line
    // ends), so that the list seldom grows; a file of shorter lines grows it a few times.
    Lines.reserve(Bytes.size() / 16 + 1);
    bool Inside = false;
    std::string Name;
    ForEachTextLine(Bytes, [&](const char* Start, const char* End) {
        if (SectionNameOf(Start, End, Name))
            Inside = TMemIniFile::SameSectionName(Name, Section);
        else if (Inside)
            Lines.emplace_back(Start, static_cast<size_t>(End - Start));
    });
}

bool TMemIniFile::SameSectionName(const std::string& A, const std::string& B) {
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < A.size(); ++I)
        if (FoldCase(static_cast<unsigned char>(A[I])) != FoldCase(static_cast<unsigned char>(B[I]))) return false;
    return true;
}

TMemIniFile::TSection* TMemIniFile::Find(const std::string& Section) {
    auto It = Index_.find(FoldedName(Section));
    return It == Index_.end() ? nullptr : &Sections_[It->second];
}

const TMemIniFile::TSection* TMemIniFile::Find(const std::string& Section) const {
    auto It = Index_.find(FoldedName(Section));
    return It == Index_.end() ? nullptr : &Sections_[It->second];
}

void TMemIniFile::Clear() {
    Sections_.clear();
    Index_.clear();
}

void TMemIniFile::Reindex() {
    Index_.clear();
    for (size_t I = 0; I < Sections_.size(); ++I) Index_.emplace(FoldedName(Sections_[I].Name), I);
}

void TMemIniFile::AddLine(TSection*& Current, std::string&& Line) {
    if (Line.empty() || Line.front() == ';') return;
    std::string Name;
    if (SectionNameOf(Line, Name)) {
        auto Placed = Index_.emplace(FoldedName(Name), Sections_.size());
        if (Placed.second) Sections_.push_back({std::move(Name), {}});
        Current = &Sections_[Placed.first->second];
        return;
    }
    if (Current) Current->Lines.push_back(std::move(Line));
}

void TMemIniFile::SetText(const std::string& Bytes) { SetText(Bytes, {}); }

void TMemIniFile::SetText(const std::string& Bytes, const std::vector<std::string>& LeftOut) {
    Clear();
    TSection* Current = nullptr;
    bool Skipping = false;
    std::string Name;
    ForEachTextLine(Bytes, [&](const char* Start, const char* End) {
        if (!LeftOut.empty() && SectionNameOf(Start, End, Name)) {
            Skipping = false;
            for (const std::string& Out : LeftOut) Skipping = Skipping || SameSectionName(Name, Out);
            // A section left out: its lines are passed over up to the next section line.
            if (Skipping) return true;
        } else if (Skipping) {
            return true;
        }
        AddLine(Current, std::string(Start, End));
        return false;
    });
}

void TMemIniFile::SetStrings(const std::vector<std::string>& List) {
    Clear();
    TSection* Current = nullptr;
    for (const auto& Line : List) AddLine(Current, std::string(Line));
}

void TMemIniFile::ReadSectionValues(const std::string& Section, std::vector<std::string>& Strings) const {
    Strings.clear();
    if (const TSection* S = Find(Section)) Strings = S->Lines;
}

void TMemIniFile::ReadSections(std::vector<std::string>& Names) const {
    Names.clear();
    for (const auto& S : Sections_) Names.push_back(S.Name);
}

void TMemIniFile::EraseSection(const std::string& Section) {
    auto It = Index_.find(FoldedName(Section));
    if (It == Index_.end()) return;
    Sections_.erase(Sections_.begin() + static_cast<std::ptrdiff_t>(It->second));
    // The sections after it moved one place up.
    Reindex();
}

std::vector<std::string> TMemIniFile::TakeSection(const std::string& Section) {
    auto It = Index_.find(FoldedName(Section));
    if (It == Index_.end()) return {};
    auto Place = Sections_.begin() + static_cast<std::ptrdiff_t>(It->second);
    std::vector<std::string> Lines = std::move(Place->Lines);
    Sections_.erase(Place);
    // The sections after it moved one place up.
    Reindex();
    return Lines;
}

void TMemIniFile::AppendSection(const std::string& Section, std::vector<std::string> Lines) {
    if (TSection* S = Find(Section)) {
        for (auto& L : Lines) S->Lines.push_back(std::move(L));
        return;
    }
    Index_.emplace(FoldedName(Section), Sections_.size());
    Sections_.push_back({Section, std::move(Lines)});
}

void TMemIniFile::GetStrings(std::vector<std::string>& List) const {
    List.clear();
    for (const auto& S : Sections_) {
        List.push_back("[" + S.Name + "]");
        List.insert(List.end(), S.Lines.begin(), S.Lines.end());
        List.emplace_back();
    }
}

std::string TMemIniFile::Text() const {
    size_t Size = 0;
    for (const auto& S : Sections_) {
        Size += S.Name.size() + 6;
        for (const auto& L : S.Lines) Size += L.size() + 2;
    }
    std::string Result;
    Result.reserve(Size);
    for (const auto& S : Sections_) {
        Result += '[';
        Result += S.Name;
        Result += "]\r\n";
        for (const auto& L : S.Lines) {
            Result += L;
            Result += "\r\n";
        }
        Result += "\r\n";
    }
    return Result;
}

void TMemIniFile::UpdateFile() const {
    if (!SafeWriteFile(FileName_, Text())) throw EFCreateError("Cannot create file " + FileName_);
}
