// MenuTexts: what the menu commands say and write: day difference, web search page, about box.
#include "tasks/MenuTexts.h"

#include "lib/VornFiles.h"
#include "lib/VornStrNum.h"
#include "rtl/CommandLine.h"
#include "rtl/Cp1252.h"
#include "rtl/SafeWrite.h"

#include <cmath>

namespace {

constexpr const char* SearchHost = "https://duckduckgo.com/";

// The about box's last three lines: the project, its licence, where faults go.
constexpr const char* ContactLines =
    "Ormelo-projekti\n"
    "Lisenssi: MIT (LICENSE-tiedosto)\n"
    "Virheet: projektin vikaseurantaan (issues)";

}  // namespace

// Both sides are cut to whole days before subtracting, so the time of day drops out: at 44999.9 a
// Day of 45000.0 gives 1, where cutting the difference of 0.1 would give 0.
int32_t DaysFromToday(TDateTime Day) { return static_cast<int32_t>(std::trunc(Day) - std::trunc(Now())); }

// The texts are code page 1252 bytes; a hex escape takes in all hex digits after it, so a letter a
// to f or a digit straight after \xe4 needs a split literal.
std::string DayDifferenceText(int32_t Days) {
    return "Ero t\xe4h\xe4n p\xe4iv\xe4\xe4n on \n" + NumberToText(0, Days) + " p\xe4iv\xe4\xe4.";
}

std::string SearchAddress(const std::string& Text) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string Query;
    // The bytes are unsigned because C indexes Hex below: a negative char shifted right would
    // index before the table. The byte E4 becomes C3 A4 in UTF-8 and leaves as %C3%A4; a space
    // leaves as %20.
    for (unsigned char C : Cp1252ToUtf8(Text)) {
        const bool Unreserved = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') ||
                                C == '-' || C == '.' || C == '_' || C == '~';
        if (Unreserved) {
            Query.push_back(static_cast<char>(C));
        } else {
            Query.push_back('%');
            Query.push_back(Hex[C >> 4]);
            Query.push_back(Hex[C & 15]);
        }
    }
    return std::string(SearchHost) + "?q=" + Query;
}

std::string SearchPageText(const std::string& Text) {
    return std::string("<HTML><HEAD>\r\n") + "<META HTTP-EQUIV=\"refresh\" CONTENT=\"0; URL=" + SearchAddress(Text) +
           "\">\r\n" + "</HEAD><BODY></BODY></HTML>\r\n";
}

std::string SearchPageFileName() { return CompleteFileName(".htm"); }

std::string WriteSearchPage(const std::string& TaskLine) {
    TTodo Todo;
    // Parsed before the erase, so a line that raises also leaves the earlier page in place.
    Todo.FromTaskLine(TaskLine);
    const std::string Page = SearchPageFileName();
    EraseFile(Page);
    (void)SafeWriteFile(Page, SearchPageText(Todo.Text));
    return Page;
}

// An empty MirrorFile leaves its indented line blank.
std::string AboutText(const std::string& DataFile, const std::string& MirrorFile) {
    return "Ormelo\n\nLappu-/Kuukausiormelo\nteht\xe4v\xe4luettelolla\nTiedosto: \n   " + DataFile + "\n   " +
           MirrorFile + "\n\nVersio " + ProgramVersion() + "  " + ReleaseDateText() + "\n" + ContactLines;
}
