// The main window: closing, the tick's captions, the due mark, bold days, layouts and views,
// the timer's rate, the tray picture and the tray actions.
#include "forms/MonthGrid.h"
#include "forms/OrmelinU.h"
#include "forms/TodoEdit.h"
#include "framework/VornApp.h"
#include "lib/VornFiles.h"
#include "lib/VornWin.h"
#include "support/ScriptedMsgBox.h"
#include "support/TempDir.h"
#include "support/ui/MainFormFixture.h"
#include "support/ui/dialogs_Input.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTextDocument>
#include <QTimer>
#include <QTranslator>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
// Each test builds the main form through the fixture, then drives it by hand with Tick, Command,
// TrayIconMessage or FollowTray and reads back labels, sizes, calendar formats and the tray
// picture. Time comes from the fixture's Clock, which starts on 15.6.2024, so captions and due
// tasks depend on no real clock. Tasks handed to MakeForm take effect only after
// RunApplicationOnActivate; before that the form behaves as if the list were empty. Message boxes
// are answered by ScriptedMsgBox and real dialogs by ModalAnswer, and both must be set up before
// the command that opens them.
class MainFormTest : public MainFormFixture {
protected:
    static std::string Text(QLabel* L) { return L->text().toStdString(); }
};

TEST_F(MainFormTest, CloseCancelKeepsWindowAndIconThenLaterCloseGoesWithoutQuestion) {
    TMainForm& F = MakeForm();
    F.show();
    ScriptedMsgBox Boxes;
    // The answer is queued before the command, because the question is asked and answered inside
    // Command.
    Boxes.Answer(IDCANCEL);
    Command("popClose");
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Title, "Ormelo");
    EXPECT_EQ(Boxes.Shown()[0].Text, "Suljetaan ohjelma.");
    EXPECT_EQ(Boxes.Shown()[0].Flags, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_TRUE(F.isVisible());
    EXPECT_TRUE(F.TrayIcon->isVisible());

    EXPECT_TRUE(F.close());  // the title bar's close: no question
    // Still the one box from popClose: only the menu command asks, so a second entry here would
    // mean that close() had asked as well.
    EXPECT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_FALSE(F.TrayIcon->isVisible());
    EXPECT_NE(TempDir::Read(SettingsFileName).find("[Ormelo]\r\nPaikka="), std::string::npos);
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
        // Set before the form is built, so that both sessions of the case start from this path.
        SettingsFileName = C.SettingsInData ? Dir.File("data.ini") : Dir.File("Ormelin.ini");
        const std::string Data = "[ToDo]\r\n15.06.2024=Kokous\r\n0=Soita\r\n";
        // One whole run of the program: build, activate, show, close. DropForms ends it, so the
        // next call starts with a new form and can know only what the files hold.
        auto Session = [&] {
            TMainForm& F = MakeForm(C.SettingsInData ? std::string() : Data);
            RunApplicationOnActivate();
            F.show();
            F.close();
            DropForms();
        };
        // Written afresh for each case. In the second case this is also the settings file, so the
        // placement section is added to a file that already holds tasks.
        Dir.Write("data.ini", Data);
        Session();  // the first start stores the placement
        // The bytes are taken after the first session, since that one does write. Only the second
        // session has nothing to store.
        const std::string Bytes = TempDir::Read(SettingsFileName);
        ASSERT_NE(Bytes.find("[Ormelo]\r\nPaikka="), std::string::npos) << C.Name;
        // The pair is access time, then modification time. A moment far in the past makes a
        // rewrite visible even if it happens within the same second as the first session.
        const timespec Past[2] = {{1577836800, 0}, {1577836800, 0}};  // 1.1.2020
        ASSERT_EQ(utimensat(AT_FDCWD, SettingsFileName.c_str(), Past, 0), 0);
        struct stat Before {};
        ASSERT_EQ(stat(SettingsFileName.c_str(), &Before), 0);

        Session();
        struct stat After {};
        ASSERT_EQ(stat(SettingsFileName.c_str(), &After), 0);
        EXPECT_EQ(TempDir::Read(SettingsFileName), Bytes) << C.Name;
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
    Command("popClose");
    // No event loop runs between the command and this check, so the window must be gone by the
    // time Command returns.
    EXPECT_FALSE(F.isVisible());
    EXPECT_FALSE(F.TrayIcon->isVisible());
}

