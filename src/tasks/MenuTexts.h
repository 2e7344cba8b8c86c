// MenuTexts: what the menu commands say and write: day difference, web search page, about box.
//
// What the menu commands "Ero &päivinä", "Etsi &verkosta" and "Tieto&a ohjelmasta" say and
// write, without the windows: the day difference's text, the web search page and its address,
// and the about box's text. The window layer (forms/MenuCommands.h) shows the boxes and opens
// the page in the browser.
#pragma once

#include "rtl/SysUtils.h"
#include "tasks/Todo.h"

#include <cstdint>
#include <string>

// Whole days from today to Day: 0 today, positive ahead, negative back.
int32_t DaysFromToday(TDateTime Day);
// "Ero tähän päivään on \n" N " päivää."
std::string DayDifferenceText(int32_t Days);

// The search engine's results page for Text (code page 1252), the text in UTF-8 and
// percent-encoded so that nothing in it can end the page's attribute or element.
std::string SearchAddress(const std::string& Text);
// The web search page: three lines, each ending in CR LF, that send the browser on to the
// search address at once.
std::string SearchPageText(const std::string& Text);
// The page's file: the program's folder, its base name and ".htm".
std::string SearchPageFileName();
// "Etsi &verkosta" for the selected task line: the page is rewritten for the line's text, and
// its name given for the window to open in the default browser. A page that cannot be written
// is not reported: the old one is removed first, so the browser tells of a missing page and
// never shows an earlier search instead. A line whose date cannot be read raises EConvertError
// before anything is written.
std::string WriteSearchPage(const std::string& TaskLine);

// The about box's text for the data and mirror file names.
std::string AboutText(const std::string& DataFile, const std::string& MirrorFile);
