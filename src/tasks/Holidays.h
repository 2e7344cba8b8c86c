// Holidays: Finland's public holidays and the two eves kept as days off, by date; their setting.
//
// The days Finnish calendars print in red, with their names: the fixed ones, the ones that follow
// Easter Sunday (the Gregorian computus) and the two Saturdays of a week's span (Juhannuspäivä,
// Pyhäinpäivä); Itsenäisyyspäivä from 1917 on. Juhannusaatto and Jouluaatto are named too, but
// are days off rather than holidays: drawn as Saturdays are. Names are code page 1252 texts.
//
// Settings file, section [Asetukset]:
//   Pyhäpäivät   1 or missing: holidays shown; 0: not shown (the menu row "Pyhäpäivät")
#pragma once

#include "rtl/SysUtils.h"

#include <cstdint>
#include <string>
#include <vector>

// A red day (drawn as a Sunday) or an eve kept as a day off (drawn as a Saturday).
enum THolidayKind : uint8_t { hkHoliday, hkEve };

struct THoliday {
    uint16_t Month;
    uint16_t Day;
    const char* Name;
    THolidayKind Kind;
};

// Easter Sunday of a year (1..9999) by the Gregorian computus.
void EasterSunday(int Year, uint16_t& Month, uint16_t& Day);

// The year's holidays and eves in date order; two on one day (Vappu and Helatorstai, as in 2008)
// are both listed.
std::vector<THoliday> HolidaysOfYear(int Year);

// What a day is: gives true when it is a holiday or an eve, with its name (two names joined by
// ", ") and whether it is a red day (a holiday, not only an eve).
bool HolidayOn(int Year, int Month, int Day, std::string& Name, bool& Red);
// The same, looked up in a year's list from HolidaysOfYear (a month's days, the list made once).
bool HolidayOn(const std::vector<THoliday>& OfYear, int Month, int Day, std::string& Name, bool& Red);
// The name of the holiday or eve on a date serial's day; empty when none.
std::string HolidayName(TDateTime Date);

// Whether holidays are shown (Pyhäpäivät of [Asetukset] in the settings file).
bool HolidaysShown();
// Shows them or not; the file is written only when the value changes.
void SetHolidaysShown(bool On);