// The close question as the program shows it: Qt's own box, its standard buttons in Finnish
// whatever the system's language (the tests run in C.UTF-8).
TEST_F(MainFormTest, CloseQuestionShowsFinnishButtons) {
    TMainForm& F = MakeForm();
    F.show();
    // The translation goes in before the box is made, because the buttons take their texts when
    // they are created.
    ASSERT_TRUE(InstallFinnishTranslations()) << "Qt's Finnish translation (qt6-translations-l10n) is missing";
    InstallQtMessageBoxes();
    // Puts back the process-wide state for the tests that follow. As a destructor it also runs
    // when an ASSERT below leaves the test early. The translators are found by object name among
    // the application's children.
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
    // Armed before the command, since a modal box holds up Command until something clicks it. The
    // button texts are collected first, while the box still exists.
    ModalAnswer Cancel([&Buttons](QWidget* Modal) {
        auto* Box = qobject_cast<QMessageBox*>(Modal);
        // Inside the lambda a failed ASSERT leaves only the lambda, not the test; Box is then not
        // touched.
        ASSERT_NE(Box, nullptr);
        for (QAbstractButton* B : Box->buttons()) Buttons << B->text();
        Box->button(QMessageBox::Cancel)->click();
    });
    Command("popClose");
    EXPECT_TRUE(Cancel.Answered());
    // Sorted so that the comparison does not hang on the order in which the box lists its buttons.
    Buttons.sort();
    EXPECT_EQ(Buttons, QStringList({"OK", "Peru"}));
    EXPECT_TRUE(F.isVisible());
}

// The pairs with 10 guard against removing every zero, which would turn "10.10." into "1.1.". The
// time keeps its leading zeros, so 9:05:03 must read "09:05:03".
TEST_F(MainFormTest, TickCaptionsDropOnlyALeadingZero) {
    MakeForm();
    const struct {
        uint16_t Day, Month;
        const char* Caption;
    } Cases[] = {{1, 1, "1.1."},     {5, 1, "5.1."},     {1, 10, "1.10."},
                 {10, 10, "10.10."}, {22, 12, "22.12."}, {31, 12, "31.12."}};
    for (const auto& C : Cases) {
        Clock.Set(2024, C.Month, C.Day, 9, 5, 3);
        Tick();
        EXPECT_EQ(Text(Label("LabelDate")), C.Caption);
        EXPECT_EQ(Text(Label("LabelTime")), "09:05:03");
    }
    EXPECT_EQ(Text(Label("LabelDay")), "Tiistai");  // 31.12.2024
}

TEST_F(MainFormTest, FirstTickAfterMidnightShowsTheNewDay) {
    MakeForm();
    Clock.Set(2024, 12, 31, 23, 59, 59);
    Tick();
    // 23:59:59 plus 2000 ms is 00:00:01 on 1.1.2025, a Wednesday. No tick falls on midnight
    // itself, so the new day must be noticed by comparing dates, not by meeting 00:00:00.
    Clock.Advance(2000);
    Tick();
    EXPECT_EQ(Text(Label("LabelDate")), "1.1.");
    EXPECT_EQ(Text(Label("LabelDay")), "Keskiviikko");
    EXPECT_EQ(Text(Label("LabelTime")), "00:00:01");
}

TEST_F(MainFormTest, DueMarkAndHintListTodaysTasksInListOrder) {
    // Two lines share the key 15.06.2024 and both must survive the load. The undated task and
    // tomorrow's lie between them, so the hint has to pick out today's and still keep the list's
    // order.
    MakeForm("[ToDo]\r\n15.06.2024=Kokous 14:00\r\n0=Undated\r\n16.06.2024=Tomorrow\r\n15.06.2024=Soita\r\n");
    Tick();
    // The label without a mark holds one space, not an empty text. Nothing is loaded yet, although
    // the data has tasks for today.
    EXPECT_EQ(Text(Label("LabelAlarm")), " ");
    RunApplicationOnActivate();
    Tick();
    EXPECT_EQ(Text(Label("LabelAlarm")), "#");
    // The casts give the braced list one element type, which the range loop needs. The same hint
    // must be on all three widgets.
    for (QWidget* W : {static_cast<QWidget*>(PanelDate()), static_cast<QWidget*>(Label("LabelTime")),
                       static_cast<QWidget*>(Label("LabelAlarm"))})
        EXPECT_EQ(W->toolTip().toStdString(), "Kokous 14:00\nSoita");
    // Two days on, every dated task lies in the past: the mark is for tasks of the day itself, not
    // for overdue ones.
    Clock.Set(2024, 6, 17, 0, 0, 1);
    Tick();
    EXPECT_EQ(Text(Label("LabelAlarm")), " ");
    EXPECT_TRUE(Label("LabelAlarm")->toolTip().isEmpty());
}

