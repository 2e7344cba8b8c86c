// VornIni: the program's own INI reader and writer, which keeps every line it does not touch.
#include "lib/VornIni.h"

#include "lib/VornFiles.h"
#include "lib/VornStrNum.h"
#include "lib/VornString.h"
#include "rtl/FileImage.h"
#include "rtl/SafeWrite.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr char EndOfFile = 26;  // Ctrl+Z: the reading ends here

void RaiseIoError(int Code) { throw EInOutError("I/O error " + std::to_string(Code)); }

// Opens an existing file for reading; -1 when it cannot be opened (a folder cannot).
int OpenForReading(const std::string& Name) {
    int Fd = open(Name.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0) return -1;
    struct stat St;
    if (fstat(Fd, &St) != 0 || S_ISDIR(St.st_mode)) {
        close(Fd);
        return -1;
    }
    return Fd;
}

// The whole file at once; a read that fails after the open raises the input/output error.
std::string ReadAll(int Fd) {
    std::string Bytes;
    struct stat St;
    if (fstat(Fd, &St) == 0 && St.st_size > 0) Bytes.reserve(static_cast<size_t>(St.st_size));
    char Buf[65536];
    for (;;) {
        ssize_t N = read(Fd, Buf, sizeof(Buf));
        if (N == 0) break;
        if (N < 0) {
            if (errno == EINTR) continue;
            int Code = errno;
            close(Fd);
            RaiseIoError(Code);
        }
        Bytes.append(Buf, static_cast<size_t>(N));
    }
    close(Fd);
    return Bytes;
}

// An existing file that may not be written keeps its contents: the text's create-or-truncate
// would fail there, and a rename would otherwise replace it anyway. No write bit at all counts
// as read-only also for a user whom access() lets write everything.
bool ReadOnlyFile(const std::string& Name) {
    struct stat St;
    if (stat(Name.c_str(), &St) != 0) return false;
    return access(Name.c_str(), W_OK) != 0 || (St.st_mode & 0222) == 0;
}

// Position (0-based) of the first "=" when at least one character stands before it, else npos.
size_t KeyEnd(const std::string& Row) {
    size_t Eq = Row.find('=');
    return Eq == 0 ? std::string::npos : Eq;
}

bool KeyIs(const std::string& Row, size_t Eq, const std::string& Key) {
    return Eq == Key.size() && SameTextNoCase(Row.substr(0, Eq), Key);
}

// The file's bytes: the image kept at start when the file is unchanged (FileImage.h), else read
// now (and kept while the start keeps images); null when it cannot be opened (missing, a folder)
// even at a second try; a read that fails after the open raises the input/output error.
// Kept, when given, tells whether the bytes are the kept image, which later reads share.
std::shared_ptr<const std::string> FileBytes(const std::string& Name, bool* Kept = nullptr) {
    if (Kept) *Kept = false;
    if (std::shared_ptr<const std::string> Image = KeptFileImage(Name)) {
        if (Kept) *Kept = true;
        return Image;
    }
    int Fd = OpenForReading(Name);
    if (Fd < 0) Fd = OpenForReading(Name);  // once more at once
    if (Fd < 0) return nullptr;
    const TFileIdentity Identity = TFileIdentity::OfDescriptor(Fd);
    std::string Bytes = ReadAll(Fd);
    if (!Identity.Exists) return std::make_shared<const std::string>(std::move(Bytes));
    if (Kept) *Kept = KeepingFileImages();
    return KeepFileImage(Name, Identity, std::move(Bytes));
}

// The file's bytes for a lone read or write: one that cannot be opened reads as empty.
std::shared_ptr<const std::string> SettingsBytes(const std::string& Name, bool* Kept = nullptr) {
    std::shared_ptr<const std::string> Bytes = FileBytes(Name, Kept);
    return Bytes ? Bytes : std::make_shared<const std::string>();
}

