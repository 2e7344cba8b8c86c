// OrmelinU, commands: the task commands through the task dialog, and the other menu commands.
//
// The window side of the task commands and the menu commands: adding and opening tasks through
// the task dialog, Del and Enter in the task list and its double click, and the menu items
// that hand over to the menu command helpers and the text view window.
//
// The task commands run in the core (TTaskList), which holds off every reload of the list while
// the dialog or a question is open: a reload would clear the selection, and OK would then add
// the edited task a second time. An activation that came meanwhile loads after the dialog.
#include "forms/OrmelinU.h"

#include "forms/Accessibility.h"
#include "forms/MenuCommands.h"
#include "forms/TodoEdit.h"
#include "forms/TxtForm.h"
#include "framework/VornApp.h"
#include "lib/VornFilW32.h"
#include "lib/VornWin.h"
#include "tasks/MenuTexts.h"

#include <QAction>
#include <QListView>
#include <QMenu>

// The task dialog is made at its first use: a start shows none. It takes the task list's font
// size then, as it would have followed each change of it (ChangeListFontSize).
TTodoForm* TMainForm::TaskDialog() {
    if (!TodoForm) {
        TodoForm = new TTodoForm;
        if (const int Delta = ListBox->font().pixelSize() - TodoForm->FontPixelSize()) TodoForm->ChangeFontSize(Delta);
    }
    return TodoForm;
}

int32_t TMainForm::ShowTodoDialog(TTodo& Todo, bool NewTask) {
    TTodoForm* Dialog = TaskDialog();
    Dialog->move(Left(), Top());
    const TTodoEdit Edited = Dialog->Edit(Todo, NewTask);
    Todo = Edited.Todo;
    return Edited.Result;
}

namespace {
// The first line inserted while it lives is the dialog's task, which the selection follows.
class TFollowInsert {
public:
    explicit TFollowInsert(bool& Follow) : Follow_(Follow) { Follow_ = true; }
    ~TFollowInsert() { Follow_ = false; }
    TFollowInsert(const TFollowInsert&) = delete;
    TFollowInsert& operator=(const TFollowInsert&) = delete;

private:
    bool& Follow_;
};
}  // namespace

void TMainForm::popAddTodoClick() {
    // Works whatever is in view, also while the task list is hidden.
    TFollowInsert Follow(FollowInsert_);
    Tasks.AddTodoCommand(CalendarDate(), [this](TTodo& Todo) { return ShowTodoDialog(Todo, true); });
}

void TMainForm::popTodoClick() {
    if (!PanelTodoVisible() || SelectedIndex() < 0) return;
    // The selection is read again after the dialog: that is the line the result acts on.
    TFollowInsert Follow(FollowInsert_);
    Tasks.TodoCommand(
        [this] { return SelectedIndex(); }, [this](TTodo& Todo) { return ShowTodoDialog(Todo, false); },
        [this](const std::string& Title, const std::string& Text) { return ConfirmAboutSelected(Title, Text); });
}

void TMainForm::ListBoxKeyDown(int Key, Qt::KeyboardModifiers Shift) {
    // The task list's own keys, one row each, without Shift, Ctrl or Alt.
    struct TListKey {
        int Key;
        void (*Handler)(TMainForm&);
    };
    static const TListKey ListKeys[] = {
        {Qt::Key_Delete,
         [](TMainForm& F) {
             F.Tasks.DeleteTask(F.SelectedIndex(), false, [&F](const std::string& Title, const std::string& Text) {
                 return F.ConfirmAboutSelected(Title, Text);
             });
         }},
        {Qt::Key_Return, [](TMainForm& F) { F.popTodoClick(); }},
        {Qt::Key_Enter, [](TMainForm& F) { F.popTodoClick(); }},
    };
    if ((Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != Qt::NoModifier) return;
    // Not while a mouse button is held.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
    for (const TListKey& R : ListKeys)
        if (R.Key == Key) return R.Handler(*this);
}

void TMainForm::ListBoxDblClick() { popTodoClick(); }

bool TMainForm::ConfirmAboutSelected(const std::string& Title, const std::string& Text) {
    const int32_t Index = SelectedIndex();
    QString Description;
    if (Index >= 0 && Index < Tasks.Count()) Description = SpokenTaskLine(Tasks.Line(Index), Tasks.CurrentMoment());
    // The box is shown by the message-box seam; the window's event filter describes it.
    struct TDescribed {
        QString& Field;
        ~TDescribed() { Field.clear(); }
    } Described{BoxDescription_};
    BoxDescription_ = Description;
    return AskConfirm(Title, Text);
}

void TMainForm::popTanaanClick() { GoToToday(MonthCalendar, ListBox); }

void TMainForm::popEropaivinaClick() { ShowInfo("Ormelo", DayDifferenceText(DaysFromToday(CalendarDate()))); }

void TMainForm::popEtsiverkostaClick() {
    const int32_t Index = SelectedIndex();
    if (!PanelTodoVisible() || Index < 0 || Index >= Tasks.Count()) return;
    // Opened directly, not through a command line, so a folder with a space in it works.
    ShellOpen(WriteSearchPage(Tasks.Line(Index)), "", smNormal);
}

void TMainForm::popArcViewClick() {
    // The text view is made at its first use: a start shows none.
    if (!TextViewForm) TextViewForm = new TTextViewForm;
    TextViewForm->Show(Tasks.Store().ArchiveFile(), "Arkisto", true);
}

void TMainForm::popAboutClick() { ShowAbout(this, Tasks.Store().DataFile(), Tasks.Store().MirrorFile()); }
