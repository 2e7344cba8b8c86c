// VornTxtCnv: a text file's lines, and one line cleaned for viewing (tabs, DOS letters, escapes).
//
// Reading a text file's lines, and cleaning of one line for viewing: tabs expanded, DOS letters
// turned into code page 1252, and Epson ESC/P, HP PCL and ANSI terminal escape sequences removed.
// Each cleaning routine works on one line and keeps no state, so a sequence never continues into
// the next line. Every byte is accepted.
#pragma once

#include <string>
#include <vector>

// Appends the file's lines to Lines: a line ends at CR LF, CR or LF; a last line without an
// end counts. A file that cannot be opened or read raises EInOutError "I/O error <errno>:
// <file>"; on a read error the lines read before it are in Lines.
void ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines);

// Letter tables of 20 characters, compared place by place: Ä ä Ö ö Å å Ü ü É é Æ æ ø Ç ç Ñ ñ ° ² ³.
extern const std::string AnsiLetters;      // code page 1252
extern const std::string DosLetters;       // code page 437/850 (148 stands at places 4 and 13)
extern const std::string SevenBitLetters;  // 7-bit national ASCII: [ { \ | ] } ^ ~ E e A A o C c N n o 2 3

// ExpandTabs (8), FromDosText (AnsiLetters), StripEscP, StripPcl, StripAnsiEscapes, in that order.
void PrepareViewLine(std::string& Line);
// Each tab replaced by spaces up to the next multiple of Width (columns counted from 0).
std::string ExpandTabs(const std::string& Line, int Width);
// Each character found in FromTable (first place) replaced by the one at the same place of ToTable.
// From SevenBitLetters only its first 8 places are used.
void TranslateChars(const std::string& FromTable, const std::string& ToTable, std::string& Text);
// TranslateChars from DosLetters to ToTable.
std::string FromDosText(const std::string& ToTable, const std::string& Text);
std::string StripEscP(const std::string& Text);
std::string StripPcl(const std::string& Text);
std::string StripAnsiEscapes(const std::string& Text);
