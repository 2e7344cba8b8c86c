// OrmelinU, creation: the main window's parts, the menu's table of commands, showing, closing.
#include "forms/OrmelinU.h"

#include "forms/Accessibility.h"
#include "forms/Colours.h"
#include "forms/MonthGrid.h"
#include "forms/TaskListModel.h"
#include "framework/VornApp.h"
#include "framework/VornClockSet.h"
#include "framework/VornDesktop.h"
#include "framework/VornResume.h"
#include "lib/VornWin.h"
#include "rtl/FileImage.h"
#include "tasks/DayNotice.h"
#include "tasks/Holidays.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTimer>

#include <malloc.h>

TMainForm* MainForm = nullptr;

TDateTime DateOfQDate(const QDate& Date) { return EncodeDate(Date.year(), Date.month(), Date.day()); }

QDate QDateOf(TDateTime Date) {
    uint16_t Y, M, D;
    DecodeDate(Date, Y, M, D);
    return QDate(Y, M, D);
}

namespace {
// The month view's focus holder. It lets every window shortcut win over its own editing keys
// (a line edit claims Space, Home and the arrows before shortcuts otherwise).
class TFocusHolder : public QLineEdit {
public:
    // Read-only: it lies outside what the window shows, so its caret would blink unseen,
    // waking the program twice a second; the keys still move the caret.
    TFocusHolder(const QString& Text, QWidget* Parent) : QLineEdit(Text, Parent) { setReadOnly(true); }

protected:
    bool event(QEvent* Event) override {
        if (Event->type() == QEvent::ShortcutOverride) {
            Event->ignore();
            return true;
        }
        return QLineEdit::event(Event);
    }
    // The window's key map has seen every key first; the holder's own caret does not move, so no
    // caret event tells a screen reader of a text the holder does not present.
    void keyPressEvent(QKeyEvent* Event) override { Event->ignore(); }
    // Nor is its text selected when Tab brings the focus (a line edit selects all then).
    void focusInEvent(QFocusEvent*) override {
        QFocusEvent Plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&Plain);
    }
};

template <class TLabel = QLabel>
TLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text, const char* Family, int Pixels, bool Bold,
                  Qt::Alignment Align, QRect Geometry) {
    auto* L = new TLabel(QString::fromUtf8(Text), Parent);
    L->setObjectName(Name);
    QFont F(DrawnFamily(Family));
    F.setPixelSize(Pixels);
    F.setBold(Bold);
    L->setFont(F);
    L->setAlignment(Align);
    L->setGeometry(Geometry);
    return L;
}
}  // namespace

TMainForm::TMainForm(TTaskFiles Files, QWidget* Parent) : TVornTrayForm(Parent), Tasks(std::move(Files)) {
    // The icons that the calendar asks for, and the first load's reading and line building, are
    // looked up and done beside the making of the window (the threads start after the platform's
    // accessibility, which LookUpIconsAhead sets up).
    LookUpIconsAhead();
    if (KeepingFileImages()) Tasks.ReadAhead();
    setObjectName("MainForm");
    setWindowTitle("Ormelo");
    // Single fixed border with the system menu and the minimise button; no maximise.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    move(735, 117);
    CreateComponents();
    CreateMenu();
    ConnectCommands();
    SetClientSize(500, 581);
    FormCreate();
}

void TMainForm::EndOfStart() {
    Tasks.DropReadAhead();
    // Each thread of the start had a heap of its own, whose freed pages would stay with the process.
    malloc_trim(0);
}

TMainForm::~TMainForm() {
    if (MainForm == this) MainForm = nullptr;
    // The model watches Tasks: let it go while Tasks still exists (the child widgets, and with
    // them the model, would otherwise be destroyed after this object's members).
    Tasks.SetObserver(nullptr);
    ListBox->setModel(nullptr);
    delete ListModel;
    ListModel = nullptr;
    // The last save's calendar is still written (as Tasks goes), without telling this window.
    Tasks.OnICalendarWritten(nullptr);
    if (TICalendarWriter* Writer = Tasks.ICalendar()) Writer->Wait();
}

