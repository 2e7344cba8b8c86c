// ICalendarRead: reading the iCalendar file back, and what its changes mean for the task list.
#include "tasks/ICalendarRead.h"

#include "rtl/Cp1252.h"
#include "tasks/Todo.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>

const char* const ICalendarConflictMark = "Ristiriita, iCalendar-tiedoston versio: ";

namespace {

// Changes ASCII letters only, so the result does not depend on the locale and bytes of UTF-8
// sequences pass through as they are.
char Upper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

bool SameName(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < A.size(); ++I)
        if (Upper(A[I]) != Upper(B[I])) return false;
    return true;
}

// Used where the text is stored or compared with several constants; SameName compares two texts
// without making a copy.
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
    // A CR is added only before an LF that lacks one, so "a\nb" gives "a\r\nb\r\n" and text
    // already in CR LF comes out the same.
    std::string Out;
    Out.reserve(Raw.size() + 2);
    for (size_t I = 0; I < Raw.size(); ++I) {
        if (Raw[I] == '\n' && (I == 0 || Raw[I - 1] != '\r')) Out += '\r';
        Out += Raw[I];
    }
    // The last line of a file may lack its line end. A lone CR there is dropped first, so that the
    // result does not end in CR CR LF.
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
    // A name must be followed by ":" or ";", so an empty name, a bare word or a name followed by a
    // blank is refused.
    if (I == 0 || I == Line.size() || (Line[I] != ':' && Line[I] != ';')) return false;
    Name = Line.substr(0, I);
    const size_t ParamStart = I;
    bool Quoted = false;
    for (; I < Line.size(); ++I) {
        // A ":" inside quotes belongs to a parameter: in DUE;TZID="A:B":20240131 the value begins
        // after the second colon. An unclosed quote hides the colons after it, and the line is
        // then refused.
        if (Line[I] == '"') Quoted = !Quoted;
        if (!Quoted && Line[I] == ':') break;
    }
    if (I == Line.size()) return false;
    // Params keeps its leading ";", which ParamValue expects, and is empty when the ":" follows
    // the name directly. The three results are views into Line and hold only as long as it does.
    Params = Line.substr(ParamStart, I - ParamStart);
    Value = Line.substr(I + 1);
    return true;
}

