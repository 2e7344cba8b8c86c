// OrmelinU: TMainForm, the main window: calendar, date panel, task list and menu, in the tray.
//
// The main window: month calendar, date panel with the clock and the due mark, the task list
// and the popup menu, living in the tray. Its parts are spread over small files:
// OrmelinU.cpp (creation, showing, closing, the menu's table of commands), DatePanel.cpp (tick,
// due mark, bold days), TickTiming.cpp (when the tick runs), MainLayout.cpp (layouts and views),
// TrayImage.cpp (the tray picture), MainKeys.cpp (keys and mouse), MainCommands.cpp (commands),
// DayNotice.cpp (today's tasks as a desktop notification, the wake-up from a suspend),
// ICalendarRow.cpp (the iCalendar file's menu row and its failures).
#pragma once

#include "forms/ClickLabel.h"
#include "framework/VornTrayForm.h"
#include "tasks/TaskList.h"

#include <QFrame>

#include <cstdint>
#include <string>

class QAction;
class QCalendarWidget;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QGridLayout;
class QTimer;
class TMonthGrid;
class TTodoForm;
class TTaskListModel;

// The main window is the task list's observer (TTaskListObserver): the list's changes go on to
// the list view's model, and what the core tells the user is shown in a box here.
class TMainForm : public TVornTrayForm, private TTaskListObserver {
    Q_OBJECT
public:
    // Builds the components over the task list kept in Files and runs FormCreate. During the
    // start's shared reads (FileImage.h) the tasks are read ahead while the window is made.
    explicit TMainForm(TTaskFiles Files, QWidget* Parent = nullptr);
    ~TMainForm() override;
    // The start is over: what was read ahead and not loaded goes (a start in the tray loads at its
    // first showing), and the memory that the start's threads freed goes back to the system.
    void EndOfStart();

    // ---- read-only queries ----
    // The calendar's date as a date serial (whole day).
    TDateTime CalendarDate() const;
    // The list's selected line, -1 when none.
    int32_t SelectedIndex() const;
    // The task list's font size in points.
    int32_t ListFontSize() const;
    // The one working copy of the tasks, shown by the task list.
    const TTaskList& TaskList() const { return Tasks; }
    // The calendar is what the keys act on: the compact layout's month view, or any other
    // layout while the task list has no focus.
    bool MonthViewActive() const;
    bool IsYearView() const;
    // How many times the date panel's due mark was worked out (walking the task list for
    // today's tasks): a seam for tests, as the tray picture's count is.
    int DueChecks() const { return DueChecks_; }

    // The tick's rates (ms), and the coarse check's.
    static constexpr int FastTick = 1000;
    static constexpr int SlowTick = 120000;
    static constexpr int ClockCheckInterval = 60000;
    // The size asked for whenever the window is to be as small as its layout allows.
    static constexpr int SmallHeight = 100;
    static constexpr int SmallWidth = 100;

protected:
    // ---- the framework's hooks (OrmelinU.cpp, TrayImage.cpp, MainLayout.cpp) ----
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    bool FormCloseQuery() override;
    // The tray picture: today's day over its weekday, at any size.
    TTrayPainter TrayPicture() override;
    std::string TrayPictureWords() override;
    void SetClientSize(int Width, int Height) override;
    // The key preview and the mouse actions (MainKeys.cpp).
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    // ---- the task list's observer (OrmelinU.cpp) ----
    void TasksReset() override;
    void TaskInserted(int32_t Index) override;
    void TaskRemoved(int32_t Index) override;
    void TasksRedrawn() override;
    // An information in an information box; a failure in the error box, as other failures.
    void Tell(const TTaskNotice& Notice) override;

    // The layout modes: one part at a time over the calendar, the parts one below the other,
    // the parts side by side.
    static constexpr int32_t lmCompact = 0;
    static constexpr int32_t lmVertical = -1;
    static constexpr int32_t lmHorizontal = 1;

    // ---- components (object names as in the design) ----
    TMonthGrid* MonthGrid = nullptr;           // the calendar area; one month or the year view
    QCalendarWidget* MonthCalendar = nullptr;  // the first (or only) month; holds the selected date
    QFrame* PanelDate = nullptr;
    QLabel* LabelDate = nullptr;
    QLabel* LabelDay = nullptr;
    QLabel* LabelTime = nullptr;
    TClickLabel* LabelAlarm = nullptr;  // the "#" mark
    QFrame* PanelTodo = nullptr;
    QListView* ListBox = nullptr;
    QLineEdit* EditBox = nullptr;
    QTimer* Timer = nullptr;
    QTimer* ClockCheck = nullptr;  // the coarse check of the clock while the tick is slow
    // The set clock and the resume from a suspend as they happen (the kernel's clock-set watch
    // tells both); while it is there the slow tick needs no coarse check.
    bool ChangesWatched_ = false;
    QMenu* PopupMenu = nullptr;
    // The menu items whose state or caption the window changes.
    QAction* popTodo = nullptr;
    QAction* popEtsiverkosta = nullptr;
    QAction* popOrder = nullptr;
    QAction* popYear = nullptr;

