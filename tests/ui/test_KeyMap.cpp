// The main window's keyboard and mouse: the date keys of the month view, the keys that switch
// views, the menu's shortcuts wherever the focus is (a disabled item's key consumed until the
// menu opens again with it enabled), the list's font size, F10, the double clicks and the alarm
// mark's clicks.
#include "forms/MonthGrid.h"
#include "forms/OrmelinU.h"
#include "forms/TaskListModel.h"
#include "forms/TodoEdit.h"
#include "lib/VornFilW32.h"
#include "lib/VornFiles.h"
#include "lib/VornWin.h"
#include "support/ScriptedMsgBox.h"
#include "support/TempDir.h"
#include "support/ui/MainFormFixture.h"
#include "support/ui/dialogs_Input.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleHints>

#include <vector>

namespace {

// One recorded call of the shell opener, in the order of its arguments, so that a test can look at
// it after the key was handled.
struct ShellCall {
    std::string File, Params;
    int32_t ShowCmd = 0;
};

// Fixture for the tests below. Keys and commands come from the base class; this one adds synthetic
// mouse events, the selected date as text and a shell opener that records calls.
class KeyMapTest : public MainFormFixture {
protected:
    // The program path points into the test's own directory, so a page written beside the program
    // (Ormelin.htm) lands there. The opener replaces a real launch: it only appends to Opened.
    void SetUp() override {
        MainFormFixture::SetUp();
        SetProgramPath(Dir.File("Ormelin"));
        SetShellOpener([this](const std::string& File, const std::string& Params, int32_t ShowCmd) {
            Opened.push_back({File, Params, ShowCmd});
        });
    }
    // The opener's lambda holds this fixture's pointer, so it is taken out before the base class
    // tears down and before Opened goes away.
    void TearDown() override {
        SetShellOpener(nullptr);
        MainFormFixture::TearDown();
    }
    // A left button event at the widget's middle, or at the point given.
    void Mouse(QWidget* W, QEvent::Type Type, quint64 Stamp = 0, QPointF At = QPointF(-1, -1)) {
        // A negative x stands for "no point given", so a point left of the widget cannot be asked
        // for. A point past its right edge can, such as width() + 5.
        if (At.x() < 0) At = QPointF(W->width() / 2.0, W->height() / 2.0);
        // The event names both the button that changed and the buttons held afterwards. On a
        // release the left button is the one that changed, but none is held any more.
        QMouseEvent E(Type, At, W->mapToGlobal(At), Qt::LeftButton,
                      Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // The stamp is set by the test, in milliseconds, so the time between two clicks doesn't
        // depend on how fast the test runs. sendEvent delivers at once, which is why the event can
        // live on the stack.
        E.setTimestamp(Stamp);
        QApplication::sendEvent(W, &E);
    }
    // The second press comes as a double click event in place of a plain press. All four events
    // carry the stamp 0, so tests that depend on timing send their own events through Mouse.
    void DoubleClick(QWidget* W) {
        Mouse(W, QEvent::MouseButtonPress);
        Mouse(W, QEvent::MouseButtonRelease);
        Mouse(W, QEvent::MouseButtonDblClick);
        Mouse(W, QEvent::MouseButtonRelease);
    }
    // The ASSERT ends only this helper when it fails; the calling test goes on with its next line.
    void MonthView() {
        ShowMonth();
        ASSERT_TRUE(Form->MonthViewActive());
    }
    // The date as text, so that it compares directly with literals such as "28.02.2024" and a
    // failure prints readable dates.
    std::string Selected() const { return FormatDate(Form->CalendarDate()); }
    static std::string FormatDate(TDateTime D) { return DateToStr(D); }
    void Select(const char* Date) { SelectDate(StrToDate(Date)); }
    // Leaves the menu closed but its items in the state which this opening gave them. The pending
    // events are run after hiding, so the next key does not meet a menu half closed.
    void OpenAndCloseMenu() {
        Key(Qt::Key_F10);
        ASSERT_TRUE(PopupMenu()->isVisible());
        PopupMenu()->hide();
        QApplication::processEvents();
    }

    // Filled by the opener set in SetUp, oldest call first. It starts empty in each test, since
    // gtest makes a new fixture object for every test.
    std::vector<ShellCall> Opened;
};

// One key press and the dates around it, as dd.mm.yyyy. Where the key must do nothing, To equals
// From.
struct DateKeyCase {
    const char* Name;
    const char* From;
    int Code;
    Qt::KeyboardModifiers Modifiers;
    const char* To;
};

// A month step from the 31st lands on 28 February although 2024 has a 29th, while steps by days
// and weeks do count it: 28.02.2024 plus 7 days is 06.03.2024. The last three cases fix that a
// wrong modifier turns the key off.
TEST_F(KeyMapTest, DateKeysOfTheMonthView) {
    const DateKeyCase Cases[] = {
        {"PgDn cuts the day to February's 28", "31.01.2024", Qt::Key_PageDown, Qt::NoModifier, "28.02.2024"},
        {"PgUp a month back", "31.03.2024", Qt::Key_PageUp, Qt::NoModifier, "28.02.2024"},
        {"Right into the next month", "31.01.2024", Qt::Key_Right, Qt::NoModifier, "01.02.2024"},
        {"Left over New Year", "01.01.2025", Qt::Key_Left, Qt::NoModifier, "31.12.2024"},
        {"Down a week on", "28.02.2024", Qt::Key_Down, Qt::NoModifier, "06.03.2024"},
        {"Up a week back", "06.03.2024", Qt::Key_Up, Qt::NoModifier, "28.02.2024"},
        {"Ctrl+PgDn a year on", "15.03.2024", Qt::Key_PageDown, Qt::ControlModifier, "15.03.2025"},
        {"Ctrl+PgUp a year back", "15.03.2024", Qt::Key_PageUp, Qt::ControlModifier, "15.03.2023"},
        {"Shift+PgDn is no date key", "15.03.2024", Qt::Key_PageDown, Qt::ShiftModifier, "15.03.2024"},
        {"Ctrl+Right is no date key", "15.03.2024", Qt::Key_Right, Qt::ControlModifier, "15.03.2024"},
        {"Ctrl+Alt+PgDn is no date key", "15.03.2024", Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier,
         "15.03.2024"},
    };
    TMainForm& F = MakeActiveForm();
    MonthView();
    for (const DateKeyCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Every case selects its own start, so one form serves them all and a failed case does not
        // shift the next.
        Select(C.From);
        Key(C.Code, C.Modifiers);
        EXPECT_EQ(Selected(), C.To);
        // The focus must stay in the edit box whether or not the key moved the date, otherwise the
        // next key would go elsewhere.
        EXPECT_EQ(F.focusWidget(), EditBox());
    }
}

// Tries the same keys in the two other compact views. In the date panel view nothing takes them;
// in the task list view they belong to the list, so its selection may move but the date may not.
TEST_F(KeyMapTest, DateKeysAreInertOutsideTheMonthView) {
    TMainForm& F = MakeActiveForm("[ToDo]\r\n0=A\r\n0=B\r\n");
    Select("15.03.2024");
    ASSERT_TRUE(PanelDateShown());  // compact layout, date panel view
    for (int Code : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Down}) Key(Code);
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Selected(), "15.03.2024");

