// MenuTexts: what the menu commands say and write: day difference, web search page, about box.
//
// What the menu commands "Ero &päivinä", "Etsi &verkosta" and "Tieto&a ohjelmasta" say and
// write, without the windows: the day difference and its box, the web search page and its
// address, and the about box's text. The window layer (forms/MenuCommands.h) shows them.
#pragma once

#include "rtl/SysUtils.h"
#include "tasks/Todo.h"

#include <cstdint>
#include <string>

// Whole days from today to Day: 0 today, positive ahead, negative back.
int32_t DaysFromToday(TDateTime Day);
// "Ero tähän päivään on \n" N " päivää."
std::string DayDifferenceText(int32_t Days);
// "Ero &päivinä": tells the difference to the selected day in an information box "Ormelo".
void ShowDayDifference(TDateTime SelectedDay);

// The search engine's results page for Text (code page 1252), the text in UTF-8 and
// percent-encoded so that nothing in it can end the page's attribute or element.
std::string SearchAddress(const std::string& Text);
// The web search page: three lines, each ending in CR LF, that send the browser on to the
// search address at once.
std::string SearchPageText(const std::string& Text);
// The page's file: the program's folder, its base name and ".htm".
std::string SearchPageFileName();
// "Etsi &verkosta" for the selected task line: the page is rewritten for the line's text and
// opened in the default browser. A line whose date cannot be read raises EConvertError before
// anything is written.
void SearchWeb(const std::string& TaskLine);

// The about box's text for the data and mirror file names.
std::string AboutText(const std::string& DataFile, const std::string& MirrorFile);
