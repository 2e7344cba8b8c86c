// The main window: closing, the tick's captions, the due mark, bold days, layouts and views,
// the timer's rate, the tray picture and the tray actions.
#include "forms/MonthGrid.h"
#include "forms/OrmelinU.h"
#include "lib/VornWin.h"
#include "support/ScriptedMsgBox.h"
#include "support/TempDir.h"
#include "framework/VornApp.h"
#include "support/ui/MainFormFixture.h"
#include "support/ui/dialogs_Input.h"
#include "tasks/Mirror.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QTranslator>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
class MainFormTest : public MainFormFixture {
protected:
    static std::string Text(QLabel* L) { return L->text().toStdString(); }
};

TEST_F(MainFormTest, CloseCancelKeepsWindowAndIconThenLaterCloseGoesWithoutQuestion) {
    TMainForm& F = MakeForm();
    F.show();
    ScriptedMsgBox Boxes;
    Boxes.Answer(IDCANCEL);
    F.popClose->trigger();
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Title, "Ormelo");
    EXPECT_EQ(Boxes.Shown()[0].Text, "Suljetaan ohjelma.");
    EXPECT_EQ(Boxes.Shown()[0].Flags, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_TRUE(F.isVisible());
    EXPECT_TRUE(F.TrayIcon->isVisible());

    EXPECT_TRUE(F.close());  // the title bar's close: no question
    EXPECT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_FALSE(F.TrayIcon->isVisible());
    EXPECT_NE(TempDir::Read(PlacementFileName).find("[Ormelo]\r\nPaikka="), std::string::npos);
}

// A start, a show and a close that change no setting write no file: the settings file keeps its
// bytes, its time and its inode (a rewrite would rename a new file over it). Also when the
// settings file is the data file, tasks and all.
TEST_F(MainFormTest, StartShowAndCloseThatChangeNothingLeaveTheSettingsFileUntouched) {
    const struct {
        const char* Name;
        bool SettingsInData;
    } Cases[] = {{"settings file of its own", false}, {"settings file is the data file", true}};
    for (const auto& C : Cases) {
        PlacementFileName = C.SettingsInData ? DataFileName : Dir.File("Ormelin.ini");
        const std::string Data = "[ToDo]\r\n15.06.2024=Kokous\r\n0=Soita\r\n";
        auto Session = [&] {
            TMainForm& F = MakeForm(C.SettingsInData ? std::string() : Data);
            F.AppActivate();
            F.show();
            F.close();
            DropForms();
        };
        Dir.Write("data.ini", Data);
        Session();  // the first start stores the placement
        const std::string Bytes = TempDir::Read(PlacementFileName);
        ASSERT_NE(Bytes.find("[Ormelo]\r\nPaikka="), std::string::npos) << C.Name;
        const timespec Past[2] = {{1577836800, 0}, {1577836800, 0}};  // 1.1.2020
        ASSERT_EQ(utimensat(AT_FDCWD, PlacementFileName.c_str(), Past, 0), 0);
        struct stat Before {};
        ASSERT_EQ(stat(PlacementFileName.c_str(), &Before), 0);

        Session();
        struct stat After {};
        ASSERT_EQ(stat(PlacementFileName.c_str(), &After), 0);
        EXPECT_EQ(TempDir::Read(PlacementFileName), Bytes) << C.Name;
        EXPECT_EQ(After.st_mtim.tv_sec, Past[1].tv_sec) << C.Name;
        EXPECT_EQ(After.st_mtim.tv_nsec, 0) << C.Name;
        EXPECT_EQ(After.st_ino, Before.st_ino) << C.Name;
    }
}

TEST_F(MainFormTest, CloseWithOkClosesAndRemovesTheIcon) {
    TMainForm& F = MakeForm();
    F.show();
    ScriptedMsgBox Boxes;
    Boxes.Answer(IDOK);
    F.popClose->trigger();
    EXPECT_FALSE(F.isVisible());
    EXPECT_FALSE(F.TrayIcon->isVisible());
}