    // The task list: the one working copy of the tasks, shown by ListBox, with the store of its
    // files (the data file, the mirror, the archive).
    TTaskList Tasks;
    TTaskListModel* ListModel = nullptr;
    QTimer* BoldAgain = nullptr;  // the calendar's bold days asked for again after list changes
    // Set by the task dialog's commands: the line they insert takes the selection.
    bool FollowInsert_ = false;
    // The question about the selected task (delete, archive): asked with the task, as the list
    // says it, in the box's description, which a screen reader reads after the question.
    bool ConfirmAboutSelected(const std::string& Title, const std::string& Text);
    QString BoxDescription_;  // the description of the box being shown, while one is asked

    // ---- fields ----
    int32_t LayoutMode = lmCompact;  // lmCompact, lmVertical or lmHorizontal
    bool CloseAllowed = true;
    bool ShiftedLeft = false;  // the compact task list view moved the window left

    // ---- creation, closing, menu (OrmelinU.cpp) ----
    void CreateComponents();
    // The menu's commands, one row each, bound to their handlers.
    void CreateMenu();
    QAction* MenuItem(const char* Name) const;
    void SetColours();
    void popCloseClick();
    bool ConfirmClose();
    void AppActivate();
    void LoadTasks(bool Force);
    // Item states before the popup menu opens.
    void PopupMenuPopup();

    // ---- clock tick, date panel, due mark, bold days (DatePanel.cpp) ----
    void TimerTimer();
    // The due mark and its hints for now; Minute (compact date and "hh:mm") is remembered as the
    // moment of this check.
    void RefreshDueMark(const std::string& Minute);
    // A changed task list: the mark is worked out again at once where the panel is shown, else
    // at its next tick.
    void DueMarkAfterListChange();
    std::string PictureDay_;  // the day the tray picture was last drawn for
    std::string PanelDay_;    // the day the date panel's labels last showed
    std::string DueAt_;       // the minute of the last due check; empty: due at the next tick
    bool InDueCheck_ = false;
    int DueChecks_ = 0;
    void MonthCalendarGetMonthInfo(QCalendarWidget* Sender, uint32_t Month, uint32_t& MonthBoldInfo);
    // "Py&häpäivät": Sundays and holidays in red with their names (the calendar's days, the date
    // panel's tip, the day's notification), or not; remembered in the settings file.
    void popPyhapaivatClick();
    // Today's holiday or eve while holidays are shown; empty otherwise.
    std::string TodaysHoliday() const;
    bool PanelDateVisible() const;
    bool PanelTodoVisible() const;
    // Centres the date panel's labels horizontally in the panel, keeping their heights and
    // order; a label whose text is wider than its design is widened to it.
    void CentreDatePanel();
    // Keeps the labels centred whenever the panel's size changes; run once at creation.
    void WatchDatePanelSize();

    // ---- what a screen reader hears (MainAccessible.cpp) ----
    // The focus holder is named for what the keys act on: the calendar's selected date in the
    // month view, today in the compact layout's date panel view.
    void NameFocusHolder();
    int FocusNamedFor_ = 0;      // what the focus holder was last named for: 1 the calendar, 2 today
    int64_t FocusNamedDay_ = 0;  // and the day it told (a Julian day)
    // The date panel's names, and today's tasks (Due: the mark "#" shows) as its description.
    void NameDatePanel(bool Due, const QString& Tasks);

    // ---- when the tick runs (TickTiming.cpp) ----
    // Shown with the date panel in view (always in the vertical and horizontal layouts): once a
    // second. Shown without it: every two minutes. Hidden or minimised: at the next local
    // midnight, when the tray picture changes. Whenever the tick is slower than a second, a
    // clock that was set or a resume from suspend aims it again: as the kernel tells it, or
    // where it cannot, at the coarse check (ClockCheck, once a minute). Called after every tick
    // and by every layout and view operation.
    void SetTimerRate();
    // A tick now, then the next one aimed: the timer's expiry, and a window that comes into view.
    void TickNow();
    // The coarse check, and a clock that was set: a day that changed under a slow tick gets a
    // tick at once; a countdown that would end after the day's end is aimed again.
    void ClockCheckTimer();
    // Shown and not minimised.
    bool WindowShowing() const;