void TMainForm::TasksReset() {
    if (ListModel) ListModel->TasksReset();
}

void TMainForm::TaskInserted(int32_t Index) {
    if (ListModel) ListModel->TaskInserted(Index);
}

void TMainForm::TaskRemoved(int32_t Index) {
    if (ListModel) ListModel->TaskRemoved(Index);
}

void TMainForm::TasksRedrawn() {
    if (ListModel) ListModel->TasksRedrawn();
}

void TMainForm::Tell(const TTaskNotice& Notice) {
    if (Notice.Failure())
        ReportError(Notice.Text);
    else
        ShowInfo("", Notice.Text);
}

void TMainForm::CreateComponents() {
    Grid_ = new QGridLayout(this);
    Grid_->setContentsMargins(0, 0, 0, 0);
    Grid_->setSpacing(0);
    Grid_->setSizeConstraint(QLayout::SetNoConstraint);

    // The window's own font is the calendar's. The only part that writes in it is the focus
    // holder, which stands for the calendar: the start loads no font for it alone.
    setFont(MonthCalendarFont());
    // The focus holder sits in the window's corner behind the panels and the calendar: inside
    // the window, where a screen reader looks for what has the focus.
    EditBox = new TFocusHolder("Edit", this);
    EditBox->setObjectName("EditBox");
    EditBox->setGeometry(0, 0, 121, 24);
    MakeFocusHolder(EditBox);

    // The calendar's month buttons ask the style for their arrows.
    WaitForIconsAhead();
    MonthGrid = new TMonthGrid(this);
    MonthCalendar = MonthGrid->MonthCalendar();
    MonthGrid->SetMonthInfoHandler([this](QCalendarWidget* Sender, uint32_t Month, uint32_t& Bold) {
        SafeCall([&] { MonthCalendarGetMonthInfo(Sender, Month, Bold); });
    });
    MonthGrid->ShowHolidays(HolidaysShown());
    NameForReader(MonthGrid, "Kalenteri");
    connect(MonthCalendar, &QCalendarWidget::selectionChanged, this, [this] { NameFocusHolder(); });

    PanelDate = new QFrame(this);
    PanelDate->setObjectName("PanelDate");
    PanelDate->setFocusPolicy(Qt::ClickFocus);
    PanelDate->resize(162, 160);
    PanelDate->setAutoFillBackground(true);
    MakePanel(PanelDate);
    LabelDate = MakeLabel(PanelDate, "LabelDate", "22.12.", "Arial", 56, false, Qt::AlignCenter, {0, 0, 156, 65});
    LabelDay = MakeLabel(PanelDate, "LabelDay", "Keskiviikko", "Arial", 27, false, Qt::AlignCenter, {8, 67, 135, 32});
    LabelTime = MakeLabel(PanelDate, "LabelTime", "22:22:22", "Arial", 35, false, Qt::AlignRight | Qt::AlignVCenter,
                          {19, 104, 134, 40});
    LabelAlarm = MakeLabel<TClickLabel>(PanelDate, "LabelAlarm", "#", "MS Sans Serif", 16, true,
                                        Qt::AlignLeft | Qt::AlignVCenter, {4, 117, 11, 20});
    LabelAlarm->adjustSize();
    // The clock fills its own background (the panel's colour): its repaint every second
    // paints the label alone, not the panel under it.
    LabelTime->setAutoFillBackground(true);
    WatchDatePanelSize();

    PanelTodo = new QFrame(this);
    PanelTodo->setObjectName("PanelTodo");
    PanelTodo->resize(161, 143);
    MakePanel(PanelTodo);
    auto* TodoLayout = new QGridLayout(PanelTodo);
    TodoLayout->setContentsMargins(0, 0, 0, 0);
    ListBox = new QListView(PanelTodo);
    ListBox->setObjectName("ListBox");
    NameForReader(PanelTodo, QString::fromUtf8("Tehtäväpaneeli"));
    NameForReader(ListBox, QString::fromUtf8("Tehtävät"));
    ListModel = new TTaskListModel(Tasks, ListBox);
    ListBox->setModel(ListModel);
    Tasks.SetObserver(this);
    AnnounceRowChanges(ListBox);
    AnnounceCurrentOnFocus(ListBox);
    // The calendar asks for its bold days again once the list has changed (a load, an insert,
    // a delete), so the first showing and every command show the days with tasks at once.
    // One request after a burst of changes: a zero-time single-shot timer gathers them.
    BoldAgain = new QTimer(this);
    BoldAgain->setSingleShot(true);
    BoldAgain->setInterval(0);
    connect(BoldAgain, &QTimer::timeout, this, [this] { MonthGrid->RefreshBoldDays(); });
    auto AskBoldAgain = [this] { BoldAgain->start(); };
    connect(ListModel, &QAbstractItemModel::modelReset, BoldAgain, AskBoldAgain);
    connect(ListModel, &QAbstractItemModel::rowsInserted, BoldAgain, AskBoldAgain);
    connect(ListModel, &QAbstractItemModel::rowsRemoved, BoldAgain, AskBoldAgain);
    // The due mark follows every change of the list at once (a new day's rewrite of the lines
    // included): the tick looks at it only once a minute.
    auto DueAgain = [this] { SafeCall([this] { DueMarkAfterListChange(); }); };
    connect(ListModel, &QAbstractItemModel::modelReset, this, DueAgain);
    connect(ListModel, &QAbstractItemModel::rowsInserted, this, DueAgain);
    connect(ListModel, &QAbstractItemModel::rowsRemoved, this, DueAgain);
    connect(ListModel, &QAbstractItemModel::dataChanged, this, DueAgain);
    // The task just accepted in the task dialog: the selection goes with it to its place, so the
    // next command acts on it. Lines that the iCalendar file's changes insert leave the selection
    // on the task the user chose.
    connect(ListModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int First) {
        if (!FollowInsert_) return;
        FollowInsert_ = false;
        ListBox->selectionModel()->setCurrentIndex(ListModel->index(First, 0), QItemSelectionModel::ClearAndSelect);
    });
    ListBox->setUniformItemSizes(true);
    ListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont ListFont(DrawnFamily("Arial"));
    ListFont.setPixelSize(13);
    ListBox->setFont(ListFont);
    TodoLayout->addWidget(ListBox);

    EditBox->lower();

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, [this] { TickNow(); });
    Timer->start();
    ClockCheck = new QTimer(this);
    ClockCheck->setObjectName("ClockCheck");
    ClockCheck->setTimerType(Qt::PreciseTimer);
    ClockCheck->setInterval(ClockCheckInterval);
    connect(ClockCheck, &QTimer::timeout, this, [this] { SafeCall([this] { ClockCheckTimer(); }); });
}

