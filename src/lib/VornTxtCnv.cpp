// VornTxtCnv: a text file's lines, and one line cleaned for viewing (tabs, DOS letters, escapes).
#include "lib/VornTxtCnv.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Each of the three strippers tests for this byte before it looks at its state, so an ESC inside
// an unfinished sequence abandons that sequence and begins a new one, and an ESC at the end of the
// line vanishes.
constexpr char Esc = 27;

bool IsDigit(char Ch) { return Ch >= '0' && Ch <= '9'; }
// strchr also finds the zero that ends Set, so without the first test a zero byte would count as a
// member of every set.
bool InSet(char Ch, const char* Set) { return Ch != '\0' && std::strchr(Set, Ch) != nullptr; }

[[noreturn]] void RaiseReadError(int Code, const std::string& FileName) {
    throw EInOutError("I/O error " + std::to_string(Code) + ": " + FileName);
}
}  // namespace

const std::string AnsiLetters("\xC4\xE4\xD6\xF6\xC5\xE5\xDC\xFC\xC9\xE9\xC6\xE6\xF8\xC7\xE7\xD1\xF1\xB0\xB2\xB3", 20);
const std::string DosLetters("\x8E\x84\x99\x94\x8F\x86\x9A\x81\x90\x82\x92\x91\x94\x80\x87\xA5\xA4\xF8\xFD\xB3", 20);
const std::string SevenBitLetters("[{\\|]}^~EeAAoCcNno23", 20);

void PrepareViewLine(std::string& Line) {
    // The innermost call runs first. Tabs must be expanded before StripAnsiEscapes, which would
    // drop them as control bytes; the bytes of escape sequences still count as columns at that
    // point. StripEscP passes on a pair it does not know, such as ESC & or ESC [, which is how the
    // later strippers get to see theirs.
    Line = StripAnsiEscapes(StripPcl(StripEscP(FromDosText(AnsiLetters, ExpandTabs(Line, 8)))));
}

std::string ExpandTabs(const std::string& Line, int Width) {
    if (Width < 1) Width = 1;
    std::string Result;
    Result.reserve(Line.size());
    size_t Column = 0;
    for (char Ch : Line) {
        if (Ch == '\t') {
            // Gives 1 to Width spaces: with Width 8 a tab at column 2 gives 6, and one at column 8
            // gives 8.
            size_t Fill = static_cast<size_t>(Width) - Column % static_cast<size_t>(Width);
            Result.append(Fill, ' ');
            Column += Fill;
        } else {
            Result += Ch;
            ++Column;
        }
    }
    return Result;
}

void TranslateChars(const std::string& FromTable, const std::string& ToTable, std::string& Text) {
    size_t Places = std::min(FromTable.size(), ToTable.size());
    // The ASCII letters and digits of the 7-bit table's later places are never translated from it.
    if (FromTable == SevenBitLetters) Places = std::min<size_t>(Places, 8);
    std::array<int, 256> PlaceOf;
    PlaceOf.fill(-1);
    for (size_t P = 0; P < Places; ++P) {
        auto Ch = static_cast<unsigned char>(FromTable[P]);
        // The first place wins: 0x94 stands at places 4 and 13 of DosLetters, so with AnsiLetters
        // it becomes 0xF6 and not 0xF8.
        if (PlaceOf[Ch] < 0) PlaceOf[Ch] = static_cast<int>(P);
    }
    for (char& Ch : Text) {
        int P = PlaceOf[static_cast<unsigned char>(Ch)];
        if (P >= 0) Ch = ToTable[static_cast<size_t>(P)];
    }
}

std::string FromDosText(const std::string& ToTable, const std::string& Text) {
    std::string Result(Text);
    TranslateChars(DosLetters, ToTable, Result);
    return Result;
}

std::string StripEscP(const std::string& Text) {
    enum { Plain, AfterEsc, SwitchByte, ParamByte, PageLength } State = Plain;
    std::string Result;
    Result.reserve(Text.size());
    for (char Ch : Text) {
        if (Ch == Esc) {
            State = AfterEsc;
            continue;
        }
        // The continue goes on with the loop over the text, past the state switch. In ESC C 0 n
        // the zero byte is dropped with the state still PageLength, so n is dropped as well.
        switch (static_cast<unsigned char>(Ch)) {
            case 0:
            case 14:
            case 15:
            case 17:
            case 18:
            case 19:
            case 20:
            case 24: continue;  // dropped wherever they stand, the state unchanged
        }
        switch (State) {
            case Plain: Result += Ch; break;
            case AfterEsc:
                if (InSet(Ch, "WSp-_isUI"))
                    State = SwitchByte;
                else if (InSet(Ch, "!RA3JjN/Ql"))
                    State = ParamByte;
                else if (Ch == 'C')
                    State = PageLength;
                else if (InSet(Ch, "@><=#012456789EFGHMOPTVX"))
                    State = Plain;
                else {
                    // An unknown pair is kept whole, ESC included, so that the next stripper can
                    // still recognise it.
                    Result += Esc;
                    Result += Ch;
                    State = Plain;
                }
                break;
            case SwitchByte:
                // The byte after the command is dropped only when it is one of these; any other is
                // taken as text, so ESC W A leaves A.
                if (!(Ch == 1 || Ch == 12 || Ch == 'H')) Result += Ch;  // byte 0 never gets here
                State = Plain;
                break;
            case ParamByte:
            case PageLength: State = Plain; break;
        }
    }
    return Result;
}