// The close question as the program shows it: Qt's own box, its standard buttons in Finnish
// whatever the system's language (the tests run in C.UTF-8).
TEST_F(MainFormTest, CloseQuestionShowsFinnishButtons) {
    TMainForm& F = MakeForm();
    F.show();
    ASSERT_TRUE(InstallFinnishTranslations()) << "Qt's Finnish translation (qt6-translations-l10n) is missing";
    InstallQtMessageBoxes();
    struct Restore {
        ~Restore() {
            for (QTranslator* T : qApp->findChildren<QTranslator*>("QtFinnish")) {
                QApplication::removeTranslator(T);
                delete T;
            }
            ScriptedMsgBox::InstallStrict();
        }
    } RestoreAfter;
    QStringList Buttons;
    ModalAnswer Cancel([&Buttons](QWidget* Modal) {
        auto* Box = qobject_cast<QMessageBox*>(Modal);
        ASSERT_NE(Box, nullptr);
        for (QAbstractButton* B : Box->buttons()) Buttons << B->text();
        Box->button(QMessageBox::Cancel)->click();
    });
    F.popClose->trigger();
    EXPECT_TRUE(Cancel.Answered());
    Buttons.sort();
    EXPECT_EQ(Buttons, QStringList({"OK", "Peru"}));
    EXPECT_TRUE(F.isVisible());
}

TEST_F(MainFormTest, TickCaptionsDropOnlyALeadingZero) {
    TMainForm& F = MakeForm();
    const struct {
        uint16_t Day, Month;
        const char* Caption;
    } Cases[] = {{1, 1, "1.1."}, {5, 1, "5.1."}, {1, 10, "1.10."}, {10, 10, "10.10."}, {22, 12, "22.12."}, {31, 12, "31.12."}};
    for (const auto& C : Cases) {
        Clock.Set(2024, C.Month, C.Day, 9, 5, 3);
        F.TimerTimer();
        EXPECT_EQ(Text(F.LabelDate), C.Caption);
        EXPECT_EQ(Text(F.LabelTime), "09:05:03");
    }
    EXPECT_EQ(Text(F.LabelDay), "Tiistai");  // 31.12.2024
}

TEST_F(MainFormTest, FirstTickAfterMidnightShowsTheNewDay) {
    TMainForm& F = MakeForm();
    Clock.Set(2024, 12, 31, 23, 59, 59);
    F.TimerTimer();
    Clock.Advance(2000);
    F.TimerTimer();
    EXPECT_EQ(Text(F.LabelDate), "1.1.");
    EXPECT_EQ(Text(F.LabelDay), "Keskiviikko");
    EXPECT_EQ(Text(F.LabelTime), "00:00:01");
}

TEST_F(MainFormTest, DueMarkAndHintListTodaysTasksInListOrder) {
    TMainForm& F = MakeForm("[ToDo]\r\n15.06.2024=Kokous 14:00\r\n0=Undated\r\n16.06.2024=Tomorrow\r\n15.06.2024=Soita\r\n");
    F.TimerTimer();
    EXPECT_EQ(Text(F.LabelAlarm), " ");
    F.LoadTasks(true);
    F.TimerTimer();
    EXPECT_EQ(Text(F.LabelAlarm), "#");
    for (QWidget* W : {static_cast<QWidget*>(F.PanelDate), static_cast<QWidget*>(F.LabelTime),
                       static_cast<QWidget*>(F.LabelAlarm)})
        EXPECT_EQ(W->toolTip().toStdString(), "Kokous 14:00\nSoita");
    Clock.Set(2024, 6, 17, 0, 0, 1);
    F.TimerTimer();
    EXPECT_EQ(Text(F.LabelAlarm), " ");
    EXPECT_TRUE(F.LabelAlarm->toolTip().isEmpty());
}

TEST_F(MainFormTest, HintShowsATaskTextThatLooksLikeMarkupAsTyped) {
    TMainForm& F = MakeForm("[ToDo]\r\n15.06.2024=<b>Kokous</b> & <i>muuta\r\n15.06.2024=Soita\r\n");
    F.LoadTasks(true);
    F.TimerTimer();
    QTextDocument Shown;
    Shown.setHtml(F.LabelAlarm->toolTip());
    EXPECT_EQ(Shown.toPlainText().toStdString(), "<b>Kokous</b> & <i>muuta\nSoita");
}

TEST_F(MainFormTest, BoldDaysAskedForTheMonthShownAndOnEachChangeOfMonth) {
    TMainForm& F = MakeForm("[ToDo]\r\n12.06.2024=A\r\n20.06.2024=B\r\n20.06.2024=C\r\n03.07.2024=D\r\n0=E\r\n");
    F.LoadTasks(true);
    F.show();  // showing asks for the month on display
    auto Bold = [&](int Y, int M, int D) { return F.MonthCalendar->dateTextFormat(QDate(Y, M, D)).fontWeight() == QFont::Bold; };
    EXPECT_TRUE(Bold(2024, 6, 12));
    EXPECT_TRUE(Bold(2024, 6, 20));
    EXPECT_FALSE(Bold(2024, 6, 13));
    F.MonthCalendar->setCurrentPage(2024, 7);
    EXPECT_TRUE(Bold(2024, 7, 3));
    EXPECT_FALSE(Bold(2024, 7, 12));
}