// The menu: one row per command, in the menu's order; a row without a caption is a separator.
// Each command is a window action too, so its key works wherever the focus is in the window.
void TMainForm::CreateMenu() {
    struct TCommand {
        const char* Name;
        const char* Caption;  // null: a separator
        QKeyCombination Key;
        void (TMainForm::*Handler)();
        const char* ToolTip;
        bool Checkable;
    };
    constexpr QKeyCombination NoKey = QKeyCombination::fromCombined(0);
    static const TCommand Commands[] = {
        {"popTanaan", "&Tänään", Qt::Key_Home, &TMainForm::popTanaanClick, nullptr, false},
        {"popEropaivina", "Ero &päivinä", NoKey, &TMainForm::popEropaivinaClick, nullptr, false},
        {"N3", nullptr, NoKey, nullptr, nullptr, false},
        {"popTodo", "Nä&ytä tehtävä", NoKey, &TMainForm::popTodoClick, nullptr, false},
        {"popAddTodo", "&Lisää tehtävä", Qt::Key_Insert, &TMainForm::popAddTodoClick, nullptr, false},
        {"popEtsiverkosta", "Etsi &verkosta", Qt::CTRL | Qt::Key_F, &TMainForm::popEtsiverkostaClick, nullptr, false},
        {"popArcView", "Näytä a&rkisto", NoKey, &TMainForm::popArcViewClick, nullptr, false},
        {"N1", nullptr, NoKey, nullptr, nullptr, false},
        {"popVaihda", "Vaihda &näkymä", Qt::Key_Space, &TMainForm::popVaihdaClick, nullptr, false},
        {"popOrder", "A&settelu", Qt::CTRL | Qt::Key_W, &TMainForm::popOrderClick,
         "Pystyyn, vaakaan tai yhdessä päällekkäin", false},
        {"popYear", "&Koko vuosi", Qt::ALT | Qt::Key_Backspace, &TMainForm::popYearClick, nullptr, true},
        {"popPyhapaivat", "Py&häpäivät", NoKey, &TMainForm::popPyhapaivatClick, nullptr, true},
        {"popMuistutus", "&Muistutus", NoKey, &TMainForm::popMuistutusClick, nullptr, true},
        {"popICalendar", "&iCalendar-tiedosto", NoKey, &TMainForm::popICalendarClick, nullptr, true},
        {"N2", nullptr, NoKey, nullptr, nullptr, false},
        {"popAbout", "Tieto&a ohjelmasta", Qt::Key_F1, &TMainForm::popAboutClick, nullptr, false},
        {"popClose", "Sulj&e", Qt::ALT | Qt::Key_F4, &TMainForm::popCloseClick, nullptr, false},
    };

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    PopupMenu->setToolTipsVisible(true);
    for (const TCommand& C : Commands) {
        if (!C.Caption) {
            PopupMenu->addSeparator()->setObjectName(C.Name);
            continue;
        }
        auto* A = new QAction(QString::fromUtf8(C.Caption), this);
        A->setObjectName(C.Name);
        if (C.Key.toCombined() != 0) {
            A->setShortcut(QKeySequence(C.Key));
            // The keys work wherever the focus is in the window, the menu closed.
            A->setShortcutContext(Qt::WindowShortcut);
        }
        if (C.ToolTip) {
            A->setToolTip(QString::fromUtf8(C.ToolTip));
            A->setStatusTip(A->toolTip());
        }
        A->setCheckable(C.Checkable);
        const auto Handler = C.Handler;
        connect(A, &QAction::triggered, this, [this, Handler] { SafeCall([this, Handler] { (this->*Handler)(); }); });
        PopupMenu->addAction(A);
        addAction(A);
    }
    popTodo = MenuItem("popTodo");
    popEtsiverkosta = MenuItem("popEtsiverkosta");
    popOrder = MenuItem("popOrder");
    popYear = MenuItem("popYear");
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] { SafeCall([this] { PopupMenuPopup(); }); });
    MakeMenuAccessible(PopupMenu, "Valikko");
}

