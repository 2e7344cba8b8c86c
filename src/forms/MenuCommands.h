// MenuCommands: the window side of "&Tänään", "Ero &päivinä", "Etsi &verkosta", "Tieto&a ohjelmasta".
//
// The main window's menu commands that are neither task commands nor view changes: "&Tänään",
// "Ero &päivinä", "Etsi &verkosta" and "Tieto&a ohjelmasta". The main window's handlers call
// these with its calendar, list and selected task line; what the commands say and write is in
// the core (tasks/MenuTexts.h).
#pragma once

#include "tasks/MenuTexts.h"

class QAbstractItemView;
class QCalendarWidget;
class QWidget;

// "&Tänään": when the task list has the focus its first line is selected; the calendar is set
// to today. List may be null.
void GoToToday(QCalendarWidget* Calendar, QAbstractItemView* List);

// "Tieto&a ohjelmasta": the about box for the data and mirror files, an information box with
// one OK button.
void ShowAbout(QWidget* Parent, const std::string& DataFile, const std::string& MirrorFile);