TEST_F(MainFormTest, BoldDaysFollowALoadAfterTheShowingAndEveryChangeOfTheList) {
    TMainForm& F = MakeForm("[ToDo]\r\n12.06.2024=A\r\n");
    F.show();  // shown before the first activation: nothing is loaded yet
    auto Bold = [&](int D) { return F.MonthCalendar->dateTextFormat(QDate(2024, 6, D)).fontWeight() == QFont::Bold; };
    EXPECT_FALSE(Bold(12));
    F.AppActivate();
    QApplication::processEvents();
    EXPECT_TRUE(Bold(12));

    TTodo Task;
    Task.Date = EncodeDate(2024, 6, 21);
    Task.Text = "B";
    F.Tasks.InsertTask(Task);
    QApplication::processEvents();
    EXPECT_TRUE(Bold(21));
    F.Tasks.DeleteTask(0, true);
    QApplication::processEvents();
    EXPECT_FALSE(Bold(12));
    EXPECT_TRUE(Bold(21));
}

TEST_F(MainFormTest, EachLayoutHasItsCaptionAndItsMinimumSize) {
    TMainForm& F = MakeForm();
    F.show();
    const QSize Cal = F.MonthGrid->minimumSizeHint();
    EXPECT_EQ(F.popOrder->text().toStdString(), "Asettelu (Tiivis)");
    EXPECT_EQ(F.size(), Cal);
    const struct {
        const char* Caption;
        QSize Size;
    } Steps[] = {{"Asettelu (Pysty)", QSize(Cal.width(), Cal.height() + 160 + 143)},
                 {"Asettelu (Vaaka)", QSize(Cal.width() + 162 + 161, Cal.height())},
                 {"Asettelu (Tiivis)", Cal}};
    for (const auto& S : Steps) {
        F.popOrder->trigger();
        EXPECT_EQ(F.popOrder->text().toStdString(), S.Caption);
        EXPECT_EQ(F.size(), S.Size) << S.Caption;
        EXPECT_EQ(F.Timer->interval(), 1000);
    }
}

TEST_F(MainFormTest, CompactViewCycleWidensForTheTaskListAndSetsTheRate) {
    TMainForm& F = MakeForm();
    F.show();
    const QSize Min = F.size();
    F.popVaihda->trigger();  // month view
    EXPECT_TRUE(F.MonthViewActive());
    EXPECT_EQ(F.focusWidget(), F.EditBox);
    EXPECT_EQ(F.Timer->interval(), 120000);
    F.popVaihda->trigger();  // task list view
    EXPECT_TRUE(F.PanelTodoVisible());
    EXPECT_EQ(F.width(), Min.width() + Min.height());
    EXPECT_EQ(F.Timer->interval(), 120000);
    F.popVaihda->trigger();  // date panel view
    EXPECT_TRUE(F.PanelDateVisible());
    EXPECT_EQ(F.size(), Min);
    EXPECT_EQ(F.Timer->interval(), 1000);
}

TEST_F(MainFormTest, TaskListViewAtTheRightEdgeShiftsLeftAndBack) {
    TMainForm& F = MakeForm();
    F.show();
    F.move(1920 - F.width() - 5, 100);
    const int Left = F.x();
    F.ShowTaskListView();
    EXPECT_EQ(F.x(), Left - F.height());
    EXPECT_TRUE(F.ShiftedLeft);
    F.ShowDatePanelView();
    EXPECT_EQ(F.x(), Left);
    EXPECT_FALSE(F.ShiftedLeft);
}

TEST_F(MainFormTest, YearViewFillsWithMonthsAndTogglesBackInEveryLayout) {
    TMainForm& F = MakeForm();
    F.show();
    const QSize Compact = F.size();
    F.popYear->trigger();
    EXPECT_EQ(F.size(), QSize(500, 580));
    EXPECT_TRUE(F.IsYearView());
    EXPECT_GE(F.MonthGrid->VisibleMonths(), 4);
    F.popYear->trigger();  // the same command toggles back in the compact layout too
    EXPECT_EQ(F.size(), Compact);
    EXPECT_EQ(F.MonthGrid->VisibleMonths(), 1);

    F.popOrder->trigger();  // vertical
    const QSize Vertical = F.size();
    EXPECT_TRUE(F.IsYearView());  // already above 400 high at its minimum
    F.popYear->trigger();
    EXPECT_EQ(F.size(), QSize(500, 580));
    F.popYear->trigger();
    EXPECT_EQ(F.size(), Vertical);
}