    ShowTaskList();
    ASSERT_EQ(F.focusWidget(), ListBox());
    for (int Code : {Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Down}) Key(Code);
    EXPECT_EQ(Selected(), "15.03.2024");
    EXPECT_EQ(F.SelectedIndex(), 1) << "Down moved the list's own selection";
}

// With all parts on display the focus decides who gets the arrow keys: the edit box and the
// calendar move the date, the list keeps them for itself.
TEST_F(KeyMapTest, SideLayoutsMoveTheDateUnlessTheListHasTheFocus) {
    MakeActiveForm();
    Command("popOrder");  // vertical
    Select("15.03.2024");
    EditBox()->setFocus();
    Key(Qt::Key_Right);
    EXPECT_EQ(Selected(), "16.03.2024");
    // The calendar control itself: the date moves once, not twice.
    MonthCalendar()->setFocus();
    Key(Qt::Key_Right);
    EXPECT_EQ(Selected(), "17.03.2024");
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Selected(), "17.04.2024");
    // With the list focused, Right must leave the date where PgDn put it, at 17.04.2024.
    ListBox()->setFocus();
    Key(Qt::Key_Right);
    EXPECT_EQ(Selected(), "17.04.2024");
}

// A year on from 29.02.2024 would be 29.02.2025, a day that doesn't exist. Unlike the month step,
// which cuts the day, the year step gives one message and keeps the old date.
TEST_F(KeyMapTest, YearStepFromLeapDayIsReportedAndTheDateStays) {
    TMainForm& F = MakeActiveForm();
    MonthView();
    Select("29.02.2024");
    ScriptedMsgBox Boxes;
    // The answer has to be queued before the key, because the box comes up while the key is being
    // handled.
    Boxes.Answer(IDOK);
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, "Invalid argument to date encode");
    EXPECT_EQ(Selected(), "29.02.2024");
    (void)F;
}