// The first line at or after From (below End) that begins with "[": a line begins at the start,
// after a CR, or after a CR LF (a lone LF is a character); npos when there is none.
size_t HeaderLineFrom(const std::string& Bytes, size_t From, size_t End) {
    for (size_t At = From; At < End;) {
        const void* Found = std::memchr(Bytes.data() + At, '[', End - At);
        if (!Found) return std::string::npos;
        At = static_cast<size_t>(static_cast<const char*>(Found) - Bytes.data());
        if (At == 0 || Bytes[At - 1] == '\r' || (Bytes[At - 1] == '\n' && At >= 2 && Bytes[At - 2] == '\r')) return At;
        ++At;
    }
    return std::string::npos;
}

// Where the reading of the bytes ends: at the first code 26, else at their end.
size_t ReadingEnd(const std::string& Bytes) {
    const size_t End = Bytes.find(EndOfFile);
    return End == std::string::npos ? Bytes.size() : End;
}

// The reading's end and the header lines of the kept image, found as the lookups pass over it:
// at start the settings file may be the data file with all the tasks, and each lookup would
// otherwise pass over every task line again (for the end, and for a section that is not there).
// Each thread keeps its own, for one image at a time; the image is only watched (a weak
// pointer), so the task load can still take its bytes.
struct THeaderIndex {
    std::weak_ptr<const std::string> Image;
    size_t End = std::string::npos;  // not yet known
    std::vector<size_t> Starts;      // every header line's start below Scanned, in order
    size_t Scanned = 0;

    size_t EndOf(const std::string& Bytes) {
        if (End == std::string::npos) End = ReadingEnd(Bytes);
        return End;
    }

    // Moves Pos to the first header line at or after it; false when there is none below Limit
    // (the reading's end).
    bool Next(const std::string& Bytes, size_t Limit, size_t& Pos) {
        const auto Known = std::lower_bound(Starts.begin(), Starts.end(), Pos);
        if (Known != Starts.end()) {
            Pos = *Known;
            return true;
        }
        while (Scanned < Limit) {
            const size_t At = HeaderLineFrom(Bytes, Scanned, Limit);
            if (At == std::string::npos) break;
            Starts.push_back(At);
            Scanned = At + 1;
            if (At >= Pos) {
                Pos = At;
                return true;
            }
        }
        Scanned = Limit;
        return false;
    }
};

// The index of the image when it is the kept one, else none (and a former index let go).
THeaderIndex* HeaderIndexOf(const std::shared_ptr<const std::string>& Image, bool Kept) {
    thread_local THeaderIndex Index;
    const bool Same = !Index.Image.owner_before(Image) && !Image.owner_before(Index.Image);
    if (!Kept) {
        if (!Same && !Index.Starts.empty()) Index = THeaderIndex();
        return nullptr;
    }
    if (!Same) {
        Index = THeaderIndex();
        Index.Image = Image;
    }
    return &Index;
}

// The lines of bytes read as Load splits them, one by one (false after the last), viewed in place.
class TLineViews {
public:
    explicit TLineViews(const std::string& Bytes, THeaderIndex* Index = nullptr)
        : Bytes_(Bytes), Index_(Index), End_(Index ? Index->EndOf(Bytes) : ReadingEnd(Bytes)) {}
    // With HeaderOnly, the lines that do not begin with "[" are passed over, found a block at a
    // time (or in the image's index of its header lines).
    bool operator()(std::string_view& Text, bool HeaderOnly = false) {
        if (HeaderOnly && Pos_ < End_) {
            bool Found;
            if (Index_) {
                Found = Index_->Next(Bytes_, End_, Pos_);
            } else {
                Pos_ = HeaderLineFrom(Bytes_, Pos_, End_);
                Found = Pos_ != std::string::npos;
            }
            if (!Found) {
                Pos_ = End_;
                return false;
            }
        }
        if (Pos_ >= End_) return false;
        size_t Cr = Bytes_.find('\r', Pos_);
        if (Cr == std::string::npos || Cr > End_) Cr = End_;
        Text = std::string_view(Bytes_).substr(Pos_, Cr - Pos_);
        Pos_ = Cr + 1;
        if (Pos_ < End_ && Bytes_[Pos_] == '\n') ++Pos_;  // LF after CR belongs to the line end
        return true;
    }

private:
    const std::string& Bytes_;
    THeaderIndex* Index_;
    size_t End_ = 0;
    size_t Pos_ = 0;
};
}  // namespace

void TIniFile::Open(const std::string& AFileName) {
    FileName = AFileName.empty() ? SettingsFileName : AFileName;
    Lines.Init();
    Load();
}

