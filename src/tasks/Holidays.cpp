// Holidays: Finland's public holidays and the two eves kept as days off, by date; their setting.
#include "tasks/Holidays.h"

#include "lib/VornFiles.h"
#include "lib/VornIni.h"

#include <algorithm>

namespace {
const char* const Section = "Asetukset";
// The escape E4 is a single byte, so the key's bytes do not depend on the encoding this source is
// saved in.
const char* const ShownKey = "Pyh\xe4p\xe4iv\xe4t";

// Days since 1.1.1970 of a Gregorian date (proleptic), whatever the year.
int64_t DaysOfDate(int64_t Y, int64_t M, int64_t D) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day falls at its end, where it shifts no other month.
    Y -= M <= 2;
    const int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
    const int64_t YearOfEra = Y - Era * 400;
    const int64_t DayOfYear = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
    const int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    return Era * 146097 + DayOfEra - 719468;
}

// Inverse of DaysOfDate without the year: the callers move only a few days within a year they
// already know.
void DateOfDays(int64_t Days, uint16_t& M, uint16_t& D) {
    Days += 719468;
    const int64_t Era = (Days >= 0 ? Days : Days - 146096) / 146097;
    const int64_t DayOfEra = Days - Era * 146097;
    // The divisions take the leap days out before dividing by 365. The last one matters on the
    // era's final day: 146096 gives 145999 / 365 = 399, and without it the result would be 400, a
    // year too many.
    const int64_t YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    const int64_t MP = (5 * DayOfYear + 2) / 153;
    D = static_cast<uint16_t>(DayOfYear - (153 * MP + 2) / 5 + 1);
    M = static_cast<uint16_t>(MP < 10 ? MP + 3 : MP - 9);
}

THoliday DayAt(int64_t Days, const char* Name, THolidayKind Kind) {
    THoliday H{0, 0, Name, Kind};
    DateOfDays(Days, H.Month, H.Day);
    return H;
}

// The Saturday of the week that begins on the given day.
int64_t SaturdayFrom(int Year, int Month, int Day) {
    const int64_t First = DaysOfDate(Year, Month, Day);
    // 1.1.1970 (day 0) was a Thursday; counted from Monday 0, Saturday is 5.
    const int64_t Weekday = ((First + 3) % 7 + 7) % 7;
    // Adding 7 keeps the remainder from going negative on a Sunday (5 - 6). A Saturday gives 0 and
    // stays, so the result is 0 to 6 days on: 20.6.2025 is a Friday (4), which gives 21.6.
    return First + (5 - Weekday + 7) % 7;
}
}  // namespace

void EasterSunday(int Year, uint16_t& Month, uint16_t& Day) {
    // The anonymous Gregorian algorithm (Meeus, Jones, Butcher).
    const int A = Year % 19, B = Year / 100, C = Year % 100;
    const int D = B / 4, E = B % 4, F = (B + 8) / 25, G = (B - F + 1) / 3;
    const int H = (19 * A + B - D - G + 15) % 30;
    const int I = C / 4, K = C % 4;
    const int L = (32 + 2 * E + 2 * I - H - K) % 7;
    const int M = (A + 11 * H + 22 * L) / 451;
    // 114 is 3 * 31 + 21, so a sum of 0 means 22 March. For 2025, H = 23, L = 6 and M = 0 give
    // 143: month 4, day 19 + 1, which is 20 April.
    Month = static_cast<uint16_t>((H + L - 7 * M + 114) / 31);
    Day = static_cast<uint16_t>((H + L - 7 * M + 114) % 31 + 1);
}

std::vector<THoliday> HolidaysOfYear(int Year) {
    uint16_t EM, ED;
    EasterSunday(Year, EM, ED);
    const int64_t Easter = DaysOfDate(Year, EM, ED);
    const int64_t Midsummer = SaturdayFrom(Year, 6, 20);
    std::vector<THoliday> List = {
        {1, 1, "Uudenvuodenp\xe4iv\xe4", hkHoliday},
        {1, 6, "Loppiainen", hkHoliday},
        DayAt(Easter - 2, "Pitk\xe4perjantai", hkHoliday),
        DayAt(Easter, "P\xe4\xe4si\xe4isp\xe4iv\xe4", hkHoliday),
        DayAt(Easter + 1, "2. p\xe4\xe4si\xe4isp\xe4iv\xe4", hkHoliday),
        {5, 1, "Vappu", hkHoliday},
        DayAt(Easter + 39, "Helatorstai", hkHoliday),
        DayAt(Easter + 49, "Helluntaip\xe4iv\xe4", hkHoliday),
        DayAt(Midsummer - 1, "Juhannusaatto", hkEve),
        DayAt(Midsummer, "Juhannusp\xe4iv\xe4", hkHoliday),
        DayAt(SaturdayFrom(Year, 10, 31), "Pyh\xe4inp\xe4iv\xe4", hkHoliday),
        {12, 24, "Jouluaatto", hkEve},
        {12, 25, "Joulup\xe4iv\xe4", hkHoliday},
        {12, 26, "Tapaninp\xe4iv\xe4", hkHoliday},
    };
    if (Year >= 1917) List.push_back({12, 6, "Itsen\xe4isyysp\xe4iv\xe4", hkHoliday});
    // Independence Day was appended last and the movable days vary, hence the sort. It is stable
    // so that days sharing a date keep the order above: in 2008 HolidayOn gives "Vappu,
    // Helatorstai" for 1 May.
    std::stable_sort(List.begin(), List.end(), [](const THoliday& A, const THoliday& B) {
        return A.Month != B.Month ? A.Month < B.Month : A.Day < B.Day;
    });
    return List;
}

bool HolidayOn(int Year, int Month, int Day, std::string& Name, bool& Red) {
    return HolidayOn(HolidaysOfYear(Year), Month, Day, Name, Red);
}

// The list carries no year, so the caller must pass the one built for the year of the date asked
// about.
bool HolidayOn(const std::vector<THoliday>& OfYear, int Month, int Day, std::string& Name, bool& Red) {
    Name.clear();
    Red = false;
    for (const THoliday& H : OfYear) {
        if (H.Month != Month || H.Day != Day) continue;
        if (!Name.empty()) Name += ", ";
        Name += H.Name;
        // One public holiday is enough to make the date red; an eve alone gives a name but leaves
        // Red false.
        Red = Red || H.Kind == hkHoliday;
    }
    return !Name.empty();
}

std::string HolidayName(TDateTime Date) {
    uint16_t Y, M, D;
    // A date that DecodeDate cannot split comes back as zeros; no entry has month 0, so the name
    // is empty.
    DecodeDate(Date, Y, M, D);
    std::string Name;
    bool Red;
    HolidayOn(Y, M, D, Name, Red);
    return Name;
}

bool HolidaysShown() {
    std::string Value;
    ReadIniString(Section, ShownKey, "1", SettingsFileName, Value);
    return Value != "0";
}

void SetHolidaysShown(bool On) {
    // A missing key already reads as on, so turning it on then writes nothing.
    if (HolidaysShown() == On) return;
    WriteIniString(Section, ShownKey, On ? "1" : "0", SettingsFileName);
}