TEST_F(KeyMapTest, ViewKeys) {
    TMainForm& F = MakeActiveForm();
    // Space wherever the focus is: date panel -> month -> task list -> date panel.
    Key(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_TRUE(F.MonthViewActive());
    EXPECT_EQ(F.focusWidget(), EditBox());
    Key(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_TRUE(PanelTodoShown());
    EXPECT_EQ(F.focusWidget(), ListBox());
    Key(Qt::Key_Space, Qt::NoModifier, " ");  // in the list: the menu's command, not a list action
    EXPECT_TRUE(PanelDateShown());
    EXPECT_FALSE(PanelTodoShown());
    // Ctrl+Tab the same cycle.
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(F.MonthViewActive());
    // Esc: the date panel view; in the whole-year view the month view.
    Key(Qt::Key_Escape);
    EXPECT_TRUE(PanelDateShown());
    Command("popOrder");  // vertical
    Command("popYear");
    ASSERT_TRUE(F.IsYearView());
    // The list is given the focus first, so that finding it in the edit box afterwards is the work
    // of Esc.
    ListBox()->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_EQ(F.focusWidget(), EditBox());
}

// Home is tried from the list and from the month view; both must reach 15.06.2024, the day these
// tests have as today.
TEST_F(KeyMapTest, HomeRunsTodayWhereverTheFocusIs) {
    TMainForm& F = MakeActiveForm("[ToDo]\r\n0=A\r\n0=B\r\n");
    ShowTaskList();
    // Starting on the second line makes the move to index 0 visible. A list's own Home would also
    // go to the first line, so it is the date that shows the command ran.
    ListBox()->setCurrentIndex(ListBox()->model()->index(1, 0));
    Select("01.01.2024");
    Key(Qt::Key_Home);
    EXPECT_EQ(Selected(), "15.06.2024");
    EXPECT_EQ(F.SelectedIndex(), 0);
    MonthView();
    Select("01.01.2024");
    Key(Qt::Key_Home);
    EXPECT_EQ(Selected(), "15.06.2024");
}

// A task file and the list index that Enter must select in it; -1 means no selection.
struct EnterCase {
    const char* Name;
    const char* Data;
    int Expected;
};

// The reference day is 15.11.2024. With lines of 12.11. and 20.11. the first is too early, so
// index 1 is chosen; an undated line counts as not before the day, so it wins at index 0.
TEST_F(KeyMapTest, EnterInTheMonthViewSelectsTheFirstLineOnOrAfterTheDay) {
    const EnterCase Cases[] = {
        {"an undated line comes first", "[ToDo]\r\n0=Undated\r\n12.11.2024=A\r\n20.11.2024=B\r\n", 0},
        {"the first dated line not before the day", "[ToDo]\r\n12.11.2024=A\r\n20.11.2024=B\r\n", 1},
        {"a line of the day itself", "[ToDo]\r\n12.11.2024=A\r\n15.11.2024=B\r\n20.11.2024=C\r\n", 1},
        {"every line before the day: no selection", "[ToDo]\r\n10.11.2024=A\r\n12.11.2024=B\r\n", -1},
    };
    for (const EnterCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The task data is given when the form is made, so each case needs a form of its own. F is
        // not to be used after DropForms at the end of the round.
        TMainForm& F = MakeActiveForm(C.Data);
        MonthView();
        Select("15.11.2024");
        Key(Qt::Key_Return);
        EXPECT_TRUE(PanelTodoShown());
        EXPECT_EQ(F.focusWidget(), ListBox());
        EXPECT_EQ(F.SelectedIndex(), C.Expected);
        DropForms();
    }
}

TEST_F(KeyMapTest, EnterOutsideTheMonthViewGoesFromToday) {
    TMainForm& F = MakeActiveForm("[ToDo]\r\n14.06.2024=A\r\n15.06.2024=B\r\n20.11.2024=C\r\n");
    Select("15.11.2024");  // not the reference: the date panel view shows
    Key(Qt::Key_Return);
    // From today, 15.06.2024, the first line not before it is B at index 1. Had the selected
    // 15.11.2024 been used, it would be C at index 2.
    EXPECT_EQ(F.SelectedIndex(), 1);
}

TEST_F(KeyMapTest, TheOtherSpellingsOfPlusAndEnter) {
    TMainForm& F = MakeActiveForm("[ToDo]\r\n14.06.2024=A\r\n15.06.2024=B\r\n");
    // Ctrl and the key that gives plus with Shift on the main keyboard.
    ShowTaskList();
    Key(Qt::Key_Equal, Qt::ControlModifier, "=");
    EXPECT_EQ(F.ListFontSize(), 11);
    // The keypad's Enter: the day's tasks outside the list, the selected task in the list.
    ShowDatePanel();
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(PanelTodoShown());
    EXPECT_EQ(F.SelectedIndex(), 1);
    // Set up before the key, since the dialog is modal and must be closed from inside. Esc goes to
    // its focused widget, and Answered() then tells that a dialog really appeared.
    ModalAnswer Close([](QWidget* Modal) { SendKey(Modal->focusWidget(), Qt::Key_Escape); });
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(Close.Answered());
    EXPECT_EQ(F.SelectedIndex(), 1);
}

// "Ero päivinä": the difference to the selected day in an information box "Ormelo" (its
// texts: test_MenuTexts.cpp).
TEST_F(KeyMapTest, DayDifferenceIsToldInAnInformationBox) {
    MakeActiveForm("[ToDo]\r\n0=a\r\n");
    // Two days after today, 15.06.2024, which gives the 2 in the expected text.
    Select("17.06.2024");
    ScriptedMsgBox Boxes;
    Boxes.Answer(IDOK);
    Command("popEropaivina");
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Title, "Ormelo");
    EXPECT_EQ(Boxes.Shown()[0].Flags, MB_OK | MB_ICONINFORMATION);
    // The text is compared byte by byte in a single-byte encoding, where \xe4 is the letter ä. A
    // hex escape takes in every hex digit after it, so a letter from a to f directly behind one
    // would need the literal split.
    EXPECT_EQ(Boxes.Shown()[0].Text, "Ero t\xe4h\xe4n p\xe4iv\xe4\xe4n on \n2 p\xe4iv\xe4\xe4.");
}

// The shortcut obeys the enabled state which the item got when the menu last opened, not the
// present selection. Hence selecting a line is not enough; the menu has to open once more.
TEST_F(KeyMapTest, CtrlFFollowsTheItemStateOfTheLastOpening) {
    TMainForm& F = MakeActiveForm("[ToDo]\r\n0=kokous 14:00\r\n");
    ShowTaskList();
    OpenAndCloseMenu();  // no line selected
    EXPECT_FALSE(Item("popEtsiverkosta")->isEnabled());
    ListBox()->setCurrentIndex(ListBox()->model()->index(0, 0));
    ASSERT_EQ(F.SelectedIndex(), 0);
    // Ctrl with the sixth letter gives the control character 6 as the key's text, as a real
    // keyboard would send it.
    Key(Qt::Key_F, Qt::ControlModifier, QString(QChar(6)));
    // A line is selected by now, but the item is still disabled: nothing may be opened and no page
    // written.
    EXPECT_TRUE(Opened.empty());
    EXPECT_FALSE(TempDir::Exists(Dir.File("Ormelin.htm")));

    OpenAndCloseMenu();  // now with the line selected
    EXPECT_TRUE(Item("popEtsiverkosta")->isEnabled());
    Key(Qt::Key_F, Qt::ControlModifier, QString(QChar(6)));
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0].File, Dir.File("Ormelin.htm"));
    EXPECT_EQ(Opened[0].Params, "");
    EXPECT_EQ(Opened[0].ShowCmd, 5);  // normal window
    // The task's text stands in the page as a percent-encoded query: the space of "kokous 14:00"
    // becomes %20 and the colon %3A.
    EXPECT_NE(TempDir::Read(Dir.File("Ormelin.htm")).find("q=kokous%2014%3A00"), std::string::npos);
}

