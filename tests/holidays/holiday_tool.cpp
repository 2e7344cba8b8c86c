// holiday_tool: prints the program's holidays of a span of years, for the check against references.
//
// holiday_tool FIRST LAST: one line per holiday or eve, "yyyy-mm-dd<TAB>holiday|eve<TAB>name", the
// name in UTF-8; two on one day are two lines.
#include "rtl/Cp1252.h"
#include "tasks/Holidays.h"

#include <cstdio>
#include <cstdlib>

int main(int Argc, char** Argv) {
    if (Argc != 3) {
        std::fprintf(stderr, "usage: holiday_tool FIRST LAST\n");
        return 2;
    }
    const int First = std::atoi(Argv[1]), Last = std::atoi(Argv[2]);
    for (int Year = First; Year <= Last; ++Year)
        for (const THoliday& H : HolidaysOfYear(Year))
            std::printf("%04d-%02d-%02d\t%s\t%s\n", Year, H.Month, H.Day, H.Kind == hkEve ? "eve" : "holiday",
                        Cp1252ToUtf8(H.Name).c_str());
    return 0;
}