    // ---- today's tasks as a notification, the wake-up (DayNotice.cpp) ----
    // On the first look at a day (the first tick of a start, the first after midnight or after a
    // wake-up): when notifications are on, today has tasks and this data file was not told them
    // today, one notification lists them. Run by every tick.
    void CheckDayNotice();
    // "&Muistutus": notifications on or off; turned on, today's comes at once if still due.
    void popMuistutusClick();
    // After a suspend: the tick at once (tray day, date panel, "#"), and the day's notification if
    // it has not come.
    void Resumed();
    std::string NoticeDay_;       // the day (compact date text) CheckDayNotice last looked at
    std::string NoticeSending_;   // the day whose notice is on its way to the service
    uint32_t NoticeShownId_ = 0;  // the service's id of the last notice it took, and its day
    std::string NoticeShownDay_;

    // ---- the iCalendar file (ICalendarRow.cpp) ----
    // At creation: the file kept when the settings say so, and then the tasks loaded at once
    // (from the event loop), so that the file is written from the start.
    void StartICalendar();
    // "&iCalendar-tiedosto": the file kept or not, remembered in the settings file.
    void popICalendarClick();
    // After each write of the file (on the window's thread): a failure is told as a failed save
    // is, once until a write succeeds again.
    void ReportICalendar();
    // The file's changes from outside (a sync tool, another calendar): while the file is kept,
    // the file and its folder are watched (sync tools replace the file by a rename); each event
    // that may concern the file starts the settle time again, and only when it has passed
    // without another the list reads the file, so a sync under way is not read half-way.
    static constexpr int ICalendarSettleTime = 1000;
    QFileSystemWatcher* ICalendarWatch = nullptr;
    QTimer* ICalendarSettle = nullptr;
    // The file's identity, size and times when the list last read it: an event that leaves
    // them (a save of the data file beside it, a change already read) starts no read.
    QString ICalendarStamp_;
    bool ICalendarReading_ = false;  // a read, with its messages, under way
    bool ICalendarTelling_ = false;  // a message about a bad file on screen
    // Watches the file and its folder while kept, nothing otherwise; again after each event, as
    // a file replaced by a rename is no longer the one watched.
    void WatchICalendar();
    void ICalendarEvent();
    // The settle time has passed: the list takes the file's changes (none when the file holds
    // what the program last wrote, as after its own write).
    void ReadICalendarChanges();
    // After each load and read: a file that could not be read, told in one information box,
    // never a second one over it.
    void ReportICalendarProblem();

    // ---- layouts and views (MainLayout.cpp) ----
    void PlaceInLayout();
    // The task list's side along a side-by-side layout (its height in the vertical one, its
    // width in the horizontal one): Design, less what the window's screen lacks for the whole
    // window, down to a third of Design.
    int TaskListSide(int Design, bool Vertical) const;
    void WidthRestore();
    void ArrangeLayout();
    void SwitchView();
    void ShowMonthView();
    void ShowDatePanelView();
    void ShowTaskListView();
    void popVaihdaClick();
    void popOrderClick();
    void popYearClick();
    // After a layout or view has grown the window: the whole window on its screen where it
    // fits, else its top-left corner (KeepReachable).
    void KeepInReach();
    void SetCalendarDate(TDateTime Date);

    // ---- keyboard, mouse and task commands (MainKeys.cpp, MainCommands.cpp) ----
    // Installs the key preview and the mouse actions; run once at creation.
    void ConnectCommands();
    // The window's key map; runs before the focused control and never consumes the key.
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void StepSelectedDate(uint8_t Unit, int32_t Amount);
    // The task list's font by one point (never below 8), the task dialog's with it.
    void ChangeListFontSize(int32_t Delta);
    // Enter outside the list: the first task on or after the day, then the task list view.
    void GoToTasksOfDay();
    // F10: the menu at the window's left + 20, top + 50.
    void PopupMenuAtKey();
    void MonthCalendarDblClick();
    void PanelDateDblClick();
    void LabelAlarmClick();
    void LabelAlarmDblClick();
    void popAddTodoClick();
    void popTodoClick();
    void ListBoxKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void ListBoxDblClick();
    void popTanaanClick();
    void popEropaivinaClick();
    void popEtsiverkostaClick();
    void popArcViewClick();
    void popAboutClick();
    // The task dialog at the window's corner, shown modally for the record; gives its result.
    // A new task (NewTask) cannot be deleted or archived there.
    int32_t ShowTodoDialog(TTodo& Todo, bool NewTask);
    // The task dialog (TodoForm), made at its first use.
    TTodoForm* TaskDialog();

    QGridLayout* Grid_ = nullptr;
    std::string AimDay_;  // the day (compact date text) on which a slow tick was last aimed
};

// The three windows, created in this order at start.
extern TMainForm* MainForm;

// QDate <-> date serial.
class QDate;
TDateTime DateOfQDate(const QDate& Date);
QDate QDateOf(TDateTime Date);