TEST_F(KeyMapTest, F10OpensTheMenuAtTheWindowsCornerWithItsStates) {
    TMainForm& F = MakeActiveForm();
    // Moved off the screen's corner, so that a menu placed at a fixed screen position would not
    // pass the check below.
    F.move(100, 80);
    QApplication::processEvents();
    Key(Qt::Key_F10);
    ASSERT_TRUE(PopupMenu()->isVisible());
    EXPECT_EQ(PopupMenu()->pos(), QPoint(F.Left() + 20, F.Top() + 50));
    EXPECT_FALSE(Item("popTodo")->isEnabled());  // the task panel is hidden
    EXPECT_FALSE(Item("popYear")->isChecked());
    PopupMenu()->hide();
}

TEST_F(KeyMapTest, ListFontSizeStepsByPointsWithAFloorOfEight) {
    TMainForm& F = MakeActiveForm();
    ASSERT_EQ(F.ListFontSize(), 10);
    // The pixel sizes are points at 96 dots per inch, rounded: 10 x 96 / 72 = 13.3 gives 13, 11
    // gives 14.7 and so 15, 8 gives 10.7 and so 11.
    ASSERT_EQ(TodoForm->FontPixelSize(), 13);
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "+");
    EXPECT_EQ(F.ListFontSize(), 10) << "the task panel is hidden in the date panel view";

    ShowTaskList();
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "+");
    EXPECT_EQ(F.ListFontSize(), 11);
    EXPECT_EQ(TodoForm->FontPixelSize(), 15);  // 11 points
    Key(Qt::Key_Plus, Qt::ControlModifier, "+");
    EXPECT_EQ(F.ListFontSize(), 12);
    // The steps go down from the 12 points reached above, with the keypad's minus and the main
    // keyboard's. The last two stay at 8, which shows that the floor holds under repeated keys.
    const struct {
        int Code;
        Qt::KeyboardModifiers Modifiers;
        int32_t Size;
    } Steps[] = {{Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 11},
                 {Qt::Key_Minus, Qt::ControlModifier, 10},
                 {Qt::Key_Minus, Qt::ControlModifier, 9},
                 {Qt::Key_Minus, Qt::ControlModifier, 8},
                 {Qt::Key_Minus, Qt::ControlModifier, 8},
                 {Qt::Key_Minus, Qt::ControlModifier, 8}};
    for (const auto& S : Steps) {
        Key(S.Code, S.Modifiers, "-");
        EXPECT_EQ(F.ListFontSize(), S.Size);
    }
    EXPECT_EQ(TodoForm->FontPixelSize(), 11);  // 8 points
    EXPECT_EQ(ListBox()->font().pixelSize(), 11);
}