TEST_F(MainFormTest, YearViewMonthsShareOneSelectedDate) {
    TMainForm& F = MakeForm();
    F.show();
    F.popYear->trigger();
    QCalendarWidget* Second = F.MonthGrid->Cell(1);
    EXPECT_EQ(Second->monthShown(), 7);
    Second->setSelectedDate(QDate(2024, 7, 9));
    EXPECT_EQ(F.MonthCalendar->selectedDate(), QDate(2024, 7, 9));
    EXPECT_EQ(F.MonthCalendar->monthShown(), 6);  // the months on display stay where they are
}

TEST_F(MainFormTest, TrayPictureIsAPageWithDayOverWeekdayOnABlueStrip) {
    TMainForm& F = MakeForm();
    const QImage& Img = F.TrayBitmap;
    ASSERT_EQ(Img.size(), QSize(16, 16));
    const QRgb Blue = qRgb(0, 0, 255);
    for (int Y = 0; Y < 16; ++Y) EXPECT_EQ(Img.pixel(0, Y), Blue) << "left strip row " << Y;
    EXPECT_EQ(Img.pixel(15, 15), Blue);
    auto Dark = [&](int Y0, int Y1) {
        int N = 0;
        for (int Y = Y0; Y < Y1; ++Y)
            for (int X = 1; X < 16; ++X) N += qGray(Img.pixel(X, Y)) < 100;
        return N;
    };
    EXPECT_GT(Dark(0, 8), 5) << "day number";
    EXPECT_GT(Dark(9, 15), 3) << "weekday";
    // Handed to the tray: the blue strip is transparent.
    EXPECT_EQ(qAlpha(F.ShownTrayImage().pixel(0, 15)), 0);
}

TEST_F(MainFormTest, TrayIconChangesOncePerDayOverADayOfTicks) {
    TMainForm& F = MakeForm();
    const int Before = F.TrayIconChanges();
    const QImage First = F.ShownTrayImage();
    for (int I = 0; I < 8640; ++I) {  // a day in steps of ten seconds
        Clock.Advance(10000);
        F.TimerTimer();
    }
    EXPECT_EQ(F.TrayIconChanges(), Before + 1);
    EXPECT_NE(F.ShownTrayImage(), First);
}

TEST_F(MainFormTest, TrayActionsByActivationReason) {
    TMainForm& F = MakeForm();
    EXPECT_FALSE(F.isVisible());
    F.TrayIconMessage(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(F.isVisible());
    F.TrayIconMessage(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(F.isVisible());
    F.TrayIconMessage(QSystemTrayIcon::Context);
    EXPECT_FALSE(F.isVisible());
    F.TrayIconMessage(QSystemTrayIcon::Context);
    EXPECT_FALSE(F.isVisible());
    EXPECT_EQ(F.TrayIcon->toolTip().toStdString(), "Ormelo");
}

TEST_F(MainFormTest, WindowHiddenInATrayThatGoesAwayIsShownAndTheIconDocksAgainLater) {
    TMainForm& F = MakeForm();
    F.TrayIconMessage(QSystemTrayIcon::Trigger);
    F.TrayIconMessage(QSystemTrayIcon::Context);
    ASSERT_FALSE(F.isVisible());
    F.FollowTray();  // the tray is still there: nothing changes
    EXPECT_FALSE(F.isVisible());

    SetTrayAvailability(0);
    F.FollowTray();
    EXPECT_TRUE(F.isVisible());

    SetTrayAvailability(1);
    F.FollowTray();
    EXPECT_TRUE(F.TrayIcon->isVisible());
    F.TrayIconMessage(QSystemTrayIcon::Context);
    EXPECT_FALSE(F.isVisible());
}

TEST_F(MainFormTest, ShowingAgainBringsBackTheCompactMinimumAndToday) {
    TMainForm& F = MakeForm();
    F.show();
    const QSize Min = F.size();
    F.popYear->trigger();
    F.MonthCalendar->setSelectedDate(QDate(2024, 9, 1));
    F.TrayIconMessage(QSystemTrayIcon::Context);
    F.TrayIconMessage(QSystemTrayIcon::Trigger);
    EXPECT_EQ(F.size(), Min);
    EXPECT_TRUE(F.PanelDateVisible());
    EXPECT_EQ(F.MonthCalendar->selectedDate(), QDate(2024, 6, 15));
}
}  // namespace
