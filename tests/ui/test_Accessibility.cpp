// What a screen reader hears: the calendar's day grid read as dates through our own interface
// (full dates, weekday names over the columns, "viikko N" for the week numbers, "tehtäviä" for a
// day with tasks), the focus holder named for what its keys move, the task list's rows with
// full dates, and the "#" mark named with today's tasks.
#include "forms/Accessibility.h"
#include "forms/MonthGrid.h"
#include "forms/OrmelinU.h"
#include "forms/TodoEdit.h"
#include "rtl/Cp1252.h"
#include "support/FixedClock.h"
#include "support/ui/MainFormFixture.h"
#include "support/ui/dialogs_Input.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>

namespace {

QAccessibleInterface* DayGrid(QCalendarWidget* Calendar) {
    return QAccessible::queryAccessibleInterface(Calendar->findChild<QAbstractItemView*>("qt_calendar_calendarview"));
}
QAccessibleInterface* CellOf(QCalendarWidget* Calendar, const QDate& Day) {
    QAccessibleTableInterface* Table = DayGrid(Calendar)->tableInterface();
    for (int R = 0; R < Table->rowCount(); ++R)
        for (int C = 0; C < Table->columnCount(); ++C)
            if (Table->cellAt(R, C)->text(QAccessible::Name) == SpokenDate(Day)) return Table->cellAt(R, C);
    return nullptr;
}

// The offscreen platform has no accessibility bridge, so no event reaches a listener here: the
// events themselves are read on a real bus (tests/desktop/accessibility.sh). These tests read
// the names and what the view's own events point at.
class AccessibilityTest : public MainFormFixture {
protected:
    QCalendarWidget* Calendar() const { return MonthCalendar(); }
};

// ---- the day grid, month by month ----

struct TPageCase {
    const char* Name;
    int Year, Month;
};
class DayGridPages : public ::testing::TestWithParam<TPageCase> {};

// Every day cell is named by the full date of the day number the calendar draws there (days of
// the months before and after included), the columns by the weekdays, the rows by their weeks.
TEST_P(DayGridPages, CellsAreTheDrawnDaysAsFullDates) {
    const TPageCase& P = GetParam();
    FixedClock Clock{2024, 6, 15, 10, 0, 0};
    QCalendarWidget Calendar;
    SetupMonthCalendar(&Calendar);
    Calendar.setCurrentPage(P.Year, P.Month);
    auto* View = Calendar.findChild<QAbstractItemView*>("qt_calendar_calendarview");
    QAccessibleInterface* Grid = QAccessible::queryAccessibleInterface(View);
    ASSERT_NE(Grid, nullptr);
    QAccessibleTableInterface* Table = Grid->tableInterface();
    ASSERT_NE(Table, nullptr) << P.Name;
    ASSERT_EQ(Table->rowCount(), 6);
    ASSERT_EQ(Table->columnCount(), 7);
    const QDate First(P.Year, P.Month, 1);
    const QStringList Weekdays{"maanantai", "tiistai", "keskiviikko", "torstai", "perjantai", "lauantai", "sunnuntai"};
    for (int R = 0; R < 6; ++R) {
        for (int C = 0; C < 7; ++C) {
            // The drawn day number, of this month or of a neighbouring one.
            const int Drawn = View->model()->index(R + 1, C + 1).data().toInt();
            QDate Day(P.Year, P.Month, Drawn);
            if (R == 0 && Drawn > 7) Day = First.addMonths(-1).addDays(Drawn - 1);
            if (R >= 4 && Drawn < 15) Day = First.addMonths(1).addDays(Drawn - 1);
            QAccessibleInterface* Cell = Table->cellAt(R, C);
            ASSERT_NE(Cell, nullptr);
            EXPECT_EQ(Cell->role(), QAccessible::Cell);
            EXPECT_EQ(Cell->text(QAccessible::Name), SpokenDate(Day)) << P.Name << " row " << R << " column " << C;
            EXPECT_EQ(Day.dayOfWeek(), C + 1) << P.Name;
            // The focus and selection events of the view number their cells as Qt does.
            EXPECT_EQ(Grid->indexOfChild(Cell), (R + 2) * 9 + C + 2);
            QAccessibleTableCellInterface* TableCell = Cell->tableCellInterface();
            ASSERT_NE(TableCell, nullptr);
            // The weekday and the week are the table's column and row descriptions; a day names
            // no header cells, which a screen reader would say again before the day at each move.
            EXPECT_TRUE(TableCell->columnHeaderCells().isEmpty());
            EXPECT_TRUE(TableCell->rowHeaderCells().isEmpty());
            EXPECT_EQ(Table->columnDescription(C), Weekdays[C]);
            EXPECT_EQ(Table->rowDescription(R), QString("viikko %1").arg(Day.weekNumber()));
        }
    }
}

// A month that begins on a Monday starts its page with the whole week before.
const TPageCase PageCases[] = {
    {"December2026WithWeek53", 2026, 12}, {"MonthBeginsOnMonday", 2024, 1},
    {"MonthBeginsOnSunday", 2024, 9},     {"LeapFebruary", 2024, 2},
    {"NewYearInTheFirstRow", 2027, 1},
};
INSTANTIATE_TEST_SUITE_P(Pages, DayGridPages, ::testing::ValuesIn(PageCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(SpokenTexts, DatesAndTaskLines) {
    FixedClock Clock{2024, 6, 15, 10, 0, 0};
    EXPECT_EQ(SpokenDate(QDate(2026, 12, 16)), QString::fromUtf8("keskiviikko 16. joulukuuta 2026"));
    EXPECT_EQ(SpokenDayAndMonth(QDate(2024, 6, 5)), QString::fromUtf8("5. kesäkuuta"));
    struct TLineCase {
        const char* Line;
        const char* Spoken;
    };
    const TLineCase Lines[] = {
        {"   :Soita", "Ilman päivää: Soita"},
        {"   :", "Ilman päivää"},
        {"15.06. La:Kokous 14:00", "lauantai 15. kesäkuuta 2024: Kokous 14:00"},
        // The year dots of a task a year and three years ahead.
        {"10.01.. Pe:Kokous", "perjantai 10. tammikuuta 2025: Kokous"},
        {"05.03.... Pe:Hammaslääkäri", "perjantai 5. maaliskuuta 2027: Hammaslääkäri"},
        // More than 150 days back: the day of next year, as the task list reads it.
        {"05.01. Su:Vanha", "sunnuntai 5. tammikuuta 2025: Vanha"},
        {"20.06. To:", "torstai 20. kesäkuuta 2024"},
    };
    for (const TLineCase& L : Lines)
        EXPECT_EQ(SpokenTaskLine(Utf8ToCp1252(L.Line), TTaskMoment::Current()), QString::fromUtf8(L.Spoken)) << L.Line;
}

// ---- the main window ----

TEST_F(AccessibilityTest, DaysWithTasksSayTheyHaveThem) {
    // Holidays off: the days say only their tasks here (21.6.2024 is Juhannusaatto).
    Dir.Write("Ormelin.ini", "[Asetukset]\r\nPyh\xe4p\xe4iv\xe4t=0\r\n");
    MakeActiveForm("[ToDo]\r\n20.06.2024=Kokous\r\n");
    QApplication::processEvents();  // the bold days asked for again after the load
    EXPECT_EQ(CellOf(Calendar(), QDate(2024, 6, 20))->text(QAccessible::Description), QString::fromUtf8("tehtäviä"));
    EXPECT_EQ(CellOf(Calendar(), QDate(2024, 6, 21))->text(QAccessible::Description), "");
    EXPECT_EQ(CellOf(Calendar(), QDate(2024, 6, 15))->text(QAccessible::Description), QString::fromUtf8("tänään"));
    EXPECT_TRUE(CellOf(Calendar(), QDate(2024, 6, 15))->state().selected);
    EXPECT_FALSE(CellOf(Calendar(), QDate(2024, 6, 20))->state().selected);
}

TEST_F(AccessibilityTest, MonthAndYearButtonsNameThePage) {
    MakeActiveForm();
    auto Name = [this](const char* Part) {
        return QAccessible::queryAccessibleInterface(Calendar()->findChild<QWidget*>(Part))->text(QAccessible::Name);
    };
    EXPECT_EQ(Name("qt_calendar_prevmonth"), "Edellinen kuukausi");
    EXPECT_EQ(Name("qt_calendar_nextmonth"), "Seuraava kuukausi");
    EXPECT_EQ(Name("qt_calendar_monthbutton"), QString::fromUtf8("Kuukausi: kesäkuu"));
    EXPECT_EQ(Name("qt_calendar_yearbutton"), "Vuosi: 2024");
    SelectDate(EncodeDate(2025, 1, 3));
    EXPECT_EQ(Name("qt_calendar_monthbutton"), "Kuukausi: tammikuu");
    EXPECT_EQ(Name("qt_calendar_yearbutton"), "Vuosi: 2025");
    EXPECT_EQ(DayGrid(Calendar())->text(QAccessible::Name), "tammikuu 2025");
}

// The focus holder is no editable text: it is named for what the keys act on.
TEST_F(AccessibilityTest, FocusHolderIsNamedForWhatTheKeysMove) {
    MakeActiveForm();
    QAccessibleInterface* Holder = QAccessible::queryAccessibleInterface(EditBox());
    EXPECT_EQ(Holder->role(), QAccessible::Pane);
    EXPECT_EQ(Holder->textInterface(), nullptr);
    EXPECT_EQ(Holder->text(QAccessible::Name), QString::fromUtf8("Tänään lauantai 15. kesäkuuta 2024"));
    ShowMonth();
    ASSERT_EQ(Form->focusWidget(), EditBox());
    EXPECT_EQ(Holder->text(QAccessible::Name), "Kalenteri: lauantai 15. kesäkuuta 2024");
    Key(Qt::Key_Right);
    EXPECT_EQ(Holder->text(QAccessible::Name), "Kalenteri: sunnuntai 16. kesäkuuta 2024");
}

// The calendar view tells of its new current day with its own focus event, numbering the day as
// Qt numbers a table view's children: that number names the day in full.
TEST_F(AccessibilityTest, ViewsFocusEventNamesTheNewDay) {
    MakeActiveForm();
    ShowMonth();
    Key(Qt::Key_Down);
    auto* View = Calendar()->findChild<QAbstractItemView*>("qt_calendar_calendarview");
    const QModelIndex Current = View->currentIndex();
    QAccessibleEvent Event(View, QAccessible::Focus);
    Event.setChild((Current.row() + 1) * (View->model()->columnCount() + 1) + Current.column() + 1);
    ASSERT_NE(Event.accessibleInterface(), nullptr);
    EXPECT_EQ(Event.accessibleInterface()->text(QAccessible::Name), "lauantai 22. kesäkuuta 2024");
    EXPECT_TRUE(Event.accessibleInterface()->state().selected);
}

// A new task's row is named with its full date, and its day in the calendar says it has tasks.
TEST_F(AccessibilityTest, NewTaskIsNamedInTheListAndTheCalendar) {
    MakeActiveForm("[ToDo]\r\n20.06.2024=Kokous\r\n");
    ShowTaskList();
    {
        ModalAnswer Dialog([](QWidget* Modal) {
            Part<QLineEdit>(Modal, "TodoEdit")->setText("Soita");
            Part<QLineEdit>(Modal, "DateEdit")->setText("10.01.2025");
            Part<QPushButton>(Modal, "OkBtn")->click();
        });
        Key(Qt::Key_Insert);
    }
    QAccessibleInterface* List = QAccessible::queryAccessibleInterface(ListBox());
    EXPECT_EQ(List->text(QAccessible::Name), QString::fromUtf8("Tehtävät"));
    ASSERT_EQ(List->childCount(), 2);
    EXPECT_EQ(List->child(0)->text(QAccessible::Name), "torstai 20. kesäkuuta 2024: Kokous");
    EXPECT_EQ(List->child(1)->text(QAccessible::Name), "perjantai 10. tammikuuta 2025: Soita");
    SelectDate(EncodeDate(2025, 1, 10));
    WaitUntil([&] { return !CellOf(Calendar(), QDate(2025, 1, 10))->text(QAccessible::Description).isEmpty(); });
    EXPECT_EQ(CellOf(Calendar(), QDate(2025, 1, 10))->text(QAccessible::Description), QString::fromUtf8("tehtäviä"));
}

TEST_F(AccessibilityTest, DueMarkIsNamedWithTodaysTasks) {
    MakeActiveForm("[ToDo]\r\n16.06.2024=Kokous\r\n");
    QAccessibleInterface* Mark = QAccessible::queryAccessibleInterface(Label("LabelAlarm"));
    EXPECT_EQ(Mark->text(QAccessible::Name), QString::fromUtf8("Tänään ei ole tehtäviä"));
    Clock.Set(2024, 6, 16, 9, 0, 0);
    Tick();
    EXPECT_EQ(Mark->text(QAccessible::Name), QString::fromUtf8("Tänään on tehtäviä"));
    EXPECT_EQ(Mark->text(QAccessible::Description), "Kokous");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(PanelDate())->text(QAccessible::Name),
              QString::fromUtf8("Tänään sunnuntai 16. kesäkuuta 2024"));
}

}  // namespace
