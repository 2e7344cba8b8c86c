// MonthGrid: TMonthGrid, the month calendar area: one month, or as many as fit (the whole year).
//
// The month calendar area: one month (MonthCalendar) at the least, and as many further months
// as fit when the area is larger (the whole-year view). All months share one selected date,
// which MonthCalendar holds. Each month shown asks for its bold days through the handler.
#pragma once

#include "forms/Colours.h"

#include <QCalendarWidget>
#include <QDate>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class TMonthGrid : public QWidget {
    Q_OBJECT
public:
    explicit TMonthGrid(QWidget* Parent = nullptr);

    QCalendarWidget* MonthCalendar() const { return Cells_.front(); }
    // The months on display now, first MonthCalendar, then the following months in order.
    int VisibleMonths() const { return Visible_; }
    QCalendarWidget* Cell(int Index) const { return Cells_[static_cast<size_t>(Index)]; }

    // Asked for the days of a month (1..12) to show bold: bit d-1 for day d.
    using TMonthInfo = std::function<void(QCalendarWidget* Sender, uint32_t Month, uint32_t& BoldDays)>;
    void SetMonthInfoHandler(TMonthInfo Handler) { MonthInfo_ = std::move(Handler); }
    // Asks anew for the bold days of every month on display.
    void RefreshBoldDays();
    // Sundays and holidays in red, each holiday and eve named in its day's tool tip; or every day
    // alike. Redraws the months on display when it changes.
    void ShowHolidays(bool On);
    bool HolidaysShown() const { return Holidays_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QCalendarWidget* MakeCell(int Index);
    void Arrange();
    void PageOthers();
    void FollowPageOf(QCalendarWidget* Cell, int Year, int Month);
    void ApplyBoldDays(QCalendarWidget* Cell);
    void SelectionChangedIn(QCalendarWidget* Cell);
    void ShowSelectionIn(QCalendarWidget* Cell, bool Shown);

    std::vector<QCalendarWidget*> Cells_;
    int Visible_ = 1;
    bool Syncing_ = false;
    bool Holidays_ = true;
    TMonthInfo MonthInfo_;
};

// The month calendars' font: the small sans of character height 11 px.
QFont MonthCalendarFont();

// Sets up a month calendar as the program shows it: Finnish names, Monday first, ISO week
// numbers, the small sans of character height 11 px and the window's colours (forms/Colours.h).
void SetupMonthCalendar(QCalendarWidget* Calendar);