void TIniFile::Load() {
    Lines.Done();
    Lines.Init();
    Tail_.clear();
    Modified = false;
    Unreadable_ = false;
    const std::shared_ptr<const std::string> Image = FileBytes(FileName);
    if (!Image) {
        // Reads as an empty file; one that is there all the same is never replaced by these lines.
        struct stat St;
        Unreadable_ = stat(FileName.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
        return;
    }
    const std::string& Bytes = *Image;

    size_t End = Bytes.find(EndOfFile);
    if (End == std::string::npos)
        End = Bytes.size();
    else
        Tail_ = Bytes.substr(End);
    size_t Pos = 0;
    while (Pos < End) {
        size_t Cr = Bytes.find('\r', Pos);
        if (Cr == std::string::npos || Cr > End) Cr = End;
        Lines.Append(Bytes.substr(Pos, Cr - Pos));
        Pos = Cr + 1;
        if (Pos < End && Bytes[Pos] == '\n') ++Pos;  // LF after CR belongs to the line end
    }
}

void TIniFile::Save() {
    if (!Modified) return;
    if (FileName.empty() || Unreadable_ || ReadOnlyFile(FileName)) return;
    size_t Size = Tail_.size();
    for (TListaRivi* Row = Lines.First; Row; Row = Row->Next) Size += Row->Text.size() + 2;
    std::string Bytes;
    Bytes.reserve(Size);
    Lines.Current = nullptr;
    while (TListaRivi* Row = Lines.MoveForward(1)) {
        Bytes += Row->Text;
        Bytes += "\r\n";
    }
    Bytes += Tail_;
    // A failed write leaves the old file whole; the change stays pending and nothing is reported.
    if (SafeWriteFile(FileName, Bytes)) Modified = false;
}

void TIniFile::Close() {
    Save();
    Lines.Done();
    Tail_.clear();
    Unreadable_ = false;
}

bool TIniFile::IsSectionHeader(const std::string& Line) {
    return Line.size() >= 3 && Line[0] == '[' && Line.find(']') != std::string::npos;
}

namespace {

// The value of Key in Section among the lines that Next gives one by one (false after the last):
// the first key of that name below the section's header, up to the next header.
// Next(Text, HeaderOnly) may pass over lines that cannot be a section's header when HeaderOnly.
template <class TNext>
bool FindValue(const std::string& Section, const std::string& Key, TNext&& Next, std::string& Value) {
    const std::string Header = "[" + Section + "]";
    bool Inside = false;
    std::string_view Text;
    while (Next(Text, !Inside)) {
        if (Text.empty() || Text[0] == ';') continue;
        if (!Inside) {
            Inside = Text.size() == Header.size() && SameTextNoCase(std::string(Text), Header);
            continue;
        }
        if (Text.size() >= 3 && Text[0] == '[' && Text.find(']') != std::string_view::npos) break;
        size_t Eq = Text.find('=');
        if (Eq != 0 && Eq != std::string_view::npos && Eq == Key.size() &&
            SameTextNoCase(std::string(Text.substr(0, Eq)), Key)) {
            Value.assign(Text.substr(Eq + 1));
            return true;
        }
    }
    return false;
}

}  // namespace

bool TIniFile::ReadString(const std::string& Section, const std::string& Key, const std::string& Default,
                          std::string& Value) {
    TListaRivi* Row = Lines.First;
    auto Next = [&Row](std::string_view& Text, bool /*HeaderOnly*/) {
        if (!Row) return false;
        Text = Row->Text;
        Row = Row->Next;
        return true;
    };
    if (FindValue(Section, Key, Next, Value)) return true;
    Value = Default;
    return false;
}

bool TIniFile::ReadInteger(const std::string& Section, const std::string& Key, int32_t Default, int32_t& Value) {
    std::string Text;
    bool Found = ReadString(Section, Key, IntToText(Default), Text);
    Value = TextToInt(Text);
    return Found;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Key, const std::string& Value) {
    const std::string NewLine = Key + "=" + Value;
    const std::string Header = "[" + Section + "]";
    enum { NotFound, InSection, KeyFound, NextSection } Outcome = NotFound;
    Lines.Current = nullptr;
    while (TListaRivi* Row = Lines.MoveForward(1)) {
        const std::string& Text = Row->Text;
        if (Outcome == NotFound) {
            // A header line with something after its "]" still opens the section here.
            if (Text.size() >= Header.size() && SameTextNoCase(Text.substr(0, Header.size()), Header))
                Outcome = InSection;
            continue;
        }
        if (IsSectionHeader(Text)) {
            Outcome = NextSection;
            break;
        }
        size_t Eq = KeyEnd(Text);
        if (Eq != std::string::npos && KeyIs(Text, Eq, Key)) {
            Outcome = KeyFound;
            break;
        }
    }
    // The new line follows the last non-empty row before the current one; empty rows that
    // separate it from what follows stay after it.
    const auto InsertAfterLastFilled = [&] {
        while (Lines.Current != Lines.First && Lines.Current->Prev->Text.empty()) Lines.Current = Lines.Current->Prev;
        Lines.Insert(NewLine);
    };
    switch (Outcome) {
        case KeyFound:
            // The same line again changes nothing: the image and Modified stay as they are.
            if (Lines.Current->Text == NewLine) return;
            Lines.Current->Text = NewLine;
            break;
        case NextSection: InsertAfterLastFilled(); break;
        case InSection:
            if (!Lines.Last->Text.empty()) {
                Lines.Append(NewLine);
            } else {
                Lines.Current = Lines.Last;
                InsertAfterLastFilled();
            }
            break;
        case NotFound:
            if (Lines.Last && !Lines.Last->Text.empty()) Lines.Append("");
            Lines.Append(Header);
            Lines.Append(NewLine);
            break;
    }
    Modified = true;
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Key, int32_t Value) {
    WriteString(Section, Key, IntToText(Value));
}

bool ReadIniString(const std::string& Section, const std::string& Key, const std::string& Default,
                   const std::string& FileName, std::string& Value) {
    // A lone read looks at the file's lines in place, split as Load splits them, without
    // building the list of lines: at start the settings file may be the data file with all
    // the tasks.
    bool Kept = false;
    const std::shared_ptr<const std::string> Bytes =
        SettingsBytes(FileName.empty() ? SettingsFileName : FileName, &Kept);
    if (FindValue(Section, Key, TLineViews(*Bytes, HeaderIndexOf(Bytes, Kept)), Value)) return true;
    Value = Default;
    return false;
}

namespace {
// Whether the key's line stands in the file as WriteString would write it, found by
// WriteString's own rules (the first section whose header line begins with the header, the
// first line of the key in it), so that writing it would change nothing.
bool LineStands(const std::string& Section, const std::string& Key, const std::string& NewLine,
                const std::string& FileName) {
    bool Kept = false;
    const std::shared_ptr<const std::string> Bytes = SettingsBytes(FileName, &Kept);
    const std::string Header = "[" + Section + "]";
    TLineViews Next(*Bytes, HeaderIndexOf(Bytes, Kept));
    bool Inside = false;
    std::string_view Text;
    while (Next(Text, !Inside)) {
        if (!Inside) {
            Inside = Text.size() >= Header.size() && SameTextNoCase(std::string(Text.substr(0, Header.size())), Header);
            continue;
        }
        // The next section's header (IsSectionHeader) ends the section.
        if (Text.size() >= 3 && Text[0] == '[' && Text.find(']') != std::string_view::npos) return false;
        const size_t Eq = Text.find('=');
        if (Eq != 0 && Eq != std::string_view::npos && Eq == Key.size() &&
            SameTextNoCase(std::string(Text.substr(0, Eq)), Key))
            return Text == NewLine;
    }
    return false;
}
}  // namespace

bool WriteIniString(const std::string& Section, const std::string& Key, const std::string& Value,
                    const std::string& FileName) {
    // The line as it stands already is no change: the file's lines are looked at in place, and
    // the list of lines is built only for a change (at start the settings file may be the data
    // file with all the tasks).
    if (LineStands(Section, Key, Key + "=" + Value, FileName.empty() ? SettingsFileName : FileName)) return true;
    TIniFile Ini(FileName);
    Ini.WriteString(Section, Key, Value);
    Ini.Close();
    return true;
}