// The value of a parameter (unquoted) in ";A=b;C=d"; false when it is not there.
bool ParamValue(std::string_view Params, std::string_view Name, std::string& Value) {
    size_t I = 0;
    while (I < Params.size()) {
        if (Params[I] != ';') return false;
        ++I;
        size_t Eq = I;
        while (Eq < Params.size() && Params[Eq] != '=' && Params[Eq] != ';') ++Eq;
        const std::string_view Key = Params.substr(I, Eq - I);
        // End starts at the "=" and runs to the next ";" outside quotes. A parameter without "="
        // ends where its key ends and can never match.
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

// M must be 1 to 12, as it indexes the table; ReadDate tests the month before it calls this. By
// the leap rule 2000 has 29 days in February and 1900 has 28.
int DaysInMonth(int Y, int M) {
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (M == 2 && ((Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0)) return 29;
    return Days[M - 1];
}

// Takes exactly Count digits, with no sign or blank, and fails when the text is too short. Callers
// ask for at most four digits, so Value cannot overflow.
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
    // The name comes from the calendar text and becomes part of a path, so an absolute name or one
    // with ".." is refused to keep the lookup below the zone directory.
    if (Name.empty() || Name.size() > 200 || Name[0] == '/' || Name.find("..") != std::string::npos) return false;
    for (char C : Name)
        if (!IsNameChar(C) && C != '/' && C != '_' && C != '+') return false;
    struct stat St;
    const std::string Path = "/usr/share/zoneinfo/" + Name;
    // Only a regular file counts: a directory of zones, such as "Europe", is not itself a zone.
    return stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

enum class TDateRead { Ok, Bad };

// The day of a DUE or DTSTART value; Zone gets its TZID (empty when none).
TDateRead ReadDate(std::string_view Params, std::string_view Value, TDateTime& Date, std::string& Zone) {
    std::string Kind;
    const bool HasKind = ParamValue(Params, "VALUE", Kind);
    // ParamValue leaves its output alone when the parameter is missing, so the caller's old zone
    // has to be cleared here.
    Zone.clear();
    ParamValue(Params, "TZID", Zone);
    if (!Zone.empty() && Zone[0] == '/') Zone.erase(0, 1);
    int Y, M, D;
    if (!Digits(Value, 0, 4, Y) || !Digits(Value, 4, 2, M) || !Digits(Value, 6, 2, D)) return TDateRead::Bad;
    // The order matters: the month's range is tested before DaysInMonth uses it as an index.
    if (Y < 1 || M < 1 || M > 12 || D < 1 || D > DaysInMonth(Y, M)) return TDateRead::Bad;
    // Eight characters are a plain date such as 20240131. It needs no zone, so a TZID given with
    // it is dropped and cannot make the VTODO unreadable later.
    if (Value.size() == 8) {
        if (HasKind && !SameName(Kind, "DATE")) return TDateRead::Bad;
        Zone.clear();
        Date = EncodeDate(static_cast<uint16_t>(Y), static_cast<uint16_t>(M), static_cast<uint16_t>(D));
        return TDateRead::Ok;
    }
    if (HasKind && !SameName(Kind, "DATE-TIME")) return TDateRead::Bad;
    int H, Mi, S;
    const bool Utc = Value.size() == 16 && Upper(Value[15]) == 'Z';
    // The length is tested first, so that the positions read after it exist. Accepted forms are
    // 20240131T120000 and the same with a closing Z; second 60 is let through for leap seconds.
    if ((Value.size() != 15 && !Utc) || Value[8] != 'T' || !Digits(Value, 9, 2, H) || !Digits(Value, 11, 2, Mi) ||
        !Digits(Value, 13, 2, S) || H > 23 || Mi > 59 || S > 60)
        return TDateRead::Bad;
    // A floating or zoned time keeps the day as written, with no conversion. Zone stays set, so
    // that Read can check that it is known.
    if (!Utc) {
        Date = EncodeDate(static_cast<uint16_t>(Y), static_cast<uint16_t>(M), static_cast<uint16_t>(D));
        return TDateRead::Ok;
    }
    // A UTC time is turned into the local day, which can differ from the written one:
    // 20240131T230000Z is 1 February where local time is two hours ahead.
    Zone.clear();
    std::tm Tm{};
    Tm.tm_year = Y - 1900;
    Tm.tm_mon = M - 1;
    Tm.tm_mday = D;
    Tm.tm_hour = H;
    Tm.tm_min = Mi;
    Tm.tm_sec = S;
    const time_t Seconds = timegm(&Tm);
    std::tm Local{};
    // The shift to local time can leave the years 1 to 9999 at either end, for instance late on 31
    // December 9999 east of UTC, so the year is tested again before EncodeDate.
    if (!localtime_r(&Seconds, &Local) || Local.tm_year + 1900 < 1 || Local.tm_year + 1900 > 9999)
        return TDateRead::Bad;
    Date = EncodeDate(static_cast<uint16_t>(Local.tm_year + 1900), static_cast<uint16_t>(Local.tm_mon + 1),
                      static_cast<uint16_t>(Local.tm_mday));
    return TDateRead::Ok;
}

std::string LineText(size_t Line) { return std::to_string(Line); }

// The reader's state over one text.
class TReader {
public:
    explicit TReader(std::string_view Text) : Text_(Text) {}
    // Good for one call on a reader: it uses up the position and moves Out_ to the caller.
    TICalendarText Read();

private:
    // The next content line: false at the end. Raw_ is its bytes, Line_ its unfolded text
    // (cut at the limit; Long_ tells), LineNo_ the number of its first line.
    bool Next();
    void Problem(std::string Text) { Out_.Problems.push_back(std::move(Text)); }
    void TodoLine(std::string_view Name, std::string_view Params, std::string_view Value);
    // End is the offset just past the END:VTODO line; with ComponentStart_ it bounds the
    // component's bytes.
    void EndTodo(size_t End);
    void BadTodo(std::string Why);

    // A view, not a copy: the caller's text must outlive the reader. Raw_ points into it too,
    // which lets Read compute offsets from pointers.
    std::string_view Text_;
    size_t Pos_ = 0;
    std::string_view Raw_;
    std::string Line_;
    bool Long_ = false;
    size_t LineNo_ = 0, NextLineNo_ = 1;
    TICalendarText Out_;

    // The component being read at the calendar's level, and where it began.
    enum class TIn { Calendar, Todo, Other } In_ = TIn::Calendar;
    // The open components in upper case, outermost first. Its size is the depth: 1 is the calendar
    // itself, 2 a component such as a VTODO, 3 a part inside that.
    std::vector<std::string> Stack_;
    size_t ComponentStart_ = 0, SubStart_ = 0, TodoLineNo_ = 0;
    TICalTodo Todo_;
    // Reset at each BEGIN:VTODO. HasUid_ is also true for an empty UID, so a missing and an empty
    // one give different problems.
    bool TodoBad_ = false, HasUid_ = false, HasDue_ = false, HasStart_ = false;
    std::string TodoWhy_;
    std::string Zone_;                    // a TZID the VTODO's date needs, checked at the end
    std::vector<std::string> TodoZones_;  // beside Out_.Todos
    bool InZone_ = false;
    // FileZones_ holds the TZIDs of the file's VTIMEZONEs. Uids_ holds the UIDs of VTODOs read
    // without fault so far, to tell a repeated one.
    std::unordered_set<std::string> FileZones_, Uids_;
};

bool TReader::Next() {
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
        if (PartEnd > Pos_ && Text_[PartEnd - 1] == '\r') --PartEnd;
        // The blank or tab that marks a continuation is not part of the content, so "SUMM"
        // followed by " ARY:x" joins to "SUMMARY:x".
        const size_t From = First ? Pos_ : Pos_ + 1;
        if (PartEnd > From && !Long_) {
            // One byte more than the limit is let in, which is how an overlong line shows. After
            // that the bytes are skipped but Pos_ still moves on, so memory stays bounded and Raw_
            // still spans the whole line.
            const size_t Room = ICalendarLineLimitRead + 1 - Line_.size();
            const size_t Take = std::min(Room, PartEnd - From);
            Line_.append(Text_.data() + From, Take);
            if (Line_.size() > ICalendarLineLimitRead) Long_ = true;
        }
        Pos_ = Found ? End + 1 : Text_.size();
        ++NextLineNo_;
        First = false;
        // Only the first character of the next physical line tells whether the content line goes
        // on, so the line end has to be passed before this test.
        if (Pos_ < Text_.size() && (Text_[Pos_] == ' ' || Text_[Pos_] == '\t')) continue;
        break;
    }
    Raw_ = Text_.substr(Start, Pos_ - Start);
    return true;
}

void TReader::BadTodo(std::string Why) {
    // The first fault is the one reported. Reading goes on to END:VTODO all the same, because the
    // component's full extent is needed to keep it as it stood.
    if (TodoBad_) return;
    TodoBad_ = true;
    TodoWhy_ = std::move(Why);
}

void TReader::TodoLine(std::string_view Name, std::string_view Params, std::string_view Value) {
    if (SameName(Name, "UID")) {
        if (HasUid_) return BadTodo("teht\xE4v\xE4ss\xE4 on kaksi UID-rivi\xE4");
        HasUid_ = true;
        Todo_.Uid = ICalendarUnescape(Value);
        if (Todo_.Uid.empty()) BadTodo("teht\xE4v\xE4n UID on tyhj\xE4");
        return;
    }
    // Left out of Kept on purpose; it survives only in Raw.
    if (SameName(Name, "DTSTAMP")) return;
    // Only the first SUMMARY is the task's text. A further one falls through to the end and is
    // kept as an ordinary property, as are a second DUE and a second DTSTART.
    if (SameName(Name, "SUMMARY") && !Todo_.HasSummary) {
        Todo_.HasSummary = true;
        Todo_.Text = ICalendarTaskText(ICalendarUnescape(Value));
        Todo_.SummaryLine = WithCrLf(Raw_);
        return;
    }
    const bool Due = SameName(Name, "DUE") && !HasDue_;
    const bool Start = SameName(Name, "DTSTART") && !HasStart_;
    if (Due || Start) {
        TDateTime Date = 0;
        std::string Zone;
        if (ReadDate(Params, Value, Date, Zone) != TDateRead::Ok) {
            BadTodo(std::string(Due ? "DUE" : "DTSTART") +
                    "-p\xE4iv\xE4m\xE4\xE4r\xE4 on virheellinen: " + Utf8ToCp1252(std::string(Value.substr(0, 40))));
            return;
        }
        // The zone cannot be judged yet, as its VTIMEZONE may stand after this VTODO; Read checks
        // it once the text has been gone through.
        if (!Zone.empty()) Zone_ = Zone;
        if (Due) {
            HasDue_ = true;
            Todo_.Date = Date;
            Todo_.DateFromDue = true;
            Todo_.DueLine = WithCrLf(Raw_);
        } else {
            HasStart_ = true;
            Todo_.StartDate = Date;
            Todo_.StartLine = WithCrLf(Raw_);
        }
        return;
    }
    if (SameName(Name, "STATUS")) {
        // A status that means done only sets Done, and its line goes into neither StatusLine nor
        // Kept. Of the others the first fills StatusLine and later ones go to Kept.
        const std::string Status = UpperOf(Value);
        if (Status == "COMPLETED" || Status == "CANCELLED")
            Todo_.Done = true;
        else if (Todo_.StatusLine.empty())
            Todo_.StatusLine = WithCrLf(Raw_);
        else
            Todo_.Kept += WithCrLf(Raw_);
        return;
    }
    // The property marks the task done and its line is still kept below, unlike a done STATUS.
    if (SameName(Name, "COMPLETED")) Todo_.Done = true;
    Todo_.Kept += WithCrLf(Raw_);
}

void TReader::EndTodo(size_t End) {
    const std::string_view Raw = Text_.substr(ComponentStart_, End - ComponentStart_);
    // The missing UID is tested before the duplicate test, so that an absent UID never enters
    // Uids_. A VTODO that is already bad is not entered either.
    if (!TodoBad_ && !HasUid_) BadTodo("teht\xE4v\xE4lt\xE4 puuttuu UID");
    if (!TodoBad_ && !Uids_.insert(Todo_.Uid).second) {
        // A second VTODO of a UID (an instance of a repeated one): kept as it stands.
        Out_.Kept += WithCrLf(Raw);
        return;
    }
    if (TodoBad_) {
        Problem("rivill\xE4 " + LineText(TodoLineNo_) + " alkava teht\xE4v\xE4" +
                (HasUid_ ? " (UID " + Utf8ToCp1252(Todo_.Uid.substr(0, 80)) + ")" : std::string()) + ": " + TodoWhy_);
        Out_.BadTodos.push_back(WithCrLf(Raw));
        Out_.BadTodoUids.push_back(HasUid_ ? Todo_.Uid : std::string());
        // A UID here makes the merge leave that task alone, even when another VTODO of the same
        // UID was read well. An empty UID names no task and is left out.
        if (HasUid_ && !Todo_.Uid.empty()) Out_.BadUids.push_back(Todo_.Uid);
        return;
    }
    // DUE decides the date when both are there, whichever came first; this is why the choice waits
    // until the end of the component.
    if (!HasDue_ && HasStart_) Todo_.Date = Todo_.StartDate;
    Todo_.Raw = WithCrLf(Raw);
    TodoZones_.push_back(Zone_);
    Out_.Todos.push_back(std::move(Todo_));
}

TICalendarText TReader::Read() {
    // A byte order mark is passed over.
    if (Text_.substr(0, 3) == "\xEF\xBB\xBF") Pos_ = 3;
    // The first line that is not blank begins the calendar.
    std::string_view Name, Params, Value;
    // Blank lines may come before the calendar, but the first other line must be BEGIN:VCALENDAR.
    // Otherwise nothing is read and Calendar stays false.
    bool Begun = false;
    while (Next()) {
        if (Line_.find_first_not_of(" \t") == std::string::npos) continue;
        Begun = SplitLine(Line_, Name, Params, Value) && SameName(Name, "BEGIN") && SameName(Value, "VCALENDAR");
        break;
    }
    if (!Begun) {
        Problem("se ei ole iCalendar-tiedosto (BEGIN:VCALENDAR puuttuu alusta)");
        return std::move(Out_);
    }
    Out_.Calendar = true;
    Stack_.push_back("VCALENDAR");
    bool Ended = false, Broken = false;
    while (!Broken && Next()) {
        if (Line_.empty()) continue;
        // The depth before this line takes effect: BEGIN:VTODO is seen at depth 1 and its END at
        // depth 2.
        const size_t Depth = Stack_.size();
        if (Long_) {
            const std::string Why =
                "rivill\xE4 " + LineText(LineNo_) + " on yli " + std::to_string(ICalendarLineLimitRead) + " merkki\xE4";
            // The same fault weighs differently by place: inside a VTODO it spoils that VTODO,
            // inside another component it does not matter as the bytes are copied whole, and at
            // the calendar's level it stops the reading.
            if (In_ == TIn::Todo) {
                BadTodo(Why);
                continue;
            }
            if (In_ == TIn::Other) continue;  // kept as it stands
            Problem(Why);
            Broken = true;
            break;
        }
        if (!SplitLine(Line_, Name, Params, Value)) {
            const std::string Why = "rivi " + LineText(LineNo_) + " ei ole iCalendar-rivi";
            if (In_ == TIn::Todo) {
                BadTodo(Why);
                continue;
            }
            if (In_ == TIn::Other) continue;
            Problem(Why);
            Broken = true;
            break;
        }
        if (SameName(Name, "BEGIN")) {
            // The calendar itself counts as one level, so the stack never grows past the limit.
            if (Depth >= ICalendarDepthLimit) {
                Problem("rivill\xE4 " + LineText(LineNo_) + " osia on sis\xE4kk\xE4in liian monta");
                Broken = true;
                break;
            }
            // Next has already moved Pos_ past this line, so the start is taken from where Raw_
            // points in the text.
            const size_t Start = static_cast<size_t>(Raw_.data() - Text_.data());
            Stack_.push_back(UpperOf(Value));
            if (Depth == 1) {
                ComponentStart_ = Start;
                if (Stack_.back() == "VTODO") {
                    In_ = TIn::Todo;
                    // The previous VTODO may have been moved from or left half filled by a fault,
                    // so all its state is set anew here.
                    Todo_ = TICalTodo();
                    TodoBad_ = HasUid_ = HasDue_ = HasStart_ = false;
                    TodoWhy_.clear();
                    Zone_.clear();
                    TodoLineNo_ = LineNo_;
                } else {
                    In_ = TIn::Other;
                    InZone_ = Stack_.back() == "VTIMEZONE";
                }
            } else if (Depth == 2 && In_ == TIn::Todo) {
                SubStart_ = Start;
            }
            continue;
        }
        if (SameName(Name, "END")) {
            // A wrong END leaves unclear which component the later lines belong to, so reading
            // stops. VTODOs finished before it stay in the result.
            if (!SameName(Value, Stack_.back())) {
                Problem("rivin " + LineText(LineNo_) + " END:" + Utf8ToCp1252(std::string(Value.substr(0, 40))) +
                        " ei sovi osaan " + Utf8ToCp1252(Stack_.back().substr(0, 40)));
                Broken = true;
                break;
            }
            Stack_.pop_back();
            const size_t End = Pos_;
            if (Depth == 1) {
                Ended = true;
                break;
            }
            if (Depth == 2) {
                if (In_ == TIn::Todo)
                    EndTodo(End);
                else
                    Out_.Kept += WithCrLf(Text_.substr(ComponentStart_, End - ComponentStart_));
                In_ = TIn::Calendar;
                InZone_ = false;
            } else if (Depth == 3 && In_ == TIn::Todo) {
                // A part inside a VTODO, such as an alarm, is copied in one piece from its BEGIN
                // to its END. Deeper parts lie within that range and need no handling of their
                // own.
                Todo_.Kept += WithCrLf(Text_.substr(SubStart_, End - SubStart_));
            }
            continue;
        }
        if (Depth == 1) {
            // The calendar's own properties: one VERSION and one PRODID are written anew.
            if (!SameName(Name, "VERSION") && !SameName(Name, "PRODID")) Out_.Kept += WithCrLf(Raw_);
        } else if (Depth == 2 && In_ == TIn::Todo) {
            // Only lines directly in the VTODO come here, so a SUMMARY inside an alarm does not
            // become the task's text.
            TodoLine(Name, Params, Value);
        } else if (Depth == 2 && InZone_ && SameName(Name, "TZID")) {
            FileZones_.insert(std::string(Value));
        }
    }
    if (!Ended && !Broken)
        Problem(Stack_.size() > 1 ? "tiedosto loppuu kesken osan " + Utf8ToCp1252(Stack_.back().substr(0, 40))
                                  : std::string("tiedosto loppuu kesken (END:VCALENDAR puuttuu)"));
    if (Ended) {
        // Only blank lines may follow.
        while (Next())
            if (Line_.find_first_not_of(" \t") != std::string::npos) {
                Problem("rivill\xE4 " + LineText(LineNo_) + " on teksti\xE4 kalenterin lopun j\xE4lkeen");
                Ended = false;
                break;
            }
    }
    // Unreadable VTODOs do not clear Whole, since their extent and nesting were still clear.
    Out_.Whole = Ended;

    // A VTODO whose TZID is known neither here nor to the system cannot be read.
    size_t Kept = 0;
    // Closes the gaps in place and in order: if the second of three has an unknown zone, the third
    // moves to its slot and the size becomes 2.
    for (size_t I = 0; I < Out_.Todos.size(); ++I) {
        const std::string& Zone = TodoZones_[I];
        // The file's own zones are asked first, so the disk is touched only for a zone the file
        // does not define.
        if (!Zone.empty() && !FileZones_.count(Zone) && !SystemZone(Zone)) {
            Problem("teht\xE4v\xE4n UID " + Utf8ToCp1252(Out_.Todos[I].Uid.substr(0, 80)) + " aikavy\xF6hyke " +
                    Utf8ToCp1252(Zone.substr(0, 80)) + " on tuntematon");
            const TICalTodo& T = Out_.Todos[I];
            Out_.BadTodos.push_back(T.Raw);
            Out_.BadTodoUids.push_back(T.Uid);
            // With its UID here the task counts as unreadable, not as gone from the file, so the
            // merge does not archive it.
            Out_.BadUids.push_back(T.Uid);
            continue;
        }
        if (Kept != I) Out_.Todos[Kept] = std::move(Out_.Todos[I]);
        ++Kept;
    }
    Out_.Todos.resize(Kept);
    return std::move(Out_);
}

}  // namespace

std::string ICalendarUnescape(std::string_view Value) {
    std::string Out;
    Out.reserve(Value.size());
    for (size_t I = 0; I < Value.size(); ++I) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (Value[I] != '\\' || I + 1 == Value.size()) {
            Out += Value[I];
            continue;
        }
        // The escaped character is consumed with its backslash, so two backslashes and an "n" give
        // a backslash and an "n", not a newline. Before any other character the backslash is just
        // dropped.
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
            // CR LF counts as one line end and gives one blank; a lone CR or LF gives one each, so
            // "a\n\nb" gets two.
            if (C == '\r' && I + 1 < Cp1252Text.size() && Cp1252Text[I + 1] == '\n') ++I;
            Out += ' ';
            continue;
        }
        Out += C;
    }
    return Out;
}

