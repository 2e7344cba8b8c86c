// DayNotice (core): today's tasks as a notification's text, and the settings that keep it to one a day.
//
// Today's tasks told by a desktop notification: the texts and the settings behind it, without the
// windows. At the first start of a day and at each change of day, when today has tasks (the ones
// that give the date panel's "#"), one notification tells them; at most one a day per data file,
// also across restarts. The window layer (forms/DayNotice.cpp) sends it.
//
// Settings file, section [Asetukset]:
//   Muistutus    1 or missing: notifications on; 0: off (the menu row "Muistutus")
//   Muistutettu  the day of the last notification (compact date text), then the marks of the data
//                files told that day (each made from the file's real path, so that one file named
//                two ways is one file): "20240615 1f2e3d4c", another data file's mark added after
//                a blank. Rewritten only when it changes.
#pragma once

#include <string>

// The notification's summary.
extern const char* const DayNoticeSummary;
// Its one action's label: shows the window as a left press on the tray icon does.
extern const char* const DayNoticeAction;
// At most this many tasks are listed; the rest are counted.
constexpr int DayNoticeMaxTasks = 10;

// The body for today's task texts joined by LF (as the "#" mark's tip lists them): the first ten
// lines, then "ja N muuta" for the N more.
std::string DayNoticeBody(const std::string& TasksText);

// Today's tasks as the task list would give them after a load of DataFile now (the "#" mark's
// tasks and tip), read straight from its [ToDo] section without touching the list or the mirror:
// the program may not have loaded its list yet. Entries that cannot be read are skipped; a file
// that cannot be read raises EFOpenError.
bool TodaysTasksInFile(const std::string& DataFile, std::string& Text);

// Whether notifications are on (Muistutus of [Asetukset] in the settings file).
bool DayNoticeOn();
// Turns them on or off; the file is written only when the value changes.
void SetDayNoticeOn(bool On);

// Whether the data file was told its tasks on Day (compact date text) already.
bool DayNoticeGiven(const std::string& DataFile, const std::string& Day);
// Remembers that it was (Muistutettu), writing only when that changes the value.
void MarkDayNoticeGiven(const std::string& DataFile, const std::string& Day);
