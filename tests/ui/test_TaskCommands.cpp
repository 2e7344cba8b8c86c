// The task commands through the window: Insert, Enter and double click in the list open the task
// dialog, Del deletes after the question, and the dialog's results change, delete or archive,
// each saved at once. While the dialog or a question is open no reload touches the list.
#include "forms/OrmelinU.h"
#include "forms/TaskListModel.h"
#include "forms/TodoEdit.h"
#include "lib/VornWin.h"
#include "support/ScriptedMsgBox.h"
#include "support/TempDir.h"
#include "support/ui/MainFormFixture.h"
#include "support/ui/dialogs_Input.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

namespace {

// Runs the action on the task dialog as soon as it is the modal window; the action ends it.
ModalAnswer OnTaskDialog(std::function<void(TTodoForm&)> Action) {
    return ModalAnswer([Action = std::move(Action)](QWidget* Modal) {
        auto* Dialog = qobject_cast<TTodoForm*>(Modal);
        ASSERT_NE(Dialog, nullptr) << "another modal window than the task dialog";
        Action(*Dialog);
    });
}

class TaskCommandsTest : public MainFormFixture {
protected:
    // The task list view with the line at Index selected.
    void SelectLine(int Index) {
        ShowTaskList();
        ListBox()->setCurrentIndex(ListBox()->model()->index(Index, 0));
        ASSERT_EQ(Form->SelectedIndex(), Index);
    }
    std::string Data() const { return TempDir::Read(Dir.File("data.ini")); }
    static void Accept(TTodoForm& D, const char* Text, const char* Date) {
        Part<QLineEdit>(&D, "TodoEdit")->setText(QString::fromUtf8(Text));
        Part<QLineEdit>(&D, "DateEdit")->setText(Date);
        Part<QPushButton>(&D, "OkBtn")->click();
    }
};

TEST_F(TaskCommandsTest, InsertOpensTheDialogAtTheCornerWithTheCalendarsDate) {
    TMainForm& F = MakeActiveForm("[ToDo]\r\n0=Vanha\r\n15.06.2024=A\r\n20.06.2024=C\r\n");
    F.move(120, 90);
    QApplication::processEvents();
    {
        ModalAnswer Dialog = OnTaskDialog([&](TTodoForm& D) {
            EXPECT_EQ(D.pos(), QPoint(F.Left(), F.Top()));
            EXPECT_TRUE(Part<QLineEdit>(&D, "TodoEdit")->text().isEmpty());
            EXPECT_EQ(Part<QLineEdit>(&D, "DateEdit")->text(), "15.06.2024");
            Accept(D, "B", "15.06.2024");
        });
        Key(Qt::Key_Insert);  // in the date panel view: the task list need not be shown
    }
    EXPECT_EQ(Data(), "[ToDo]\r\n0=Vanha\r\n15.06.2024=A\r\n15.06.2024=B\r\n20.06.2024=C\r\n\r\n");
    {
        ModalAnswer Dialog = OnTaskDialog([&](TTodoForm& D) { Accept(D, "Ilman", ""); });
        Key(Qt::Key_Insert);
    }
    EXPECT_EQ(Data(), "[ToDo]\r\n0=Ilman\r\n0=Vanha\r\n15.06.2024=A\r\n15.06.2024=B\r\n20.06.2024=C\r\n\r\n");
    EXPECT_EQ(Form->TaskList().Count(), 5);
}

TEST_F(TaskCommandsTest, CancelledInsertChangesNothing) {
    const std::string File = "[ToDo]\r\n0=A\r\n[Muu]\r\nb=2\r\n";
    MakeActiveForm(File);
    {
        ModalAnswer Dialog = OnTaskDialog([](TTodoForm& D) {
            Part<QLineEdit>(&D, "TodoEdit")->setText("ei");
            Part<QPushButton>(&D, "CancelBtn")->click();
        });
        Key(Qt::Key_Insert);
    }
    EXPECT_EQ(Data(), File);
    EXPECT_EQ(Form->TaskList().Count(), 1);
}

TEST_F(TaskCommandsTest, EnterOpensTheSelectedTaskAndANewDateMovesIt) {
    MakeActiveForm("[ToDo]\r\n0=U\r\n14.06.2024=A\r\n16.06.2024=B\r\n");
    SelectLine(1);
    {
        ModalAnswer Dialog = OnTaskDialog([](TTodoForm& D) {
            EXPECT_EQ(Part<QLineEdit>(&D, "TodoEdit")->text(), "A");
            EXPECT_EQ(Part<QLineEdit>(&D, "DateEdit")->text(), "14.06.2024");
            Accept(D, "A muutettu", "17.06.2024");
        });
        Key(Qt::Key_Return);
    }
    EXPECT_EQ(Data(), "[ToDo]\r\n0=U\r\n16.06.2024=B\r\n17.06.2024=A muutettu\r\n\r\n");
    EXPECT_EQ(Form->TaskList().Count(), 3);
}

TEST_F(TaskCommandsTest, DoubleClickOpensTheSelectedTask) {
    MakeActiveForm("[ToDo]\r\n0=U\r\n14.06.2024=A\r\n");
    SelectLine(0);
    {
        ModalAnswer Dialog = OnTaskDialog([](TTodoForm& D) { Accept(D, "U2", ""); });
        QWidget* View = ListBox()->viewport();
        const QPointF At(5, 5);
        QMouseEvent E(QEvent::MouseButtonDblClick, At, View->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(View, &E);
    }
    EXPECT_EQ(Data(), "[ToDo]\r\n0=U2\r\n14.06.2024=A\r\n\r\n");
}

TEST_F(TaskCommandsTest, OpenDoesNothingWithoutAVisibleSelectedLine) {
    MakeActiveForm("[ToDo]\r\n0=U\r\n");
    ListBox()->setCurrentIndex(ListBox()->model()->index(0, 0));  // selected, but the panel is hidden
    {
        NoModalWindow NoDialog;
        Command("popTodo");
        ShowTaskList();
        ListBox()->clearSelection();
        Command("popTodo");
        QApplication::processEvents();
    }
}

struct DeleteCase {
    const char* Name;
    int Answer;
    const char* After;
};

TEST_F(TaskCommandsTest, DelAsksAndSavesAlsoAfterCancel) {
    // [ToDo] goes last on every save, which shows that the file was written.
    const DeleteCase Cases[] = {
        {"OK removes the line", IDOK, "[Muu]\r\nb=2\r\n\r\n[ToDo]\r\n0=B\r\n\r\n"},
        {"Cancel keeps it but saves", IDCANCEL, "[Muu]\r\nb=2\r\n\r\n[ToDo]\r\n0=A\r\n0=B\r\n\r\n"},
    };
    for (const DeleteCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        MakeActiveForm("[ToDo]\r\n0=A\r\n0=B\r\n[Muu]\r\nb=2\r\n");
        SelectLine(0);
        ScriptedMsgBox Boxes;
        Boxes.Answer(C.Answer);
        Key(Qt::Key_Delete);
        ASSERT_EQ(Boxes.Shown().size(), 1u);
        EXPECT_EQ(Boxes.Shown()[0].Title, "Teht\xe4v\xe4");
        EXPECT_EQ(Boxes.Shown()[0].Text, "Poistetaan valittu teht\xe4v\xe4");
        EXPECT_EQ(Data(), C.After);
        DropForms();
    }
}

TEST_F(TaskCommandsTest, DelWithShiftOrWithoutSelectionAsksNothing) {
    MakeActiveForm("[ToDo]\r\n0=A\r\n[Muu]\r\nb=2\r\n");
    SelectLine(0);
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Data(), "[ToDo]\r\n0=A\r\n[Muu]\r\nb=2\r\n");
    ListBox()->clearSelection();
    Key(Qt::Key_Delete);  // no question, but the list is written
    EXPECT_EQ(Data(), "[Muu]\r\nb=2\r\n\r\n[ToDo]\r\n0=A\r\n\r\n");
}

TEST_F(TaskCommandsTest, DeleteAndArchiveFromTheDialogAskAgain) {
    MakeActiveForm("[ToDo]\r\n0=U\r\n14.06.2024=A\r\n16.06.2024=B\r\n");
    SelectLine(2);
    ScriptedMsgBox Boxes;
    Boxes.Answer(IDOK);
    {
        ModalAnswer Dialog = OnTaskDialog([](TTodoForm& D) { Part<QPushButton>(&D, "DelBtn")->click(); });
        Key(Qt::Key_Return);
    }
    EXPECT_EQ(Data(), "[ToDo]\r\n0=U\r\n14.06.2024=A\r\n\r\n");

    SelectLine(1);
    Boxes.Answer(IDOK);
    {
        ModalAnswer Dialog = OnTaskDialog([](TTodoForm& D) { Part<QPushButton>(&D, "ArchiveBtn")->click(); });
        Key(Qt::Key_Return);
    }
    ASSERT_EQ(Boxes.Shown().size(), 2u);
    EXPECT_EQ(Boxes.Shown()[0].Text, "Poistetaan valittu teht\xe4v\xe4");
    EXPECT_EQ(Boxes.Shown()[1].Text, "Arkistoidaan valittu teht\xe4v\xe4");
    EXPECT_EQ(Data(), "[ToDo]\r\n0=U\r\n\r\n");
    EXPECT_EQ(TempDir::Read(Dir.File("data.log")), "14.06.2024\tPe\tA\r\n");

    SelectLine(0);
    Boxes.Answer(IDOK);
    {
        ModalAnswer Dialog = OnTaskDialog([](TTodoForm& D) { Part<QPushButton>(&D, "ArchiveBtn")->click(); });
        Key(Qt::Key_Return);
    }
    EXPECT_EQ(TempDir::Read(Dir.File("data.log")), "14.06.2024\tPe\tA\r\n\t\tU\r\n");
    EXPECT_EQ(Form->TaskList().Count(), 0);
}

// A task being added has nothing to delete or archive: Alt+O and Alt+A do nothing there, and
// the typed text is not thrown away.
TEST_F(TaskCommandsTest, NewTaskCannotBeDeletedOrArchivedInTheDialog) {
    MakeActiveForm("[ToDo]\r\n0=A\r\n");
    {
        ModalAnswer Dialog = OnTaskDialog([](TTodoForm& D) {
            EXPECT_FALSE(Part<QPushButton>(&D, "DelBtn")->isEnabled());
            EXPECT_FALSE(Part<QPushButton>(&D, "ArchiveBtn")->isEnabled());
            TypeText(Part<QLineEdit>(&D, "TodoEdit"), "uusi");
            // With the letters' texts, as the window system sends them.
            SendKey(D.focusWidget(), Qt::Key_A, Qt::AltModifier, "a");
            SendKey(D.focusWidget(), Qt::Key_O, Qt::AltModifier, "o");
            QApplication::processEvents();
            EXPECT_TRUE(D.isVisible());
            EXPECT_EQ(Part<QLineEdit>(&D, "TodoEdit")->text(), "uusi");
            SendKey(D.focusWidget(), Qt::Key_Return);
        });
        Key(Qt::Key_Insert);
    }
    EXPECT_EQ(Data(), "[ToDo]\r\n0=A\r\n15.06.2024=uusi\r\n\r\n");
    // An existing task can be deleted and archived again.
    SelectLine(1);
    {
        ModalAnswer Dialog = OnTaskDialog([](TTodoForm& D) {
            EXPECT_TRUE(Part<QPushButton>(&D, "DelBtn")->isEnabled());
            EXPECT_TRUE(Part<QPushButton>(&D, "ArchiveBtn")->isEnabled());
            Part<QPushButton>(&D, "CancelBtn")->click();
        });
        Key(Qt::Key_Return);
    }
}

// After OK the selected line is the accepted task, wherever it went: the next Del deletes it
// and not the task that took its old row.
TEST_F(TaskCommandsTest, SelectionFollowsTheAcceptedTask) {
    const struct {
        const char* Name;
        int Key;  // Insert adds, Enter opens the selected line 1 ("A")
        const char* Text;
        const char* Date;
        int Row;
        const char* Left;  // the file after the task was deleted again
    } Cases[] = {
        {"EditedTaskMovedDown", Qt::Key_Return, "A2", "17.06.2024", 2,
         "[ToDo]\r\n0=U\r\n16.06.2024=B\r\n20.06.2024=C\r\n\r\n"},
        {"InsertedTask", Qt::Key_Insert, "N", "18.06.2024", 3,
         "[ToDo]\r\n0=U\r\n14.06.2024=A\r\n16.06.2024=B\r\n20.06.2024=C\r\n\r\n"},
        {"InsertedUndatedTask", Qt::Key_Insert, "N", "", 0,
         "[ToDo]\r\n0=U\r\n14.06.2024=A\r\n16.06.2024=B\r\n20.06.2024=C\r\n\r\n"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        MakeActiveForm("[ToDo]\r\n0=U\r\n14.06.2024=A\r\n16.06.2024=B\r\n20.06.2024=C\r\n");
        SelectLine(1);
        {
            ModalAnswer Dialog = OnTaskDialog([&](TTodoForm& D) { Accept(D, C.Text, C.Date); });
            Key(C.Key);
        }
        ASSERT_EQ(Form->SelectedIndex(), C.Row);
        EXPECT_EQ(std::string(TextPartOfLine(Form->TaskList().Line(C.Row))), C.Text);
        ScriptedMsgBox Boxes;
        Boxes.Answer(IDOK);
        Key(Qt::Key_Delete);
        EXPECT_EQ(Data(), C.Left);
        DropForms();
    }
}

TEST_F(TaskCommandsTest, NoReloadWhileTheDialogIsOpen) {
    TMainForm& F = MakeActiveForm("[ToDo]\r\n0=A\r\n0=B\r\n");
    SelectLine(1);
    {
        ModalAnswer Dialog = OnTaskDialog([&](TTodoForm& D) {
            // Someone else changed the file; a minute later the program is activated.
            Dir.Write("data.ini", "[ToDo]\r\n0=A\r\n0=B\r\n0=C\r\n");
            Clock.Advance(120 * 1000);
            RunApplicationOnActivate();
            EXPECT_EQ(Form->TaskList().Count(), 2);
            EXPECT_EQ(F.SelectedIndex(), 1);
            Accept(D, "B muutettu", "");
        });
        Key(Qt::Key_Return);
    }
    // The edited task replaced its old line; it was not added a second time.
    EXPECT_EQ(Data(), "[ToDo]\r\n0=B muutettu\r\n0=A\r\n\r\n");
    ASSERT_EQ(Form->TaskList().Count(), 2);

    // After a cancelled dialog the activation that came meanwhile loads.
    SelectLine(0);
    {
        ModalAnswer Dialog = OnTaskDialog([&](TTodoForm& D) {
            Dir.Write("data.ini", "[ToDo]\r\n0=X\r\n");
            Clock.Advance(120 * 1000);
            RunApplicationOnActivate();
            EXPECT_EQ(Form->TaskList().Count(), 2);
            Part<QPushButton>(&D, "CancelBtn")->click();
        });
        Key(Qt::Key_Return);
    }
    ASSERT_EQ(Form->TaskList().Count(), 1);
    EXPECT_EQ(TextPartOfLine(Form->TaskList().Line(0)), "X");
}

TEST_F(TaskCommandsTest, DialogLeftOpenOverNewYearKeepsEveryTasksDate) {
    Clock.Set(2024, 12, 31, 23, 59, 59);
    // Holidays off: the tip of 1.1.2025 (Uudenvuodenpäivä) lists only its task.
    Dir.Write("Ormelin.ini", "[Asetukset]\r\nPyh\xe4p\xe4iv\xe4t=0\r\n");
    TMainForm& F = MakeActiveForm(
        "[ToDo]\r\n0=ilman\r\n31.12.2024=vanha\r\n01.01.2025=uusi vuosi\r\n"
        "10.01.2025=kokous\r\n15.03.2025=maaliskuu\r\n");
    ShowTaskList();
    SelectLine(3);
    int Redrawn = 0;
    QObject::connect(ListBox()->model(), &QAbstractItemModel::dataChanged, [&] { ++Redrawn; });
    const auto Shown = [&](int Row) { return ListBox()->model()->index(Row, 0).data().toString().toStdString(); };
    EXPECT_EQ(Shown(3), "10.01.. Pe:kokous");
    {
        ModalAnswer Dialog = OnTaskDialog([&](TTodoForm& D) {
            Clock.Set(2025, 1, 1, 0, 0, 1);
            Tick();  // the first tick of the new day comes while the dialog is open
            EXPECT_EQ(Redrawn, 1);
            EXPECT_EQ(Shown(2), "01.01. Ke:uusi vuosi");
            EXPECT_EQ(Shown(3), "10.01. Pe:kokous");
            EXPECT_EQ(F.SelectedIndex(), 3);
            Accept(D, "lis\xC3\xA4tty", "");
        });
        Key(Qt::Key_Insert);
    }
    EXPECT_EQ(Data(),
              "[ToDo]\r\n0=lis\xE4tty\r\n0=ilman\r\n31.12.2025=vanha\r\n01.01.2025=uusi vuosi\r\n"
              "10.01.2025=kokous\r\n15.03.2025=maaliskuu\r\n\r\n");
    ShowDatePanel();
    Tick();
    EXPECT_EQ(Label("LabelAlarm")->text(), "#");
    EXPECT_EQ(Label("LabelAlarm")->toolTip(), "uusi vuosi");
}

}  // namespace
