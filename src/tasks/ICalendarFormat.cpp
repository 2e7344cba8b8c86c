// ICalendarFormat: reading an iCalendar text: the line reader, the component walker, the VTODO
// mapper, the one definition of a done to-do, and the problems met, worded in one place.
#include "tasks/ICalendarFormat.h"

#include "rtl/Cp1252.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include <sys/stat.h>

namespace {

// Only ASCII letters change, whatever the locale, so the bytes of a multi-byte UTF-8 character
// pass through untouched.
char Upper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

bool SameName(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < A.size(); ++I)
        if (Upper(A[I]) != Upper(B[I])) return false;
    return true;
}

std::string UpperOf(std::string_view Text) {
    std::string Out(Text);
    for (char& C : Out) C = Upper(C);
    return Out;
}

// Names are letters, digits and "-"; "_" is taken too, as some writers use it in X- names.
bool IsNameChar(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' || C == '_';
}

// The raw bytes of a content line with every line ending as CR LF.
std::string WithCrLf(std::string_view Raw) {
    std::string Out;
    Out.reserve(Raw.size() + 2);
    for (size_t I = 0; I < Raw.size(); ++I) {
        // A CR is added only before a lone LF. An LF that already follows a CR is copied as it is,
        // so a CR LF in the source does not become CR CR LF.
        if (Raw[I] == '\n' && (I == 0 || Raw[I - 1] != '\r')) Out += '\r';
        Out += Raw[I];
    }
    // The last line of a text may have no line ending, or only half of one. A trailing CR is
    // dropped before the full pair goes on, so "A" and "A\r" both come out as "A\r\n" and held
    // lines can be joined one after another.
    if (Out.size() < 2 || Out.compare(Out.size() - 2, 2, "\r\n") != 0) {
        if (!Out.empty() && Out.back() == '\r') Out.pop_back();
        Out += "\r\n";
    }
    return Out;
}

// A content line split: name, parameters (the text between the name and the value's ":") and
// value. False for a line that is none.
bool SplitLine(std::string_view Line, std::string_view& Name, std::string_view& Params, std::string_view& Value) {
    size_t I = 0;
    while (I < Line.size() && IsNameChar(Line[I])) ++I;
    // A name must have at least one character and be followed at once by ":" or ";". Anything
    // else, a line that is only a name included, is no content line.
    if (I == 0 || I == Line.size() || (Line[I] != ':' && Line[I] != ';')) return false;
    Name = Line.substr(0, I);
    const size_t ParamStart = I;
    // A ":" inside double quotes belongs to a parameter value and does not end the parameters. A
    // quote that is never closed hides every later ":", and the line is then refused.
    bool Quoted = false;
    for (; I < Line.size(); ++I) {
        if (Line[I] == '"') Quoted = !Quoted;
        if (!Quoted && Line[I] == ':') break;
    }
    if (I == Line.size()) return false;
    // Params keeps its leading ";", which ParamValue relies on. "DUE;VALUE=DATE:20240229" gives
    // Params ";VALUE=DATE" and Value "20240229"; without parameters Params is empty.
    Params = Line.substr(ParamStart, I - ParamStart);
    Value = Line.substr(I + 1);
    return true;
}

// The value of a parameter (unquoted) in ";A=b;C=d"; false when it is not there.
bool ParamValue(std::string_view Params, std::string_view Name, std::string& Value) {
    // Each round takes one ";key=value" piece: Eq stops at the "=" and End at the next ";" outside
    // quotes. The first key that matches wins. Value is written only on success, so a caller that
    // ignores the result must clear it beforehand, as ReadDate does with the zone.
    size_t I = 0;
    while (I < Params.size()) {
        if (Params[I] != ';') return false;
        ++I;
        size_t Eq = I;
        while (Eq < Params.size() && Params[Eq] != '=' && Params[Eq] != ';') ++Eq;
        const std::string_view Key = Params.substr(I, Eq - I);
        size_t End = Eq;
        bool Quoted = false;
        while (End < Params.size() && (Quoted || Params[End] != ';')) {
            if (Params[End] == '"') Quoted = !Quoted;
            ++End;
        }
        if (SameName(Key, Name) && Eq < Params.size() && Params[Eq] == '=') {
            std::string_view V = Params.substr(Eq + 1, End - Eq - 1);
            if (V.size() >= 2 && V.front() == '"' && V.back() == '"') V = V.substr(1, V.size() - 2);
            Value.assign(V);
            return true;
        }
        I = End;
    }
    return false;
}

