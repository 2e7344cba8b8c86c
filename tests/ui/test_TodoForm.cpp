// The task dialog: its controls, the date field and its stepping keys, and the four results.
#include "forms/TodoEdit.h"

#include "framework/VornForms.h"
#include "framework/VornText.h"
#include "lib/VornWin.h"
#include "support/FixedClock.h"
#include "support/ScriptedMsgBox.h"
#include "support/ui/WindowParts.h"
#include "support/ui/dialogs_Input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace {

// Drives the task dialog through its own widgets and keys, then compares what it shows and what it
// leaves behind. A test usually hands a task in with Open, types or clicks, and reads the widgets,
// the dialog's result and the record from Current(); the last tests of Edit instead let a
// ModalAnswer act while the call blocks. The stepping and typing tables run on classes derived
// from this fixture, so a table row starts with a fresh dialog, while tests that loop reuse one
// dialog and must open it again each round. Dates with a missing part, and steps from an empty
// field, are reckoned from the fixed clock.
class TodoFormTest : public ::testing::Test {
protected:
    // Clock and Boxes stand before Form because members are built in this order and destroyed in
    // reverse: the dialog is made and torn down while both exist.
    FixedClock Clock;  // 15.06.2024 10:00
    ScriptedMsgBox Boxes;
    TTodoForm Form;

    // Hands the task over as Edit does and shows the dialog (non-modally, so the test can type).
    void Open(const std::string& Text, TDateTime Date) {
        TTodo Task;
        Task.Text = Text;
        Task.Date = Date;
        // Looping tests come here again with the same Form, so the record and the fields must be
        // replaced as a whole by the new task.
        Form.Start(Task);
        Form.show();
        // A widget has the keyboard focus only in the active window. Without this, tests that
        // depend on a field being left or a button gaining the focus would not see those changes.
        QApplication::setActiveWindow(&Form);
    }
    // Asks the form and not the application, so it names the form's own focus child. It can be
    // null before the form has given the focus to a child; callers use the result unchecked, so
    // call it after Open.
    QWidget* Focused() { return Form.focusWidget(); }
    std::string DateField() { return FromQ(Part<QLineEdit>(&Form, "DateEdit")->text()); }
    std::string DayName() { return FromQ(Part<QLabel>(&Form, "DayLabel")->text()); }
};

TEST_F(TodoFormTest, ControlsCarryTheirNamesCaptionsAndHints) {
    struct Row {
        const char* Name;
        const char* Caption;
        const char* Hint;
    };
    // Caption is compared only for buttons and labels; for the line edits the empty string is just
    // a filler. The & belongs to text() and marks the Alt key: "P&oista" answers to Alt+O,
    // "&Arkistoi" to Alt+A.
    const Row Rows[] = {
        {"TodoEdit", "", "Teht\xe4v\xe4n kuvaus"},
        {"DateEdit", "", "Teht\xe4v\xe4n p\xe4iv\xe4ys, voi olla tyhj\xe4"},
        {"SpinButtonPv", "", "Siirtyminen p\xe4iv\xe4ll\xe4 (yl\xf6s/alas) [PgUp/PgDn]"},
        {"SpinButtonVk", "", "Siirtyminen viikolla (yl\xf6s/alas) [Shift-PgUp/PgDn]"},
        {"SpinButtonKk", "", "Siirtyminen kuukaudella (yl\xf6s/alas) [Ctrl-PgUp/PgDn]"},
        {"OkBtn", "OK", "Hyv\xe4ksy muutokset"},
        {"CancelBtn", "Peru", "Perutaan muutokset"},
        {"DelBtn", "P&oista", "Poistetaan teht\xe4v\xe4"},
        {"ArchiveBtn", "&Arkistoi", "Arkistoidaan teht\xe4v\xe4"},
        {"Label1", "pvm", ""},
        {"PvLb", "pv", ""},
        {"VkLb", "vk", ""},
        {"KkLb", "kk", ""},
    };
    for (const Row& R : Rows) {
        SCOPED_TRACE(R.Name);
        QWidget* W = Form.findChild<QWidget*>(R.Name);
        // ASSERT and not EXPECT, since the lines below dereference W.
        ASSERT_NE(W, nullptr);
        EXPECT_EQ(FromQ(W->toolTip()), R.Hint);
        if (auto* B = qobject_cast<QAbstractButton*>(W)) {
            EXPECT_EQ(FromQ(B->text()), R.Caption);
        } else if (auto* L = qobject_cast<QLabel*>(W)) {
            EXPECT_EQ(FromQ(L->text()), R.Caption);
        }
    }
    EXPECT_EQ(FromQ(Form.windowTitle()), "Teht\xe4v\xe4");
    // An empty date field shows nothing: a grey sample date read as the task's date.
    EXPECT_TRUE(Part<QLineEdit>(&Form, "DateEdit")->placeholderText().isEmpty());
    EXPECT_TRUE(Part<QPushButton>(&Form, "OkBtn")->isDefault());
}