// The mark is worked out when the list changes (at once, without a tick) and at a change of
// minute or day; a tick within the minute only moves the clock's digits.
TEST_F(MainFormTest, DueMarkFollowsAListChangeAtOnceAndTheDayButNoSecondsTick) {
    TMainForm& F = MakeActiveForm("[ToDo]\r\n16.06.2024=Huomenna\r\n");
    ASSERT_TRUE(PanelDateShown());
    EXPECT_EQ(Text(Label("LabelAlarm")), " ");
    {
        ModalAnswer Dialog([](QWidget* Modal) {
            Part<QLineEdit>(Modal, "TodoEdit")->setText("Soita");
            Part<QLineEdit>(Modal, "DateEdit")->setText("15.06.2024");
            Part<QPushButton>(Modal, "OkBtn")->click();
        });
        Command("popAddTodo");
    }
    // No Tick between the dialog and this check: the change of the list must itself refresh the
    // mark.
    EXPECT_EQ(Text(Label("LabelAlarm")), "#");
    EXPECT_EQ(Label("LabelAlarm")->toolTip().toStdString(), "Soita");

    // This tick takes up the change of minute, and the posted events are flushed, so that the
    // counts below start from a settled panel.
    Clock.Set(2024, 6, 15, 23, 59, 58);
    Tick();
    QCoreApplication::sendPostedEvents();
    const int Checks = F.DueChecks();
    // Nor is the panel laid out again: the clock's label keeps its size.
    struct TLayoutRequests : QObject {
        int N = 0;
        // Only counts, and returns false so that the panel still gets its events. The comparison
        // adds 1 for a layout request and 0 for anything else.
        bool eventFilter(QObject*, QEvent* Event) override {
            N += Event->type() == QEvent::LayoutRequest;
            return false;
        }
    } Requests;
    PanelDate()->installEventFilter(&Requests);
    // 23:59:58 becomes 23:59:59: same minute and same day, so neither a due check nor a new layout
    // is allowed.
    Clock.Advance(1000);
    Tick();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Text(Label("LabelTime")), "23:59:59");
    EXPECT_EQ(F.DueChecks(), Checks) << "a second's tick";
    EXPECT_EQ(Requests.N, 0) << "a second's tick";
    // Taken off before midnight, where the date caption and the mark may change and a new layout
    // is allowed.
    PanelDate()->removeEventFilter(&Requests);
    // 23:59:59 plus two seconds is 00:00:01 on 16.6., the day of "Huomenna". The task added for
    // the 15th drops out of the hint at the same tick.
    Clock.Advance(2000);
    Tick();
    EXPECT_EQ(Text(Label("LabelDate")), "16.6.");
    EXPECT_EQ(Label("LabelAlarm")->toolTip().toStdString(), "Huomenna");
    Clock.Set(2024, 6, 17, 0, 0, 5);
    Tick();
    EXPECT_EQ(Text(Label("LabelAlarm")), " ");
    EXPECT_TRUE(Label("LabelAlarm")->toolTip().isEmpty());
}

TEST_F(MainFormTest, HintShowsATaskTextThatLooksLikeMarkupAsTyped) {
    // The first task has a closed tag, a bare ampersand and a tag left open. Qt shows a tooltip
    // that looks like rich text as markup, so unescaped text would lose its tags.
    MakeForm("[ToDo]\r\n15.06.2024=<b>Kokous</b> & <i>muuta\r\n15.06.2024=Soita\r\n");
    RunApplicationOnActivate();
    Tick();
    QTextDocument Shown;
    // Reads the hint as markup, as a rich tooltip is read. An unescaped hint would lose the tags
    // here, and a raw line feed would shrink to a space, so the break between the tasks must be
    // markup too.
    Shown.setHtml(Label("LabelAlarm")->toolTip());
    EXPECT_EQ(Shown.toPlainText().toStdString(), "<b>Kokous</b> & <i>muuta\nSoita");
}

