// OrmelinU, keys and mouse: the key tables, the key preview and the double clicks.
//
// Keyboard and mouse control of the main window: the menu's shortcuts wherever the focus is,
// the window's own key map (FormKeyDown) seen before the focused control, the task list's font
// size, F10 for the menu, and the double clicks that switch views. Each key map is a table of
// rows (key, shift state, handler); the "#" mark's clicks are its own (forms/ClickLabel.h).
//
// Keys: an application event filter is the window's key preview. It sees a key once for every
// object the key passes through, so it acts only where the key arrives first: at the window's
// focus widget (or the window itself when nothing has the focus).
#include "forms/OrmelinU.h"

#include "forms/MonthGrid.h"
#include "forms/TaskListModel.h"
#include "forms/TodoEdit.h"
#include "framework/VornApp.h"
#include "lib/VornTimes.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>

#include <cmath>

namespace {

constexpr Qt::KeyboardModifiers ShiftState = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Shift, Ctrl and Alt of a key: every test is on this exact set.
Qt::KeyboardModifiers ShiftOf(Qt::KeyboardModifiers Modifiers) { return Modifiers & ShiftState; }

// Font sizes: points at 96 dots per inch, as the window's fonts are set in pixels.
int32_t PointsOfPixels(int Pixels) { return static_cast<int32_t>(std::lround(Pixels * 72.0 / 96.0)); }
int PixelsOfPoints(int32_t Points) { return static_cast<int>(std::lround(Points * 96.0 / 72.0)); }

int PixelSizeOf(const QFont& Font) {
    return Font.pixelSize() > 0 ? Font.pixelSize()
                                : PixelsOfPoints(static_cast<int32_t>(std::lround(Font.pointSizeF())));
}

bool IsArrow(int Key) {
    return Key == Qt::Key_Left || Key == Qt::Key_Right || Key == Qt::Key_Up || Key == Qt::Key_Down;
}

// The keys with which FormKeyDown moves the calendar's date, with the exact shift state each
// needs (Ctrl or none) and the step it takes.
struct TDateKey {
    int Key;
    bool Ctrl;
    uint8_t Unit;
    int32_t Amount;
};
constexpr TDateKey DateKeys[] = {
    {Qt::Key_PageDown, true, suYears, 1},  {Qt::Key_PageUp, true, suYears, -1}, {Qt::Key_PageDown, false, suMonths, 1},
    {Qt::Key_PageUp, false, suMonths, -1}, {Qt::Key_Up, false, suDays, -7},     {Qt::Key_Down, false, suDays, 7},
    {Qt::Key_Left, false, suDays, -1},     {Qt::Key_Right, false, suDays, 1},
};

// The date key's row, or null when the key with this shift state moves no date.
const TDateKey* DateKeyOf(int Key, Qt::KeyboardModifiers Shift) {
    for (const TDateKey& D : DateKeys)
        if (D.Key == Key && Shift == (D.Ctrl ? Qt::ControlModifier : Qt::NoModifier)) return &D;
    return nullptr;
}

// Moves the focus by Tab or Shift+Tab to the next control of Window that takes it by Tab and is
// not inside Covered (the calendar under a panel of the compact layout, which nobody sees, nor
// should a screen reader go to it). Stays where it is when there is none.
void FocusNextUncovered(QWidget* Window, const QWidget* Covered, bool Forward) {
    QWidget* Start = Window->focusWidget() ? Window->focusWidget() : Window;
    for (QWidget* W = Start;;) {
        W = Forward ? W->nextInFocusChain() : W->previousInFocusChain();
        if (!W || W == Start) return;
        if (W->window() == Window && W->isVisible() && W->isEnabled() && (W->focusPolicy() & Qt::TabFocus) &&
            !Covered->isAncestorOf(W) && W != Covered) {
            W->setFocus(Forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

}  // namespace

void TMainForm::ConnectCommands() {
    qApp->installEventFilter(this);
    connect(LabelAlarm, &TClickLabel::clicked, this, [this] { SafeCall([this] { LabelAlarmClick(); }); });
    connect(LabelAlarm, &TClickLabel::doubleClicked, this, [this] { SafeCall([this] { LabelAlarmDblClick(); }); });
}

// ---- the key map ----

void TMainForm::FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers) {
    // The window's keys besides the date keys, one row each: the key with its exact shift state,
    // the condition under which it acts (none: always) and what it does. Tested after the date
    // keys, in this order; the first row that matches runs.
    struct TFormKey {
        int Key;
        Qt::KeyboardModifiers Shift;
        bool (*When)(const TMainForm&);
        void (*Handler)(TMainForm&);
    };
    static const TFormKey FormKeys[] = {
        // The keypad's plus and the main keyboard's plus key (= on layouts where plus is shifted).
        {Qt::Key_Plus, Qt::ControlModifier, [](const TMainForm& F) { return F.PanelTodoVisible(); },
         [](TMainForm& F) { F.ChangeListFontSize(1); }},
        {Qt::Key_Equal, Qt::ControlModifier, [](const TMainForm& F) { return F.PanelTodoVisible(); },
         [](TMainForm& F) { F.ChangeListFontSize(1); }},
        {Qt::Key_Minus, Qt::ControlModifier, [](const TMainForm& F) { return F.PanelTodoVisible(); },
         [](TMainForm& F) { F.ChangeListFontSize(-1); }},
        {Qt::Key_Escape, Qt::NoModifier, nullptr,
         [](TMainForm& F) { F.IsYearView() ? F.ShowMonthView() : F.ShowDatePanelView(); }},
        {Qt::Key_Return, Qt::NoModifier, [](const TMainForm& F) { return F.focusWidget() != F.ListBox; },
         [](TMainForm& F) { F.GoToTasksOfDay(); }},
        {Qt::Key_Enter, Qt::NoModifier, [](const TMainForm& F) { return F.focusWidget() != F.ListBox; },
         [](TMainForm& F) { F.GoToTasksOfDay(); }},
        {Qt::Key_Tab, Qt::ControlModifier, nullptr, [](TMainForm& F) { F.SwitchView(); }},
        {Qt::Key_F10, Qt::NoModifier, nullptr, [](TMainForm& F) { F.PopupMenuAtKey(); }},
    };
    const Qt::KeyboardModifiers Shift = ShiftOf(Modifiers);
    if (const TDateKey* D = MonthViewActive() ? DateKeyOf(Key, Shift) : nullptr) {
        StepSelectedDate(D->Unit, D->Amount);
        return;
    }
    for (const TFormKey& R : FormKeys)
        if (R.Key == Key && R.Shift == Shift && (!R.When || R.When(*this))) {
            R.Handler(*this);
            return;
        }
}

void TMainForm::StepSelectedDate(uint8_t Unit, int32_t Amount) {
    TDateTime Date = CalendarDate();
    // A year step from 29 February raises here and the calendar keeps its date.
    ShiftDate(Date, Unit, Amount);
    SetCalendarDate(std::trunc(Date));
}

int32_t TMainForm::ListFontSize() const { return PointsOfPixels(PixelSizeOf(ListBox->font())); }

void TMainForm::ChangeListFontSize(int32_t Delta) {
    const int32_t Size = ListFontSize();
    if (Size <= 8 && Delta <= 0) return;
    QFont F = ListBox->font();
    F.setPixelSize(PixelsOfPoints(Size + Delta));
    ListBox->setFont(F);
    if (TodoForm) {
        const int Now = TodoForm->FontPixelSize();
        TodoForm->ChangeFontSize(PixelsOfPoints(PointsOfPixels(Now) + Delta) - Now);
    }
}

void TMainForm::GoToTasksOfDay() {
    const TDateTime Day = MonthViewActive() ? CalendarDate() : Now();
    TTodo Ref;
    Ref.Date = Day;
    const TTaskMoment Moment = Tasks.CurrentMoment();
    for (int32_t I = 0; I < Tasks.Count(); ++I) {
        if (!Ref.CompareDay(TTodo::cdAfter, Tasks.Line(I), Moment)) {
            ListBox->setCurrentIndex(ListModel->index(I, 0));
            break;
        }
    }
    ShowTaskListView();
}

void TMainForm::PopupMenuAtKey() { PopupMenu->popup(QPoint(Left() + 20, Top() + 50)); }

// ---- mouse ----

void TMainForm::MonthCalendarDblClick() { ShowTaskListView(); }

void TMainForm::PanelDateDblClick() { ShowMonthView(); }

void TMainForm::LabelAlarmClick() {
    ShowTaskListView();
    if (Tasks.Count() > 0) ListBox->setCurrentIndex(ListModel->index(0, 0));
}

void TMainForm::LabelAlarmDblClick() { ShowTaskListView(); }

// ---- the key preview and the mouse actions ----

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type Type = Event->type();
    if (Type == QEvent::Show && !BoxDescription_.isEmpty()) {
        if (auto* Box = qobject_cast<QMessageBox*>(Watched)) Box->setAccessibleDescription(BoxDescription_);
        return false;
    }
    if (Type != QEvent::ShortcutOverride && Type != QEvent::KeyPress && Type != QEvent::MouseButtonDblClick)
        return false;
    if (!Watched->isWidgetType()) return false;
    auto* W = static_cast<QWidget*>(Watched);
    if (W->window() != this) return false;

    if (Type == QEvent::ShortcutOverride || Type == QEvent::KeyPress) {
        auto* K = static_cast<QKeyEvent*>(Event);
        // Where the key arrives first; its passing on to the parents is not a new key.
        QWidget* Target = focusWidget() ? focusWidget() : this;
        if (W != Target) return false;
        const QKeySequence Pressed(QKeyCombination(K->modifiers() & ~Qt::KeypadModifier, Qt::Key(K->key())));
        QAction* Item = nullptr;
        for (QAction* A : actions())
            if (!A->isSeparator() && !A->shortcut().isEmpty() && A->shortcut() == Pressed) Item = A;
        if (Type == QEvent::ShortcutOverride) {
            // The menu's shortcuts win over the focused control's own use of the key.
            if (!Item) return false;
            Event->ignore();
            return true;
        }
        if (Item) {
            // An enabled item's shortcut reaches here only when the window's shortcut map did
            // not take it; a disabled item's key is consumed without effect.
            if (Item->isEnabled()) Item->trigger();
            return true;
        }
        const int Key = K->key();
        const Qt::KeyboardModifiers Shift = ShiftOf(K->modifiers());
        // Focus moves: plain Tab and Shift+Tab are the control's; an arrow on a panel moves
        // the focus and goes no further.
        if ((Key == Qt::Key_Tab && Shift == Qt::NoModifier) || Key == Qt::Key_Backtab) {
            if (LayoutMode != lmCompact || MonthViewActive()) return false;
            FocusNextUncovered(this, MonthGrid, Key == Qt::Key_Tab);
            return true;
        }
        if (IsArrow(Key) && Shift == Qt::NoModifier && (W == PanelDate || W == PanelTodo || W == this)) {
            focusNextPrevChild(Key == Qt::Key_Right || Key == Qt::Key_Down);
            return true;
        }
        const bool CalendarHasKey = MonthGrid->isAncestorOf(W) && MonthViewActive() && DateKeyOf(Key, Shift) != nullptr;
        SafeCall([&] {
            FormKeyDown(Key, K->modifiers());
            if (W == ListBox) ListBoxKeyDown(Key, K->modifiers());
        });
        // The calendar control would move its date a second time.
        return CalendarHasKey;
    }

    // The double clicks that switch views (the "#" mark's clicks are its own: TClickLabel).
    if (static_cast<QMouseEvent*>(Event)->button() != Qt::LeftButton) return false;
    if (W == PanelDate || W == LabelDate || W == LabelDay || W == LabelTime) {
        SafeCall([this] { PanelDateDblClick(); });
    } else if (W == MonthGrid || MonthGrid->isAncestorOf(W)) {
        SafeCall([this] { MonthCalendarDblClick(); });
    } else if (W == ListBox || ListBox->isAncestorOf(W)) {
        SafeCall([this] { ListBoxDblClick(); });
    } else {
        return false;
    }
    return true;
}