TEST_F(TodoFormTest, ShowingFillsTheFieldsAndFitsTheButtons) {
    Open("Hammasl\xe4\xe4k\xe4ri", EncodeDate(2024, 6, 17));
    EXPECT_EQ(FromQ(Part<QLineEdit>(&Form, "TodoEdit")->text()), "Hammasl\xe4\xe4k\xe4ri");
    EXPECT_EQ(DateField(), "17.06.2024");
    EXPECT_EQ(DayName(), "Maanantai");
    // Tests that send a key right after Open rely on this: the key goes to the text field.
    EXPECT_EQ(Focused(), Part<QLineEdit>(&Form, "TodoEdit"));
    // 10 px below and to the right of the lowest, rightmost button at the design font.
    EXPECT_EQ(Form.size(), QSize(166, 155));
    EXPECT_FALSE(Part<QCheckBox>(&Form, "PermanentChk")->isVisible());
}

// Under Wayland, where Qt draws the title bar (caption centred, cut at the three buttons on the
// right), the dialog is wide enough for "Tehtävä"; elsewhere it keeps its fitted size.
TEST_F(TodoFormTest, CaptionIsWholeUnderQtsOwnTitleBar) {
    // Forces the compositor case on; -1 below ends the forcing. The setting is not part of the
    // fixture, so it has to be put back before the test ends.
    SetCompositorPlacement(1);
    Open("x", 0);
    const QString Caption = Form.windowTitle();
    QFont Drawn = QGuiApplication::font();
    Drawn.setPixelSize(14);
    // The wider of two measurements, so the caption fits whether it is drawn in the application
    // font as it stands or at 14 px.
    const int Text = std::max(QFontMetrics(QGuiApplication::font()).horizontalAdvance(Caption),
                              QFontMetrics(Drawn).horizontalAdvance(Caption));
    const int Bar = Form.width() + 2 * 3;
    // The left side is the right end of the centred caption; the right side is Bar less 77. Solved
    // for the bar, that is Bar >= Text + 154: a caption of 50 px needs a bar of 204 (127 <= 127),
    // so a form 198 wide. The fitted width of 166 gives a bar of 172, which leaves room for about
    // 18 px only.
    EXPECT_LE((Bar - Text) / 2 + Text, Bar - 3 * 18 - 2 * 5 - 8 - 5) << Form.width();
    EXPECT_EQ(Form.height(), 155);
    // Hidden first, so that the next Open is a new showing that fits the size again. The width
    // must return to 166: the widening may not stick to the form.
    Form.hide();
    SetCompositorPlacement(-1);
    Open("x", 0);
    EXPECT_EQ(Form.size(), QSize(166, 155));
}