// M must already be 1 to 12, as it indexes the table. The century rule holds: 1900 has 28 days in
// February, 2000 has 29.
int DaysInMonth(int Y, int M) {
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (M == 2 && ((Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0)) return 29;
    return Days[M - 1];
}

// Exactly Count digits must stand at From; a text that ends too early fails as a wrong character
// does. Value may hold a partial number after a failure, and Count must stay small enough for an
// int (the callers ask for at most four digits).
bool Digits(std::string_view Text, size_t From, size_t Count, int& Value) {
    Value = 0;
    for (size_t I = From; I < From + Count; ++I) {
        if (I >= Text.size() || Text[I] < '0' || Text[I] > '9') return false;
        Value = Value * 10 + (Text[I] - '0');
    }
    return true;
}

// A time zone name the system's zone database holds: a safe relative name of a file there.
bool SystemZone(const std::string& Name) {
    // The name comes from the calendar text and is about to become part of a path, so an absolute
    // name or one with ".." is refused before the file system is asked.
    if (Name.empty() || Name.size() > 200 || Name[0] == '/' || Name.find("..") != std::string::npos) return false;
    for (char C : Name)
        if (!IsNameChar(C) && C != '/' && C != '_' && C != '+') return false;
    struct stat St;
    const std::string Path = "/usr/share/zoneinfo/" + Name;
    // Only a regular file counts: "Europe/Helsinki" can be a zone, while the directory "Europe" is
    // none.
    return stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

enum class TDateRead { Ok, Bad };

// The day of a DUE or DTSTART value; Zone gets its TZID (empty when none).
TDateRead ReadDate(std::string_view Params, std::string_view Value, TDateTime& Date, std::string& Zone) {
    std::string Kind;
    const bool HasKind = ParamValue(Params, "VALUE", Kind);
    Zone.clear();
    ParamValue(Params, "TZID", Zone);
    if (!Zone.empty() && Zone[0] == '/') Zone.erase(0, 1);
    int Y, M, D;
    if (!Digits(Value, 0, 4, Y) || !Digits(Value, 4, 2, M) || !Digits(Value, 6, 2, D)) return TDateRead::Bad;
    // The order matters: DaysInMonth is reached only once M is known to be within 1 to 12. So
    // 20230229 is refused and 20240229 accepted.
    if (Y < 1 || M < 1 || M > 12 || D < 1 || D > DaysInMonth(Y, M)) return TDateRead::Bad;
    if (Value.size() == 8) {
        if (HasKind && !SameName(Kind, "DATE")) return TDateRead::Bad;
        // A plain day needs no zone, so a TZID beside it is forgotten and cannot make the VTODO
        // unreadable later.
        Zone.clear();
        Date = EncodeDate(static_cast<uint16_t>(Y), static_cast<uint16_t>(M), static_cast<uint16_t>(D));
        return TDateRead::Ok;
    }
    if (HasKind && !SameName(Kind, "DATE-TIME")) return TDateRead::Bad;
    int H, Mi, S;
    const bool Utc = Value.size() == 16 && Upper(Value[15]) == 'Z';
    // The size is tested first, so that Value[8] and the digits after it exist. Second 60 is let
    // through, as a leap second may be written so.
    if ((Value.size() != 15 && !Utc) || Value[8] != 'T' || !Digits(Value, 9, 2, H) || !Digits(Value, 11, 2, Mi) ||
        !Digits(Value, 13, 2, S) || H > 23 || Mi > 59 || S > 60)
        return TDateRead::Bad;
    // No conversion is made here: the day is taken as written, and Zone goes back to the caller
    // only so that its name can be checked.
    if (!Utc) {
        Date = EncodeDate(static_cast<uint16_t>(Y), static_cast<uint16_t>(M), static_cast<uint16_t>(D));
        return TDateRead::Ok;
    }
    Zone.clear();
    std::tm Tm{};
    Tm.tm_year = Y - 1900;
    Tm.tm_mon = M - 1;
    Tm.tm_mday = D;
    Tm.tm_hour = H;
    Tm.tm_min = Mi;
    Tm.tm_sec = S;
    // timegm reads the fields as UTC and localtime_r turns the moment into the process's own zone,
    // which can change the day: 20240101T230000Z is 2 January where local time is two hours ahead.
    const time_t Seconds = timegm(&Tm);
    std::tm Local{};
    // The shift to local time can also leave the range of years: 99991231T230000Z falls in year
    // 10000 east of UTC. This is tested before the casts to 16 bits.
    if (!localtime_r(&Seconds, &Local) || Local.tm_year + 1900 < 1 || Local.tm_year + 1900 > 9999)
        return TDateRead::Bad;
    Date = EncodeDate(static_cast<uint16_t>(Local.tm_year + 1900), static_cast<uint16_t>(Local.tm_mon + 1),
                      static_cast<uint16_t>(Local.tm_mday));
    return TDateRead::Ok;
}

// The line reader: content lines one by one, unfolded, with the bytes they stood in.
class TLineReader {
public:
    explicit TLineReader(std::string_view Text) : Text_(Text) {
        // A byte order mark is passed over.
        if (Text_.substr(0, 3) == "\xEF\xBB\xBF") Pos_ = 3;
    }
    // The next content line: false at the end. Raw() is its bytes, Line() its unfolded text
    // (cut at the limit; Long() tells), No() the number of its first line.
    bool Next();
    std::string_view Raw() const { return Raw_; }
    const std::string& Line() const { return Line_; }
    bool Long() const { return Long_; }
    size_t No() const { return LineNo_; }
    // Where the reader stands in the text, and where the last line began.
    size_t Pos() const { return Pos_; }
    // Raw_ is a part of Text_, so the distance between their pointers is the offset of the line.
    // It has a meaning only after Next() has returned true.
    size_t Start() const { return static_cast<size_t>(Raw_.data() - Text_.data()); }
    std::string_view Text() const { return Text_; }
    bool Blank() const { return Line_.find_first_not_of(" \t") == std::string::npos; }

private:
    // A view, not a copy: the text must outlive the reader and every Raw() taken from it.
    std::string_view Text_;
    size_t Pos_ = 0;
    std::string_view Raw_;
    std::string Line_;
    bool Long_ = false;
    size_t LineNo_ = 0, NextLineNo_ = 1;
};

// One round of the loop takes one physical line, and the loop goes on while the line after it
// begins with a blank or a tab. "SUMMARY:ab\r\n c\r\n" gives Line() "SUMMARY:abc", a Raw() of all
// 16 bytes, and moves the line count on by two.
bool TLineReader::Next() {
    if (Pos_ >= Text_.size()) return false;
    const size_t Start = Pos_;
    Line_.clear();
    Long_ = false;
    LineNo_ = NextLineNo_;
    bool First = true;
    for (;;) {
        const void* Found = std::memchr(Text_.data() + Pos_, '\n', Text_.size() - Pos_);
        const size_t End = Found ? static_cast<size_t>(static_cast<const char*>(Found) - Text_.data()) : Text_.size();
        size_t PartEnd = End;
        // A CR is cut only right before the LF or the end of the text; one in the middle of a line
        // stays in it.
        if (PartEnd > Pos_ && Text_[PartEnd - 1] == '\r') --PartEnd;
        // The blank or tab that marks a continuation is not part of the text, so every part but
        // the first starts one byte later.
        const size_t From = First ? Pos_ : Pos_ + 1;
        if (PartEnd > From && !Long_) {
            // One byte more than the limit is let in, and that byte is what tells a line too long
            // from one that fits exactly. Room is at least 1 here, since Long_ is not yet set.
            // After that nothing is appended, but the remaining parts are still passed over, so
            // Raw() covers the whole line and the next call starts at a new one.
            const size_t Room = ICalendarLineLimitRead + 1 - Line_.size();
            const size_t Take = std::min(Room, PartEnd - From);
            Line_.append(Text_.data() + From, Take);
            if (Line_.size() > ICalendarLineLimitRead) Long_ = true;
        }
        Pos_ = Found ? End + 1 : Text_.size();
        ++NextLineNo_;
        First = false;
        if (Pos_ < Text_.size() && (Text_[Pos_] == ' ' || Text_[Pos_] == '\t')) continue;
        break;
    }
    Raw_ = Text_.substr(Start, Pos_ - Start);
    return true;
}

// The VTODO mapper: the properties of one VTODO into a TICalTodo, or the first reason it
// cannot be read.
class TTodoMapper {
public:
    // One mapper serves every VTODO in turn, and Take() leaves its to-do moved from, so all that
    // the last one set must be put back before the first property arrives.
    void Begin(size_t LineNo) {
        Todo_ = TICalTodo();
        Bad_ = HasUid_ = HasDue_ = HasStart_ = false;
        Why_ = TICalProblem();
        Marks_ = TICalDoneMarks();
        Zone_.clear();
        LineNo_ = LineNo;
    }
    // A property of the VTODO's own level.
    void Property(std::string_view Name, std::string_view Params, std::string_view Value, std::string_view Raw);
    // A sub-component, as it stood.
    void Sub(std::string_view Raw) { Todo_.OtherLines += WithCrLf(Raw); }
    // The VTODO cannot be read (only the first reason counts).
    void Bad(TICalProblemKind Kind, size_t Line = 0, std::string Detail = {});
    // At its END: false when it cannot be read (Problem() tells why); Uid() when it had one.
    bool End(std::string_view Raw);
    bool HasUid() const { return HasUid_; }
    const std::string& Uid() const { return Todo_.Uid; }
    TICalProblem Problem() const;
    TICalTodo Take() { return std::move(Todo_); }
    // The TZID its date needs, checked once the whole file is read (empty: none).
    const std::string& Zone() const { return Zone_; }

private:
    void Date(bool Due, std::string_view Params, std::string_view Value, std::string_view Raw);

    TICalTodo Todo_;
    bool Bad_ = false, HasUid_ = false, HasDue_ = false, HasStart_ = false;
    TICalProblem Why_;
    TICalDoneMarks Marks_;
    std::string Zone_;
    size_t LineNo_ = 0;
};

// Reading goes on after a fault, so a UID that comes after a bad DUE is still found, and the task
// can be named and set aside by it.
void TTodoMapper::Bad(TICalProblemKind Kind, size_t Line, std::string Detail) {
    if (Bad_) return;
    Bad_ = true;
    Why_.Kind = Kind;
    Why_.Line = Line;
    Why_.Detail = std::move(Detail);
}

void TTodoMapper::Date(bool Due, std::string_view Params, std::string_view Value, std::string_view Raw) {
    TDateTime Date = 0;
    std::string Zone;
    if (ReadDate(Params, Value, Date, Zone) != TDateRead::Ok)
        return Bad(Due ? TICalProblemKind::BadDue : TICalProblemKind::BadStart, 0, std::string(Value.substr(0, 40)));
    if (!Zone.empty()) Zone_ = Zone;
    if (Due) {
        HasDue_ = true;
        Todo_.Date = Date;
        Todo_.DateFromDue = true;
        Todo_.DueLine = WithCrLf(Raw);
    } else {
        HasStart_ = true;
        Todo_.StartDate = Date;
        Todo_.StartLine = WithCrLf(Raw);
    }
}

// Each property lands in one place. The first SUMMARY, DUE and DTSTART are mapped, and a repeated
// one fails its Has test and falls through to OtherLines at the end.
void TTodoMapper::Property(std::string_view Name, std::string_view Params, std::string_view Value,
                           std::string_view Raw) {
    if (SameName(Name, "UID")) {
        if (HasUid_) return Bad(TICalProblemKind::DoubleUid);
        // Set before the value is looked at, so a UID line with an empty value is reported as
        // EmptyUid and not as MissingUid at the END.
        HasUid_ = true;
        Todo_.Uid = ICalendarUnescape(Value);
        if (Todo_.Uid.empty()) Bad(TICalProblemKind::EmptyUid);
        return;
    }
    if (SameName(Name, "DTSTAMP")) return;
    if (SameName(Name, "SUMMARY") && !Todo_.HasSummary) {
        Todo_.HasSummary = true;
        // Unescaping must come first: it turns "\n" into a real newline, which the second step
        // makes a blank. "Milk\, eggs\nbread" becomes "Milk, eggs bread".
        Todo_.Text = ICalendarTaskText(ICalendarUnescape(Value));
        Todo_.SummaryLine = WithCrLf(Raw);
        return;
    }
    const bool Due = SameName(Name, "DUE") && !HasDue_;
    if (Due || (SameName(Name, "DTSTART") && !HasStart_)) return Date(Due, Params, Value, Raw);
    if (SameName(Name, "STATUS")) {
        const std::string Status = UpperOf(Value);
        Marks_.HasStatus = true;
        // A STATUS of done leaves only its mark here; its line is kept in Raw alone. Of the others
        // the first goes to StatusLine and any further one to OtherLines.
        if (Status == "COMPLETED" || Status == "CANCELLED")
            Marks_.StatusDone = true;
        else if (Todo_.StatusLine.empty())
            Todo_.StatusLine = WithCrLf(Raw);
        else
            Todo_.OtherLines += WithCrLf(Raw);
        return;
    }
    if (SameName(Name, "COMPLETED")) {
        Marks_.Completed = true;
        Todo_.DoneLines += WithCrLf(Raw);
        return;
    }
    // A percentage below 100 does not mark the task done, so it falls through to OtherLines and is
    // kept like any other property.
    if (SameName(Name, "PERCENT-COMPLETE") && ICalendarPercentDone(Value)) {
        Marks_.Percent = 100;
        Todo_.DoneLines += WithCrLf(Raw);
        return;
    }
    Todo_.OtherLines += WithCrLf(Raw);
}

bool TTodoMapper::End(std::string_view Raw) {
    // Only at the END is it certain that no UID will come. An earlier reason stands, since Bad()
    // keeps the first.
    if (!Bad_ && !HasUid_) Bad(TICalProblemKind::MissingUid);
    if (Bad_) return false;
    // The start day stands in only here, when all properties are in, so DUE wins whichever of the
    // two came first. DateFromDue stays false in this case.
    if (!HasDue_ && HasStart_) Todo_.Date = Todo_.StartDate;
    Todo_.Done = ICalendarDone(Marks_);
    Todo_.Raw = WithCrLf(Raw);
    return true;
}

// The stored reason gets what names the task: its first line, which makes ICalendarProblemWords
// speak of a task, and at most 80 bytes of its UID, so that a very long one does not fill the
// message.
TICalProblem TTodoMapper::Problem() const {
    TICalProblem P = Why_;
    P.TodoLine = LineNo_;
    P.HasUid = HasUid_;
    if (HasUid_) P.Uid = Todo_.Uid.substr(0, 80);
    return P;
}

// The component walker: the calendar's nesting, its own properties, the components it holds
// (VTODOs through the mapper, the others as they stood), and the faults of the whole.
class TReader {
public:
    explicit TReader(std::string_view Text) : Lines_(Text) {}
    TICalendarText Read();

private:
    // Go: read the next line. Ended: the END of the VCALENDAR was met. Broken: the nesting or the
    // calendar's own level is at fault, and reading stops.
    enum class TStep { Go, Ended, Broken };
    bool Begins();
    TStep Step();
    TStep Begin(std::string_view Value, size_t Depth);
    TStep End(std::string_view Value, size_t Depth);
    // A line that is too long or no content line: a fault of the task or of the file.
    TStep Fault(TICalProblemKind Kind);
    void EndTodo(size_t End);
    void CheckTail(bool Ended, bool Broken);
    void CheckZones();
    void Problem(TICalProblemKind Kind, size_t Line = 0, std::string Detail = {}, std::string Component = {}) {
        TICalProblem P;
        P.Kind = Kind;
        P.Line = Line;
        P.Detail = std::move(Detail);
        P.Component = std::move(Component);
        Out_.Problems.push_back(std::move(P));
    }
    std::string_view Since(size_t Start, size_t End) const { return Lines_.Text().substr(Start, End - Start); }

    TLineReader Lines_;
    TICalendarText Out_;
    // The component being read at the calendar's level, and where it began.
    enum class TIn { Calendar, Todo, Other } In_ = TIn::Calendar;
    std::vector<std::string> Stack_;
    size_t ComponentStart_ = 0, SubStart_ = 0;
    TTodoMapper Todo_;
    std::vector<std::string> TodoZones_;  // beside Out_.Todos
    bool InZone_ = false;
    std::unordered_set<std::string> FileZones_, Uids_;
};

bool TReader::Begins() {
    // The first line that is not blank begins the calendar.
    std::string_view Name, Params, Value;
    while (Lines_.Next()) {
        if (Lines_.Blank()) continue;
        // The first line that is not blank decides; a BEGIN:VCALENDAR further down is not looked
        // for.
        return SplitLine(Lines_.Line(), Name, Params, Value) && SameName(Name, "BEGIN") && SameName(Value, "VCALENDAR");
    }
    return false;
}

TReader::TStep TReader::Fault(TICalProblemKind Kind) {
    if (In_ == TIn::Todo) {
        // The fault stays with this task: the walker goes on to its END, and the tasks after it
        // are still read.
        Todo_.Bad(Kind, Lines_.No());
        return TStep::Go;
    }
    if (In_ == TIn::Other) return TStep::Go;  // held as it stands
    Problem(Kind, Lines_.No());
    return TStep::Broken;
}

// Depth is the number of components open before this one. At 1 the new one stands directly in the
// calendar, at 2 it is a sub-component of that. The calendar itself counts, so with a limit of 32
// a BEGIN met with 32 open is refused.
TReader::TStep TReader::Begin(std::string_view Value, size_t Depth) {
    if (Depth >= ICalendarDepthLimit) {
        Problem(TICalProblemKind::TooDeep, Lines_.No());
        return TStep::Broken;
    }
    // Kept in upper case, so that the comparisons with "VTODO" and "VTIMEZONE" hold for a name in
    // any case.
    Stack_.push_back(UpperOf(Value));
    if (Depth == 1) {
        ComponentStart_ = Lines_.Start();
        if (Stack_.back() == "VTODO") {
            In_ = TIn::Todo;
            Todo_.Begin(Lines_.No());
        } else {
            In_ = TIn::Other;
            InZone_ = Stack_.back() == "VTIMEZONE";
        }
    } else if (Depth == 2 && In_ == TIn::Todo) {
        // Only the outermost sub-component is marked. A deeper one lies within its bytes and is
        // held along with it, so nothing is held twice.
        SubStart_ = Lines_.Start();
    }
    return TStep::Go;
}

TReader::TStep TReader::End(std::string_view Value, size_t Depth) {
    // The stack is never empty here: Read() puts VCALENDAR on it, and taking that off returns
    // Ended, after which no further step is made.
    if (!SameName(Value, Stack_.back())) {
        Problem(TICalProblemKind::EndMismatch, Lines_.No(), std::string(Value.substr(0, 40)),
                Stack_.back().substr(0, 40));
        return TStep::Broken;
    }
    Stack_.pop_back();
    // The reader already stands past the END line, so the stretch from the start of the component
    // to here includes that line.
    const size_t End = Lines_.Pos();
    if (Depth == 1) return TStep::Ended;
    // Depth was taken before the pop, so 2 means that a component directly in the calendar has
    // just closed and 3 that a sub-component of it has.
    if (Depth == 2) {
        if (In_ == TIn::Todo)
            EndTodo(End);
        else
            Out_.OtherParts += WithCrLf(Since(ComponentStart_, End));
        In_ = TIn::Calendar;
        InZone_ = false;
    } else if (Depth == 3 && In_ == TIn::Todo) {
        Todo_.Sub(Since(SubStart_, End));
    }
    return TStep::Go;
}

TReader::TStep TReader::Step() {
    if (Lines_.Line().empty()) return TStep::Go;
    const size_t Depth = Stack_.size();
    // This must come before the split: a long line is cut at the limit, and its text must not be
    // read as if it were complete.
    if (Lines_.Long()) return Fault(TICalProblemKind::LongLine);
    std::string_view Name, Params, Value;
    if (!SplitLine(Lines_.Line(), Name, Params, Value)) return Fault(TICalProblemKind::NotALine);
    if (SameName(Name, "BEGIN")) return Begin(Value, Depth);
    if (SameName(Name, "END")) return End(Value, Depth);
    if (Depth == 1) {
        // The calendar's own properties: one VERSION and one PRODID are written anew.
        if (!SameName(Name, "VERSION") && !SameName(Name, "PRODID")) Out_.OtherParts += WithCrLf(Lines_.Raw());
    } else if (Depth == 2 && In_ == TIn::Todo) {
        // Only the VTODO's own level reaches the mapper. A property of a sub-component, such as
        // the DESCRIPTION of a VALARM, is held with its component through Sub() and is never taken
        // for the task's own.
        Todo_.Property(Name, Params, Value, Lines_.Raw());
    } else if (Depth == 2 && InZone_ && SameName(Name, "TZID")) {
        FileZones_.insert(std::string(Value));
    }
    return TStep::Go;
}

void TReader::EndTodo(size_t End) {
    const std::string_view Raw = Since(ComponentStart_, End);
    const bool Read = Todo_.End(Raw);
    // Only a VTODO that could be read claims its UID. An unreadable one leaves it free, so a later
    // readable VTODO with the same UID is still taken.
    if (Read && !Uids_.insert(Todo_.Uid()).second) {
        // A second VTODO of a UID (an instance of a repeated one): held as it stands.
        Out_.OtherParts += WithCrLf(Raw);
        return;
    }
    if (!Read) {
        Out_.Problems.push_back(Todo_.Problem());
        Out_.BadTodos.push_back(WithCrLf(Raw));
        // An entry goes in for every bad VTODO, an empty one too, so that the index matches
        // BadTodos. BadUids gets only the UIDs that are not empty.
        Out_.BadTodoUids.push_back(Todo_.HasUid() ? Todo_.Uid() : std::string());
        if (Todo_.HasUid() && !Todo_.Uid().empty()) Out_.BadUids.push_back(Todo_.Uid());
        return;
    }
    // Pushed together with the to-do, since CheckZones pairs the two lists by index.
    TodoZones_.push_back(Todo_.Zone());
    Out_.Todos.push_back(Todo_.Take());
}

void TReader::CheckTail(bool Ended, bool Broken) {
    if (!Ended && !Broken) {
        // The text ran out. With more than the calendar open, the innermost open component is
        // named; what was read of it is in neither the to-dos nor the held parts, since both are
        // filled only at an END.
        if (Stack_.size() > 1)
            Problem(TICalProblemKind::CutInComponent, 0, Stack_.back().substr(0, 40));
        else
            Problem(TICalProblemKind::CutShort);
    }
    if (Ended) {
        // Only blank lines may follow.
        while (Lines_.Next())
            if (!Lines_.Blank()) {
                Problem(TICalProblemKind::TextAfterEnd, Lines_.No());
                Ended = false;
                break;
            }
    }
    // Faults inside single VTODOs do not count here: a calendar with an unreadable task can still
    // be whole, as long as it was read to its END with only blank lines after.
    Out_.Whole = Ended;
}

// Run after the last line, because a VTIMEZONE may stand after the VTODO that uses it.
void TReader::CheckZones() {
    // A VTODO whose TZID is known neither here nor to the system cannot be read.
    size_t Held = 0;
    for (size_t I = 0; I < Out_.Todos.size(); ++I) {
        const std::string& Zone = TodoZones_[I];
        if (!Zone.empty() && !FileZones_.count(Zone) && !SystemZone(Zone)) {
            const TICalTodo& T = Out_.Todos[I];
            TICalProblem P;
            P.Kind = TICalProblemKind::UnknownZone;
            P.Uid = T.Uid.substr(0, 80);
            P.HasUid = true;
            P.Detail = Zone.substr(0, 80);
            Out_.Problems.push_back(std::move(P));
            Out_.BadTodos.push_back(T.Raw);
            Out_.BadTodoUids.push_back(T.Uid);
            Out_.BadUids.push_back(T.Uid);
            continue;
        }
        if (Held != I) Out_.Todos[Held] = std::move(Out_.Todos[I]);
        ++Held;
    }
    Out_.Todos.resize(Held);
}

// Good for one call: the result is moved out of the reader.
TICalendarText TReader::Read() {
    if (!Begins()) {
        Problem(TICalProblemKind::NotCalendar);
        return std::move(Out_);
    }
    Out_.Calendar = true;
    Stack_.push_back("VCALENDAR");
    TStep Last = TStep::Go;
    while (Last == TStep::Go && Lines_.Next()) Last = Step();
    CheckTail(Last == TStep::Ended, Last == TStep::Broken);
    // Done for a broken or cut text too, since the to-dos finished before the fault are also
    // handed on.
    CheckZones();
    return std::move(Out_);
}

// The reason of a fault inside a task, or of the whole file.
std::string Why(const TICalProblem& P) {
    using K = TICalProblemKind;
    // Set for the kinds that name a line; the others leave it unused. The words are in code page
    // 1252, hence the \xE4 and \xF6 escapes, and text taken from the file is converted from UTF-8
    // before it is joined to them.
    const std::string Line = std::to_string(P.Line);
    switch (P.Kind) {
        case K::NotCalendar: return "se ei ole iCalendar-tiedosto (BEGIN:VCALENDAR puuttuu alusta)";
        case K::TooBig:
            return "tiedosto on liian suuri (yli " + std::to_string(ICalendarSizeLimit / (1024 * 1024)) + " Mt)";
        case K::CannotOpen: return "tiedostoa ei voi avata luettavaksi";
        case K::CutShort: return "tiedosto loppuu kesken (END:VCALENDAR puuttuu)";
        case K::CutInComponent: return "tiedosto loppuu kesken osan " + Utf8ToCp1252(P.Detail);
        case K::TextAfterEnd: return "rivill\xE4 " + Line + " on teksti\xE4 kalenterin lopun j\xE4lkeen";
        case K::LongLine:
            return "rivill\xE4 " + Line + " on yli " + std::to_string(ICalendarLineLimitRead) + " merkki\xE4";
        case K::NotALine: return "rivi " + Line + " ei ole iCalendar-rivi";
        case K::TooDeep: return "rivill\xE4 " + Line + " osia on sis\xE4kk\xE4in liian monta";
        case K::EndMismatch:
            return "rivin " + Line + " END:" + Utf8ToCp1252(P.Detail) + " ei sovi osaan " + Utf8ToCp1252(P.Component);
        case K::MissingUid: return "teht\xE4v\xE4lt\xE4 puuttuu UID";
        case K::DoubleUid: return "teht\xE4v\xE4ss\xE4 on kaksi UID-rivi\xE4";
        case K::EmptyUid: return "teht\xE4v\xE4n UID on tyhj\xE4";
        case K::BadDue: return "DUE-p\xE4iv\xE4m\xE4\xE4r\xE4 on virheellinen: " + Utf8ToCp1252(P.Detail);
        case K::BadStart: return "DTSTART-p\xE4iv\xE4m\xE4\xE4r\xE4 on virheellinen: " + Utf8ToCp1252(P.Detail);
        case K::UnknownZone:
            return "teht\xE4v\xE4n UID " + Utf8ToCp1252(P.Uid) + " aikavy\xF6hyke " + Utf8ToCp1252(P.Detail) +
                   " on tuntematon";
    }
    return {};
}

}  // namespace

std::string ICalendarUnescape(std::string_view Value) {
    std::string Out;
    Out.reserve(Value.size());
    for (size_t I = 0; I < Value.size(); ++I) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (Value[I] != '\\' || I + 1 == Value.size()) {
            Out += Value[I];
            continue;
        }
        // Both characters of the pair are consumed at once, so an escaped backslash followed by
        // "n" gives a backslash and an "n", not a newline. For any other character the backslash
        // simply goes.
        const char C = Value[++I];
        Out += C == 'n' || C == 'N' ? '\n' : C;
    }
    return Out;
}

