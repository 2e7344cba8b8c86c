// Colours: the window's fixed colours, each background with the text that goes on it.
//
// Where the window fixes a background (the pale green of the date panel, the task list and the
// calendar's month; the calendar's green title bar), it fixes the text on it too, in the design's
// colours: a dark or high-contrast palette of the desktop would otherwise write its own text
// colour (white) on the pale green. What the window does not fix (dialogs, menus, boxes, the
// calendar's header of day names and week numbers, the selection) follows the desktop's palette.
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// Pale green (238, 255, 238): the date panel, the task list and the calendar's month.
QColor PanelColour();
// The design's text on the pale green: black.
QColor PanelTextColour();
// The days of the neighbouring months in the calendar: silver.
QColor TrailingDayColour();
// The calendar's title bar: green (0, 128, 0), with white text.
QColor TitleColour();
QColor TitleTextColour();

// The colour of Sundays and holidays in the month calendar, as Finnish calendars print them:
// red, 5.8:1 on the pale green. The other days are the design's black (PanelTextColour).
extern const QColor SundayColour;

// The contrast ratio of two colours (1 to 21), from their relative luminances.
double ContrastRatio(const QColor& A, const QColor& B);
// The lowest ratio at which text reads: 4.5.
constexpr double ReadableContrast = 4.5;
// Preferred where it reads on Background; else black or white, whichever reads better there.
QColor ReadableOn(const QColor& Background, const QColor& Preferred);

// Fixes a widget's background (Role: Window for a panel, Base for a list or a table) to
// Background and its text (WindowText and Text) to Text in every colour group, so that neither
// follows the desktop's palette.
void FixColours(QWidget* Widget, QPalette::ColorRole Role, const QColor& Background, const QColor& Text);
