// OrmelinU, screen reader: the names and descriptions of the main window's parts.
//
// What a screen reader hears of the main window: the focus holder named for what the keys act
// on, the date panel named in words rather than digits and dots, today's tasks as the mark's
// description. Each name is set only when it changes, so a listener hears of real changes.
#include "forms/OrmelinU.h"

#include "forms/Accessibility.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

void TMainForm::NameFocusHolder() {
    if (!EditBox || !MonthCalendar) return;
    // The keys move the calendar's date wherever the focus holder has the focus, except in the
    // compact layout's date panel view.
    const bool CalendarKeys = LayoutMode != lmCompact || (!PanelDateVisible() && !PanelTodoVisible());
    // Run by every tick: the texts are made only when what they tell changed.
    const QDate Date = CalendarKeys ? MonthCalendar->selectedDate() : QDateOf(Now());
    if (FocusNamedFor_ == (CalendarKeys ? 1 : 2) && FocusNamedDay_ == Date.toJulianDay()) return;
    const bool ViewChanged = FocusNamedFor_ != 0 && FocusNamedFor_ != (CalendarKeys ? 1 : 2);
    FocusNamedFor_ = CalendarKeys ? 1 : 2;
    FocusNamedDay_ = Date.toJulianDay();
    if (CalendarKeys) {
        NameForReader(EditBox, "Kalenteri: " + SpokenDate(Date));
        DescribeForReader(EditBox, QString::fromUtf8("Nuolinäppäimet vaihtavat päivää ja viikkoa, PgUp ja PgDn "
                                                     "kuukautta, Ctrl+PgUp ja Ctrl+PgDn vuotta; Enter näyttää "
                                                     "päivän tehtävät"));
    } else {
        NameForReader(EditBox, QString::fromUtf8("Tänään ") + SpokenDate(Date));
        DescribeForReader(EditBox, QString::fromUtf8("Välilyönti näyttää kalenterin, Enter tämän päivän tehtävät"));
    }
    // A screen reader hears no new name of the object that keeps the focus: a change of view
    // with the holder focused is told as the focus coming to the calendar's day or to the holder.
    if (!ViewChanged || !EditBox->hasFocus()) return;
    if (CalendarKeys)
        AnnounceSelectedDay(MonthCalendar);
    else
        AnnounceFocus(EditBox);
}

void TMainForm::NameDatePanel(bool Due, const QString& Tasks) {
    const QDate Today = QDateOf(Now());
    NameForReader(PanelDate, QString::fromUtf8("Tänään ") + SpokenDate(Today));
    NameForReader(LabelDate, SpokenDayAndMonth(Today));
    NameForReader(LabelAlarm, QString::fromUtf8(Due ? "Tänään on tehtäviä" : "Tänään ei ole tehtäviä"));
    // The tasks as typed, not the tip's markup.
    for (QWidget* W :
         {static_cast<QWidget*>(PanelDate), static_cast<QWidget*>(LabelDate), static_cast<QWidget*>(LabelDay),
          static_cast<QWidget*>(LabelTime), static_cast<QWidget*>(LabelAlarm)})
        DescribeForReader(W, Tasks);
}