TEST_F(MainFormTest, BoldDaysAskedForTheMonthShownAndOnEachChangeOfMonth) {
    // The 20th has two tasks and one task has no date: a repeated day must still come out bold,
    // and the undated line must upset nothing.
    TMainForm& F = MakeForm("[ToDo]\r\n12.06.2024=A\r\n20.06.2024=B\r\n20.06.2024=C\r\n03.07.2024=D\r\n0=E\r\n");
    RunApplicationOnActivate();
    F.show();  // showing asks for the month on display
    auto Bold = [&](int Y, int M, int D) {
        return MonthCalendar()->dateTextFormat(QDate(Y, M, D)).fontWeight() == QFont::Bold;
    };
    EXPECT_TRUE(Bold(2024, 6, 12));
    EXPECT_TRUE(Bold(2024, 6, 20));
    EXPECT_FALSE(Bold(2024, 6, 13));
    MonthCalendar()->setCurrentPage(2024, 7);
    EXPECT_TRUE(Bold(2024, 7, 3));
    // 12 June is bold but 12 July is not, so the days of one month must not carry over to the next
    // by day number.
    EXPECT_FALSE(Bold(2024, 7, 12));
}

TEST_F(MainFormTest, BoldDaysFollowALoadAfterTheShowingAndEveryChangeOfTheList) {
    TMainForm& F = MakeForm("[ToDo]\r\n12.06.2024=A\r\n");
    F.show();  // shown before the first activation: nothing is loaded yet
    auto Bold = [&](int D) { return MonthCalendar()->dateTextFormat(QDate(2024, 6, D)).fontWeight() == QFont::Bold; };
    EXPECT_FALSE(Bold(12));
    RunApplicationOnActivate();
    // Pending events run before the formats are read, so that a refresh that was posted rather
    // than done at once has arrived.
    QApplication::processEvents();
    EXPECT_TRUE(Bold(12));

    TodoForm = new TTodoForm;
    {
        ModalAnswer Dialog([](QWidget* Modal) {
            Part<QLineEdit>(Modal, "TodoEdit")->setText("B");
            Part<QLineEdit>(Modal, "DateEdit")->setText("21.06.2024");
            Part<QPushButton>(Modal, "OkBtn")->click();
        });
        Command("popAddTodo");
    }
    QApplication::processEvents();
    EXPECT_TRUE(Bold(21));
    ShowTaskList();
    // Row 0 is the task of the 12th; the deletion below needs a current row and asks for
    // confirmation, which the queued OK gives.
    ListBox()->setCurrentIndex(ListBox()->model()->index(0, 0));
    ScriptedMsgBox Boxes;
    Boxes.Answer(IDOK);
    Key(Qt::Key_Delete);
    QApplication::processEvents();
    // The 12th has lost its only task, so its bold format must be taken back, not merely left out
    // of the next marking. The 21st shows that the other days stay.
    EXPECT_FALSE(Bold(12));
    EXPECT_TRUE(Bold(21));
}

TEST_F(MainFormTest, EachLayoutHasItsCaptionAndItsMinimumSize) {
    TMainForm& F = MakeForm();
    F.show();
    // All sizes are reckoned from the calendar's own minimum, so the test holds for any font.
    // Compact is exactly that size, vertical adds 160 + 143 = 303 to the height alone, and
    // horizontal adds 162 + 161 = 323 to the width alone.
    const QSize Cal = MonthGrid()->minimumSizeHint();
    EXPECT_EQ(Item("popOrder")->text().toStdString(), "Asettelu (Tiivis)");
    EXPECT_EQ(F.size(), Cal);
    const struct {
        const char* Caption;
        QSize Size;
    } Steps[] = {{"Asettelu (Pysty)", QSize(Cal.width(), Cal.height() + 160 + 143)},
                 {"Asettelu (Vaaka)", QSize(Cal.width() + 162 + 161, Cal.height())},
                 {"Asettelu (Tiivis)", Cal}};
    // Three commands go once round and end at the compact layout with its first size, so no step
    // may leave extra pixels behind.
    for (const auto& S : Steps) {
        Command("popOrder");
        EXPECT_EQ(Item("popOrder")->text().toStdString(), S.Caption);
        EXPECT_EQ(F.size(), S.Size) << S.Caption;
        EXPECT_EQ(Timer()->interval(), 1000);
    }
}

