// The clock tick, the due mark with its hints and the calendar's bold days.
#include "forms/OrmelinU.h"

#include "lib/VornTimes.h"

#include <QLabel>
#include <QTextDocument>
#include <QTimer>

namespace {
// A leading "0" dropped, never an inner one.
std::string NoLeadingZero(const std::string& Two) { return (!Two.empty() && Two[0] == '0') ? Two.substr(1) : Two; }

void SetLabel(QLabel* Label, const QString& Text) {
    if (Label->text() != Text) Label->setText(Text);
}
void SetHint(QWidget* W, const QString& Text) {
    if (W->toolTip() != Text) W->setToolTip(Text);
}
}  // namespace

// "Visible" is the panel's own flag, also while the window waits hidden in the tray.
bool TMainForm::PanelDateVisible() const { return !PanelDate->isHidden(); }
bool TMainForm::PanelTodoVisible() const { return !PanelTodo->isHidden(); }

void TMainForm::TimerTimer() {
    // Every tick looks at the day: on a new one the task lines are rebuilt for it (their year
    // dots), also while the task dialog or a question is open, before anything shows them.
    Tasks.CurrentMoment();
    RefreshTrayIcon();
    if (!PanelDateVisible()) return;
    const std::string Today = TodayText();
    const std::string Day = NoLeadingZero(Today.substr(6, 2));
    const std::string Month = NoLeadingZero(Today.substr(4, 2));
    SetLabel(LabelDate, ToQ(Day + "." + Month + "."));
    SetLabel(LabelDay, ToQ(DayName(static_cast<uint16_t>(WeekdayOfText(Today)))));
    SetLabel(LabelTime, ToQ(ClockTimeText(GetClockTime())));
    RefreshDueMark();
}

void TMainForm::RefreshDueMark() {
    std::string Caption, Text;
    Tasks.DueMark(Caption, Text);
    QString Hint = ToQ(Text);
    // A tip that looks like markup would be shown as markup: escape it so task texts show as typed.
    if (Qt::mightBeRichText(Hint))
        Hint = "<p style='white-space:pre'>" + Hint.toHtmlEscaped().replace('\n', "<br>") + "</p>";
    SetLabel(LabelAlarm, ToQ(Caption));
    for (QWidget* W : {static_cast<QWidget*>(PanelDate), static_cast<QWidget*>(LabelDate),
                       static_cast<QWidget*>(LabelDay), static_cast<QWidget*>(LabelTime),
                       static_cast<QWidget*>(LabelAlarm)})
        SetHint(W, Hint);
}

void TMainForm::MonthCalendarGetMonthInfo(QCalendarWidget*, uint32_t Month, uint32_t& MonthBoldInfo) {
    Tasks.MonthCalendarGetMonthInfo(Month, MonthBoldInfo);
}