QAction* TMainForm::MenuItem(const char* Name) const { return findChild<QAction*>(Name, Qt::FindDirectChildrenOnly); }

// The pale green panels with the design's black text, whatever the desktop's palette: its own
// text colour (white in a dark one) would not read there. The selection follows the palette.
void TMainForm::SetColours() {
    FixColours(PanelDate, QPalette::Window, PanelColour(), PanelTextColour());
    FixColours(ListBox, QPalette::Base, PanelColour(), PanelTextColour());
    // The calendar sets its own colours (MonthGrid.cpp).
}

void TMainForm::FormCreate() {
    ApplicationTitle() = Caption();
    TVornTrayForm::FormCreate();
    CloseAllowed = true;
    SetApplicationOnActivate(this, [this] { SafeCall([this] { AppActivate(); }); });
    SavePlacement();
    Tasks.LastLoad = 0;
    LayoutMode = lmCompact;
    SetColours();
    StartICalendar();
    auto* Resume = new TResumeWatch(this);
    connect(Resume, &TResumeWatch::Resumed, this, [this] { SafeCall([this] { Resumed(); }); });
    auto* ClockSet = new TClockSetWatch(this);
    connect(ClockSet, &TClockSetWatch::ClockSet, this, [this] { SafeCall([this] { ClockCheckTimer(); }); });
    // The kernel cancels the clock-set watch's timer at a resume too (the wall clock moved on
    // against the monotonic one), so that watch alone catches both; logind's word of a resume
    // comes beside it where there is a system bus.
    ChangesWatched_ = ChangeWatchAvailable(ClockSet->Watching());
    TimerTimer();
    SetTimerRate();
}

