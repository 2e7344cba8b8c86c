// TodoEdit: TTodoForm, the task dialog "Tehtävä": one task's text and date, and its four ways out.
//
// The task dialog "Tehtävä": the text and the date of one task, the date typed or stepped by a
// day, a week or a month, and the four ways out (OK, Peru, Poista, Arkistoi: the task commands'
// dialog results in tasks/TaskList.h). One instance lives for the whole run; a caller hands it a
// task with Edit and gets the result and the task back. Its record is its own.
#pragma once

#include "tasks/TaskList.h"
#include "tasks/Todo.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Up and down arrows as one control that takes the focus; Up and Down keys click its arrows
// while it holds the focus.
class TSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TSpinButton(QWidget* Parent);
    QToolButton* UpButton() const { return Up_; }
    QToolButton* DownButton() const { return Down_; }

signals:
    void UpClick();
    void DownClick();
    void Enter();
    void Exit();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    QToolButton* Up_;
    QToolButton* Down_;
};

// What the task dialog came to.
struct TTodoEdit {
    // mrTodoAccept, mrTodoCancel, mrTodoDelete or mrTodoArchive (tasks/TaskList.h).
    int32_t Result = mrTodoCancel;
    // After mrTodoAccept the edited task; after any other result the task as it was given.
    TTodo Todo;
};

class TTodoForm : public QDialog {
    Q_OBJECT
public:
    explicit TTodoForm(QWidget* Parent = nullptr);
    ~TTodoForm() override;

    // Shows Todo (Date 0: no date) in the dialog modally, where the caller placed it, and gives
    // the result with the task. A new task (NewTask) has nothing to delete or archive: "Poista"
    // and "Arkistoi" are disabled for it.
    TTodoEdit Edit(const TTodo& Todo, bool NewTask = false);
    // Edit in its steps, for a test that shows the dialog without a loop of its own: Start
    // takes the task (shown at the next showing), Outcome gives what the dialog came to.
    void Start(const TTodo& Todo, bool NewTask = false);
    TTodoEdit Outcome() const;
    // The task as the dialog holds it now: its date follows the date field, its text is taken
    // at OK.
    const TTodo& Current() const { return Todo_; }
    // The controls' font, in pixels of character height (13 as designed).
    int FontPixelSize() const;
    // Grows or shrinks the font by Delta (never below 1 pixel); the controls follow.
    void ChangeFontSize(int Delta);

public slots:
    // Esc and the window's close button end with mrTodoCancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Handlers, named after their control and event.
    void FormShow();
    void ShowDate();
    // False, with the record unchanged, when the date field holds a text that is no date: the
    // conversion error is raised before anything is copied.
    void OkBtnClick();
    // OK: accepts, or reports a date field that is no date and keeps the dialog open with the
    // field's text selected.
    void OkClicked();
    void DateEditChange();
    void DateEditExit();
    // Enter in the date field: a date is rewritten in the full short form before OK reads it.
    void DateEditReturn();
    void SpinButtonPvUpClick();
    void SpinButtonPvDownClick();
    void SpinButtonVkUpClick();
    void SpinButtonVkDownClick();
    void SpinButtonKkUpClick();
    void SpinButtonKkDownClick();
    // PgUp/PgDn with the exact shift state Ctrl (month), Shift (week) or any other (day).
    // The key is not consumed.
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    // Places the controls at their design positions, scaled by the font's size.
    void ArrangeControls();
    void FitToButtons();
    void StepDate(uint8_t Unit, int32_t Amount);
    // The weekday of Todo's date in DayLabel.
    void ShowWeekday();
    int Scaled(int Design) const;

    QLineEdit* TodoEdit;
    QLineEdit* DateEdit;
    TSpinButton* SpinButtonPv;
    TSpinButton* SpinButtonVk;
    TSpinButton* SpinButtonKk;
    QCheckBox* PermanentChk;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* DelBtn;
    QPushButton* ArchiveBtn;
    QLabel* Label1;
    QLabel* PvLb;
    QLabel* VkLb;
    QLabel* KkLb;
    QLabel* DayLabel;

    // The task being edited, and as it was given.
    TTodo Todo_;
    TTodo Given_;
};

// The one task dialog, made by the program's entry point.
extern TTodoForm* TodoForm;