TEST_F(MainFormTest, CompactViewCycleWidensForTheTaskListAndSetsTheRate) {
    TMainForm& F = MakeForm();
    F.show();
    const QSize Min = F.size();
    Command("popVaihda");  // month view
    EXPECT_TRUE(F.MonthViewActive());
    EXPECT_EQ(F.focusWidget(), EditBox());
    // Two minutes between ticks while the date panel is out of sight; the one-second rate returns
    // with it at the end of the cycle.
    EXPECT_EQ(Timer()->interval(), 120000);
    Command("popVaihda");  // task list view
    EXPECT_TRUE(PanelTodoShown());
    // The list takes as much extra width as the window is high: a window of 200 by 150 would
    // become 350 wide.
    EXPECT_EQ(F.width(), Min.width() + Min.height());
    EXPECT_EQ(Timer()->interval(), 120000);
    Command("popVaihda");  // date panel view
    EXPECT_TRUE(PanelDateShown());
    EXPECT_EQ(F.size(), Min);
    EXPECT_EQ(Timer()->interval(), 1000);
}

TEST_F(MainFormTest, TaskListViewAtTheRightEdgeShiftsLeftAndBack) {
    TMainForm& F = MakeForm();
    F.show();
    // Leaves 5 pixels between the window and the right edge of a screen 1920 wide, too little for
    // the list.
    F.move(1920 - F.width() - 5, 100);
    const int Left = F.x();
    ShowTaskList();
    // The window grows by its height and moves left by the same amount, so its right edge stays
    // where it was. Going back must undo exactly that shift.
    EXPECT_EQ(F.x(), Left - F.height());
    ShowDatePanel();
    EXPECT_EQ(F.x(), Left);
}

TEST_F(MainFormTest, YearViewFillsWithMonthsAndTogglesBackInEveryLayout) {
    TMainForm& F = MakeForm();
    F.show();
    const QSize Compact = F.size();
    Command("popYear");
    EXPECT_EQ(F.size(), QSize(500, 580));
    EXPECT_TRUE(F.IsYearView());
    EXPECT_GE(MonthGrid()->VisibleMonths(), 4);
    Command("popYear");  // the same command toggles back in the compact layout too
    EXPECT_EQ(F.size(), Compact);
    EXPECT_EQ(MonthGrid()->VisibleMonths(), 1);

    Command("popOrder");  // vertical
    const QSize Vertical = F.size();
    // The command cannot decide by IsYearView alone: here it is true before the first popYear,
    // which must still enlarge the window, while the second one restores the vertical size.
    EXPECT_TRUE(F.IsYearView());  // already above 400 high at its minimum
    Command("popYear");
    EXPECT_EQ(F.size(), QSize(500, 580));
    Command("popYear");
    EXPECT_EQ(F.size(), Vertical);
}

TEST_F(MainFormTest, YearViewMonthsShareOneSelectedDate) {
    TMainForm& F = MakeForm();
    F.show();
    Command("popYear");
    QCalendarWidget* Second = MonthGrid()->Cell(1);
    EXPECT_EQ(Second->monthShown(), 7);
    // Setting a date on a calendar widget normally turns it to that date's month. Passing the
    // selection on to the first cell must not do so, or June would give way to July and the months
    // would shift.
    Second->setSelectedDate(QDate(2024, 7, 9));
    EXPECT_EQ(MonthCalendar()->selectedDate(), QDate(2024, 7, 9));
    EXPECT_EQ(MonthCalendar()->monthShown(), 6);  // the months on display stay where they are
}

TEST_F(MainFormTest, TrayPictureIsAPageWithDayOverWeekdayOnABlueStrip) {
    TMainForm& F = MakeForm();
    const QImage& Img = F.TrayBitmap();
    ASSERT_EQ(Img.size(), QSize(16, 16));
    const QRgb Blue = qRgb(0, 0, 255);
    // Column 0 must be blue from top to bottom; the corner pixel checked next shows that the strip
    // also runs along the bottom row.
    for (int Y = 0; Y < 16; ++Y) EXPECT_EQ(Img.pixel(0, Y), Blue) << "left strip row " << Y;
    EXPECT_EQ(Img.pixel(15, 15), Blue);
    // Counts dark pixels in rows Y0 to Y1 - 1. Column 0 is left out because pure blue has a grey
    // value of 255 * 5 / 32 = 39, below the limit of 100, and would count as ink. The weekday
    // range ends at row 14 for the same reason.
    auto Dark = [&](int Y0, int Y1) {
        int N = 0;
        for (int Y = Y0; Y < Y1; ++Y)
            for (int X = 1; X < 16; ++X) N += qGray(Img.pixel(X, Y)) < 100;
        return N;
    };
    // The limits are low on purpose: they prove that something is drawn in each half without tying
    // the test to a font's exact shapes.
    EXPECT_GT(Dark(0, 8), 5) << "day number";
    EXPECT_GT(Dark(9, 15), 3) << "weekday";
    // Handed to the tray: the blue strip is transparent.
    EXPECT_EQ(qAlpha(F.ShownTrayImage().pixel(0, 15)), 0);
}

