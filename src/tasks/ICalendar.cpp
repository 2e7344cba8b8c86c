// ICalendar: the iCalendar file of the tasks: one VTODO per task, escaped, folded, written only on a change.
#include "tasks/ICalendar.h"

#include "rtl/Clock.h"
#include "rtl/CommandLine.h"
#include "rtl/Cp1252.h"
#include "rtl/MemIniFile.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

namespace {

bool IsContinuation(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

bool StartsWith(std::string_view Text, std::string_view Start) { return Text.substr(0, Start.size()) == Start; }

const std::string_view StampName = "DTSTAMP:";

// What a TEXT value holds for a byte of code page 1252: its UTF-8 bytes, escaped; nothing for a
// control character (CR and LF are newlines, handled by AppendTextValue).
struct TByteTable {
    char Bytes[256][4];
    uint8_t Length[256];
    TByteTable() {
        for (int B = 0; B < 256; ++B) {
            std::string Out = Cp1252ToUtf8(std::string(1, static_cast<char>(B)));
            if (B == '\\' || B == ';' || B == ',') Out = std::string("\\") + static_cast<char>(B);
            const bool C1 = Out.size() == 2 && static_cast<unsigned char>(Out[0]) == 0xC2 &&
                            static_cast<unsigned char>(Out[1]) < 0xA0;
            if ((B < 0x20 && B != '\t') || B == 0x7F || C1) Out.clear();
            Length[B] = static_cast<uint8_t>(Out.size());
            Out.copy(Bytes[B], Out.size());
        }
    }
};

const TByteTable& ByteTable() {
    static const TByteTable Table;
    return Table;
}

// Appends the TEXT value of code page 1252 text.
void AppendTextValue(std::string& Out, std::string_view Text) {
    const TByteTable& Table = ByteTable();
    for (size_t I = 0; I < Text.size(); ++I) {
        const unsigned char C = static_cast<unsigned char>(Text[I]);
        if (C == '\r' || C == '\n') {
            // CR LF is one newline, as the data file reads it.
            if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
            Out += "\\n";
            continue;
        }
        Out.append(Table.Bytes[C], Table.Length[C]);
    }
}

bool IsPlain(unsigned char C) { return C > 0x20 && C < 0x7F && C != '\\' && C != ';' && C != ','; }

// Appends UTF-8 text as a TEXT value.
void AppendEscaped(std::string& Out, std::string_view Utf8) {
    // A UID of ours needs nothing escaped: in one piece.
    size_t Plain = 0;
    while (Plain < Utf8.size() && IsPlain(static_cast<unsigned char>(Utf8[Plain]))) ++Plain;
    Out.append(Utf8.data(), Plain);
    for (size_t I = Plain; I < Utf8.size(); ++I) {
        const unsigned char C = static_cast<unsigned char>(Utf8[I]);
        switch (C) {
            case '\\': Out += "\\\\"; continue;
            case ';': Out += "\\;"; continue;
            case ',': Out += "\\,"; continue;
            case '\t': Out += '\t'; continue;
            case '\r':
                if (I + 1 < Utf8.size() && Utf8[I + 1] == '\n') ++I;
                Out += "\\n";
                continue;
            case '\n': Out += "\\n"; continue;
            default: break;
        }
        if (C < 0x20 || C == 0x7F) continue;
        // U+0080..U+009F, the C1 controls: C2 80..C2 9F.
        if (C == 0xC2 && I + 1 < Utf8.size()) {
            const unsigned char Next = static_cast<unsigned char>(Utf8[I + 1]);
            if (Next >= 0x80 && Next <= 0x9F) {
                ++I;
                continue;
            }
        }
        Out += static_cast<char>(C);
    }
}

// Ends the content line that begins at Start in Out: folded when it is too long, then CR LF.
void EndContentLine(std::string& Out, size_t Start) {
    if (Out.size() - Start <= ICalendarLineLimit) {
        Out += "\r\n";
        return;
    }
    const std::string Line = Out.substr(Start);
    Out.resize(Start);
    AppendContentLine(Out, Line);
}

void AppendDigits(std::string& Out, unsigned Value, int Count) {
    char Buf[8];
    for (int I = Count - 1; I >= 0; --I, Value /= 10) Buf[I] = static_cast<char>('0' + Value % 10);
    Out.append(Buf, static_cast<size_t>(Count));
}

}  // namespace

std::string ICalendarEscape(std::string_view Utf8) {
    std::string Out;
    Out.reserve(Utf8.size() + Utf8.size() / 8);
    AppendEscaped(Out, Utf8);
    return Out;
}

std::string ICalendarTextValue(const std::string& Cp1252Text) {
    std::string Out;
    Out.reserve(Cp1252Text.size() + Cp1252Text.size() / 4);
    AppendTextValue(Out, Cp1252Text);
    return Out;
}

void AppendContentLine(std::string& Out, std::string_view Line) {
    size_t Pos = 0;
    size_t Room = ICalendarLineLimit;
    while (Line.size() - Pos > Room) {
        size_t Cut = Pos + Room;
        // Not inside a UTF-8 sequence: a continuation byte stays with its lead byte.
        for (int Back = 0; Back < 3 && Cut > Pos + 1 && IsContinuation(Line[Cut]); ++Back) --Cut;
        // Not inside an escape pair: Pos is where a character begins, so an odd run of "\"
        // before the cut ends in the first half of a pair.
        size_t Run = 0;
        while (Cut - Run > Pos && Line[Cut - 1 - Run] == '\\') ++Run;
        if (Run % 2 == 1 && Cut - 1 > Pos) --Cut;
        Out.append(Line.data() + Pos, Cut - Pos);
        Out += "\r\n ";
        Pos = Cut;
        // A continuation line begins with the space, which counts.
        Room = ICalendarLineLimit - 1;
    }
    Out.append(Line.data() + Pos, Line.size() - Pos);
    Out += "\r\n";
}

std::string ICalendarDate(TDateTime Date) {
    int64_t Day = 0;
    if (!WholeDay(Date, Day)) return {};
    uint16_t Y, M, D;
    DecodeDate(static_cast<TDateTime>(Day), Y, M, D);
    std::string Out;
    AppendDigits(Out, Y, 4);
    AppendDigits(Out, M, 2);
    AppendDigits(Out, D, 2);
    return Out;
}

std::string ICalendarStampNow() {
    const TSystemTime Local = LocalTimeNow();
    std::tm Tm{};
    Tm.tm_year = Local.Year - 1900;
    Tm.tm_mon = Local.Month - 1;
    Tm.tm_mday = Local.Day;
    Tm.tm_hour = Local.Hour;
    Tm.tm_min = Local.Minute;
    Tm.tm_sec = Local.Second;
    Tm.tm_isdst = -1;
    const time_t Seconds = mktime(&Tm);
    std::tm Utc{};
    if (Seconds == time_t(-1) || !gmtime_r(&Seconds, &Utc)) {
        // A local time the zone cannot place is written as it stands.
        Utc = std::tm{};
        Utc.tm_year = Local.Year - 1900;
        Utc.tm_mon = Local.Month - 1;
        Utc.tm_mday = Local.Day;
        Utc.tm_hour = Local.Hour;
        Utc.tm_min = Local.Minute;
        Utc.tm_sec = Local.Second;
    }
    char Buf[80];
    std::snprintf(Buf, sizeof Buf, "%04d%02d%02dT%02d%02d%02dZ", Utc.tm_year + 1900, Utc.tm_mon + 1, Utc.tm_mday,
                  Utc.tm_hour, Utc.tm_min, Utc.tm_sec);
    return Buf;
}

TICalendarBuilder::TICalendarBuilder(const std::string& Stamp, size_t TaskCount) {
    StampLine_ = std::string(StampName) + Stamp + "\r\n";
    // About what a task of a usual text takes.
    Out_.reserve(128 + TaskCount * 180);
    Out_ = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    AppendContentLine(Out_, "PRODID:-//Ormelo//Ormelo " + ProgramVersion() + "//FI");
}

void TICalendarBuilder::AddTask(std::string_view Uid, TDateTime Date, std::string_view Text) {
    // A task with nothing of the other side to keep: a plain summary, NEEDS-ACTION and a DUE date.
    static const TICalTodo Nothing;
    AddTask(Uid, Date, Text, Nothing);
}

void TICalendarBuilder::AddTask(std::string_view Uid, TDateTime Date, std::string_view Text,
                                const TICalTodo& Existing) {
    Out_ += "BEGIN:VTODO\r\n";
    size_t Start = Out_.size();
    Out_ += "UID:";
    AppendEscaped(Out_, Uid);
    EndContentLine(Out_, Start);
    Out_ += StampLine_;
    if (Existing.HasSummary && Existing.Text == ICalendarComparableText(std::string(Text))) {
        // The file's own summary, with the characters code page 1252 has not.
        Out_ += Existing.SummaryLine;
    } else {
        // An empty summary is left out: readers such as libical take "SUMMARY:" for a broken line.
        Start = Out_.size();
        Out_ += "SUMMARY:";
        AppendTextValue(Out_, Text);
        if (Out_.size() - Start == 8)
            Out_.resize(Start);
        else
            EndContentLine(Out_, Start);
    }
    Out_ += Existing.StatusLine.empty() ? std::string("STATUS:NEEDS-ACTION\r\n") : Existing.StatusLine;
    int64_t Day = 0;
    const bool Dated = Date != 0 && WholeDay(Date, Day);
    const TDateTime NewDay = Dated ? static_cast<TDateTime>(Day) : 0;
    const bool SameDate = std::floor(Existing.Date) == NewDay;
    if (SameDate && Existing.DateFromDue) {
        Out_ += Existing.DueLine;
    } else if (Dated && !(SameDate && !Existing.StartLine.empty())) {
        uint16_t Y, M, D;
        DecodeDate(NewDay, Y, M, D);
        Out_ += "DUE;VALUE=DATE:";
        AppendDigits(Out_, Y, 4);
        AppendDigits(Out_, M, 2);
        AppendDigits(Out_, D, 2);
        Out_ += "\r\n";
    }
    // The start stays unless it gave the date that changed, or lies after the new due day.
    if (!Existing.StartLine.empty()) {
        const bool WasDate = !Existing.DateFromDue;
        const bool After = Dated && std::floor(Existing.StartDate) > NewDay;
        if (!(WasDate && !SameDate) && !After) Out_ += Existing.StartLine;
    }
    // The done lines (DoneLines) are not written: the task is open.
    Out_ += Existing.OtherLines;
    Out_ += "END:VTODO\r\n";
}

std::string TICalendarBuilder::Finish() {
    Out_ += "END:VCALENDAR\r\n";
    std::string Result;
    Result.swap(Out_);
    return Result;
}

bool SameCalendarContent(std::string_view A, std::string_view B) {
    size_t I = 0, J = 0;
    while (I < A.size() && J < B.size()) {
        size_t EndA = A.find('\n', I), EndB = B.find('\n', J);
        EndA = EndA == std::string_view::npos ? A.size() : EndA + 1;
        EndB = EndB == std::string_view::npos ? B.size() : EndB + 1;
        const std::string_view LineA = A.substr(I, EndA - I), LineB = B.substr(J, EndB - J);
        if (!(StartsWith(LineA, StampName) && StartsWith(LineB, StampName)) && LineA != LineB) return false;
        I = EndA;
        J = EndB;
    }
    return I == A.size() && J == B.size();
}

std::string ICalendarFileName(const std::string& DataFile) {
    if (DataFile.empty()) return {};
    // Only a dot inside the file's own name, not its first character, starts its ending.
    const size_t Slash = DataFile.rfind('/');
    const size_t NameStart = Slash == std::string::npos ? 0 : Slash + 1;
    const size_t Dot = DataFile.rfind('.');
    if (Dot == std::string::npos || Dot <= NameStart) return DataFile + ".ics";
    std::string Name = DataFile.substr(0, Dot) + ".ics";
    // Never the data file itself.
    return Name == DataFile ? DataFile + ".ics" : Name;
}

TICalendarWrite WriteICalendarFile(const std::string& FileName, const std::string& Text, int32_t SourceMode) {
    TICalendarWrite Write;
    std::string Old;
    bool Have = false;
    try {
        Have = ReadWholeFile(FileName, Old);
    } catch (const EFOpenError&) {
        Have = false;  // unreadable: the write tells whether it can be replaced
    }
    if (Have && SameCalendarContent(Old, Text)) return Write;
    Write.Result = SourceMode >= 0 ? SafeWriteFile(FileName, Text, static_cast<uint32_t>(SourceMode))
                                   : SafeWriteFile(FileName, Text);
    Write.Written = Write.Result.Ok();
    return Write;
}