TEST_F(TodoFormTest, TabOrderSkipsTheHiddenCheckBox) {
    Open("x", 0);
    std::vector<std::string> Order;
    // The name is noted before Tab is sent, so the first entry is the focus at opening and the
    // ninth Tab's target is not compared. A stop at the hidden check box would push the later
    // names one place down.
    for (int I = 0; I < 9; ++I) {
        Order.push_back(Focused()->objectName().toStdString());
        SendKey(Focused(), Qt::Key_Tab);
    }
    const std::vector<std::string> Expected = {"TodoEdit", "DateEdit",  "SpinButtonPv", "SpinButtonVk", "SpinButtonKk",
                                               "OkBtn",    "CancelBtn", "DelBtn",       "ArchiveBtn"};
    EXPECT_EQ(Order, Expected);
}

TEST_F(TodoFormTest, TaskWithoutDateShowsEmptyFieldAndDay) {
    Open("Soita", 0);
    EXPECT_EQ(DateField(), "");
    EXPECT_EQ(DayName(), "");
}

// One key press on a freshly opened task. Name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct StepRow {
    const char* Name;
    TDateTime Start;  // 0: empty field
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Expected;
    const char* Weekday;
};

class TodoFormStepTest : public TodoFormTest, public ::testing::WithParamInterface<StepRow> {};

// From an empty field the step counts from the clock's day, 15.06.2024. As the clock stands at
// 10:00, the exact comparison with StrToDate would also fail if the time of day came along into
// the record.
TEST_P(TodoFormStepTest, PageKeysStepTheDate) {
    const StepRow& R = GetParam();
    Open("kokous", R.Start);
    SendKey(Focused(), R.Key, R.Modifiers);
    EXPECT_EQ(DateField(), R.Expected);
    EXPECT_EQ(DayName(), R.Weekday);
    // The record follows the field as a whole day; the text field is untouched by the key.
    EXPECT_EQ(Form.Current().Date, StrToDate(R.Expected));
    EXPECT_EQ(FromQ(Part<QLineEdit>(&Form, "TodoEdit")->text()), "kokous");
}

// A 31st, so that a month step meets a month without that day. Forward it is expected at
// 28.02.2024, although that February has 29 days; backward December has a 31st, so the day stays
// and the year changes.
const TDateTime Jan31 = EncodeDate(2024, 1, 31);
// Shift alone steps a week and Ctrl alone a month; with both together, or with Alt, it is one day.
// The keypad flag, which Qt adds for keys of the number pad, must not count as a modifier. From
// 31.01., Shift-PgDn gives 24.01. and AltPgDn 30.01.
INSTANTIATE_TEST_SUITE_P(
    Keys, TodoFormStepTest,
    ::testing::Values(
        StepRow{"EmptyPgUpIsTomorrow", 0, Qt::Key_PageUp, Qt::NoModifier, "16.06.2024", "Sunnuntai"},
        StepRow{"EmptyPgDnIsYesterday", 0, Qt::Key_PageDown, Qt::NoModifier, "14.06.2024", "Perjantai"},
        StepRow{"EmptyShiftPgUpIsAWeekOn", 0, Qt::Key_PageUp, Qt::ShiftModifier, "22.06.2024", "Lauantai"},
        StepRow{"EmptyCtrlPgUpIsAMonthOn", 0, Qt::Key_PageUp, Qt::ControlModifier, "15.07.2024", "Maanantai"},
        StepRow{"CtrlPgUpFrom31JanIs28Feb", Jan31, Qt::Key_PageUp, Qt::ControlModifier, "28.02.2024", "Keskiviikko"},
        StepRow{"CtrlPgDnFrom31JanIs31Dec", Jan31, Qt::Key_PageDown, Qt::ControlModifier, "31.12.2023", "Sunnuntai"},
        StepRow{"ShiftPgDnIsAWeekBack", Jan31, Qt::Key_PageDown, Qt::ShiftModifier, "24.01.2024", "Keskiviikko"},
        StepRow{"CtrlShiftPgUpIsOneDay", Jan31, Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier, "01.02.2024",
                "Torstai"},
        StepRow{"AltPgDnIsOneDay", Jan31, Qt::Key_PageDown, Qt::AltModifier, "30.01.2024", "Tiistai"},
        StepRow{"KeypadPgUpIsOneDay", Jan31, Qt::Key_PageUp, Qt::KeypadModifier, "01.02.2024", "Torstai"}),
    [](const ::testing::TestParamInfo<StepRow>& I) { return std::string(I.param.Name); });

