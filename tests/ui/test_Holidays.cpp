// Finland's holidays in the windows, the clock in December 2026: a holiday drawn in the Sunday
// colour in the month and the year view (bold still meaning tasks), named in its tool tip and its
// accessible description; the date panel's tip and the day's notification on Joulupäivä; the menu
// row "Pyhäpäivät" that turns it off.
#include "forms/MonthGrid.h"
#include "forms/OrmelinU.h"
#include "framework/VornNotify.h"
#include "lib/VornFiles.h"
#include "support/ui/MainFormFixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QLabel>

#include <string>
#include <vector>

namespace {

// What the calendar's day view draws for a day of the month it shows: the model's cell of it.
QModelIndex CellOf(QCalendarWidget* Calendar, const QDate& Day) {
    auto* View = Calendar->findChild<QAbstractItemView*>("qt_calendar_calendarview");
    const QDate First(Calendar->yearShown(), Calendar->monthShown(), 1);
    int Offset = (First.dayOfWeek() - 1 + 7) % 7;
    if (Offset < 1) Offset += 7;  // a whole week of the month before when it begins on a Monday
    const int Index = static_cast<int>(First.addDays(-Offset).daysTo(Day));
    return View->model()->index(1 + Index / 7, 1 + Index % 7);
}
QColor Colour(QCalendarWidget* Calendar, const QDate& Day) {
    return CellOf(Calendar, Day).data(Qt::ForegroundRole).value<QBrush>().color();
}
QString Tip(QCalendarWidget* Calendar, const QDate& Day) {
    return CellOf(Calendar, Day).data(Qt::ToolTipRole).toString();
}
bool Bold(QCalendarWidget* Calendar, const QDate& Day) {
    return Calendar->dateTextFormat(Day).fontWeight() == QFont::Bold;
}
// The colour the day view writes its selected day in.
QColor SelectedDayText(QCalendarWidget* Calendar) {
    return Calendar->findChild<QAbstractItemView*>("qt_calendar_calendarview")
        ->palette()
        .color(QPalette::HighlightedText);
}
// The day's accessible description, as a screen reader hears it with the date.
QString Described(QCalendarWidget* Calendar, const QDate& Day) {
    QAccessibleInterface* Grid =
        QAccessible::queryAccessibleInterface(Calendar->findChild<QAbstractItemView*>("qt_calendar_calendarview"));
    const QModelIndex I = CellOf(Calendar, Day);
    return Grid->tableInterface()->cellAt(I.row() - 1, I.column() - 1)->text(QAccessible::Description);
}

const QDate Independence(2026, 12, 6);

class HolidaysTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        Clock.Set(2026, 12, 15, 10, 0, 0);
    }
    std::string Settings() const { return TempDir::Exists(SettingsFileName) ? TempDir::Read(SettingsFileName) : ""; }
    // December 2026 as the month view or the year view draws it.
    QCalendarWidget* December(bool YearView) {
        QApplication::processEvents();  // the bold days asked for again after the load
        if (!YearView) return MonthCalendar();
        Command("popYear");
        MonthCalendar()->setCurrentPage(2026, 10);
        QCalendarWidget* Cal = MonthGrid()->Cell(2);
        EXPECT_GT(MonthGrid()->VisibleMonths(), 2);
        EXPECT_EQ(Cal->monthShown(), 12);
        return Cal;
    }
};

TEST_F(HolidaysTest, AHolidayIsDrawnAsASundayAndNamedInTheMonthAndTheYearView) {
    const struct {
        const char* Name;
        bool YearView;
        const char* Data;
    } Rows[] = {
        {"month view", false, "[ToDo]\r\n"},
        {"month view with tasks", false, "[ToDo]\r\n06.12.2026=Liput salkoon\r\n24.12.2026=Kinkku\r\n"},
        {"year view", true, "[ToDo]\r\n"},
        {"year view with tasks", true, "[ToDo]\r\n06.12.2026=Liput salkoon\r\n24.12.2026=Kinkku\r\n"},
    };
    for (const auto& R : Rows) {
        SCOPED_TRACE(R.Name);
        MakeActiveForm(R.Data);
        QCalendarWidget* Cal = December(R.YearView);
        const bool Tasks = std::string(R.Data).find('=') != std::string::npos;
        EXPECT_EQ(Colour(Cal, Independence), SundayColour);
        EXPECT_EQ(Bold(Cal, Independence), Tasks);
        EXPECT_EQ(Tip(Cal, Independence), QString::fromUtf8("Itsenäisyyspäivä"));
        EXPECT_EQ(Described(Cal, Independence),
                  QString::fromUtf8(Tasks ? "Itsenäisyyspäivä, tehtäviä" : "Itsenäisyyspäivä"));
        // Joulupäivä on a Friday is red too; Jouluaatto is named but drawn as a Saturday is, a
        // plain Sunday is red without a name, a weekday plain.
        EXPECT_EQ(Colour(Cal, QDate(2026, 12, 25)), SundayColour);
        EXPECT_EQ(Tip(Cal, QDate(2026, 12, 25)), QString::fromUtf8("Joulupäivä"));
        EXPECT_EQ(Colour(Cal, QDate(2026, 12, 24)), QColor(Qt::black));
        EXPECT_EQ(Colour(Cal, QDate(2026, 12, 24)), Colour(Cal, QDate(2026, 12, 19)));  // a Saturday
        EXPECT_EQ(Bold(Cal, QDate(2026, 12, 24)), Tasks);
        EXPECT_EQ(Tip(Cal, QDate(2026, 12, 24)), "Jouluaatto");
        EXPECT_EQ(Colour(Cal, QDate(2026, 12, 13)), SundayColour);
        EXPECT_EQ(Tip(Cal, QDate(2026, 12, 13)), "");
        EXPECT_EQ(Colour(Cal, QDate(2026, 12, 23)), QColor(Qt::black));
        if (R.YearView) {
            // November's day of the shared date (15.11.2026, a Sunday), not shown as selected, is
            // drawn as the other Sundays are.
            QCalendarWidget* November = MonthGrid()->Cell(1);
            EXPECT_EQ(November->selectedDate(), QDate(2026, 11, 15));
            EXPECT_EQ(SelectedDayText(November), SundayColour);
            emit PopupMenu()->aboutToShow();
            Command("popPyhapaivat");  // off
            EXPECT_EQ(SelectedDayText(November), QColor(Qt::black));
            emit PopupMenu()->aboutToShow();
            Command("popPyhapaivat");  // on again
        }
        DropForms();
    }
}