// The task dialog is made at its first use: a list font changed before then is the dialog's too,
// and the dialog opens as one made at start that followed each change.
TEST_F(KeyMapTest, TheTaskDialogMadeAtItsFirstUseOpensAsOneMadeAtStart) {
    // What is measured of the open dialog: font, size and the places of some of its parts. Two of
    // these are compared at the end.
    struct TOpened {
        int Pixels = 0;
        QSize Size;
        std::vector<QRect> Parts;
    };
    // Plays one whole session and returns what the dialog looked like; the two runs differ only in
    // how the form is started. Since the lambda returns a value, only EXPECT checks can be used in
    // it: gtest's ASSERT needs a void function.
    auto Session = [this](bool MadeAtStart) {
        if (MadeAtStart) {
            MakeActiveForm();
        } else {
            // The form is started step by step here, so that the check below finds no task dialog
            // yet. The font keys that follow then have only the list to change.
            MakeForm();
            ActivateWindow(Form);
            RunApplicationOnActivate();
            EXPECT_EQ(TodoForm, nullptr) << "no task dialog before its first use";
        }
        ShowTaskList();
        // From 10 points the steps give 11, 12, 11 and 12. A minus among them tells following each
        // change apart from merely counting the pluses.
        for (const char* Step : {"+", "+", "-", "+"})
            Key(Step[0] == '+' ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier, Step);
        TOpened Seen;
        ModalAnswer Dialog([&Seen](QWidget* Modal) {
            auto* D = qobject_cast<TTodoForm*>(Modal);
            Seen.Pixels = D->FontPixelSize();
            Seen.Size = D->size();
            // The parts are stored in this order in both sessions, so that the two vectors can be
            // compared place by place.
            for (const char* Name : {"TodoEdit", "DateEdit", "SpinButtonKk", "OkBtn", "DelBtn", "PvLb", "DayLabel"})
                Seen.Parts.push_back(Modal->findChild<QWidget*>(Name)->geometry());
            // Cancel ends the modal dialog and lets the command below return. It comes last, after
            // everything has been measured.
            Modal->findChild<QPushButton*>("CancelBtn")->click();
        });
        Command("popAddTodo");
        EXPECT_TRUE(Dialog.Answered());
        // The next session must begin without this one's forms, or its dialog would already exist.
        DropForms();
        return Seen;
    };
    const TOpened AtStart = Session(true);
    const TOpened AtFirstUse = Session(false);
    EXPECT_EQ(AtStart.Pixels, 16);  // 12 points
    EXPECT_EQ(AtFirstUse.Pixels, AtStart.Pixels);
    EXPECT_EQ(AtFirstUse.Size, AtStart.Size);
    EXPECT_EQ(AtFirstUse.Parts, AtStart.Parts);
}

