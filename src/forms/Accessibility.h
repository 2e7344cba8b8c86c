// Accessibility: what a screen reader hears: Finnish names, the calendar's days, the focus holder.
//
// What a screen reader hears (AT-SPI on Linux, which Orca reads): Finnish names for the parts
// whose texts say too little, the month calendar's day grid read as dates, the month view's
// focus holder presented as what its keys move rather than as a text field, and the events
// that tell a listener of changes.
//
// Qt's calendar view names its cells by their bare day numbers under columns numbered 1-8, so
// each calendar's day grid gets an accessible interface of our own (a factory installed once):
// a day is its full date ("keskiviikko 16. joulukuuta 2026", "tehtäviä" in its description
// when it is bold), the header row the weekday names, the week numbers "viikko 51".
#pragma once

#include "tasks/Todo.h"

#include <QString>

#include <string>

class QAbstractItemView;
class QMenu;
class QCalendarWidget;
class QDate;
class QWidget;

// The date as a listener hears it: "keskiviikko 16. joulukuuta 2026".
QString SpokenDate(const QDate& Date);
// Day and month alone: "16. joulukuuta".
QString SpokenDayAndMonth(const QDate& Date);
// A task line with its date spelled out in full, the year and the weekday included (the year
// dots cannot be heard): "perjantai 5. maaliskuuta 2027: Hammaslääkäri", "Ilman päivää: Soita".
QString SpokenTaskLine(const std::string& Line, const TTaskMoment& Moment);

// Names the calendar's buttons and gives its day grid our interface; once per calendar.
void MakeCalendarAccessible(QCalendarWidget* Calendar);
// Whether the calendar shows its selected day as selected (the year view shows it in the one
// month that holds the shared date).
void SetCalendarSelectionShown(QCalendarWidget* Calendar, bool Shown);
// Tells a listener that the focus is on the calendar's selected day, as the calendar's own view
// tells it when its day changes: a screen reader speaks the day where it would not hear a new
// name of the object that keeps the focus.
void AnnounceSelectedDay(QCalendarWidget* Calendar);
// Tells a listener that the focus is on W (which has it), as after a move of the focus.
void AnnounceFocus(QWidget* W);
// After the calendar's bold days were set: the shown days that gained or lost their tasks tell
// a listener that their description changed.
void AnnounceTaskDays(QCalendarWidget* Calendar);

// The month view's focus holder: presented as a pane whose name says what the keys act on,
// never as an editable text.
void MakeFocusHolder(QWidget* Holder);
// A container of controls heard as a panel inside the window (a frame would be heard as a window
// of its own, whose controls a screen reader leaves unread while it is not the active one).
void MakePanel(QWidget* Container);
// The view's current row is told as focused whenever the view gains the focus, so that a screen
// reader says the row the keys act on, not only the list.
void AnnounceCurrentOnFocus(QAbstractItemView* View);
// Rows inserted into and removed from the view's model are told to a listener as objects
// created and destroyed.
void AnnounceRowChanges(QAbstractItemView* View);

// A control that steps a value (the task dialog's day, week and month steps): heard as a spin
// button whose text is the value it steps, said anew at each step.
void MakeStepControl(QWidget* W);
// The stepped value as a number and as it is said; a change tells a listener.
void SetStepValue(QWidget* W, double Value, const QString& Spoken);

// A popup menu a screen reader can follow: named, its first row focused as it opens (a screen
// reader says nothing of a menu that opens with no row focused), its checkable rows heard as
// switches that say "checked" or "not checked".
void MakeMenuAccessible(QMenu* Menu, const QString& Name);

// Set the accessible name or description only when it changes (each setting is an event).
void NameForReader(QWidget* W, const QString& Name);
void DescribeForReader(QWidget* W, const QString& Description);