TEST_F(HolidaysTest, TheDatePanelsTipBeginsWithTodaysHoliday) {
    Clock.Set(2026, 12, 25, 10, 0, 0);
    const struct {
        const char* Name;
        const char* Data;
        const char* Tip;
    } Rows[] = {
        {"without tasks", "", "Joulupäivä"},
        {"with tasks", "[ToDo]\r\n25.12.2026=Kirkko 7:00\r\n25.12.2026=Soita\r\n", "Joulupäivä\nKirkko 7:00\nSoita"},
    };
    for (const auto& R : Rows) {
        SCOPED_TRACE(R.Name);
        MakeActiveForm(R.Data);
        Tick();
        for (const char* Name : {"LabelAlarm", "LabelDate", "LabelDay", "LabelTime"})
            EXPECT_EQ(Label(Name)->toolTip(), QString::fromUtf8(R.Tip)) << Name;
        EXPECT_EQ(PanelDate()->toolTip(), QString::fromUtf8(R.Tip));
        EXPECT_EQ(PanelDate()->accessibleDescription(), QString::fromUtf8(R.Tip));
        DropForms();
    }
}

TEST_F(HolidaysTest, TheDaysNotificationOnAHolidayHasItsNameFirst) {
    Clock.Set(2026, 12, 25, 10, 0, 0);
    std::vector<QString> Bodies;
    SetNoticeSender([&](const TNoticeComposer& Compose, const TNoticeReplies&) {
        TDesktopNotice Notice;
        if (Compose(Notice)) Bodies.push_back(Notice.Body);
    });
    MakeForm("[ToDo]\r\n25.12.2026=Kirkko 7:00\r\n25.12.2026=Soita\r\n");
    SetNoticeSender([](const TNoticeComposer&, const TNoticeReplies&) {});
    ASSERT_EQ(Bodies.size(), 1u);
    EXPECT_EQ(Bodies[0], QString::fromUtf8("Joulupäivä\nKirkko 7:00\nSoita"));
}

TEST_F(HolidaysTest, TheRowPyhapaivatOffDrawsAWeekdayAndIsWrittenOnce) {
    Clock.Set(2026, 12, 6, 10, 0, 0);
    MakeActiveForm("[ToDo]\r\n06.12.2026=Liput salkoon\r\n");
    emit PopupMenu()->aboutToShow();
    EXPECT_TRUE(Item("popPyhapaivat")->isChecked());
    EXPECT_EQ(Settings().find("Pyh"), std::string::npos) << "nothing written while unchanged";
    Command("popPyhapaivat");  // off
    const std::string Off = "Pyh\xe4p\xe4iv\xe4t=0\r\n";
    EXPECT_EQ(Settings().find(Off), Settings().rfind(Off));
    EXPECT_NE(Settings().find(Off), std::string::npos) << Settings();
    const std::string Written = Settings();
    emit PopupMenu()->aboutToShow();
    EXPECT_FALSE(Item("popPyhapaivat")->isChecked());
    Tick();
    EXPECT_EQ(Settings(), Written) << "written once";
    // 6.12.2026, a Sunday and Itsenäisyyspäivä, drawn as a weekday; bold still for its task.
    EXPECT_EQ(Colour(MonthCalendar(), Independence), Colour(MonthCalendar(), QDate(2026, 12, 8)));
    EXPECT_EQ(Colour(MonthCalendar(), Independence), QColor(Qt::black));
    EXPECT_TRUE(Bold(MonthCalendar(), Independence));
    EXPECT_EQ(Tip(MonthCalendar(), Independence), "");
    EXPECT_EQ(Described(MonthCalendar(), Independence), QString::fromUtf8("tänään, tehtäviä"));
    EXPECT_EQ(Label("LabelAlarm")->toolTip(), "Liput salkoon");
    // A new start keeps it off.
    DropForms();
    MakeForm().show();
    EXPECT_EQ(Colour(MonthCalendar(), Independence), QColor(Qt::black));
    emit PopupMenu()->aboutToShow();
    EXPECT_FALSE(Item("popPyhapaivat")->isChecked());
    Command("popPyhapaivat");  // on again
    EXPECT_NE(Settings().find("Pyh\xe4p\xe4iv\xe4t=1\r\n"), std::string::npos) << Settings();
    EXPECT_EQ(Colour(MonthCalendar(), Independence), SundayColour);
}

}  // namespace