std::string ICalendarTaskText(const std::string& Utf8) { return ICalendarComparableText(Utf8ToCp1252(Utf8)); }

std::string ICalendarComparableText(const std::string& Cp1252Text) {
    std::string Out;
    Out.reserve(Cp1252Text.size());
    for (size_t I = 0; I < Cp1252Text.size(); ++I) {
        const char C = Cp1252Text[I];
        if (C == '\r' || C == '\n') {
            // A CR LF pair counts as one newline and gives one blank: "a\r\nb" becomes "a b", not
            // "a  b".
            if (C == '\r' && I + 1 < Cp1252Text.size() && Cp1252Text[I + 1] == '\n') ++I;
            Out += ' ';
            continue;
        }
        Out += C;
    }
    return Out;
}

bool ICalendarPercentDone(std::string_view Value) {
    size_t I = Value.find_first_not_of(" \t");
    if (I == std::string_view::npos) return false;
    if (Value[I] == '+') ++I;
    int Percent = 0;
    // Reading stops at the first character that is no digit, so "99.9" counts as 99 and is not
    // done, and "-5" has no digits to read. Returning as soon as 100 is reached also keeps a long
    // row of digits from overflowing the int.
    for (; I < Value.size() && Value[I] >= '0' && Value[I] <= '9'; ++I) {
        Percent = Percent * 10 + (Value[I] - '0');
        if (Percent >= 100) return true;
    }
    return false;
}

