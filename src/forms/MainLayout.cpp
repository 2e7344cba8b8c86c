// OrmelinU, layouts: compact, vertical and horizontal, the views and the whole-year view.
//
// Layouts and views: compact (one part at a time), vertical and horizontal, the whole-year
// view, and the rule that the window is always as small as its layout allows.
#include "forms/OrmelinU.h"

#include "forms/MonthGrid.h"
#include "framework/VornScreen.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QListView>

#include <algorithm>

namespace {
// A panel that fills what it is given and asks for nothing: its size hint and minimum count
// for nothing in the layout.
void Release(QWidget* W) {
    W->setMinimumSize(0, 0);
    W->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    W->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

// A panel aligned to an edge keeps only its height (top and bottom) or its width (left and
// right). The kept side must be Fixed, not Ignored: an ignored side gives a size hint of 0,
// and a grid with room to spare hands a row or column no more than its hint, so the
// calendar took the panels' space and the panels lay over it or outside the window.
void AlignTopOrBottom(QWidget* W, int Height) {
    W->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    W->setFixedHeight(Height);
}
void AlignLeftOrRight(QWidget* W, int Width) {
    W->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    W->setFixedWidth(Width);
}
}  // namespace

// The window's size is its own, never the user's: a request below the layout's minimum is
// raised to it. The window takes its new size before the layout places the parts, so no part
// is ever laid out at the old size in the new arrangement (the calendar area would make the
// months of a year view for a moment).
void TMainForm::SetClientSize(int W, int H) {
    Grid_->invalidate();
    const QSize Min = Grid_->totalMinimumSize();
    // Where Qt draws the title bar, the caption is not cut either.
    setFixedSize(std::max({W, Min.width(), CaptionClientWidth(windowTitle())}), std::max(H, Min.height()));
    Grid_->activate();
}

// A screen holds fewer of the window's pixels at a higher scale (QT_SCALE_FACTOR=2 makes a
// 1280 x 800 screen 640 x 400): the task list gives up what the whole window with its frame
// lacks there, so the window stays on its screen at every scale, as it does at 1x.
int TMainForm::TaskListSide(int Design, bool Vertical) const {
    const QSize Month = MonthGrid->minimumSizeHint();
    const QMargins Frame = FrameMargins();
    const QRect Area = ReachableArea();
    const int Room = Vertical ? Area.height() - Frame.top() - Frame.bottom() - 160 - Month.height()
                              : Area.width() - Frame.left() - Frame.right() - 162 - Month.width();
    return std::clamp(Room, Design / 3, Design);
}

void TMainForm::PlaceInLayout() {
    for (QWidget* W :
         {static_cast<QWidget*>(PanelDate), static_cast<QWidget*>(MonthGrid), static_cast<QWidget*>(PanelTodo)})
        Grid_->removeWidget(W);
    for (int I = 0; I < 3; ++I) {
        Grid_->setRowStretch(I, 0);
        Grid_->setColumnStretch(I, 0);
    }
    Release(PanelDate);
    Release(PanelTodo);
    if (LayoutMode == lmCompact) {
        // Both panels fill the client area over the calendar and add nothing to its minimum.
        Grid_->addWidget(MonthGrid, 0, 0);
        Grid_->addWidget(PanelDate, 0, 0);
        Grid_->addWidget(PanelTodo, 0, 0);
        Grid_->setRowStretch(0, 1);
        Grid_->setColumnStretch(0, 1);
    } else if (LayoutMode == lmVertical) {
        AlignTopOrBottom(PanelDate, 160);
        AlignTopOrBottom(PanelTodo, TaskListSide(143, true));
        Grid_->addWidget(PanelDate, 0, 0);
        Grid_->addWidget(MonthGrid, 1, 0);
        Grid_->addWidget(PanelTodo, 2, 0);
        Grid_->setRowStretch(1, 1);
        Grid_->setColumnStretch(0, 1);
    } else {
        AlignLeftOrRight(PanelDate, 162);
        AlignLeftOrRight(PanelTodo, TaskListSide(161, false));
        Grid_->addWidget(PanelDate, 0, 0);
        Grid_->addWidget(MonthGrid, 0, 1);
        Grid_->addWidget(PanelTodo, 0, 2);
        Grid_->setColumnStretch(1, 1);
        Grid_->setRowStretch(0, 1);
    }
}

void TMainForm::ArrangeLayout() {
    // Released panels first: the window shrinks to the calendar's minimum.
    PanelDate->hide();
    PanelTodo->hide();
    SetClientSize(SmallWidth, SmallHeight);
    if (LayoutMode == lmCompact) {
        popOrder->setText("Asettelu (Tiivis)");
        PanelDate->show();
        PanelTodo->hide();
    } else {
        popOrder->setText(LayoutMode == lmVertical ? "Asettelu (Pysty)" : "Asettelu (Vaaka)");
        PanelDate->show();
        PanelTodo->show();
    }
    PlaceInLayout();
    if (LayoutMode == lmCompact) PanelDate->raise();
    // Aligning the panels raises the window to the new layout's minimum.
    SetClientSize(SmallWidth, SmallHeight);
    KeepInReach();
    SetTimerRate();
}

void TMainForm::KeepInReach() {
    // A window grown by a layout or a view is brought back within reach as a showing brings a
    // stored place: a bottom out of reach cannot be seen or moved back by the user.
    if (isVisible()) KeepReachable();
}

void TMainForm::popOrderClick() {
    // Compact, vertical, horizontal, and round again.
    LayoutMode = LayoutMode == lmHorizontal ? lmCompact : (LayoutMode == lmVertical ? lmHorizontal : lmVertical);
    ArrangeLayout();
}

void TMainForm::SwitchView() {
    if (LayoutMode != lmCompact) {
        PanelDate->show();
        PanelTodo->show();
        if (focusWidget() == ListBox) MonthCalendar->setFocus();
    } else if (PanelTodoVisible()) {
        ShowDatePanelView();
    } else if (PanelDateVisible()) {
        ShowMonthView();
    } else {
        ShowTaskListView();
    }
    SetTimerRate();
}

void TMainForm::popVaihdaClick() { SwitchView(); }

void TMainForm::WidthRestore() {
    if (Width() > 1.5 * Height() && ShiftedLeft) SetLeft(Left() + Height());
    ShiftedLeft = false;
    SetWidth(SmallWidth);
}

void TMainForm::ShowMonthView() {
    if (LayoutMode == lmCompact) {
        PanelDate->hide();
        PanelTodo->hide();
        MonthGrid->raise();
        // The compact whole-year view keeps its width, so the same command toggles it back.
        if (!IsYearView()) WidthRestore();
    }
    MonthCalendar->setFocus();
    EditBox->setFocus();
    SetTimerRate();
}

void TMainForm::ShowDatePanelView() {
    if (LayoutMode == lmCompact) {
        PanelDate->show();
        PanelTodo->hide();
        PanelDate->raise();
        PanelDate->setFocus();
        WidthRestore();
    }
    SetTimerRate();
}

void TMainForm::ShowTaskListView() {
    if (LayoutMode == lmCompact) {
        PanelDate->hide();
        PanelTodo->show();
        PanelTodo->raise();
        SetWidth(Width() + Height());
        if (Left() + Width() > ScreenWidth()) {
            SetLeft(Left() - Height());
            ShiftedLeft = true;
        }
        KeepInReach();
    }
    LoadTasks(Tasks.LastLoad == 0);
    ListBox->setFocus();
    SetTimerRate();
}

bool TMainForm::MonthViewActive() const {
    if (LayoutMode == lmCompact) return !PanelDateVisible() && !PanelTodoVisible();
    return focusWidget() != ListBox;
}

bool TMainForm::IsYearView() const { return Height() > 400; }

void TMainForm::popYearClick() {
    if (Width() <= 400) {
        // No taller than its screen holds with the frame: the view shows the months that fit.
        const QMargins Frame = FrameMargins();
        const int Room = ReachableArea().height() - Frame.top() - Frame.bottom();
        SetClientSize(500, std::min(580, Room));
        ShowMonthView();
    } else {
        SetClientSize(SmallWidth, SmallHeight);
    }
    KeepInReach();
}
