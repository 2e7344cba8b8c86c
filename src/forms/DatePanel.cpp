// OrmelinU, date panel: the clock tick, the due mark with its hints and the calendar's bold days.
#include "forms/OrmelinU.h"
#include "framework/VornText.h"

#include "forms/MonthGrid.h"
#include "lib/VornTimes.h"
#include "tasks/Holidays.h"

#include <QAction>

#include <QEvent>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {
// The labels' widths in the design; a text wider than its label widens it.
constexpr int LabelDateWidth = 156;
constexpr int LabelDayWidth = 135;
constexpr int LabelTimeWidth = 134;
// The alarm mark stands this far left of the clock's left edge, as designed.
constexpr int AlarmToTime = 15;

int FitWidth(const QLabel* Label, int Design) {
    return std::max(Design, Label->fontMetrics().horizontalAdvance(Label->text()));
}

// Runs a handler when the watched widget's size changes.
class TResizeWatch : public QObject {
public:
    TResizeWatch(QObject* Parent, std::function<void()> OnResize) : QObject(Parent), OnResize_(std::move(OnResize)) {}

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Resize) OnResize_();
        return false;
    }

private:
    std::function<void()> OnResize_;
};

// A leading "0" dropped, never an inner one.
std::string NoLeadingZero(const std::string& Two) { return (!Two.empty() && Two[0] == '0') ? Two.substr(1) : Two; }

// Gives true when the text changed.
bool SetLabel(QLabel* Label, const QString& Text) {
    if (Label->text() == Text) return false;
    Label->setText(Text);
    return true;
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
    const std::string Today = TodayText();
    // The tray picture shows the day: drawn again only when the day is another one.
    if (Today != PictureDay_) {
        PictureDay_ = Today;
        RefreshTrayIcon();
    }
    CheckDayNotice();
    if (!PanelDateVisible()) return;
    const std::string Time = ClockTimeText(GetClockTime());
    // A second's tick changes the clock's digits only: the date and the weekday are set (and the
    // labels centred again) when the day changed, the clock's width looked at only for its own.
    if (Today != PanelDay_) {
        PanelDay_ = Today;
        const std::string Day = NoLeadingZero(Today.substr(6, 2));
        const std::string Month = NoLeadingZero(Today.substr(4, 2));
        SetLabel(LabelDate, ToQ(Day + "." + Month + "."));
        SetLabel(LabelDay, ToQ(DayName(static_cast<uint16_t>(WeekdayOfText(Today)))));
        SetLabel(LabelTime, ToQ(Time));
        CentreDatePanel();
    } else if (SetLabel(LabelTime, ToQ(Time)) && FitWidth(LabelTime, LabelTimeWidth) != LabelTime->width()) {
        CentreDatePanel();
    }
    // Today's tasks change with the day or the list (whose changes refresh the mark at once):
    // looked at once a minute, not every second.
    const std::string Minute = Today + Time.substr(0, 5);
    if (Minute != DueAt_) RefreshDueMark(Minute);
}

void TMainForm::WatchDatePanelSize() {
    PanelDate->installEventFilter(new TResizeWatch(PanelDate, [this] { CentreDatePanel(); }));
    CentreDatePanel();
}

void TMainForm::CentreDatePanel() {
    const int Panel = PanelDate->width();
    // Each label's size is fixed to its text's: a new text repaints the label alone, and no
    // layout of the panel is asked for.
    auto Place = [](QLabel* Label, int X, int Width) {
        const QSize Size(Width, Label->height());
        if (Label->minimumSize() != Size || Label->maximumSize() != Size) Label->setFixedSize(Size);
        Label->move(X, Label->y());
    };
    auto Centre = [&](QLabel* Label, int Width) { Place(Label, (Panel - Width) / 2, Width); };
    Centre(LabelDate, FitWidth(LabelDate, LabelDateWidth));
    Centre(LabelDay, FitWidth(LabelDay, LabelDayWidth));
    // The alarm mark and the clock are centred as one row.
    const int TimeWidth = FitWidth(LabelTime, LabelTimeWidth);
    const int Row = (Panel - (AlarmToTime + TimeWidth)) / 2;
    LabelAlarm->move(Row, LabelAlarm->y());
    Place(LabelTime, Row + AlarmToTime, TimeWidth);
}

void TMainForm::DueMarkAfterListChange() {
    DueAt_.clear();
    if (PanelDateVisible() && !InDueCheck_) RefreshDueMark(TodayText() + ClockTimeText(GetClockTime()).substr(0, 5));
}

void TMainForm::RefreshDueMark(const std::string& Minute) {
    // The check reads the clock, which may rebuild the lines for a new day and so tell of a list
    // change: that one is this check.
    struct TInCheck {
        bool& Flag;
        explicit TInCheck(bool& F) : Flag(F) { Flag = true; }
        ~TInCheck() { Flag = false; }
    };
    ++DueChecks_;
    std::string Caption, Text;
    {
        TInCheck InCheck(InDueCheck_);
        Tasks.DueMark(Caption, Text);
    }
    DueAt_ = Minute;
    // Today's holiday heads the tip, then today's tasks.
    const std::string Holiday = TodaysHoliday();
    if (!Holiday.empty()) Text = Text.empty() ? Holiday : Holiday + "\n" + Text;
    QString Hint = ToQ(Text);
    // A tip that looks like markup would be shown as markup: escape it so task texts show as typed.
    if (Qt::mightBeRichText(Hint))
        Hint = "<p style='white-space:pre'>" + Hint.toHtmlEscaped().replace('\n', "<br>") + "</p>";
    SetLabel(LabelAlarm, ToQ(Caption));
    NameDatePanel(Caption == "#", ToQ(Text));
    for (QWidget* W :
         {static_cast<QWidget*>(PanelDate), static_cast<QWidget*>(LabelDate), static_cast<QWidget*>(LabelDay),
          static_cast<QWidget*>(LabelTime), static_cast<QWidget*>(LabelAlarm)})
        SetHint(W, Hint);
}

void TMainForm::MonthCalendarGetMonthInfo(QCalendarWidget*, uint32_t Month, uint32_t& MonthBoldInfo) {
    Tasks.MonthCalendarGetMonthInfo(Month, MonthBoldInfo);
}

std::string TMainForm::TodaysHoliday() const { return MonthGrid->HolidaysShown() ? HolidayName(Now()) : std::string(); }

void TMainForm::popPyhapaivatClick() {
    const bool On = MenuItem("popPyhapaivat")->isChecked();
    SetHolidaysShown(On);
    MonthGrid->ShowHolidays(On);
    // The date panel's tip at once.
    DueMarkAfterListChange();
}