TEST_F(KeyMapTest, DoubleClicksAndTheAlarmMarkSwitchViews) {
    TMainForm& F = MakeActiveForm("[ToDo]\r\n0=A\r\n15.06.2024=B\r\n");
    DoubleClick(Label("LabelTime"));
    EXPECT_TRUE(F.MonthViewActive());
    // Kept for the check after the next double click, where the task list widens the window by its
    // own height.
    const int MonthWidth = F.Width();
    // An item view gets its mouse events through its viewport, so the double click is sent there
    // and not to the calendar widget around it.
    DoubleClick(MonthCalendar()->findChild<QAbstractItemView*>()->viewport());
    EXPECT_TRUE(PanelTodoShown());
    EXPECT_EQ(F.Width(), MonthWidth + F.Height());
    ShowDatePanel();
    DoubleClick(PanelDate());
    EXPECT_TRUE(F.MonthViewActive());

    // A click on the mark: the task list with its first line selected.
    ShowDatePanel();
    Tick();
    ASSERT_EQ(Label("LabelAlarm")->text(), "#");
    Mouse(Label("LabelAlarm"), QEvent::MouseButtonPress);
    Mouse(Label("LabelAlarm"), QEvent::MouseButtonRelease);
    EXPECT_TRUE(PanelTodoShown());
    EXPECT_EQ(F.SelectedIndex(), 0);
}

TEST_F(KeyMapTest, DoubleClickOnTheAlarmMarkOnlyShowsTheTaskList) {
    TMainForm& F = MakeActiveForm("[ToDo]\r\n0=A\r\n15.06.2024=B\r\n16.06.2024=C\r\n");
    Tick();
    ASSERT_EQ(Label("LabelAlarm")->text(), "#");
    // The first click shows the task list where the mark was: the second press, the double
    // click and its release land on the list's line under the mouse.
    Mouse(Label("LabelAlarm"), QEvent::MouseButtonPress, 1000);
    Mouse(Label("LabelAlarm"), QEvent::MouseButtonRelease, 1060);
    ASSERT_TRUE(PanelTodoShown());
    // The line under the mouse is the second one.
    QWidget* List = ListBox()->viewport();
    // The middle of the second line, in the viewport's coordinates. The click on the mark selects
    // the first line, so a press that got through to the list would show as index 1.
    const QPointF Second = ListBox()->visualRect(ListBox()->model()->index(1, 0)).center();
    {
        // Watches only this block: the double click sent later in this test must open a dialog.
        NoModalWindow NoDialog;
        // The second press arrives as a press and a double click with one stamp, 150 ms after the
        // first press. Both belong to the click on the mark, so the list must neither select nor
        // open its line.
        Mouse(List, QEvent::MouseButtonPress, 1150, Second);
        Mouse(List, QEvent::MouseButtonDblClick, 1150, Second);
        Mouse(List, QEvent::MouseButtonRelease, 1210, Second);
        // Run inside the block, so that a dialog whose opening was only queued would be noticed
        // too.
        QApplication::processEvents();
    }
    EXPECT_TRUE(PanelTodoShown());
    EXPECT_EQ(F.SelectedIndex(), 0);

    // A double click on the list later on opens its line as before.
    ModalAnswer Close([](QWidget* Modal) { SendKey(Modal->focusWidget(), Qt::Key_Escape); });
    // Nearly four seconds after the click on the mark, so the same events on the same line now
    // count as the list's own.
    Mouse(List, QEvent::MouseButtonPress, 5000, Second);
    Mouse(List, QEvent::MouseButtonRelease, 5060, Second);
    Mouse(List, QEvent::MouseButtonDblClick, 5150, Second);
    Mouse(List, QEvent::MouseButtonRelease, 5210, Second);
    EXPECT_TRUE(Close.Answered());
}