TEST_F(MainFormTest, TrayIconChangesOncePerDayOverADayOfTicks) {
    TMainForm& F = MakeForm();
    // Building the form may already have set the icon, so changes are counted from here.
    const int Before = F.TrayIconChanges();
    const QImage First = F.ShownTrayImage();
    // 8640 steps of 10 s make 86400 s, one full day. Whatever the starting time, that crosses
    // midnight exactly once, hence one change.
    for (int I = 0; I < 8640; ++I) {  // a day in steps of ten seconds
        Clock.Advance(10000);
        Tick();
    }
    EXPECT_EQ(F.TrayIconChanges(), Before + 1);
    EXPECT_NE(F.ShownTrayImage(), First);
}

TEST_F(MainFormTest, TrayActionsByActivationReason) {
    TMainForm& F = MakeForm();
    EXPECT_FALSE(F.isVisible());
    F.TrayIconMessage(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(F.isVisible());
    // A double click on a window already shown must leave it shown; it does not toggle.
    F.TrayIconMessage(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(F.isVisible());
    F.TrayIconMessage(QSystemTrayIcon::Context);
    EXPECT_FALSE(F.isVisible());
    // A second Context press on the hidden window keeps it hidden: this reason only hides, unlike
    // the middle press.
    F.TrayIconMessage(QSystemTrayIcon::Context);
    EXPECT_FALSE(F.isVisible());
    EXPECT_EQ(F.TrayIcon->toolTip().toStdString(), "Ormelo");
}

// The middle press toggles: a panel that keeps the right press for its own menu (Xfce's) hides
// the window through it. A minimised window counts as hidden.
TEST_F(MainFormTest, TrayMiddlePressHidesAShownWindowAndShowsAHiddenOne) {
    TMainForm& F = MakeForm();
    ASSERT_FALSE(F.isVisible());
    F.TrayIconMessage(QSystemTrayIcon::MiddleClick);
    EXPECT_TRUE(F.isVisible()) << "hidden, then a middle press";
    F.TrayIconMessage(QSystemTrayIcon::MiddleClick);
    EXPECT_FALSE(F.isVisible()) << "shown, then a middle press";
    F.TrayIconMessage(QSystemTrayIcon::MiddleClick);
    ASSERT_TRUE(F.isVisible());
    // Qt still reports a minimised window as visible, so a toggle that looked at isVisible() alone
    // would hide it here instead of bringing it back.
    F.setWindowState(Qt::WindowMinimized);
    F.TrayIconMessage(QSystemTrayIcon::MiddleClick);
    EXPECT_TRUE(F.isVisible()) << "minimised, then a middle press";
    EXPECT_FALSE(F.windowState() & Qt::WindowMinimized);
}

TEST_F(MainFormTest, WindowHiddenInATrayThatGoesAwayIsShownAndTheIconDocksAgainLater) {
    TMainForm& F = MakeForm();
    // Shown and then hidden through the icon, so the window is left with the tray as its way back.
    F.TrayIconMessage(QSystemTrayIcon::Trigger);
    F.TrayIconMessage(QSystemTrayIcon::Context);
    ASSERT_FALSE(F.isVisible());
    F.FollowTray();  // the tray is still there: nothing changes
    EXPECT_FALSE(F.isVisible());

    // Without a tray there is no icon to press, so FollowTray has to show the window, or the user
    // could not reach it.
    SetTrayAvailability(0);
    F.FollowTray();
    EXPECT_TRUE(F.isVisible());

    SetTrayAvailability(1);
    F.FollowTray();
    EXPECT_TRUE(F.TrayIcon->isVisible());
    // The icon must be of use again, not just visible: hiding through it works as before.
    F.TrayIconMessage(QSystemTrayIcon::Context);
    EXPECT_FALSE(F.isVisible());
}

TEST_F(MainFormTest, ShowingAgainBringsBackTheCompactMinimumAndToday) {
    TMainForm& F = MakeForm();
    F.show();
    const QSize Min = F.size();
    Command("popYear");
    // A date in another month, together with the year view's size, gives the next showing both
    // things to reset.
    MonthCalendar()->setSelectedDate(QDate(2024, 9, 1));
    F.TrayIconMessage(QSystemTrayIcon::Context);
    F.TrayIconMessage(QSystemTrayIcon::Trigger);
    EXPECT_EQ(F.size(), Min);
    EXPECT_TRUE(PanelDateShown());
    EXPECT_EQ(MonthCalendar()->selectedDate(), QDate(2024, 6, 15));
}
}  // namespace

namespace {
// A suite name of its own over the same fixture, so that the menu's test can be run apart from the
// window's.
class MainMenuTest : public MainFormFixture {};

// The popup menu's rows in their order: each command with its caption, its key (as the menu
// shows it) and whether it is checkable; the separators between them.
TEST_F(MainMenuTest, RowsStandInTheirOrderWithCaptionsAndKeys) {
    MakeForm();
    const struct {
        const char* Name;
        const char* Caption;  // null: a separator
        const char* Key;
        bool Checkable;
    } Rows[] = {
        {"popTanaan", "&Tänään", "Home", false},
        {"popEropaivina", "Ero &päivinä", "", false},
        {"N3", nullptr, "", false},
        {"popTodo", "Nä&ytä tehtävä", "", false},
        {"popAddTodo", "&Lisää tehtävä", "Ins", false},
        {"popEtsiverkosta", "Etsi &verkosta", "Ctrl+F", false},
        {"popArcView", "Näytä a&rkisto", "", false},
        {"N1", nullptr, "", false},
        {"popVaihda", "Vaihda &näkymä", "Space", false},
        {"popOrder", "A&settelu", "Ctrl+W", false},  // the layout's name is added at the first showing
        {"popYear", "&Koko vuosi", "Alt+Backspace", true},
        {"popPyhapaivat", "Py&häpäivät", "", true},
        {"popMuistutus", "&Muistutus", "", true},
        {"popICalendar", "&iCalendar-tiedosto", "", true},
        {"N2", nullptr, "", false},
        {"popAbout", "Tieto&a ohjelmasta", "F1", false},
        {"popClose", "Sulj&e", "Alt+F4", false},
    };
    const QList<QAction*> Shown = PopupMenu()->actions();
    // An ASSERT, because the loop below indexes the menu's actions by the table's length and would
    // run past a shorter list.
    ASSERT_EQ(Shown.size(), static_cast<qsizetype>(std::size(Rows)));
    for (size_t I = 0; I < std::size(Rows); ++I) {
        const auto& R = Rows[I];
        QAction* A = Shown[static_cast<qsizetype>(I)];
        SCOPED_TRACE(R.Name);
        EXPECT_EQ(A->objectName().toStdString(), R.Name);
        EXPECT_EQ(A->isSeparator(), R.Caption == nullptr);
        // A separator has only its name and place to check; going on would read the null caption.
        if (!R.Caption) continue;
        EXPECT_EQ(A->text(), QString::fromUtf8(R.Caption));
        // The portable form spells key names in English whatever translation is loaded, so the
        // table's texts hold everywhere.
        EXPECT_EQ(A->shortcut().toString(QKeySequence::PortableText).toStdString(), R.Key);
        EXPECT_EQ(A->isCheckable(), R.Checkable);
        EXPECT_TRUE(Form->actions().contains(A)) << "the key works without the menu open";
    }
    EXPECT_EQ(Item("popOrder")->toolTip(), QString::fromUtf8("Pystyyn, vaakaan tai yhdessä päällekkäin"));
    // Each row's Alt letter is its own.
    QSet<QChar> Letters;
    for (const auto& R : Rows) {
        if (!R.Caption) continue;
        const QString Caption = QString::fromUtf8(R.Caption);
        // The letter after the ampersand, in lower case since Alt letters ignore case: "Nä&ytä
        // tehtävä" gives y. A caption without an ampersand would count by its first letter, as
        // indexOf gives -1 and the sum is 0.
        const QChar Letter = Caption.at(Caption.indexOf('&') + 1).toLower();
        EXPECT_FALSE(Letters.contains(Letter)) << R.Name;
        Letters.insert(Letter);
    }
}
}  // namespace