bool ICalendarDone(const TICalDoneMarks& Marks) {
    // With STATUS:IN-PROCESS beside PERCENT-COMPLETE:100 this line answers false, and the
    // percentage is not looked at.
    if (Marks.HasStatus) return Marks.StatusDone;
    return Marks.Completed || Marks.Percent >= 100;
}

std::string ICalendarProblemWords(const TICalProblem& Problem) {
    if (Problem.TodoLine == 0) return Why(Problem);
    return "rivill\xE4 " + std::to_string(Problem.TodoLine) + " alkava teht\xE4v\xE4" +
           (Problem.HasUid ? " (UID " + Utf8ToCp1252(Problem.Uid) + ")" : std::string()) + ": " + Why(Problem);
}

std::string ICalendarProblemText(const std::string& FileName, const std::vector<TICalProblem>& Problems, bool Calendar,
                                 bool Whole) {
    std::string Text = "iCalendar-tiedostoa\n" + FileName + "\nei voitu lukea kokonaan:\n";
    // At most five problems are listed and the rest only counted: seven give five lines and "ja 2
    // muuta".
    constexpr size_t Shown = 5;
    for (size_t I = 0; I < Problems.size() && I < Shown; ++I) Text += "- " + ICalendarProblemWords(Problems[I]) + "\n";
    if (Problems.size() > Shown) Text += "- ja " + std::to_string(Problems.size() - Shown) + " muuta\n";
    Text += Calendar ? "Sen luettavat muutokset on otettu teht\xE4viin; muut teht\xE4v\xE4t ovat ennallaan."
                     : "Siit\xE4 ei otettu mit\xE4\xE4n.";
    // Independent of the sentence before: a calendar cut short has had its readable changes taken
    // and still gets this warning.
    if (!Whole) Text += " Tiedostoon ei kirjoiteta ennen kuin se voidaan lukea kokonaan.";
    return Text;
}

TICalProblem ICalendarFileProblem(TICalProblemKind Kind) {
    TICalProblem Problem;
    Problem.Kind = Kind;
    return Problem;
}

TICalendarText ReadICalendarText(std::string_view Text) {
    // Tested before any line is read. Calendar and Whole stay false in the result, so nothing
    // counts as taken from the text.
    if (Text.size() > ICalendarSizeLimit) {
        TICalendarText Out;
        Out.Problems.push_back(ICalendarFileProblem(TICalProblemKind::TooBig));
        return Out;
    }
    // The result holds strings of its own and no views, so it may outlive both the reader and
    // Text.
    return TReader(Text).Read();
}