void TMainForm::FormShow() {
    TVornTrayForm::FormShow();
    if (Tasks.LastLoad > 0) SafeCall([this] { LoadTasks(false); });
    const QDate PageBefore(MonthCalendar->yearShown(), MonthCalendar->monthShown(), 1);
    SetCalendarDate(Now());
    // The calendar asks on a change of month only: when today's month was already shown, it
    // is asked for here. Either way a request still pending from list changes before the
    // showing (the first load) is answered, so it is not made a second time.
    if (QDate(MonthCalendar->yearShown(), MonthCalendar->monthShown(), 1) == PageBefore) MonthGrid->RefreshBoldDays();
    BoldAgain->stop();
    ArrangeLayout();
    // Hidden, the tick slept: the date panel shows this moment at once, not a second later.
    TickNow();
}

bool TMainForm::FormCloseQuery() {
    const bool Answer = CloseAllowed;
    CloseAllowed = true;
    return Answer;
}

void TMainForm::popCloseClick() {
    CloseAllowed = ConfirmClose();
    close();
}

bool TMainForm::ConfirmClose() { return AskConfirm(ApplicationTitle(), "Suljetaan ohjelma."); }

void TMainForm::FormClose() {
    TVornTrayForm::FormClose();
    SavePlacement();
    QCoreApplication::quit();
}

// Each load reads the iCalendar file too, while kept: a file that could not be read is told,
// also when the load raised.
void TMainForm::AppActivate() {
    try {
        Tasks.AppActivate();
    } catch (...) {
        ReportICalendarProblem();
        throw;
    }
    ReportICalendarProblem();
}

void TMainForm::LoadTasks(bool Force) {
    try {
        Tasks.LoadTasks(Force);
    } catch (...) {
        ReportICalendarProblem();
        throw;
    }
    ReportICalendarProblem();
}

int32_t TMainForm::SelectedIndex() const {
    const QModelIndex I = ListBox->currentIndex();
    return I.isValid() && ListBox->selectionModel()->isSelected(I) ? I.row() : -1;
}

void TMainForm::PopupMenuPopup() {
    const bool TaskChosen = PanelTodoVisible() && SelectedIndex() >= 0;
    popTodo->setEnabled(TaskChosen);
    popEtsiverkosta->setEnabled(TaskChosen);
    popYear->setChecked(IsYearView());
    MenuItem("popPyhapaivat")->setChecked(HolidaysShown());
    MenuItem("popMuistutus")->setChecked(DayNoticeOn());
    MenuItem("popICalendar")->setChecked(Tasks.ICalendarKept());
}

void TMainForm::contextMenuEvent(QContextMenuEvent* Event) {
    PopupMenu->popup(Event->globalPos());
    Event->accept();
}

TDateTime TMainForm::CalendarDate() const { return DateOfQDate(MonthCalendar->selectedDate()); }

void TMainForm::SetCalendarDate(TDateTime Date) { MonthCalendar->setSelectedDate(QDateOf(Date)); }