std::string ICalendarTooBigProblem() {
    return "tiedosto on liian suuri (yli " + std::to_string(ICalendarSizeLimit / (1024 * 1024)) + " Mt)";
}

// The result owns its strings, so Text need only last for the call. A text of exactly the limit is
// still read; a bigger one gives a problem with Calendar and Whole false, from which the merge
// archives nothing.
TICalendarText ReadICalendarText(std::string_view Text) {
    if (Text.size() > ICalendarSizeLimit) {
        TICalendarText Out;
        Out.Problems.push_back(ICalendarTooBigProblem());
        return Out;
    }
    return TReader(Text).Read();
}

namespace {

// The common form in which file, base and list are compared. All three fields count, so a task
// that was only marked done also differs.
struct TValue {
    TDateTime Date = 0;
    std::string Text;
    bool Done = false;
    bool operator==(const TValue& O) const { return Date == O.Date && Text == O.Text && Done == O.Done; }
    bool operator!=(const TValue& O) const { return !(*this == O); }
};

// Drops the time of day, so 45000.75 and 45000 compare as the same day. A NaN would differ even
// from itself and look like a change each time, so it becomes 0, no date.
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

// First indexes base and list by UID, then decides for each VTODO of the file, and last looks for
// tasks gone from it. With base and list "milk" and "bread" in the file, the task is updated; had
// the list "eggs" by then, it stays and "bread" goes to the archive as a conflict.
TICalMerge MergeICalendar(const TICalendarText& File, const TICalendarText* Base,
                          const std::vector<TICalListTask>& List) {
    TICalMerge Out;
    std::unordered_set<std::string> Bad(File.BadUids.begin(), File.BadUids.end());
    // emplace keeps the first entry of a repeated UID. List values are made with Done false, so a
    // task still in the list differs from a base that has it done.
    std::unordered_map<std::string, TValue> B, L;
    if (Base)
        for (const TICalTodo& T : Base->Todos) B.emplace(T.Uid, ValueOf(T));
    for (const TICalListTask& T : List)
        L.emplace(T.Uid, TValue{WholeDate(T.Date), ICalendarComparableText(T.Text), false});
    std::unordered_set<std::string> InFile;
    // Adds a line only and no UID, so the list task stays. Archived and ArchiveLines therefore do
    // not match up by index.
    auto Conflict = [&Out](const TValue& F) {
        Out.ArchiveLines.push_back(ArchiveLineOf(F.Date, ICalendarConflictMark + F.Text));
    };
    auto Archive = [&Out](const std::string& Uid, const TValue& V) {
        Out.Archived.push_back(Uid);
        Out.ArchiveLines.push_back(ArchiveLineOf(V.Date, V.Text));
    };
    for (const TICalTodo& T : File.Todos) {
        // Noted before the test for bad UIDs and whatever is decided below: being present is
        // enough to keep the task out of the last step.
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
        // The file brings nothing new since the base, so any change in the list stands.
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
    // A text that broke off has not shown all its tasks; without the test for Whole, those after
    // the break would be archived as if removed.
    if (Base && File.Whole) {
        // Gone from the file: archived when unchanged in the list.
        for (const TICalListTask& T : List) {
            if (InFile.count(T.Uid) || Bad.count(T.Uid)) continue;
            const auto Bi = B.find(T.Uid);
            // A task the base does not know was not in the file as last written, so its absence is
            // no removal.
            if (Bi == B.end()) continue;
            // The list's entry was made above for every task, so the lookup adds none. A task
            // changed in the list since the base outweighs its removal from the file and stays.
            if (L[T.Uid] != Bi->second) continue;
            Out.Archived.push_back(T.Uid);
            // Uses the list's own text, not the form with line ends as blanks that served for
            // comparing.
            Out.ArchiveLines.push_back(ArchiveLineOf(WholeDate(T.Date), T.Text));
        }
    }
    return Out;
}