TEST_F(KeyMapTest, AClickOnTheAlarmMarkIsAPressAndAReleaseOnIt) {
    TMainForm& F = MakeActiveForm("[ToDo]\r\n15.06.2024=A\r\n15.06.2024=B\r\n");
    Tick();
    ASSERT_EQ(Label("LabelAlarm")->text(), "#");
    // A release off the mark is no click.
    Mouse(Label("LabelAlarm"), QEvent::MouseButtonPress, 1000);
    // The release is still sent to the mark though its point lies 5 pixels past the right edge, as
    // happens when the mouse is dragged off with the button down.
    Mouse(Label("LabelAlarm"), QEvent::MouseButtonRelease, 1060, QPointF(Label("LabelAlarm")->width() + 5.0, 2.0));
    EXPECT_TRUE(PanelDateShown());
    EXPECT_FALSE(PanelTodoShown());

    // Where the mark stays in view (the vertical layout), a double click on it is one click
    // and the double click, whose release is no second click.
    Command("popOrder");
    ASSERT_TRUE(PanelDateShown() && PanelTodoShown());
    Mouse(Label("LabelAlarm"), QEvent::MouseButtonPress, 5000);
    Mouse(Label("LabelAlarm"), QEvent::MouseButtonRelease, 5060);
    EXPECT_EQ(F.SelectedIndex(), 0);
    // The selection is moved off the first line, because a second click counted on the mark would
    // bring it back to index 0.
    ListBox()->setCurrentIndex(ListBox()->model()->index(1, 0));
    Mouse(Label("LabelAlarm"), QEvent::MouseButtonPress, 5150);
    Mouse(Label("LabelAlarm"), QEvent::MouseButtonDblClick, 5150);
    Mouse(Label("LabelAlarm"), QEvent::MouseButtonRelease, 5210);
    EXPECT_TRUE(PanelTodoShown());
    EXPECT_EQ(F.SelectedIndex(), 1);
}

// The counterpart of the double click on the mark: once the double click time is over, a press on
// the list selects as usual.
TEST_F(KeyMapTest, APressLongAfterAClickOnTheAlarmMarkIsTheListsOwn) {
    TMainForm& F = MakeActiveForm("[ToDo]\r\n0=A\r\n15.06.2024=B\r\n");
    Tick();
    Mouse(Label("LabelAlarm"), QEvent::MouseButtonPress, 1000);
    Mouse(Label("LabelAlarm"), QEvent::MouseButtonRelease, 1060);
    ASSERT_TRUE(PanelTodoShown());
    ASSERT_EQ(F.SelectedIndex(), 0);
    const QPointF Second = ListBox()->visualRect(ListBox()->model()->index(1, 0)).center();
    // Reckoned from the platform's own double click interval, so the press is late whatever the
    // setting. With 400 ms it would be 1000 + 400 + 500 = 1900.
    const quint64 Late = 1000 + quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval()) + 500;
    Mouse(ListBox()->viewport(), QEvent::MouseButtonPress, Late, Second);
    Mouse(ListBox()->viewport(), QEvent::MouseButtonRelease, Late + 60, Second);
    EXPECT_EQ(F.SelectedIndex(), 1);
}

}  // namespace