TEST_F(TodoFormTest, PageKeysWorkWhereverTheFocusIs) {
    Open("kokous", Jan31);
    FocusOn(Part<QPushButton>(&Form, "CancelBtn"));
    SendKey(Focused(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(DateField(), "28.02.2024");
    FocusOn(Part<TSpinButton>(&Form, "SpinButtonVk"));
    // The focus on the week button does not turn PgDn into a week step: 28.02. goes to 27.02., not
    // to 21.02.
    SendKey(Focused(), Qt::Key_PageDown);
    EXPECT_EQ(DateField(), "27.02.2024");
}

// The steps build on each other: a month on from 31.01. is 28.02., a week back is 21.02., a day on
// is 22.02. Up means later, and the arrow key takes the unit of the button that has the focus.
TEST_F(TodoFormTest, SpinArrowsAndTheirKeysStepTheDate) {
    Open("kokous", Jan31);
    Part<TSpinButton>(&Form, "SpinButtonKk")->UpButton()->click();
    EXPECT_EQ(DateField(), "28.02.2024");
    Part<TSpinButton>(&Form, "SpinButtonVk")->DownButton()->click();
    EXPECT_EQ(DateField(), "21.02.2024");
    FocusOn(Part<TSpinButton>(&Form, "SpinButtonPv"));
    SendKey(Focused(), Qt::Key_Up);
    EXPECT_EQ(DateField(), "22.02.2024");
}

TEST_F(TodoFormTest, SpinLabelsAreUpperCaseWhileTheirButtonHasTheFocus) {
    Open("x", 0);
    FocusOn(Part<TSpinButton>(&Form, "SpinButtonVk"));
    EXPECT_EQ(Part<QLabel>(&Form, "PvLb")->text(), "pv");
    EXPECT_EQ(Part<QLabel>(&Form, "VkLb")->text(), "VK");
    EXPECT_EQ(Part<QLabel>(&Form, "KkLb")->text(), "kk");
    // Straight from one spin button to the next: the label that is left must go back to small
    // letters as the new one turns to capitals.
    FocusOn(Part<TSpinButton>(&Form, "SpinButtonKk"));
    EXPECT_EQ(Part<QLabel>(&Form, "VkLb")->text(), "vk");
    EXPECT_EQ(Part<QLabel>(&Form, "KkLb")->text(), "KK");
    FocusOn(Part<QPushButton>(&Form, "OkBtn"));
    EXPECT_EQ(Part<QLabel>(&Form, "KkLb")->text(), "kk");
}

TEST_F(TodoFormTest, SpinLabelsShowWholeInEitherCaseOverTheirButtons) {
    const struct {
        TSpinButton* Spin;
        QLabel* Label;
    } Rows[] = {{Part<TSpinButton>(&Form, "SpinButtonPv"), Part<QLabel>(&Form, "PvLb")},
                {Part<TSpinButton>(&Form, "SpinButtonVk"), Part<QLabel>(&Form, "VkLb")},
                {Part<TSpinButton>(&Form, "SpinButtonKk"), Part<QLabel>(&Form, "KkLb")}};
    // ChangeFontSize adds to the current size. The design size is 13 px, so the rounds run at 13
    // and 18.
    for (int Delta : {0, 5}) {
        Form.ChangeFontSize(Delta);
        Open("x", 0);
        for (const auto& R : Rows) {
            SCOPED_TRACE(R.Label->objectName().toStdString() + " at +" + std::to_string(Delta));
            // Inside this loop the name Focused means the flag and hides the fixture's method.
            for (bool Focused : {false, true}) {
                FocusOn(Focused ? static_cast<QWidget*>(R.Spin) : Part<QLineEdit>(&Form, "TodoEdit"));
                const QString Text = R.Label->text();
                ASSERT_EQ(Text, Focused ? Text.toUpper() : Text.toLower());
                // Letters can reach past their advance width, so the label must hold the larger of
                // the two. QRect::right() is the last column inside, hence the + 1.
                const QRect Ink = R.Label->fontMetrics().boundingRect(Text);
                EXPECT_GE(R.Label->contentsRect().width(),
                          std::max(Ink.right() + 1, R.Label->fontMetrics().horizontalAdvance(Text)))
                    << Text.toStdString() << " cut";
                EXPECT_GE(R.Label->height(), R.Label->fontMetrics().height());
            }
            // Centred over its button.
            EXPECT_LE(std::abs(2 * R.Label->x() + R.Label->width() - (2 * R.Spin->x() + R.Spin->width())), 1);
        }
    }
}

// As the user sees them: with any one label in capitals, a clear column lies between each two
// neighbouring labels' letters, between the middles of their buttons.
TEST_F(TodoFormTest, UpperCaseSpinLabelDoesNotTouchItsNeighbour) {
    const char* Spins[] = {"SpinButtonPv", "SpinButtonVk", "SpinButtonKk"};
    const char* Labels[] = {"PvLb", "VkLb", "KkLb"};
    // Each round takes its change back at the end, so these are 13, 18 and 26 px; without that the
    // third would run at 31.
    for (int Delta : {0, 5, 13}) {
        Form.ChangeFontSize(Delta);
        Open("x", 0);
        for (const char* Focus : Spins) {
            SCOPED_TRACE(std::string(Focus) + " at +" + std::to_string(Delta));
            FocusOn(Part<TSpinButton>(&Form, Focus));
            const QImage Shot = Form.grab().toImage();
            // The comparison is exact, so even a faintly smoothed edge of a letter counts as ink.
            const QRgb Background = Form.palette().color(QPalette::Window).rgb();
            // Starts from the opposite extremes, so the labels alone set the band. bottom() is the
            // last row inside, which is why Clear runs up to and including it.
            int Top = Form.height(), Bottom = 0;
            for (const char* L : Labels) {
                Top = std::min(Top, Part<QLabel>(&Form, L)->y());
                Bottom = std::max(Bottom, Part<QLabel>(&Form, L)->geometry().bottom());
            }
            // Takes form coordinates as image pixels, which holds for labels and spin buttons
            // placed directly on the form and a device pixel ratio of 1.
            auto Clear = [&](int X) {
                for (int Y = Top; Y <= Bottom; ++Y)
                    if (Shot.pixel(X, Y) != Background) return false;
                return true;
            };
            for (int I = 0; I + 1 < 3; ++I) {
                const QRect A = Part<TSpinButton>(&Form, Spins[I])->geometry();
                const QRect B = Part<TSpinButton>(&Form, Spins[I + 1])->geometry();
                bool Gap = false;
                // Stops at the first clear column; columns outside the two middles do not count,
                // as they say nothing about this pair.
                for (int X = A.center().x(); X <= B.center().x() && !Gap; ++X) Gap = Clear(X);
                EXPECT_TRUE(Gap) << Labels[I] << " touches " << Labels[I + 1];
            }
        }
        Form.hide();
        Form.ChangeFontSize(-Delta);
    }
}

struct TypedRow {
    const char* Name;
    const char* Typed;
    int Key;  // 0: none, the field keeps the focus
    const char* Field;
    const char* Weekday;
    TDateTime Date;
};

class TodoFormTypingTest : public TodoFormTest, public ::testing::WithParamInterface<TypedRow> {};

// A typed date counts at once, but the field is rewritten only when it is left or at Enter:
// "31.01" is a date already, and rewriting it then made "31.01.2024.2027" of a typed year.
TEST_P(TodoFormTypingTest, TypedDateIsRewrittenWhenTheFieldIsLeftOrAtEnter) {
    const TypedRow& R = GetParam();
    Open("x", 0);
    FocusOn(Part<QLineEdit>(&Form, "DateEdit"));
    // Opened without a date, the field is empty, so the typed characters are its whole text.
    TypeText(Focused(), R.Typed);
    if (R.Key != 0) SendKey(Focused(), R.Key);
    EXPECT_EQ(DateField(), R.Field);
    EXPECT_EQ(DayName(), R.Weekday);
    EXPECT_EQ(Form.Current().Date, R.Date);
    if (R.Key == Qt::Key_Return) {
        EXPECT_EQ(Form.result(), mrTodoAccept);
        EXPECT_FALSE(Form.isVisible());
    } else {
        EXPECT_TRUE(Boxes.Shown().empty());
    }
}

// A missing year comes from the clock: "12.1" is 12.01.2024, although that day has passed by
// 15.06.2024. The weekday and the record are right while the field still reads "12.1"; Tab or
// Enter only completes the text.
INSTANTIATE_TEST_SUITE_P(
    Typing, TodoFormTypingTest,
    ::testing::Values(
        TypedRow{"FullDateWithYear", "31.01.2027", 0, "31.01.2027", "Sunnuntai", EncodeDate(2027, 1, 31)},
        TypedRow{"DayAndMonthWhileTyping", "12.1", 0, "12.1", "Perjantai", EncodeDate(2024, 1, 12)},
        TypedRow{"DayAndMonthThenTab", "12.1", Qt::Key_Tab, "12.01.2024", "Perjantai", EncodeDate(2024, 1, 12)},
        TypedRow{"DayAndMonthThenEnter", "12.1", Qt::Key_Return, "12.01.2024", "Perjantai", EncodeDate(2024, 1, 12)}),
    [](const ::testing::TestParamInfo<TypedRow>& I) { return std::string(I.param.Name); });

// An empty field is a valid answer at Enter: the earlier date is dropped, no message is needed,
// and the record's date becomes 0.
TEST_F(TodoFormTest, EmptiedFieldWithEnterGivesNoDate) {
    Open("kokous", EncodeDate(2024, 6, 20));
    FocusOn(Part<QLineEdit>(&Form, "DateEdit"));
    Part<QLineEdit>(&Form, "DateEdit")->clear();
    SendKey(Focused(), Qt::Key_Return);
    EXPECT_EQ(Form.result(), mrTodoAccept);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Form.Current().Date, 0);
    EXPECT_EQ(Form.Current().Text, "kokous");
}

// Emptying alone does not change the record, only the weekday. Leaving with Tab therefore has
// 20.06.2024 to put back; with Enter the same empty field would have meant no date.
TEST_F(TodoFormTest, LeavingAFieldThatIsNoDateShowsTheLastDateAgain) {
    Open("kokous", EncodeDate(2024, 6, 20));
    FocusOn(Part<QLineEdit>(&Form, "DateEdit"));
    Part<QLineEdit>(&Form, "DateEdit")->clear();
    EXPECT_EQ(Form.Current().Date, EncodeDate(2024, 6, 20));
    // The weekday follows the field: OK would now give no date.
    EXPECT_EQ(DayName(), "");
    SendKey(Focused(), Qt::Key_Tab);
    EXPECT_EQ(DateField(), "20.06.2024");
    EXPECT_EQ(DayName(), "Torstai");
}

TEST_F(TodoFormTest, OkTakesTheTypedTextAsItIs) {
    Open("vanha", 0);
    // Blanks at both ends, the colon and the equals sign must all survive: nothing is trimmed or
    // replaced on the way to the record.
    Part<QLineEdit>(&Form, "TodoEdit")->setText("  uusi: teksti = 1 ");
    Part<QPushButton>(&Form, "OkBtn")->click();
    EXPECT_EQ(Form.result(), mrTodoAccept);
    EXPECT_EQ(Form.Current().Text, "  uusi: teksti = 1 ");
}

// A text that is no date at OK is reported and stays, selected, for the user to mend: the
// last valid date in its place would be saved without the user having typed it.
TEST_F(TodoFormTest, OkWithAFieldThatIsNoDateReportsItAndKeepsTheDialogOpen) {
    // A day that February lacks, one it lacks even in the leap year 2028, a month 13, a year of
    // five digits, and a day alone. "1.1.20277" passes through the valid "1.1.2027" while it is
    // typed; that date must not be taken instead of the final text.
    for (const char* Typed : {"31.02.2027", "30.02.2028", "12.13.2027", "1.1.20277", "12."}) {
        for (bool Click : {false, true}) {
            SCOPED_TRACE(std::string(Typed) + (Click ? " click OK" : " Enter"));
            Open("vanha", EncodeDate(2024, 6, 20));
            QLineEdit* Field = Part<QLineEdit>(&Form, "DateEdit");
            Part<QLineEdit>(&Form, "TodoEdit")->setText("uusi");
            FocusOn(Field);
            Field->clear();
            TypeText(Field, Typed);
            // Boxes gathers messages over all ten rounds, so each round counts from here.
            const size_t Before = Boxes.Shown().size();
            // Set before the key or click, because the message comes up while that call is still
            // running.
            Boxes.Answer(IDOK);
            if (Click) {
                // As a mouse click does: the button takes the focus, then it is clicked.
                QPushButton* Ok = Part<QPushButton>(&Form, "OkBtn");
                // Leaving the field with Tab puts the last valid date back. Leaving it for OK must
                // not, or the typed text would be gone before it could be reported.
                Ok->setFocus(Qt::MouseFocusReason);
                Ok->click();
            } else {
                SendKey(Field, Qt::Key_Return);
            }
            // ASSERT, since back() below needs at least one message.
            ASSERT_EQ(Boxes.Shown().size(), Before + 1);
            EXPECT_EQ(Boxes.Shown().back().Text, "'" + std::string(Typed) + "' is not a valid date");
            EXPECT_TRUE(Form.isVisible());
            EXPECT_EQ(DateField(), Typed);
            EXPECT_EQ(Field->selectedText(), Field->text());
            EXPECT_EQ(Focused(), Field);
            // A refused OK takes over nothing, not even the text field, which was valid.
            EXPECT_EQ(Form.Current().Text, "vanha");
            // Mended, OK takes it.
            Field->setText("21.06.2024");
            SendKey(Field, Qt::Key_Return);
            EXPECT_FALSE(Form.isVisible());
            EXPECT_EQ(Form.result(), mrTodoAccept);
            EXPECT_EQ(Form.Current().Date, EncodeDate(2024, 6, 21));
            EXPECT_EQ(Form.Current().Text, "uusi");
        }
    }
}

TEST_F(TodoFormTest, KeysAndButtonsGiveTheirResults) {
    struct Row {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int Result;
    };
    const Row Rows[] = {
        {"Esc", Qt::Key_Escape, Qt::NoModifier, mrTodoCancel},
        {"AltO", Qt::Key_O, Qt::AltModifier, mrTodoDelete},
        {"AltA", Qt::Key_A, Qt::AltModifier, mrTodoArchive},
        {"Enter", Qt::Key_Return, Qt::NoModifier, mrTodoAccept},
    };
    for (const Row& R : Rows) {
        SCOPED_TRACE(R.Name);
        Open("teht\xe4v\xe4", EncodeDate(2024, 6, 20));
        Part<QLineEdit>(&Form, "TodoEdit")->setText("muutettu");
        SendKey(Focused(), R.Key, R.Modifiers);
        // An Alt key makes Qt show the button pressed for a moment before it clicks, so the dialog
        // may still be visible when SendKey returns. The direct click() calls below need no such
        // wait.
        EXPECT_TRUE(WaitUntil([&] { return !Form.isVisible(); }));
        EXPECT_EQ(Form.result(), R.Result);
        // Only OK takes the edited text into the record.
        EXPECT_EQ(Form.Current().Text, R.Result == mrTodoAccept ? "muutettu" : "teht\xe4v\xe4");
    }
    for (auto [Button, Result] : {std::pair<QPushButton*, int>{Part<QPushButton>(&Form, "CancelBtn"), mrTodoCancel},
                                  {Part<QPushButton>(&Form, "DelBtn"), mrTodoDelete},
                                  {Part<QPushButton>(&Form, "ArchiveBtn"), mrTodoArchive}}) {
        Open("x", 0);
        Button->click();
        EXPECT_EQ(Form.result(), Result) << Button->objectName().toStdString();
    }
}

TEST_F(TodoFormTest, ShowModalGivesTheResult) {
    TTodo Task;
    Task.Text = "x";
    // Made before Edit, which does not return until the dialog is closed; the key has to come from
    // within the modal loop.
    ModalAnswer Archive([](QWidget* Modal) { SendKey(Modal->focusWidget(), Qt::Key_A, Qt::AltModifier); });
    EXPECT_EQ(Form.Edit(Task).Result, mrTodoArchive);
}

// The caller gets the edited task only with OK; after any other way out, the task as it gave
// it, although the date field had followed the user's steps.
TEST_F(TodoFormTest, EditGivesTheEditedTaskOnlyWithOk) {
    TTodo Task;
    Task.Text = "vanha";
    Task.Date = EncodeDate(2024, 6, 20);
    for (auto [Key, Result] : {std::pair<int, int>{Qt::Key_Return, mrTodoAccept}, {Qt::Key_Escape, mrTodoCancel}}) {
        // Key = Key makes a copy with a name of its own, as a structured binding cannot be
        // captured directly in C++17.
        ModalAnswer Change([Key = Key](QWidget* Modal) {
            Part<QLineEdit>(Modal, "TodoEdit")->setText("uusi");
            SendKey(Modal->focusWidget(), Qt::Key_PageUp);
            SendKey(Modal->focusWidget(), Key);
        });
        // Task itself must stay as it is, for the second round starts from it again. PgUp moves
        // the field to 21.06. in both rounds; Enter returns the 21st with "uusi", Escape the 20th
        // with "vanha".
        const TTodoEdit Edited = Form.Edit(Task);
        EXPECT_EQ(Edited.Result, Result);
        EXPECT_EQ(Edited.Todo.Text, Result == mrTodoAccept ? "uusi" : "vanha");
        EXPECT_EQ(Edited.Todo.Date, EncodeDate(2024, 6, Result == mrTodoAccept ? 21 : 20));
    }
}

TEST_F(TodoFormTest, TextFieldTakesOnlyWhatTheDataFileCanHold) {
    Open("", 0);
    TypeText(Focused(), QString::fromUtf8("\xc3\x84\xe2\x82\xac"));  // Ä and the euro sign: in code page 1252
    TypeText(Focused(), QString::fromUtf8("\xe2\x86\x92\xce\xa9"));  // an arrow and omega: not
    EXPECT_EQ(Part<QLineEdit>(&Form, "TodoEdit")->text(), QString::fromUtf8("\xc3\x84\xe2\x82\xac"));
    Part<QPushButton>(&Form, "OkBtn")->click();
    // One byte for each character: \xc4 is Ä and \x80 the euro sign in code page 1252, where the
    // typed UTF-8 had five bytes.
    EXPECT_EQ(Form.Current().Text, "\xc4\x80");
}

// 13 px and 13 more make 26, twice the design size, so the form doubles from 166 x 155 to 332 x
// 310. The change back is made while the dialog is shown and must end at exactly the first size,
// with no rounding left over.
TEST_F(TodoFormTest, FontSizeChangesScaleTheDialog) {
    Form.ChangeFontSize(+13);
    EXPECT_EQ(Form.FontPixelSize(), 26);
    Open("x", 0);
    EXPECT_EQ(Form.size(), QSize(332, 310));
    Form.ChangeFontSize(-13);
    EXPECT_EQ(Form.size(), QSize(166, 155));
}

}  // namespace