// For ESC ( s 1 0 h 1 2 V the states run AfterEsc, Group, Value. Digits and lower-case letters
// stay in Value, so a combined command is removed as one, and the capital V ends it with nothing
// left over.
std::string StripPcl(const std::string& Text) {
    enum { Plain, AfterEsc, Group, Value } State = Plain;
    std::string Result;
    Result.reserve(Text.size());
    const size_t Len = Text.size();
    for (size_t I = 0; I < Len; ++I) {
        const char Ch = Text[I];
        if (Ch == Esc) {
            State = AfterEsc;
            continue;
        }
        if (Ch == '\0') continue;
        switch (State) {
            case Plain: Result += Ch; break;
            case AfterEsc:
                if (InSet(Ch, "(&*"))
                    State = Group;
                else if (InSet(Ch, "=EzYZ"))
                    State = Plain;
                else {
                    Result += Esc;
                    Result += Ch;
                    State = Plain;
                }
                break;
            case Group:
                if (InSet(Ch, "s adkls ptbr"))
                    State = Value;
                else {
                    Result += Ch;
                    State = Plain;
                }
                break;
            case Value:
                if (Ch == '-' || Ch == '+') {
                    // The sign is dropped; a digit after it belongs to the value, anything else
                    // is looked at again from the plain state.
                    if (I + 1 < Len && IsDigit(Text[I + 1]))
                        ++I;
                    else
                        State = Plain;
                } else if (IsDigit(Ch) || (Ch >= 'a' && Ch <= 'z')) {
                    // still the value
                } else if (Ch == '@' || (Ch >= 'A' && Ch <= 'Z')) {
                    State = Plain;  // the command's last character
                } else {
                    Result += Ch;
                    State = Plain;
                }
                break;
        }
    }
    return Result;
}

std::string StripAnsiEscapes(const std::string& Text) {
    enum { Plain, AfterEsc, Opened, FirstNumber, NextNumber } State = Plain;
    std::string Result;
    Result.reserve(Text.size());
    for (char Ch : Text) {
        if (Ch == Esc) {
            State = AfterEsc;
            continue;
        }
        // Drops tabs and the control bytes below them in every state. Without the cast, bytes from
        // 128 up would be negative where char is signed, and letters such as 0xE4 would be dropped
        // too.
        if (static_cast<unsigned char>(Ch) <= 9) continue;
        switch (State) {
            case Plain: Result += Ch; break;
            case AfterEsc:
                if (Ch == '[' || Ch == '(')
                    State = Opened;
                else {
                    Result += Esc;
                    Result += Ch;
                    State = Plain;
                }
                break;
            case Opened:
            case FirstNumber:
                if (Ch == ';')
                    State = NextNumber;
                else if (IsDigit(Ch))
                    State = FirstNumber;
                else
                    State = Plain;  // the sequence's final character goes with it
                break;
            case NextNumber:
                // The character that ends the numbers is dropped as well: in ESC [ 1 ; 3 1 m x the
                // state goes through Opened, FirstNumber and NextNumber, m returns it to Plain,
                // and only x is left.
                if (!(IsDigit(Ch) || Ch == ';')) State = Plain;
                break;
        }
    }
    return Result;
}

void ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines) {
    std::FILE* F = std::fopen(FileName.c_str(), "rb");
    if (!F) RaiseReadError(errno, FileName);
    std::string Line;
    // Kept from one buffer to the next, as Line is: a CR may be the last byte of one read and its
    // LF the first byte of the next.
    bool AfterCr = false;
    bool Open = false;  // a line has begun and not yet ended
    char Buffer[65536];
    for (;;) {
        const size_t N = std::fread(Buffer, 1, sizeof Buffer, F);
        for (size_t I = 0; I < N; ++I) {
            const char C = Buffer[I];
            // The CR has already ended the line. Clearing the flag lets the second LF of CR LF LF
            // give an empty line of its own.
            if (C == '\n' && AfterCr) {
                AfterCr = false;
                continue;
            }
            AfterCr = C == '\r';
            if (C == '\r' || C == '\n') {
                Lines.push_back(Line);
                Line.clear();
                Open = false;
            } else {
                Line.push_back(C);
                Open = true;
            }
        }
        if (N < sizeof Buffer) break;
    }
    const bool Failed = std::ferror(F) != 0;
    // Saved before fclose, which may change errno.
    const int Code = errno;
    std::fclose(F);
    // After a final line end Open is false, so no extra empty line is added. This comes before the
    // raise so that the text read up to an error is handed over too.
    if (Open) Lines.push_back(Line);
    if (Failed) RaiseReadError(Code, FileName);
}
